/*
 * Tests the data layer against real database files: class table names, the Query cursor and its
 * end marks, deleting rows, in-memory sorting, the RowStore cells, Cyrillic case-insensitive
 * matching and LIKE escaping, failures to connect or back up, WAL behaviour beside a live writer,
 * files replaced under an open connection, write problems found at open, and QueryModel signals.
 * QtTest runs init() before each slot, giving it a fresh AppFixture with open Tests and Results
 * connections, and cleanup() after it. The helpers above the test class read a file without its
 * -wal, build result rows, and run a Writer thread that keeps inserting rows so backups and
 * checkpoints meet a running writer.
 */
#include "support/AppFixture.h"
#include "support/DiskTraps.h"

#include "data/Backup.h"
#include "data/ClassTables.h"
#include "data/Connection.h"
#include "data/DataError.h"
#include "data/DatabaseFile.h"
#include "data/NetworkFileSystem.h"
#include "data/Query.h"
#include "data/QueryModel.h"
#include "data/RowStore.h"
#include "data/SqlText.h"
#include "testing/ResultRow.h"

#include <QAtomicInt>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QSignalSpy>
#include <QAbstractItemModelTester>
#include <QtTest>

using namespace vorkast;
using namespace vorkast::test;

namespace {

// Rows of `result` in a file read on its own, as a copy of it alone would hold: any -wal beside it is ignored.
int rowsInFileAlone(const QString &path)
{
    // Putting the path into the connection name keeps reads of different files from sharing one
    // registered QSqlDatabase.
    const QString name = QStringLiteral("alone-") + path;
    // Stays -1 when the open or the count fails, so a failure is never mistaken for an empty
    // table, which gives 0.
    int rows = -1;
    {
        // The inner scope destroys db and q before removeDatabase runs, since Qt warns when a
        // connection still in use is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // QSQLITE_OPEN_URI lets SQLite read the ?immutable=1 parameter appended below, and
        // read-only keeps this check from writing to the file.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
        // immutable=1 makes SQLite skip locking and the -wal and -shm files, so the count sees
        // only pages already in the main file: five rows that sit only in the -wal give 0.
        db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT count(*) FROM result")) && q.next())
                rows = q.value(0).toInt();
        }
    }
    // Runs after the scope above has closed every handle to the connection.
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// A results file whose -wal file keeps every row until a checkpoint.
void keepRowsInWal(Connection &c)
{
    // With automatic checkpoints off, committed rows stay in the -wal until an explicit checkpoint
    // or a close moves them, so a copy of the main file alone misses them.
    c.run(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
}

// Only the name varies between rows built here, so tests tell rows apart by FI alone.
ResultRow pupil(const QString &name)
{
    ResultRow row;
    row.FI = name;
    row.Klass = QStringLiteral("7");
    row.Test = QStringLiteral("Дроби");
    row.results = QByteArray("отчёт");
    return row;
}

// "index" is quoted because INDEX is an SQL keyword; ordering by it lists names in the order the
// rows were inserted.
QStringList names(Connection &c)
{
    QStringList out;
    QSqlQuery q = c.run(QStringLiteral("SELECT FI FROM result ORDER BY \"index\""));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Another program storing results one by one until told to stop; `stored` counts the committed ones.
class Writer : public QThread {
public:
    Writer(const QString &path) : m_path(path) {}
    // Incremented only after run() returns, so every counted row was stored before the main thread
    // reads the count with loadAcquire.
    QAtomicInt stored;
    // Set to 1 by the main thread and checked before each insert, so at most one more insert
    // follows once it is set.
    QAtomicInt stop;
    // Written only by the thread and read after wait(), which orders the two, so it needs no
    // atomic.
    QString failure;

protected:
    void run() override
    {
        try {
            // The thread opens its own connection, because a Qt SQL connection may be used only
            // from the thread that created it.
            Connection c(DatabaseKind::Results);
            c.open(m_path);
            // Keeping rows in the -wal is what lets backupWhileAWriterRuns show that a plain copy
            // of the file misses rows the backup keeps.
            keepRowsInWal(c);
            while (!stop.loadRelaxed()) {
                // Row n is named with n and carries a 2000-byte blob, so the check on
                // length(results) in the backup test catches a torn row.
                c.run(QStringLiteral("INSERT INTO result (FI, results) VALUES (?, ?)"),
                      {QStringLiteral("ученик %1").arg(stored.loadRelaxed() + 1), QByteArray(2000, 'r')});
                stored.fetchAndAddOrdered(1);
            }
        } catch (const DataError &e) {
            // Any DataError ends the loop; the backup test requires this message to be empty.
            failure = e.message();
        }
    }

private:
    QString m_path;
};

} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows that the slot of the
// same name runs once each.
class TstData : public QObject {
    Q_OBJECT

private:
    // Owns the temporary tests and results databases whose paths init() opens.
    std::unique_ptr<AppFixture> fx;
    std::unique_ptr<Connection> tests;
    std::unique_ptr<Connection> results;

    // The query requires its listed fields, so any statement later given to it must return all
    // five columns, as statementMustReturnTheFields shows.
    Query topics()
    {
        return Query(*tests, QStringLiteral("ADOtemy"), QStringLiteral("select * from temy"),
                     {QStringLiteral("tema"), QStringLiteral("klass"), QStringLiteral("index"),
                      QStringLiteral("predmet"), QStringLiteral("vopr")});
    }
    // Reads cells by row number without moving the cursor, so a test can call it and then check
    // the current record.
    QStringList titles(Query &q)
    {
        QStringList out;
        for (int r = 0; r < q.recordCount(); ++r)
            out << q.cell(r, q.columnIndex(QStringLiteral("tema"))).toString();
        return out;
    }

private slots:
    void init()
    {
        // The fixture comes first because both connections open paths it provides.
        fx = std::make_unique<AppFixture>();
        tests = std::make_unique<Connection>(DatabaseKind::Tests);
        tests->open(fx->testsPath);
        results = std::make_unique<Connection>(DatabaseKind::Results);
        results->open(fx->resultsPath);
    }
    void cleanup()
    {
        // The connections go before the fixture, so neither is open when it is destroyed.
        tests.reset();
        results.reset();
        fx.reset();
    }

    void classTables()
    {
        // Numbers 1 to 11 have tables; 0 and 12 fall outside and give an empty name.
        QCOMPARE(classTableName(1), QStringLiteral("odin"));
        QCOMPARE(classTableName(3), QStringLiteral("tri"));
        QCOMPARE(classTableName(11), QStringLiteral("odinnad"));
        QVERIFY(classTableName(0).isEmpty());
        QVERIFY(classTableName(12).isEmpty());
        QCOMPARE(classTableForText(QStringLiteral("7")), QStringLiteral("sem"));
        // The text must be the number exactly: a leading zero or a trailing space gives no table.
        QVERIFY(classTableForText(QStringLiteral("07")).isEmpty());
        QVERIFY(classTableForText(QStringLiteral("7 ")).isEmpty());
    }

    void cursorMarksAtBothEnds()
    {
        for (const char *t : {"a", "b", "c"})
            fx->addTopic(QString::fromLatin1(t), QStringLiteral("5"), QStringLiteral("x"), QStringLiteral("1"));
        Query q = topics();
        // The statement is given as a list of text pieces; its ORDER BY puts the rows as a, b, c.
        q.replaceStatement({QStringLiteral("SELECT * FROM temy"), QStringLiteral("ORDER BY tema")});
        QCOMPARE(q.recordCount(), 3);
        // A freshly opened non-empty result stands on its first row with only the start mark set.
        QVERIFY(q.bof() && !q.eof());
        q.prior();  // at the beginning: nothing moves
        QCOMPARE(q.text(QStringLiteral("tema")), QStringLiteral("a"));
        q.next();
        QVERIFY(!q.bof() && !q.eof());
        q.next();
        QCOMPARE(q.text(QStringLiteral("tema")), QStringLiteral("c"));
        QVERIFY(!q.eof());
        q.next();  // no next row: end mark set, cursor stays
        QVERIFY(q.eof());
        QCOMPARE(q.text(QStringLiteral("tema")), QStringLiteral("c"));
        // From the end mark, moving back clears it and lands on b, not on a row before c's.
        q.prior();
        QVERIFY(!q.eof() && !q.bof());
        QCOMPARE(q.text(QStringLiteral("tema")), QStringLiteral("b"));
        q.prior();
        q.prior();  // the first row reached by moving back does not carry the mark until a further move
        QVERIFY(q.bof());
        QCOMPARE(q.text(QStringLiteral("tema")), QStringLiteral("a"));

        // :t is bound by name from the map; nothing matches, so both marks are set at once.
        q.replaceStatement({QStringLiteral("select * from temy where tema = :t")}, {{QStringLiteral("t"), QStringLiteral("zzz")}});
        QVERIFY(q.bof() && q.eof() && q.isEmpty());
        // Reading fields of an empty result gives an empty text and 0 instead of throwing.
        QCOMPARE(q.text(QStringLiteral("tema")), QString());
        QCOMPARE(q.integer(QStringLiteral("index")), 0);
    }

    void deleteRows_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("currentAfter");
        QTest::addColumn<QStringList>("remaining");
        // After a removal the cursor moves to the next row, or to the previous one when the last
        // row went: deleting c at row 2 leaves b current.
        QTest::newRow("first") << 3 << 0 << "b" << QStringList{"b", "c"};
        QTest::newRow("middle") << 3 << 1 << "c" << QStringList{"a", "c"};
        QTest::newRow("last") << 3 << 2 << "b" << QStringList{"a", "b"};
        // Deleting the only row leaves no current record, so its text reads empty and the end mark
        // is set.
        QTest::newRow("only") << 1 << 0 << "" << QStringList{};
    }
    void deleteRows()
    {
        QFETCH(int, count);
        QFETCH(int, at);
        QFETCH(QString, currentAfter);
        QFETCH(QStringList, remaining);
        for (int i = 0; i < count; ++i)
            fx->addTopic(QString(QChar('a' + i)), QStringLiteral("5"), QStringLiteral("x"), QStringLiteral("1"));
        Query q = topics();
        q.replaceStatement({QStringLiteral("SELECT * FROM temy ORDER BY tema")});
        q.setCurrentRow(at);
        // Deletes from the database as well, which the read through the fixture below confirms
        // independently of the query.
        q.remove();
        QCOMPARE(q.text(QStringLiteral("tema")), currentAfter);
        QCOMPARE(titles(q), remaining);
        // The end mark is set only when no rows remain.
        QCOMPARE(q.eof(), remaining.isEmpty());
        QStringList stored;
        for (const QVariant &v : fx->column(DatabaseKind::Tests, QStringLiteral("SELECT tema FROM temy ORDER BY tema")))
            stored << v.toString();
        QCOMPARE(stored, remaining);
    }

    void deleteAllWhileNotAtEnd()
    {
        // The class numbers put the rows in two class tables, read below as sem and vosem.
        fx->addTest(QStringLiteral("T"), QStringLiteral("7"), QStringLiteral("физика"), 3);
        fx->addTest(QStringLiteral("T"), QStringLiteral("8"), QStringLiteral("физика"), 2);
        // The query starts on another table; replaceStatement then points it at sem, which still
        // returns the vopros field it requires.
        Query q(*tests, QStringLiteral("ADOklassy"), QStringLiteral("select * from pyat"), {QStringLiteral("vopros")});
        q.replaceStatement({QStringLiteral("select * from sem"), QStringLiteral("where predmet = :p and tema = :t")},
                           {{QStringLiteral("p"), QStringLiteral("физика")}, {QStringLiteral("t"), QStringLiteral("T")}});
        q.first();
        int guard = 0;
        // Each removal moves on to the next row, so the loop needs no next(); the post-increment
        // counts checks, and the check that finds eof short-circuits, so three rows give guard 3.
        while (!q.eof() && guard++ < 10)
            q.remove();
        QCOMPARE(guard, 3);
        QCOMPARE(fx->column(DatabaseKind::Tests, QStringLiteral("SELECT count(*) FROM sem")).value(0).toInt(), 0);
        // Only rows of the statement's table are deleted; the two rows in vosem stay.
        QCOMPARE(fx->column(DatabaseKind::Tests, QStringLiteral("SELECT count(*) FROM vosem")).value(0).toInt(), 2);
    }

    void sortTogglesInValueOrder()
    {
        for (const char *k : {"2", "11", "7", "10"})
            fx->addTopic(QStringLiteral("t") + QLatin1String(k), QString::fromLatin1(k), QStringLiteral("x"), QStringLiteral("1"));
        Query q = topics();
        q.replaceStatement({QStringLiteral("SELECT * FROM temy"), QStringLiteral("ORDER BY klass")});
        // klass is stored as text, so the database orders "10" before "2".
        QCOMPARE(titles(q), (QStringList{"t10", "t11", "t2", "t7"}));  // the database's own text order
        q.setCurrentRow(2);  // "t2"
        // Sorts are given as "[field] ASC" or "[field] DESC" and order numbers in texts by value,
        // unlike the database above.
        q.setSort(QStringLiteral("[klass] DESC"));
        QCOMPARE(q.sort(), QStringLiteral("[klass] DESC"));
        QCOMPARE(titles(q), (QStringList{"t11", "t10", "t7", "t2"}));
        QCOMPARE(q.text(QStringLiteral("tema")), QStringLiteral("t2"));  // the current record follows the sort
        q.setSort(QStringLiteral("[klass] ASC"));
        QCOMPARE(titles(q), (QStringList{"t2", "t7", "t10", "t11"}));
        q.replaceStatement({QStringLiteral("SELECT * FROM temy")});
        QVERIFY(q.sort().isEmpty());  // a new result set starts unsorted
        q.close();
        // Sorting needs an open result set, so a closed query throws.
        QVERIFY_THROWS_EXCEPTION(DataError, q.setSort(QStringLiteral("[klass] ASC")));
    }

    // The in-memory sort of texts: Russian alphabetical order, numbers and dates by value.
    void sortsTextsInRussianOrder_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("sorted");
        QTest::newRow("Ё between Е and Ж") << QStringList{"Яковлева", "Жуков", "Ёлкин", "Егоров"}
                                           << QStringList{"Егоров", "Ёлкин", "Жуков", "Яковлева"};
        QTest::newRow("Е and Ё by the following letters") << QStringList{"Ёлкин", "Ежов", "Елкин", "Ёжиков"}
                                                          << QStringList{"Ёжиков", "Ежов", "Елкин", "Ёлкин"};
        QTest::newRow("letter case together") << QStringList{"Ивушкин", "ИВАНОВ", "Иванова", "иванов", "Абрамов"}
                                              << QStringList{"Абрамов", "иванов", "ИВАНОВ", "Иванова", "Ивушкин"};
        QTest::newRow("numbers in texts by value") << QStringList{"Ученик 10", "Ученик 9", "Ученик 1"}
                                                   << QStringList{"Ученик 1", "Ученик 9", "Ученик 10"};
        QTest::newRow("classes by number, then letter") << QStringList{"10Б", "5Б", "11А", "5А", "10А", "7"}
                                                        << QStringList{"5А", "5Б", "7", "10А", "10Б", "11А"};
        QTest::newRow("dates by date") << QStringList{"05.03.2014", "31.12.2013", "01.04.2014", "06.03.2014"}
                                       << QStringList{"31.12.2013", "05.03.2014", "06.03.2014", "01.04.2014"};
    }
    void sortsTextsInRussianOrder()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, sorted);
        for (const QString &t : stored)
            fx->addTopic(t, QStringLiteral("5"), QStringLiteral("x"), QStringLiteral("1"));
        Query q = topics();
        // open() runs the statement given at construction, with no ORDER BY, so only setSort
        // decides the order.
        q.open();
        q.setSort(QStringLiteral("[tema] ASC"));
        QCOMPARE(titles(q), sorted);
        q.setSort(QStringLiteral("[tema] DESC"));
        std::reverse(sorted.begin(), sorted.end());
        QCOMPARE(titles(q), sorted);
        // A cell changed after sorting takes its new place at the next sort.
        q.first();
        // The first row in the descending order is renamed to text that sorts after every stored
        // title.
        q.edit();
        q.setValue(QStringLiteral("tema"), QStringLiteral("Яяя"));
        q.post();
        q.setSort(QStringLiteral("[tema] ASC"));
        // The sort reads the posted value, so the renamed row moves to the end.
        QCOMPARE(titles(q).last(), QStringLiteral("Яяя"));
    }

    // A title click keeps the order of rows with equal values, both ways, nulls first going up;
    // texts in Russian order with letter case deciding only between equal words, numbers by value.
    void sortIsStable_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QStringList>("sorted");
        // b and f have null subjects and come first; among equal words lower case goes first (g
        // before d, c before a), and equal values keep the earlier order, a before e.
        QTest::newRow("texts up") << "[tema] ASC" << "[predmet] ASC" << QStringList{"b", "f", "g", "d", "c", "a", "e"};
        QTest::newRow("texts down") << "[tema] ASC" << "[predmet] DESC" << QStringList{"a", "e", "c", "d", "g", "b", "f"};
        // Starting from tema DESC, equal values keep that order: f before b, and e before a.
        QTest::newRow("texts up from another order") << "[tema] DESC" << "[predmet] ASC"
                                                     << QStringList{"f", "b", "g", "d", "c", "e", "a"};
        // k gives c -1; a, d and g 0; e 1; b and f null, so the order is b f c a d g e.
        QTest::newRow("numbers up") << "[tema] ASC" << "[k] ASC" << QStringList{"b", "f", "c", "a", "d", "g", "e"};
        // Going down, nulls come last and the ties a, d, g keep their order from the sort before.
        QTest::newRow("numbers down") << "[tema] ASC" << "[k] DESC" << QStringList{"e", "a", "d", "g", "c", "b", "f"};
    }
    void sortIsStable()
    {
        QFETCH(QString, before);
        QFETCH(QString, sort);
        QFETCH(QStringList, sorted);
        const QStringList subjects{"Физика", "", "физика", "Алгебра", "Физика", "", "алгебра"};
        for (int i = 0; i < subjects.size(); ++i)
            fx->addTopic(QString(QChar('a' + i)), QStringLiteral("5"), subjects[i], QStringLiteral("1"));
        // Turns the two empty subjects into real NULLs, so the sort has nulls to place.
        fx->sql(DatabaseKind::Tests, QStringLiteral("UPDATE temy SET predmet = NULL WHERE predmet = ''"));
        // k: null with the subject, else -1, 0 or 1 (a negative number and repeats).
        Query q(*tests, QStringLiteral("q"),
                QStringLiteral("select *, CASE WHEN predmet IS NULL THEN NULL WHEN tema IN ('a', 'd', 'g') THEN 0 "
                               "WHEN tema = 'c' THEN -1 ELSE 1 END AS k from temy"),
                {});
        q.open();
        // The first sort sets the order that the second must keep among equal values.
        q.setSort(before);
        q.setSort(sort);
        QCOMPARE(titles(q), sorted);
    }

    // Every kind of value comes back as it went in, whether its cell holds it or points to it;
    // a text written over keeps the others sharing its old value unchanged.
    void rowStoreKeepsValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("null") << QVariant();
        QTest::newRow("zero") << QVariant(qlonglong(0));
        // (1 << 29) - 1 = 536870911 and 1 << 29 = 536870912 sit on either side of the limit the
        // row names call small.
        QTest::newRow("largest small number") << QVariant(qlonglong((1 << 29) - 1));
        QTest::newRow("larger number") << QVariant(qlonglong(1) << 29);
        QTest::newRow("negative number") << QVariant(qlonglong(-5));
        QTest::newRow("largest number") << QVariant(std::numeric_limits<qlonglong>::max());
        QTest::newRow("real") << QVariant(1.5);
        QTest::newRow("bytes") << QVariant(QByteArray("\0ab", 3));
        QTest::newRow("empty text") << QVariant(QStringLiteral(""));
        QTest::newRow("Cyrillic text") << QVariant(QStringLiteral("Ёжиков 5А"));
    }
    void rowStoreKeepsValues()
    {
        QFETCH(QVariant, value);
        RowStore store;
        // One column; rows are added one at a time by appendRow below.
        store.reset(1);
        for (int i = 0; i < 200; ++i) {  // enough distinct texts to grow the table of them
            store.appendRow();
            // i % 100 gives only 100 distinct texts, so rows i and i + 100 share a value.
            store.set(i, 0, QStringLiteral("Ученик %1").arg(i % 100));
        }
        // Overwrites row 7, which shares its old text with row 107.
        store.set(7, 0, value);
        QCOMPARE(store.get(7, 0), value);
        QCOMPARE(store.isNull(7, 0), value.isNull());
        // Row 107 still reads its shared text, so writing row 7 did not change the value they held
        // in common.
        QCOMPARE(store.get(107, 0), QVariant(QStringLiteral("Ученик 7")));
        // 199 % 100 = 99.
        QCOMPARE(store.textAt(199, 0), QStringLiteral("Ученик 99"));
    }

    void caseInsensitiveCyrillic_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("found");
        // noCase() appended to the condition makes = ignore letter case.
        QTest::newRow("equal, other case") << "predmet = :v" + noCase() << "ФИЗИКА" << QStringList{"Механика"};
        // SQLite's built-in LIKE folds only ASCII letters, so the LIKE rows pass only with
        // Cyrillic case handled by the connection.
        QTest::newRow("like prefix") << "predmet LIKE :v" << "фи%" << QStringList{"Механика"};
        QTest::newRow("like whole value") << "predmet LIKE :v" << "ФИЗИКА" << QStringList{"Механика"};
        // LIKE without a wildcard compares the whole value, so "физ" finds nothing.
        QTest::newRow("like without % is not a prefix") << "predmet LIKE :v" << "физ" << QStringList{};
        QTest::newRow("Ё and ё") << "tema LIKE :v" << "ёлка" << QStringList{"Ёлка"};
    }
    void caseInsensitiveCyrillic()
    {
        QFETCH(QString, where);
        QFETCH(QString, value);
        QFETCH(QStringList, found);
        // Only this topic has the subject matched by the predmet rows.
        fx->addTopic(QStringLiteral("Механика"), QStringLiteral("7"), QStringLiteral("Физика"), QStringLiteral("1"));
        // This title matches the lower-case "ёлка" only if Ё and ё count as one letter in two
        // cases.
        fx->addTopic(QStringLiteral("Ёлка"), QStringLiteral("1"), QStringLiteral("другое"), QStringLiteral("1"));
        Query q = topics();
        q.replaceStatement({QStringLiteral("select * from temy where ") + where}, {{QStringLiteral("v"), value}});
        QCOMPARE(titles(q), found);
    }

    void quotesAndPatternCharactersMatchOnlyThemselves()
    {
        // Used raw, the pattern "Дроби 5_%" would match all three Дроби titles, since _ and % are
        // wildcards; each name must find only itself.
        const QStringList names{"Дроби 50%", "Дроби 5_%", "Дроби 500", "a\"b", "it's", "back\\slash", "backXslash"};
        for (const QString &n : names)
            fx->addTopic(n, QStringLiteral("5"), QStringLiteral("x"), QStringLiteral("1"));
        Query q = topics();
        for (const QString &n : names) {
            // likeEscape() adds the escape clause that likeLiteral relies on so the name's own %
            // and _ stay literal.
            q.replaceStatement({QStringLiteral("SELECT * FROM temy WHERE tema LIKE :t") + likeEscape()},
                               {{QStringLiteral("t"), likeLiteral(n)}});
            QCOMPARE(titles(q), QStringList{n});
            // The same names go through = as bound values, so the quotes in a"b and it's need no
            // escaping.
            q.replaceStatement({QStringLiteral("select* from temy where tema = :t") + noCase()}, {{QStringLiteral("t"), n}});
            QCOMPARE(titles(q), QStringList{n});
        }
        // likePrefix matches titles beginning with the literal text, so its _ is no wildcard and
        // only "Дроби 5_%" is found.
        q.replaceStatement({QStringLiteral("SELECT * FROM temy WHERE tema LIKE :t") + likeEscape()},
                           {{QStringLiteral("t"), likePrefix(QStringLiteral("Дроби 5_"))}});
        QCOMPARE(titles(q), QStringList{"Дроби 5_%"});
    }

    void caselessTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("caseless");
        // Texts with no letter that has case, such as digits, dots or nothing at all, count as
        // caseless.
        QTest::newRow("digits") << "11" << true;
        QTest::newRow("date") << "05.03.2014" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("cyrillic letter") << "7А" << false;
        QTest::newRow("latin letter") << "7b" << false;
        // These rows are characters that are not letters yet have lower-case forms in Unicode, so
        // they count as having case.
        QTest::newRow("roman numeral sign") << "\u2163" << false;
        QTest::newRow("circled letter") << "\u24B6" << false;
    }
    void caselessTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, caseless);
        QCOMPARE(isCaseless(text), caseless);
    }

    void fieldConversions()
    {
        // The fourth value lands in vopr: "abc" here, null on the next row and "12" on the one
        // after.
        fx->addTopic(QStringLiteral("x"), QStringLiteral("5"), QStringLiteral("s"), QStringLiteral("abc"));
        fx->addTopic(QStringLiteral("y"), QStringLiteral("5"), QStringLiteral("s"), QString());
        fx->addTopic(QStringLiteral("z"), QStringLiteral("5"), QStringLiteral("s"), QStringLiteral("12"));
        Query q = topics();
        q.replaceStatement({QStringLiteral("SELECT * FROM temy ORDER BY tema")});
        // The current row is x, whose "abc" is not a number, so integer() throws.
        QVERIFY_THROWS_EXCEPTION(DataError, q.integer(QStringLiteral("vopr")));
        q.next();
        QCOMPARE(q.integer(QStringLiteral("vopr")), 0);  // null reads as 0
        q.next();
        QCOMPARE(q.integer(QStringLiteral("VOPR")), 12);  // field names match in any case
        QVERIFY_THROWS_EXCEPTION(DataError, q.text(QStringLiteral("nosuch")));
        q.close();
        // Reads from a closed query throw, even for a field that exists.
        QVERIFY_THROWS_EXCEPTION(DataError, q.text(QStringLiteral("tema")));
    }

    void insertEditPostWithBlobs()
    {
        Query q(*results, QStringLiteral("adores"), QStringLiteral("select * from result"),
                {QStringLiteral("index"), QStringLiteral("FI"), QStringLiteral("results"), QStringLiteral("galka")});
        q.open();
        QVERIFY(q.isEmpty());
        // Adds a new record and puts the query in edit state until post() or cancel().
        q.insert();
        q.setValue(QStringLiteral("FI"), QStringLiteral("Иванова Маша"));
        q.setValue(QStringLiteral("results"), QByteArray("отчёт\r\n"));
        q.post();
        QCOMPARE(q.recordCount(), 1);
        // Posting fills in the key the database gave the new row.
        QVERIFY(q.key() > 0);
        QCOMPARE(q.boolean(QStringLiteral("galka")), false);  // the column default
        QCOMPARE(q.blob(QStringLiteral("results")), QByteArray("отчёт\r\n"));
        QVERIFY(q.cell(0, q.columnIndex(QStringLiteral("results"))).isNull());  // blobs are not held per row

        q.edit();
        q.setValue(QStringLiteral("galka"), true);
        q.setValue(QStringLiteral("results"), QByteArray("новый"));
        q.post();
        // The tick is written to the database as 1.
        QCOMPARE(fx->column(DatabaseKind::Results, QStringLiteral("SELECT galka FROM result")).value(0).toInt(), 1);
        QCOMPARE(q.blob(QStringLiteral("results")), QByteArray("новый"));

        q.edit();
        q.setValue(QStringLiteral("FI"), QStringLiteral("забыто"));
        // Cancel drops the pending change, so FI reads its posted value again.
        q.cancel();
        QCOMPARE(q.text(QStringLiteral("FI")), QStringLiteral("Иванова Маша"));
        // setValue outside insert or edit throws.
        QVERIFY_THROWS_EXCEPTION(DataError, q.setValue(QStringLiteral("FI"), QStringLiteral("x")));
    }

    void statementMustReturnTheFields()
    {
        Query q(*tests, QStringLiteral("ADOklassy"), QStringLiteral("select * from pyat"),
                {QStringLiteral("vopros"), QStringLiteral("tema")});
        QVERIFY_THROWS_EXCEPTION(DataError, q.replaceStatement({QStringLiteral("select * from temy")}));  // no "vopros"
        // A statement that fails the field check leaves the query closed instead of running it.
        QVERIFY(!q.isActive());
    }

    void connectionFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing file") << "missing";
        QTest::newRow("not a database") << "text";
        QTest::newRow("zero-byte file") << "zero";
        if (testServer().isEmpty())  // on the server both kinds share one database
            QTest::newRow("tests database as results") << "wrong kind";
        QTest::newRow("empty path") << "empty";
        QTest::newRow("server that does not answer") << "no server";
        QTest::newRow("server address libpq cannot read") << "bad uri";
    }
    // Each case must fail with a DataError that names the path and leave the connection closed.
    void connectionFailures()
    {
        QFETCH(QString, kind);
        QString path = fx->root() + QStringLiteral("/missing.tsb");
        if (kind == "text") {
            path = fx->root() + QStringLiteral("/text.tsb");
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        } else if (kind == "zero") {
            path = fx->root() + QStringLiteral("/zero.tsb");
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (kind == "wrong kind") {
            path = fx->testsPath;
        } else if (kind == "empty") {
            path.clear();
        } else if (kind == "no server") {
            // Port 1 with connect_timeout=2 makes the refusal or the timeout come quickly.
            path = QStringLiteral("postgresql://nobody@127.0.0.1:1/vorkast?connect_timeout=2");
        } else if (kind == "bad uri") {
            // The port is not a number, so the address cannot be read at all.
            path = QStringLiteral("postgresql://host:port-is-not-a-number/db");
        }
        Connection c(DatabaseKind::Results);
        try {
            c.open(path);
            QFAIL("opened");
        } catch (const DataError &e) {
            QVERIFY(!e.message().isEmpty());
            if (!path.isEmpty())
                QVERIFY2(e.message().contains(path.section(QLatin1Char('?'), 0, 0)), qPrintable(e.message()));
            if (kind == "text" || kind == "zero")
                QVERIFY2(e.message().contains(QStringLiteral("не является базой данных Vorkast")),
                         qPrintable(e.message()));
        }
        QVERIFY(!c.isOpen());
        // SQLite creates a missing file when opening by default; this check, run in every case,
        // requires that open never does.
        QVERIFY(!QFile::exists(fx->root() + QStringLiteral("/missing.tsb")));  // never creates a file
    }

    void networkFileSystemsAreRecognised_data()
    {
        QTest::addColumn<qulonglong>("type");
        QTest::addColumn<bool>("network");
        // The numbers are file system type codes; the row names say which file system each stands
        // for.
        QTest::newRow("NFS") << qulonglong(0x6969) << true;
        QTest::newRow("CIFS") << qulonglong(0xFF534D42) << true;
        QTest::newRow("SMB2") << qulonglong(0xFE534D42) << true;
        QTest::newRow("FUSE (sshfs)") << qulonglong(0x65735546) << true;
        QTest::newRow("ext4") << qulonglong(0xEF53) << false;
        QTest::newRow("tmpfs") << qulonglong(0x01021994) << false;
        QTest::newRow("btrfs") << qulonglong(0x9123683E) << false;
    }
    void networkFileSystemsAreRecognised()
    {
        QFETCH(qulonglong, type);
        QFETCH(bool, network);
        QCOMPARE(isNetworkFileSystemType(type), network);
    }

    void localFileOpensInWalMode()
    {
        // A non-empty testServer() means the fixture's databases live on a server.
        if (!testServer().isEmpty())
            return;  // a file's journal: nothing to check on the server
        QCOMPARE(fx->column(DatabaseKind::Results, QStringLiteral("PRAGMA journal_mode")).value(0).toString(),
                 QStringLiteral("wal"));
        // The fixture's file lies on a local file system.
        QVERIFY(!isOnNetworkFileSystem(fx->resultsPath));
    }

    void resultAppendedWithoutReadingTheTable()
    {
        // Three class 7 rows are stored before the query is built.
        for (int i = 0; i < 3; ++i)
            fx->insert(DatabaseKind::Results, QStringLiteral("INSERT INTO result (FI, Klass) VALUES (?, ?)"),
                       {QStringLiteral("ученик %1").arg(i), QStringLiteral("7")});
        Query adores(*results, QStringLiteral("adores"), QStringLiteral("select * from result"),
                     {QStringLiteral("index"), QStringLiteral("FI")});
        // Another window left its own statement in the shared query.
        adores.addSql(QStringLiteral("where Klass = :klass"));
        adores.bindValue(QStringLiteral("klass"), QStringLiteral("7"));
        QList<int> rowsAtOpen;
        // Records the row count each time the query is reset; value(0, -1) below gives -1 if it
        // never was.
        connect(&adores, &Query::reset, this, [&] { rowsAtOpen << adores.recordCount(); });
        ResultRow row;
        row.FI = QStringLiteral("Орлова");
        row.Klass = QStringLiteral("5");
        row.results = QByteArray("отчёт");
        // Appending opens the query once on a statement that reads no rows, stores the row and
        // closes it again.
        const qint64 key = appendResultRow(adores, row);
        // The only reset seen had 0 rows, so the three stored rows were not loaded to append one.
        QCOMPARE(rowsAtOpen.value(0, -1), 0);  // the three stored rows were not read
        QVERIFY(!adores.isActive());
        QCOMPARE(fx->column(DatabaseKind::Results, QStringLiteral("SELECT FI FROM result WHERE \"index\" = ?"), {key}),
                 QVariantList{QStringLiteral("Орлова")});
        adores.open();  // its own statement is still there
        // The window's own where clause and binding are back: the new row is class 5, so class 7
        // still holds 3.
        QCOMPARE(adores.recordCount(), 3);
    }

    void closingTheConnectionClosesItsQueries()
    {
        Query q = topics();
        q.open();
        QVERIFY(q.isActive());
        // Closing the connection deactivates every query on it, and opening one then throws.
        tests->close();
        QVERIFY(!q.isActive());
        QVERIFY_THROWS_EXCEPTION(DataError, q.open());
    }

    // The backup command copies a file a writer is filling, its -wal rows included.
    void backupWhileAWriterRuns()
    {
        QTemporaryDir dir;
        const QString tests = dir.filePath(QStringLiteral("testy.tsb"));
        const QString results = dir.filePath(QStringLiteral("resultaty.tsb"));
        createDatabaseFile(tests, DatabaseKind::Tests);
        createDatabaseFile(results, DatabaseKind::Results);
        Writer writer(results);
        writer.start();
        // Waits for 200 rows, or for the writer to end early, in which case failure says why.
        while (writer.stored.loadAcquire() < 200 && writer.isRunning())
            QThread::msleep(5);
        // A lower bound: each counted row was stored before the backup began, so the copy must
        // hold it.
        const int acknowledged = writer.stored.loadAcquire();
        // What a plain copy of the file alone would have kept.
        QVERIFY(QFile::copy(results, dir.filePath(QStringLiteral("plain.tsb"))));
        // Counted now, while those rows are still only in the -wal.
        const int inPlainCopy = rowsInFileAlone(dir.filePath(QStringLiteral("plain.tsb")));

        QProcess admin;
        // Runs the admin program built beside the test, asking it to back up both files into a new
        // folder.
        admin.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/vorkast-admin"),
                    {QStringLiteral("backup"), QStringLiteral("--tests"), tests, QStringLiteral("--results"), results,
                     dir.filePath(QStringLiteral("копии"))});
        QVERIFY(admin.waitForFinished(60000));
        // An upper bound: no row stored after the backup finished can be in the copy, e.g. 200
        // acknowledged and 260 here allow 200 to 260 rows.
        const int afterBackup = writer.stored.loadAcquire();
        // Stopped only after the backup ends, so the writer runs the whole time.
        writer.stop.storeRelease(1);
        writer.wait();
        QVERIFY2(writer.failure.isEmpty(), qPrintable(writer.failure));
        const QString said = QString::fromUtf8(admin.readAllStandardOutput());
        QVERIFY2(admin.exitCode() == 0, qPrintable(QString::fromUtf8(admin.readAllStandardError())));
        const QString copy = dir.filePath(QStringLiteral("копии/resultaty.tsb"));
        // Its output must name both copies in the target folder.
        QVERIFY2(said.contains(copy) && said.contains(dir.filePath(QStringLiteral("копии/testy.tsb"))), qPrintable(said));

        // The copy has no -wal, so every row it holds is in the main file that rowsInFileAlone
        // reads.
        QVERIFY(!QFile::exists(copy + QStringLiteral("-wal")));
        const int inCopy = rowsInFileAlone(copy);
        // If the plain copy already held every acknowledged row, the -wal was not holding them and
        // the test would prove nothing.
        QVERIFY2(inPlainCopy < acknowledged, "the writer's rows were already in the file: the test shows nothing");
        QVERIFY2(inCopy >= acknowledged && inCopy <= afterBackup,
                 qPrintable(QStringLiteral("%1 rows in the copy, %2 acknowledged").arg(inCopy).arg(acknowledged)));
        // One moment of the database: the rows 1..n, none torn.
        Connection opened(DatabaseKind::Results);
        opened.open(copy);
        // Both the count of whole 2000-byte rows and the highest key equal inCopy only when rows 1
        // to n are all present and none is torn.
        QSqlQuery q = opened.run(QStringLiteral("SELECT count(*), max(\"index\") FROM result WHERE length(results) = 2000"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), inCopy);
        QCOMPARE(q.value(1).toInt(), inCopy);
    }

    void backupRefusals_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("said");
        QTest::newRow("missing file") << "missing.tsb" << "Файл базы данных не найден";
        QTest::newRow("not a database") << "text.tsb" << "файл не является базой данных";
        QTest::newRow("server") << "postgresql://host/db" << "pg_dump";
        QTest::newRow("copy onto itself") << "self" << "не может заменить сам файл";
    }
    void backupRefusals()
    {
        QFETCH(QString, source);
        QFETCH(QString, said);
        QTemporaryDir dir;
        QString target = dir.filePath(QStringLiteral("copy.tsb"));
        if (source == QLatin1String("text.tsb")) {
            QFile f(dir.filePath(source));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        } else if (source == QLatin1String("self")) {
            source = target;
            createDatabaseFile(target, DatabaseKind::Results);
        }
        // Relative names go into the temporary folder; the server address and the self case stay
        // as they are.
        if (!source.startsWith(QLatin1String("postgresql:")) && source != target)
            source = dir.filePath(source);
        try {
            backupDatabaseFile(source, target);
            QFAIL("copied");
        } catch (const DataError &e) {
            QVERIFY2(e.message().contains(said), qPrintable(e.message()));
        }
        // A refused backup leaves no .part file beside the target.
        QVERIFY(!QFile::exists(target + QStringLiteral(".part")));
        // The target exists only in the self case, where it is the source and must be left in
        // place.
        QCOMPARE(QFile::exists(target), source == target);
    }

    // Another connection keeps the file open, so SQLite's own checkpoint at the last close never runs.
    void fileAloneHoldsEveryRowAfterCloseOrCheckpoint_data()
    {
        QTest::addColumn<bool>("closeIt");
        QTest::newRow("checkpoint") << false;
        QTest::newRow("close") << true;
    }
    void fileAloneHoldsEveryRowAfterCloseOrCheckpoint()
    {
        QFETCH(bool, closeIt);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("resultaty.tsb"));
        createDatabaseFile(path, DatabaseKind::Results);
        Connection other(DatabaseKind::Results);
        // Holding the file open here keeps c's close from being the last one.
        other.open(path);
        Connection c(DatabaseKind::Results);
        c.open(path);
        keepRowsInWal(c);
        Query adores(c, QStringLiteral("adores"), QStringLiteral("select * from result"),
                     {QStringLiteral("index"), QStringLiteral("FI")});
        for (int i = 0; i < 5; ++i)
            appendResultRow(adores, pupil(QStringLiteral("ученик %1").arg(i)));
        // With automatic checkpoints off, the five rows are still only in the -wal.
        QCOMPARE(rowsInFileAlone(path), 0);  // all five only in the -wal file so far
        if (closeIt)
            c.close();
        else
            QVERIFY(c.checkpoint());
        // A copy of the main file alone must now hold all five rows, whether c was closed or
        // checkpointed.
        QVERIFY(QFile::copy(path, dir.filePath(QStringLiteral("copy.tsb"))));
        QCOMPARE(rowsInFileAlone(dir.filePath(QStringLiteral("copy.tsb"))), 5);
    }

    // The file under a running program: a restored backup takes the next row, anything else refuses it.
    void fileDeletedOrReplacedUnderAWriter_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("stored");
        QTest::newRow("backup renamed over it") << "rename" << true;
        QTest::newRow("deleted, backup copied in") << "delete and copy" << true;
        QTest::newRow("deleted") << "delete" << false;
        QTest::newRow("text file in its place") << "text" << false;
        QTest::newRow("tests database in its place") << "tests" << false;
    }
    void fileDeletedOrReplacedUnderAWriter()
    {
        QFETCH(QString, change);
        QFETCH(bool, stored);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("resultaty.tsb"));
        const QString backup = dir.filePath(QStringLiteral("backup.tsb"));
        createDatabaseFile(path, DatabaseKind::Results);
        Connection c(DatabaseKind::Results);
        c.open(path);
        Query adores(c, QStringLiteral("adores"), QStringLiteral("select * from result"),
                     {QStringLiteral("index"), QStringLiteral("FI")});
        // The original holds "до копии"; the backup then also gets "только в копии", and only the
        // original gets "после копии".
        appendResultRow(adores, pupil(QStringLiteral("до копии")));
        backupDatabaseFile(path, backup);
        appendResultRow(adores, pupil(QStringLiteral("после копии")));
        {
            Connection b(DatabaseKind::Results);
            b.open(backup);
            b.run(QStringLiteral("INSERT INTO result (FI) VALUES ('только в копии')"));
        }

        QByteArray putThere;
        if (change == QLatin1String("rename")) {
            // QFile::rename does not overwrite an existing file, so where it fails the old file is
            // removed and the rename tried again.
            QVERIFY(QFile::rename(backup, path) || (QFile::remove(path) && QFile::rename(backup, path)));
        } else {
            QVERIFY(QFile::remove(path));
            if (change == QLatin1String("delete and copy")) {
                QVERIFY(QFile::copy(backup, path));
            } else if (change == QLatin1String("text")) {
                putThere = QByteArray(4096, 't');
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(putThere);
            } else if (change == QLatin1String("tests")) {
                // Made elsewhere: SQLite opening it at the path would take the -wal left there.
                createDatabaseFile(dir.filePath(QStringLiteral("testy.tsb")), DatabaseKind::Tests);
                QVERIFY(QFile::copy(dir.filePath(QStringLiteral("testy.tsb")), path));
            }
        }
        // For the refused cases the bytes now at the path are kept to prove later that nothing was
        // written there; after a plain delete the open fails and putThere stays empty.
        QFile before(path);
        if (before.open(QIODevice::ReadOnly) && change != QLatin1String("rename")
            && change != QLatin1String("delete and copy"))
            putThere = before.readAll();
        before.close();

        if (stored) {
            appendResultRow(adores, pupil(QStringLiteral("после замены")));
            // The restored backup is taken: its two rows plus the new one, and "после копии" from
            // the replaced file is gone.
            QCOMPARE(names(c), (QStringList{QStringLiteral("до копии"), QStringLiteral("только в копии"),
                                            QStringLiteral("после замены")}));
            c.close();
            Connection again(DatabaseKind::Results);
            again.open(path);
            // Reopening confirms the three rows reached the file at the path.
            QCOMPARE(names(again).size(), 3);
            return;
        }
        try {
            appendResultRow(adores, pupil(QStringLiteral("после замены")));
            QFAIL("stored");
        } catch (const DataError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("Файл базы данных результатов %1 удалён или заменён").arg(path)),
                     qPrintable(e.message()));
        }
        // Once the replacement is found, even starting a transaction on c throws.
        QVERIFY_THROWS_EXCEPTION(DataError, Transaction{c});
        // Nothing went into the file the program still holds, nor into what is at the path now.
        QCOMPARE(names(c), (QStringList{QStringLiteral("до копии"), QStringLiteral("после копии")}));
        // The deleted case leaves no file at the path; the other refused cases leave exactly the
        // bytes put there.
        QCOMPARE(QFile::exists(path), !putThere.isEmpty());
        if (!putThere.isEmpty()) {
            QFile now(path);
            QVERIFY(now.open(QIODevice::ReadOnly));
            QCOMPARE(now.readAll(), putThere);
        }
        // The program ends: the old file's -wal and -shm do not stay to be read with a file restored later.
        c.close();
        QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
        QVERIFY(!QFile::exists(path + QStringLiteral("-shm")));
    }

    // Found at open; the file is still read, but the problem says what is wrong and what to do.
    void writeProblemsFoundAtOpen_data()
    {
        QTest::addColumn<QString>("trap");
        QTest::addColumn<QString>("said");
        QTest::newRow("read-only file") << "file" << "нет прав на запись в файл";
        QTest::newRow("read-only folder") << "folder" << "нет прав на запись в папку";
        QTest::newRow("read-only disk") << "mount" << "на диске, открытом только для чтения";
        QTest::newRow("full disk") << "full" << "диск заполнен";
        QTest::newRow("column missing") << "column" << "нет столбца «proc»";
    }
    void writeProblemsFoundAtOpen()
    {
        QFETCH(QString, trap);
        QFETCH(QString, said);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("база"));
        QVERIFY(QDir().mkpath(folder));
        std::unique_ptr<SmallDisk> disk;
        if (trap == QLatin1String("full")) {
            // Created before the database file, so that file lives on the small disk.
            disk = std::make_unique<SmallDisk>(folder, 256);
            QVERIFY(disk->ok);
        }
        const QString path = folder + QStringLiteral("/resultaty.tsb");
        createDatabaseFile(path, DatabaseKind::Results);
        {
            Connection seed(DatabaseKind::Results);
            seed.open(path);
            // A row stored before any trap, which the read-only checks below must still see.
            seed.run(QStringLiteral("INSERT INTO result (FI) VALUES ('Иванов')"));
            if (trap == QLatin1String("column"))
                seed.run(QStringLiteral("ALTER TABLE result DROP COLUMN proc"));
        }
        std::unique_ptr<Immutable> immutable;
        std::unique_ptr<ReadOnlyMount> mount;
        if (trap == QLatin1String("file") || trap == QLatin1String("folder")) {
            // The file case locks the database file itself, the folder case the folder holding it.
            immutable = std::make_unique<Immutable>(trap == QLatin1String("file") ? path : folder);
            QVERIFY(immutable->ok);
        } else if (trap == QLatin1String("mount")) {
            mount = std::make_unique<ReadOnlyMount>(folder);
            QVERIFY(mount->ok);
        } else if (disk) {
            // The disk is filled only after the seed row was written.
            QVERIFY(disk->fill());
        }

        Connection c(DatabaseKind::Results);
        // Open succeeds in every case; the problem is reported by writeProblem() instead of an
        // exception.
        c.open(path);
        QVERIFY(c.isOpen());
        QVERIFY2(c.writeProblem().contains(said), qPrintable(c.writeProblem()));
        // Each message names the locked file or the folder, with native separators; the column
        // case names no path.
        if (trap != QLatin1String("column"))
            QVERIFY2(c.writeProblem().contains(QDir::toNativeSeparators(trap == QLatin1String("file") ? path : folder)),
                     qPrintable(c.writeProblem()));
        QCOMPARE(names(c), QStringList{QStringLiteral("Иванов")});  // the teacher still reads the results
        if (trap != QLatin1String("column"))
            QVERIFY_THROWS_EXCEPTION(DataError, c.run(QStringLiteral("INSERT INTO result (FI) VALUES ('Петров')")));

        if (immutable) {
            // Fixed while the program runs: the next look finds nothing and the file takes rows.
            immutable->release();
            QCOMPARE(c.recheckWriteProblem(), QString());
            c.run(QStringLiteral("INSERT INTO result (FI) VALUES ('Петров')"));
            QCOMPARE(names(c).size(), 2);
        }
    }

    void modelFollowsQueryAndWritesCheckBoxes()
    {
        fx->sql(DatabaseKind::Results, QStringLiteral("INSERT INTO result (FI, galka) VALUES ('Б', 0), ('А', 0)"));
        Query q(*results, QStringLiteral("adores"), QStringLiteral("select * from result"), {QStringLiteral("FI")});
        // The second column, with its flag set, shows galka as the check box used below.
        QueryModel model(q, {{QStringLiteral("FI"), QStringLiteral("ФИ"), 150, false},
                             {QStringLiteral("galka"), QStringLiteral("Выбор"), 35, true}});
        // The tester checks the model's consistency on every change and fails the test through
        // QtTest.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        // The query is not open yet, so the model has no rows.
        QCOMPARE(model.rowCount(), 0);
        // Replacing the statement resets the model once, and the ORDER BY puts А in row 0 and Б in
        // row 1.
        q.replaceStatement({QStringLiteral("select * from result"), QStringLiteral("order by FI")});
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("А"));
        QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Выбор"));

        // A tick is written at once and the views are told which row changed.
        QVERIFY(model.setData(model.index(1, 1), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(model.index(1, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(fx->column(DatabaseKind::Results, QStringLiteral("SELECT galka FROM result WHERE FI = 'Б'")).value(0).toInt(), 1);
        QCOMPARE(changes.count(), 1);
        // The change signal covers row 1 from its first column to its last.
        QCOMPARE(changes.first().at(0).toModelIndex(), model.index(1, 0));
        QCOMPARE(changes.first().at(1).toModelIndex(), model.index(1, 1));

        // A new sort resets the model again, putting Б first.
        q.setSort(QStringLiteral("[FI] DESC"));
        QCOMPARE(resets.count(), 2);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Б"));
        // Closing the query resets the model to no rows.
        q.close();
        QCOMPARE(resets.count(), 3);
        QCOMPARE(model.rowCount(), 0);
    }
};

// Creates the application object and runs every test slot of TstData; the .moc include is needed
// because this file declares a Q_OBJECT class.
QTEST_MAIN(TstData)
#include "tst_data.moc"
