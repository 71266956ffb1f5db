/*
 * Reads stored answers, answer-less reports and topic questions through a Connection. readAnswers
 * uses SQLite's own API when the connection is a file and QSqlQuery otherwise, with one statement
 * for both, so callers get the same rows in the same order either way.
 */
#include "AnswerRows.h"

#include "Connection.h"
#include "SqlText.h"

#include "DataError.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

#include <memory>

namespace vorkast {

namespace {

// BETWEEN includes both bounds; both paths of readAnswers read columns 0..3 of this one statement.
const QString kAnswersStatement = QStringLiteral("SELECT result_index, question_key, chosen, correct FROM answers "
                                                 "WHERE result_index BETWEEN ? AND ? ORDER BY result_index");

// The SQLite connection behind a Qt connection, or null for another engine.
sqlite3 *fileHandle(const Connection &c)
{
    // Qt's SQLite driver hands out its connection as a QVariant of type sqlite3*; any other type
    // name means another engine and the QSqlQuery path.
    const QVariant handle = c.database().driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

}  // namespace

void readAnswers(const Connection &results, qint64 firstKey, qint64 lastKey,
                 const std::function<void(const AnswerRow &)> &take)
{
    // One row object is filled again for every answer, so `take` must copy whatever it keeps.
    AnswerRow row;
    // On a file the rows come straight from SQLite: millions of rows without a value object per cell.
    if (sqlite3 *db = fileHandle(results)) {
        sqlite3_stmt *raw = nullptr;
        const QByteArray sql = kAnswersStatement.toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &raw, nullptr) != SQLITE_OK)
            throw DataError(QString::fromUtf8(sqlite3_errmsg(db)));
        // Finalizes the statement on every way out, including a DataError thrown below or an
        // exception from `take`.
        const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, &sqlite3_finalize);
        sqlite3_bind_int64(raw, 1, firstKey);
        sqlite3_bind_int64(raw, 2, lastKey);
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
            row.resultIndex = sqlite3_column_int64(raw, 0);
            row.questionKey = sqlite3_column_int64(raw, 1);
            row.chosen = sqlite3_column_int(raw, 2);
            row.correct = sqlite3_column_int(raw, 3) != 0;
            take(row);
        }
        // The loop ends on anything but SQLITE_ROW; only SQLITE_DONE means every row was read.
        if (step != SQLITE_DONE)
            throw DataError(QString::fromUtf8(sqlite3_errmsg(db)));
        return;
    }
    QSqlQuery q = results.run(kAnswersStatement, {firstKey, lastKey});
    while (q.next()) {
        row.resultIndex = q.value(0).toLongLong();
        row.questionKey = q.value(1).toLongLong();
        row.chosen = q.value(2).toInt();
        row.correct = q.value(3).toInt() != 0;
        take(row);
    }
}

void readReportsWithoutAnswers(const Connection &results, qint64 firstKey, qint64 lastKey,
                               const std::function<void(qint64 key, const QByteArray &report)> &take)
{
    // "index" is quoted as a column name; NOT EXISTS keeps only results with no row in answers.
    QSqlQuery q = results.run(
        QStringLiteral("SELECT \"index\", results FROM result r WHERE \"index\" BETWEEN ? AND ? AND NOT EXISTS "
                       "(SELECT 1 FROM answers a WHERE a.result_index = r.\"index\") ORDER BY \"index\""),
        {firstKey, lastKey});
    while (q.next())
        take(q.value(0).toLongLong(), q.value(1).toByteArray());
}

QList<TopicQuestion> readTopicQuestions(const Connection &tests, const QString &table, const QString &subject,
                                        const QString &title)
{
    QSqlQuery q = tests.run(QStringLiteral("SELECT \"index\", vopros, otvet1, otvet2, otvet3 FROM ") + table
                                + QStringLiteral(" WHERE tema = ? AND predmet = ?") + noCase()
                                + QStringLiteral(" ORDER BY \"index\""),
                            {title, subject});
    QList<TopicQuestion> out;
    while (q.next()) {
        TopicQuestion t;
        t.key = q.value(0).toLongLong();
        t.question = q.value(1).toByteArray();
        // Columns 2..4 (otvet1..otvet3) fill wrong[0..2].
        for (int i = 0; i < 3; ++i)
            t.wrong[static_cast<size_t>(i)] = q.value(2 + i).toByteArray();
        out << t;
    }
    return out;
}

TopicRow findTopic(const Connection &tests, const QString &title, const QString &klass, const QString &subject)
{
    QSqlQuery q = tests.run(QStringLiteral("SELECT \"index\", predmet FROM temy WHERE tema = ? AND klass = ? AND "
                                           "predmet = ?")
                                + noCase() + QStringLiteral(" ORDER BY \"index\""),
                            {title, klass, subject});
    TopicRow row;
    // Only the first row, the one with the lowest key, is taken; with none the row keeps key 0 and
    // an empty subject. The subject comes back as stored, and its case may differ from the
    // argument's.
    if (q.next()) {
        row.key = q.value(0).toLongLong();
        row.subject = q.value(1).toString();
    }
    return row;
}

}  // namespace vorkast
