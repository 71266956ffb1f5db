/*
 * Drives the testing window (TForm4) of a started fixture through its widgets, found by object
 * name, the way a pupil would: typed keys, combo activations, and mouse clicks on the topic grid
 * and the radio buttons. open() must run first, since every other helper looks widgets up under
 * `form`; it also pins the context's clock to kFinish. Box 1 (RxRichEdit1) holds the question, and
 * answer positions 1..4 are shown in boxes 2..5 (RxRichEdit2..5), with radio buttons rb1..rb4.
 */
#pragma once

#include "AppFixture.h"

#include "app/TForm1.h"
#include "testing/TForm4.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTextEdit>
#include <QtTest>

namespace vorkast::test {

inline const QString kTopic = QStringLiteral("Законы Ньютона");
inline const QString kSubject = QStringLiteral("физика");
// A fixed finish time that open() installs as the clock, so that stored dates and times can be
// compared exactly.
inline const QDateTime kFinish(QDate(2024, 3, 5), QTime(9, 7, 3));

// The testing window of a started program, driven through its widgets.
struct Window {
    AppFixture &fx;
    TForm4 *form = nullptr;

    explicit Window(AppFixture &f) : fx(f) {}

    void open()
    {
        // Triggering the main window's N2 action is what shows the testing window; the form
        // pointer is then taken from the program rather than searched for.
        fx.app->form1()->menuItem(QStringLiteral("N2"))->trigger();
        form = fx.app->form4();
        fx.context().clock = [] { return kFinish; };
        QVERIFY(form->isVisible());
    }
    template <typename T>
    T *get(const char *name) const
    {
        return child<T>(form, QString::fromLatin1(name));
    }
    void typeName(const QString &name)
    {
        auto *edit = get<QLineEdit>("rzEdit1");
        // Each character is sent as a key click with its upper-case code and its own text, so the
        // line edit receives the text exactly as typed, Cyrillic and blanks included.
        for (const QChar c : name)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
    void choose(const char *chooser, const QString &text)
    {
        auto *box = get<QComboBox>(chooser);
        const int i = box->findText(text);
        QVERIFY2(i >= 0, qPrintable(text));
        box->setCurrentIndex(i);
        // setCurrentIndex alone does not emit activated, which is the signal for a user's choice.
        // Emitting it by hand runs the window's reaction as if the item had been picked with the
        // mouse.
        emit box->activated(i);
    }
    QStringList topics() const
    {
        QStringList out;
        QAbstractItemModel *m = get<QTableView>("sDBGrid1")->model();
        // Reads column 0 of each row, which holds the topic title as the grid shows it.
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString();
        return out;
    }
    void clickTopic(const QString &title)
    {
        auto *view = get<QTableView>("sDBGrid1");
        const int row = topics().indexOf(title);
        QVERIFY2(row >= 0, qPrintable(title));
        // Clicks the centre of the cell, so that the view's own mouse handling selects the row and
        // the window sees a real click.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 0)).center());
    }
    void click(const char *button) { QTest::mouseClick(get<QAbstractButton>(button), Qt::LeftButton); }
    void clickAnswer(int position)
    {
        QRadioButton *rb = get<QRadioButton>(qPrintable(QStringLiteral("rb%1").arg(position)));
        // Clicks near the left edge at mid-height rather than at the button's centre.
        QTest::mouseClick(rb, Qt::LeftButton, {}, QPoint(10, rb->height() / 2));
    }
    // Class, subject and topic chosen, then "Начать тестирование".
    void start(const QString &name, const QString &klass = QStringLiteral("9"), const QString &topic = kTopic)
    {
        typeName(name);
        choose("rzComboBox4", klass);
        choose("rzComboBox1", kSubject);
        clickTopic(topic);
        click("rzbutton3");
    }
    QString box(int n) const
    {
        return get<QTextEdit>(qPrintable(QStringLiteral("RxRichEdit%1").arg(n)))->toPlainText();
    }
    // The answer position (1..4) that shows the text "Верно i".
    int positionOfCorrect(int question) const
    {
        for (int p = 1; p <= 4; ++p) {
            // Answer position p is shown in box p + 1, because box 1 holds the question.
            if (box(p + 1) == QStringLiteral("Верно %1").arg(question))
                return p;
        }
        // 0 when no answer box shows the text of the correct answer.
        return 0;
    }
    int checkedAnswer() const
    {
        for (int p = 1; p <= 4; ++p) {
            if (get<QRadioButton>(qPrintable(QStringLiteral("rb%1").arg(p)))->isChecked())
                return p;
        }
        // 0 when no answer is checked.
        return 0;
    }
    QString number() const { return get<QLabel>("sLabel1")->text(); }
};

} // namespace vorkast::test
