/*
 * Implements the program's Dialogs interface with Qt widgets: message boxes, a password prompt,
 * file pickers, print preview, a first-start form and a progress dialog. Each dialog is parented
 * to whatever window is active at the time of the call and titled with the application name, or a
 * fixed name when none is set. Message texts pass through lines() so their CR breaks show as line
 * breaks. Progress is returned as a heap object wrapping a QProgressDialog, owned by the caller
 * through unique_ptr.
 */
#include "QtDialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>

namespace vorkast {

namespace {

// May be null when no window of the program is active, and the dialog then opens without a parent.
QWidget *parentWindow()
{
    return QApplication::activeWindow();
}

QString title()
{
    return QApplication::applicationName().isEmpty() ? QStringLiteral("Vorkast") : QApplication::applicationName();
}

// Message texts use CR as the line break; Qt wants LF.
QString lines(const QString &text)
{
    QString t = text;
    // CRLF is replaced before a lone CR so a Windows break becomes one LF rather than two:
    // "a\r\nb" gives "a\nb".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

// Progress shown as a QProgressDialog over the range 0..maximum, modal to its window, living and
// closing with this object.
class QtProgress : public Progress {
public:
    QtProgress(const QString &label, int maximum)
        : m_dialog(label, QStringLiteral("Отмена"), 0, maximum, parentWindow())
    {
        m_dialog.setWindowTitle(title());
        m_dialog.setWindowModality(Qt::WindowModal);
        // The dialog appears only once the work has lasted 300 ms, so short jobs never flash it.
        m_dialog.setMinimumDuration(300);
        m_dialog.setValue(0);
    }
    void setValue(int value) override
    {
        m_dialog.setValue(value);
        // Handling events here repaints the dialog and lets a click on Cancel register while the
        // caller's loop keeps the GUI thread busy; wasCanceled() then reports it.
        QApplication::processEvents();
    }
    bool wasCanceled() const override { return m_dialog.wasCanceled(); }

private:
    QProgressDialog m_dialog;
};

} // namespace

void QtDialogs::information(const QString &text)
{
    QMessageBox::information(parentWindow(), title(), lines(text));
}

void QtDialogs::error(const QString &text)
{
    QMessageBox::critical(parentWindow(), title(), lines(text));
}

// Cancel is the default button, so Enter and Escape both give false; only an explicit OK returns
// true.
bool QtDialogs::confirmError(const QString &text)
{
    return QMessageBox::critical(parentWindow(), QStringLiteral("Ошибка"), lines(text),
                                 QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
        == QMessageBox::Ok;
}

int QtDialogs::choose(const QString &text, const QStringList &buttons)
{
    QMessageBox box(QMessageBox::Question, title(), lines(text), QMessageBox::NoButton, parentWindow());
    QList<QAbstractButton *> pressed;
    // Each caption becomes an accept-role button, and the result is that caption's position in
    // `buttons`; the first caption is the default.
    for (const QString &caption : buttons)
        pressed << box.addButton(caption, QMessageBox::AcceptRole);
    if (!pressed.isEmpty())
        box.setDefaultButton(qobject_cast<QPushButton *>(pressed.first()));
    box.exec();
    // When the box closes without one of the added buttons, clickedButton() is not in the list and
    // indexOf gives -1.
    return static_cast<int>(pressed.indexOf(box.clickedButton()));
}

QString QtDialogs::askPassword(const QString &text)
{
    return QInputDialog::getText(parentWindow(), title(), text, QLineEdit::Password);
}

QString QtDialogs::openFile(const QString &filter, const QString &startPath)
{
    return QFileDialog::getOpenFileName(parentWindow(), QString(), startPath, filter);
}

QString QtDialogs::saveFile(const QString &filter, const QString &startPath)
{
    return QFileDialog::getSaveFileName(parentWindow(), QString(), startPath, filter);
}

bool QtDialogs::print(QPrinter &printer, const std::function<void(QPrinter &)> &paint)
{
    QPrintPreviewDialog preview(&printer, parentWindow());
    preview.setWindowTitle(title() + QStringLiteral(" — предварительный просмотр"));
    // The preview asks for pages each time it repaints or prints, so `paint` may run several
    // times. Capturing it by reference holds because exec() returns before this function does.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&paint](QPrinter *p) { paint(*p); });
    if (QWidget *parent = parentWindow())
        preview.resize(parent->size().expandedTo(QSize(800, 600)));
    return preview.exec() == QDialog::Accepted;
}

FirstStartAnswer QtDialogs::firstStart(const QString &dataFolder, bool serverOffered)
{
    // Every widget below is a child of this stack dialog and is destroyed with it when the
    // function returns.
    QDialog dialog(parentWindow());
    dialog.setObjectName(QStringLiteral("firstStartDialog"));
    dialog.setWindowTitle(title() + QStringLiteral(" — первый запуск"));
    auto *intro = new QLabel(QStringLiteral("Файл настроек config.ini не найден: программа, похоже, запущена впервые.\n"
                                            "С какими базами данных работать?"),
                             &dialog);
    auto *create = new QRadioButton(QStringLiteral("Создать новые базы данных с примерами тестов"), &dialog);
    auto *where = new QLabel(QStringLiteral("Папка: ") + dataFolder, &dialog);
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    where->setWordWrap(true);
    auto *login = new QLineEdit(QStringLiteral("admin"), &dialog);
    auto *password = new QLineEdit(&dialog);
    password->setEchoMode(QLineEdit::Password);
    auto *repeat = new QLineEdit(&dialog);
    repeat->setEchoMode(QLineEdit::Password);
    auto *credentials = new QFormLayout;
    credentials->setContentsMargins(24, 0, 0, 0);
    credentials->addRow(where);
    credentials->addRow(QStringLiteral("Логин администратора:"), login);
    credentials->addRow(QStringLiteral("Пароль:"), password);
    credentials->addRow(QStringLiteral("Пароль ещё раз:"), repeat);
    auto *choose = new QRadioButton(
        QStringLiteral("Выбрать готовые файлы баз данных (сначала resultaty.tsb, затем testy.tsb)"), &dialog);
    auto *server = new QRadioButton(QStringLiteral("Подключиться к серверу компьютерного класса"), &dialog);
    server->setVisible(serverOffered);
    auto *problem = new QLabel(&dialog);
    problem->setStyleSheet(QStringLiteral("color: #b00000"));
    create->setChecked(true);
    auto *group = new QButtonGroup(&dialog);
    for (QRadioButton *b : {create, choose, server})
        group->addButton(b);
    // The login and password fields apply only to creating new databases, so they follow that
    // option's checked state.
    auto enableCredentials = [=] {
        for (QWidget *w : {static_cast<QWidget *>(login), static_cast<QWidget *>(password),
                           static_cast<QWidget *>(repeat)})
            w->setEnabled(create->isChecked());
    };
    QObject::connect(group, &QButtonGroup::buttonToggled, &dialog, enableCredentials);

    auto *buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("Продолжить"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Не сейчас"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Continue validates before closing. For new databases, an empty trimmed login, an empty
    // password or a differing repeat shows the reason in red and keeps the dialog open.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [=, &dialog] {
        if (create->isChecked()) {
            if (login->text().trimmed().isEmpty() || password->text().isEmpty()) {
                problem->setText(QStringLiteral("Введите логин и пароль администратора."));
                return;
            }
            if (password->text() != repeat->text()) {
                problem->setText(QStringLiteral("Пароли не совпадают."));
                return;
            }
        }
        dialog.accept();
    });

    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(intro);
    layout->addWidget(create);
    layout->addLayout(credentials);
    layout->addWidget(choose);
    layout->addWidget(server);
    layout->addWidget(problem);
    layout->addWidget(buttons);
    dialog.setMinimumWidth(520);

    FirstStartAnswer answer;
    // "Не сейчас" or closing the window gives a default-constructed answer.
    if (dialog.exec() != QDialog::Accepted)
        return answer;
    // The group is exclusive and starts with the first option checked, so the final branch means
    // the server option. The login is trimmed; the password is kept exactly as typed.
    if (create->isChecked()) {
        answer.choice = FirstStartAnswer::Choice::CreateNew;
        answer.login = login->text().trimmed();
        answer.password = password->text();
    } else if (choose->isChecked()) {
        answer.choice = FirstStartAnswer::Choice::ChooseFiles;
    } else {
        answer.choice = FirstStartAnswer::Choice::Server;
    }
    return answer;
}

std::unique_ptr<Progress> QtDialogs::progress(const QString &label, int maximum)
{
    return std::make_unique<QtProgress>(label, maximum);
}

} // namespace vorkast
