#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace vorkast {

// The values of one finished test as written to the table "result".
struct ResultRow {
    QString FI;
    QString Klass;
    QString Test;
    QString Ocenka;
    QString Data;     // "dd.mm.yyyy"
    QString vremya;   // "hh:mm:ss"
    QString predmet;
    int proc = 0;
    QString prav;     // "7 из 10"
    QByteArray results;
};

// A test being answered, as kept after every answer so that it can be resumed after a crash.
// The per-question lists run in the order the questions are shown (question i at index i - 1).
struct Attempt {
    QString id;  // unique; stored with the result row the attempt ends in
    QString pupil;
    QString klass;    // the class as chosen ("9")
    QString subject;
    QString topic;
    QString kind;     // the kind of testing chosen
    QString classTable;
    QList<qint64> questionKeys;  // the question rows' keys
    QList<int> layouts;          // answer arrangement 0..3 of each question
    QList<int> chosen;           // checked position 1..4, 0 none
    QList<int> shown;            // the correct answer's position once the question was shown, else 0
    int currentQuestion = 1;
    QDateTime startedAt;  // UTC
    qint64 usedSeconds = 0;
    QDateTime savedAt;    // UTC
    QString host;
    QStringList events;   // lines the report gets besides the answers (e.g. the window left)

    int answeredCount() const;
    QJsonObject toJson() const;
    static Attempt fromJson(const QJsonObject &json);
};

// One answer of a finished test.
struct AnswerRecord {
    qint64 questionKey = 0;
    int number = 0;    // the question's number in the test
    int position = 0;  // the place in which it was shown, 1..
    int chosen = 0;    // the original answer chosen, 1..4 = otvet1..otvet4; 0 none
    bool correct = false;
};

// A finished test waiting to be stored: its result row, its answers and the attempt it closes.
struct FinishedAttempt {
    QString attemptId;
    ResultRow row;
    QList<AnswerRecord> answers;

    QJsonObject toJson() const;
    static FinishedAttempt fromJson(const QJsonObject &json);
};

// A fresh attempt identity (a random UUID without braces).
QString newAttemptId();

} // namespace vorkast
