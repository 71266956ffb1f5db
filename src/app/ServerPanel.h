#pragma once

#include <QFrame>

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vorkast {

class AppContext;

// The settings panel "Подключиться к серверу…": host, port, database, user and password of a
// PostgreSQL server for a computer lab, a check, and connecting (written into config.ini).
class ServerPanel : public QFrame {
    Q_OBJECT
public:
    ServerPanel(AppContext &context, QWidget *parent);

    // Shows the panel filled in from the server the program uses now, if any.
    void showPanel();

    void checkClick();    // "Проверить"
    void connectClick();  // "Подключиться"

private:
    AppContext &m_context;
    QLineEdit *m_host;
    QSpinBox *m_port;
    QLineEdit *m_database;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QPushButton *m_check;
    QPushButton *m_connect;
    QPushButton *m_close;
};

} // namespace vorkast
