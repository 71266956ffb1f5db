/*
 * A fixed-size panel with boxes for the old and new login and password, laid out by hand from font
 * metrics. "Сменить" checks the old pair. On a server it goes through the database role; otherwise
 * it uses the pass rows and the login throttle that the shared AppContext also gives LoginPanel.
 * On a local database a match writes the new name and a fresh hash into the matching row. The
 * panel starts hidden until showPanel brings it up.
 */
#include "CredentialsPanel.h"

#include "AdminLookup.h"
#include "BusyCursor.h"
#include "Look.h"

#include "context/AppContext.h"
#include "context/ServerSignIn.h"
#include "context/GuardedConnect.h"
#include "platform/PasswordHash.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace vorkast {

namespace {

// The panel size in pixels; the title, boxes and buttons are all placed from these three values.
constexpr int kWidth = 369;
constexpr int kHeight = 361;
constexpr int kMargin = 20;

} // namespace

CredentialsPanel::CredentialsPanel(AppContext &context, QWidget *parent)
    : QFrame(parent)
    , m_context(context)
    , m_RzLabel12(new QLabel(QStringLiteral("Настроить логин/пароль."), this))
    , m_RzLabel14(new QLabel(labelText(QStringLiteral("Введите старый \r\rЛогин:\r\rПароль:")), this))
    , m_RzLabel15(new QLabel(labelText(QStringLiteral("Введите новый\r\rЛогин:\r\rПароль:")), this))
    , m_RzEdit3(new QLineEdit(this))
    , m_RzEdit4(new QLineEdit(this))
    , m_RzEdit5(new QLineEdit(this))
    , m_RzEdit6(new QLineEdit(this))
    , m_rzButton6(new QPushButton(QStringLiteral("Сменить"), this))
    , m_rzButton7(new QPushButton(QStringLiteral("Закрыть"), this))
{
    setObjectName(QStringLiteral("rzPanel3"));
    setProperty("panel", true);
    setFrameShape(QFrame::StyledPanel);
    setFixedSize(kWidth, kHeight);

    m_RzLabel12->setObjectName(QStringLiteral("RzLabel12"));
    m_RzLabel14->setObjectName(QStringLiteral("RzLabel14"));
    m_RzLabel15->setObjectName(QStringLiteral("RzLabel15"));
    m_RzEdit3->setObjectName(QStringLiteral("RzEdit3"));
    m_RzEdit4->setObjectName(QStringLiteral("RzEdit4"));
    m_RzEdit5->setObjectName(QStringLiteral("RzEdit5"));
    m_RzEdit6->setObjectName(QStringLiteral("RzEdit6"));
    m_rzButton6->setObjectName(QStringLiteral("rzButton6"));
    m_rzButton7->setObjectName(QStringLiteral("rzButton7"));

    m_RzLabel12->setFont(tahomaFont(14));
    m_RzLabel12->adjustSize();
    // The title is centred across the panel width, 14 px below its top.
    m_RzLabel12->move((kWidth - m_RzLabel12->width()) / 2, 14);

    // Each multi-line label names the two boxes beside its third and fifth lines.
    const QFont labelFont = tahomaFont(11);
    const QFontMetrics fm(labelFont);
    const int line = fm.lineSpacing();
    // The boxes start 14 px right of the wider of the two words. For example, if that word is 60
    // px wide, editX = 20 + 60 + 14 = 94 and editWidth = 369 − 94 − 20 = 255.
    const int editX = kMargin + std::max(fm.horizontalAdvance(QStringLiteral("Логин:")),
                                         fm.horizontalAdvance(QStringLiteral("Пароль:")))
        + 14;
    const int editWidth = kWidth - editX - kMargin;
    // bottom() is the title's last pixel row, so the first label starts 14 px below the title.
    int top = m_RzLabel12->geometry().bottom() + 14;
    for (auto [label, upper, lower] : {std::tuple{m_RzLabel14, m_RzEdit3, m_RzEdit4},
                                       std::tuple{m_RzLabel15, m_RzEdit5, m_RzEdit6}}) {
        label->setFont(labelFont);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->adjustSize();
        label->move(kMargin, top);
        for (auto [edit, row] : {std::pair{upper, 2}, std::pair{lower, 4}}) {
            edit->setMaxLength(255);
            edit->setFont(labelFont);
            const int h = edit->sizeHint().height();
            // Rows 2 and 4, counted from zero, are the label's third and fifth lines. Each box is
            // centred on its line: with a line of 18 and a box height of 24, the offset is (18 −
            // 24) / 2 = −3, so the box overhangs its line by 3 px above.
            edit->setGeometry(editX, top + row * line + (line - h) / 2, editWidth, h);
            // The label is sized to its whole text and lies under the boxes, so each box is raised
            // above it.
            edit->raise();
        }
        // The second label starts below the first label's five lines plus an 18 px gap.
        top += 5 * line + 18;
    }

    // Both buttons take the same width, at least 110 px, and a height of at least 28 px. They sit
    // 8 px either side of the centre line, with their bottom kMargin above the panel's bottom.
    const int buttonHeight = std::max(m_rzButton6->sizeHint().height(), 28);
    const int buttonWidth = std::max({m_rzButton6->sizeHint().width(), m_rzButton7->sizeHint().width(), 110});
    const int buttonY = kHeight - kMargin - buttonHeight;
    m_rzButton6->setGeometry(kWidth / 2 - 8 - buttonWidth, buttonY, buttonWidth, buttonHeight);
    m_rzButton7->setGeometry(kWidth / 2 + 8, buttonY, buttonWidth, buttonHeight);

    setTabOrder(m_RzEdit3, m_RzEdit4);
    setTabOrder(m_RzEdit4, m_RzEdit5);
    setTabOrder(m_RzEdit5, m_RzEdit6);
    setTabOrder(m_RzEdit6, m_rzButton6);
    setTabOrder(m_rzButton6, m_rzButton7);

    connectGuarded(m_context, m_rzButton6, &QPushButton::clicked, this, &CredentialsPanel::rzButton6Click);
    connectGuarded(m_context, m_rzButton7, &QPushButton::clicked, this, &CredentialsPanel::rzButton7Click);
    // Enter moves to the next box; in the last one it changes the credentials.
    connect(m_RzEdit3, &QLineEdit::returnPressed, m_RzEdit4, qOverload<>(&QWidget::setFocus));
    connect(m_RzEdit4, &QLineEdit::returnPressed, m_RzEdit5, qOverload<>(&QWidget::setFocus));
    connect(m_RzEdit5, &QLineEdit::returnPressed, m_RzEdit6, qOverload<>(&QWidget::setFocus));
    // click() emits clicked, so Enter in the last box goes through the same guarded handler as a
    // mouse click.
    connect(m_RzEdit6, &QLineEdit::returnPressed, m_rzButton6, &QPushButton::click);
    hide();
}

void CredentialsPanel::showPanel()
{
    show();
    raise();
    m_RzEdit3->setFocus();
}

void CredentialsPanel::rzButton6Click()
{
    const QString oldLogin = m_RzEdit3->text();
    const QString oldPassword = m_RzEdit4->text();
    const QString newLogin = m_RzEdit5->text();
    const QString newPassword = m_RzEdit6->text();
    // Any empty box stops here, before the throttle or any check, and is not counted as a failed
    // attempt.
    if (oldLogin.isEmpty() || oldPassword.isEmpty() || newLogin.isEmpty() || newPassword.isEmpty()) {
        m_context.dialogs.information(QStringLiteral("Все поля должны быть заполненными!"));
        return;
    }
    // The server branch bypasses the login throttle.
    if (onServer(m_context)) {
        changeRolePassword(oldLogin, oldPassword, newLogin, newPassword);
        return;
    }
    // The old pair is checked as a login is: failed checks make the next one wait.
    if (const int seconds = m_context.loginThrottle.secondsLeft(m_context.clock())) {
        m_context.dialogs.information(
            QStringLiteral("Слишком много неудачных попыток. Повторите через %1 с.").arg(seconds));
        return;
    }
    Query &apass = m_context.apass;
    // This replaces the shared query's selection; nothing here deactivates it afterwards.
    selectAdminRows(apass, oldLogin);
    PasswordHash::Check check = PasswordHash::Check::Mismatch;
    {
        // The busy cursor covers both the check of the old hash and the making of the new one.
        const BusyCursor busy;  // hashing takes a noticeable moment
        check = findAdminRow(apass, oldLogin, oldPassword);
        if (check == PasswordHash::Check::Match) {
            apass.edit();
            // Both the name and the hash are replaced in the row that findAdminRow left current;
            // the hash is made fresh whatever form the old one had.
            apass.setValue(QStringLiteral("name"), newLogin);
            apass.setValue(QStringLiteral("parol"), PasswordHash::make(newPassword));
            try {
                apass.post();
            } catch (...) {
                // On failure the edit is cancelled and the exception goes on, so neither the
                // throttle nor a message is updated here.
                apass.cancel();
                throw;
            }
        }
    }
    if (check != PasswordHash::Check::Match) {
        // A Refused hash counts as a failed attempt just as a wrong pair does.
        m_context.loginThrottle.failed(m_context.clock());
        m_context.dialogs.information(check == PasswordHash::Check::Refused
                                          ? refusedHashMessage()
                                          : QStringLiteral("Неверный старый логин или пароль."));
        return;
    }
    // The throttle is reset only after the new row has been posted.
    m_context.loginThrottle.succeeded();
    changed();
}

void CredentialsPanel::changed()
{
    // All four boxes are emptied, old and new passwords included, before the confirmation is
    // shown.
    for (QLineEdit *edit : {m_RzEdit3, m_RzEdit4, m_RzEdit5, m_RzEdit6})
        edit->clear();
    m_context.dialogs.information(
        QStringLiteral("Логин и пароль изменены. Не забудьте их. \rЕсли Вы забыли Логин-Пароль, зайдите на сайт "
                       "Pelmark в раздел Вопрос-Ответ. "));
}

// On a server the pair is a database role's: its password changes; its name, which other
// teachers' rights and the lab's set-up refer to, stays.
void CredentialsPanel::changeRolePassword(const QString &oldLogin, const QString &oldPassword,
                                          const QString &newLogin, const QString &newPassword)
{
    bool known = false;
    {
        const BusyCursor busy;
        // This path records no failure with the throttle, whatever the role check returns.
        known = checkServerRole(m_context, oldLogin, oldPassword);
    }
    if (!known) {
        m_context.dialogs.information(QStringLiteral("Неверный старый логин или пароль."));
        return;
    }
    // Only the password can change here, so the new login box must repeat the old login exactly.
    if (newLogin != oldLogin) {
        m_context.dialogs.information(QStringLiteral(
            "На сервере логин — это имя роли базы данных, его меняет администратор сервера. Введите старый логин "
            "в поле нового логина, чтобы сменить только пароль."));
        return;
    }
    changeServerPassword(m_context, oldLogin, newPassword);
    changed();
}

void CredentialsPanel::rzButton7Click()
{
    // This only hides the panel; the boxes keep whatever was typed.
    hide();
}

} // namespace vorkast
