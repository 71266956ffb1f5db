// The item analysis of a 40-question topic with 100,000 stored results (4 million answer rows).
#include "Bench.h"

#include "data/ClassTables.h"
#include "data/Connection.h"
#include "data/DatabaseFile.h"
#include "data/Query.h"
#include "results/AnalysisSource.h"
#include "richtext/RtfWriter.h"

#include <QDir>
#include <QFile>
#include <QTextDocument>

#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace vorkast;
using namespace vorkast::bench;

namespace {

// These two counts also set the sizes the measure checks: 40 items in the analysis, and 40 ×
// 100,000 rows in the raw read.
constexpr int kItems = 40;
constexpr int kPupils = 100000;
// The same title, subject and class are bound into the topic row, into each question row and into
// each result row.
const QString kTitle = QStringLiteral("Итоговый тест");
const QString kSubject = QStringLiteral("физика");
const QString kClass = QStringLiteral("9");

// These file names differ from testsPath and resultsPath, so this generator's databases sit beside
// the main ones in the same directory.
QString analysisResults(const QString &dir)
{
    return QDir(dir).filePath(QStringLiteral("analiz-resultaty.tsb"));
}

QString analysisTests(const QString &dir)
{
    return QDir(dir).filePath(QStringLiteral("analiz-testy.tsb"));
}

// Converts plain text to the RTF bytes stored in the question and answer blobs, using a throwaway
// QTextDocument.
QByteArray rtfText(const QString &text)
{
    QTextDocument doc;
    doc.setPlainText(text);
    return rtf::write(doc);
}

// Statements run through SQLite's C API: four million rows go in within seconds.
struct Lite {
    // The handle is public so callers can read sqlite3_last_insert_rowid right after a step.
    sqlite3 *db = nullptr;
    // Opens an existing file only: without SQLITE_OPEN_CREATE a missing path fails, so
    // createDatabaseFile must have made the file first.
    explicit Lite(const QString &path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("open failed");
    }
    // Closes when the object leaves scope, so every statement prepared through it must be
    // finalized before then.
    ~Lite() { sqlite3_close(db); }
    // Runs a statement without parameters, here BEGIN and COMMIT; any error becomes an exception
    // carrying SQLite's message.
    void exec(const char *sql) const
    {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    // A length of -1 makes SQLite read the SQL up to its terminating zero; the caller owns the
    // statement and must finalize it.
    sqlite3_stmt *prepare(const char *sql) const
    {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        return s;
    }
    // Accepts only statements that finish without returning rows, such as these INSERTs. The reset
    // lets the same statement run again while its bindings stay, so each loop rebinds every
    // parameter it changes.
    void step(sqlite3_stmt *s) const
    {
        if (sqlite3_step(s) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(s);
    }
};

// SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed when
// this function returns. Parameter indexes count from 1.
void bindText(sqlite3_stmt *s, int i, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(s, i, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void generate(const QString &dir)
{
    // The old files are removed first, so each generation starts from empty databases.
    QFile::remove(analysisTests(dir));
    QFile::remove(analysisResults(dir));
    createDatabaseFile(analysisTests(dir), DatabaseKind::Tests);
    createDatabaseFile(analysisResults(dir), DatabaseKind::Results);
    // The answers table comes with the first opening of the results file.
    Connection(DatabaseKind::Results).open(analysisResults(dir));

    // Row ids of the inserted questions, in insertion order, used as question_key of every pupil's
    // answers: keys[0] is question 1.
    std::vector<qint64> keys;
    {
        // This block closes the tests connection once its rows are committed; keys outlives it.
        Lite tests(analysisTests(dir));
        // One transaction around all inserts, so the file is written at COMMIT rather than once
        // per row.
        tests.exec("BEGIN");
        // The topic row; vopr holds the question count as text.
        sqlite3_stmt *topic = tests.prepare("INSERT INTO temy (tema, klass, predmet, vopr) VALUES (?, ?, ?, ?)");
        bindText(topic, 1, kTitle);
        bindText(topic, 2, kClass);
        bindText(topic, 3, kSubject);
        bindText(topic, 4, QString::number(kItems));
        tests.step(topic);
        sqlite3_finalize(topic);
        // The questions go into the table that classTableName gives for class 9.
        const QByteArray insert
            = QStringLiteral("INSERT INTO %1 (vopros, otvet1, otvet2, otvet3, otvet4, tema, predmet) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?)")
                  .arg(classTableName(kClass.toInt()))
                  .toUtf8();
        sqlite3_stmt *q = tests.prepare(insert.constData());
        // The fifth text of each question goes into otvet4, the answer that the chosen value 4
        // marks as correct further down.
        for (int i = 1; i <= kItems; ++i) {
            const QByteArray texts[]
                = {rtfText(QStringLiteral("Вопрос %1 о законах движения").arg(i)),
                   rtfText(QStringLiteral("Неверно %1.1").arg(i)), rtfText(QStringLiteral("Неверно %1.2").arg(i)),
                   rtfText(QStringLiteral("Неверно %1.3").arg(i)), rtfText(QStringLiteral("Верно %1").arg(i))};
            for (int c = 0; c < 5; ++c)
                sqlite3_bind_blob(q, c + 1, texts[c].constData(), static_cast<int>(texts[c].size()), SQLITE_TRANSIENT);
            bindText(q, 6, kTitle);
            bindText(q, 7, kSubject);
            tests.step(q);
            // Read right after each step, before any other insert on this connection can change
            // it.
            keys.push_back(sqlite3_last_insert_rowid(tests.db));
        }
        sqlite3_finalize(q);
        tests.exec("COMMIT");
    }

    Lite results(analysisResults(dir));
    results.exec("BEGIN");
    // galka is fixed at 0 in the SQL, so parameter 9 is vremya and parameter 10 is proc.
    sqlite3_stmt *row = results.prepare("INSERT INTO result (FI, Klass, Test, Ocenka, Data, predmet, prav, results, "
                                        "galka, vremya, proc) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)");
    sqlite3_stmt *answer = results.prepare("INSERT INTO answers (result_index, attempt_id, question_key, number, "
                                           "position, chosen, correct) VALUES (?, ?, ?, ?, ?, ?, ?)");
    // A fixed seed makes every generation produce the same pupils and answers.
    quint32 seed = 12345;
    // A linear congruential step with 32-bit unsigned wraparound. Dropping the low 8 bits and then
    // taking modulo 1000 gives 0..999.
    auto random = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % 1000;
    };
    for (int p = 0; p < kPupils; ++p) {
        const int ability = static_cast<int>(random());  // 0..999
        int chosen[kItems];
        int right = 0;
        for (int i = 0; i < kItems; ++i) {
            const int difficulty = 100 + 20 * i;  // question 1 easy ... question 40 hard
            // An answer is right when a draw falls below 500 plus half the gap between ability and
            // difficulty. Ability 600 on question 1 (difficulty 100) gives 750, about a 75%
            // chance; on question 40 (difficulty 880) it gives 500 − 140 = 360, about 36%.
            const bool correct = static_cast<int>(random()) < 500 + (ability - difficulty) / 2;
            // Wrong answers draw 0..3, so only correct answers store 4.
            chosen[i] = correct ? 4 : static_cast<int>(random() % 4);  // a wrong answer, or none
            right += correct ? 1 : 0;
        }
        // Integer division: 25 right gives 62 percent, which is not above 62 and grades 3; 26
        // right gives 65 and grades 4.
        const int percent = right * 100 / kItems;
        const int grade = percent > 88 ? 5 : percent > 62 ? 4 : percent > 19 ? 3 : 2;
        bindText(row, 1, QStringLiteral("Ученик %1").arg(p));
        bindText(row, 2, kClass);
        bindText(row, 3, kTitle);
        bindText(row, 4, QString::number(grade));
        // The day cycles 01..28 with the pupil number, zero padded to two digits.
        bindText(row, 5, QStringLiteral("%1.05.2024").arg(1 + p % 28, 2, 10, QLatin1Char('0')));
        bindText(row, 6, kSubject);
        bindText(row, 7, QStringLiteral("%1 из %2").arg(right).arg(kItems));
        // SQLITE_STATIC is enough for a string literal, which outlives the statement.
        sqlite3_bind_blob(row, 8, "", 0, SQLITE_STATIC);
        bindText(row, 9, QStringLiteral("10:00:00"));
        sqlite3_bind_int(row, 10, percent);
        results.step(row);
        // The result's row id becomes result_index of its answers, and its decimal text becomes
        // their attempt_id.
        const sqlite3_int64 key = sqlite3_last_insert_rowid(results.db);
        const QByteArray attempt = QByteArray::number(key);
        for (int i = 0; i < kItems; ++i) {
            sqlite3_bind_int64(answer, 1, key);
            sqlite3_bind_text(answer, 2, attempt.constData(), static_cast<int>(attempt.size()), SQLITE_TRANSIENT);
            // Question i + 1 of the topic, by the row id collected in the tests block.
            sqlite3_bind_int64(answer, 3, keys[static_cast<size_t>(i)]);
            sqlite3_bind_int(answer, 4, i + 1);
            // number and position are both i + 1, so no shuffled order is generated.
            sqlite3_bind_int(answer, 5, i + 1);
            sqlite3_bind_int(answer, 6, chosen[i]);
            // correct is 1 exactly when the chosen answer is 4.
            sqlite3_bind_int(answer, 7, chosen[i] == 4 ? 1 : 0);
            results.step(answer);
        }
    }
    sqlite3_finalize(row);
    sqlite3_finalize(answer);
    results.exec("COMMIT");
}

// Generators run in name order, so "3-analysis" follows "1-tests" and "2-results"; a generate
// FILTER of "analysis" reruns only this one.
RegisterGenerator data("3-analysis", generate);

// The view's work once the results are listed: reading the answers and reports, the questions, the figures.
Register analysis("analysis_topic_40x100k", [](const QString &dir) {
    // Connections and the listing are set up outside the timing; only analyseTopic is measured.
    Connection results(DatabaseKind::Results), tests(DatabaseKind::Tests);
    results.open(analysisResults(dir));
    tests.open(analysisTests(dir));
    Query listed(results, QStringLiteral("adores"), QStringLiteral("select * from result"), {});
    listed.replaceStatement({QStringLiteral("select * from result")});
    const QList<ListedTopic> topics = listedTopics(listed);
    // Exactly one topic must be listed, with all 100,000 results; otherwise the measure throws
    // before any timing.
    if (topics.size() != 1 || topics.first().results != kPupils)
        throw std::runtime_error("the generated topic is not listed");
    Result r;
    // Three runs, the first of them the cold one; every run must report 40 items and all pupils as
    // having taken question 1.
    r.ours = timed(3, [&] {
        const TopicAnalysis a = analyseTopic(listed, results, tests, topics.first());
        if (a.figures.items.size() != kItems || a.figures.items.front().taken != kPupils)
            throw std::runtime_error("wrong figures");
    });
    // The peak is read before the raw part, so raw's arrays do not count in it.
    r.peakMb = peakMegabytes();
    // Plain SQLite reading the same answer rows into arrays.
    r.raw = timed(3, [&] {
        Lite lite(analysisResults(dir));
        // result_index and question_key are selected and the rows are ordered, but only columns 2
        // and 3 are kept.
        sqlite3_stmt *s = lite.prepare("SELECT result_index, question_key, chosen, correct FROM answers "
                                       "ORDER BY result_index");
        std::vector<std::uint8_t> cells;
        // One byte per answer, with 4,000,000 reserved up front so the vector never regrows.
        cells.reserve(static_cast<size_t>(kPupils) * kItems);
        while (sqlite3_step(s) == SQLITE_ROW)
            cells.push_back(static_cast<std::uint8_t>(sqlite3_column_int(s, 2) | (sqlite3_column_int(s, 3) << 3)));
        sqlite3_finalize(s);
        if (cells.size() != static_cast<size_t>(kPupils) * kItems)
            throw std::runtime_error("wrong answer count");
    });
    return r;
});

}  // namespace
