#pragma once

#include "BankQuestion.h"

#include <QVector>

namespace vorkast {
class Connection;
}  // namespace vorkast

namespace vorkast::banks {

// A test in the tests database: class 1..11, subject (any letter case) and exact title.
struct BankTarget {
    int klass = 0;
    QString subject;
    QString title;
};

struct StoreResult {
    bool created = false;  // a new test (temy row) was made
    int added = 0;
    int total = 0;  // questions of the test afterwards, as written into `vopr`
};

// Stores the questions in one transaction: appended to the test when it exists (its `vopr`
// updated), else into a new test with its `temy` row and `settings` (a draw count above its
// questions becomes "all"). All or nothing: on any failure nothing is written and the error is thrown.
StoreResult storeBank(Connection &tests, const BankTarget &target, const QVector<BankQuestion> &questions,
                      const std::optional<TestSettings> &settings = std::nullopt);

// The questions of a test in their stored order; throws BankError when there is no such test.
QVector<BankQuestion> loadBank(Connection &tests, const BankTarget &target);

// RTF of the database from the HTML of a question, and back.
QByteArray rtfOfHtml(const QString &html);
QString htmlOfRtf(const QByteArray &rtf);

}  // namespace vorkast::banks
