#pragma once

#include "core/Failure.h"
#include "data/TestSettings.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <optional>

namespace vorkast::banks {

// A file that cannot be read as a question bank at all (nothing of it is taken).
class BankError : public Failure {
public:
    using Failure::Failure;
};

// One Vorkast question: rich text of the question and of its four answers, one of them
// correct. Texts are HTML that QTextDocument reads; pictures are data: URLs.
struct BankQuestion {
    QString question;
    QString correct;
    std::array<QString, 3> wrong;
};

// One question of a file as the preview shows it: taken, or refused with the reason.
struct BankEntry {
    int line = 0;  // line (text, XML) or row (spreadsheet) where the question begins
    QString name;  // the question's own name or title, when the file gives one
    std::optional<BankQuestion> question;
    QString refusal;    // why it is not taken (empty when taken)
    QStringList notes;  // what was dropped while taking it (feedback, ...)

    bool accepted() const { return question.has_value(); }
};

enum class BankFormat { Gift, Aiken, MoodleXml, Csv, Xlsx, Ods };

// What a reader found in a file: every question in file order, and notes on the file.
struct BankFile {
    BankFormat format = BankFormat::Gift;
    QVector<BankEntry> entries;
    QStringList notes;  // dropped categories and the like
    std::optional<TestSettings> settings;  // the test's exam conditions, where the format holds them

    QVector<BankQuestion> accepted() const;
    int refusedCount() const;
};

// A refused entry.
BankEntry refused(int line, const QString &name, const QString &reason);
// A taken entry.
BankEntry taken(int line, const QString &name, BankQuestion question, QStringList notes = {});

// The format's name as the interface shows it ("GIFT", "Moodle XML", ...).
QString formatName(BankFormat format);

}  // namespace vorkast::banks
