/*
 * Converts attempts and finished tests to and from JSON objects, the form kept in files on this
 * PC. Lists become arrays of numbers, times become UTC ISO strings with milliseconds, and the
 * result's bytes become Base64. Each fromJson reads the keys its toJson writes; a missing key
 * yields the field's empty value, or 1 for currentQuestion.
 */
#include "AttemptRecord.h"

#include <QJsonArray>
#include <QUuid>

namespace vorkast {

namespace {

// Widens each element to qint64, so int and qint64 lists give the same kind of array.
template <typename T>
QJsonArray toArray(const QList<T> &values)
{
    QJsonArray out;
    for (const T v : values)
        out.append(static_cast<qint64>(v));
    return out;
}

// A value that is not an array gives an empty list.
QList<int> intList(const QJsonValue &value)
{
    QList<int> out;
    for (const QJsonValue v : value.toArray())
        out << v.toInt();
    return out;
}

// toInteger keeps 64-bit keys that toInt would not.
QList<qint64> keyList(const QJsonValue &value)
{
    QList<qint64> out;
    for (const QJsonValue v : value.toArray())
        out << v.toInteger();
    return out;
}

// An invalid time is written as an empty string, which fromIso reads back as an invalid time.
QString isoTime(const QDateTime &t)
{
    return t.isValid() ? t.toUTC().toString(Qt::ISODateWithMs) : QString();
}

QDateTime fromIso(const QString &text)
{
    // Setting UTC makes a string without an offset count as UTC rather than local time.
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (t.isValid())
        t.setTimeSpec(Qt::UTC);
    return t;
}

} // namespace

int Attempt::answeredCount() const
{
    // Counts the questions with a checked position, that is every nonzero entry.
    return static_cast<int>(std::count_if(chosen.begin(), chosen.end(), [](int c) { return c != 0; }));
}

QJsonObject Attempt::toJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("pupil"), pupil},
            {QStringLiteral("klass"), klass},
            {QStringLiteral("subject"), subject},
            {QStringLiteral("topic"), topic},
            {QStringLiteral("kind"), kind},
            {QStringLiteral("classTable"), classTable},
            {QStringLiteral("questionKeys"), toArray(questionKeys)},
            {QStringLiteral("layouts"), toArray(layouts)},
            {QStringLiteral("chosen"), toArray(chosen)},
            {QStringLiteral("shown"), toArray(shown)},
            {QStringLiteral("currentQuestion"), currentQuestion},
            {QStringLiteral("startedAt"), isoTime(startedAt)},
            {QStringLiteral("usedSeconds"), usedSeconds},
            {QStringLiteral("savedAt"), isoTime(savedAt)},
            {QStringLiteral("host"), host},
            {QStringLiteral("events"), QJsonArray::fromStringList(events)}};
}

Attempt Attempt::fromJson(const QJsonObject &json)
{
    Attempt a;
    a.id = json.value(QStringLiteral("id")).toString();
    a.pupil = json.value(QStringLiteral("pupil")).toString();
    a.klass = json.value(QStringLiteral("klass")).toString();
    a.subject = json.value(QStringLiteral("subject")).toString();
    a.topic = json.value(QStringLiteral("topic")).toString();
    a.kind = json.value(QStringLiteral("kind")).toString();
    a.classTable = json.value(QStringLiteral("classTable")).toString();
    a.questionKeys = keyList(json.value(QStringLiteral("questionKeys")));
    a.layouts = intList(json.value(QStringLiteral("layouts")));
    a.chosen = intList(json.value(QStringLiteral("chosen")));
    a.shown = intList(json.value(QStringLiteral("shown")));
    // Defaults to the first question when the key is missing, like the field itself.
    a.currentQuestion = json.value(QStringLiteral("currentQuestion")).toInt(1);
    a.startedAt = fromIso(json.value(QStringLiteral("startedAt")).toString());
    a.usedSeconds = json.value(QStringLiteral("usedSeconds")).toInteger();
    a.savedAt = fromIso(json.value(QStringLiteral("savedAt")).toString());
    a.host = json.value(QStringLiteral("host")).toString();
    for (const QJsonValue v : json.value(QStringLiteral("events")).toArray())
        a.events << v.toString();
    return a;
}

QJsonObject FinishedAttempt::toJson() const
{
    QJsonArray answerList;
    for (const AnswerRecord &a : answers)
        answerList.append(QJsonArray{a.questionKey, a.number, a.position, a.chosen, a.correct ? 1 : 0});
    // The result's bytes are stored as Base64 text, since a JSON string holds text.
    return {{QStringLiteral("attemptId"), attemptId},
            {QStringLiteral("FI"), row.FI},
            {QStringLiteral("Klass"), row.Klass},
            {QStringLiteral("Test"), row.Test},
            {QStringLiteral("Ocenka"), row.Ocenka},
            {QStringLiteral("Data"), row.Data},
            {QStringLiteral("vremya"), row.vremya},
            {QStringLiteral("predmet"), row.predmet},
            {QStringLiteral("proc"), row.proc},
            {QStringLiteral("prav"), row.prav},
            {QStringLiteral("results"), QString::fromLatin1(row.results.toBase64())},
            {QStringLiteral("answers"), answerList}};
}

FinishedAttempt FinishedAttempt::fromJson(const QJsonObject &json)
{
    FinishedAttempt f;
    f.attemptId = json.value(QStringLiteral("attemptId")).toString();
    f.row.FI = json.value(QStringLiteral("FI")).toString();
    f.row.Klass = json.value(QStringLiteral("Klass")).toString();
    f.row.Test = json.value(QStringLiteral("Test")).toString();
    f.row.Ocenka = json.value(QStringLiteral("Ocenka")).toString();
    f.row.Data = json.value(QStringLiteral("Data")).toString();
    f.row.vremya = json.value(QStringLiteral("vremya")).toString();
    f.row.predmet = json.value(QStringLiteral("predmet")).toString();
    f.row.proc = json.value(QStringLiteral("proc")).toInt();
    f.row.prav = json.value(QStringLiteral("prav")).toString();
    f.row.results = QByteArray::fromBase64(json.value(QStringLiteral("results")).toString().toLatin1());
    for (const QJsonValue v : json.value(QStringLiteral("answers")).toArray()) {
        const QJsonArray a = v.toArray();
        f.answers << AnswerRecord{a.at(0).toInteger(), a.at(1).toInt(), a.at(2).toInt(), a.at(3).toInt(),
                                  a.at(4).toInt() != 0};
    }
    return f;
}

QString newAttemptId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace vorkast
