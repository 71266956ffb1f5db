// Creating a new test through the editor's widgets.
#include "EditorDriver.h"

#include "authoring/BankImportDialog.h"
#include "data/ClassTables.h"
#include "testing/TForm4.h"
#include "platform/DefaultLists.h"

#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace vorkast;
using namespace vorkast::test;

namespace {

// The fake dialogs record messages by exact text, and these constants are compared against them. A
// change to the editor's wording must be made here as well, or every test using the constant
// fails.
const QString kChooseClassAndName = QStringLiteral("Выберите класс и введите название темы!!!");
const QString kFillAll = QStringLiteral("Заполните все поля: Вопрос, ответы");
const QString kTaken = QStringLiteral("Тест с таким названием существует, пожалуйста, введите другое название.");
const QString kTooFew = QStringLiteral("Слишком мало вопросов. Добавьте еще.");
const QString kConfirmFinish = QStringLiteral("Вы хотите завершить создание теста?");

// The program started and "Новый" chosen.
struct Creation {
    // A member of Creation, so each Creation built in a test slot has its own fixture, which ends
    // with that slot.
    AppFixture fx;
    // Set only after the "N5" menu action has run. Every widget accessor below looks its child up
    // under this window, so it must not be null when they are called.
    TForm3 *editor = nullptr;

    // The seed runs before fx.start(), so any topics, tests, conditions or list files it writes
    // already exist when the application loads. An empty std::function skips it, as most tests do.
    explicit Creation(const std::function<void(AppFixture &)> &seed = {})
    {
        if (seed)
            seed(fx);
        fx.start();
        // Triggering "N5" is how these tests open the editor for a new test.
        // showingAgainStartsANewCreation triggers it a second time to start over on the same
        // window.
        triggerMenu(fx, "N5");
        editor = fx.app->form3();
    }
    // Widgets are found by object name with the exact letter case the editor uses, e.g.
    // rzComboBox1 but RzComboBox2, and rzButton1 but rzbutton2. A name in the wrong case finds
    // nothing.
    QComboBox *classes() const { return child<QComboBox>(editor, QStringLiteral("rzComboBox1")); }
    QComboBox *subjects() const { return child<QComboBox>(editor, QStringLiteral("RzComboBox2")); }
    QLineEdit *name() const { return child<QLineEdit>(editor, QStringLiteral("rzEdit1")); }
    QPushButton *create() const { return button(editor, "rzButton1"); }
    QPushButton *store() const { return button(editor, "rzbutton2"); }
    QPushButton *finish() const { return button(editor, "rzbutton3"); }

    // An empty argument leaves that widget untouched, which is how the refusal rows leave class,
    // subject or title unset. A failing QVERIFY inside this void helper returns only from the
    // helper: the failure is recorded, but the calling slot keeps running.
    void choose(const QString &klass, const QString &subject, const QString &title)
    {
        if (!klass.isEmpty())
            QVERIFY(test::choose(classes(), klass));
        if (!subject.isEmpty())
            QVERIFY(test::choose(subjects(), subject));
        if (!title.isEmpty()) {
            // Cleared first so the typed title replaces any earlier text instead of being appended
            // to it.
            name()->clear();
            typeText(name(), title);
        }
    }
    void click(const char *name) { test::click(editor, name); }
    // Fills the five boxes in order, question first and correct answer last, then clicks the store
    // button. It neither checks nor clears fx.dialogs, so callers inspect the recorded dialogs
    // afterwards.
    void storeQuestion(const QStringList &texts)
    {
        fillBoxes(editor, texts);
        QTest::mouseClick(store(), Qt::LeftButton);
    }
    // Sums rows over the question tables of classes 1 to 11 as named by classTableName, so a
    // question written to any class's table is counted. refusals expects 0 and wholeCreation
    // expects 3.
    int allQuestionRows()
    {
        int n = 0;
        for (int c = 1; c <= 11; ++c)
            n += rowCount(fx, classTableName(c));
        return n;
    }
};

// Pastes HTML into a box as the teacher would from a word processor.
void pasteHtml(QTextEdit *target, const QString &html)
{
    // QClipboard::setMimeData takes ownership of the QMimeData, which is why it is allocated with
    // new and never deleted here.
    auto *mime = new QMimeData;
    mime->setHtml(html);
    QGuiApplication::clipboard()->setMimeData(mime);
    // Focus comes first so the paste lands in this box, as a keyboard paste would. paste() then
    // reads the clipboard just set, through the box's own mime handling.
    target->setFocus();
    target->paste();
}

} // namespace

// Each slot builds its own Creation, and data-driven slots get a new one for every row.
class TstCreation : public QObject {
    Q_OBJECT

private slots:
    // "Импорт…" takes the chosen class, subject and name; the file's questions become a new test.
    void importMakesNewTest()
    {
        // No seed, so the catalogue holds no topics beforehand and the counts of 1 at the end come
        // from the import alone.
        Creation c;
        c.choose(QStringLiteral("7"), QStringLiteral("физика"), QStringLiteral("Оптика"));
        // bankImportNew opens the import dialog prefilled from the editor's class, subject and
        // name, as the next three comparisons check.
        QTest::mouseClick(button(c.editor, "bankImportNew"), Qt::LeftButton);
        auto *dialog = c.editor->findChild<BankImportDialog *>();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(child<QComboBox>(dialog, QStringLiteral("bankClass"))->currentText(), QStringLiteral("7"));
        QCOMPARE(child<QComboBox>(dialog, QStringLiteral("bankSubject"))->currentText(), QStringLiteral("физика"));
        QCOMPARE(child<QLineEdit>(dialog, QStringLiteral("bankTopic"))->text(), QStringLiteral("Оптика"));
        // The fake file dialog answers the next open-file request with this queued path, so the
        // bankBrowse click picks quiz.xml with no user input.
        c.fx.dialogs.openFileAnswers.enqueue(QStringLiteral(VORKAST_TEST_DATA "/banks/quiz.xml"));
        click(dialog, "bankBrowse");
        child<QCheckBox>(dialog, QStringLiteral("bankSkipRefused"))->setChecked(true);
        click(dialog, "bankImport");
        QCOMPARE(c.fx.dialogs.informations(),
                 QStringList{QStringLiteral("Создан тест «Оптика»: записано вопросов: 1.")});
        // Joining klass, predmet and vopr with '|' checks three columns of the new topic row in
        // one value. vopr holds the question count as text, here "1".
        QCOMPARE(c.fx.column(DatabaseKind::Tests, QStringLiteral("SELECT klass || '|' || predmet || '|' || vopr FROM temy "
                                                                 "WHERE tema = ?"),
                             {QStringLiteral("Оптика")}),
                 QVariantList{QStringLiteral("7|физика|1")});
        // Class 7's questions go to table "sem", as wholeCreation also shows. texts[4] is the
        // fifth box, the one whose tooltip asks for the correct answer.
        const auto stored = storedQuestions(c.fx, QStringLiteral("sem"), QStringLiteral("Оптика"), QStringLiteral("физика"));
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0].texts[4], QStringLiteral("Собирающая"));
        const QVariantList question = c.fx.column(DatabaseKind::Tests, QStringLiteral("SELECT vopros FROM sem"));
        // The question column holds RTF bytes, and \pngblip is the RTF control word for PNG
        // picture data. This shows the file's picture was embedded, not dropped.
        QVERIFY(question.value(0).toByteArray().contains("\\pngblip"));  // the embedded picture
        // The catalogue's query of the class and subject lists the new test.
        QCOMPARE(c.fx.context().ADOtemy.recordCount(), 1);
    }

    void importWaitsForAnUnfinishedCreation()
    {
        // Once create has made a topic row, the import button shows only an information message
        // and opens no dialog.
        Creation c;
        c.choose(QStringLiteral("7"), QStringLiteral("физика"), QStringLiteral("Оптика"));
        QTest::mouseClick(c.create(), Qt::LeftButton);
        QTest::mouseClick(button(c.editor, "bankImportNew"), Qt::LeftButton);
        QVERIFY(!c.editor->findChild<BankImportDialog *>());
        QCOMPARE(c.fx.dialogs.informations(),
                 QStringList{QStringLiteral("Сначала завершите создание теста, затем импортируйте вопросы в новый тест.")});
    }

    void showStartsACreation()
    {
        // Checks the editor's state straight after the menu action, before anything is chosen.
        Creation c;
        QVERIFY(c.editor->isVisible());
        QCOMPARE(c.editor->windowTitle(), QStringLiteral("Создание теста"));
        QCOMPARE(c.editor->size(), QSize(790, 615));
        // An index of -1 means nothing is selected, so the placeholder text shows. The 11 classes
        // and 18 subjects come from the default lists, since no seed writes others.
        QCOMPARE(c.classes()->currentIndex(), -1);
        QCOMPARE(c.classes()->placeholderText(), QStringLiteral("Выберите класс!!!"));
        QCOMPARE(c.classes()->count(), 11);
        QCOMPARE(c.subjects()->currentIndex(), -1);
        QCOMPARE(c.subjects()->placeholderText(), QStringLiteral("Выберите предмет!!!"));
        QCOMPARE(c.subjects()->count(), 18);
        // Store begins at question 1 and is enabled even before create, which
        // questionsStoredBeforeCreate relies on.
        QCOMPARE(c.store()->text(), QStringLiteral("Введите вопрос № 1"));
        QCOMPARE(c.editor->questionCounter(), 1);
        QVERIFY(c.store()->isEnabled());
        QVERIFY(!c.finish()->isEnabled());  // no TopicRow yet
        QVERIFY(c.name()->isEnabled());
        QVERIFY(!child<QWidget>(c.editor, QStringLiteral("sPanel1"))->isVisible());
        QVERIFY(!child<QWidget>(c.editor, QStringLiteral("sPanel2"))->isVisible());
        QCOMPARE(box(c.editor, 1)->toolTip(), QStringLiteral("Введите сюда вопрос"));
        QCOMPARE(box(c.editor, 5)->toolTip(), QStringLiteral("Введите сюда правильный ответ"));
        QCOMPARE(c.fx.context().editor.editorPosition, 1);
    }

    void wholeCreation()
    {
        // The full path: choose, create, store three formatted questions, confirm finish, then
        // open the test in the testing window and check that text and formats survive.
        Creation c;
        c.choose(QStringLiteral("7"), QStringLiteral("физика"), QStringLiteral("Дроби"));
        // Choosing class 7 already opens ADOklassy on table "sem", before create is clicked.
        QVERIFY(c.fx.context().ADOklassy.isActive());
        QCOMPARE(c.fx.context().ADOklassy.tableName(), QStringLiteral("sem"));
        QTest::mouseClick(c.create(), Qt::LeftButton);
        // fx.dialogs.calls records every fake dialog in order, so an empty list means a successful
        // create showed no message at all.
        QVERIFY(c.fx.dialogs.calls.isEmpty());
        QVERIFY(!c.create()->isEnabled() && !c.classes()->isEnabled() && !c.subjects()->isEnabled()
                && !c.name()->isEnabled());
        QVERIFY(c.store()->isEnabled() && c.finish()->isEnabled());
        // createdTopicKey identifies the new temy row. Its vopr stays null until finish writes the
        // question count.
        const qint64 key = c.editor->createdTopicKey();
        QVERIFY(key > 0);
        QCOMPARE(topicValue(c.fx, key, "tema").toString(), QStringLiteral("Дроби"));
        QCOMPARE(topicValue(c.fx, key, "klass").toString(), QStringLiteral("7"));
        QCOMPARE(topicValue(c.fx, key, "predmet").toString(), QStringLiteral("физика"));
        QVERIFY(topicValue(c.fx, key, "vopr").isNull());

        // Three questions, each pasted with its formatting: bold, red, 20 pt.
        for (int n = 1; n <= 3; ++n) {
            const QStringList texts = questionTexts(n);
            // Each of the first three boxes gets a different HTML format, so each can be checked
            // on its own in the stored blobs. Boxes 4 and 5 are typed as plain text, and box 4's
            // blob is later checked not to be bold.
            pasteHtml(box(c.editor, 1), QStringLiteral("<b>%1</b>").arg(texts[0]));
            pasteHtml(box(c.editor, 2), QStringLiteral("<span style=\"color:#ff0000\">%1</span>").arg(texts[1]));
            pasteHtml(box(c.editor, 3), QStringLiteral("<span style=\"font-size:20pt\">%1</span>").arg(texts[2]));
            typeText(box(c.editor, 4), texts[3]);
            typeText(box(c.editor, 5), texts[4]);
            QCOMPARE(boxTexts(c.editor), texts);
            // Every store clears all five boxes and advances the button text. After question n it
            // shows n+1, e.g. "№ 4" after the third question.
            QTest::mouseClick(c.store(), Qt::LeftButton);
            QCOMPARE(c.store()->text(), QStringLiteral("Введите вопрос № %1").arg(n + 1));
            QCOMPARE(boxTexts(c.editor), QStringList(5, QString()));
        }
        QVERIFY(c.fx.dialogs.calls.isEmpty());

        // No answer is queued in confirmAnswers, and the finishing message that follows shows the
        // confirmation was accepted. cancelledFinishChangesNothing queues false to decline
        // instead.
        QTest::mouseClick(c.finish(), Qt::LeftButton);
        // Two calls: the confirmation first, then the closing information message with class and
        // name filled in.
        QCOMPARE(c.fx.dialogs.calls.size(), 2);
        QCOMPARE(c.fx.dialogs.calls[0].kind, FakeDialogs::Kind::Confirm);
        QCOMPARE(c.fx.dialogs.calls[0].text, kConfirmFinish);
        QCOMPARE(c.fx.dialogs.calls[1].text,
                 QStringLiteral("Добавление теста для 7 класса с названием Дроби закончен."));
        QVERIFY(!c.editor->isVisible());
        QCOMPARE(topicValue(c.fx, key, "vopr").toString(), QStringLiteral("3"));
        // After finish the store button's text is "1" and both store and finish are disabled, so
        // nothing can be added to the finished topic.
        QCOMPARE(c.store()->text(), QStringLiteral("1"));
        QVERIFY(!c.store()->isEnabled() && !c.finish()->isEnabled());
        // The close reset the inputs.
        QCOMPARE(c.classes()->currentIndex(), -1);
        QCOMPARE(c.subjects()->currentIndex(), -1);
        QVERIFY(c.name()->text().isEmpty() && !c.name()->isEnabled());
        QVERIFY(c.classes()->isEnabled() && c.subjects()->isEnabled());

        // What the testing window reads: the topic by class and subject, its questions in order.
        const QVariantList topics = c.fx.column(
            DatabaseKind::Tests, QStringLiteral("SELECT vopr FROM temy WHERE klass = ? AND predmet = ? AND tema = ?"),
            {QStringLiteral("7"), QStringLiteral("физика"), QStringLiteral("Дроби")});
        QCOMPARE(topics, QVariantList{QStringLiteral("3")});
        const QList<StoredQuestion> stored =
            storedQuestions(c.fx, QStringLiteral("sem"), QStringLiteral("Дроби"), QStringLiteral("физика"));
        QCOMPARE(stored.size(), 3);
        for (int n = 1; n <= 3; ++n)
            QCOMPARE(stored[n - 1].texts, questionTexts(n));
        // All three questions went to the class 7 table, and none reached any other class's table.
        QCOMPARE(c.allQuestionRows(), 3);

        // The new test starts in the testing window and shows its first question.
        c.fx.app->form1()->menuItem(QStringLiteral("N2"))->trigger();
        TForm4 *testing = c.fx.app->form4();
        QVERIFY(testing->isVisible());
        // Pupil name, class and subject are set before the topic grid is read. The grid then lists
        // exactly one row for class 7 and физика.
        typeText(child<QLineEdit>(testing, QStringLiteral("rzEdit1")), QStringLiteral("Иванова Ивана"));
        QVERIFY(test::choose(child<QComboBox>(testing, QStringLiteral("rzComboBox4")), QStringLiteral("7")));
        QVERIFY(test::choose(child<QComboBox>(testing, QStringLiteral("rzComboBox1")), QStringLiteral("физика")));
        auto *topicGrid = child<QTableView>(testing, QStringLiteral("sDBGrid1"));
        QCOMPARE(topicGrid->model()->rowCount(), 1);
        QCOMPARE(topicGrid->model()->index(0, 0).data().toString(), QStringLiteral("Дроби"));
        // Clicking the cell's centre selects the topic, and rzbutton3 of the testing window then
        // starts it.
        QTest::mouseClick(topicGrid->viewport(), Qt::LeftButton, {},
                          topicGrid->visualRect(topicGrid->model()->index(0, 0)).center());
        QTest::mouseClick(button(testing, "rzbutton3"), Qt::LeftButton);
        // Still two calls, both from finish, so starting raised no refusal.
        QCOMPARE(c.fx.dialogs.calls.size(), 2);  // no refusal
        QVERIFY(!child<QWidget>(testing, QStringLiteral("rzPanel2"))->isVisible());
        QCOMPARE(testing->state().questionCount, 3);
        auto *shown = child<QTextEdit>(testing, QStringLiteral("RxRichEdit1"));
        QCOMPARE(shown->toPlainText(), QStringLiteral("Вопрос 1"));
        QStringList answers;
        for (int i = 2; i <= 5; ++i)
            answers << child<QTextEdit>(testing, QStringLiteral("RxRichEdit%1").arg(i))->toPlainText();
        // Both sides are sorted so only the set of answers is compared, whatever order the testing
        // window shows them in.
        answers.sort();
        QStringList expected = questionTexts(1).mid(1);
        expected.sort();
        QCOMPARE(answers, expected);

        // The pasted formats were stored and reach the testing window.
        QTextCursor probe(shown->document());
        probe.movePosition(QTextCursor::NextCharacter);
        QCOMPARE(probe.charFormat().fontWeight(), int(QFont::Bold));
        // blobs[0] to blobs[3] are the RTF of boxes 1 to 4: bold, red, 20 pt, and box 4 typed with
        // no format.
        for (const StoredQuestion &s : stored) {
            QCOMPARE(firstCharFormat(s.blobs[0]).fontWeight(), int(QFont::Bold));
            QCOMPARE(firstCharFormat(s.blobs[1]).foreground().color(), QColor(Qt::red));
            QCOMPARE(firstCharFormat(s.blobs[2]).fontPointSize(), 20.0);
            QVERIFY(firstCharFormat(s.blobs[3]).fontWeight() != QFont::Bold);
        }
    }

    void refusals_data()
    {
        // Each row sets some inputs, fills the first filledBoxes boxes, then clicks create or
        // store. Every row must be refused with exactly its own message and nothing stored.
        QTest::addColumn<QString>("klass");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("filledBoxes");
        QTest::addColumn<bool>("createClicked");  // otherwise the question is stored
        QTest::addColumn<QString>("message");

        const QString chooseBoth = QStringLiteral("Выберите класс и предмет теста.");
        QTest::newRow("create, no class") << "" << "физика" << "Дроби" << 0 << true << chooseBoth;
        QTest::newRow("create, no subject") << "7" << "" << "Дроби" << 0 << true << chooseBoth;
        // An empty name on create gets kTaken, the same message nameLookup expects for a duplicate
        // name.
        QTest::newRow("create, empty name") << "7" << "физика" << "" << 0 << true << kTaken;
        // The seed adds "12" to the class list, so the combo can select it. The refusal message
        // says there is no question table for it, so create refuses.
        QTest::newRow("create, class 12")
            << "12" << "физика" << "Дроби" << 0 << true
            << QStringLiteral("Для класса «12» нет таблицы вопросов. Выберите класс от 1 до 11.");
        QTest::newRow("store, no class") << "" << "физика" << "Дроби" << 5 << false << kChooseClassAndName;
        QTest::newRow("store, empty name") << "7" << "физика" << "" << 5 << false << kChooseClassAndName;
        QTest::newRow("store, no subject") << "7" << "" << "Дроби" << 5 << false << QStringLiteral("Выберите предмет!!!");
        // With filledBoxes 4, boxes 1 to 4 are filled and box 5 stays empty.
        QTest::newRow("store, one box empty") << "7" << "физика" << "Дроби" << 4 << false << kFillAll;
        QTest::newRow("store, no box filled") << "7" << "физика" << "Дроби" << 0 << false << kFillAll;
    }
    void refusals()
    {
        QFETCH(QString, klass);
        QFETCH(QString, subject);
        QFETCH(QString, title);
        QFETCH(int, filledBoxes);
        QFETCH(bool, createClicked);
        QFETCH(QString, message);

        // The seed writes the default subject list and a class list extended with "12". Only the
        // class-12 row selects the extra entry.
        Creation c([](AppFixture &fx) {
            QStringList classes = defaultClassList();
            classes << QStringLiteral("12");
            fx.writeLists(defaultSubjectList(), classes);
        });
        c.choose(klass, subject, title);
        // Clears dialogs recorded while choosing, so only the refusal caused by the click is
        // compared.
        c.fx.dialogs.clear();
        // mid(0, filledBoxes) takes the first filledBoxes texts. With 0 it gives an empty list,
        // and fillBoxes then fills nothing.
        QStringList texts = questionTexts(1).mid(0, filledBoxes);
        fillBoxes(c.editor, texts);
        QTest::mouseClick(createClicked ? c.create() : c.store(), Qt::LeftButton);

        QCOMPARE(c.fx.dialogs.informations(), QStringList{message});
        // The following checks show a refusal changes nothing: no topic row, no question rows,
        // counter still 1, name still editable, key 0.
        QCOMPARE(c.fx.column(DatabaseKind::Tests, QStringLiteral("SELECT count(*) FROM temy")).value(0).toInt(), 0);
        QCOMPARE(c.allQuestionRows(), 0);
        QCOMPARE(c.editor->questionCounter(), 1);
        // Only the filled prefix is compared. With filledBoxes 0 both sides are empty lists.
        QCOMPARE(boxTexts(c.editor).mid(0, filledBoxes), texts);  // the boxes keep their text
        QVERIFY(c.name()->isEnabled());
        QCOMPARE(c.editor->createdTopicKey(), 0);
    }

    void cancelledFinishChangesNothing()
    {
        // With one stored question and a declined confirmation, vopr stays null and the window
        // stays open with kTooFew reported. After a second question, the next finish has no queued
        // answer and writes 2.
        Creation c;
        c.choose(QStringLiteral("5"), QStringLiteral("алгебра"), QStringLiteral("Уравнения"));
        QTest::mouseClick(c.create(), Qt::LeftButton);
        c.storeQuestion(questionTexts(1));
        c.fx.dialogs.confirmAnswers.enqueue(false);
        QTest::mouseClick(c.finish(), Qt::LeftButton);

        QCOMPARE(c.fx.dialogs.informations(), QStringList{kTooFew});
        QVERIFY(c.editor->isVisible());
        QVERIFY(topicValue(c.fx, c.editor->createdTopicKey(), "vopr").isNull());
        QVERIFY(c.store()->isEnabled() && c.finish()->isEnabled());

        c.storeQuestion(questionTexts(2));  // more can be stored
        QTest::mouseClick(c.finish(), Qt::LeftButton);
        QCOMPARE(c.fx.column(DatabaseKind::Tests, QStringLiteral("SELECT vopr FROM temy")),
                 QVariantList{QStringLiteral("2")});
    }

    void nameLookup_data()
    {
        // The seed always adds a class 5 "Дроби" test beside the class 7 test named existing, and
        // create is tried with title for class 7 and физика.
        QTest::addColumn<QString>("existing");  // a test of class 7, физика
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("same name") << "Дроби" << "Дроби" << false;
        QTest::newRow("other letter case") << "Дроби" << "дроби" << true;
        // The % and _ rows pair names that would match each other as a SQL LIKE pattern. Accepting
        // them shows the lookup compares the name literally.
        QTest::newRow("percent is not a pattern") << "Дроби 5_%" << "Дроби 50%" << true;
        QTest::newRow("underscore is not a pattern") << "Дроби 50%" << "Дроби 5_%" << true;
        // A name holding both kinds of quote must be found as a duplicate, and in the next row a
        // different name containing such quotes must be stored and counted.
        QTest::newRow("quotes") << "Тест \"А\" и 'Б'" << "Тест \"А\" и 'Б'" << false;
        QTest::newRow("quotes, new") << "Тест \"А\"" << "Тест \"А\" и 'Б'" << true;
    }
    void nameLookup()
    {
        QFETCH(QString, existing);
        QFETCH(QString, title);
        QFETCH(bool, accepted);
        Creation c([&](AppFixture &fx) {
            fx.addTest(QStringLiteral("Дроби"), QStringLiteral("5"), QStringLiteral("физика"), 1);  // other class
            fx.addTest(existing, QStringLiteral("7"), QStringLiteral("физика"), 1);
        });
        c.choose(QStringLiteral("7"), QStringLiteral("физика"), title);
        QTest::mouseClick(c.create(), Qt::LeftButton);
        QCOMPARE(c.fx.dialogs.informations(), accepted ? QStringList() : QStringList{kTaken});
        // A non-zero key exactly when the name is accepted, and an accepted name locks the name
        // field.
        QCOMPARE(c.editor->createdTopicKey() != 0, accepted);
        QCOMPARE(c.name()->isEnabled(), !accepted);
        if (!accepted)
            return;
        c.storeQuestion(questionTexts(1));
        QTest::mouseClick(c.finish(), Qt::LeftButton);
        QCOMPARE(c.fx.column(DatabaseKind::Tests, QStringLiteral("SELECT vopr FROM temy WHERE tema = ?"), {title}),
                 QVariantList{QStringLiteral("1")});
        QCOMPARE(storedQuestions(c.fx, QStringLiteral("sem"), title, QStringLiteral("физика")).size(), 1);
        // The earlier test named existing keeps its single question, and the new test has its own
        // one.
        QCOMPARE(storedQuestions(c.fx, QStringLiteral("sem"), existing, QStringLiteral("физика")).size(), 1);
    }

    void typingTheNameListsTheClassAndSubject()
    {
        // Four topics vary subject letter case, subject and class around class 7 физика. After the
        // name is typed, ADOtemy holds 2 of them, so a change in how the query filters changes the
        // count.
        Creation c([](AppFixture &fx) {
            fx.addTopic(QStringLiteral("А"), QStringLiteral("7"), QStringLiteral("физика"), QStringLiteral("1"));
            fx.addTopic(QStringLiteral("Б"), QStringLiteral("7"), QStringLiteral("Физика"), QStringLiteral("1"));
            fx.addTopic(QStringLiteral("В"), QStringLiteral("7"), QStringLiteral("химия"), QStringLiteral("1"));
            fx.addTopic(QStringLiteral("Г"), QStringLiteral("8"), QStringLiteral("физика"), QStringLiteral("1"));
        });
        c.choose(QStringLiteral("7"), QStringLiteral("физика"), QStringLiteral("Д"));
        QCOMPARE(c.fx.context().ADOtemy.recordCount(), 2);
    }

    void questionsStoredBeforeCreate()
    {
        // Questions can be stored before create. The first store locks class, subject and name,
        // while finish stays disabled until create. Class 9's table is "devat".
        Creation c;
        c.choose(QStringLiteral("9"), QStringLiteral("химия"), QStringLiteral("Кислоты"));
        c.storeQuestion(questionTexts(1));
        c.storeQuestion(questionTexts(2));
        QVERIFY(c.fx.dialogs.calls.isEmpty());
        QVERIFY(!c.classes()->isEnabled() && !c.name()->isEnabled() && !c.subjects()->isEnabled());
        QVERIFY(!c.finish()->isEnabled());
        QTest::mouseClick(c.create(), Qt::LeftButton);
        QVERIFY(c.fx.dialogs.calls.isEmpty());
        c.storeQuestion(questionTexts(3));
        QTest::mouseClick(c.finish(), Qt::LeftButton);
        QCOMPARE(c.fx.column(DatabaseKind::Tests, QStringLiteral("SELECT vopr FROM temy")),
                 QVariantList{QStringLiteral("3")});
        const auto stored = storedQuestions(c.fx, QStringLiteral("devat"), QStringLiteral("Кислоты"), QStringLiteral("химия"));
        QCOMPARE(stored.size(), 3);
        QCOMPARE(stored[2].texts, questionTexts(3));
    }

    void automaticFinishAt149()
    {
        // The 149th store finishes by itself: the closing message, vopr "149" and 149 rows in
        // "odinnad". The window stays visible but cannot store again, and the key is reset to 0.
        Creation c;
        c.choose(QStringLiteral("11"), QStringLiteral("история Мира"), QStringLiteral("Века"));
        QTest::mouseClick(c.create(), Qt::LeftButton);
        const qint64 key = c.editor->createdTopicKey();
        // 148 stores raise no dialog, and the button then asks for question 149.
        for (int n = 1; n <= 148; ++n)
            c.storeQuestion(questionTexts(n));
        QVERIFY(c.fx.dialogs.calls.isEmpty());
        QCOMPARE(c.store()->text(), QStringLiteral("Введите вопрос № 149"));
        c.storeQuestion(questionTexts(149));

        QCOMPARE(c.fx.dialogs.informations(),
                 QStringList{QStringLiteral("Добавление теста для 11 класса с названием Века закончен.")});
        QCOMPARE(topicValue(c.fx, key, "vopr").toString(), QStringLiteral("149"));
        QCOMPARE(rowCount(c.fx, QStringLiteral("odinnad")), 149);
        QVERIFY(c.editor->isVisible());
        QCOMPARE(c.store()->text(), QStringLiteral("1"));
        QCOMPARE(c.editor->questionCounter(), 1);
        QVERIFY(!c.store()->isEnabled());
        QVERIFY(!c.finish()->isEnabled());  // a second finish cannot overwrite the count
        QCOMPARE(c.editor->createdTopicKey(), 0);
    }

    // The catalogue re-queries the shared topics meanwhile; the finish still counts its own row.
    void finishWritesItsOwnTopicRow()
    {
        // The seeded "Старый" topic has vopr "7" and belongs to another class. After "N10" it is
        // ADOtemy's current row, yet finish writes 2 to the row with the created key and leaves
        // "Старый" at 7.
        Creation c([](AppFixture &fx) {
            fx.addTopic(QStringLiteral("Старый"), QStringLiteral("1"), QStringLiteral("алгебра"), QStringLiteral("7"));
        });
        c.choose(QStringLiteral("5"), QStringLiteral("алгебра"), QStringLiteral("Новый"));
        QTest::mouseClick(c.create(), Qt::LeftButton);
        const qint64 key = c.editor->createdTopicKey();
        c.storeQuestion(questionTexts(1));
        triggerMenu(c.fx, "N10");  // lists all topics by class: "Старый" is current
        QCOMPARE(c.fx.context().ADOtemy.text(QStringLiteral("tema")), QStringLiteral("Старый"));
        c.storeQuestion(questionTexts(2));
        QTest::mouseClick(c.finish(), Qt::LeftButton);
        QCOMPARE(topicValue(c.fx, key, "vopr").toString(), QStringLiteral("2"));
        QCOMPARE(c.fx.column(DatabaseKind::Tests, QStringLiteral("SELECT vopr FROM temy WHERE tema = 'Старый'")),
                 QVariantList{QStringLiteral("7")});
    }

    void showingAgainStartsANewCreation()
    {
        // Closing without finish leaves the topic row with a null vopr. Opening again resets the
        // counter and keeps create disabled until a subject is chosen, which the context then
        // records as editorSubject.
        Creation c;
        c.choose(QStringLiteral("5"), QStringLiteral("алгебра"), QStringLiteral("Брошенный"));
        QTest::mouseClick(c.create(), Qt::LeftButton);
        c.storeQuestion(questionTexts(1));
        c.editor->close();  // left without a finish
        triggerMenu(c.fx, "N5");
        QCOMPARE(c.editor->questionCounter(), 1);
        QVERIFY(!c.finish()->isEnabled());
        QVERIFY(!c.create()->isEnabled());  // until a subject is chosen again
        QVERIFY(c.fx.column(DatabaseKind::Tests, QStringLiteral("SELECT vopr FROM temy")).value(0).isNull());
        QVERIFY(test::choose(c.subjects(), QStringLiteral("алгебра")));
        QVERIFY(c.create()->isEnabled());
        QCOMPARE(c.fx.context().editor.editorSubject, QStringLiteral("алгебра"));
    }

    void conditionsDialogStartsAtDefaults()
    {
        // conditionsNew opens the conditions dialog showing TestSettings(). At these defaults the
        // time limit shows "нет" and the draw count "все" instead of a number, and drawOf is empty
        // because no question is stored yet.
        Creation c;
        c.click("conditionsNew");
        QVERIFY(conditionsDialog(c.editor)->isVisible());
        QVERIFY(shownConditions(c.editor) == TestSettings());
        auto *minutes = child<QSpinBox>(c.editor, QStringLiteral("timeLimit"));
        QCOMPARE(minutes->text(), QStringLiteral("нет"));
        QCOMPARE(minutes->maximum(), 600);
        QCOMPARE(child<QSpinBox>(c.editor, QStringLiteral("drawCount"))->text(), QStringLiteral("все"));
        QVERIFY(child<QLabel>(c.editor, QStringLiteral("drawOf"))->text().isEmpty());  // no questions yet
        // "Отмена" forgets what was entered.
        enterConditions(c.editor, TestSettings{15, 4, true, true, false});
        // Cancel hides the dialog, and reopening it shows the defaults again, not the values
        // entered before cancelling.
        c.click("examConditionsCancel");
        QVERIFY(!conditionsDialog(c.editor)->isVisible());
        c.click("conditionsNew");
        QVERIFY(shownConditions(c.editor) == TestSettings());
        c.click("examConditionsCancel");
        // Cancelling writes no conditions row and shows no message dialog.
        QVERIFY(storedConditions(c.fx).isEmpty());
        QVERIFY(c.fx.dialogs.calls.isEmpty());
    }

    // Conditions chosen before or after "Создать тест" are stored with the test; the editor
    // opened on the test shows them again, and a new test then starts at the defaults.
    void conditionsStoredWithTheTest_data()
    {
        QTest::addColumn<bool>("beforeCreate");
        QTest::newRow("before create") << true;
        QTest::newRow("after create") << false;
    }

    void conditionsStoredWithTheTest()
    {
        // The same row must result whether conditions are set before or after create, and finish
        // leaves it unchanged.
        QFETCH(bool, beforeCreate);
        Creation c;
        c.choose(QStringLiteral("7"), QStringLiteral("физика"), QStringLiteral("Дроби"));
        const TestSettings wanted = TestSettings{25, 2, true, true, false};
        if (beforeCreate)
            setConditions(c.editor, "conditionsNew", wanted);
        QTest::mouseClick(c.create(), Qt::LeftButton);
        if (!beforeCreate)
            setConditions(c.editor, "conditionsNew", wanted);
        QVERIFY(!conditionsDialog(c.editor)->isVisible());
        // Class, subject and name, then the five TestSettings fields in order, with true written
        // as 1 and false as 0: {25, 2, true, true, false} gives 25|2|1|1|0.
        const QStringList row{QStringLiteral("7|физика|Дроби|25|2|1|1|0")};
        QCOMPARE(storedConditions(c.fx), row);
        for (int n = 1; n <= 3; ++n)
            c.storeQuestion(questionTexts(n));
        QTest::mouseClick(c.finish(), Qt::LeftButton);
        QCOMPARE(c.fx.dialogs.informations(),
                 QStringList{QStringLiteral("Добавление теста для 7 класса с названием Дроби закончен.")});
        QCOMPARE(storedConditions(c.fx), row);

        // openForEditing gives an editor on the finished test. conditionsEdit shows the stored
        // values, and drawOf reads "из 3" from its three questions.
        TForm3 *editor = openForEditing(c.fx, QStringLiteral("Дроби"));
        QVERIFY(editor);
        test::click(editor, "conditionsEdit");
        QVERIFY(shownConditions(editor) == wanted);
        QCOMPARE(child<QLabel>(editor, QStringLiteral("drawOf"))->text(), QStringLiteral("из 3"));
        test::click(editor, "examConditionsCancel");

        // A new creation opened with "N5" shows the defaults, not the values of the test just
        // edited.
        triggerMenu(c.fx, "N5");
        c.click("conditionsNew");
        QVERIFY(shownConditions(c.editor) == TestSettings());
        c.click("examConditionsCancel");
    }

    // Default conditions store no row; a row left by a deleted test of the same name goes.
    void defaultConditionsStoreNoRow()
    {
        Creation c([](AppFixture &fx) {
            storeConditions(fx, QStringLiteral("7"), QStringLiteral("физика"), QStringLiteral("Дроби"),
                            TestSettings{10, 0, true, false, true});
            storeConditions(fx, QStringLiteral("7"), QStringLiteral("физика"), QStringLiteral("Другой"),
                            TestSettings{5, 0, false, false, true});
        });
        c.choose(QStringLiteral("7"), QStringLiteral("физика"), QStringLiteral("Дроби"));
        setConditions(c.editor, "conditionsNew", TestSettings());
        QTest::mouseClick(c.create(), Qt::LeftButton);
        c.storeQuestion(questionTexts(1));
        QTest::mouseClick(c.finish(), Qt::LeftButton);
        // Only the other name's row remains. Its fields 5|0|0|0|1 are TestSettings{5, 0, false,
        // false, true} in order.
        QCOMPARE(storedConditions(c.fx), QStringList{QStringLiteral("7|физика|Другой|5|0|0|0|1")});
    }

    // More questions drawn than the finished test holds: every pupil gets them all, and the
    // closing message says so.
    void drawCountAboveTheQuestionsBecomesAll()
    {
        Creation c;
        c.choose(QStringLiteral("7"), QStringLiteral("физика"), QStringLiteral("Соли"));
        QTest::mouseClick(c.create(), Qt::LeftButton);
        setConditions(c.editor, "conditionsNew", TestSettings{0, 5, true, false, true});
        // The row is written as soon as the dialog is accepted after create, before any question
        // is stored.
        QCOMPARE(storedConditions(c.fx), QStringList{QStringLiteral("7|физика|Соли|0|5|1|0|1")});
        c.storeQuestion(questionTexts(1));
        c.storeQuestion(questionTexts(2));
        QTest::mouseClick(c.finish(), Qt::LeftButton);
        QCOMPARE(c.fx.dialogs.informations(),
                 QStringList{QStringLiteral("Добавление теста для 7 класса с названием Соли закончен.\nВ тесте 2 "
                                            "вопр., а выдавать назначено по 5: каждый ученик получит все вопросы.")});
        // After finishing with 2 questions, a draw count of 5 is stored as 0, the value the
        // closing message describes as every pupil getting all questions.
        QCOMPARE(storedConditions(c.fx), QStringList{QStringLiteral("7|физика|Соли|0|0|1|0|1")});
    }

    void pastedPictureBecomesPartOfTheQuestion_data()
    {
        // Six clipboard sources, and each must leave exactly one picture of the original size in
        // box 1, stored with its pixels.
        QTest::addColumn<QString>("source");
        QTest::newRow("image data") << "image";
        QTest::newRow("HTML with a data URL") << "html";
        QTest::newRow("an image file") << "file";
        QTest::newRow("RTF") << "rtf";
        QTest::newRow("image data beside HTML naming an unreachable address") << "image+html";
        QTest::newRow("copied from another box") << "box";
    }
    void pastedPictureBecomesPartOfTheQuestion()
    {
        QFETCH(QString, source);
        Creation c;
        c.choose(QStringLiteral("6"), QStringLiteral("география"), QStringLiteral("Карты"));
        QTest::mouseClick(c.create(), Qt::LeftButton);
        // An 8 by 6 blue image, encoded once to PNG. The png bytes feed the "html" row's data URL.
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        auto *mime = new QMimeData;
        if (source == QLatin1String("image")) {
            mime->setImageData(image);
        } else if (source == QLatin1String("image+html")) {
            mime->setImageData(image);
            // The image data must still yield the picture alongside HTML whose only content is an
            // image address on port 1.
            mime->setHtml(QStringLiteral("<img src=\"http://127.0.0.1:1/map.png\">"));
        } else if (source == QLatin1String("box")) {
            // The picture in the third box, copied from there as a user does.
            QTextEdit *other = box(c.editor, 3);
            // Box 3 gets the image as a document resource named map.png, inserted at its cursor.
            // copy() then puts the selection on the clipboard, so the test's own QMimeData is
            // unused and deleted.
            other->document()->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("map.png")), image);
            QTextImageFormat format;
            format.setName(QStringLiteral("map.png"));
            other->textCursor().insertImage(format);
            other->selectAll();
            other->copy();
            delete mime;
            mime = nullptr;
        } else if (source == QLatin1String("html")) {
            mime->setHtml(QStringLiteral("<p><img src=\"data:image/png;base64,%1\"></p>")
                              .arg(QString::fromLatin1(png.toBase64())));
        } else if (source == QLatin1String("file")) {
            // The file row saves a real PNG under fx.root() and offers only its file URL.
            const QString path = c.fx.root() + QStringLiteral("/map.png");
            QVERIFY(image.save(path));
            mime->setUrls({QUrl::fromLocalFile(path)});
        } else {
            // The remaining source, "rtf", builds a document holding the picture and offers it as
            // text/rtf written by rtf::write.
            QTextDocument doc;
            doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("map.png")), image);
            QTextImageFormat format;
            format.setName(QStringLiteral("map.png"));
            QTextCursor(&doc).insertImage(format);
            mime->setData(QStringLiteral("text/rtf"), rtf::write(doc));
        }
        // Set only when mime still exists. The clipboard then owns it.
        if (mime)
            QGuiApplication::clipboard()->setMimeData(mime);
        QTextEdit *question = box(c.editor, 1);
        question->setFocus();
        question->paste();
        // The box holds nothing but the picture: its plain text is the single object replacement
        // character QTextDocument uses for an inline object.
        QCOMPARE(firstImage(*question->document()).size(), image.size());
        QCOMPARE(question->toPlainText(), QString(QChar::ObjectReplacementCharacter));

        // Boxes 2 to 5 get "2" to "5", so the store depends only on box 1's picture being counted
        // as filled.
        for (int i = 2; i <= 5; ++i)
            box(c.editor, i)->setPlainText(QString::number(i));
        QTest::mouseClick(c.store(), Qt::LeftButton);
        QVERIFY(c.fx.dialogs.calls.isEmpty());  // a picture alone fills a box
        const auto stored = storedQuestions(c.fx, QStringLiteral("shest"), QStringLiteral("Карты"),
                                            QStringLiteral("география"));
        QCOMPARE(stored.size(), 1);
        QTextDocument back;
        // Reading the stored blob back and checking the 8 by 6 size and a blue first pixel shows
        // the pixels themselves were stored.
        rtf::read(stored[0].blobs[0], back);
        const QImage restored = firstImage(back);
        QCOMPARE(restored.size(), image.size());
        QCOMPARE(QColor(restored.pixel(0, 0)), QColor(Qt::blue));
    }

    // Pictures of a web page are fetched; one out of reach is reported and left out, not
    // stored as a "[рисунок]" the teacher never saw.
    void pastedWebPictures()
    {
        // A 5 by 4 red PNG, later served over HTTP by the local server below.
        QImage image(5, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // A web server on this machine serving the picture.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        // Each readyRead reads what has arrived and answers only once a chunk contains the blank
        // line ending the request headers. It then writes one response and closes.
        connect(&server, &QTcpServer::newConnection, &server, [&server, &png] {
            QTcpSocket *socket = server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [socket, &png] {
                if (!socket->readAll().contains("\r\n\r\n"))
                    return;
                // Content-Length and Connection: close tell the client where the body ends.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: "
                              + QByteArray::number(png.size()) + "\r\n\r\n" + png);
                socket->disconnectFromHost();
            });
        });
        // listen() chose a free port, and serverPort() puts it into the served address.
        const QString served = QStringLiteral("http://127.0.0.1:%1/map.png").arg(server.serverPort());
        // Port 1 on localhost is the picture the paste must report and leave out.
        const QString unreachable = QStringLiteral("http://127.0.0.1:1/river.png");

        Creation c;
        c.choose(QStringLiteral("6"), QStringLiteral("география"), QStringLiteral("Карты"));
        QTest::mouseClick(c.create(), Qt::LeftButton);
        auto *mime = new QMimeData;
        mime->setHtml(QStringLiteral("<p>Карта <img src=\"%1\"> реки <img src=\"%2\">.</p>").arg(served, unreachable));
        QGuiApplication::clipboard()->setMimeData(mime);
        QTextEdit *question = box(c.editor, 1);
        question->setFocus();
        question->paste();
        // Exactly one information message, naming the unreachable address and not the served one.
        QCOMPARE(c.fx.dialogs.informations().size(), 1);
        QVERIFY2(c.fx.dialogs.informations().first().contains(unreachable), qPrintable(c.fx.dialogs.informations().first()));
        QVERIFY(!c.fx.dialogs.informations().first().contains(served));
        // One U+FFFC remains for the fetched picture and none for the dropped one, so the text is
        // "Карта ", the picture, then " реки .".
        QCOMPARE(question->toPlainText(), QStringLiteral("Карта \uFFFC реки ."));
        c.fx.dialogs.clear();

        for (int i = 2; i <= 5; ++i)
            box(c.editor, i)->setPlainText(QString::number(i));
        QTest::mouseClick(c.store(), Qt::LeftButton);
        QVERIFY(c.fx.dialogs.calls.isEmpty());
        const auto stored = storedQuestions(c.fx, QStringLiteral("shest"), QStringLiteral("Карты"),
                                            QStringLiteral("география"));
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0].texts[0], QStringLiteral("Карта \uFFFC реки ."));
        QTextDocument back;
        rtf::read(stored[0].blobs[0], back);
        QTextCursor probe(&back);
        // "Карта " has six characters, so the picture sits at index 6. charFormat() at position 7
        // reads that character's format.
        probe.setPosition(7);  // just past the picture
        QVERIFY(probe.charFormat().isImageFormat());
        const QImage restored =
            back.resource(QTextDocument::ImageResource, QUrl(probe.charFormat().toImageFormat().name())).value<QImage>();
        // The size and red first pixel show the picture stored is the one served, not a
        // placeholder.
        QCOMPARE(restored.size(), image.size());
        QCOMPARE(QColor(restored.pixel(0, 0)), QColor(Qt::red));
    }
};

QTEST_MAIN(TstCreation)
#include "tst_creation.moc"
