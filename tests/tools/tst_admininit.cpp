// vorkast-admin init run as a program: where the first administrator's password comes from, that it
// is stored only as a hash and never printed back.
#include "platform/PasswordHash.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

using namespace vorkast;

namespace {

QString adminProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/vorkast-admin");
}

// The (login, stored password) rows of a results database.
QList<QPair<QString, QString>> passRows(const QString &resultsPath)
{
    // Collects every row of the table; checkAdministrator then requires there to be exactly one.
    QList<QPair<QString, QString>> rows;
    {
        // The named connection keeps this check apart from Qt's default connection, and the inner
        // block destroys db and q before removeDatabase. Qt warns if a connection is removed while
        // objects still use it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(resultsPath);
        if (!db.open())
            qFatal("cannot open %s", qPrintable(resultsPath));
        QSqlQuery q(QStringLiteral("SELECT name, parol FROM pass"), db);
        while (q.next())
            rows.append({q.value(0).toString(), q.value(1).toString()});
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return rows;
}

// A pseudo-terminal: the program's standard input is its other end, so it sees a terminal.
struct Terminal {
    // Master end, kept by the test: writing to it types keys for the program, and reading from it
    // returns what the terminal echoed.
    int master = -1;
    int slave = -1;  // held open by the test, so that the terminal's settings can be read afterwards
    QString slaveName;

    Terminal()
    {
        // O_NOCTTY keeps the test process from taking this terminal as its controlling terminal.
        // grantpt and unlockpt must both succeed before the slave end can be opened.
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            qFatal("no pseudo-terminal");
        slaveName = QString::fromLocal8Bit(ptsname(master));
        // The slave is opened before the program starts, so the first echoes() call sees the
        // terminal's default settings.
        slave = ::open(ptsname(master), O_RDWR | O_NOCTTY);
        // A non-blocking master lets shown() stop once everything echoed has been read, instead of
        // waiting forever for more output.
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    }
    ~Terminal()
    {
        ::close(slave);
        ::close(master);
    }
    void type(const QByteArray &keys) const
    {
        // A short write would mean part of the password never reached the program, so it stops the
        // whole test.
        if (::write(master, keys.constData(), static_cast<size_t>(keys.size())) != keys.size())
            qFatal("cannot type on the pseudo-terminal");
    }
    // What the terminal showed: the echo of typed keys (the prompts go to standard error).
    QByteArray shown() const
    {
        QByteArray all;
        char buffer[256];
        ssize_t n = 0;
        // The loop ends when read returns 0, or -1 with EAGAIN once the non-blocking master is
        // drained.
        while ((n = ::read(master, buffer, sizeof buffer)) > 0)
            all.append(buffer, n);
        return all;
    }
    bool echoes() const
    {
        // Zero-initialised: if tcgetattr fails, c_lflag stays 0 and echoes() reports false.
        termios t{};
        tcgetattr(slave, &t);
        return (t.c_lflag & ECHO) != 0;
    }
};

// Reads standard error until `text` shows up (the prompt is written once echo is off).
bool waitForPrompt(QProcess &p, QByteArray &err, const QByteArray &text)
{
    // err keeps growing across calls, so a prompt that arrived together with an earlier one is
    // found at once. The function gives up when no output comes within 20 seconds or the process
    // ends.
    while (!err.contains(text)) {
        if (!p.waitForReadyRead(20000))
            return false;
        err += p.readAllStandardError();
    }
    return true;
}

} // namespace

class TstAdminInit : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Run counter, so each call of initArguments uses new database file names.
    int m_run = 0;
    QString m_tests, m_results;

    QStringList initArguments()
    {
        // Fresh names mean a row never sees files from an earlier row, which lets refused() check
        // that nothing was created.
        ++m_run;
        m_tests = m_dir.filePath(QStringLiteral("testy%1.tsb").arg(m_run));
        m_results = m_dir.filePath(QStringLiteral("resultaty%1.tsb").arg(m_run));
        return {QStringLiteral("init"), QStringLiteral("--tests"), m_tests, QStringLiteral("--results"), m_results,
                QStringLiteral("--admin"), QStringLiteral("Учитель")};
    }

    // The databases hold the one administrator, with `password` stored as an Argon2id hash.
    void checkAdministrator(const QString &password)
    {
        const auto rows = passRows(m_results);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].first, QStringLiteral("Учитель"));
        QVERIFY(rows[0].second.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(PasswordHash::verify(password, rows[0].second));
        // The password ends without a space, so this must fail. A hash that ignored trailing
        // whitespace would accept it.
        QVERIFY(!PasswordHash::verify(password + QLatin1Char(' '), rows[0].second));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QFileInfo::exists(adminProgram()));
        QVERIFY(m_dir.isValid());
    }

    // A password on the command line, in a file or through a pipe; none of them printed back.
    void passwordSources_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("file");
        // Inner spaces catch a reader that splits on whitespace, and Cyrillic letters catch a
        // wrong text encoding: either would make verification fail.
        const QString password = QStringLiteral("пароль с пробелом");
        QTest::newRow("command line") << QStringList{QStringLiteral("--password"), password} << QByteArray()
                                      << QByteArray();
        // Only the first line counts as the password; the CR before LF must be dropped, and the
        // second line ignored.
        QTest::newRow("file, CRLF and a second line")
            << QStringList{QStringLiteral("--password-file"), QStringLiteral("FILE")} << QByteArray()
            << (password.toUtf8() + "\r\nsecond line\n");
        QTest::newRow("file without line end")
            << QStringList{QStringLiteral("--password-file"), QStringLiteral("FILE")} << QByteArray()
            << password.toUtf8();
        // As with the file, only the first line of standard input is taken, and the rest stays
        // unread.
        QTest::newRow("standard input") << QStringList() << (password.toUtf8() + "\nignored\n") << QByteArray();
        QTest::newRow("standard input without line end") << QStringList() << password.toUtf8() << QByteArray();
    }
    void passwordSources()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, file);
        const QString password = QStringLiteral("пароль с пробелом");
        QStringList args = initArguments();
        // The name follows m_run, so every row gets its own file. The FILE placeholder in the
        // options is then replaced by it.
        const QString passwordFile = m_dir.filePath(QStringLiteral("password%1").arg(m_run));
        for (QString &o : options)
            o.replace(QStringLiteral("FILE"), passwordFile);
        // The file is written for every row; rows without --password-file simply never use it.
        QFile f(passwordFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
        f.close();

        QProcess p;
        p.start(adminProgram(), args + options);
        QVERIFY(p.waitForStarted());
        p.write(input);
        // Closing the write channel gives the program end-of-file, so a read from standard input
        // cannot wait forever.
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(60000));
        // Both streams are searched together, so the password appears in neither.
        const QByteArray out = p.readAllStandardOutput() + p.readAllStandardError();
        QVERIFY2(p.exitCode() == 0, out.constData());
        QVERIFY2(!out.contains(password.toUtf8()), out.constData());
        // The bare word "пароль" also catches part of the password being printed back.
        QVERIFY(!out.contains("пароль"));
        QVERIFY(out.contains("Administrator login: Учитель"));
        checkAdministrator(password);
    }

    // No password to be had: nothing is created, and there is no default password.
    void refused_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty standard input") << QStringList() << QByteArray() << 1 << "password is empty";
        QTest::newRow("empty line") << QStringList() << QByteArray("\n") << 1 << "password is empty";
        // Input is present here, so the program must not fall back to standard input when the file
        // cannot be read.
        QTest::newRow("missing file") << QStringList{QStringLiteral("--password-file"), QStringLiteral("/nonexistent/pw")}
                                      << QByteArray("x\n") << 1 << "cannot read /nonexistent/pw";
        // Conflicting options are expected to end with code 2, while the other refusals here end
        // with 1.
        QTest::newRow("both options") << QStringList{QStringLiteral("--password"), QStringLiteral("a"),
                                                     QStringLiteral("--password-file"), QStringLiteral("/dev/null")}
                                      << QByteArray() << 2 << "not both";
    }
    void refused()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QProcess p;
        p.start(adminProgram(), initArguments() + options);
        QVERIFY(p.waitForStarted());
        p.write(input);
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitCode(), exitCode);
        QVERIFY2(err.contains(message), qPrintable(err));
        // The database files are named by initArguments in the start call above; after a refusal
        // neither may exist.
        QVERIFY(!QFileInfo::exists(m_tests));
        QVERIFY(!QFileInfo::exists(m_results));
    }

    // On a terminal the password is asked twice with echo off; the echo comes back afterwards.
    void terminal_data()
    {
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<bool>("created");
        QTest::newRow("the same twice") << QByteArray("тайна 42\n") << true;
        QTest::newRow("different") << QByteArray("тайна 43\n") << false;
    }
    void terminal()
    {
        QFETCH(QByteArray, second);
        QFETCH(bool, created);
        Terminal tty;
        QVERIFY(tty.echoes());
        QProcess p;
        // Only standard input is the terminal. Standard output and standard error stay pipes, so
        // the prompts are read from standard error.
        p.setStandardInputFile(tty.slaveName);
        p.start(adminProgram(), initArguments());
        QVERIFY(p.waitForStarted());
        // Makes waitForReadyRead in waitForPrompt wake on standard error, where the prompts are
        // written.
        p.setReadChannel(QProcess::StandardError);
        QByteArray err;
        QVERIFY2(waitForPrompt(p, err, "Administrator password: "), err.constData());
        // Checked only once the prompt is seen, because echo is switched off before the prompt is
        // written.
        QVERIFY(!tty.echoes());
        tty.type("тайна 42\n");
        QVERIFY2(waitForPrompt(p, err, "The same password again: "), err.constData());
        tty.type(second);
        QVERIFY(p.waitForFinished(60000));
        err += p.readAllStandardError();
        const QByteArray out = p.readAllStandardOutput();
        QCOMPARE(p.exitCode(), created ? 0 : 1);
        // Read after the program has finished, so it holds everything the terminal echoed for both
        // typed lines.
        const QByteArray shown = tty.shown();
        QVERIFY2(!shown.contains("тайна") && !shown.contains("42"), shown.constData());  // not echoed
        QVERIFY(!out.contains("тайна") && !err.contains("тайна"));
        // Echo must be restored in both rows, including when the two passwords differ.
        QVERIFY(tty.echoes());
        // When the passwords differ, the program exits with 1 and creates no results database.
        QCOMPARE(QFileInfo::exists(m_results), created);
        if (created)
            checkAdministrator(QStringLiteral("тайна 42"));
        else
            QVERIFY2(err.contains("passwords differ"), err.constData());
    }
};

QTEST_GUILESS_MAIN(TstAdminInit)
#include "tst_admininit.moc"
