#pragma once

#include <QMainWindow>

class QAction;
class QLabel;
class QMenu;

namespace vorkast {

class AppContext;
class AboutPanel;
class CredentialsPanel;
class DonationPanel;
class LinkLabel;
class LoginPanel;
class ServerPanel;
class Picture;
class TopicCatalog;
class TForm2;
class TForm3;
class TForm4;

// The main window: start-up, the main menu and the panels over its surface.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(AppContext &context, QWidget *parent = nullptr);

    // The other windows, created after this one.
    void setWindows(TForm2 *form2, TForm3 *form3, TForm4 *form4);

    // Start-up: the first-start offer when no config.ini is found anywhere, list files, config.ini,
    // both databases, the topic count.
    void FormCreate();
    // First showing: the catalogue's filters from the list files.
    void FormShow();
    // How many results of this PC wait to be sent to the results database (hidden at 0).
    void showWaitingResults(int count);

    QAction *menuItem(const QString &name) const;

    // Menu commands.
    void N2Click();  // "Начать": the testing window
    // The testing window was closed: the selection screen is prepared for the next pupil.
    void N2Closed();
    void N5Click();   // "Новый": the editor on a new test
    void N10Click();  // "Удаление": the catalogue in delete mode
    void N15Click();  // "Редактирование": the catalogue in edit mode
    void N7Click();   // "Смотреть": the results window
    void N8Click();   // "Создать список классов"
    void N14Click();  // "Создать список предметов"

    // The top-level menus that ask for the login before it has happened.
    void N4Click();   // "Редактирование тестов"
    void N6Click();   // "Результаты"
    void N11Click();  // "Настройки"
    // Settings: database files and the credentials panel.
    void N12Click();        // "Найти базу данных resultaty.tsb"
    void testymdb1Click();  // "Найти базу данных testy.tsb"
    void connectServerClick();  // "Подключиться к серверу…": the server panel
    void N13Click();        // "Настроить  пароль": the credentials panel
    // Help: the about and donation panels and the two site queries.
    void N9Click();   // "О программе..."
    void N16Click();  // "Кол-во тестов на сайте"
    void N17Click();  // "Последняя версия на сайте"
    void N18Click();  // "Помощь автору": the donation panel
    // The corner picture: the same as a click on the site link over it.
    void Image1Click();

signals:
    // The main window is closing: the program ends.
    void closing();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenu();
    void buildSurface();
    void buildLook();
    void buildMenuPictures();
    void enableAfterLogin();
    // Start-up: a results database that cannot take results is named with its reason.
    void sayWriteProblem();
    static QString testingRefusal(const QString &problem);
    QAction *addItem(QMenu *menu, const char *name, const QString &caption, bool enabled);

    AppContext &m_context;
    TForm2 *m_form2 = nullptr;
    TForm3 *m_form3 = nullptr;
    TForm4 *m_form4 = nullptr;

    QWidget *m_surface = nullptr;
    QLabel *m_sLabel1 = nullptr;                     // "Количество тем в базе: N"
    QLabel *m_outboxWaiting = nullptr;              // results waiting in this PC's outbox
    QLabel *m_sLabel6 = nullptr;                     // "Версия ..."
    LoginPanel *m_loginPanel = nullptr;              // rzpanel1
    CredentialsPanel *m_credentialsPanel = nullptr;  // rzPanel3
    ServerPanel *m_serverPanel = nullptr;            // serverPanel
    TopicCatalog *m_catalog = nullptr;               // sPanel1
    AboutPanel *m_aboutPanel = nullptr;              // rzpanel2
    DonationPanel *m_donationPanel = nullptr;        // sPanel4
    Picture *m_Image1 = nullptr;                     // the site picture in the lower right corner
    LinkLabel *m_RzURLLabel2 = nullptr;              // the invisible link to the site over Image1
    QString m_RzOpenDialog1File;                     // the database file chosen last
};

} // namespace vorkast
