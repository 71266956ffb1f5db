// The first start of an installed program: no config.ini anywhere, a user's configuration
// folder and data folder (temporary here). The offer goes through the dialog layer.
#include "support/AppFixture.h"

#include "app/TForm1.h"
#include "platform/DefaultLists.h"
#include "platform/TextFile.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace vorkast;
using namespace vorkast::test;

namespace {

const QString kConnectionMessage = QStringLiteral(
    "Не удалось установить соединение с сервером!!!  \rВойдите в меню \"Настройка базы\" и укажите путь до базы "
    "данных \rДолжны быть указаны 2 базы: testy.tsb и resultaty.tsb");

// The fixture as an installed program sees it: no config.ini beside the program, the user's
// folders under the fixture's root, and a system folder that holds nothing.
struct Installed {
    AppFixture fx;
    QString userConfig = fx.root() + QStringLiteral("/home/.config/Vorkast");
    QString userData = fx.root() + QStringLiteral("/home/.local/share/Vorkast");
    QString systemConfig = fx.root() + QStringLiteral("/etc/xdg/Vorkast");

    Installed() { fx.removeConfig(); }
    void start()
    {
        fx.app = std::make_unique<VorkastApp>(AppPaths{fx.binDir, fx.workDir, userConfig, {systemConfig}, userData},
                                              fx.dialogs, fx.opener);
        fx.app->start();
    }
    QString userConfigFile() const { return userConfig + QStringLiteral("/config.ini"); }
    QByteArray userConfigBytes() const
    {
        QFile f(userConfigFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList kinds() const
    {
        QStringList out;
        for (const FakeDialogs::Call &c : fx.dialogs.calls)
            out << QString::number(int(c.kind));
        return out;
    }
    void answer(FirstStartAnswer::Choice choice, const QString &login = {}, const QString &password = {})
    {
        fx.dialogs.firstStartAnswers.enqueue({choice, login, password});
    }
    QString countLabel() { return child<QLabel>(fx.app->form1(), QStringLiteral("sLabel1"))->text(); }
    void login(const QString &login, const QString &password)
    {
        TForm1 *form = fx.app->form1();
        fx.app->form1()->menuItem(QStringLiteral("N6"))->trigger();
        child<QLineEdit>(form, QStringLiteral("rzedit1"))->setText(login);
        child<QLineEdit>(form, QStringLiteral("rzEdit2"))->setText(password);
        child<QPushButton>(form, QStringLiteral("sButton2"))->click();
    }
};

} // namespace

class TstFirstStart : public QObject {
    Q_OBJECT

private slots:
    // Declining goes on exactly as start-up does without the offer.
    void declined()
    {
        Installed i;
        i.start();
        QCOMPARE(i.fx.dialogs.calls.first().kind, FakeDialogs::Kind::FirstStart);
        QCOMPARE(i.fx.dialogs.calls.first().text, QDir::toNativeSeparators(i.userData));
        QCOMPARE(i.fx.dialogs.informations().size(), 1);
        QVERIFY(i.fx.dialogs.informations().first().startsWith(kConnectionMessage + QStringLiteral("\r")));
        QCOMPARE(i.fx.dialogs.errors().size(), 1);  // the topic count on the closed database, as without the offer

        AppFixture plain;  // the same start-up with no user's folder: no offer
        plain.removeConfig();
        plain.start();
        QStringList withOffer = i.kinds(), without;
        for (const FakeDialogs::Call &c : plain.dialogs.calls)
            without << QString::number(int(c.kind));
        withOffer.removeFirst();
        QCOMPARE(withOffer, without);
        QCOMPARE(i.fx.dialogs.errors(), plain.dialogs.errors());
        QVERIFY(!QFile::exists(i.userConfigFile()));
        QVERIFY(!QFileInfo::exists(i.userData));
        QVERIFY(i.fx.app->form1()->menuItem(QStringLiteral("N12"))->isEnabled());
    }

    // New databases: both files in the data folder with the sample tests and the administrator
    // given, config.ini in the user's folder names them, the missing list files are written, and
    // the program starts connected; the administrator logs in with the password given.
    void createNew()
    {
        Installed i;
        i.fx.removeLists();
        i.answer(FirstStartAnswer::Choice::CreateNew, QStringLiteral("учитель"), QStringLiteral("тайна 1"));
        i.start();
        const QString tests = i.userData + QStringLiteral("/testy.tsb");
        const QString results = i.userData + QStringLiteral("/resultaty.tsb");
        QVERIFY(QFile::exists(tests) && QFile::exists(results));
        QCOMPARE(i.userConfigBytes(),
                 "[ConnectionString]\r\nPath1=" + results.toUtf8() + "\r\nPath2=" + tests.toUtf8() + "\r\n");
        QVERIFY(i.fx.dialogs.errors().isEmpty());
        const QStringList infos = i.fx.dialogs.informations();
        QCOMPARE(infos.size(), 1);
        for (const QString &part : {results, tests, QStringLiteral("учитель"), i.userConfigFile(),
                                    i.fx.workDir + QStringLiteral("/list.rfg")})
            QVERIFY2(infos[0].contains(QDir::toNativeSeparators(part)), qPrintable(infos[0]));
        QVERIFY(!infos[0].contains(QStringLiteral("тайна")));
        QCOMPARE(readLinesFile(i.fx.workDir + QStringLiteral("/list.rfg")), defaultSubjectList());
        QCOMPARE(readLinesFile(i.fx.workDir + QStringLiteral("/klass.rfg")), defaultClassList());

        AppContext &ctx = i.fx.context();
        QVERIFY(ctx.ADOConnection1.isOpen() && ctx.ADOConnection2.isOpen());
        QVERIFY(ctx.topicCount > 0);
        QCOMPARE(i.countLabel(), QStringLiteral("Количество тем в базе: %1").arg(ctx.topicCount));
        i.fx.dialogs.clear();
        i.login(QStringLiteral("учитель"), QStringLiteral("тайна 1"));
        QVERIFY2(ctx.loggedIn, qPrintable(i.fx.dialogs.informations().join('|') + i.fx.dialogs.errors().join('|')));

        // The next start finds the user's config.ini and offers nothing.
        i.fx.app.reset();
        i.fx.dialogs.clear();
        i.start();
        QVERIFY(i.fx.dialogs.calls.isEmpty());
        QVERIFY(i.fx.context().ADOConnection2.isOpen());
    }

    // Files left in the data folder are never replaced: the error says so and start-up goes on
    // as declined.
    void createNewKeepsExistingFiles()
    {
        Installed i;
        QVERIFY(QDir().mkpath(i.userData));
        {
            QFile f(i.userData + QStringLiteral("/resultaty.tsb"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("kept");
        }
        i.answer(FirstStartAnswer::Choice::CreateNew, QStringLiteral("admin"), QStringLiteral("x"));
        i.start();
        QVERIFY(!i.fx.dialogs.errors().isEmpty());
        QVERIFY2(i.fx.dialogs.errors()[0].contains(QStringLiteral("resultaty.tsb")),
                 qPrintable(i.fx.dialogs.errors()[0]));
        QVERIFY(!QFile::exists(i.userData + QStringLiteral("/testy.tsb")));
        QFile f(i.userData + QStringLiteral("/resultaty.tsb"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("kept"));
        QVERIFY(!QFile::exists(i.userConfigFile()));
        QCOMPARE(i.fx.dialogs.informations().size(), 1);
        QVERIFY(i.fx.dialogs.informations().first().startsWith(kConnectionMessage + QStringLiteral("\r")));
    }

    // Existing files: the results database, then the tests database, go into the user's config.ini.
    void chooseFiles()
    {
        Installed i;
        i.fx.addTopic(QStringLiteral("Дроби"), QStringLiteral("5"), QStringLiteral("алгебра"), QStringLiteral("3"));
        i.answer(FirstStartAnswer::Choice::ChooseFiles);
        i.fx.dialogs.openFileAnswers << i.fx.resultsPath << i.fx.testsPath;
        i.start();
        QVERIFY(i.fx.dialogs.errors().isEmpty());
        QCOMPARE(i.fx.dialogs.texts(FakeDialogs::Kind::OpenFile).size(), 2);
        QCOMPARE(i.userConfigBytes(),
                 "[ConnectionString]\r\nPath1=" + i.fx.resultsPath.toUtf8() + "\r\nPath2=" + i.fx.testsPath.toUtf8()
                     + "\r\n");
        QVERIFY(i.fx.context().ADOConnection1.isOpen() && i.fx.context().ADOConnection2.isOpen());
        QCOMPARE(i.fx.context().topicCount, quint16(1));
        QVERIFY(!i.fx.dialogs.informations().contains(kConnectionMessage));
    }

    // The file dialog cancelled: as declined.
    void chooseFilesCancelled()
    {
        Installed i;
        i.answer(FirstStartAnswer::Choice::ChooseFiles);
        i.start();
        QCOMPARE(i.fx.dialogs.texts(FakeDialogs::Kind::OpenFile).size(), 1);
        QCOMPARE(i.fx.dialogs.informations().size(), 1);
        QVERIFY(i.fx.dialogs.informations().first().startsWith(kConnectionMessage + QStringLiteral("\r")));
        QVERIFY(!QFile::exists(i.userConfigFile()));
    }

    // A server: the server settings open instead of the connection message.
    void server()
    {
        Installed i;
        i.answer(FirstStartAnswer::Choice::Server);
        i.start();
        QVERIFY(i.fx.dialogs.informations().isEmpty());
        QVERIFY(child<QWidget>(i.fx.app->form1(), QStringLiteral("serverPanel"))->isVisibleTo(i.fx.app->form1()));
        QVERIFY(!QFile::exists(i.userConfigFile()));
    }

    // A system-wide config.ini is a configured installation: no offer.
    void systemConfigMeansNoOffer()
    {
        Installed i;
        QVERIFY(QDir().mkpath(i.systemConfig));
        {
            QFile f(i.systemConfig + QStringLiteral("/config.ini"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[ConnectionString]\r\nPath1=" + i.fx.resultsPath.toUtf8() + "\r\nPath2=" + i.fx.testsPath.toUtf8()
                    + "\r\n");
        }
        i.start();
        QVERIFY(i.fx.dialogs.calls.isEmpty());
        QVERIFY(i.fx.context().ADOConnection1.isOpen() && i.fx.context().ADOConnection2.isOpen());
    }
};

QTEST_MAIN(TstFirstStart)
#include "tst_firststart.moc"
