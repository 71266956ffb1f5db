/*
 * Drives the program's login and credential-change panels through real widget events against a
 * fixture database. It checks the dialogs recorded, the stored pass rows, the menu states and the
 * logged-in flag. The Program helper wraps an AppFixture and its main form: it seeds an
 * administrator whose password is a PasswordHash::make value, starts the app, types key by key,
 * opens menus by clicking the menu bar, and reads the pass table as name|parol strings. Each test
 * builds its own Program, so no state passes between tests. Tests that need a particular stored
 * value build Program(false) and add the row through the fixture after start-up.
 */
#include "support/AppFixture.h"

#include "app/TForm1.h"
#include "platform/PasswordHash.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPasswordDigestor>
#include <QPushButton>
#include <QtTest>

using namespace vorkast;
using namespace vorkast::test;

namespace {

// These texts are compared exactly with what the fixture's dialog recorder captured, so any change
// to the program's wording must be copied here.
const QString kFillIn = QStringLiteral("Заполните Логин и Пароль!");
const QString kWrongPair = QStringLiteral("Логин или Пароль неправильный, введите заново");
const QString kAllFields = QStringLiteral("Все поля должны быть заполненными!");
const QString kWrongOld = QStringLiteral("Неверный старый логин или пароль.");
// The \r inside the text is part of the expected message and must match character for character.
const QString kChanged = QStringLiteral(
    "Логин и пароль изменены. Не забудьте их. \rЕсли Вы забыли Логин-Пароль, зайдите на сайт Pelmark в раздел "
    "Вопрос-Ответ. ");

// Expected both from a login and from a credential change when the stored hash's cost parameters
// are too large to compute.
const QString kRefusedHash = QStringLiteral(
    "Пароль этого логина хранится с недопустимо большими параметрами хеширования и не проверяется. Обратитесь к "
    "администратору: пароль нужно задать заново.");

// A row as the program wrote it before Argon2id: PBKDF2-HMAC-SHA256, 100000 rounds.
QString pbkdf2Row(const QString &password)
{
    // A fixed salt makes the row deterministic. The row's fields are the scheme, the round count,
    // the base64 salt and the base64 32-byte key, separated by '$'.
    const QByteArray salt("0123456789abcdef");
    const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                                              100000, 32);
    return QStringLiteral("pbkdf2-sha256$100000$%1$%2").arg(QString::fromLatin1(salt.toBase64()),
                                                             QString::fromLatin1(key.toBase64()));
}

// Menu items a successful login enables. Tests check that all of them are on after success, and
// that all but N14 are off after a refusal.
const char *const kUnlocked[] = {"N7", "N5", "N10", "N12", "N15", "testymdb1", "N14"};

// The program over a fresh fixture with one administrator whose password is stored hashed.
struct Program {
    AppFixture fx;
    TForm1 *form = nullptr;

    // With withAdmin false the pass table starts empty, so a test can add a row holding exactly
    // the stored value it needs, plain text included.
    explicit Program(bool withAdmin = true)
    {
        if (withAdmin)
            fx.addAdmin(QStringLiteral("Admin"), PasswordHash::make(QStringLiteral("Secret")));
        fx.start();
        form = fx.app->form1();
    }

    // Finds a child by object name through the fixture's child helper; names are passed as
    // Latin-1.
    template <typename T>
    T *w(const char *name) { return child<T>(form, QString::fromLatin1(name)); }
    QLineEdit *edit(const char *name) { return w<QLineEdit>(name); }
    bool enabled(const char *item) { return form->menuItem(QString::fromLatin1(item))->isEnabled(); }

    // Opens a top-level menu as a click on the menu bar does.
    void openMenu(const char *item)
    {
        QAction *top = form->menuItem(QString::fromLatin1(item));
        QMenuBar *bar = form->menuBar();
        // Clicking the centre of the action's rectangle on the bar runs the same reaction as a
        // user opening the menu. Closing the popup afterwards leaves no menu open for the next
        // step.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
        top->menu()->close();
    }

    // Types `text` key by key (Cyrillic too) into an emptied box.
    void type(const char *box, const QString &text)
    {
        QLineEdit *e = edit(box);
        e->clear();
        for (const QChar c : text) {
            // Key_unknown carrying the character as event text makes QLineEdit insert that text
            // regardless of keyboard layout, which is how Cyrillic characters get typed.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(e, &press);
            QApplication::sendEvent(e, &release);
        }
        // The expectation is cut to maxLength, so a limited box still passes. With a limit of 5,
        // typing "Secret" expects "Secre".
        QCOMPARE_EQ(e->text(), text.left(e->maxLength()));
    }

    void login(const QString &login, const QString &password)
    {
        // Each box is cleared before typing, so whatever an earlier attempt left there does not
        // matter.
        type("rzedit1", login);
        type("rzEdit2", password);
        QTest::mouseClick(w<QPushButton>("sButton2"), Qt::LeftButton);
    }

    // The boxes are filled in the order old login, old password, new login, new password, then the
    // panel's confirm button is clicked.
    void changeCredentials(const QString &oldLogin, const QString &oldPassword, const QString &newLogin,
                           const QString &newPassword)
    {
        type("RzEdit3", oldLogin);
        type("RzEdit4", oldPassword);
        type("RzEdit5", newLogin);
        type("RzEdit6", newPassword);
        QTest::mouseClick(w<QPushButton>("rzButton6"), Qt::LeftButton);
    }

    QVariantList passRows()
    {
        // Joining name and parol with '|' and ordering by the quoted "index" column lets a whole
        // table be compared as one list, e.g. "Admin|$argon2id$…".
        return fx.column(DatabaseKind::Results, QStringLiteral("SELECT name || '|' || parol FROM pass ORDER BY \"index\""));
    }
};

} // namespace

class TstLogin : public QObject {
    Q_OBJECT

private slots:
    void menusAskForTheLoginUntilItSucceeds()
    {
        Program p;
        auto *panel = p.w<QWidget>("rzpanel1");
        // Hiding the panel before each menu opens proves that this particular menu showed it
        // again.
        for (const char *top : {"N6", "N4", "N11"}) {
            panel->hide();
            p.openMenu(top);
            QVERIFY2(panel->isVisible(), top);
        }
        QCOMPARE(p.form->focusWidget(), p.edit("rzedit1"));
        QCOMPARE(p.edit("rzEdit2")->echoMode(), QLineEdit::Password);

        // "Закрыть" hides the panel and keeps what was typed.
        p.type("rzedit1", QStringLiteral("Admin"));
        QTest::mouseClick(p.w<QPushButton>("sButton1"), Qt::LeftButton);
        QVERIFY(!panel->isVisible());
        QCOMPARE(p.edit("rzedit1")->text(), QStringLiteral("Admin"));

        // Keyboard only: Enter in the login box moves on, Enter in the password box logs in.
        p.openMenu("N6");
        p.type("rzedit1", QStringLiteral("Admin"));
        QTest::keyClick(p.edit("rzedit1"), Qt::Key_Return);
        QCOMPARE(p.form->focusWidget(), p.edit("rzEdit2"));
        p.type("rzEdit2", QStringLiteral("Secret"));
        QTest::keyClick(p.edit("rzEdit2"), Qt::Key_Return);
        // An empty call list means the successful login showed no dialog at all.
        QVERIFY(p.fx.dialogs.calls.isEmpty());
        QVERIFY(p.fx.context().loggedIn);
        QVERIFY(!panel->isVisible());
        for (const char *item : kUnlocked)
            QVERIFY2(p.enabled(item), item);
        QVERIFY(p.edit("rzedit1")->text().isEmpty() && p.edit("rzEdit2")->text().isEmpty());
        // The apass query is not left open after the lookup.
        QVERIFY(!p.fx.context().apass.isActive());

        // Once logged in, opening the same menus no longer shows the login panel.
        for (const char *top : {"N6", "N4", "N11"}) {
            p.openMenu(top);
            QVERIFY2(!panel->isVisible(), top);
        }
    }

    // Empty fields are refused before any lookup and keep their text. A pair that was looked up
    // and failed empties both boxes. The quote row checks that quote characters are matched as
    // literal text.
    void refusedLogins_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("boxesEmptied");
        QTest::newRow("both empty") << "" << "" << kFillIn << false;
        QTest::newRow("password empty") << "Admin" << "" << kFillIn << false;
        QTest::newRow("login empty") << "" << "Secret" << kFillIn << false;
        QTest::newRow("login in other case") << "admin" << "Secret" << kWrongPair << true;
        QTest::newRow("password in other case") << "Admin" << "secret" << kWrongPair << true;
        QTest::newRow("unknown login") << "Teacher" << "Secret" << kWrongPair << true;
        QTest::newRow("quote in login") << "Admin\" or \"1\"=\"1" << "x\" or \"1\"=\"1" << kWrongPair << true;
    }
    void refusedLogins()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(bool, boxesEmptied);
        Program p;
        // Calling the menu handler directly shows the login panel without going through the menu
        // bar.
        p.form->N6Click();
        p.login(login, password);
        QCOMPARE(p.fx.dialogs.informations(), QStringList{message});
        QVERIFY(p.fx.dialogs.errors().isEmpty());
        QCOMPARE(p.edit("rzedit1")->text(), boxesEmptied ? QString() : login);
        QCOMPARE(p.edit("rzEdit2")->text(), boxesEmptied ? QString() : password);
        QVERIFY(!p.fx.context().loggedIn);
        QVERIFY(p.w<QWidget>("rzpanel1")->isVisible());
        QVERIFY(!p.fx.context().apass.isActive());
        for (const char *item : kUnlocked) {
            if (qstrcmp(item, "N14") != 0)  // enabled from the start
                QVERIFY2(!p.enabled(item), item);
        }
    }

    // Rows differing only in the case of the name: the one whose name matches exactly is used.
    void namesDifferingInCaseAreDistinct()
    {
        // This test builds its fixture by hand because it needs two rows in place before start-up.
        AppFixture fx;
        fx.addAdmin(QStringLiteral("ADMIN"), PasswordHash::make(QStringLiteral("one")));
        fx.addAdmin(QStringLiteral("admin"), PasswordHash::make(QStringLiteral("two")));
        fx.start();
        TForm1 *form = fx.app->form1();
        auto *login = child<QLineEdit>(form, QStringLiteral("rzedit1"));
        auto *password = child<QLineEdit>(form, QStringLiteral("rzEdit2"));
        login->setText(QStringLiteral("admin"));
        password->setText(QStringLiteral("one"));
        form->findChild<QPushButton *>(QStringLiteral("sButton2"))->click();
        // "admin" with the "ADMIN" row's password fails, so the lookup matched the name
        // case-sensitively rather than taking the first case-insensitive match.
        QCOMPARE(fx.dialogs.informations(), QStringList{kWrongPair});
        login->setText(QStringLiteral("admin"));
        password->setText(QStringLiteral("two"));
        form->findChild<QPushButton *>(QStringLiteral("sButton2"))->click();
        QVERIFY(fx.context().loggedIn);
    }

    // Rows written before Argon2id log in once more and are then replaced by an Argon2id hash.
    void olderRowsAreReplacedByArgon2id_data()
    {
        // One row keeps the password as plain text; the other holds the PBKDF2 format built by
        // pbkdf2Row.
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain text") << QStringLiteral("Пароль");
        QTest::newRow("pbkdf2") << pbkdf2Row(QStringLiteral("Пароль"));
    }
    void olderRowsAreReplacedByArgon2id()
    {
        QFETCH(QString, stored);
        Program p(false);
        p.fx.addAdmin(QStringLiteral("Учитель"), stored);
        p.login(QStringLiteral("Учитель"), QStringLiteral("пароль"));  // plain text still compared exactly
        QCOMPARE(p.fx.dialogs.informations(), QStringList{kWrongPair});
        // A failed attempt leaves the older row untouched: it is rehashed only after a successful
        // check.
        QCOMPARE(p.passRows(), QVariantList{QStringLiteral("Учитель|") + stored});

        p.login(QStringLiteral("Учитель"), QStringLiteral("Пароль"));
        QVERIFY(p.fx.context().loggedIn);
        const QString rehashed = p.fx.column(DatabaseKind::Results, QStringLiteral("SELECT parol FROM pass")).value(0).toString();
        QVERIFY2(rehashed.startsWith(QStringLiteral("$argon2id$")), qPrintable(rehashed));
        // The new hash uses current parameters, so it would not be rehashed again on the next
        // login.
        QVERIFY(!PasswordHash::needsUpgrade(rehashed));
        QVERIFY(PasswordHash::verify(QStringLiteral("Пароль"), rehashed));
        QVERIFY(!PasswordHash::verify(QStringLiteral("пароль"), rehashed));

        // The next run logs in against the hash.
        p.fx.app.reset();
        // After destroying the app, the recorded dialogs are cleared and the app is restarted over
        // the same fixture database, so the login reads the rehashed row. The form pointer must be
        // refreshed because the previous form was destroyed.
        p.fx.dialogs.clear();
        p.fx.start();
        p.form = p.fx.app->form1();
        p.login(QStringLiteral("Учитель"), QStringLiteral("Пароль"));
        QVERIFY(p.fx.dialogs.calls.isEmpty());
        QVERIFY(p.fx.context().loggedIn);
    }

    // A hand-made row whose hash would take minutes is refused with its own message, not computed;
    // the row stays as it was.
    void absurdHashRefused()
    {
        Program p(false);
        // The cost parameters in this encoded string are above what the program accepts, so the
        // check is expected to refuse it before hashing.
        const QString absurd = QStringLiteral(
            "$argon2id$v=19$m=4194304,t=100,p=1$MDEyMzQ1Njc4OWFiY2RlZg$aSJ0SnBDpZ021ZIsMiimtyRvkbEth0BidFJeVTQuqJw");
        p.fx.addAdmin(QStringLiteral("Учитель"), absurd);
        p.login(QStringLiteral("Учитель"), QStringLiteral("Пароль"));
        QCOMPARE(p.fx.dialogs.informations(), QStringList{kRefusedHash});
        QVERIFY(!p.fx.context().loggedIn);
        QCOMPARE(p.passRows(), QVariantList{QStringLiteral("Учитель|") + absurd});

        p.fx.dialogs.clear();
        // The credential-change panel reaches the same refusal, so it also leaves the row
        // unchanged.
        p.form->N13Click();
        p.changeCredentials(QStringLiteral("Учитель"), QStringLiteral("Пароль"), QStringLiteral("x"), QStringLiteral("y"));
        QCOMPARE(p.fx.dialogs.informations(), QStringList{kRefusedHash});
        QCOMPARE(p.passRows(), QVariantList{QStringLiteral("Учитель|") + absurd});
    }

    // Five failures in a row are free; then each attempt waits 1, 2, 4 … s after the last failure
    // (at most 30 s), counted down on the disabled button. A success starts afresh.
    void failuresInARowMakeTheNextAttemptWait()
    {
        Program p;
        // The lambda captures now by reference, so moving now forward moves the time the program
        // sees without any real waiting.
        QDateTime now(QDate(2026, 5, 20), QTime(9, 0));
        p.fx.context().clock = [&now] { return now; };
        p.form->N6Click();
        auto *button = p.w<QPushButton>("sButton2");
        const QStringList logins{"Admin", "Teacher", "Admin", "admin", "Admin"};  // unknown logins count too
        for (const QString &login : logins) {
            QVERIFY(button->isEnabled());
            p.login(login, QStringLiteral("wrong"));
        }
        QCOMPARE(p.fx.dialogs.informations(), QStringList(5, kWrongPair));
        // The fifth failure already disables the button with a one-second wait.
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->text(), QStringLiteral("Повторите через 1 с"));

        // Enter in the password box does nothing while the button waits, the right password included.
        p.fx.dialogs.clear();
        p.type("rzedit1", QStringLiteral("Admin"));
        p.type("rzEdit2", QStringLiteral("Secret"));
        QTest::keyClick(p.edit("rzEdit2"), Qt::Key_Return);
        QVERIFY(p.fx.dialogs.calls.isEmpty());
        QVERIFY(!p.fx.context().loggedIn);

        // The wait is looked at again when the user types.
        const int waits[] = {2, 4, 8, 16, 30, 30};
        int previous = 1;
        for (const int wait : waits) {
            // Advancing to 1 ms before the wait ends still shows "1 с", because the remaining time
            // is shown rounded up. The next millisecond enables the button. With previous = 2,
            // that is 1999 ms, then 1 ms more. Typing is what makes the program look at the wait
            // again.
            now = now.addMSecs(previous * 1000 - 1);
            p.type("rzEdit2", QStringLiteral("wrong"));
            QCOMPARE(button->text(), QStringLiteral("Повторите через 1 с"));
            QVERIFY(!button->isEnabled());
            now = now.addMSecs(1);
            p.type("rzEdit2", QStringLiteral("wrong"));
            QVERIFY(button->isEnabled());
            QCOMPARE(button->text(), QStringLiteral("Войти"));
            p.login(QStringLiteral("Admin"), QStringLiteral("wrong"));
            QCOMPARE(button->text(), QStringLiteral("Повторите через %1 с").arg(wait));
            previous = wait;
        }

        // The credentials panel's check waits as well.
        p.fx.dialogs.clear();
        // The loop ended on a 30 s wait, so the change panel refuses with that figure and the
        // single Admin row stays in place.
        p.form->N13Click();
        p.changeCredentials(QStringLiteral("Admin"), QStringLiteral("Secret"), QStringLiteral("x"), QStringLiteral("y"));
        QCOMPARE(p.fx.dialogs.informations(),
                 QStringList{QStringLiteral("Слишком много неудачных попыток. Повторите через 30 с.")});
        QCOMPARE(p.passRows().size(), 1);
        QVERIFY(p.passRows().value(0).toString().startsWith(QStringLiteral("Admin|")));

        // The countdown, then the right pair logs in and the count starts again.
        p.fx.dialogs.clear();
        p.form->N6Click();
        // Thirty seconds take the clock past the last wait, so the right pair logs in silently and
        // the button caption returns to "Войти".
        now = now.addSecs(30);
        p.login(QStringLiteral("Admin"), QStringLiteral("Secret"));
        QVERIFY(p.fx.dialogs.calls.isEmpty());
        QVERIFY(p.fx.context().loggedIn);
        QCOMPARE(button->text(), QStringLiteral("Войти"));
        p.form->N6Click();  // logged in: the panel stays shut; fail from it directly
        // Four failures after a success stay below the five free ones, so the button stays
        // enabled: the count restarted.
        for (int i = 0; i < 4; ++i)
            p.login(QStringLiteral("Admin"), QStringLiteral("wrong"));
        QVERIFY(button->isEnabled());
    }

    void credentialsChange()
    {
        Program p;
        p.form->menuItem(QStringLiteral("N13"))->trigger();
        auto *panel = p.w<QWidget>("rzPanel3");
        QVERIFY(panel->isVisible());
        QCOMPARE(p.form->focusWidget(), p.edit("RzEdit3"));
        // The old-password box of the change panel shows its text, unlike the login panel's
        // password box.
        QCOMPARE(p.edit("RzEdit4")->echoMode(), QLineEdit::Normal);

        // A new pair with double quotes is stored as typed and can log in.
        const QString newLogin = QStringLiteral("Учитель \"1\"");
        const QString newPassword = QStringLiteral("новый\"пароль'");
        p.changeCredentials(QStringLiteral("Admin"), QStringLiteral("Secret"), newLogin, newPassword);
        QCOMPARE(p.fx.dialogs.informations(), QStringList{kChanged});
        for (const char *box : {"RzEdit3", "RzEdit4", "RzEdit5", "RzEdit6"})
            QVERIFY2(p.edit(box)->text().isEmpty(), box);
        QVERIFY(panel->isVisible());
        QVERIFY(!p.fx.context().loggedIn);  // changing is not logging in
        // Splitting on '|' is enough here because neither the new login nor a hash contains that
        // character.
        const QStringList row = p.passRows().value(0).toString().split(QLatin1Char('|'));
        QCOMPARE(row.value(0), newLogin);
        QVERIFY(PasswordHash::isHash(row.value(1)));

        p.fx.dialogs.clear();
        // The old pair no longer logs in once the row has been replaced.
        p.login(QStringLiteral("Admin"), QStringLiteral("Secret"));
        QCOMPARE(p.fx.dialogs.informations(), QStringList{kWrongPair});
        QVERIFY(!p.fx.context().loggedIn);
        p.fx.dialogs.clear();
        p.login(newLogin, newPassword);
        QVERIFY(p.fx.dialogs.calls.isEmpty());
        QVERIFY(p.fx.context().loggedIn);

        // "Закрыть" hides the panel and keeps the text.
        p.type("RzEdit5", QStringLiteral("x"));
        // The panel's close button hides it without clearing what was typed.
        QTest::mouseClick(p.w<QPushButton>("rzButton7"), Qt::LeftButton);
        QVERIFY(!panel->isVisible());
        QCOMPARE(p.edit("RzEdit5")->text(), QStringLiteral("x"));
    }

    // An empty field yields kAllFields; a wrong old password or an old login in a different case
    // yields kWrongOld.
    void credentialsRefused_data()
    {
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("message");
        QTest::newRow("new password empty") << QStringList{"Admin", "Secret", "Admin2", ""} << kAllFields;
        QTest::newRow("old login empty") << QStringList{"", "Secret", "Admin2", "x"} << kAllFields;
        QTest::newRow("wrong old password") << QStringList{"Admin", "secret", "Admin2", "x"} << kWrongOld;
        QTest::newRow("old login in other case") << QStringList{"ADMIN", "Secret", "Admin2", "x"} << kWrongOld;
    }
    void credentialsRefused()
    {
        QFETCH(QStringList, boxes);
        QFETCH(QString, message);
        Program p;
        p.form->N13Click();
        const QVariantList before = p.passRows();
        p.changeCredentials(boxes[0], boxes[1], boxes[2], boxes[3]);
        QCOMPARE(p.fx.dialogs.informations(), QStringList{message});
        // A refusal leaves the table unchanged, and each box keeps the text typed into it.
        QCOMPARE(p.passRows(), before);
        const char *names[] = {"RzEdit3", "RzEdit4", "RzEdit5", "RzEdit6"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(p.edit(names[i])->text(), boxes[i]);
    }

    // The old password of a plain-text row is checked exactly; the new one is stored hashed.
    void credentialsChangeOnAPlainTextRow()
    {
        Program p(false);
        p.fx.addAdmin(QStringLiteral("admin"), QStringLiteral("admin"));
        p.changeCredentials(QStringLiteral("admin"), QStringLiteral("admin"), QStringLiteral("admin"),
                            QStringLiteral("длинный пароль"));
        QCOMPARE(p.fx.dialogs.informations(), QStringList{kChanged});
        const QString stored = p.fx.column(DatabaseKind::Results, QStringLiteral("SELECT parol FROM pass")).value(0).toString();
        QVERIFY(PasswordHash::verify(QStringLiteral("длинный пароль"), stored));
        // The new password appears nowhere in the stored value as plain text.
        QVERIFY(!stored.contains(QStringLiteral("длинный")));
    }

    void loginWithoutResultsDatabase()
    {
        Program p;
        // With the results connection closed, the login reports one error dialog and no
        // information dialog, stays logged out, and leaves apass closed.
        p.fx.context().ADOConnection1.close();
        p.login(QStringLiteral("Admin"), QStringLiteral("Secret"));
        QCOMPARE(p.fx.dialogs.errors().size(), 1);
        QVERIFY(p.fx.dialogs.informations().isEmpty());
        QVERIFY(!p.fx.context().loggedIn);
        QVERIFY(!p.fx.context().apass.isActive());
    }
};

QTEST_MAIN(TstLogin)
#include "tst_login.moc"
