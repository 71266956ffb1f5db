#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace vorkast {

class AppContext;

// The login panel of the main window (rzpanel1).
class LoginPanel : public QFrame {
    Q_OBJECT
public:
    LoginPanel(AppContext &context, QWidget *parent);

    // Shows the panel over the others with the focus in the login box.
    void showPanel();

    void sButton1Click();  // "Закрыть"
    void sButton2Click();  // "Войти"

signals:
    // A login succeeded; the main window enables what it unlocks.
    void loginAccepted();

private:
    void signInAsRole();
    // Disables "Войти" with the seconds left while failed attempts make the next one wait;
    // true while it has to wait.
    bool updateWait();
    void refuse(const QString &message);  // a wrong pair: the message, both boxes emptied
    void accept();  // logged in: the panel closes and the menus unlock

    AppContext &m_context;
    QLabel *m_sLabel2;        // "Введите Логин и Пароль для создания тестов ..."
    QLabel *m_RzLabel2;       // "Логин:"
    QLabel *m_RzLabel3;       // "Пароль:"
    QLineEdit *m_rzedit1;     // login box
    QLineEdit *m_rzEdit2;     // password box
    QPushButton *m_sButton1;  // "Закрыть"
    QPushButton *m_sButton2;  // "Войти"
    QTimer *m_waitTimer;      // counts the wait down on the button
};

} // namespace vorkast
