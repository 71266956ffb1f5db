/*
 * Checks how ConfigLookup chooses which config.ini to read and which to write among a program
 * folder, a user folder and an ordered list of system folders. Each case builds a temporary tree
 * and passes a predicate that decides writability by full file path, so read-only files are
 * simulated without changing real permissions. A table-driven case checks the precedence and the
 * write target, and others check copying a read-only system file to the user, creating a missing
 * user folder, failure when that folder cannot be made, the real writability check, and how the
 * standard folders follow XDG variables.
 */
#include "platform/ConfigLookup.h"
#include "platform/ErrorGuard.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using namespace vorkast;

namespace {

// The section name is shared by every file written here and by every readValue and writeValue
// call.
const QString kSection = QStringLiteral("ConnectionString");

// A temporary tree with the four candidate folders: P (program), U (user), S1 and S2 (system).
struct Tree {
    QTemporaryDir dir;
    // An empty name maps to an empty path, so a row's "" for the read folder means found() must be
    // empty.
    QString folder(const QString &name) const { return name.isEmpty() ? QString() : dir.filePath(name); }
    QString file(const QString &name) const { return name.isEmpty() ? QString() : dir.filePath(name + "/config.ini"); }
    ConfigFolders folders(bool withUser = true) const
    {
        // With withUser false the user folder is empty, which the rows use for "no user folder at
        // all".
        return {folder("P"), withUser ? folder("U") : QString(), {folder("S1"), folder("S2")}};
    }
    void write(const QString &name, const QByteArray &bytes) const
    {
        // QTemporaryDir makes only its root, so the folder is created first.
        QDir().mkpath(folder(name));
        QFile f(file(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray read(const QString &name) const
    {
        QFile f(file(name));
        // Returns an empty array when the file is missing, so a comparison against expected bytes
        // fails instead of erroring.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

class TstConfigLookup : public QObject {
    Q_OBJECT

private slots:
    void lookup_data()
    {
        QTest::addColumn<QStringList>("present");   // folders holding a config.ini
        QTest::addColumn<QStringList>("readOnly");  // of those, the ones that cannot be written
        QTest::addColumn<bool>("userFolder");       // whether there is a user folder at all
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("read");   // the folder whose file is read, "" for none
        QTest::addColumn<QString>("write");  // the folder whose file is written

        // Sources are stored and compared as int in lookup().
        const int program = int(ConfigLookup::Source::Program), user = int(ConfigLookup::Source::User),
                  system = int(ConfigLookup::Source::System), none = int(ConfigLookup::Source::None);
        const QStringList all{"P", "U", "S1", "S2"};
        // Precedence is program, then user, then system; a file that is found beside the program
        // or in the user folder stays the write target even when read-only, so the write fails
        // there.
        QTest::newRow("beside the program, writable") << all << QStringList{} << true << program << "P"
                                                      << "P";
        QTest::newRow("beside the program, not writable: the write fails there")
            << all << QStringList{"P"} << true << program << "P"
            << "P";
        QTest::newRow("only the user's") << QStringList{"U"} << QStringList{} << true << user << "U"
                                         << "U";
        QTest::newRow("only the user's, not writable: the write fails there")
            << QStringList{"U"} << QStringList{"U"} << true << user << "U"
            << "U";
        QTest::newRow("the user's before the system's")
            << QStringList{"U", "S1"} << QStringList{"S1"} << true << user << "U"
            << "U";
        QTest::newRow("only the system's, writable (the administrator)")
            << QStringList{"S1"} << QStringList{} << true << system << "S1"
            << "S1";
        // Only a read-only system file sends writes elsewhere, to the user's folder.
        QTest::newRow("only the system's, not writable: to the user's folder")
            << QStringList{"S1"} << QStringList{"S1"} << true << system << "S1"
            << "U";
        // S1 has no file, so S2 is the one found and read; it is read-only, so writes go to U.
        QTest::newRow("the first system folder that has one")
            << QStringList{"S2"} << QStringList{"S2"} << true << system << "S2"
            << "U";
        // With no user folder to fall back on, the write target stays the read-only S1 file.
        QTest::newRow("only the system's, not writable, no user folder")
            << QStringList{"S1"} << QStringList{"S1"} << false << system << "S1"
            << "S1";
        QTest::newRow("none: to the user's folder") << QStringList{} << QStringList{} << true << none << ""
                                                    << "U";
        // Nothing found and no user folder: writes go beside the program.
        QTest::newRow("none, no user folder: beside the program")
            << QStringList{} << QStringList{} << false << none << ""
            << "P";
    }
    void lookup()
    {
        QFETCH(QStringList, present);
        QFETCH(QStringList, readOnly);
        QFETCH(bool, userFolder);
        QFETCH(int, source);
        QFETCH(QString, read);
        QFETCH(QString, write);
        Tree tree;
        for (const QString &name : present)
            tree.write(name, "[ConnectionString]\r\nPath1=" + name.toUtf8() + "\r\n");
        QSet<QString> notWritable;
        for (const QString &name : readOnly)
            notWritable << tree.file(name);
        const ConfigLookup lookup(tree.folders(userFolder),
                                  [&](const QString &path) { return !notWritable.contains(path); });
        QCOMPARE(int(lookup.source()), source);
        QCOMPARE(lookup.found(), tree.file(read));
        QCOMPARE(lookup.writeTarget(), tree.file(write));
        // With no file found the expected value is "", the empty read folder.
        QCOMPARE(lookup.readValue(kSection, QStringLiteral("Path1")), read);
    }

    // A system-wide file that cannot be written: the user's file is made as its copy with the
    // new value, the system's stays as it was, and from then on the user's file is read.
    void systemFileCopiedToTheUser()
    {
        Tree tree;
        // The leading comment line, the CRLF endings and the untouched Path2 must all survive the
        // copy byte for byte.
        const QByteArray system = "; for every pupil\r\n[ConnectionString]\r\nPath1=/srv/r.tsb\r\nPath2=/srv/t.tsb\r\n";
        tree.write("S1", system);
        const QString systemFile = tree.file("S1");
        const ConfigLookup lookup(tree.folders(), [&](const QString &path) { return path != systemFile; });
        // writeValue returns the path of the file it wrote.
        QCOMPARE(lookup.writeValue(kSection, QStringLiteral("Path1"), QStringLiteral("/home/t/r.tsb")), tree.file("U"));
        QCOMPARE(tree.read("S1"), system);
        QCOMPARE(tree.read("U"),
                 QByteArray("; for every pupil\r\n[ConnectionString]\r\nPath1=/home/t/r.tsb\r\n"
                            "Path2=/srv/t.tsb\r\n"));
        // The copy must carry owner write permission so that later writes can go to it.
        QVERIFY(QFileInfo(tree.file("U")).permissions() & QFile::WriteOwner);
        // After the write the same lookup reports the user's file as its source, and Path2, taken
        // over from the system file, is read from there.
        QCOMPARE(lookup.source(), ConfigLookup::Source::User);
        QCOMPARE(lookup.readValue(kSection, QStringLiteral("Path2")), QStringLiteral("/srv/t.tsb"));
    }

    // No file anywhere: the user's folder is made, with its parents, and holds the one key.
    void noneMakesTheUsersFolder()
    {
        Tree tree;
        // The user folder lies three levels below the root, so its parents have to be made too.
        const ConfigLookup lookup({tree.folder("P"), tree.folder("home/.config/Vorkast"), {tree.folder("S1")}});
        QCOMPARE(lookup.source(), ConfigLookup::Source::None);
        const QString written = lookup.writeValue(kSection, QStringLiteral("Path2"), QStringLiteral("/t.tsb"));
        QCOMPARE(written, tree.file("home/.config/Vorkast"));
        QCOMPARE(tree.read("home/.config/Vorkast"), QByteArray("[ConnectionString]\r\nPath2=/t.tsb\r\n"));
        // Nothing is created beside the program when the user's folder is used.
        QVERIFY(!QFileInfo::exists(tree.folder("P")));
    }

    // A user's folder that cannot be made: the error names it and nothing is left behind.
    void unwritableTargetNamesIt()
    {
        Tree tree;
        tree.write("S1", "[ConnectionString]\r\nPath1=x\r\n");
        // A plain file at U makes creating the user folder impossible.
        QFile blocker(tree.folder("U"));  // a file where the user's folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString systemFile = tree.file("S1");
        const ConfigLookup lookup(tree.folders(), [&](const QString &path) { return path != systemFile; });
        try {
            lookup.writeValue(kSection, QStringLiteral("Path1"), QStringLiteral("y"));
            QFAIL("no error");
        } catch (const UserError &e) {
            QVERIFY2(e.message().contains(tree.folder("U")), qPrintable(e.message()));
        }
        // The failed write leaves the lookup still pointing at the system file.
        QCOMPARE(lookup.found(), systemFile);
    }

    void realWritableCheck()
    {
        Tree tree;
        // The path resolves to a/b/c/config.ini; folders that do not exist yet but could be made
        // count as writable.
        QVERIFY(ConfigLookup::isWritable(tree.file("a/b/c")));  // folders that can be made
        tree.write("P", "x");
        QVERIFY(ConfigLookup::isWritable(tree.file("P")));
        // Here P/config.ini is a file, so a path below it cannot be written.
        QVERIFY(!ConfigLookup::isWritable(tree.file("P/config.ini")));  // below a file
        QVERIFY(!ConfigLookup::isWritable(tree.folder("P")));           // a folder is no file
    }

    void standardFolders_data()
    {
        QTest::addColumn<QString>("configHome");
        QTest::addColumn<QString>("configDirs");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("system");
        // Empty strings stand for unset variables: defaults are the home's .config and /etc/xdg,
        // each with Vorkast appended.
        QTest::newRow("defaults") << ""
                                  << ""
                                  << "/home/t/.config/Vorkast" << QStringList{"/etc/xdg/Vorkast"};
        QTest::newRow("XDG_CONFIG_HOME") << "/tmp/cfg"
                                         << ""
                                         << "/tmp/cfg/Vorkast" << QStringList{"/etc/xdg/Vorkast"};
        // A relative XDG_CONFIG_HOME falls back to the home default.
        QTest::newRow("relative XDG_CONFIG_HOME ignored")
            << "cfg"
            << ""
            << "/home/t/.config/Vorkast" << QStringList{"/etc/xdg/Vorkast"};
        // Relative entries such as "rel" are dropped; the absolute ones keep their order.
        QTest::newRow("XDG_CONFIG_DIRS in order")
            << ""
            << "/etc/school:rel:/etc/xdg"
            << "/home/t/.config/Vorkast" << QStringList{"/etc/school/Vorkast", "/etc/xdg/Vorkast"};
    }
    void standardFolders()
    {
        QFETCH(QString, configHome);
        QFETCH(QString, configDirs);
        QFETCH(QString, user);
        QFETCH(QStringList, system);
        // Given all inputs explicitly, the function does not depend on the real environment of the
        // test run.
        const ConfigFolders f = ConfigLookup::standardFolders(QStringLiteral("/usr/bin"), configHome,
                                                              QStringLiteral("/home/t"), configDirs);
        QCOMPARE(f.program, QStringLiteral("/usr/bin"));
        QCOMPARE(f.user, user);
        QCOMPARE(f.system, system);
    }

    // The program's own lookup follows the environment, so a test can point it at a temporary folder.
    void environmentIsHonoured()
    {
        Tree tree;
        // Both variables are restored before any comparison, so a failing QCOMPARE, which returns
        // at once, cannot leave them changed for later tests.
        const QByteArray oldHome = qgetenv("XDG_CONFIG_HOME"), oldDirs = qgetenv("XDG_CONFIG_DIRS");
        qputenv("XDG_CONFIG_HOME", tree.folder("U").toUtf8());
        qputenv("XDG_CONFIG_DIRS", (tree.folder("S1") + ":" + tree.folder("S2")).toUtf8());
        // The one-argument overload reads XDG_CONFIG_HOME and XDG_CONFIG_DIRS from the
        // environment.
        const ConfigFolders f = ConfigLookup::standardFolders(tree.folder("P"));
        qputenv("XDG_CONFIG_HOME", oldHome);
        qputenv("XDG_CONFIG_DIRS", oldDirs);
        QCOMPARE(f.user, tree.folder("U/Vorkast"));
        QCOMPARE(f.system, (QStringList{tree.folder("S1/Vorkast"), tree.folder("S2/Vorkast")}));
    }

    void standardDataFolder()
    {
        // An empty data home falls back to .local/share under the home folder; a given one just
        // gets Vorkast appended.
        QCOMPARE(ConfigLookup::standardDataFolder(QString(), QStringLiteral("/home/t")),
                 QStringLiteral("/home/t/.local/share/Vorkast"));
        QCOMPARE(ConfigLookup::standardDataFolder(QStringLiteral("/d"), QStringLiteral("/home/t")),
                 QStringLiteral("/d/Vorkast"));
    }
};

QTEST_MAIN(TstConfigLookup)
#include "tst_configlookup.moc"
