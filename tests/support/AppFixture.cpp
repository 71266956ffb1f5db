/*
 * Sets up each test's surroundings: a directory with bin and work folders, a config.ini, the
 * subject and class lists, and a pair of databases. Without VORKAST_TEST_SERVER the databases are
 * two local files; with it, they are one server schema that is used for both kinds. Each fixture
 * gets named connections from a process-wide counter. database() opens them lazily, and sql,
 * column, insert and the add helpers all pass through it. start() builds the app on the same
 * folders, and the destructor tears down the app first, then the connections, then the schema.
 */
#include "AppFixture.h"

#include "data/ClassTables.h"
#include "data/DatabaseFile.h"
#include "data/DataError.h"
#include "data/ServerLocation.h"
#include "platform/DefaultLists.h"
#include "platform/TextFile.h"
#include "richtext/RtfWriter.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QTextDocument>

namespace vorkast::test {

namespace {
// Counts fixtures created in this process, so connection names and schema names never repeat.
QAtomicInt g_fixtures;
}

// Shared by all fixtures: it opens one connection on first use and keeps it for later calls.
void onTestServer(const QString &statement)
{
    const QString name = QStringLiteral("fixture-server");
    {
        QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name)
                                                       : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        if (!db.isOpen()) {
            configureServer(db, testServer());
            if (!db.open())
                qFatal("test server: %s", qPrintable(db.lastError().text()));
        }
        QSqlQuery q(db);
        if (!q.exec(statement)) {
            // After a test restarted the server, the first statement finds the link gone.
            db.close();
            if (!db.open())
                qFatal("test server: %s", qPrintable(db.lastError().text()));
            QSqlQuery again(db);
            if (!again.exec(statement))
                qFatal("test server: %s: %s", qPrintable(statement), qPrintable(again.lastError().text()));
        }
    }
}

QString testServer()
{
    return qEnvironmentVariable("VORKAST_TEST_SERVER");
}

AppFixture::AppFixture()
    : m_connectionPrefix(QStringLiteral("fixture-%1-").arg(g_fixtures.fetchAndAddRelaxed(1)))
{
    QDir root(m_dir.path());
    root.mkpath(QStringLiteral("bin"));
    root.mkpath(QStringLiteral("work"));
    binDir = root.filePath(QStringLiteral("bin"));
    workDir = root.filePath(QStringLiteral("work"));
    if (testServer().isEmpty()) {
        testsPath = root.filePath(QStringLiteral("testy.tsb"));
        resultsPath = root.filePath(QStringLiteral("resultaty.tsb"));
        createDatabaseFile(testsPath, DatabaseKind::Tests);
        createDatabaseFile(resultsPath, DatabaseKind::Results);
    } else {
        // Both kinds in one server database, in a schema of this fixture's own.
        m_schema = QStringLiteral("fixture_%1_%2").arg(QCoreApplication::applicationPid()).arg(g_fixtures.loadRelaxed());
        // Dropping first clears a schema left behind by an earlier run that had the same process
        // id.
        onTestServer(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(m_schema));
        onTestServer(QStringLiteral("CREATE SCHEMA %1").arg(m_schema));
        const QString base = testServer();
        testsPath = resultsPath = base + (base.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?'))
            + QStringLiteral("options=-csearch_path%3D") + m_schema;
        createServerDatabase(testsPath, DatabaseKind::Tests);
        createServerDatabase(resultsPath, DatabaseKind::Results);
    }
    // Path1 gets the results location and Path2 the tests location.
    writeConfig(resultsPath, testsPath);
    writeLists(defaultSubjectList(), defaultClassList());
}

AppFixture::~AppFixture()
{
    // The app goes first so its own connections close before the schema is dropped.
    app.reset();
    for (const char *kind : {"tests", "results"}) {
        const QString name = m_connectionPrefix + QLatin1String(kind);
        if (QSqlDatabase::contains(name)) {
            // Fetching with open set to false avoids reopening a connection only to close it.
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }
    // Only server fixtures have a schema to drop.
    if (!m_schema.isEmpty())
        onTestServer(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(m_schema));
}

void AppFixture::writeConfig(const QString &path1, const QString &path2)
{
    // Lines end in CRLF, and an empty path leaves its key out of the file.
    QByteArray ini = "[ConnectionString]\r\n";
    if (!path1.isEmpty())
        ini += "Path1=" + path1.toUtf8() + "\r\n";
    if (!path2.isEmpty())
        ini += "Path2=" + path2.toUtf8() + "\r\n";
    QFile f(QDir(binDir).filePath(QStringLiteral("config.ini")));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(ini);
}

QByteArray AppFixture::readConfig() const
{
    QFile f(QDir(binDir).filePath(QStringLiteral("config.ini")));
    // Gives an empty array when the file is missing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void AppFixture::removeConfig()
{
    QFile::remove(QDir(binDir).filePath(QStringLiteral("config.ini")));
}

void AppFixture::writeLists(const QStringList &subjects, const QStringList &classes)
{
    writeLinesFile(QDir(workDir).filePath(QStringLiteral("list.rfg")), subjects);
    writeLinesFile(QDir(workDir).filePath(QStringLiteral("klass.rfg")), classes);
}

void AppFixture::removeLists()
{
    QFile::remove(QDir(workDir).filePath(QStringLiteral("list.rfg")));
    QFile::remove(QDir(workDir).filePath(QStringLiteral("klass.rfg")));
}

void AppFixture::writeWorkFile(const QString &name, const QByteArray &bytes)
{
    QFile f(QDir(workDir).filePath(name));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

VorkastApp &AppFixture::start()
{
    // Replaces any app built earlier, using the fixture's folders and its dialog and opener
    // objects.
    app = std::make_unique<VorkastApp>(AppPaths{binDir, workDir}, dialogs, opener);
    app->start();
    return *app;
}

QSqlDatabase AppFixture::database(DatabaseKind kind)
{
    const QString name = m_connectionPrefix + (kind == DatabaseKind::Tests ? "tests" : "results");
    // Reuses the fixture's connection of that kind once it exists.
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name);
    const QString location = kind == DatabaseKind::Tests ? testsPath : resultsPath;
    QSqlDatabase db;
    if (isServerLocation(location)) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        configureServer(db, location);
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // The 10-second busy timeout lets fixture writes wait while the app holds the file's lock,
        // instead of failing at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        db.setDatabaseName(location);
    }
    if (!db.open())
        qFatal("fixture database: %s", qPrintable(db.lastError().text()));
    return db;
}

QSqlQuery AppFixture::sql(DatabaseKind kind, const QString &statement, const QVariantList &values)
{
    // The loop ends only by returning a query or by qFatal; a second pass happens only after a
    // server connection was reopened.
    for (int attempt = 0;; ++attempt) {
        QSqlDatabase db = database(kind);
        QSqlQuery q(db);
        bool ok = q.prepare(statement);
        if (ok) {
            for (const QVariant &v : values)
                q.addBindValue(v);
            ok = q.exec();
        }
        if (ok)
            return q;
        // A test that restarted the server left this connection behind: open it again once.
        if (attempt == 0 && !testServer().isEmpty()) {
            db.close();
            if (db.open())
                continue;
        }
        qFatal("fixture sql: %s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
    }
}

// Collects the first column of every row, in the order the query returns them.
QVariantList AppFixture::column(DatabaseKind kind, const QString &statement, const QVariantList &values)
{
    QSqlQuery q = sql(kind, statement, values);
    QVariantList out;
    while (q.next())
        out << q.value(0);
    return out;
}

void AppFixture::refuseDeletes(DatabaseKind kind, const QString &table, const QString &message)
{
    // A local file gets a SQLite trigger that aborts with the message.
    if (!isServerLocation(kind == DatabaseKind::Tests ? testsPath : resultsPath)) {
        sql(kind, QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, '%2'); END")
                      .arg(table, message));
        return;
    }
    QSqlQuery q(database(kind));
    // The server needs a trigger function and a per-row trigger, both named after the table.
    const QString function = QStringLiteral("CREATE FUNCTION refuse_%1() RETURNS trigger LANGUAGE plpgsql AS "
                                            "$$ BEGIN RAISE EXCEPTION '%2'; END $$")
                                 .arg(table, message);
    const QString trigger = QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE DELETE ON %1 FOR EACH ROW "
                                           "EXECUTE FUNCTION refuse_%1()")
                                .arg(table);
    for (const QString &statement : {function, trigger}) {
        if (!q.exec(statement))
            qFatal("fixture sql: %s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
    }
}

qint64 AppFixture::insert(DatabaseKind kind, const QString &statement, const QVariantList &values)
{
    // SQLite reports the new key directly; the server needs RETURNING appended, so the statement
    // must end where that clause can follow.
    if (!isServerLocation(kind == DatabaseKind::Tests ? testsPath : resultsPath))
        return sql(kind, statement, values).lastInsertId().toLongLong();
    QSqlQuery q = sql(kind, statement + QStringLiteral(" RETURNING \"index\""), values);
    // Gives 0 when the server returns no row.
    return q.next() ? q.value(0).toLongLong() : 0;
}

qint64 AppFixture::addTopic(const QString &title, const QString &klass, const QString &subject, const QString &vopr)
{
    return insert(DatabaseKind::Tests, QStringLiteral("INSERT INTO temy (tema, klass, predmet, vopr) VALUES (?, ?, ?, ?)"),
                  {title, klass, subject, vopr.isNull() ? QVariant() : QVariant(vopr)});
}

qint64 AppFixture::addQuestion(const QString &klass, const QString &title, const QString &subject,
                               const QStringList &texts)
{
    QVariantList values;
    // Always five texts, with missing entries becoming empty, each stored as RTF.
    for (int i = 0; i < 5; ++i) {
        QTextDocument doc;
        doc.setPlainText(texts.value(i));
        values << rtf::write(doc);
    }
    values << title << subject;
    // The question table is chosen from the class as a number.
    const QString table = classTableName(klass.toInt());
    return insert(DatabaseKind::Tests,
                  QStringLiteral("INSERT INTO %1 (vopros, otvet1, otvet2, otvet3, otvet4, tema, predmet) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)")
                      .arg(table),
                  values);
}

qint64 AppFixture::addTest(const QString &title, const QString &klass, const QString &subject, int count)
{
    // The topic's vopr is the question count, so a count of 2 gives "2" and two numbered
    // questions.
    const qint64 key = addTopic(title, klass, subject, QString::number(count));
    for (int i = 1; i <= count; ++i) {
        addQuestion(klass, title, subject,
                    {QStringLiteral("Вопрос %1").arg(i), QStringLiteral("Неверно %1.1").arg(i),
                     QStringLiteral("Неверно %1.2").arg(i), QStringLiteral("Неверно %1.3").arg(i),
                     QStringLiteral("Верно %1").arg(i)});
    }
    return key;
}

qint64 AppFixture::addAdmin(const QString &login, const QString &password)
{
    // The password is stored as given.
    return insert(DatabaseKind::Results, QStringLiteral("INSERT INTO pass (name, parol) VALUES (?, ?)"),
                  {login, password});
}

} // namespace vorkast::test
