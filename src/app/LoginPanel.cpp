/*
 * The login panel of the main window. "Войти" first consults the login throttle shared through
 * AppContext. It then signs in either as a server database role or against the pass rows, and
 * refuses or accepts the pair. While failed attempts impose a wait, updateWait keeps the button
 * disabled with a countdown, driven by a one-second timer and by typing. A local success emits
 * loginAccepted, sets the context's loggedIn and then upgrades the stored hash if it is weak.
 */
#include "LoginPanel.h"

#include "AdminLookup.h"
#include "BusyCursor.h"
#include "Look.h"

#include "context/AppContext.h"
#include "context/ServerSignIn.h"
#include "context/GuardedConnect.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

namespace vorkast {

namespace {

// Each box takes up to 255 characters in Tahoma 14 and is at least 260 px wide.
QLineEdit *newEdit(const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(255);
    edit->setFont(tahomaFont(14));
    edit->setMinimumWidth(260);
    return edit;
}

const QString kLogIn = QStringLiteral("Войти");
const QString kWrongPair = QStringLiteral("Логин или Пароль неправильный, введите заново");

} // namespace

LoginPanel::LoginPanel(AppContext &context, QWidget *parent)
    : QFrame(parent)
    , m_context(context)
    , m_sLabel2(new QLabel(this))
    , m_RzLabel2(new QLabel(QStringLiteral("Логин:"), this))
    , m_RzLabel3(new QLabel(QStringLiteral("Пароль:"), this))
    , m_rzedit1(newEdit("rzedit1", this))
    , m_rzEdit2(newEdit("rzEdit2", this))
    , m_sButton1(new QPushButton(QStringLiteral("Закрыть"), this))
    , m_sButton2(new QPushButton(kLogIn, this))
    , m_waitTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("rzpanel1"));
    setProperty("panel", true);
    setFrameShape(QFrame::StyledPanel);
    setFixedSize(569, 329);

    m_sLabel2->setObjectName(QStringLiteral("sLabel2"));
    m_sLabel2->setText(labelText(
        QStringLiteral("Введите Логин и Пароль для создания тестов \r           или просмотра результатов")));
    m_sLabel2->setFont(tahomaFont(15));
    m_RzLabel2->setObjectName(QStringLiteral("RzLabel2"));
    m_RzLabel3->setObjectName(QStringLiteral("RzLabel3"));
    for (QLabel *label : {m_RzLabel2, m_RzLabel3})
        label->setFont(comicFont(27, label->text()));  // 20 pt
    m_RzLabel2->setBuddy(m_rzedit1);
    m_RzLabel3->setBuddy(m_rzEdit2);
    m_rzEdit2->setEchoMode(QLineEdit::Password);
    m_sButton1->setObjectName(QStringLiteral("sButton1"));
    m_sButton2->setObjectName(QStringLiteral("sButton2"));

    auto *boxes = new QGridLayout;
    boxes->setHorizontalSpacing(16);
    boxes->setVerticalSpacing(18);
    boxes->addWidget(m_RzLabel2, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    boxes->addWidget(m_rzedit1, 0, 1);
    boxes->addWidget(m_RzLabel3, 1, 0, Qt::AlignRight | Qt::AlignVCenter);
    boxes->addWidget(m_rzEdit2, 1, 1);
    auto *centred = new QHBoxLayout;
    centred->addStretch();
    centred->addLayout(boxes);
    // Spare width is split one part left and two parts right, so the boxes sit left of centre.
    centred->addStretch(2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_sButton2);
    buttons->addSpacing(12);
    buttons->addWidget(m_sButton1);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 16, 12, 20);
    layout->addWidget(m_sLabel2, 0, Qt::AlignHCenter);
    layout->addStretch();
    layout->addLayout(centred);
    layout->addStretch();
    layout->addLayout(buttons);

    setTabOrder(m_rzedit1, m_rzEdit2);
    setTabOrder(m_rzEdit2, m_sButton2);
    setTabOrder(m_sButton2, m_sButton1);

    connectGuarded(m_context, m_sButton1, &QPushButton::clicked, this, &LoginPanel::sButton1Click);
    connectGuarded(m_context, m_sButton2, &QPushButton::clicked, this, &LoginPanel::sButton2Click);
    // Enter in the login box moves on to the password; Enter in the password logs in.
    connect(m_rzedit1, &QLineEdit::returnPressed, m_rzEdit2, qOverload<>(&QWidget::setFocus));
    connect(m_rzEdit2, &QLineEdit::returnPressed, m_sButton2, &QPushButton::click);
    // The wait is counted down by the second and looked at again whenever the user types.
    m_waitTimer->setInterval(1000);
    connect(m_waitTimer, &QTimer::timeout, this, &LoginPanel::updateWait);
    for (QLineEdit *edit : {m_rzedit1, m_rzEdit2})
        connect(edit, &QLineEdit::textEdited, this, &LoginPanel::updateWait);
    hide();
}

void LoginPanel::showPanel()
{
    show();
    raise();
    m_rzedit1->setFocus();
    updateWait();
    PasswordHash::dummy();  // made now, so that the first unknown login takes no longer than others
}

bool LoginPanel::updateWait()
{
    const int seconds = m_context.loginThrottle.secondsLeft(m_context.clock());
    // While waiting, the button is disabled and shows the seconds left in place of "Войти".
    m_sButton2->setEnabled(seconds == 0);
    m_sButton2->setText(seconds == 0 ? kLogIn : QStringLiteral("Повторите через %1 с").arg(seconds));
    // The timer stops at zero. It is started only when it is not already running, so repeated
    // calls do not restart its count.
    if (seconds == 0)
        m_waitTimer->stop();
    else if (!m_waitTimer->isActive())
        m_waitTimer->start();
    return seconds > 0;
}

void LoginPanel::sButton1Click()
{
    hide();
}

void LoginPanel::sButton2Click()
{
    // A click during a wait only refreshes the button.
    if (updateWait())
        return;
    if (onServer(m_context)) {
        signInAsRole();
        return;
    }
    Query &apass = m_context.apass;
    const QString login = m_rzedit1->text();
    const QString password = m_rzEdit2->text();
    // The selection is made before the empty-field check so that the scope guard below deactivates
    // the query on every exit.
    selectAdminRows(apass, login);
    const auto deactivate = qScopeGuard([&apass] { apass.setActive(false); });  // however the handler ends

    // Empty fields are not counted as a failed attempt.
    if (login.isEmpty() || password.isEmpty()) {
        m_context.dialogs.information(QStringLiteral("Заполните Логин и Пароль!"));
        return;
    }
    PasswordHash::Check check = PasswordHash::Check::Mismatch;
    {
        const BusyCursor busy;  // checking a password hash takes a noticeable moment
        check = findAdminRow(apass, login, password);
    }
    if (check != PasswordHash::Check::Match) {
        // A Refused hash is recorded as a failure just as a wrong pair is.
        refuse(check == PasswordHash::Check::Refused ? refusedHashMessage() : kWrongPair);
        return;
    }
    // accept does not touch the query, so the matched row is still current for the upgrade. If the
    // upgrade throws, the user stays logged in.
    accept();
    upgradeAdminPassword(apass, password);
}

void LoginPanel::refuse(const QString &message)
{
    // The failure is recorded before updateWait runs, so the button shows the new wait at once.
    m_context.loginThrottle.failed(m_context.clock());
    m_context.dialogs.information(message);
    m_rzedit1->clear();
    m_rzEdit2->clear();
    m_rzedit1->setFocus();
    updateWait();
}

void LoginPanel::accept()
{
    m_context.loginThrottle.succeeded();
    // Slots connected to loginAccepted run before loggedIn is set to true.
    emit loginAccepted();
    hide();
    m_rzedit1->clear();
    m_rzEdit2->clear();
    m_context.loggedIn = true;
}

// On a server the pair is a database role's: the program goes on with that role's rights.
void LoginPanel::signInAsRole()
{
    const QString login = m_rzedit1->text();
    const QString password = m_rzEdit2->text();
    if (login.isEmpty() || password.isEmpty()) {
        m_context.dialogs.information(QStringLiteral("Заполните Логин и Пароль!"));
        return;
    }
    bool known = false;
    {
        const BusyCursor busy;
        // signInOnServer runs only after the role check succeeds. A failed check goes through
        // refuse, so it counts with the throttle like a local failure.
        known = checkServerRole(m_context, login, password);
        if (known)
            signInOnServer(m_context, login, password);
    }
    if (!known) {
        refuse(kWrongPair);
        return;
    }
    accept();
}

} // namespace vorkast
