/*
 * Builds a hidden frame holding a form for a PostgreSQL server address and password, and passes
 * the fields to checkServer or connectToServer. showPanel fills the form from the current Path1
 * when that is a server location, and clears the password each time. Both action buttons are wired
 * through connectGuarded. An exception from checking or connecting skips the rest of the handler,
 * so the panel stays open with the typed password. Only a successful connect clears the password
 * and hides the panel.
 */
#include "ServerPanel.h"

#include "BusyCursor.h"
#include "Look.h"
#include "ServerSettings.h"

#include "context/AppContext.h"
#include "context/GuardedConnect.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vorkast {

namespace {

// Every text field of the form is made here so they share one minimum width. The object name is
// what findChild and style sheets match on.
QLineEdit *box(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMinimumWidth(240);
    return edit;
}

} // namespace

ServerPanel::ServerPanel(AppContext &context, QWidget *parent)
    : QFrame(parent)
    , m_context(context)
    , m_host(box(this, "serverHost"))
    , m_port(new QSpinBox(this))
    , m_database(box(this, "serverDatabase"))
    , m_user(box(this, "serverUser"))
    , m_password(box(this, "serverPassword"))
    , m_check(new QPushButton(QStringLiteral("Проверить"), this))
    , m_connect(new QPushButton(QStringLiteral("Подключиться"), this))
    , m_close(new QPushButton(QStringLiteral("Закрыть"), this))
{
    setObjectName(QStringLiteral("serverPanel"));
    setProperty("panel", true);
    setFrameShape(QFrame::StyledPanel);
    m_port->setObjectName(QStringLiteral("serverPort"));
    // Any TCP port is accepted. 5432 is the usual PostgreSQL port and stays shown until showPanel
    // puts in the port of a saved server.
    m_port->setRange(1, 65535);
    m_port->setValue(5432);
    m_password->setEchoMode(QLineEdit::Password);
    m_check->setObjectName(QStringLiteral("serverCheck"));
    m_connect->setObjectName(QStringLiteral("serverConnect"));
    m_close->setObjectName(QStringLiteral("serverClose"));

    auto *title = new QLabel(QStringLiteral("Подключение к серверу базы данных"), this);
    title->setFont(tahomaFont(14));
    // The password may be left empty. Then nothing is added to the connection URI and the password
    // file supplies it.
    auto *hint = new QLabel(QStringLiteral("Пароль хранится в файле паролей PostgreSQL (~/.pgpass),\n"
                                           "а не в config.ini. Его можно не вводить, если он там уже есть."),
                            this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Сервер:"), m_host);
    form->addRow(QStringLiteral("Порт:"), m_port);
    form->addRow(QStringLiteral("База данных:"), m_database);
    form->addRow(QStringLiteral("Пользователь:"), m_user);
    form->addRow(QStringLiteral("Пароль:"), m_password);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_check);
    buttons->addStretch(1);
    buttons->addWidget(m_connect);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 14, 20, 16);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The frame takes its size from its layout here. connectServerClick in the main window centres
    // it on that width and height.
    adjustSize();

    connectGuarded(m_context, m_check, &QPushButton::clicked, this, &ServerPanel::checkClick);
    connectGuarded(m_context, m_connect, &QPushButton::clicked, this, &ServerPanel::connectClick);
    // Closing only hides the frame. The address fields keep their text until the next showPanel
    // overwrites them.
    connect(m_close, &QPushButton::clicked, this, &QWidget::hide);
    // Enter in the password field clicks Подключиться, so it goes through the same guarded
    // connectClick.
    connect(m_password, &QLineEdit::returnPressed, m_connect, &QPushButton::click);
    // Starts hidden. The main window shows it through showPanel.
    hide();
}

void ServerPanel::showPanel()
{
    // A Path1 that is a file path leaves the fields as they were last typed. Only a server
    // location refills all four.
    if (isServerLocation(m_context.config.path1)) {
        const ServerAddress a = serverAddress(m_context.config.path1);
        m_host->setText(a.host);
        m_port->setValue(a.port);
        m_database->setText(a.database);
        m_user->setText(a.user);
    }
    // Cleared on every showing, so a password typed earlier is never shown again.
    m_password->clear();
    show();
    raise();
    m_host->setFocus();
}

void ServerPanel::checkClick()
{
    {
        // The scope ends the busy cursor before the message box appears. It also ends if
        // checkServer throws.
        const BusyCursor busy;
        checkServer({m_host->text().trimmed(), m_port->value(), m_database->text().trimmed(),
                     m_user->text().trimmed()},
                    m_password->text());
    }
    // Reached only when checkServer returned without throwing, that is, both databases opened.
    m_context.dialogs.information(QStringLiteral("Соединение с сервером установлено, таблицы Vorkast на месте."));
}

void ServerPanel::connectClick()
{
    // The port needs no test because the spin box keeps it within 1 to 65535. The password may be
    // empty.
    if (m_host->text().trimmed().isEmpty() || m_database->text().trimmed().isEmpty()
        || m_user->text().trimmed().isEmpty()) {
        m_context.dialogs.information(QStringLiteral("Укажите сервер, базу данных и пользователя."));
        return;
    }
    // Receives the path of the config file that connectToServer wrote, for the message below.
    QString written;
    {
        const BusyCursor busy;
        written = connectToServer(m_context,
                                  {m_host->text().trimmed(), m_port->value(), m_database->text().trimmed(),
                                   m_user->text().trimmed()},
                                  m_password->text());
    }
    // Runs only after connectToServer succeeded, so a refused server leaves the typed password in
    // place for another try.
    m_password->clear();
    hide();
    // \r is the line break these messages use. The path is shown with the platform's separators.
    m_context.dialogs.information(QStringLiteral("Программа подключена к серверу. Адрес сохранён в файле настроек:\r")
                                  + QDir::toNativeSeparators(written));
}

} // namespace vorkast
