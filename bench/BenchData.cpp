// Generates the large databases the measures run on.
#include "Bench.h"
#include "BenchData.h"

#include "data/ClassTables.h"
#include "data/Connection.h"
#include "data/DatabaseFile.h"
#include "data/TextOrder.h"
#include "platform/DefaultLists.h"
#include "richtext/RtfWriter.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextDocument>

#include <sqlite3.h>

#include <stdexcept>
#include <unordered_map>

using namespace vorkast;
using namespace vorkast::bench;

namespace {

// Runs a prepared query and turns any failure into an exception carrying the driver's error text,
// which aborts the generation.
void exec(QSqlQuery &q)
{
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
}

// Produces the RTF bytes stored as question and answer blobs.
QByteArray rtfText(const QString &text)
{
    QTextDocument doc;
    doc.setPlainText(text);
    return rtf::write(doc);
}

// Sixteen surnames and ten first names combine into the pupils' names in the results file.
const QStringList kSurnames{"Иванов", "Петрова", "Сидоров", "Ахметова", "Нурланов", "Ким", "Смирнова", "Кузнецов",
                            "Попова", "Васильев", "Жумабаев", "Оспанова", "Ли", "Морозов", "Волкова", "Соколов"};
const QStringList kNames{"Айгерим", "Данияр", "Мария", "Иван", "Алия", "Тимур", "Анна", "Ерлан", "Ольга", "Максим"};

void generateTests(const QString &dir)
{
    const QString path = testsPath(dir);
    // The file is removed and recreated, so a generation never appends to an older one.
    QFile::remove(path);
    createDatabaseFile(path, DatabaseKind::Tests);
    Connection c(DatabaseKind::Tests);
    c.open(path);
    const QStringList subjects = defaultSubjectList();
    // Built once and reused: every question row holds the same question blob and the same answer
    // blob four times.
    const QByteArray question = rtfText(QStringLiteral("Какое из утверждений о данном явлении верно? Выберите ответ."));
    const QByteArray answer = rtfText(QStringLiteral("Вариант ответа"));
    // A single transaction around all topics and questions; commit is reached only when every
    // insert has succeeded.
    Transaction t(c);
    QSqlQuery topic(c.database());
    topic.prepare(QStringLiteral("INSERT INTO temy (tema, klass, predmet, vopr) VALUES (?, ?, ?, ?)"));
    const int topics = sizes(dir).topics;
    for (int i = 0; i < topics; ++i) {
        // Classes cycle 1..11: topic 0 is class 1, topic 10 is class 11, and topic 11 is class 1
        // again.
        const int klass = 1 + i % 11;
        const QString title = QStringLiteral("Тема номер %1").arg(i);
        const QString subject = subjects.at(i % subjects.size());
        topic.addBindValue(title);
        topic.addBindValue(QString::number(klass));
        topic.addBindValue(subject);
        // vopr records kQuestionsPerTopic, the number of rows the inner loop writes for this
        // topic.
        topic.addBindValue(QString::number(kQuestionsPerTopic));
        exec(topic);
        // Prepared per topic because the table name depends on the topic's class.
        QSqlQuery q(c.database());
        q.prepare(QStringLiteral("INSERT INTO %1 (vopros, otvet1, otvet2, otvet3, otvet4, tema, predmet) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)")
                      .arg(classTableName(klass)));
        for (int k = 0; k < kQuestionsPerTopic; ++k) {
            for (const QByteArray &b : {question, answer, answer, answer, answer})
                q.addBindValue(b);
            q.addBindValue(title);
            q.addBindValue(subject);
            exec(q);
        }
    }
    t.commit();
}

void generateResults(const QString &dir)
{
    const QString path = resultsPath(dir);
    QFile::remove(path);
    createDatabaseFile(path, DatabaseKind::Results);
    Connection c(DatabaseKind::Results);
    c.open(path);
    const QStringList subjects = defaultSubjectList();
    Transaction t(c);
    QSqlQuery admin(c.database());
    // One fixed login row in pass.
    admin.prepare(QStringLiteral("INSERT INTO pass (name, parol) VALUES ('admin', 'admin')"));
    exec(admin);
    QSqlQuery q(c.database());
    q.prepare(QStringLiteral("INSERT INTO result (FI, Klass, Test, Ocenka, Data, predmet, prav, results, galka, "
                             "vremya, proc) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const Sizes n = sizes(dir);
    for (int i = 0; i < n.results; ++i) {
        // The surname cycles over 16 entries with i, and the first name advances every 7 rows over
        // 10 entries, so the pairs vary: row 20 takes surname 4 and first name 2, counting from
        // zero.
        const QString fi = kSurnames.at(i % kSurnames.size()) + QLatin1Char(' ') + kNames.at((i / 7) % kNames.size());
        const QString klass = QString::number(1 + i % 11);
        const QString subject = subjects.at(i % subjects.size());
        // correct runs 0..10 and drives the grade, the "из 10" text, the report marks and proc
        // together.
        const int correct = i % 11;
        // Day, month and two-digit year cycle independently: day 1 + i % 28, month 1 + (i / 28) %
        // 12, year suffix 14 + i % 10.
        const QString date = QStringLiteral("%1.%2.20%3")
                                 .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                 .arg(1 + (i / 28) % 12, 2, 10, QLatin1Char('0'))
                                 .arg(14 + i % 10);
        QString report = QStringLiteral("Тестирование по предмету: %1\r\nУченика (цы) %2 класса %3\r\n\r\n")
                             .arg(subject, klass, fi);
        for (int k = 1; k <= 10; ++k)
            report += QStringLiteral("%1. %2) %3\r\n").arg(k).arg(QChar('a' + k % 4)).arg(k <= correct ? "+" : " ");
        q.addBindValue(fi);
        q.addBindValue(klass);
        // The test name is one of the generated topic titles, cycling through all topics.
        q.addBindValue(QStringLiteral("Тема номер %1").arg(i % n.topics));
        // The grade is 2 + correct * 3 / 10 in integer arithmetic: 0..3 give 2, 4..6 give 3, 7..9
        // give 4, and 10 gives 5.
        q.addBindValue(QString::number(2 + correct * 3 / 10));
        q.addBindValue(date);
        q.addBindValue(subject);
        q.addBindValue(QStringLiteral("%1 из 10").arg(correct));
        // Bound as UTF-8 bytes, so the report column receives a blob.
        q.addBindValue(report.toUtf8());
        q.addBindValue(0);
        // Hours 08..15, minutes i % 60 and seconds (i * 7) % 60, each zero padded.
        q.addBindValue(QStringLiteral("%1:%2:%3").arg(8 + i % 8, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0')).arg((i * 7) % 60, 2, 10, QLatin1Char('0')));
        // proc is the percentage of the 10 questions.
        q.addBindValue(correct * 10);
        exec(q);
    }
    t.commit();
}

// These names sort before "3-analysis", so the main files are made first in a full generation.
RegisterGenerator tests("1-tests", generateTests);
RegisterGenerator results("2-results", generateResults);

} // namespace

namespace vorkast::bench {

// Every error throws. On a failed prepare the message is copied before the handle is closed,
// because the text belongs to the handle.
RawRows readRaw(const QString &path, const QString &sql, int skipColumn)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw std::runtime_error("open failed");
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error(message);
    }
    RawRows raw;
    const int n = sqlite3_column_count(stmt);
    raw.columns.resize(static_cast<size_t>(n));
    // Each column's offsets start at 0, so row r's text spans start[r] to start[r + 1].
    for (RawColumn &c : raw.columns)
        c.start.push_back(0);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            RawColumn &c = raw.columns[static_cast<size_t>(i)];
            // The skipped column keeps only its first offset, so at() must not be called on it.
            if (i == skipColumn)
                continue;
            // The type is checked before any text is read, since reading a value as text converts
            // it. Integer cells add an integer and an empty text span, so every kept column has
            // one offset per row.
            if (sqlite3_column_type(stmt, i) == SQLITE_INTEGER) {
                c.integer.push_back(sqlite3_column_int64(stmt, i));
            } else {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
                // A NULL cell yields no text pointer and zero bytes, and is stored as an empty
                // span.
                c.text.append(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, i)));
            }
            // Offsets are 32-bit, so one column's text must total under 4 GiB.
            c.start.push_back(static_cast<std::uint32_t>(c.text.size()));
        }
        ++raw.rows;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return raw;
}

// Reads and stores every row exactly as readRaw does, then keeps only the count.
int rawRows(const QString &path, const QString &sql, int skipColumn)
{
    return static_cast<int>(readRaw(path, sql, skipColumn).rows);
}

std::vector<std::uint32_t> rawOrder(const RawColumn &column, size_t rows)
{
    // Each distinct text gets a dense id in first-seen order. of[i] holds row i's id, and each
    // distinct text is converted to QString only once.
    std::unordered_map<std::string_view, std::uint32_t> index;
    std::vector<std::uint32_t> of(rows);
    std::vector<QString> distinct;
    for (size_t i = 0; i < rows; ++i) {
        const auto [it, added] = index.try_emplace(column.at(i), static_cast<std::uint32_t>(distinct.size()));
        if (added)
            distinct.push_back(QString::fromUtf8(it->first.data(), static_cast<qsizetype>(it->first.size())));
        of[i] = it->second;
    }
    const std::vector<QStringView> views(distinct.begin(), distinct.end());
    // Ranks are given per distinct text and indexed by id; the counting sort below needs every
    // rank to be below distinct.size().
    const std::vector<int> rank = TextOrder().ranks(views);
    // A counting sort by rank: stable, linear.
    std::vector<std::uint32_t> first(distinct.size() + 1, 0);
    // Rows are counted per rank, one slot up, so the prefix sum gives each rank's first position.
    // Example: ids [0, 1, 0] with ranks 1 and 0 count to [0, 1, 2], sum to [0, 1, 3] and place the
    // rows as [1, 0, 2].
    for (const std::uint32_t d : of)
        ++first[static_cast<size_t>(rank[d]) + 1];
    for (size_t r = 1; r < first.size(); ++r)
        first[r] += first[r - 1];
    std::vector<std::uint32_t> order(rows);
    for (size_t i = 0; i < rows; ++i)
        order[first[static_cast<size_t>(rank[of[i]])]++] = static_cast<std::uint32_t>(i);
    return order;
}

namespace {

QString sizesPath(const QString &dir)
{
    return QDir(dir).filePath(QStringLiteral("sizes.txt"));
}

} // namespace

// A missing or unreadable file, or one without exactly two numbers, leaves the defaults of 100,000
// results and 10,000 topics; a token that is not a number reads as 0.
Sizes sizes(const QString &dir)
{
    Sizes s;
    QFile f(sizesPath(dir));
    if (f.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> numbers = f.readAll().simplified().split(' ');
        if (numbers.size() == 2) {
            s.results = numbers[0].toInt();
            s.topics = numbers[1].toInt();
        }
    }
    return s;
}

void writeSizes(const QString &dir, const Sizes &s)
{
    // The directory is created first, since "generate" may be given a new one.
    QDir().mkpath(dir);
    QFile f(sizesPath(dir));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write the sizes");
    // One line, "results topics", the form sizes() splits on whitespace.
    f.write(QByteArray::number(s.results) + ' ' + QByteArray::number(s.topics) + '\n');
}

} // namespace vorkast::bench
