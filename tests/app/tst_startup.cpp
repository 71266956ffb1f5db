/*
 * Starts the program over an AppFixture with different config, database and list-file setups and
 * checks what start-up shows: menu captions and enabled states, the topic-count label, dialog
 * messages for connection and list-file problems, and the lists loaded. Helpers from DiskTraps
 * make the results file unwritable (immutable file or folder, or a small disk that gets filled),
 * and those tests check that testing is refused until the trap is released. noDisplay runs the
 * built binary as a separate process with the display variables removed and checks its exit code
 * and its single stderr line.
 */
#include "support/AppFixture.h"
#include "support/DiskTraps.h"

#include "app/TForm1.h"
#include "data/Connection.h"
#include "data/DatabaseFile.h"
#include "testing/TForm4.h"
#include "platform/DefaultLists.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QtTest>

using namespace vorkast;
using namespace vorkast::test;

namespace {

// Shared head of the connection message; tests expect a \r and a one-line reason appended to it.
const QString kConnectionMessage = QStringLiteral(
    "Не удалось установить соединение с сервером!!!  \rВойдите в меню \"Настройка базы\" и укажите путь до базы "
    "данных \rДолжны быть указаны 2 базы: testy.tsb и resultaty.tsb");
const QString kNoSubjects =
    QStringLiteral("Файл list.rfg не обнаружен.Зайдите в Настройки->Создать стандартный список предметов");
const QString kNoClasses = QStringLiteral("Файл klass.rfg не обнаружен.Зайдите в Настройки->Создать список классов");

QString countLabel(AppFixture &fx)
{
    // Reads the label where start-up writes the topic count.
    return child<QLabel>(fx.app->form1(), QStringLiteral("sLabel1"))->text();
}

bool enabled(AppFixture &fx, const char *item)
{
    return fx.app->form1()->menuItem(QString::fromLatin1(item))->isEnabled();
}

} // namespace

class TstStartup : public QObject {
    Q_OBJECT

private slots:
    void menuCaptionsAndInitialStates()
    {
        AppFixture fx;
        fx.start();
        // Each entry holds the action's object name, its caption and whether it is enabled right
        // after start-up.
        const QList<std::tuple<const char *, QString, bool>> items = {
            {"N1", "Тестирование", true},
            {"N2", "Начать", true},
            {"N6", "Результаты", true},
            {"N7", "Смотреть", false},
            {"N4", "Редактирование тестов", true},
            {"N5", "Новый", false},
            {"N10", "Удаление", false},
            {"N15", "Редактирование", false},
            {"N11", "Настройки", true},
            {"N12", "Найти базу данных resultaty.tsb", false},
            {"testymdb1", "Найти базу данных testy.tsb", false},
            {"N13", "Настроить  пароль", true},
            {"N14", "Создать список предметов", true},
            {"N8", "Создать список классов", true},
            {"N3", "Справка", true},
            {"N9", "О программе...", true},
            {"N16", "Кол-во тестов на сайте", true},
            {"N17", "Последняя версия на сайте", true},
            {"N18", "Помощь автору", true},
        };
        for (const auto &[name, caption, on] : items) {
            QAction *a = fx.app->form1()->menuItem(QString::fromLatin1(name));
            // VERIFY2 names the missing item and stops the test before a null action is
            // dereferenced.
            QVERIFY2(a, name);
            QCOMPARE(a->text(), caption);
            QCOMPARE(a->isEnabled(), on);
        }
        QVERIFY(fx.dialogs.calls.isEmpty());
        // The fixture's default config opens both connections, and the topics query is not left
        // active after counting.
        QVERIFY(fx.context().ADOConnection1.isOpen() && fx.context().ADOConnection2.isOpen());
        QVERIFY(!fx.context().loggedIn);
        QVERIFY(!fx.context().ADOtemy.isActive());
        QCOMPARE(child<QLabel>(fx.app->form1(), QStringLiteral("sLabel6"))->text(), QStringLiteral("Версия 2.4.5."));
        QVERIFY(fx.app->form1()->windowTitle().startsWith(QStringLiteral("Vorkast. http")));
        // No panel is visible until a menu or handler shows it.
        for (const char *panel : {"rzpanel1", "rzPanel3", "sPanel1", "rzpanel2", "sPanel4"})
            QVERIFY2(!child<QWidget>(fx.app->form1(), QString::fromLatin1(panel))->isVisible(), panel);
    }

    void topicCount_data()
    {
        QTest::addColumn<int>("topics");
        QTest::newRow("empty table") << 0;
        QTest::newRow("three topics") << 3;
    }
    void topicCount()
    {
        QFETCH(int, topics);
        AppFixture fx;
        // Topics are added before start-up, so the label and the counted topicCount both reflect
        // them. The empty-table row checks zero.
        for (int i = 0; i < topics; ++i)
            fx.addTopic(QStringLiteral("Тема %1").arg(i), QStringLiteral("5"), QStringLiteral("физика"), QStringLiteral("0"));
        fx.start();
        QCOMPARE(countLabel(fx), QStringLiteral("Количество тем в базе: %1").arg(topics));
        QCOMPARE(int(fx.context().topicCount), topics);
    }

    void noConfigFile()
    {
        AppFixture fx;
        fx.removeConfig();
        fx.start();
        QCOMPARE(fx.dialogs.informations(),
                 QStringList{kConnectionMessage + QStringLiteral("\rНе указан путь к базе данных результатов.")});
        QCOMPARE(fx.dialogs.errors().size(), 1);  // the topic count fails on the closed database
        QCOMPARE(countLabel(fx), QStringLiteral("Количество тем в базе: 0"));
        // Both "find database" items are enabled, so the user can set the paths, while the items
        // that need the databases stay off.
        QVERIFY(enabled(fx, "N12") && enabled(fx, "testymdb1"));
        for (const char *item : {"N7", "N5", "N10", "N15"})
            QVERIFY2(!enabled(fx, item), item);
        QVERIFY(!QFile::exists(fx.binDir + QStringLiteral("/config.ini")));  // start-up never writes it
    }

    void badResultsPathSkipsTheTestsDatabase()
    {
        AppFixture fx;
        // The results path points at a missing file, and the tests database is then not opened
        // either, although its path is valid.
        fx.writeConfig(fx.root() + QStringLiteral("/nothing.tsb"), fx.testsPath);
        fx.start();
        QCOMPARE(fx.dialogs.informations(),
                 QStringList{kConnectionMessage + QStringLiteral("\rФайл базы данных не найден: ") + fx.root()
                             + QStringLiteral("/nothing.tsb")});
        QVERIFY(!fx.context().ADOConnection1.isOpen());
        QVERIFY(!fx.context().ADOConnection2.isOpen());
        QCOMPARE(countLabel(fx), QStringLiteral("Количество тем в базе: 0"));
    }

    // The usual text, then on its own line what the data layer found.
    void connectionMessageNamesTheReason_data()
    {
        QTest::addColumn<QString>("results");
        QTest::addColumn<QString>("reason");
        // "text" fills the file with 4096 'x' bytes, "zero" leaves it empty, and "tests" writes a
        // tests-kind database that has no result table.
        QTest::newRow("not a database") << "text" << "не является базой данных";
        QTest::newRow("table missing") << "tests" << "в базе нет таблицы «result»";
        QTest::newRow("empty file") << "zero" << "файл пуст";
    }
    void connectionMessageNamesTheReason()
    {
        QFETCH(QString, results);
        QFETCH(QString, reason);
        AppFixture fx;
        const QString path = fx.root() + QStringLiteral("/другая.tsb");
        if (results == QLatin1String("tests")) {
            createDatabaseFile(path, DatabaseKind::Tests);
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (results == QLatin1String("text"))
                f.write(QByteArray(4096, 'x'));
        }
        fx.writeConfig(path, fx.testsPath);
        fx.start();
        const QStringList said = fx.dialogs.informations();
        QCOMPARE(said.size(), 1);
        QVERIFY2(said[0].startsWith(kConnectionMessage + QLatin1Char('\r')), qPrintable(said[0]));
        // The part after the first \r must name both the reason and the path, and must stay on one
        // line.
        const QString line = said[0].mid(kConnectionMessage.size() + 1);
        QVERIFY2(line.contains(reason) && line.contains(path) && !line.contains(QLatin1Char('\r')), qPrintable(line));
    }

    // A results file that cannot take results: named at start-up, the results still readable,
    // testing refused until it is fixed.
    void resultsThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("trap");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only folder") << "folder" << "нет прав на запись в папку";
        QTest::newRow("read-only file") << "file" << "нет прав на запись в файл";
        QTest::newRow("full disk") << "full" << "диск заполнен";
        QTest::newRow("column missing") << "column" << "нет столбца «Ocenka»";
    }
    void resultsThatCannotBeWritten()
    {
        QFETCH(QString, trap);
        QFETCH(QString, reason);
        AppFixture fx;
        const QString folder = fx.root() + QStringLiteral("/результаты");
        QVERIFY(QDir().mkpath(folder));
        std::unique_ptr<SmallDisk> disk;
        if (trap == QLatin1String("full")) {
            // The small disk exists only in the full-disk case and is set up before the database
            // file is created. It is filled only after the file exists, so creating the file still
            // succeeds.
            disk = std::make_unique<SmallDisk>(folder, 256);
            QVERIFY(disk->ok);
        }
        const QString path = folder + QStringLiteral("/resultaty.tsb");
        createDatabaseFile(path, DatabaseKind::Results);
        if (trap == QLatin1String("column")) {
            Connection c(DatabaseKind::Results);
            c.open(path);
            // Dropping Ocenka leaves a result table that cannot take results, and the start-up
            // message names that column.
            c.run(QStringLiteral("ALTER TABLE result DROP COLUMN Ocenka"));
        }
        std::unique_ptr<Immutable> immutable;
        if (trap == QLatin1String("folder") || trap == QLatin1String("file")) {
            // The trap stays in force while the unique_ptr holds it, until release() is called.
            immutable = std::make_unique<Immutable>(trap == QLatin1String("file") ? path : folder);
            QVERIFY(immutable->ok);
        } else if (disk) {
            QVERIFY(disk->fill());
        }
        fx.writeConfig(path, fx.testsPath);
        fx.start();
        const QStringList said = fx.dialogs.informations();
        QCOMPARE(said.size(), 1);
        QVERIFY2(said[0].startsWith(QStringLiteral("База результатов открыта только для просмотра.\rТестирование "
                                                   "невозможно: ")),
                 qPrintable(said[0]));
        QVERIFY2(said[0].contains(reason), qPrintable(said[0]));
        // The results connection stays open, so the results can still be read even though testing
        // is refused.
        QVERIFY(fx.context().ADOConnection1.isOpen());

        // Starting a test reports the same reason as an error and does not show the testing
        // window.
        fx.app->form1()->menuItem(QStringLiteral("N2"))->trigger();
        const QStringList refused = fx.dialogs.errors();
        QCOMPARE(refused.size(), 1);
        QVERIFY2(refused[0].startsWith(QStringLiteral("Тестирование невозможно: ")) && refused[0].contains(reason),
                 qPrintable(refused[0]));
        QVERIFY(!fx.app->form4()->isVisible());

        // After the trap is released, starting again adds no new error and does show the testing
        // window, which is then closed.
        if (immutable) {
            immutable->release();
            fx.app->form1()->menuItem(QStringLiteral("N2"))->trigger();
            QCOMPARE(fx.dialogs.errors().size(), 1);
            QVERIFY(fx.app->form4()->isVisible());
            fx.app->form4()->close();
        }
    }

    void listFilesMissing()
    {
        AppFixture fx;
        // Both list files are missing, so two information dialogs come in order (subjects, then
        // classes) and the built-in lists are used.
        fx.removeLists();
        fx.start();
        QCOMPARE(fx.dialogs.informations(), (QStringList{kNoSubjects, kNoClasses}));
        QCOMPARE(fx.dialogs.errors().size(), 1);  // first showing: only the subject load is tried
        QCOMPARE(fx.context().subjectList, defaultSubjectList());
        QCOMPARE(fx.context().classList, defaultClassList());
        auto *classFilter = child<QComboBox>(fx.app->form1(), QStringLiteral("rzComboBox1"));
        QCOMPARE(classFilter->count(), 7);  // design items "5".."11" kept
        QCOMPARE(classFilter->itemText(0), QStringLiteral("5"));

        // "Создать список предметов" writes the built-in list with CR LF after every line.
        fx.app->form1()->menuItem(QStringLiteral("N14"))->trigger();
        QFile f(fx.workDir + QStringLiteral("/list.rfg"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // One CR LF per line means the built-in subject list is written as 18 lines.
        QCOMPARE(bytes.count("\r\n"), 18);
        QVERIFY(bytes.startsWith(QStringLiteral("алгебра\r\nанглийский\r\n").toUtf8()));
        QVERIFY(bytes.endsWith(QStringLiteral("другое\r\n").toUtf8()));
    }

    void listFilesAsWritten()
    {
        AppFixture fx;
        fx.writeWorkFile(QStringLiteral("klass.rfg"), "5\r\n6\r\n7");  // last line without a break
        fx.writeWorkFile(QStringLiteral("list.rfg"), "\xF4\xE8\xE7\xE8\xEA\xE0\r\n\xF5\xE8\xEC\xE8\xFF\r\n");  // Windows-1251
        fx.start();
        QVERIFY(fx.dialogs.calls.isEmpty());
        // The last line is read even though it has no line break.
        QCOMPARE(fx.context().classList, (QStringList{"5", "6", "7"}));
        QCOMPARE(fx.context().subjectList, (QStringList{"физика", "химия"}));
        auto *classFilter = child<QComboBox>(fx.app->form1(), QStringLiteral("rzComboBox1"));
        QCOMPARE(classFilter->count(), 3);
        // The class filter starts with no selection.
        QCOMPARE(classFilter->currentIndex(), -1);
        // Item 1 is the second subject read, so the subject box has no extra leading entry before
        // the list.
        QCOMPARE(child<QComboBox>(fx.app->form1(), QStringLiteral("RzComboBox2"))->itemText(1), QStringLiteral("химия"));

        // Writing back restores the content read at start-up, undoing a later hand edit.
        fx.writeWorkFile(QStringLiteral("klass.rfg"), "5\r\n6\r\n7\r\n8\r\n");
        // The list written back is the one held since start-up, so the line added by hand after
        // start is dropped and every line ends with CR LF.
        fx.app->form1()->menuItem(QStringLiteral("N8"))->trigger();
        QFile f(fx.workDir + QStringLiteral("/klass.rfg"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("5\r\n6\r\n7\r\n"));
    }

    // Started over SSH or on a server: one Russian line and a failure status, not Qt's plugin abort.
    void noDisplay()
    {
        // Removing these variables leaves Qt with no display to use, which is the situation the
        // program must report itself.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        QProcess program;
        program.setProcessEnvironment(env);
        // The binary is looked up relative to the test executable's folder.
        program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/vorkast"), {});
        // A 60 s limit keeps a hanging start from blocking the run; on failure the process error
        // is printed.
        QVERIFY2(program.waitForFinished(60000), qPrintable(program.errorString()));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        const QString said = QString::fromUtf8(program.readAllStandardError());
        // Exactly one newline means the program wrote a single line to stderr.
        QCOMPARE(said.count(QLatin1Char('\n')), 1);
        QVERIFY2(said.contains(QStringLiteral("нужен графический сеанс")), qPrintable(said));
    }
};

QTEST_MAIN(TstStartup)
#include "tst_startup.moc"
