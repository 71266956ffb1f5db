#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>

namespace vorkast {

class Connection;

// One stored answer as the item analysis reads it.
struct AnswerRow {
    qint64 resultIndex = 0;
    qint64 questionKey = 0;
    int chosen = 0;  // the original answer chosen, 1..4 = otvet1..otvet4; 0 none
    bool correct = false;
};

// Streams the answers of the results with keys firstKey..lastKey to `take`, ordered by
// result_index, with one forward-only SELECT: nothing but the row at hand is held. Throws DataError.
void readAnswers(const Connection &results, qint64 firstKey, qint64 lastKey,
                 const std::function<void(const AnswerRow &)> &take);

// Streams the stored reports of the results with keys firstKey..lastKey that have no answer
// rows (stored before answers were kept), ordered by key. Throws DataError.
void readReportsWithoutAnswers(const Connection &results, qint64 firstKey, qint64 lastKey,
                               const std::function<void(qint64 key, const QByteArray &report)> &take);

// One question of a topic: its key, and the RTF of the question and of the wrong answers otvet1..otvet3.
struct TopicQuestion {
    qint64 key = 0;
    QByteArray question;
    std::array<QByteArray, 3> wrong;
};

// A topic's questions in the order a test shows them (stored order); the subject is matched
// without regard to case, as the testing window does. Throws DataError.
QList<TopicQuestion> readTopicQuestions(const Connection &tests, const QString &table, const QString &subject,
                                        const QString &title);

// A topic's row in temy: its key and its subject as stored there.
struct TopicRow {
    qint64 key = 0;  // 0 when there is no such topic
    QString subject;
};

// The topic of a class with a title and a subject (the subject without regard to case). Throws DataError.
TopicRow findTopic(const Connection &tests, const QString &title, const QString &klass, const QString &subject);

}  // namespace vorkast
