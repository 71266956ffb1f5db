/*
 * Helpers for authoring tests that act on the editor (TForm3) and the topic catalogue of the main
 * window through their named widgets, as a user would: triggering menu items, choosing combo
 * items, typing and clicking. Other helpers read back what was stored by querying the tests
 * database through AppFixture and turning stored RTF into plain text or formats. openForEditing
 * chains a menu item, a grid selection and a button to reach the editor. setConditions opens the
 * exam conditions dialog, fills it with enterConditions and confirms it. storeConditions and
 * storedConditions write and read test_settings directly, so the values shown in the dialog can be
 * compared with the values stored.
 */
#pragma once

// Drives the test editor and the topic catalogue through their widgets, and reads back
// what they stored.

#include "support/AppFixture.h"

#include "app/TForm1.h"
#include "authoring/TForm3.h"
#include "data/TestSettings.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>
#include <QImage>

namespace vorkast::test {

inline void triggerMenu(AppFixture &fx, const char *item)
{
    QAction *action = fx.app->form1()->menuItem(QString::fromLatin1(item));
    // A disabled QAction ignores trigger(), so it is enabled first.
    action->setEnabled(true);  // as after the administrator's login
    action->trigger();
}

// A user's choice of the item with exactly this text.
inline bool choose(QComboBox *combo, const QString &text)
{
    // An exact, case-sensitive match. When nothing matches, the current item is left as it was.
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return false;
    combo->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, the signal for a user's choice, so it is
    // emitted by hand.
    emit combo->activated(index);
    return true;
}

// Types text key by key (QTest::keyClicks takes ASCII only).
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

inline QTextEdit *box(QWidget *editor, int i)
{
    // The editor's five text boxes are named sr1 to sr5.
    return child<QTextEdit>(editor, QStringLiteral("sr%1").arg(i));
}

inline QPushButton *button(QWidget *root, const char *name)
{
    return child<QPushButton>(root, QString::fromLatin1(name));
}

inline void click(QWidget *root, const char *name)
{
    QAbstractButton *b = child<QAbstractButton>(root, QString::fromLatin1(name));
    // A hidden or disabled button fails the check, which names it and returns before the click.
    QVERIFY2(b->isEnabled() && b->isVisible(), name);
    QTest::mouseClick(b, Qt::LeftButton);
}

inline void fillBoxes(QWidget *editor, const QStringList &texts)
{
    // A list shorter than five leaves the remaining boxes empty, through value().
    for (int i = 1; i <= 5; ++i)
        box(editor, i)->setPlainText(texts.value(i - 1));
}

inline QStringList boxTexts(QWidget *editor)
{
    QStringList out;
    for (int i = 1; i <= 5; ++i)
        out << box(editor, i)->toPlainText();
    return out;
}

inline QStringList questionTexts(int n, const QString &prefix = QString())
{
    // The question text, three wrong answers, then the right one, matching the five boxes. The
    // prefix keeps two versions of a question apart.
    return {QStringLiteral("%1Вопрос %2").arg(prefix).arg(n), QStringLiteral("%1Неверно %2.1").arg(prefix).arg(n),
            QStringLiteral("%1Неверно %2.2").arg(prefix).arg(n), QStringLiteral("%1Неверно %2.3").arg(prefix).arg(n),
            QStringLiteral("%1Верно %2").arg(prefix).arg(n)};
}

inline QString plainText(const QByteArray &rtf)
{
    QTextDocument doc;
    rtf::read(rtf, doc);
    return doc.toPlainText();
}

// One stored question: the five texts, then tema and predmet.
struct StoredQuestion {
    QStringList texts;
    QList<QByteArray> blobs;
    QString tema;
    QString predmet;
};

// The rows of `table` with this title and subject, in stored order.
inline QList<StoredQuestion> storedQuestions(AppFixture &fx, const QString &table, const QString &title,
                                             const QString &subject)
{
    // The table name is spliced into the statement, while title and subject are bound. "index"
    // order is the stored order.
    QSqlQuery q = fx.sql(DatabaseKind::Tests,
                         QStringLiteral("SELECT vopros, otvet1, otvet2, otvet3, otvet4, tema, predmet FROM %1 "
                                        "WHERE tema = ? AND predmet = ? ORDER BY \"index\"")
                             .arg(table),
                         {title, subject});
    QList<StoredQuestion> out;
    while (q.next()) {
        StoredQuestion s;
        // Columns 0 to 4 are vopros and otvet1 to otvet4. Each is kept both raw and as plain text.
        for (int i = 0; i < 5; ++i) {
            s.blobs << q.value(i).toByteArray();
            s.texts << plainText(s.blobs.last());
        }
        s.tema = q.value(5).toString();
        s.predmet = q.value(6).toString();
        out << s;
    }
    return out;
}

inline QVariant topicValue(AppFixture &fx, qint64 key, const char *column)
{
    // The column name is spliced in and the key is bound. With no matching row the result is an
    // invalid QVariant.
    const QVariantList v = fx.column(DatabaseKind::Tests,
                                     QStringLiteral("SELECT %1 FROM temy WHERE \"index\" = ?").arg(QLatin1String(column)),
                                     {key});
    return v.value(0);
}

inline int rowCount(AppFixture &fx, const QString &table)
{
    return fx.column(DatabaseKind::Tests, QStringLiteral("SELECT count(*) FROM %1").arg(table)).value(0).toInt();
}

// The picture at the start of `doc`, or a null image.
inline QImage firstImage(QTextDocument &doc)
{
    QTextCursor probe(&doc);
    // QTextCursor::charFormat gives the format of the character before the cursor, so the cursor
    // is moved past the first character.
    probe.movePosition(QTextCursor::NextCharacter);
    if (!probe.charFormat().isImageFormat())
        return {};
    // The image is looked up among the document's resources under the name in its format.
    return doc.resource(QTextDocument::ImageResource, QUrl(probe.charFormat().toImageFormat().name())).value<QImage>();
}

// The format of the first character of a stored text.
inline QTextCharFormat firstCharFormat(const QByteArray &rtf)
{
    QTextDocument doc;
    rtf::read(rtf, doc);
    QTextCursor probe(&doc);
    // The cursor moves past the first character for the same reason as in firstImage.
    probe.movePosition(QTextCursor::NextCharacter);
    return probe.charFormat();
}

// The catalogue grid's row with this title and class, made current as by a click.
inline bool selectTopic(AppFixture &fx, const QString &title, const QString &klass = QString())
{
    auto *grid = child<QTableView>(fx.app->form1(), QStringLiteral("sDBGrid1"));
    QAbstractItemModel *model = grid->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        // Column 0 holds the title and column 1 the class. A null klass matches any class, and
        // only the first matching row is used.
        if (model->index(row, 0).data().toString() == title
            && (klass.isNull() || model->index(row, 1).data().toString() == klass)) {
            grid->setCurrentIndex(model->index(row, 0));
            // Succeeds only if the ADOtemy data set followed the grid to the same row.
            return fx.context().ADOtemy.currentRow() == row;
        }
    }
    return false;
}

// "Редактирование", the topic chosen in the grid, "Редактировать тему".
inline TForm3 *openForEditing(AppFixture &fx, const QString &title, const QString &klass = QString())
{
    // Opens the editing view, selects the topic, then presses the edit button. Returns null if the
    // topic is not in the grid.
    triggerMenu(fx, "N15");
    if (!selectTopic(fx, title, klass))
        return nullptr;
    QTest::mouseClick(button(fx.app->form1(), "sButton7"), Qt::LeftButton);
    return fx.app->form3();
}

// The exam conditions dialog of the editor and its controls.
inline QDialog *conditionsDialog(QWidget *editor)
{
    return child<QDialog>(editor, QStringLiteral("examConditionsDialog"));
}

inline TestSettings shownConditions(QWidget *editor)
{
    // Reads the values as the dialog's controls show them, not as they are stored.
    QWidget *group = child<QWidget>(editor, QStringLiteral("examConditions"));
    TestSettings s;
    s.timeLimitMinutes = child<QSpinBox>(group, QStringLiteral("timeLimit"))->value();
    s.drawCount = child<QSpinBox>(group, QStringLiteral("drawCount"))->value();
    s.shuffle = child<QCheckBox>(group, QStringLiteral("shuffleQuestions"))->isChecked();
    s.locked = child<QCheckBox>(group, QStringLiteral("lockedScreen"))->isChecked();
    s.allowBack = child<QCheckBox>(group, QStringLiteral("allowBack"))->isChecked();
    return s;
}

// The teacher's typing and ticking in the open conditions dialog.
inline void enterConditions(QWidget *editor, const TestSettings &s)
{
    QWidget *group = child<QWidget>(editor, QStringLiteral("examConditions"));
    auto type = [&](const char *name, int value) {
        QSpinBox *box = child<QSpinBox>(group, QString::fromLatin1(name));
        // Selecting all first makes the typed digits replace the old value. A failed QCOMPARE ends
        // only that lambda call, but the test is still marked failed.
        box->selectAll();
        QTest::keyClicks(box, QString::number(value));
        QCOMPARE(box->value(), value);
    };
    auto tick = [&](const char *name, bool on) {
        QCheckBox *box = child<QCheckBox>(group, QString::fromLatin1(name));
        // The click happens only when the box's state differs, so one toggle reaches the wanted
        // state. The point is near the box's left edge, at mid-height.
        if (box->isChecked() != on)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QCOMPARE(box->isChecked(), on);
    };
    type("timeLimit", s.timeLimitMinutes);
    type("drawCount", s.drawCount);
    tick("shuffleQuestions", s.shuffle);
    tick("lockedScreen", s.locked);
    tick("allowBack", s.allowBack);
}

// "Условия тестирования…" (`opener`), the conditions entered, "Готово".
inline void setConditions(QWidget *editor, const char *opener, const TestSettings &s)
{
    click(editor, opener);
    // The dialog must be open before anything is entered in it.
    QVERIFY(conditionsDialog(editor)->isVisible());
    enterConditions(editor, s);
    click(editor, "examConditionsOk");
}

// The rows of test_settings as "klass|predmet|tema|time|draw|shuffle|locked|back".
inline QStringList storedConditions(AppFixture &fx)
{
    QSqlQuery q = fx.sql(DatabaseKind::Tests,
                         QStringLiteral("SELECT klass, predmet, tema, time_limit, draw_count, shuffle, locked, "
                                        "allow_back FROM test_settings ORDER BY klass, predmet, tema"));
    QStringList out;
    while (q.next()) {
        QStringList row;
        // Eight columns joined by '|', ordered by klass, predmet and tema, so that comparisons do
        // not depend on row order.
        for (int i = 0; i < 8; ++i)
            row << q.value(i).toString();
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

inline void storeConditions(AppFixture &fx, const QString &klass, const QString &subject, const QString &title,
                            const TestSettings &s)
{
    // Booleans are written as 1 or 0.
    fx.sql(DatabaseKind::Tests,
           QStringLiteral("INSERT INTO test_settings (klass, predmet, tema, time_limit, draw_count, shuffle, locked, "
                          "allow_back) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
           {klass, subject, title, s.timeLimitMinutes, s.drawCount, s.shuffle ? 1 : 0, s.locked ? 1 : 0,
            s.allowBack ? 1 : 0});
}

} // namespace vorkast::test
