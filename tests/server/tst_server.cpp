/*
 * Runs the program against a live database server started by a test script, checking the pupils'
 * role's rights, copies between local files and the server, recovery when the server pauses, and
 * the server sign-in paths of the main form. Lab wraps an AppFixture and adds per-process roles,
 * which tests then use to open their own Connection objects. fillAwkward and dump build a row set
 * and render it as text, so copies are checked by comparing two string lists. serverAction drives
 * the cluster script, and each test that pauses the server resumes it before its remaining checks.
 */
#include "support/AppFixture.h"
#include "support/TestingWindow.h"

#include "app/TForm1.h"
#include "context/ServerSignIn.h"
#include "data/Connection.h"
#include "data/DataError.h"
#include "data/DatabaseCopy.h"
#include "data/DatabaseFile.h"
#include "data/Query.h"
#include "data/ServerLocation.h"
#include "data/ServerRoles.h"

#include <QAction>
#include <QCoreApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QSpinBox>
#include <QUrl>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

using namespace vorkast;
using namespace vorkast::test;

namespace {

// Role names are the whole server's: each test process has its own.
QString roleName(const char *base)
{
    // The process id keeps parallel runs apart, so base "pupil" in process 4242 gives
    // "pupil_4242".
    return QStringLiteral("%1_%2").arg(QLatin1String(base)).arg(QCoreApplication::applicationPid());
}

// A fixture on the server with a teachers' group, a teacher and the pupils' role.
struct Lab {
    // Declared before roles, so its schema and tables exist by the time the constructor body
    // grants rights on them.
    AppFixture fx;
    // Filled field by field in the constructor and read by the tests for both log-ins and
    // assertions.
    ServerRoles roles;

    Lab()
    {
        roles.teacherGroup = roleName("teachers");
        roles.pupil = roleName("pupil");
        // The pupil password holds a single and a double quote, so whatever carries it to the
        // server must quote it correctly.
        roles.pupilPassword = QStringLiteral("ученик 'п\"ароль");
        roles.admin = roleName("teacher");
        roles.adminPassword = QStringLiteral("учитель");
        QSqlDatabase db = fx.database(DatabaseKind::Results);
        // Runs on the fixture's own results connection, which on the server is the fixture's
        // schema, since both kinds share one location.
        grantServerRoles(db, roles);
    }
    // The body runs before fx is destroyed, so the fixture's connection is still open here, and
    // fx's own destructor drops the schema afterwards.
    ~Lab()
    {
        QSqlDatabase db = fx.database(DatabaseKind::Results);
        // Query results are not checked, so a role that owns nothing does not stop the loop over
        // the other two.
        for (const QString &role : {roles.pupil, roles.admin, roles.teacherGroup}) {
            // Reassigning first leaves the role owning nothing, so the DROP OWNED that follows
            // only revokes the privileges it was granted.
            QSqlQuery(db).exec(QStringLiteral("REASSIGN OWNED BY \"%1\" TO CURRENT_USER").arg(role));
            QSqlQuery(db).exec(QStringLiteral("DROP OWNED BY \"%1\"").arg(role));
        }
    }
    QString as(const QString &role, const QString &password) const
    {
        // The fixture's tests and results locations are the same string on a server, so this URI
        // opens either kind.
        return withCredentials(fx.resultsPath, role, password);
    }
    // Points config.ini at the pupils' role, as on a lab PC.
    void pupilConfig()
    {
        // Path1 and Path2 get the same URI, so the started app opens both kinds as the pupils'
        // role.
        const QString uri = as(roles.pupil, roles.pupilPassword);
        fx.writeConfig(uri, uri);
    }
};

// Runs `statement` on a connection of the pupils' role; the error text, or empty.
QString tryAsPupil(Connection &pupil, const QString &statement)
{
    // Runs the statement unprepared, exactly as given.
    QSqlQuery q(pupil.database());
    if (q.exec(statement))
        return {};
    // Database and driver texts are joined so that a failure reported by either one gives a
    // non-empty string.
    return q.lastError().databaseText() + q.lastError().driverText();
}

// Rows whose values tend to break a copy: quotes, LIKE signs, letter case, bytes, empties.
void fillAwkward(const QString &tests, const QString &results)
{
    // Opens the local files directly, without the fixture, since these are the copy's source
    // files.
    Connection t(DatabaseKind::Tests);
    t.open(tests);
    QSqlQuery q(t.database());
    q.prepare(QStringLiteral("INSERT INTO temy (tema, klass, predmet, vopr) VALUES (?, ?, ?, ?)"));
    // The two topics differ only in the case of their first letters and in vopr, so a copy must
    // keep them as two distinct rows.
    for (const QStringList &row : {QStringList{"Дроби 50% \"_'", "7", "физика", "2"},
                                   QStringList{"дроби 50% \"_'", "7", "Физика", "1"}}) {
        for (const QString &v : row)
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    q.prepare(QStringLiteral("INSERT INTO sem (vopros, otvet1, otvet2, otvet3, otvet4, tema, predmet) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    // The explicit length keeps the embedded NUL byte, which a constructor reading up to the first
    // NUL would drop.
    const QByteArray picture("{\\rtf1{\\pict\\pngblip 89504e470d0a1a0a00ff}}\0\x01\xff", 44);
    // An empty array and a typed null variant are bound side by side, so the copy must keep an
    // empty value apart from NULL.
    for (const QVariant &v : QVariantList{picture, QByteArray(""), QVariant(QMetaType(QMetaType::QByteArray)),
                                          QByteArray("b"), QByteArray("c"), QStringLiteral("Дроби 50% \"_'"),
                                          QStringLiteral("физика")})
        q.addBindValue(v);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));

    Connection r(DatabaseKind::Results);
    r.open(results);
    QSqlQuery w(r.database());
    w.prepare(QStringLiteral("INSERT INTO result (FI, Klass, Test, Ocenka, Data, predmet, prav, results, galka, "
                             "vremya, proc) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const QVariant &v : QVariantList{QStringLiteral("О'Брайен Ёжик"), QStringLiteral("7А"),
                                          QStringLiteral("Дроби 50% \"_'"), QStringLiteral("5"),
                                          QStringLiteral("05.03.2024"), QStringLiteral("физика"),
                                          QStringLiteral("2 из 2"), QByteArray(), 1, QStringLiteral("10:14:03"), 100})
        w.addBindValue(v);
    QVERIFY2(w.exec(), qPrintable(w.lastError().text()));
    // Unchecked and unprepared; this makes the fifth row of the total that copyToTheServerAndBack
    // expects.
    QSqlQuery(r.database()).exec(QStringLiteral("INSERT INTO pass (name, parol) VALUES ('admin', 'x')"));
}

// Every row of every table, as text, in key order.
QStringList dump(const QString &tests, const QString &results)
{
    QStringList out;
    // On the server both locations are the same URI, so the same database is opened once per kind.
    for (const auto &[location, kind] : {std::pair{tests, DatabaseKind::Tests}, std::pair{results, DatabaseKind::Results}}) {
        Connection c(kind);
        c.open(location);
        for (const QString &table : requiredTables(kind)) {
            QSqlQuery q(c.database());
            // Ordering by "index" keeps the output independent of storage order, so dumps from
            // different engines compare line by line.
            q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY \"index\"").arg(table));
            while (q.next()) {
                QStringList row{table};
                for (int i = 0; i < q.record().count(); ++i) {
                    const QVariant v = q.value(i);
                    // Binary values become hex and NULL becomes the word NULL, so an empty byte
                    // array (empty text) and a null one (NULL) stay distinguishable.
                    row << (v.isNull() ? QStringLiteral("NULL")
                                       : v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                                              : v.toString());
                }
                // Each line is the table name followed by each column's text, all joined by '|'.
                out << row.join(QLatin1Char('|'));
            }
        }
    }
    return out;
}

// Stops or starts the test server (the cluster of scripts/test.sh) and waits until it has.
void serverAction(const char *action)
{
    const QString script = qEnvironmentVariable("VORKAST_TEST_CLUSTER_SCRIPT");
    const QString cluster = qEnvironmentVariable("VORKAST_TEST_CLUSTER");
    // QFAIL returns from this helper, so the script is never run with missing arguments.
    if (script.isEmpty() || cluster.isEmpty())
        QFAIL("VORKAST_TEST_CLUSTER and VORKAST_TEST_CLUSTER_SCRIPT are not set (scripts/test.sh sets them)");
    QProcess p;
    // The script gets the action and the cluster as its two arguments.
    p.start(QStringLiteral("/bin/sh"), {script, QString::fromLatin1(action), cluster});
    // Waits up to 60 seconds; a non-zero exit reports the script's stderr as the failure message.
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
}

} // namespace

class TstServer : public QObject {
    Q_OBJECT

private slots:
    // Without a server, AppFixture would fall back to local files, where roles and the server-only
    // checks below mean nothing.
    void initTestCase()
    {
        if (testServer().isEmpty())
            QFAIL("VORKAST_TEST_SERVER is not set: scripts/test.sh starts a server and sets it");
    }

    // Only the two reads of temy and sem are allowed; every row that reads pass or changes a table
    // must be refused.
    void pupilRoleMayOnlyTakeATest_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("read the tests") << "SELECT count(*) FROM temy" << true;
        QTest::newRow("read questions") << "SELECT vopros, otvet1 FROM sem" << true;
        QTest::newRow("read credentials") << "SELECT * FROM pass" << false;
        QTest::newRow("change a result") << "UPDATE result SET Ocenka = '5'" << false;
        QTest::newRow("delete results") << "DELETE FROM result" << false;
        QTest::newRow("add a test") << "INSERT INTO temy (tema) VALUES ('x')" << false;
        QTest::newRow("change a test") << "UPDATE temy SET vopr = '0'" << false;
        QTest::newRow("delete questions") << "DELETE FROM sem" << false;
        QTest::newRow("add credentials") << "INSERT INTO pass (name, parol) VALUES ('x', 'y')" << false;
        QTest::newRow("drop a table") << "DROP TABLE result" << false;
    }
    // Each row gets a fresh Lab, so a statement wrongly let through cannot affect the next row.
    void pupilRoleMayOnlyTakeATest()
    {
        QFETCH(QString, statement);
        QFETCH(bool, allowed);
        Lab lab;
        lab.fx.addTest(QStringLiteral("Дроби"), QStringLiteral("7"), QStringLiteral("физика"), 2);
        lab.fx.insert(DatabaseKind::Results, QStringLiteral("INSERT INTO result (FI, Ocenka) VALUES (?, ?)"),
                      {QStringLiteral("Другой ученик"), QStringLiteral("3")});
        lab.fx.addAdmin(QStringLiteral("admin"), QStringLiteral("hash"));
        Connection pupil(DatabaseKind::Results);
        // A results-kind connection still reaches temy and sem, because both kinds live in the
        // same server schema.
        pupil.open(lab.as(lab.roles.pupil, lab.roles.pupilPassword));
        const QString error = tryAsPupil(pupil, statement);
        QVERIFY2(error.isEmpty() == allowed, qPrintable(error));
        // The other pupil's grade must still read "3", so a refused UPDATE or DELETE truly changed
        // nothing.
        QCOMPARE(lab.fx.column(DatabaseKind::Results, QStringLiteral("SELECT Ocenka FROM result")),
                 QVariantList{QStringLiteral("3")});
    }

    // Checks that the pupils' role sees only the result rows its own connection inserted.
    void pupilReadsBackOnlyItsOwnResult()
    {
        Lab lab;
        lab.fx.insert(DatabaseKind::Results, QStringLiteral("INSERT INTO result (FI) VALUES (?)"),
                      {QStringLiteral("Другой ученик")});
        Connection pupil(DatabaseKind::Results);
        pupil.open(lab.as(lab.roles.pupil, lab.roles.pupilPassword));
        QSqlQuery q(pupil.database());
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM result")) && q.next());
        QCOMPARE(q.value(0).toInt(), 0);  // nothing before its own result
        // RETURNING gives the key of the new row, which is then the only key the following SELECT
        // may return.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO result (FI) VALUES ('Орлова') RETURNING \"index\"")) && q.next());
        const qint64 own = q.value(0).toLongLong();
        QVERIFY(q.exec(QStringLiteral("SELECT \"index\", FI FROM result")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), own);
        QVERIFY(!q.next());  // the other pupil's result stays unseen
    }

    // Copies two local files to the server and back into new files, and every dump must equal the
    // first one.
    void copyToTheServerAndBack()
    {
        Lab lab;
        QTemporaryDir dir;
        const QString tests = dir.filePath(QStringLiteral("testy.tsb"));
        const QString results = dir.filePath(QStringLiteral("resultaty.tsb"));
        createDatabaseFile(tests, DatabaseKind::Tests);
        createDatabaseFile(results, DatabaseKind::Results);
        fillAwkward(tests, results);
        const QStringList original = dump(tests, results);
        // Two temy rows, one sem row, one result row and one pass row make the five.
        QCOMPARE(original.size(), 5);

        const QString server = lab.fx.testsPath;
        // The four locations are the tests source, the results source, the tests target and the
        // results target, as every call here orders them.
        const CopyReport up = copyDatabases({tests, results, server, server});
        QCOMPARE(up.rows, 5);
        QCOMPARE(dump(server, server), original);

        // A second copy into databases that hold rows is refused and changes nothing.
        QVERIFY_THROWS_EXCEPTION(DataError, copyDatabases({tests, results, server, server}));
        // The refused second copy must leave the server's rows exactly as the first copy wrote
        // them.
        QCOMPARE(dump(server, server), original);

        const QString backTests = dir.filePath(QStringLiteral("back-testy.tsb"));
        const QString backResults = dir.filePath(QStringLiteral("back-resultaty.tsb"));
        copyDatabases({server, server, backTests, backResults});
        QCOMPARE(dump(backTests, backResults), original);

        // New rows on the server go on after the copied keys.
        const qint64 next = lab.fx.insert(DatabaseKind::Results, QStringLiteral("INSERT INTO result (FI) VALUES (?)"),
                                          {QStringLiteral("новый")});
        // The only copied result row has key 1, so a new row getting 2 shows the server's key
        // counter was moved past the copied keys.
        QCOMPARE(next, 2);
    }

    // The tests target is a local file and the results target is a server nobody listens on, so
    // the copy fails partway.
    void failedCopyLeavesNoFile()
    {
        Lab lab;
        QTemporaryDir dir;
        const QString server = lab.fx.testsPath;
        lab.fx.addTopic(QStringLiteral("x"), QStringLiteral("7"), QStringLiteral("y"), QStringLiteral("0"));
        const QString target = dir.filePath(QStringLiteral("copy-testy.tsb"));
        // Port 1 with connect_timeout=2 makes the connection fail within about two seconds instead
        // of hanging.
        const QString unreachable = QStringLiteral("postgresql://nobody@127.0.0.1:1/x?connect_timeout=2");
        QVERIFY_THROWS_EXCEPTION(DataError, copyDatabases({server, server, target, unreachable}));
        // The failed copy must not leave a partly written tests file behind.
        QVERIFY(!QFile::exists(target));
    }

    void lostServerComesBack()
    {
        // Uses a bare AppFixture because no roles are needed here.
        AppFixture fx;
        Connection c(DatabaseKind::Results);
        c.open(fx.resultsPath);
        Query results(c, QStringLiteral("adores"), QStringLiteral("select * from result"), {QStringLiteral("FI")});
        // Opened before the pause, so the later close and open show how an open query behaves when
        // the link is lost.
        results.open();

        // A transaction cut by the server's going away leaves nothing half-written.
        {
            Transaction t(c);
            c.run(QStringLiteral("INSERT INTO result (FI) VALUES (?)"), {QStringLiteral("половина")});
            // The pause comes after the insert has run and before the commit, so only the commit
            // meets the lost server.
            serverAction("pause");
            QVERIFY_THROWS_EXCEPTION(DataError, t.commit());
        }
        // While it is away, an action says so.
        try {
            results.close();
            results.open();
            QFAIL("opened with the server away");
        } catch (const DataError &e) {
            // Checks for the program's server-unavailable message rather than for the driver's raw
            // error.
            QVERIFY2(e.message().contains(QStringLiteral("Сервер базы данных недоступен")), qPrintable(e.message()));
        }
        serverAction("resume");

        // The next action reconnects by itself.
        results.close();
        results.open();
        // Zero rows here proves the cut transaction's insert never reached the table.
        QCOMPARE(results.recordCount(), 0);
        results.insert();
        results.setValue(QStringLiteral("FI"), QStringLiteral("после"));
        results.post();
        // Only the row posted after the reconnect is present.
        QCOMPARE(fx.column(DatabaseKind::Results, QStringLiteral("SELECT FI FROM result")),
                 QVariantList{QStringLiteral("после")});
    }

    // The server stops while a pupil finishes: the result waits on the PC and arrives once.
    void resultWaitsWhileTheServerIsAway()
    {
        AppFixture fx;
        // Two questions, so a finished attempt is expected to store two answer rows.
        fx.addTest(kTopic, QStringLiteral("9"), kSubject, 2);
        fx.start();
        Window w(fx);
        w.open();
        w.start(QStringLiteral("Зайцевой"));
        // One correct answer is given before the server goes away.
        w.clickAnswer(w.positionOfCorrect(1));
        serverAction("pause");
        // The attempt is finished while the server is paused.
        w.click("rzbutton2");
        QCOMPARE(fx.context().attempts.waiting(), 1);
        QVERIFY(fx.dialogs.informations().value(0).contains(QStringLiteral("будет отправлен в базу")));
        // While the server is away, sending reports zero results sent.
        QCOMPARE(fx.context().attempts.sendWaiting(), 0);
        serverAction("resume");
        QCOMPARE(fx.context().attempts.sendWaiting(), 1);
        // A second send after success returns 0, so the waiting result is delivered once and not
        // repeated.
        QCOMPARE(fx.context().attempts.sendWaiting(), 0);
        QCOMPARE(fx.column(DatabaseKind::Results, QStringLiteral("SELECT COUNT(*) FROM result WHERE FI = ?"),
                           {QStringLiteral("Зайцевой")}),
                 QVariantList{1});
        // Two answer rows match the test's two questions.
        QCOMPARE(fx.column(DatabaseKind::Results, QStringLiteral("SELECT COUNT(*) FROM answers")), QVariantList{2});
    }

    void serverPanelConnectsAndKeepsThePasswordOutOfConfig()
    {
        // A database of its own: the panel names no schema, so the tables are in "public" there.
        AppFixture fx;
        // The database name carries the process id, so parallel runs do not collide.
        const QString name = QStringLiteral("panel_%1").arg(QCoreApplication::applicationPid());
        const ServerAddress admin = serverAddress(testServer());
        onTestServer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        onTestServer(QStringLiteral("CREATE DATABASE %1").arg(name));
        // The guard runs before fx is destroyed, resets the app so its connections close, and
        // drops the database even when a check fails.
        const auto dropDatabase = qScopeGuard([&] {
            fx.app.reset();
            QSqlDatabase::removeDatabase(QStringLiteral("vorkast-panel-check"));
            onTestServer(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        });
        const QString password = QUrl(testServer()).password();
        ServerAddress address{admin.host, admin.port, name, admin.user};
        // Targets the new database as the server's admin user, so its tables are created in
        // "public".
        const QString target = withCredentials(serverUri(address), admin.user, password);
        createServerDatabase(target, DatabaseKind::Tests);
        createServerDatabase(target, DatabaseKind::Results);

        QTemporaryDir home;
        // libpq reads PGPASSFILE, so the saved password goes into the temporary directory and not
        // the user's real file.
        qputenv("PGPASSFILE", QFile::encodeName(home.filePath(QStringLiteral("pgpass"))));
        fx.start();
        TForm1 *form = fx.app->form1();
        form->connectServerClick();
        auto type = [&](const char *box, const QString &text) { child<QLineEdit>(form, QString::fromLatin1(box))->setText(text); };
        type("serverHost", address.host);
        child<QSpinBox>(form, QStringLiteral("serverPort"))->setValue(address.port);
        type("serverDatabase", address.database);
        type("serverUser", address.user);
        type("serverPassword", QStringLiteral("не тот"));
        QTest::mouseClick(child<QPushButton>(form, QStringLiteral("serverConnect")), Qt::LeftButton);
        // The wrong password gives exactly one error dialog, and the results connection keeps its
        // old path.
        QCOMPARE(fx.dialogs.errors().size(), 1);  // refused: nothing written, the files stay open
        QCOMPARE(fx.context().ADOConnection1.path(), fx.resultsPath);

        type("serverPassword", password);
        QTest::mouseClick(child<QPushButton>(form, QStringLiteral("serverConnect")), Qt::LeftButton);
        // Still one error in total, so the correct password raised no new error.
        QCOMPARE(fx.dialogs.errors().size(), 1);
        const QString config = QString::fromUtf8(fx.readConfig());
        QVERIFY2(config.contains(QStringLiteral("Path1=") + serverUri(address)), qPrintable(config));
        QVERIFY2(config.contains(QStringLiteral("Path2=") + serverUri(address)), qPrintable(config));
        // The config holds the server URI in Path1 and Path2 but not the password.
        QVERIFY(!config.contains(password));
        QFile pgpass(home.filePath(QStringLiteral("pgpass")));
        QVERIFY(pgpass.open(QIODevice::ReadOnly));
        // The password is saved as the last field of the pgpass line.
        QVERIFY(pgpass.readAll().trimmed().endsWith(":" + password.toUtf8()));
        // Group and others must have no read permission on the saved file.
        QCOMPARE(pgpass.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        QVERIFY(checkServerRole(fx.context(), admin.user, password));  // the program works on the server now
        QCOMPARE(fx.context().ADOConnection2.engine(), Engine::PostgreSQL);
        qunsetenv("PGPASSFILE");
    }

    void adminToolSetsUpAServerDatabase()
    {
        // The database and the two roles carry the process id and are removed by the guard,
        // whether the test passes or not.
        const QString name = QStringLiteral("init_%1").arg(QCoreApplication::applicationPid());
        onTestServer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        onTestServer(QStringLiteral("CREATE DATABASE %1").arg(name));
        const QString pupil = roleName("init_pupil");
        const QString teacher = roleName("init_teacher");
        const auto cleanup = qScopeGuard([&] {
            onTestServer(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
            for (const QString &role : {pupil, teacher})
                onTestServer(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
        });
        ServerAddress address = serverAddress(testServer());
        address.database = name;
        const QString uri = withCredentials(serverUri(address), address.user, QUrl(testServer()).password());
        // Runs the admin tool from the bin directory next to the test binary, with stderr merged
        // into the returned text.
        auto admin = [&](const QStringList &args) {
            QProcess p;
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/vorkast-admin"), args);
            p.waitForFinished(60000);
            return std::pair{p.exitCode(), QString::fromUtf8(p.readAll())};
        };
        const QStringList init{QStringLiteral("init"), QStringLiteral("--server"), uri, QStringLiteral("--admin"), teacher,
                               QStringLiteral("--password"), QStringLiteral("учитель"), QStringLiteral("--pupil-role"),
                               pupil, QStringLiteral("--pupil-password"), QStringLiteral("ученик"),
                               QStringLiteral("--demo")};
        const auto [code, out] = admin(init);
        QVERIFY2(code == 0, qPrintable(out));
        // The pupil password given on the command line must not appear in the tool's output.
        QVERIFY(!out.contains(QStringLiteral("ученик")));  // no password printed back

        // The pupils' role reads the demo tests; the teacher's role logs in.
        Connection asPupil(DatabaseKind::Tests);
        asPupil.open(withCredentials(serverUri(address), pupil, QStringLiteral("ученик")));
        QSqlQuery topics = asPupil.run(QStringLiteral("SELECT count(*) FROM temy"));
        // The --demo option must have left at least one topic that the pupils' role can read.
        QVERIFY(topics.next() && topics.value(0).toInt() > 0);
        Connection asTeacher(DatabaseKind::Results);
        // Opening succeeds only if the teacher's role can log in with its password.
        asTeacher.open(withCredentials(serverUri(address), teacher, QStringLiteral("учитель")));

        // A database that already holds the tables is refused.
        const auto [again, refusal] = admin(init);
        // Running the same init again must exit non-zero, because the tables now exist.
        QVERIFY2(again != 0, qPrintable(refusal));
    }

    void teacherLogsInAsTheirRole()
    {
        Lab lab;
        // The app starts as a lab PC would, connected as the pupils' role.
        lab.pupilConfig();
        lab.fx.start();
        TForm1 *form = lab.fx.app->form1();
        auto login = [&](const QString &name, const QString &password) {
            // Each log-in opens the dialog again and fills both fields before clicking the button.
            form->N6Click();
            child<QLineEdit>(form, QStringLiteral("rzedit1"))->setText(name);
            child<QLineEdit>(form, QStringLiteral("rzEdit2"))->setText(password);
            QTest::mouseClick(child<QPushButton>(form, QStringLiteral("sButton2")), Qt::LeftButton);
        };
        auto currentUser = [&] {
            QSqlQuery q(lab.fx.context().ADOConnection1.database());
            // Reads the role of the app's first connection, giving an empty string when the query
            // fails.
            return q.exec(QStringLiteral("SELECT current_user")) && q.next() ? q.value(0).toString() : QString();
        };
        QCOMPARE(currentUser(), lab.roles.pupil);

        login(lab.roles.admin, QStringLiteral("не тот"));
        QCOMPARE(lab.fx.dialogs.informations(),
                 QStringList{QStringLiteral("Логин или Пароль неправильный, введите заново")});
        QVERIFY(!lab.fx.context().loggedIn);
        QCOMPARE(currentUser(), lab.roles.pupil);

        login(lab.roles.admin, lab.roles.adminPassword);
        QVERIFY(lab.fx.context().loggedIn);
        // A successful log-in switches the app's connection to the teacher's role.
        QCOMPARE(currentUser(), lab.roles.admin);
        QVERIFY(lab.fx.dialogs.errors().isEmpty());

        // The teacher's password is the role's: changed on the server, the old one no longer works.
        changeServerPassword(lab.fx.context(), lab.roles.admin, QStringLiteral("новый"));
        QVERIFY(checkServerRole(lab.fx.context(), lab.roles.admin, QStringLiteral("новый")));
        // The new password is accepted and the old one refused.
        QVERIFY(!checkServerRole(lab.fx.context(), lab.roles.admin, lab.roles.adminPassword));
        // Changing the password leaves the current session on the teacher's role.
        QCOMPARE(currentUser(), lab.roles.admin);
    }
};

QTEST_MAIN(TstServer)
#include "tst_server.moc"
