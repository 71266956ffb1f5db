/*
 * Keeps pupils' tests in progress as one row each in the attempts table, and turns a finished one
 * into a result row plus its answer rows. Each Attempt goes through save as a flat row: list
 * fields become comma-separated text, times become UTC ISO text and events become newline-joined
 * lines. find and unfinished read rows back through attemptOf, which undoes the same encoding in
 * kColumns order. finish writes the result and the answers, then deletes the attempt row, all
 * inside one transaction.
 */
#include "AttemptStore.h"

#include "Connection.h"
#include "DataError.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace vorkast {

namespace {

// Column order matters: save binds its values in this order and attemptOf reads q.value(n) by it.
// attempt_id must stay first because save leaves the first column out of the update list.
const QString kColumns = QStringLiteral(
    "attempt_id, pupil, klass, subject, topic, kind, class_table, question_keys, layouts, chosen, shown, "
    "current_question, started_at, used_seconds, saved_at, host, events");

// {3, 1, 4} becomes "3,1,4"; an empty list becomes empty text.
template <typename T>
QString joined(const QList<T> &values)
{
    QStringList parts;
    parts.reserve(values.size());
    for (const T v : values)
        parts << QString::number(v);
    return parts.join(QLatin1Char(','));
}

// The inverse of joined: "3,1,4" gives {3, 1, 4}. Empty text gives an empty list because empty
// parts are skipped, and a part that is not a number becomes 0.
template <typename T>
QList<T> split(const QString &text)
{
    QList<T> out;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << static_cast<T>(part.toLongLong());
    return out;
}

// Times are always stored in UTC, so rows saved from hosts in different time zones hold their
// times in one zone.
QString isoTime(const QDateTime &t)
{
    return t.toUTC().toString(Qt::ISODateWithMs);
}

QDateTime fromIso(const QString &text)
{
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    // Marks the parsed time as UTC, the zone isoTime wrote it in.
    t.setTimeSpec(Qt::UTC);
    return t;
}

Attempt attemptOf(const QSqlQuery &q)
{
    Attempt a;
    a.id = q.value(0).toString();
    a.pupil = q.value(1).toString();
    a.klass = q.value(2).toString();
    a.subject = q.value(3).toString();
    a.topic = q.value(4).toString();
    a.kind = q.value(5).toString();
    a.classTable = q.value(6).toString();
    a.questionKeys = split<qint64>(q.value(7).toString());
    a.layouts = split<int>(q.value(8).toString());
    a.chosen = split<int>(q.value(9).toString());
    a.shown = split<int>(q.value(10).toString());
    a.currentQuestion = q.value(11).toInt();
    a.startedAt = fromIso(q.value(12).toString());
    a.usedSeconds = q.value(13).toLongLong();
    a.savedAt = fromIso(q.value(14).toString());
    a.host = q.value(15).toString();
    const QString events = q.value(16).toString();
    // Splitting empty text would give a list of one empty line, so an empty events column is
    // checked for first.
    a.events = events.isEmpty() ? QStringList() : events.split(QLatin1Char('\n'));
    return a;
}

} // namespace

void AttemptStore::save(const Attempt &a)
{
    const QVariantList values{a.id,
                              a.pupil,
                              a.klass,
                              a.subject,
                              a.topic,
                              a.kind,
                              a.classTable,
                              joined(a.questionKeys),
                              joined(a.layouts),
                              joined(a.chosen),
                              joined(a.shown),
                              a.currentQuestion,
                              isoTime(a.startedAt),
                              a.usedSeconds,
                              isoTime(a.savedAt),
                              a.host,
                              a.events.join(QLatin1Char('\n'))};
    QString update;
    // Builds the update list from every column except attempt_id, such as "pupil = excluded.pupil,
    // klass = excluded.klass, ...". Saving an id that is already stored replaces all its values
    // but keeps its key.
    for (const QString &column : kColumns.split(QStringLiteral(", ")).mid(1))
        update += (update.isEmpty() ? QString() : QStringLiteral(", ")) + column + QStringLiteral(" = excluded.")
                  + column;
    // Seventeen placeholders, one for each column of kColumns and each entry of values.
    m_c.run(QStringLiteral("INSERT INTO attempts (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                           "ON CONFLICT (attempt_id) DO UPDATE SET %2")
                .arg(kColumns, update),
            values);
}

std::optional<Attempt> AttemptStore::find(const QString &pupil, const QString &klass, const QString &subject,
                                          const QString &topic) const
{
    // Only the first row is read, so when one pupil and topic has several attempts, the one with
    // the latest saved_at wins.
    QSqlQuery q = m_c.run(QStringLiteral("SELECT %1 FROM attempts WHERE topic = ? AND subject = ? AND pupil = ? "
                                         "AND klass = ? ORDER BY saved_at DESC")
                              .arg(kColumns),
                          {topic, subject, pupil, klass});
    if (!q.next())
        return std::nullopt;
    return attemptOf(q);
}

QList<Attempt> AttemptStore::unfinished() const
{
    // finish and discard delete an attempt's row, so every row still here belongs to a test that
    // has not been finished.
    QSqlQuery q = m_c.run(QStringLiteral("SELECT %1 FROM attempts ORDER BY saved_at DESC").arg(kColumns));
    QList<Attempt> out;
    while (q.next())
        out << attemptOf(q);
    return out;
}

void AttemptStore::discard(const QString &attemptId)
{
    m_c.run(QStringLiteral("DELETE FROM attempts WHERE attempt_id = ?"), {attemptId});
}

qint64 AttemptStore::finish(const FinishedAttempt &f)
{
    const ResultRow &r = f.row;
    // A report of no bytes is still a report: the server would store a null array as NULL.
    const QByteArray report = r.results.isNull() ? QByteArray("") : r.results;
    Transaction transaction(m_c);
    QSqlQuery inserted = m_c.run(
        QStringLiteral("INSERT INTO result (FI, Klass, Test, Ocenka, Data, vremya, predmet, proc, prav, results, "
                       "attempt_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (attempt_id) DO NOTHING "
                       "RETURNING \"index\""),
        {r.FI, r.Klass, r.Test, r.Ocenka, r.Data, r.vremya, r.predmet, r.proc, r.prav, report, f.attemptId});
    // With ON CONFLICT DO NOTHING, a second finish of the same attempt returns no row. key then
    // stays 0 and no answers are added, but the attempt row is still deleted below.
    const qint64 key = inserted.next() ? inserted.value(0).toLongLong() : 0;
    // Releases the insert's result before the next statements run on the same connection.
    inserted.finish();
    if (key != 0) {
        for (const AnswerRecord &a : f.answers) {
            m_c.run(QStringLiteral("INSERT INTO answers (result_index, attempt_id, question_key, number, position, "
                                   "chosen, correct) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {key, f.attemptId, a.questionKey, a.number, a.position, a.chosen, a.correct ? 1 : 0});
        }
    }
    m_c.run(QStringLiteral("DELETE FROM attempts WHERE attempt_id = ?"), {f.attemptId});
    // If any statement above throws, this commit is never reached.
    transaction.commit();
    return key;
}

} // namespace vorkast
