// Editing an existing test: paging, saving, adding, deleting and restyling questions.
#include "EditorDriver.h"

#include "authoring/BankImportDialog.h"
#include "authoring/Restyle.h"
#include "banks/BankReader.h"
#include "banks/BankText.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace vorkast;
using namespace vorkast::test;

namespace {

// Drives the test editor window (TForm3) through an AppFixture and checks both what it shows and
// what reaches the tests database. Each case builds an Editing value, which seeds the edited test
// and a second test «Другой» of two questions, starts the program and opens the editor. The case
// then clicks editor controls by object name and compares the five question boxes, the number
// label, the stored question rows and the topic's vopr count. Dialogs are answered from queues on
// fx.dialogs, which also record what the program told the user. Checks on «Другой» confirm that
// editing one test leaves the other's rows alone.
const QString kTitle = QStringLiteral("Дроби");
// The subject of both seeded tests; stored() and the editor state are matched against it.
const QString kSubject = QStringLiteral("физика");

// The program started with `seed` and the test `title` opened from the catalogue.
struct Editing {
    // Owns the program and its databases for the life of one case; every other member reaches them
    // through it.
    AppFixture fx;
    // The editor opened at construction; countNotANumber and conditionsShownAndStored replace it
    // after reopening the test.
    TForm3 *editor = nullptr;
    // The temy row index returned by addTest; vopr() and the UPDATE in the constructor address the
    // edited test through it.
    qint64 key = 0;

    // A null vopr leaves the count addTest wrote. Any other string, even one that is not a number,
    // overwrites temy.vopr before the program starts, which is how countNotANumber gets «два» into
    // it.
    explicit Editing(int questions, const QString &title = kTitle, const QString &vopr = QString())
    {
        key = fx.addTest(title, QStringLiteral("7"), kSubject, questions);
        if (!vopr.isNull())
            fx.sql(DatabaseKind::Tests, QStringLiteral("UPDATE temy SET vopr = ? WHERE \"index\" = ?"), {vopr, key});
        // A second test of the same class and subject with two questions, so cases can check that
        // add, delete and restyle leave its rows alone.
        fx.addTest(QStringLiteral("Другой"), QStringLiteral("7"), kSubject, 2);
        fx.start();
        // Both topics and any vopr override are written before start(), then the editor is opened
        // on the test named title.
        editor = openForEditing(fx, title);
    }
    // The shown question's 1-based number as the label holds it; 0 when the test has no questions.
    QString number() const { return child<QLabel>(editor, QStringLiteral("sLabel7"))->text(); }
    void click(const char *name) { test::click(editor, name); }
    // Question rows of title in table sem, the table entryShowsTheFirstQuestion expects for class
    // 7, in the order storedQuestions returns them.
    QList<StoredQuestion> stored(const QString &title = kTitle)
    {
        return storedQuestions(fx, QStringLiteral("sem"), title, kSubject);
    }
    // The question count of the edited test, read from its temy row as text.
    QString vopr() { return topicValue(fx, key, "vopr").toString(); }
};

// Keeps only the five texts of each stored row, so a whole test can be compared in order against a
// list of questionTexts.
QList<QStringList> texts(const QList<StoredQuestion> &stored)
{
    QList<QStringList> out;
    for (const StoredQuestion &s : stored)
        out << s.texts;
    return out;
}

} // namespace

class TstEditing : public QObject {
    Q_OBJECT

private slots:
    // Entering shows question 1, fills the shared EditorState with topic, subject and table, and
    // needs no dialog.
    void entryShowsTheFirstQuestion()
    {
        Editing e(3);
        QVERIFY(e.editor);
        QVERIFY(e.editor->isVisible());
        QCOMPARE(e.editor->windowTitle(), QStringLiteral("Редактирование тестов"));
        QVERIFY(child<QWidget>(e.editor, QStringLiteral("sPanel1"))->isVisible());
        QVERIFY(child<QWidget>(e.editor, QStringLiteral("sPanel2"))->isVisible());
        QCOMPARE(boxTexts(e.editor), questionTexts(1));
        QCOMPARE(e.number(), QStringLiteral("1"));
        const EditorState &state = e.fx.context().editor;
        QCOMPARE(state.editorTopic, kTitle);
        QCOMPARE(state.editorSubject, kSubject);
        QCOMPARE(state.editorTable, QStringLiteral("sem"));
        QCOMPARE(button(e.editor, "dobav")->text(), QStringLiteral("Добавить  вопрос"));
        // calls records every dialog the program asked for; empty means nothing was shown.
        QVERIFY(e.fx.dialogs.calls.isEmpty());

        // Another test opened while the editor is visible: its first question, number 1.
        e.click("sSpeedButton1");
        // Selecting «Другой» in the catalogue does not switch the editor, so the next click
        // reaches question 3 of «Дроби».
        QVERIFY(selectTopic(e.fx, QStringLiteral("Другой")));
        e.click("sSpeedButton1");  // still within the first test

        QCOMPARE(e.number(), QStringLiteral("3"));
        // The catalogue's sButton7 reopens the visible editor on the selected topic: the number
        // goes back to 1 and editedTest() becomes «Другой».
        QTest::mouseClick(button(e.fx.app->form1(), "sButton7"), Qt::LeftButton);
        QCOMPARE(boxTexts(e.editor), questionTexts(1));
        QCOMPARE(e.number(), QStringLiteral("1"));
        QCOMPARE(e.editor->editedTest().title, QStringLiteral("Другой"));
    }

    // Paging past either end keeps the position and reloads the question from the database, so
    // typing that was not saved is discarded.
    void navigationAtBothEnds()
    {
        Editing e(3);
        // Box 1 is the question text; this change is never saved, and the reload below must
        // replace it.
        box(e.editor, 1)->setPlainText(QStringLiteral("не сохранено"));
        e.click("sSpeedButton2");  // before the first: stays, reloads
        QCOMPARE(e.number(), QStringLiteral("1"));
        QCOMPARE(boxTexts(e.editor), questionTexts(1));

        e.click("sSpeedButton1");
        e.click("sSpeedButton1");
        QCOMPARE(e.number(), QStringLiteral("3"));
        QCOMPARE(boxTexts(e.editor), questionTexts(3));
        // Box 5 holds the correct answer; the same discard is checked at the last question.
        box(e.editor, 5)->setPlainText(QStringLiteral("не сохранено"));
        e.click("sSpeedButton1");  // after the last: stays, reloads
        QCOMPARE(e.number(), QStringLiteral("3"));
        QCOMPARE(boxTexts(e.editor), questionTexts(3));
        // The shared editorPosition follows the shown number and does not step past the last
        // question.
        QCOMPARE(e.fx.context().editor.editorPosition, 3);

        e.click("sSpeedButton2");
        QCOMPARE(e.number(), QStringLiteral("2"));
        QCOMPARE(boxTexts(e.editor), questionTexts(2));
        // No paging click wrote anything: the stored rows still hold the seeded texts in order.
        QCOMPARE(texts(e.stored()), (QList<QStringList>{questionTexts(1), questionTexts(2), questionTexts(3)}));
    }

    // izmen writes the shown boxes over the stored row of the shown question without a message,
    // keeping its topic and subject.
    void saveChanges()
    {
        Editing e(3);
        e.click("sSpeedButton1");
        QStringList changed = questionTexts(2);
        // Double and single quotes in the text must come back unchanged from the database.
        changed[0] = QStringLiteral("Сколько будет \"2 + 2\" и 'пять'?");
        // Index 4 is box 5, the correct answer.
        changed[4] = QStringLiteral("Четыре");
        fillBoxes(e.editor, changed);
        e.click("izmen");
        QVERIFY(e.fx.dialogs.calls.isEmpty());
        const auto stored = e.stored();
        QCOMPARE(texts(stored), (QList<QStringList>{questionTexts(1), changed, questionTexts(3)}));
        QCOMPARE(stored[1].tema, kTitle);
        QCOMPARE(stored[1].predmet, kSubject);
        // Leaving the question and returning reloads it from the database, so the boxes show what
        // was stored.
        e.click("sSpeedButton2");
        e.click("sSpeedButton1");
        QCOMPARE(boxTexts(e.editor), changed);
        // Saving replaces a row, so the count stays 3.
        QCOMPARE(e.vopr(), QStringLiteral("3"));
    }

    // A bank file's taken questions go after the test's own; the editor and the catalogue count follow.
    void importIntoEditedTest()
    {
        Editing e(2);
        e.click("sSpeedButton1");
        // bankImportOpen opens the import dialog as a child of the editor, already aimed at the
        // edited test.
        e.click("bankImportOpen");
        auto *dialog = e.editor->findChild<BankImportDialog *>();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(child<QLineEdit>(dialog, QStringLiteral("bankTopic"))->text(), kTitle);
        // The topic field is locked, so the import can only go into this test.
        QVERIFY(!child<QLineEdit>(dialog, QStringLiteral("bankTopic"))->isEnabled());
        // The queued answer is what the open-file dialog returns on the next bankBrowse.
        e.fx.dialogs.openFileAnswers.enqueue(QStringLiteral(VORKAST_TEST_DATA "/banks/questions.aiken.txt"));
        test::click(dialog, "bankBrowse");
        // The Aiken file also holds refused questions; without skipping them the import stores
        // nothing (see importDialog in the bank cases).
        child<QCheckBox>(dialog, QStringLiteral("bankSkipRefused"))->setChecked(true);
        test::click(dialog, "bankImport");
        // 2 own questions plus 2 taken from the file give the total of 4.
        QCOMPARE(e.fx.dialogs.informations(),
                 QStringList{QStringLiteral("В тест «Дроби» добавлено вопросов: 2, всего в тесте: 4.")});
        const auto stored = e.stored();
        QCOMPARE(stored.size(), 4);
        // The first taken question: its correct answer «Кислород» is stored fifth, after the three
        // wrong ones, where the editor keeps the correct answer in box 5.
        QCOMPARE(stored[2].texts, (QStringList{QStringLiteral("Какой газ нужен для дыхания?"), QStringLiteral("Азот"),
                                               QStringLiteral("Гелий"), QStringLiteral("Аргон"),
                                               QStringLiteral("Кислород")}));
        QCOMPARE(e.vopr(), QStringLiteral("4"));
        // The catalogue's open dataset shows the new count too, not only the database row.
        QCOMPARE(e.fx.context().ADOtemy.text(QStringLiteral("vopr")), QStringLiteral("4"));  // the catalogue grid's row
        // After an import the editor shows question 1 again.
        QCOMPARE(e.number(), QStringLiteral("1"));
        QCOMPARE(boxTexts(e.editor), questionTexts(1));
        QCOMPARE(e.stored(QStringLiteral("Другой")).size(), 2);
    }

    // One row per writable extension; the file name alone picks the writer.
    void exportEditedTest_data()
    {
        QTest::addColumn<QString>("suffix");
        for (const char *suffix : {"xml", "gift", "txt", "xlsx"})
            QTest::newRow(suffix) << QString::fromLatin1(suffix);
    }

    // The whole test goes to the file in the format of its extension and reads back the same.
    void exportEditedTest()
    {
        QFETCH(QString, suffix);
        Editing e(3);
        QTemporaryDir dir;
        // A Cyrillic file name inside a temporary directory that is removed when dir goes out of
        // scope.
        const QString path = dir.filePath(QStringLiteral("тест.") + suffix);
        e.fx.dialogs.saveFileAnswers.enqueue(path);
        e.click("bankExport");
        // The save dialog is offered in the work directory with the test title and .xml, whatever
        // suffix the answer then has.
        QCOMPARE(e.fx.dialogs.saveFileStarts, QStringList{QDir(e.fx.workDir).filePath(QStringLiteral("Дроби.xml"))});
        QCOMPARE(e.fx.dialogs.informations(),
                 QStringList{QStringLiteral("Записано вопросов: 3 в файл «%1».").arg(QDir::toNativeSeparators(path))});
        // Only accepted questions are compared, and all three must come back.
        const QVector<banks::BankQuestion> back = banks::readBankFile(path).accepted();
        QCOMPARE(back.size(), 3);
        // The bank order is question, correct, three wrong, so the text the editor keeps in box 5
        // is read here as q.correct.
        const banks::BankQuestion &q = back[1];
        QCOMPARE((QStringList{banks::plainOf(q.question).text, banks::plainOf(q.correct).text,
                              banks::plainOf(q.wrong[0]).text, banks::plainOf(q.wrong[1]).text,
                              banks::plainOf(q.wrong[2]).text}),
                 (QStringList{QStringLiteral("Вопрос 2"), QStringLiteral("Верно 2"), QStringLiteral("Неверно 2.1"),
                              QStringLiteral("Неверно 2.2"), QStringLiteral("Неверно 2.3")}));
    }

    // An unknown extension is refused with a message naming the four formats, and no file is
    // created.
    void exportNeedsAKnownExtension()
    {
        Editing e(1);
        e.fx.dialogs.saveFileAnswers.enqueue(QDir(e.fx.workDir).filePath(QStringLiteral("тест.doc")));
        e.click("bankExport");
        QCOMPARE(e.fx.dialogs.informations(),
                 QStringList{QStringLiteral("Формат файла определяется по расширению: .xml (Moodle XML), .gift, "
                                            ".txt (Aiken) или .xlsx.")});
        QVERIFY(!QFileInfo::exists(QDir(e.fx.workDir).filePath(QStringLiteral("тест.doc"))));
    }

    // The first dobav click enters the add state; a later one stores the boxes as a new last
    // question.
    void addQuestion()
    {
        Editing e(3);
        QPushButton *dobav = button(e.editor, "dobav");
        e.click("sSpeedButton1");
        e.click("dobav");
        // The add state starts from five empty boxes while the number still shows 2, the question
        // left.
        QCOMPARE(boxTexts(e.editor), QStringList(5, QString()));
        QCOMPARE(dobav->text(), QStringLiteral("Сохранить добавленный вопрос"));
        QCOMPARE(e.editor->addState(), 1);
        QCOMPARE(e.number(), QStringLiteral("2"));
        // Paging, saving, deleting and restyling are disabled while a new question is typed.
        for (const char *locked : {"sSpeedButton1", "sSpeedButton2", "izmen", "udal", "sss"})
            QVERIFY2(!child<QWidget>(e.editor, QString::fromLatin1(locked))->isEnabled(), locked);

        const QStringList added = questionTexts(4, QStringLiteral("Новый "));
        // Without the fifth text the click keeps the add state: no message, no row, count
        // unchanged.
        fillBoxes(e.editor, added.mid(0, 4));  // the correct answer missing
        e.click("dobav");
        QVERIFY(e.fx.dialogs.calls.isEmpty());
        QCOMPARE(dobav->text(), QStringLiteral("Сохранить добавленный вопрос"));
        QCOMPARE(e.stored().size(), 3);
        QCOMPARE(e.vopr(), QStringLiteral("3"));

        // With the correct answer filled in, the same click stores the question.
        box(e.editor, 5)->setPlainText(added[4]);
        e.click("dobav");
        QVERIFY(e.fx.dialogs.calls.isEmpty());
        const auto stored = e.stored();
        QCOMPARE(stored.size(), 4);
        // The new row is appended after the three seeded ones with the edited test's topic and
        // subject.
        QCOMPARE(stored[3].texts, added);
        QCOMPARE(stored[3].tema, kTitle);
        QCOMPARE(stored[3].predmet, kSubject);
        QCOMPARE(e.vopr(), QStringLiteral("4"));
        QCOMPARE(e.fx.context().ADOtemy.text(QStringLiteral("vopr")), QStringLiteral("4"));  // the catalogue grid's row
        // After storing, the editor leaves the add state and returns to question 1, not to
        // question 2 shown before adding.
        QCOMPARE(dobav->text(), QStringLiteral("Добавить вопрос"));
        QCOMPARE(e.editor->addState(), 0);
        QCOMPARE(e.number(), QStringLiteral("1"));
        QCOMPARE(boxTexts(e.editor), questionTexts(1));
        QVERIFY(child<QWidget>(e.editor, QStringLiteral("udal"))->isEnabled());
        QCOMPARE(e.stored(QStringLiteral("Другой")).size(), 2);
    }

    // Left with "Отмена" or Escape: nothing stored, the question shown before is back, the toolbar idle.
    void addStateLeftWithoutStoring_data()
    {
        // The same case runs twice, leaving once by the button and once by the key.
        QTest::addColumn<bool>("escape");
        QTest::newRow("Отмена") << false;
        QTest::newRow("Escape") << true;
    }
    void addStateLeftWithoutStoring()
    {
        QFETCH(bool, escape);
        Editing e(3);
        // otmena is hidden outside the add state.
        QVERIFY(!button(e.editor, "otmena")->isVisible());
        e.click("sSpeedButton1");
        e.click("dobav");
        // udal is hidden, not only disabled, while a question is being added.
        QVERIFY(!button(e.editor, "udal")->isVisible());
        fillBoxes(e.editor, questionTexts(4, QStringLiteral("Новый ")));
        e.editor->activateWindow();  // a key reaches the window the user types in
        // Waits until the editor is active so the Escape click below reaches it.
        QVERIFY(QTest::qWaitForWindowActive(e.editor));
        if (escape)
            QTest::keyClick(box(e.editor, 2), Qt::Key_Escape);
        else
            e.click("otmena");
        QVERIFY(e.fx.dialogs.calls.isEmpty());
        QCOMPARE(e.editor->addState(), 0);
        QCOMPARE(button(e.editor, "dobav")->text(), QStringLiteral("Добавить вопрос"));
        // Leaving without storing brings back question 2, the one shown before dobav.
        QCOMPARE(e.number(), QStringLiteral("2"));
        QCOMPARE(boxTexts(e.editor), questionTexts(2));
        QCOMPARE(e.stored().size(), 3);
        QVERIFY(!button(e.editor, "otmena")->isVisible());
        // Every control locked by the add state is enabled and visible again.
        for (const char *unlocked : {"sSpeedButton1", "sSpeedButton2", "izmen", "udal", "sss"}) {
            auto *w = child<QWidget>(e.editor, QString::fromLatin1(unlocked));
            QVERIFY2(w->isEnabled() && w->isVisible(), unlocked);
        }
        QTest::keyClick(box(e.editor, 2), Qt::Key_Escape);  // outside the add state it changes nothing
        QCOMPARE(boxTexts(e.editor), questionTexts(2));
        QVERIFY(e.editor->isVisible());
    }

    void deleteQuestion_data()
    {
        QTest::addColumn<QString>("moves");  // '>' next, '<' previous
        // The number shown after deleting.
        QTest::addColumn<QString>("number");
        // Which seeded question the boxes show after deleting.
        QTest::addColumn<int>("shown");
        // The seeded questions left, in stored order.
        QTest::addColumn<QList<int>>("left");
        // Deleting question 1 shows the next question, 2, under number 1.
        QTest::newRow("first, right after entry") << "" << "1" << 2 << QList<int>{2, 3};
        // The same, with the first position reached by paging forward and back.
        QTest::newRow("first, reached by moving back") << "><" << "1" << 2 << QList<int>{2, 3};
        // Deleting the middle question keeps number 2, which now shows seeded question 3.
        QTest::newRow("middle") << ">" << "2" << 3 << QList<int>{1, 3};
        // Deleting the last question steps back: number 2 shows question 2.
        QTest::newRow("last") << ">>" << "2" << 2 << QList<int>{1, 2};
    }
    void deleteQuestion()
    {
        QFETCH(QString, moves);
        QFETCH(QString, number);
        QFETCH(int, shown);
        QFETCH(QList<int>, left);
        Editing e(3);
        // Replays the moves, one click per character.
        for (const QChar m : moves)
            e.click(m == QLatin1Char('>') ? "sSpeedButton1" : "sSpeedButton2");
        // udal deletes the shown question without asking: no dialog is recorded.
        e.click("udal");
        QVERIFY(e.fx.dialogs.calls.isEmpty());
        QCOMPARE(e.number(), number);
        QCOMPARE(boxTexts(e.editor), questionTexts(shown));
        QList<QStringList> expected;
        for (int n : left)
            expected << questionTexts(n);
        QCOMPARE(texts(e.stored()), expected);
        // One deletion lowers the count from 3 to 2.
        QCOMPARE(e.vopr(), QStringLiteral("2"));
        QCOMPARE(e.stored(QStringLiteral("Другой")).size(), 2);
    }

    // Deleting down to zero leaves empty boxes and number 0; a further delete only tells the user
    // the test is empty, and the count stays at 0.
    void deleteUntilEmpty()
    {
        Editing e(2);
        e.click("udal");
        e.click("udal");
        QCOMPARE(e.vopr(), QStringLiteral("0"));
        QCOMPARE(e.number(), QStringLiteral("0"));
        QCOMPARE(boxTexts(e.editor), QStringList(5, QString()));
        e.click("udal");
        QCOMPARE(e.fx.dialogs.informations(), QStringList{QStringLiteral("В тесте нет вопросов.")});
        QCOMPARE(e.vopr(), QStringLiteral("0"));
    }

    // Restyling starts at the shown question: the row from 3 of 5 leaves questions 1 and 2 as they
    // were.
    void restyle_data()
    {
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("startAt");
        QTest::newRow("from question 1 of 3") << 3 << 1;
        QTest::newRow("from question 3 of 5") << 5 << 3;
    }
    void restyle()
    {
        QFETCH(int, questions);
        QFETCH(int, startAt);
        Editing e(questions);
        const auto before = e.stored();
        // startAt − 1 next clicks move from question 1 to question startAt.
        for (int i = 1; i < startAt; ++i)
            e.click("sSpeedButton1");
        child<QSpinBox>(e.editor, QStringLiteral("sSpinEdit1"))->setValue(20);
        auto *colours = child<QComboBox>(e.editor, QStringLiteral("sColorBox1"));
        colours->setCurrentIndex(colours->findText(QStringLiteral("Красный")));
        auto *faces = child<QComboBox>(e.editor, QStringLiteral("sCombo"));
        faces->setCurrentIndex(faces->findText(QStringLiteral("Times New Roman")));
        // sss applies size 20, red and Times New Roman to the shown question and each one after
        // it.
        e.click("sss");

        QVERIFY(e.fx.dialogs.informations().isEmpty() && e.fx.dialogs.errors().isEmpty());
        // Afterwards the editor shows question 1, wherever it started.
        QCOMPARE(e.number(), QStringLiteral("1"));
        QCOMPARE(boxTexts(e.editor), questionTexts(1));
        // Restyling rewrites rows in place; the count is unchanged.
        QCOMPARE(e.vopr(), QString::number(questions));
        const auto after = e.stored();
        QCOMPARE(after.size(), questions);
        for (int n = 1; n <= questions; ++n) {
            QCOMPARE(after[n - 1].texts, questionTexts(n));
            QCOMPARE(after[n - 1].tema, kTitle);
            // Questions before the start are compared byte for byte with their rows from before
            // the restyle.
            if (n < startAt) {
                QCOMPARE(after[n - 1].blobs, before[n - 1].blobs);
                continue;
            }
            // Each blob of a restyled question starts with the chosen size, colour and face, and
            // bold is cleared.
            for (const QByteArray &blob : after[n - 1].blobs) {
                const QTextCharFormat f = firstCharFormat(blob);
                QCOMPARE(f.fontPointSize(), 20.0);
                QCOMPARE(f.foreground().color(), QColor(Qt::red));
                QCOMPARE(f.fontFamilies().toStringList().value(0), QStringLiteral("Times New Roman"));
                QVERIFY(f.fontWeight() != QFont::Bold);
            }
        }
        // The progress dialog's last value counts the restyled questions: 5 questions from 3 give
        // 5 − 3 + 1 = 3.
        QCOMPARE(e.fx.dialogs.progressValues.last(), questions - startAt + 1);
    }

    // The toolbar's choosers are wide enough for their longest names, within the toolbar and side by side.
    void toolbarChoosersShowWholeNames()
    {
        Editing e(1);
        auto *faces = child<QComboBox>(e.editor, QStringLiteral("sCombo"));
        auto *colours = child<QComboBox>(e.editor, QStringLiteral("sColorBox1"));
        auto *toolbar = child<QWidget>(e.editor, QStringLiteral("sPanel1"));
        // The colour box lies wholly left of the face box, and the face box wholly inside the
        // toolbar.
        QVERIFY(colours->geometry().right() < faces->geometry().left());
        QVERIFY(toolbar->rect().contains(faces->geometry()));
        // Every item of both boxes is made current in turn and measured.
        for (QComboBox *combo : {faces, colours}) {
            for (int i = 0; i < combo->count(); ++i) {
                combo->setCurrentIndex(i);
                // The option is filled as a combo box fills it for painting, so the style reports
                // the edit field for this item.
                QStyleOptionComboBox option;
                option.initFrom(combo);
                option.currentText = combo->currentText();
                option.currentIcon = combo->itemIcon(i);
                option.iconSize = combo->iconSize();
                option.subControls = QStyle::SC_All;
                const QRect field
                    = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
                // An item with an icon needs the icon width plus 4 pixels before its text; one
                // without needs only the text.
                const int icon = combo->itemIcon(i).isNull() ? 0 : combo->iconSize().width() + 4;
                const int needed = icon + combo->fontMetrics().horizontalAdvance(combo->currentText());
                // The failure message names the item and both widths.
                QVERIFY2(
                    field.width() >= needed,
                    qPrintable(QStringLiteral("%1: %2 < %3").arg(combo->currentText()).arg(field.width()).arg(needed)));
            }
        }
    }

    // The progress dialog is set to cancel at value 2; afterwards no row has changed, not even the
    // first, and the editor is back at question 1.
    void cancelledRestyleStoresNothing()
    {
        Editing e(3);
        const auto before = e.stored();
        child<QSpinBox>(e.editor, QStringLiteral("sSpinEdit1"))->setValue(12);
        e.fx.dialogs.cancelProgressAt = 2;
        e.click("sss");
        QCOMPARE(e.stored().size(), 3);
        for (int n = 0; n < 3; ++n)
            QCOMPARE(e.stored()[n].blobs, before[n].blobs);
        QCOMPARE(e.number(), QStringLiteral("1"));
        QCOMPARE(boxTexts(e.editor), questionTexts(1));
    }

    // Closing or re-filtering the catalogue leaves the editor on its own test.
    void editorKeepsHoldOfItsTest()
    {
        Editing e(3);
        QTest::mouseClick(button(e.fx.app->form1(), "sButton8"), Qt::LeftButton);  // closes the catalogue
        // Both catalogue datasets are now inactive, yet paging and adding below still act on
        // «Дроби».
        QVERIFY(!e.fx.context().ADOtemy.isActive() && !e.fx.context().ADOklassy.isActive());
        e.click("sSpeedButton1");
        QCOMPARE(boxTexts(e.editor), questionTexts(2));
        e.click("dobav");
        fillBoxes(e.editor, questionTexts(4));
        e.click("dobav");
        QCOMPARE(e.vopr(), QStringLiteral("4"));

        triggerMenu(e.fx, "N15");  // the catalogue lists all topics anew
        // The catalogue's current row is now «Другой», but delete and restyle below still act on
        // «Дроби».
        QVERIFY(selectTopic(e.fx, QStringLiteral("Другой")));
        // The editor shows question 1 after the add, so seeded question 1 is the one deleted.
        e.click("udal");
        e.click("sss");
        QVERIFY(e.fx.dialogs.errors().isEmpty() && e.fx.dialogs.informations().isEmpty());
        QCOMPARE(e.vopr(), QStringLiteral("3"));
        // Left: seeded 2 and 3 and the added 4.
        QCOMPARE(texts(e.stored()), (QList<QStringList>{questionTexts(2), questionTexts(3), questionTexts(4)}));
        // «Другой» keeps its count of 2; its row index is looked up by title.
        QCOMPARE(topicValue(e.fx, e.fx.column(DatabaseKind::Tests,
                                             QStringLiteral("SELECT \"index\" FROM temy WHERE tema = 'Другой'"))
                                      .value(0)
                                      .toLongLong(),
                            "vopr")
                     .toString(),
                 QStringLiteral("2"));
        QCOMPARE(e.stored(QStringLiteral("Другой")).size(), 2);
    }

    // No question rows: the name and subject come from the TopicRow.
    void testWithoutQuestions()
    {
        AppFixture fx;
        // A topic row with count "0" and no question rows, its title holding a single quote.
        const qint64 key = fx.addTopic(QStringLiteral("Пустой 'тест'"), QStringLiteral("5"),
                                       QStringLiteral("химия"), QStringLiteral("0"));
        fx.start();
        TForm3 *editor = openForEditing(fx, QStringLiteral("Пустой 'тест'"));
        QVERIFY(editor);
        QCOMPARE(boxTexts(editor), QStringList(5, QString()));
        QCOMPARE(child<QLabel>(editor, QStringLiteral("sLabel7"))->text(), QStringLiteral("0"));
        // izmen with nothing shown only tells the user the test has no questions.
        test::click(editor, "izmen");
        QCOMPARE(fx.dialogs.informations(), QStringList{QStringLiteral("В тесте нет вопросов.")});
        test::click(editor, "dobav");
        fillBoxes(editor, questionTexts(1));
        test::click(editor, "dobav");
        // Class 5 questions are read from table pyat, not sem.
        const auto stored = storedQuestions(fx, QStringLiteral("pyat"), QStringLiteral("Пустой 'тест'"),
                                            QStringLiteral("химия"));
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0].texts, questionTexts(1));
        QCOMPARE(topicValue(fx, key, "vopr").toString(), QStringLiteral("1"));
        // After the first add the label shows 1.
        QCOMPARE(child<QLabel>(editor, QStringLiteral("sLabel7"))->text(), QStringLiteral("1"));
    }

    // A count that is not a number stops add, delete and restyle before anything changes.
    void countNotANumber()
    {
        Editing e(2, kTitle, QStringLiteral("два"));
        e.click("dobav");
        fillBoxes(e.editor, questionTexts(3));
        e.click("dobav");
        // The non-numeric count is reported once, and the editor stays in the add state.
        QCOMPARE(e.fx.dialogs.errors().size(), 1);
        QCOMPARE(e.stored().size(), 2);
        QCOMPARE(e.editor->addState(), 1);
        QCOMPARE(boxTexts(e.editor), questionTexts(3));  // nothing typed is lost

        // The count becomes another non-number before reopening, so delete meets the same check.
        e.fx.sql(DatabaseKind::Tests, QStringLiteral("UPDATE temy SET vopr = 'x' WHERE \"index\" = ?"), {e.key});
        e.editor->close();
        e.editor = openForEditing(e.fx, kTitle);  // a new entry shows a stored question: idle again
        QCOMPARE(e.editor->addState(), 0);
        QCOMPARE(button(e.editor, "dobav")->text(), QStringLiteral("Добавить вопрос"));
        // Delete with a non-numeric count reports a second error, removes no row and keeps
        // question 1 shown.
        e.click("udal");
        QCOMPARE(e.fx.dialogs.errors().size(), 2);
        QCOMPARE(e.stored().size(), 2);
        QCOMPARE(boxTexts(e.editor), questionTexts(1));
    }

    void restyleRules_data()
    {
        QTest::addColumn<bool>("firstItalic");
        QTest::addColumn<bool>("firstUnderlined");
        QTest::newRow("first character italic") << true << false;
        QTest::newRow("first character underlined") << false << true;
    }
    // Calls restyleDocument directly: size, colour and face replace everything, bold and
    // strike-out are cleared, and the first character's italic and underline are given to all the
    // text.
    void restyleRules()
    {
        QFETCH(bool, firstItalic);
        QFETCH(bool, firstUnderlined);
        QTextDocument doc;
        QTextCursor cursor(&doc);
        // The first format is bold at 9 points, with italic or underline as the row chooses.
        QTextCharFormat first;
        first.setFontWeight(QFont::Bold);
        first.setFontItalic(firstItalic);
        first.setFontUnderline(firstUnderlined);
        first.setFontPointSize(9);
        cursor.insertText(QStringLiteral("Начало "), first);
        // The middle run has the opposite italic and underline plus strike-out, green and another
        // face, all of which must be replaced.
        QTextCharFormat other;
        other.setFontItalic(!firstItalic);
        other.setFontUnderline(!firstUnderlined);
        other.setFontStrikeOut(true);
        other.setForeground(Qt::green);
        other.setFontFamilies({QStringLiteral("Comic Sans MS")});
        cursor.insertText(QStringLiteral("середина"), other);
        // A second block, again in the first format, shows that the rules reach past a paragraph
        // break.
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("конец"), first);

        // Settings in order: size, colour, face.
        restyleDocument(doc, {14, QColor(Qt::blue), QStringLiteral("Arial")});

        QCOMPARE(doc.toPlainText(), QStringLiteral("Начало середина\nконец"));
        // charFormat gives the format of the character before the cursor, so positions 1 to
        // characterCount() − 1 cover every character; characterCount() includes the final
        // paragraph separator.
        for (int pos = 1; pos <= doc.characterCount() - 1; ++pos) {
            QTextCursor probe(&doc);
            probe.setPosition(pos);
            const QTextCharFormat f = probe.charFormat();
            // Right after a separator the cursor reports the block's format, not a character's, so
            // that position is skipped.
            if (doc.characterAt(pos - 1) == QChar::ParagraphSeparator)
                continue;
            QCOMPARE(f.fontPointSize(), 14.0);
            QCOMPARE(f.foreground().color(), QColor(Qt::blue));
            QCOMPARE(f.fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
            QVERIFY(f.fontWeight() != QFont::Bold);
            QCOMPARE(f.fontItalic(), firstItalic);
            QCOMPARE(f.fontUnderline(), firstUnderlined);
            QCOMPARE(f.fontStrikeOut(), false);
        }
    }
    // The stored conditions are shown on opening; "Готово" stores changed ones at once, "Отмена"
    // keeps them, and the defaults remove the row.
    void conditionsShownAndStored()
    {
        Editing e(3);
        e.click("conditionsEdit");
        // With no stored row the dialog shows the default TestSettings.
        QVERIFY(shownConditions(e.editor) == TestSettings());
        // drawOf shows the test's question count next to the draw field.
        QCOMPARE(child<QLabel>(e.editor, QStringLiteral("drawOf"))->text(), QStringLiteral("из 3"));
        e.click("examConditionsCancel");

        // In order: a 30-minute limit, 2 questions per pupil, random order, no closed screen,
        // going back allowed.
        const TestSettings stored = TestSettings{30, 2, true, false, true};
        storeConditions(e.fx, QStringLiteral("7"), kSubject, kTitle, stored);
        // Reopened so the dialog reads the row just written.
        e.editor = openForEditing(e.fx, kTitle);
        e.click("conditionsEdit");
        QVERIFY(shownConditions(e.editor) == stored);
        enterConditions(e.editor, TestSettings{45, 3, false, true, false});
        e.click("examConditionsCancel");
        // Cancel leaves the stored row as it was: class, subject, title, then the numbers and
        // booleans as 1 or 0.
        QCOMPARE(storedConditions(e.fx), QStringList{QStringLiteral("7|физика|Дроби|30|2|1|0|1")});
        e.click("conditionsEdit");
        QVERIFY(shownConditions(e.editor) == stored);
        e.click("examConditionsCancel");

        // setConditions enters the values and confirms; the changed row is stored at once and the
        // dialog closes.
        setConditions(e.editor, "conditionsEdit", TestSettings{45, 3, false, true, false});
        QVERIFY(!conditionsDialog(e.editor)->isVisible());
        QCOMPARE(storedConditions(e.fx), QStringList{QStringLiteral("7|физика|Дроби|45|3|0|1|0")});
        QVERIFY(e.editor->testSettings() == (TestSettings{45, 3, false, true, false}));

        // Confirming the defaults deletes the row instead of storing them.
        setConditions(e.editor, "conditionsEdit", TestSettings());
        QVERIFY(storedConditions(e.fx).isEmpty());
        QVERIFY(e.fx.dialogs.calls.isEmpty());
    }

    // More questions for each pupil than the test has is refused; as many as it has is taken.
    void drawCountAboveTheQuestionsRefused()
    {
        Editing e(3);
        e.click("conditionsEdit");
        // 4 questions per pupil from a test of 3.
        enterConditions(e.editor, TestSettings{0, 4, false, false, true});
        e.click("examConditionsOk");
        QCOMPARE(e.fx.dialogs.informations(),
                 QStringList{QStringLiteral("В тесте 3 вопр. Выдавать каждому ученику можно не больше 3 вопросов; "
                                            "чтобы выдавать все, оставьте «все».")});
        // The dialog stays open with nothing stored, so the value can be corrected.
        QVERIFY(conditionsDialog(e.editor)->isVisible());
        QVERIFY(storedConditions(e.fx).isEmpty());
        // Exactly the test's 3 questions is accepted.
        enterConditions(e.editor, TestSettings{0, 3, false, false, true});
        e.click("examConditionsOk");
        QVERIFY(!conditionsDialog(e.editor)->isVisible());
        QCOMPARE(storedConditions(e.fx), QStringList{QStringLiteral("7|физика|Дроби|0|3|0|0|1")});
    }
};

QTEST_MAIN(TstEditing)
#include "tst_editing.moc"
