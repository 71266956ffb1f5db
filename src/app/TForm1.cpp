/*
 * The main window. It builds a fixed-size surface holding the topic catalogue, status labels and
 * the hidden panels, plus a menu whose items are later found by object name. setWindows must be
 * called before the testing, results or editing items are used, because those handlers use the
 * three forms it stores. FormCreate reads the word lists and config.ini, then opens both
 * connections; if opening fails it enables the database settings items. The items built disabled
 * are enabled when the login panel accepts a login. The results, editing and settings menus show
 * the login panel as they open while nobody is logged in.
 */
#include "TForm1.h"

#include "CredentialsPanel.h"
#include "DatabaseSettings.h"
#include "FirstStart.h"
#include "LoginPanel.h"
#include "Look.h"
#include "SiteFetch.h"
#include "ServerPanel.h"
#include "SitePanels.h"
#include "SiteWidgets.h"
#include "TopicCatalog.h"
#include "TopicCount.h"

#include "authoring/TForm3.h"
#include "context/AppContext.h"
#include "context/GuardedConnect.h"
#include "context/Site.h"
#include "data/DataError.h"
#include "platform/ConfigLookup.h"
#include "platform/TextFile.h"
#include "results/TForm2.h"
#include "testing/TForm4.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>

// Resources of a static library are registered by hand (outside any namespace).
static void initArtResources()
{
    Q_INIT_RESOURCE(art);
}

namespace vorkast {

namespace {
// The config.ini section holding Path1 and Path2, read in FormCreate.
const QString kSection = QStringLiteral("ConnectionString");
}

TForm1::TForm1(AppContext &context, QWidget *parent)
    : QMainWindow(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Vorkast. ") + context.siteUrl);
    // Must come before buildMenuPictures and buildSurface, which load images from :/art.
    initArtResources();
    buildLook();
    // The menu must exist before buildMenuPictures, which finds its actions by object name.
    buildMenu();
    buildMenuPictures();
    buildSurface();
}

void TForm1::buildMenuPictures()
{
    // Each pair maps an action's object name to an SVG base name under :/art. For example, N9 gets
    // :/art/about.svg.
    const QList<std::pair<const char *, const char *>> pictures = {
        {"N2", "start"},         {"N7", "results"},         {"N5", "new-test"},     {"N10", "delete-test"},
        {"N15", "edit-test"},    {"N12", "results-db"},     {"testymdb1", "tests-db"}, {"N13", "password"},
        {"N14", "subjects"},     {"N8", "classes"},         {"N9", "about"},        {"N16", "site-tests"},
        {"N17", "site-version"}, {"N18", "donation"},
    };
    for (const auto &[item, picture] : pictures) {
        // A name with no action is skipped. connectServerItem is not listed, so it gets no
        // picture.
        if (QAction *action = menuItem(QString::fromLatin1(item)))
            action->setIcon(QIcon(QStringLiteral(":/art/%1.svg").arg(QString::fromLatin1(picture))));
    }
    QStyle *menuStyle = newMenuStyle(this);
    // findChildren searches recursively, so every menu under the bar gets the one style.
    for (QMenu *menu : menuBar()->findChildren<QMenu *>())
        menu->setStyle(menuStyle);
}

void TForm1::buildLook()
{
    setFont(tahomaFont(9));
    setStyleSheet(mainStyleSheet());
    // A fixed single border with the system menu, minimize and close only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
}

void TForm1::setWindows(TForm2 *form2, TForm3 *form3, TForm4 *form4)
{
    m_form2 = form2;
    m_form3 = form3;
    m_form4 = form4;
    // The testing window is the only one whose closing is followed. Its closed signal lets it
    // prepare for the next pupil.
    connectGuarded(m_context, m_form4, &TForm4::closed, this, &TForm1::N2Closed);
}

QAction *TForm1::addItem(QMenu *menu, const char *name, const QString &caption, bool enabled)
{
    // The action becomes a child of the menu. menuItem can still find it, because findChild
    // searches the window's descendants recursively.
    QAction *action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setEnabled(enabled);
    return action;
}

QAction *TForm1::menuItem(const QString &name) const
{
    // Returns the first descendant action with that name, or null. FormCreate and enableAfterLogin
    // use the result directly, so they may only pass names that buildMenu creates.
    return findChild<QAction *>(name);
}

void TForm1::buildMenu()
{
    auto topLevel = [this](const char *name, const QString &caption) {
        QMenu *menu = menuBar()->addMenu(caption);
        // The menu takes name + Menu and its action the bare name. This way menuItem of N6 finds
        // the top-level action, not the QMenu.
        menu->setObjectName(QString::fromLatin1(name) + QStringLiteral("Menu"));
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        return menu;
    };
    // Routes an item's triggered signal through connectGuarded to a handler of this window.
    auto on = [this](QAction *action, void (TForm1::*handler)()) {
        connectGuarded(m_context, action, &QAction::triggered, this, handler);
    };

    QMenu *n1 = topLevel("N1", QStringLiteral("Тестирование"));
    on(addItem(n1, "N2", QStringLiteral("Начать"), true), &TForm1::N2Click);

    // A click on a top-level item runs its handler as its submenu opens.
    auto onOpen = [this](QMenu *menu, void (TForm1::*handler)()) {
        connectGuarded(m_context, menu, &QMenu::aboutToShow, this, handler);
    };

    QMenu *n6 = topLevel("N6", QStringLiteral("Результаты"));
    onOpen(n6, &TForm1::N6Click);
    on(addItem(n6, "N7", QStringLiteral("Смотреть"), false), &TForm1::N7Click);

    QMenu *n4 = topLevel("N4", QStringLiteral("Редактирование тестов"));
    onOpen(n4, &TForm1::N4Click);
    on(addItem(n4, "N5", QStringLiteral("Новый"), false), &TForm1::N5Click);
    on(addItem(n4, "N10", QStringLiteral("Удаление"), false), &TForm1::N10Click);
    on(addItem(n4, "N15", QStringLiteral("Редактирование"), false), &TForm1::N15Click);

    QMenu *n11 = topLevel("N11", QStringLiteral("Настройки"));
    onOpen(n11, &TForm1::N11Click);
    // Disabled at first. FormCreate enables it when a database fails to open, and enableAfterLogin
    // enables it after login.
    on(addItem(n11, "N12", QStringLiteral("Найти базу данных resultaty.tsb"), false), &TForm1::N12Click);
    on(addItem(n11, "testymdb1", QStringLiteral("Найти базу данных testy.tsb"), false), &TForm1::testymdb1Click);
    on(addItem(n11, "connectServerItem", QStringLiteral("Подключиться к серверу…"), false), &TForm1::connectServerClick);
    on(addItem(n11, "N13", QStringLiteral("Настроить  пароль"), true), &TForm1::N13Click);
    on(addItem(n11, "N14", QStringLiteral("Создать список предметов"), true), &TForm1::N14Click);
    on(addItem(n11, "N8", QStringLiteral("Создать список классов"), true), &TForm1::N8Click);

    QMenu *n3 = topLevel("N3", QStringLiteral("Справка"));
    on(addItem(n3, "N9", QStringLiteral("О программе..."), true), &TForm1::N9Click);
    on(addItem(n3, "N16", QStringLiteral("Кол-во тестов на сайте"), true), &TForm1::N16Click);
    on(addItem(n3, "N17", QStringLiteral("Последняя версия на сайте"), true), &TForm1::N17Click);
    on(addItem(n3, "N18", QStringLiteral("Помощь автору"), true), &TForm1::N18Click);
}

void TForm1::buildSurface()
{
    m_surface = new QWidget(this);
    m_surface->setObjectName(QStringLiteral("surface"));
    // The fixed 920 by 548 size is what the centring arithmetic below relies on.
    m_surface->setFixedSize(920, 548);
    setCentralWidget(m_surface);

    m_sLabel1 = new QLabel(QStringLiteral("Количество тем в базе: 0"), m_surface);
    m_sLabel1->setObjectName(QStringLiteral("sLabel1"));
    m_sLabel1->setToolTip(QStringLiteral("Это текущее количество тестов в программе"));
    QFont bold = m_sLabel1->font();
    bold.setBold(true);
    m_sLabel1->setFont(bold);
    m_sLabel1->setGeometry(12, 520, 400, 20);

    // The tooltip stays for 10 seconds.
    m_sLabel1->setToolTipDuration(10000);

    // Results kept on this PC while the results database was away, until they are sent.
    m_outboxWaiting = new QLabel(m_surface);
    m_outboxWaiting->setObjectName(QStringLiteral("outboxWaiting"));
    m_outboxWaiting->setStyleSheet(QStringLiteral("color: #b00000"));
    // Sits on the line above sLabel1 (y 498 against 520) and stays hidden while nothing is
    // waiting.
    m_outboxWaiting->setGeometry(12, 498, 610, 20);
    m_outboxWaiting->hide();
    connect(&m_context.attempts, &AttemptKeeper::waitingChanged, this, &TForm1::showWaitingResults);

    m_sLabel6 = new QLabel(QStringLiteral("Версия ") + programVersion() + QLatin1Char('.'), m_surface);
    m_sLabel6->setObjectName(QStringLiteral("sLabel6"));
    m_sLabel6->setFont(tahomaFont(10));
    m_sLabel6->adjustSize();
    // Right-aligned at x 624 whatever the width of the version text.
    m_sLabel6->move(624 - m_sLabel6->width(), 522);

    // The site picture in the lower right corner under a transparent link to the site.
    m_Image1 = new Picture(QStringLiteral("Image1"), QStringLiteral(":/art/site-logo.svg"), QSize(241, 57), m_surface);
    m_Image1->move(664, 464);
    connectGuarded(m_context, m_Image1, &Picture::clicked, this, &TForm1::Image1Click);
    // Created after the picture, so it stacks above it. It covers x 632 to 914 and y 456 to 532,
    // around the picture's 664 to 905 and 464 to 521.
    m_RzURLLabel2 = new LinkLabel(m_context, QStringLiteral("RzURLLabel2"), QString(), m_surface);
    m_RzURLLabel2->setGeometry(632, 456, 282, 76);
    m_RzURLLabel2->setToolTip(QStringLiteral(
        "Нажмите сюда и Вы перейдете на сайт программы. Там можно скачать новые версии, обновить базы и почитать "
        "полезную информацию о продукте."));
    m_RzURLLabel2->setToolTipDuration(10000);
    m_RzURLLabel2->setFocusPolicy(Qt::NoFocus);  // no caption to show the focus on

    m_catalog = new TopicCatalog(m_context, m_surface);
    m_catalog->move(63, 8);
    m_loginPanel = new LoginPanel(m_context, m_surface);
    // Centres a 569 by 329 panel: (920 − 569) / 2 = 175 and (548 − 329) / 2 = 109.
    m_loginPanel->move((920 - 569) / 2, (548 - 329) / 2);
    m_credentialsPanel = new CredentialsPanel(m_context, m_surface);
    m_credentialsPanel->move((920 - 369) / 2, (548 - 361) / 2);
    // No position is set here. connectServerClick centres it each time it opens.
    m_serverPanel = new ServerPanel(m_context, m_surface);
    m_aboutPanel = new AboutPanel(m_context, m_surface);
    m_donationPanel = new DonationPanel(m_context, m_surface);
    // The donation panel's picture acts like Image1 and opens the site through RzURLLabel2.
    connectGuarded(m_context, m_donationPanel->image2(), &Picture::clicked, this, &TForm1::Image1Click);
    connectGuarded(m_context, m_loginPanel, &LoginPanel::loginAccepted, this, &TForm1::enableAfterLogin);

    // Not resizable; placed in the middle of the desktop.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    // Centred on the primary screen's available area. With no primary screen the window keeps its
    // default position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TForm1::FormCreate()
{
    Dialogs &dialogs = m_context.dialogs;
    // A fresh installation with no config.ini anywhere: new databases, chosen files or a server.
    const FirstStartOutcome firstStart = offerFirstStart(m_context);
    try {
        // A missing or unreadable list only gives a message, and the program goes on without it.
        m_context.subjectList = readLinesFile(m_context.paths.subjectListFile());
    } catch (const std::exception &) {
        dialogs.information(QStringLiteral(
            "Файл list.rfg не обнаружен.Зайдите в Настройки->Создать стандартный список предметов"));
    }
    try {
        m_context.classList = readLinesFile(m_context.paths.classListFile());
    } catch (const std::exception &) {
        dialogs.information(
            QStringLiteral("Файл klass.rfg не обнаружен.Зайдите в Настройки->Создать список классов"));
    }

    const ConfigLookup config = m_context.paths.configLookup();
    m_context.config.path1 = config.readValue(kSection, QStringLiteral("Path1"));
    m_context.config.path2 = config.readValue(kSection, QStringLiteral("Path2"));

    try {
        // If the first open throws, the second is never tried. sayWriteProblem runs only when both
        // opened.
        m_context.ADOConnection1.open(m_context.config.path1);
        m_context.ADOConnection2.open(m_context.config.path2);
        sayWriteProblem();
    } catch (const DataError &e) {
        // The reason the data layer found goes on its own line after the usual text.
        if (firstStart != FirstStartOutcome::Server)  // the server settings open instead
            dialogs.information(QStringLiteral(
                "Не удалось установить соединение с сервером!!!  \rВойдите в меню \"Настройка базы\" и укажите путь "
                "до базы данных \rДолжны быть указаны 2 базы: testy.tsb и resultaty.tsb")
                + QLatin1Char('\r') + e.message());
        // These three items let the user point the program at its databases again without logging
        // in first.
        menuItem(QStringLiteral("N12"))->setEnabled(true);
        menuItem(QStringLiteral("testymdb1"))->setEnabled(true);
        menuItem(QStringLiteral("connectServerItem"))->setEnabled(true);
    }

    m_context.loggedIn = false;
    m_context.topicCount = 0;
    // If counting fails, topicCount keeps the 0 set just above and the label keeps its initial
    // text.
    m_context.guard([this] {
        const int count = countTopics(m_context.ADOConnection2, m_context.ADOtemy);
        m_context.topicCount = count;
        m_sLabel1->setText(QStringLiteral("Количество тем в базе: ") + QString::number(count));
    });
    if (firstStart == FirstStartOutcome::Server)
        connectServerClick();
}

void TForm1::FormShow()
{
    m_context.guard([this] {
        // Filled from the files again on each showing. The class filter is left with no selection,
        // index −1.
        const QStringList subjects = readLinesFile(m_context.paths.subjectListFile());
        m_catalog->subjectFilter()->clear();
        m_catalog->subjectFilter()->addItems(subjects);
        const QStringList classes = readLinesFile(m_context.paths.classListFile());
        m_catalog->classFilter()->clear();
        m_catalog->classFilter()->addItems(classes);
        m_catalog->classFilter()->setCurrentIndex(-1);
    });
}

void TForm1::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    // Emitted after the base handler, which accepts the close.
    emit closing();
}

QString TForm1::testingRefusal(const QString &problem)
{
    // For example, a problem "x" gives "Тестирование невозможно: x."
    return QStringLiteral("Тестирование невозможно: %1.").arg(problem);
}

void TForm1::sayWriteProblem()
{
    const QString problem = m_context.ADOConnection1.writeProblem();
    // An empty text means the results database can be written.
    if (!problem.isEmpty())
        m_context.dialogs.information(QStringLiteral("База результатов открыта только для просмотра.\r")
                                      + testingRefusal(problem));
}

void TForm1::N2Click()
{
    // A pupil's result would have nowhere to go: refused until the problem is fixed.
    if (m_context.ADOConnection1.isOpen()) {
        const QString problem = m_context.ADOConnection1.recheckWriteProblem();
        if (!problem.isEmpty()) {
            m_context.dialogs.error(testingRefusal(problem));
            return;
        }
    }
    // Shown modally without blocking: N2Closed runs when the window closes.
    m_form4->setWindowModality(Qt::ApplicationModal);
    m_form4->show();
    m_form4->raise();
    m_form4->activateWindow();
}

void TForm1::N2Closed()
{
    m_form4->readyForNextPupil();
}

void TForm1::N5Click()
{
    m_form3->openForCreation();
}

void TForm1::N10Click()
{
    m_catalog->openDeleteMode();
}

void TForm1::N15Click()
{
    // The catalogue gets the editing window so it can open the chosen topic in it.
    m_catalog->openEditMode(m_form3);
}

void TForm1::N7Click()
{
    // Not modal, unlike the testing window.
    m_form2->show();
    m_form2->raise();
    m_form2->activateWindow();
}

void TForm1::N14Click()
{
    // Writes the list held in memory to the same file FormCreate reads it from.
    writeLinesFile(m_context.paths.subjectListFile(), m_context.subjectList);
}

void TForm1::N8Click()
{
    writeLinesFile(m_context.paths.classListFile(), m_context.classList);
}

void TForm1::enableAfterLogin()
{
    // These are the items buildMenu created disabled. N14 starts enabled and is listed too.
    for (const char *item : {"N7", "N5", "N10", "N12", "N15", "testymdb1", "connectServerItem", "N14"})
        menuItem(QString::fromLatin1(item))->setEnabled(true);
}

void TForm1::N6Click()
{
    // Runs as the submenu opens. A logged-in user just sees its items.
    if (!m_context.loggedIn)
        m_loginPanel->showPanel();
}

void TForm1::N4Click()
{
    if (!m_context.loggedIn)
        m_loginPanel->showPanel();
}

void TForm1::N11Click()
{
    if (!m_context.loggedIn)
        m_loginPanel->showPanel();
}

void TForm1::N12Click()
{
    // Path1 is the results database, resultaty.tsb in the menu text. testymdb1Click handles Path2
    // in the same way.
    chooseDatabaseFile(m_context, m_context.ADOConnection1, QStringLiteral("Path1"), m_RzOpenDialog1File);
}

void TForm1::testymdb1Click()
{
    chooseDatabaseFile(m_context, m_context.ADOConnection2, QStringLiteral("Path2"), m_RzOpenDialog1File);
}

void TForm1::connectServerClick()
{
    m_serverPanel->showPanel();
    // Centred after showPanel using the size the panel fixed in its constructor. For example, a
    // 400 by 300 panel lands at (260, 124).
    m_serverPanel->move((m_surface->width() - m_serverPanel->width()) / 2,
                        (m_surface->height() - m_serverPanel->height()) / 2);
}

void TForm1::N13Click()
{
    m_credentialsPanel->showPanel();
}

void TForm1::N9Click()
{
    m_aboutPanel->showPanel();
}

void TForm1::N18Click()
{
    m_donationPanel->showPanel();
}

void TForm1::N16Click()
{
    // The line read from the site is shown between the two texts.
    reportSiteLine(m_context, QStringLiteral("files/tests.txt"),
                   QStringLiteral("В данный момент на сайте Pelmark имеется "), QStringLiteral(" вариантов тестов."));
}

void TForm1::N17Click()
{
    reportSiteLine(m_context, QStringLiteral("files/version.txt"),
                   QStringLiteral("В данный момент на сайте Pelmark последняя версия программы - "),
                   QStringLiteral(" ."));
}

void TForm1::Image1Click()
{
    // A click on the picture is passed on as a click of the link label, so both open the same
    // page.
    m_RzURLLabel2->click();
}

void TForm1::showWaitingResults(int count)
{
    m_outboxWaiting->setText(
        QStringLiteral("Результатов этого компьютера ждут отправки в базу данных: %1. Они будут отправлены "
                       "автоматически.")
            .arg(count));
    // Shown only while at least one result is waiting. A count of 0 hides it.
    m_outboxWaiting->setVisible(count > 0);
}

} // namespace vorkast
