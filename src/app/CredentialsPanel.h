#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vorkast {

class AppContext;

// The panel that changes the administrator's login and password (rzPanel3).
class CredentialsPanel : public QFrame {
    Q_OBJECT
public:
    CredentialsPanel(AppContext &context, QWidget *parent);

    // Shows the panel over the others with the focus in the old login box.
    void showPanel();

    void rzButton6Click();  // "Сменить"
    void rzButton7Click();  // "Закрыть"

private:
    void changeRolePassword(const QString &oldLogin, const QString &oldPassword, const QString &newLogin,
                            const QString &newPassword);
    void changed();  // the boxes emptied and the confirmation shown

    AppContext &m_context;
    QLabel *m_RzLabel12;       // "Настроить логин/пароль."
    QLabel *m_RzLabel14;       // "Введите старый" over "Логин:" and "Пароль:"
    QLabel *m_RzLabel15;       // "Введите новый" over "Логин:" and "Пароль:"
    QLineEdit *m_RzEdit3;      // old login
    QLineEdit *m_RzEdit4;      // old password
    QLineEdit *m_RzEdit5;      // new login
    QLineEdit *m_RzEdit6;      // new password
    QPushButton *m_rzButton6;  // "Сменить"
    QPushButton *m_rzButton7;  // "Закрыть"
};

} // namespace vorkast
