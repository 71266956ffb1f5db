// A pupil's finish on a results file holding the bench's results: the row, its answers and the
// attempt closed in one transaction, against the same INSERTs through SQLite's C API.
#include "Bench.h"
#include "BenchData.h"

#include "data/AttemptStore.h"
#include "data/Connection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

using namespace vorkast;
using namespace vorkast::bench;

namespace {

// Thirty answers per finished attempt, the same in both parts.
constexpr int kAnswers = 30;

// Each call draws a new attempt id, so every timed run stores a distinct attempt.
FinishedAttempt pupilsTest()
{
    FinishedAttempt f;
    f.attemptId = newAttemptId();
    f.row = {QStringLiteral("Иванова Мария"), QStringLiteral("9"), QStringLiteral("Законы Ньютона"), QStringLiteral("4"),
             QStringLiteral("05.03.2024"), QStringLiteral("09:07:03"), QStringLiteral("физика"), 70,
             QStringLiteral("21 из 30"), QByteArray(600, 'x')};
    // chosen cycles 1..4 as i % 4 + 1 and is marked correct exactly when it is 4 (i % 4 == 3): of
    // the 30 answers, i = 3, 7, ..., 27 gives 7 correct.
    for (int i = 1; i <= kAnswers; ++i)
        f.answers << AnswerRecord{i, i, i, i % 4 + 1, i % 4 == 3};
    return f;
}

Register finish("finish", [](const QString &dir) {
    // The file is copied into a temporary directory, so the generated results file is never
    // changed; the copy is removed when temp leaves scope.
    QTemporaryDir temp;
    const QString copy = QDir(temp.path()).filePath(QStringLiteral("resultaty.tsb"));
    if (!QFile::copy(resultsPath(dir), copy))
        throw std::runtime_error("cannot copy the results file");
    Result r;
    {
        Connection results(DatabaseKind::Results);
        results.open(copy);  // the first open brings the file up to date, outside the timing
        results.close();
        // Each run opens a new connection, stores the attempt in one finish call and then
        // checkpoints, so every run also pays for opening. A finish result of 0 is taken to mean
        // nothing was stored.
        r.ours = timed(5, [&] {
            Connection c(DatabaseKind::Results);
            c.open(copy);
            if (AttemptStore(c).finish(pupilsTest()) == 0)
                throw std::runtime_error("the result was not stored");
            c.checkpoint();
        });
    }
    // The peak is read before the raw part.
    r.peakMb = peakMegabytes();
    // Raw runs on the same copy after ours, so its file already holds ours' five extra attempts.
    r.raw = timed(5, [&] {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(copy.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; BEGIN", nullptr, nullptr, nullptr);
        const FinishedAttempt f = pupilsTest();
        const QByteArray id = f.attemptId.toUtf8();
        sqlite3_stmt *row = nullptr;
        // zeroblob(600) matches the size of the 600-byte report in pupilsTest; the attempt id is
        // the row's only bound parameter.
        sqlite3_prepare_v2(db, "INSERT INTO result (FI, Klass, Test, Ocenka, Data, vremya, predmet, proc, prav, results, "
                               "attempt_id) VALUES ('Иванова Мария', '9', 'Законы Ньютона', '4', '05.03.2024', "
                               "'09:07:03', 'физика', 70, '21 из 30', zeroblob(600), ?)",
                           -1, &row, nullptr);
        sqlite3_bind_text(row, 1, id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(row);
        sqlite3_finalize(row);
        // The new row's id links each answer to it as result_index.
        const sqlite3_int64 key = sqlite3_last_insert_rowid(db);
        sqlite3_stmt *answer = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO answers (result_index, attempt_id, question_key, number, position, chosen, "
                               "correct) VALUES (?, ?, ?, ?, ?, ?, ?)",
                           -1, &answer, nullptr);
        for (const AnswerRecord &a : f.answers) {
            sqlite3_bind_int64(answer, 1, key);
            sqlite3_bind_text(answer, 2, id.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(answer, 3, a.questionKey);
            sqlite3_bind_int(answer, 4, a.number);
            sqlite3_bind_int(answer, 5, a.position);
            sqlite3_bind_int(answer, 6, a.chosen);
            sqlite3_bind_int(answer, 7, a.correct ? 1 : 0);
            sqlite3_step(answer);
            // The reset lets the statement run again, and every parameter is rebound on each pass.
            sqlite3_reset(answer);
        }
        sqlite3_finalize(answer);
        // The commit, then a passive checkpoint, which copies WAL pages back without waiting on
        // other connections.
        sqlite3_exec(db, "COMMIT; PRAGMA wal_checkpoint(PASSIVE)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
    return r;
});

} // namespace
