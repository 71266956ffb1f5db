/*
 * Tests the pupil's side of the testing window from start to finish, together with the pieces it
 * is built from: grade and percentage arithmetic, the four answer layouts, the random generator's
 * fixed sequence, font sizes and box enlargement, keyboard control, and what is written to the
 * results database. Most tests build a fresh AppFixture, seed tests with addTest or addTopic and
 * addQuestion, start the program and drive the window through Window. Their checks then read
 * widget state, the window's state(), the fake dialogs' log, and the results rows through
 * fx.column or fx.sql. Every fixture starts with a fresh generator, so the layouts of the first
 * questions are known in advance.
 */
#include "support/AppFixture.h"
#include "support/TestingWindow.h"

#include "app/TForm1.h"
#include "data/Connection.h"
#include "platform/RandomGenerator.h"
#include "testing/AnswerLayout.h"
#include "testing/Grading.h"
#include "testing/ResultReport.h"
#include "testing/TForm4.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

using namespace vorkast;
using namespace vorkast::test;

namespace {

// Correct answer positions of a fresh run's first twelve questions (layouts 0 0 3 0 1 2 1 0 1 1 0 1).
const QList<int> kFirstCorrectPositions = {4, 4, 2, 4, 1, 3, 1, 4, 1, 1, 4, 1};

// Reads the stored report bytes of one result row and splits them into lines with reportLines. A
// key with no row gives an empty list instead of failing.
QStringList storedReport(AppFixture &fx, qint64 key)
{
    const QVariantList blobs =
        fx.column(DatabaseKind::Results, QStringLiteral("SELECT results FROM result WHERE \"index\" = ?"), {key});
    return blobs.isEmpty() ? QStringList() : reportLines(blobs.first().toByteArray());
}

QList<qint64> resultKeys(AppFixture &fx)
{
    QList<qint64> keys;
    // "index" is quoted because INDEX is a reserved word in SQL.
    for (const QVariant &v : fx.column(DatabaseKind::Results, QStringLiteral("SELECT \"index\" FROM result ORDER BY 1")))
        keys << v.toLongLong();
    return keys;
}

// Every character of a document at one point size.
bool allTextAt(const QTextEdit *box, qreal points)
{
    for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            // A fragment at any other size fails the check. A fragment with no explicit size
            // reports 0, so it fails too.
            if (it.fragment().charFormat().fontPointSize() != points)
                return false;
        }
    }
    // An empty document would pass the loops without checking anything, so it counts as a failure.
    return !box->toPlainText().isEmpty();
}

} // namespace

class TstTesting : public QObject {
    Q_OBJECT

private slots:
    // One pupil takes a 12-question test among decoy topics from another class and another
    // subject. The test checks the choosers' start state, each shown layout, going back, the grade
    // notice, the stored row, the result panel, and closing the window.
    void aPupilsWholeTest()
    {
        AppFixture fx;
        fx.addTest(kTopic, QStringLiteral("9"), kSubject, 12);
        fx.addTest(QStringLiteral("Оптика"), QStringLiteral("9"), kSubject, 2);
        fx.addTest(QStringLiteral("Кинематика"), QStringLiteral("8"), kSubject, 2);
        fx.addTest(QStringLiteral("Клетка"), QStringLiteral("9"), QStringLiteral("биология"), 2);
        fx.start();
        Window w(fx);
        w.open();
        QCOMPARE(w.form->windowModality(), Qt::ApplicationModal);
        QVERIFY(w.get<QWidget>("rzPanel2")->isVisible());
        // Both choosers start with nothing chosen and show their placeholder text, while the test
        // kind chooser starts on "Тестирование".
        QCOMPARE(w.get<QComboBox>("rzComboBox4")->currentIndex(), -1);
        QCOMPARE(w.get<QComboBox>("rzComboBox4")->placeholderText(), QStringLiteral("Выбрать класс"));
        QCOMPARE(w.get<QComboBox>("rzComboBox1")->currentIndex(), -1);
        QCOMPARE(w.get<QComboBox>("rzComboBox3")->currentText(), QStringLiteral("Тестирование"));
        QVERIFY(w.topics().isEmpty());

        w.typeName(QStringLiteral("Ивановой Марии"));
        w.choose("rzComboBox4", QStringLiteral("9"));
        QVERIFY(w.topics().isEmpty());
        w.choose("rzComboBox1", kSubject);
        // Only the class-9 physics topics are listed: Кинематика (class 8) and Клетка (биология)
        // are left out.
        QCOMPARE(w.topics(), (QStringList{kTopic, QStringLiteral("Оптика")}));
        w.clickTopic(kTopic);
        w.choose("rzComboBox3", QStringLiteral("Итоговый контроль"));
        w.click("rzbutton3");
        // A valid start shows no dialog at all.
        QVERIFY(fx.dialogs.calls.isEmpty());
        // Starting swaps the choosing panel for the question panel.
        QVERIFY(!w.get<QWidget>("rzPanel2")->isVisible());
        QVERIFY(w.get<QWidget>("sPanel1")->isVisible());
        QVERIFY(!w.get<QWidget>("rzPanel1")->isVisible());
        QVERIFY(w.get<QPushButton>("rzbutton2")->isEnabled());
        QCOMPARE(w.number(), QStringLiteral("1"));
        QCOMPARE(w.box(1), QStringLiteral("Вопрос 1"));
        QCOMPARE(w.box(2), QStringLiteral("Неверно 1.1"));  // layout 0: otvet1..otvet4 top to bottom
        QCOMPARE(w.box(5), QStringLiteral("Верно 1"));
        QCOMPARE(w.checkedAnswer(), 0);

        // Answers: right, wrong, none, wrong then right, right, right, wrong; 8..12 never shown.
        const QList<int> picks = {4, 1, 0, 1, 1, 3, 2};
        // picks[q - 1] is the position clicked for question q, and 0 means no click. Against
        // kFirstCorrectPositions, questions 1, 5 and 6 are right, 2 and 7 are wrong, and 3 is
        // unanswered. Question 4 is first answered at position 1, which is wrong, and then changed
        // to position 4, which is right, giving 4 right in all.
        for (int q = 1; q <= 9; ++q) {
            QCOMPARE(w.number(), QString::number(q));
            QCOMPARE(w.box(1), QStringLiteral("Вопрос %1").arg(q));
            QCOMPARE(w.positionOfCorrect(q), kFirstCorrectPositions[q - 1]);
            if (q <= picks.size() && picks[q - 1] != 0)
                w.clickAnswer(picks[q - 1]);
            if (q == 4)
                w.clickAnswer(4);
            if (q < 9)
                w.click("suda");
        }
        // Back to 2 and 3: the recorded choice and no choice are shown again, layouts unchanged.
        for (int q = 9; q > 2; --q)
            w.click("tuda");
        // Going back shows the recorded choice again, and the layout drawn for question 2 is
        // unchanged.
        QCOMPARE(w.number(), QStringLiteral("2"));
        QCOMPARE(w.checkedAnswer(), 1);
        QCOMPARE(w.positionOfCorrect(2), 4);
        w.click("suda");
        QCOMPARE(w.checkedAnswer(), 0);
        w.click("suda");
        QCOMPARE(w.checkedAnswer(), 4);
        w.click("tuda");
        w.click("tuda");
        w.click("tuda");
        QCOMPARE(w.number(), QStringLiteral("1"));
        w.click("tuda");  // nothing before the first question
        QCOMPARE(w.number(), QStringLiteral("1"));
        QCOMPARE(w.checkedAnswer(), 4);

        w.click("rzbutton2");
        QCOMPARE(fx.dialogs.errors(), QStringList());
        // 4 of 12 is 33.3 %, which gives grade 3; the two lines of the notice are joined by a bare
        // \r.
        QCOMPARE(fx.dialogs.informations(), QStringList{QStringLiteral("Ваша оценка за тест 3\r4 правильных ответов из 12")});

        // An answered line shows the letter a)–d) of the chosen position, followed by "+" when
        // right and a blank when wrong. Question 3, left unanswered, has no letter and shows "-".
        QStringList report = {QStringLiteral("Итоговый контроль по предмету: физика"),
                              QStringLiteral("Ученика (цы) 9 класса Ивановой Марии"),
                              QString(),
                              QStringLiteral("1. d) +"),
                              QStringLiteral("2. a)  "),
                              QStringLiteral("3.  -"),
                              QStringLiteral("4. d) +"),
                              QStringLiteral("5. a) +"),
                              QStringLiteral("6. c) +"),
                              QStringLiteral("7. b)  ")};
        // Questions 8 to 12 were never answered, so they get the same "n.  -" line as question 3.
        for (int q = 8; q <= 12; ++q)
            report << QStringLiteral("%1.  -").arg(q);
        report << QString() << QStringLiteral("Общее количество вопросов: 12")
               << QStringLiteral("Количество правильных ответов: 4") << QStringLiteral("Оценка: 3");

        QSqlQuery row = fx.sql(DatabaseKind::Results,
                               QStringLiteral("SELECT \"index\", FI, Klass, Test, Ocenka, Data, predmet, prav, results, "
                                              "galka, vremya, proc FROM result"));
        QVERIFY(row.next());
        QCOMPARE(row.value(1).toString(), QStringLiteral("Ивановой Марии"));
        QCOMPARE(row.value(2).toString(), QStringLiteral("9"));
        QCOMPARE(row.value(3).toString(), kTopic);
        QCOMPARE(row.value(4).toString(), QStringLiteral("3"));
        QCOMPARE(row.value(5).toString(), QStringLiteral("05.03.2024"));
        QCOMPARE(row.value(6).toString(), kSubject);
        QCOMPARE(row.value(7).toString(), QStringLiteral("4 из 12"));
        // The report is stored as UTF-8 text with CRLF after every line, the last one included.
        QCOMPARE(row.value(8).toByteArray(), (report.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
        QCOMPARE(row.value(9).toInt(), 0);
        QCOMPARE(row.value(10).toString(), QStringLiteral("09:07:03"));
        // proc is 4 / 12 = 33.33 %, rounded to 33.
        QCOMPARE(row.value(11).toInt(), 33);
        QVERIFY(!row.next());

        // The result panel: the stored report, the percentage; nothing else to press but "Закрыть".
        QVERIFY(w.get<QWidget>("rzPanel1")->isVisible());
        // The panel shows the same lines as the stored report.
        QCOMPARE(w.get<QTextEdit>("RxRichEdit6")->toPlainText().split(QLatin1Char('\n')), report);
        QCOMPARE(w.get<QProgressBar>("sGauge1")->value(), 33);
        QCOMPARE(w.get<QProgressBar>("sGauge1")->text(), QStringLiteral("33%"));
        // After finishing, the navigation buttons, the finish button and all four answers are
        // disabled.
        for (const char *name : {"rzbutton2", "tuda", "suda", "rb1", "rb2", "rb3", "rb4"})
            QVERIFY2(!w.get<QWidget>(name)->isEnabled(), name);
        QCOMPARE(w.checkedAnswer(), 0);
        for (int b = 1; b <= 5; ++b)
            QVERIFY(w.box(b).isEmpty());
        QVERIFY(!fx.context().ADOklassy.isActive());
        QCOMPARE(w.get<QComboBox>("rzComboBox4")->currentIndex(), -1);
        QCOMPARE(w.get<QComboBox>("rzComboBox3")->currentIndex(), 0);

        // The window refuses any close but its own buttons.
        QVERIFY(!w.form->close());
        // close() returned false above because the window ignores the close event, so it stays
        // open.
        QVERIFY(w.form->isVisible());

        // New list files are written before closing; the checks below expect the class chooser to
        // be refilled from them (two classes) when the window is left.
        fx.writeLists(fx.context().subjectList, {QStringLiteral("9"), QStringLiteral("10")});
        w.click("sButton7");
        QVERIFY(!w.form->isVisible());
        QVERIFY(!w.get<QWidget>("rzPanel1")->isVisibleTo(w.form));
        QVERIFY(w.get<QWidget>("rzPanel2")->isVisibleTo(w.form));
        QVERIFY(w.get<QLineEdit>("rzEdit1")->text().isEmpty());
        // Leaving the window closes the topic query and clears its SQL text.
        QVERIFY(!fx.context().ADOtemy.isActive());
        QVERIFY(fx.context().ADOtemy.sql().isEmpty());
        QCOMPARE(w.get<QComboBox>("rzComboBox4")->count(), 2);
        QCOMPARE(w.get<QComboBox>("rzComboBox4")->currentIndex(), -1);
        // The last chosen topic is kept in the window's state even though the topic query is
        // cleared.
        QCOMPARE(w.form->state().chosenTopic, kTopic);
        QVERIFY(fx.dialogs.errors().isEmpty());
    }

    void startRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("chooseClass");
        QTest::addColumn<bool>("clickTopic");
        QTest::addColumn<QString>("vopr");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("message");
        const QString notReady =
            QStringLiteral("Тест «Тема» не готов: в нём не указано количество вопросов. Выберите другую тему.");
        // Each row leaves out exactly one precondition. vopr is the topic's stored question count,
        // and rows is the number of questions seeded under it. The "no name" row still chooses a
        // class and a topic, so only the name check can refuse.
        QTest::newRow("no name") << QString() << true << true << "2" << 2
                                 << QStringLiteral("Вы не ввели свою Фамилию и Имя!");
        QTest::newRow("no class") << "Петрова" << false << false << "2" << 2
                                  << QStringLiteral("Вы не выбрали свой класс!");
        QTest::newRow("no topic") << "Петрова" << true << false << "2" << 2 << QStringLiteral("Вы не выбрали тему!");
        // An empty count, a zero count and a count that is not a number all give the same
        // not-ready message.
        QTest::newRow("unfinished test") << "Петрова" << true << true << "" << 2 << notReady;
        QTest::newRow("zero questions") << "Петрова" << true << true << "0" << 0 << notReady;
        QTest::newRow("count not a number") << "Петрова" << true << true << "пять" << 2 << notReady;
        // A valid count with no question rows behind it gets its own message.
        QTest::newRow("no question rows") << "Петрова" << true << true << "3" << 0
                                          << QStringLiteral("В тесте «Тема» нет вопросов. Выберите другую тему.");
    }
    void startRefusals()
    {
        QFETCH(QString, name);
        QFETCH(bool, chooseClass);
        QFETCH(bool, clickTopic);
        QFETCH(QString, vopr);
        QFETCH(int, rows);
        QFETCH(QString, message);
        AppFixture fx;
        fx.addTopic(QStringLiteral("Тема"), QStringLiteral("9"), kSubject, vopr);
        for (int i = 0; i < rows; ++i)
            fx.addQuestion(QStringLiteral("9"), QStringLiteral("Тема"), kSubject, {"в", "1", "2", "3", "4"});
        fx.start();
        Window w(fx);
        w.open();
        w.typeName(name);
        if (chooseClass) {
            w.choose("rzComboBox4", QStringLiteral("9"));
            w.choose("rzComboBox1", kSubject);
            if (clickTopic)
                w.clickTopic(QStringLiteral("Тема"));
        }
        w.click("rzbutton3");
        QCOMPARE(fx.dialogs.informations(), QStringList{message});
        QVERIFY(w.get<QWidget>("rzPanel2")->isVisible());
        QCOMPARE(w.number(), QStringLiteral("1"));
        QVERIFY(w.form->state().report.isEmpty());
        QVERIFY(!w.get<QPushButton>("rzbutton2")->isEnabled());
        // A refused start must leave the generator untouched, so the next accepted start still
        // draws the fixed sequence from its beginning.
        QCOMPARE(fx.context().random.state(), 0u);  // a refused start draws no layouts
    }

    void topicClicksAndChoosers()
    {
        AppFixture fx;
        fx.addTest(kTopic, QStringLiteral("9"), kSubject, 2);
        fx.addTest(kTopic, QStringLiteral("10"), kSubject, 3);
        fx.addTest(QStringLiteral("Оптика"), QStringLiteral("10"), kSubject, 1);
        fx.start();
        Window w(fx);
        w.open();

        // A click on the empty list chooses nothing.
        auto *grid = w.get<QTableView>("sDBGrid1");
        // No class is chosen yet, so the grid is empty and a click at (20, 20) hits no row.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(fx.dialogs.informations(), QStringList{QStringLiteral("Вы не выбрали тест")});
        QVERIFY(w.form->state().chosenTopic.isEmpty());

        w.choose("rzComboBox4", QStringLiteral("9"));
        // A subject line differing in case lists the same topics.
        w.get<QComboBox>("rzComboBox1")->addItem(QStringLiteral("ФИЗИКА"));
        // The upper-case subject is added to the chooser by hand; the topic list must still match
        // it.
        w.choose("rzComboBox1", QStringLiteral("ФИЗИКА"));
        QCOMPARE(w.topics(), QStringList{kTopic});
        w.clickTopic(kTopic);
        QCOMPARE(w.form->state().chosenTopic, kTopic);

        // Keyboard movement in the grid chooses, as Enter does.
        w.choose("rzComboBox4", QStringLiteral("10"));
        // Changing the class keeps the chosen topic, which the grid shows as its current row.
        QCOMPARE(w.topics(), (QStringList{kTopic, QStringLiteral("Оптика")}));
        QCOMPARE(fx.context().ADOtemy.currentRow(), 0);  // the chosen topic is shown as current
        grid->setFocus();
        // Moving down to Оптика chooses it at once, and Return then keeps that choice.
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(fx.context().ADOtemy.currentRow(), 1);
        QCOMPARE(w.form->state().chosenTopic, QStringLiteral("Оптика"));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(w.form->state().chosenTopic, QStringLiteral("Оптика"));

        // A class text outside 1..11 keeps the class recognised before.
        w.get<QComboBox>("rzComboBox4")->addItem(QStringLiteral("5А"));
        // "5А" is not a class number from 1 to 11, so classNumber and classTable keep the values
        // recognised for class 10 (table desat), and the topic list stays as it was.
        w.choose("rzComboBox4", QStringLiteral("5А"));
        QCOMPARE(w.form->state().classNumber, QStringLiteral("10"));
        QCOMPARE(w.form->state().classTable, QStringLiteral("desat"));
        QCOMPARE(w.topics(), (QStringList{kTopic, QStringLiteral("Оптика")}));

        // The pupil's test then comes from the class recognised last, with the chooser's text in the row.
        w.typeName(QStringLiteral("   "));  // blanks count as a name
        w.click("rzbutton3");
        // The only information so far is the earlier empty-grid notice, so the start itself raised
        // none.
        QCOMPARE(fx.dialogs.informations().size(), 1);
        QCOMPARE(w.box(1), QStringLiteral("Вопрос 1"));
        // One question: the test taken is Оптика of class 10, the last topic chosen, while the
        // report header uses the chooser texts "ФИЗИКА" and "5А".
        QCOMPARE(w.form->state().questionCount, 1);
        QCOMPARE(w.form->state().report.mid(0, 2),
                 (QStringList{QStringLiteral("Тестирование по предмету: ФИЗИКА"),
                              QStringLiteral("Ученика (цы) 5А класса    ")}));
    }

    // The test is started from the highlighted row. After Down, Down, Up, the highlighted row is
    // Оптика, and starting must take that row, as its single question and the stored Test title
    // confirm.
    void highlightedTopicStarts()
    {
        AppFixture fx;
        fx.addTest(kTopic, QStringLiteral("9"), kSubject, 2);
        fx.addTest(QStringLiteral("Оптика"), QStringLiteral("9"), kSubject, 1);
        fx.addTest(QStringLiteral("Электричество"), QStringLiteral("9"), kSubject, 1);
        fx.start();
        Window w(fx);
        w.open();
        w.typeName(QStringLiteral("Петрова"));
        w.choose("rzComboBox4", QStringLiteral("9"));
        w.choose("rzComboBox1", kSubject);
        QCOMPARE(w.topics(), (QStringList{kTopic, QStringLiteral("Оптика"), QStringLiteral("Электричество")}));
        w.clickTopic(kTopic);
        auto *grid = w.get<QTableView>("sDBGrid1");
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Up);
        const QModelIndexList highlighted = grid->selectionModel()->selectedRows(0);
        // Exactly one row is selected, so the start has a single candidate topic.
        QCOMPARE(highlighted.size(), 1);
        QCOMPARE(highlighted.first().data().toString(), QStringLiteral("Оптика"));

        w.click("rzbutton3");
        QCOMPARE(w.box(1), QStringLiteral("Вопрос 1"));
        QCOMPARE(w.form->state().questionCount, 1);
        w.click("rzbutton2");
        QCOMPARE(fx.column(DatabaseKind::Results, QStringLiteral("SELECT Test FROM result")),
                 QVariantList{QStringLiteral("Оптика")});
        QVERIFY(fx.dialogs.errors().isEmpty());
    }

    void questionCountFollowsRows()
    {
        AppFixture fx;
        const qint64 topic = fx.addTest(kTopic, QStringLiteral("9"), kSubject, 3);
        // Raises the stored count to 5 while only three question rows exist.
        fx.sql(DatabaseKind::Tests, QStringLiteral("UPDATE temy SET vopr = '5' WHERE \"index\" = ?"), {topic});
        fx.addTest(QStringLiteral("Длинный"), QStringLiteral("9"), kSubject, 152);
        fx.start();
        Window w(fx);
        w.open();
        w.start(QStringLiteral("Сидорова"));
        // Four forward clicks from question 1 would reach question 5 if the stored count ruled,
        // but the window stops at the third row.
        for (int i = 0; i < 4; ++i)
            w.click("suda");
        QCOMPARE(w.number(), QStringLiteral("3"));  // a stale count of 5 does not run past the rows
        QCOMPARE(w.box(1), QStringLiteral("Вопрос 3"));
        w.click("rzbutton2");
        // 0 of 3 is 0 %, which gives grade 2, and the notice counts the three rows.
        QCOMPARE(fx.dialogs.informations().last(), QStringLiteral("Ваша оценка за тест 2\r0 правильных ответов из 3"));
        w.click("sButton7");

        // No limit of 150 questions.
        w.open();
        w.start(QStringLiteral("Сидорова"), QStringLiteral("9"), QStringLiteral("Длинный"));
        QCOMPARE(w.form->state().questionCount, 152);
        // 151 clicks forward from question 1 reach question 152.
        for (int i = 0; i < 151; ++i)
            w.click("suda");
        QCOMPARE(w.number(), QStringLiteral("152"));
        QCOMPARE(w.box(1), QStringLiteral("Вопрос 152"));
        w.clickAnswer(w.positionOfCorrect(152));
        w.click("rzbutton2");
        // 1 of 152 is below 1 %, which still gives grade 2.
        QCOMPARE(fx.dialogs.informations().last(), QStringLiteral("Ваша оценка за тест 2\r1 правильных ответов из 152"));
        const QStringList report = storedReport(fx, resultKeys(fx).last());
        // Three header lines, one line per question, and four closing lines (a blank, the count,
        // the right answers, the grade).
        QCOMPARE(report.size(), 3 + 152 + 4);
        // Index 3 + 151 is the line for question 152, which was answered right.
        QVERIFY(report[3 + 151].startsWith(QStringLiteral("152. ")) && report[3 + 151].endsWith(QStringLiteral(") +")));
    }

    // The rows sit on both sides of each band edge: exactly 19 % gives 2 while 19.05 % (4 of 21)
    // gives 3; exactly 62 % gives 3 while 62.5 % (5 of 8) gives 4; exactly 88 % gives 4 while 88.9
    // % (8 of 9) gives 5.
    void gradeAndPercent_data()
    {
        QTest::addColumn<int>("correct");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("grade");
        QTest::addColumn<int>("proc");
        QTest::newRow("0 of 5") << 0 << 5 << 2 << 0;
        QTest::newRow("1 of 5") << 1 << 5 << 3 << 20;
        QTest::newRow("19 of 100") << 19 << 100 << 2 << 19;
        QTest::newRow("4 of 21") << 4 << 21 << 3 << 19;
        QTest::newRow("31 of 50") << 31 << 50 << 3 << 62;
        QTest::newRow("13 of 21") << 13 << 21 << 3 << 62;
        QTest::newRow("5 of 8") << 5 << 8 << 4 << 62;
        QTest::newRow("2 of 3") << 2 << 3 << 4 << 67;
        QTest::newRow("7 of 8") << 7 << 8 << 4 << 88;
        QTest::newRow("22 of 25") << 22 << 25 << 4 << 88;
        QTest::newRow("8 of 9") << 8 << 9 << 5 << 89;
        QTest::newRow("10 of 10") << 10 << 10 << 5 << 100;
        // 12.5 % rounds down to 12 and 37.5 % rounds up to 38: in both cases a half goes to the
        // even neighbour.
        QTest::newRow("1 of 8, half down to even") << 1 << 8 << 2 << 12;
        QTest::newRow("3 of 8, half up to even") << 3 << 8 << 3 << 38;
        // 19.5 % is stored as 20 (even) and grades 3.
        QTest::newRow("39 of 200, 19.5") << 39 << 200 << 3 << 20;
    }
    void gradeAndPercent()
    {
        QFETCH(int, correct);
        QFETCH(int, count);
        QFETCH(int, grade);
        QFETCH(int, proc);
        const double p = scorePercent(correct, count);
        QCOMPARE(gradeFor(p), grade);
        // The grade is taken from the unrounded percentage, so 4 of 21 is stored as 19 yet grades
        // 3.
        QCOMPARE(roundHalfEven(p), proc);
    }

    void answerLayouts_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<int>("correct");
        // Each row lists which stored answer column appears at positions 1..4. The questions
        // seeded by addTest keep the right answer in otvet4, so the correct position is wherever
        // otvet4 lands.
        QTest::newRow("0") << 0 << QStringList{"otvet1", "otvet2", "otvet3", "otvet4"} << 4;
        QTest::newRow("1") << 1 << QStringList{"otvet4", "otvet3", "otvet2", "otvet1"} << 1;
        QTest::newRow("2") << 2 << QStringList{"otvet2", "otvet1", "otvet4", "otvet3"} << 3;
        QTest::newRow("3") << 3 << QStringList{"otvet3", "otvet4", "otvet1", "otvet2"} << 2;
    }
    void answerLayouts()
    {
        QFETCH(int, layout);
        QFETCH(QStringList, columns);
        QFETCH(int, correct);
        const auto shown = answerColumns(layout);
        QCOMPARE(QStringList(shown.begin(), shown.end()), columns);
        QCOMPARE(correctPositionOf(layout), correct);
    }

    void generatorRunsOnFromTestToTest()
    {
        RandomGenerator fresh;
        QList<int> first;
        for (int i = 0; i < 12; ++i)
            first << int(fresh.draw(4));
        // draw(4) gives values from 0 to 3, which serve as layouts. Mapping these twelve through
        // the layout table gives kFirstCorrectPositions.
        QCOMPARE(first, (QList<int>{0, 0, 3, 0, 1, 2, 1, 0, 1, 1, 0, 1}));

        AppFixture fx;
        fx.addTest(kTopic, QStringLiteral("9"), kSubject, 3);
        fx.start();
        Window w(fx);
        w.open();
        w.start(QStringLiteral("Первой"));
        // Three questions, four entries: the first three draws (0, 0, 3) sit at indices 1..3, and
        // index 0 is left at 0.
        QCOMPARE(w.form->state().answerLayout, (std::vector<int>{0, 0, 0, 3}));
        w.click("rzbutton2");
        w.click("sButton7");
        w.open();
        w.start(QStringLiteral("Второй"));
        // The second run continues the same generator, so its layouts are the sequence's fourth to
        // sixth values: 0, 1, 2.
        QCOMPARE(w.form->state().answerLayout, (std::vector<int>{0, 0, 1, 2}));
    }

    void fontSizeAndEnlargement()
    {
        AppFixture fx;
        fx.addTest(kTopic, QStringLiteral("9"), kSubject, 3);
        fx.start();
        Window w(fx);
        w.open();
        w.start(QStringLiteral("Орловой"));
        auto *question = w.get<QTextEdit>("RxRichEdit1");
        QVERIFY(!question->toPlainText().isEmpty());
        QVERIFY(!allTextAt(question, 20));  // question 1 keeps the sizes stored with it

        // Setting the spin box restyles all five boxes at once, and the size carries over to the
        // next question.
        w.get<QSpinBox>("sSpinEdit1")->setValue(20);
        for (int b = 1; b <= 5; ++b)
            QVERIFY2(allTextAt(w.get<QTextEdit>(qPrintable(QStringLiteral("RxRichEdit%1").arg(b))), 20), qPrintable(QString::number(b)));
        w.click("suda");
        for (int b = 1; b <= 5; ++b)
            QVERIFY(allTextAt(w.get<QTextEdit>(qPrintable(QStringLiteral("RxRichEdit%1").arg(b))), 20));

        // Double-click enlarges a box over its neighbours; again, it shrinks to 110 pixels.
        auto *answer = w.get<QTextEdit>("RxRichEdit3");
        // Starting height of the question box before any double-click.
        QCOMPARE(question->height(), 120);
        QTest::mouseDClick(question->viewport(), Qt::LeftButton);
        QCOMPARE(question->height(), 200);
        // The enlarged question box is placed at (16, 7) and is 963 pixels wide.
        QCOMPARE(question->geometry().topLeft(), QPoint(16, 7));
        QCOMPARE(question->width(), 963);
        QTest::mouseDClick(question->viewport(), Qt::LeftButton);
        QCOMPARE(question->height(), 110);
        QTest::mouseDClick(answer->viewport(), Qt::LeftButton);
        QCOMPARE(answer->height(), 200);
        w.click("suda");  // the enlargement stays with the box, question to question
        QCOMPARE(answer->height(), 200);

        w.click("rzbutton2");
        // Once the test is finished, the test expects the question box's widget font at 18 points.
        QCOMPARE(question->font().pointSize(), 18);
        w.click("sButton7");
        w.open();
        QCOMPARE(answer->height(), 200);  // and from one opening of the window to the next
    }

    // "Дроби" and "дроби" are different topics, so a start on the lower-case one must see only its
    // own two questions.
    void titlesDifferingInCaseAreTwoTests()
    {
        AppFixture fx;
        fx.addTest(QStringLiteral("Дроби"), QStringLiteral("9"), kSubject, 3);
        fx.addTest(QStringLiteral("дроби"), QStringLiteral("9"), kSubject, 2);
        fx.start();
        Window w(fx);
        w.open();
        w.start(QStringLiteral("Орловой"), QStringLiteral("9"), QStringLiteral("дроби"));
        // The query holds the two rows of "дроби", not the three of "Дроби", and the result row
        // names that topic with 0 of 2.
        QCOMPARE(fx.context().ADOklassy.recordCount(), 2);
        w.click("rzbutton2");
        QCOMPARE(fx.column(DatabaseKind::Results, QStringLiteral("SELECT Test || ' ' || prav FROM result")),
                 QVariantList{QStringLiteral("дроби 0 из 2")});
    }

    void longQuestionOpensAtItsBeginning()
    {
        AppFixture fx;
        fx.addTopic(kTopic, QStringLiteral("9"), kSubject, QStringLiteral("1"));
        QStringList lines;
        for (int i = 1; i <= 60; ++i)
            lines << QStringLiteral("Строка условия %1").arg(i);
        fx.addQuestion(QStringLiteral("9"), kTopic, kSubject,
                       {lines.join(QLatin1Char('\n')), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                        QStringLiteral("d")});
        fx.start();
        Window w(fx);
        w.open();
        w.start(QStringLiteral("Орловой"));
        auto *question = w.get<QTextEdit>("RxRichEdit1");
        // Sixty lines are enough to overflow the box, which the check needs for the position below
        // to mean anything.
        QVERIFY(question->verticalScrollBar()->maximum() > 0);
        // The view shows the top of the question, and the cursor sits at the start of the text.
        QCOMPARE(question->verticalScrollBar()->value(), 0);
        QCOMPARE(question->textCursor().position(), 0);
    }

    // Each key event carries both a key code and a text. The digits 1–4, the Latin letters a–d and
    // the Cyrillic letters а, б, в, г stand for positions 1–4; the Cyrillic rows pass the letter's
    // code as the key and its lower-case letter as the text.
    void keyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::newRow("1") << int(Qt::Key_1) << "1" << 1;
        QTest::newRow("4") << int(Qt::Key_4) << "4" << 4;
        QTest::newRow("B") << int(Qt::Key_B) << "b" << 2;
        QTest::newRow("D") << int(Qt::Key_D) << "d" << 4;
        QTest::newRow("А") << 0x0410 << "а" << 1;
        QTest::newRow("В") << 0x0412 << "в" << 3;
        QTest::newRow("Г") << 0x0413 << "г" << 4;
    }
    void keyboard()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(int, position);
        AppFixture fx;
        fx.addTest(kTopic, QStringLiteral("9"), kSubject, 3);
        fx.start();
        Window w(fx);
        w.open();
        // Waits until the window is active before keys are sent to it.
        QVERIFY(QTest::qWaitForWindowActive(w.form));
        w.start(QStringLiteral("Клавишной"));
        QTest::sendKeyEvent(QTest::Click, w.form, Qt::Key(key), text, Qt::NoModifier);
        QCOMPARE(w.checkedAnswer(), position);
        // chosenAnswer is indexed by question number starting from 1.
        QCOMPARE(w.form->state().chosenAnswer[1], position);

        // Right and PageDown step forward, PageUp and Left step back; two steps back from question
        // 3 land on question 1 with its answer kept.
        QTest::keyClick(w.form, Qt::Key_Right);
        QCOMPARE(w.number(), QStringLiteral("2"));
        QTest::keyClick(w.form, Qt::Key_PageDown);
        QCOMPARE(w.number(), QStringLiteral("3"));
        QTest::keyClick(w.form, Qt::Key_PageUp);
        QTest::keyClick(w.form, Qt::Key_Left);
        QCOMPARE(w.number(), QStringLiteral("1"));
        QCOMPARE(w.checkedAnswer(), position);

        // Once finished, the keys change nothing.
        w.click("rzbutton2");
        // After finishing, the 2 key and Right must change nothing; the answers were already
        // cleared when the result was shown.
        QTest::keyClick(w.form, Qt::Key_2);
        QTest::keyClick(w.form, Qt::Key_Right);
        QCOMPARE(w.checkedAnswer(), 0);
        QCOMPARE(w.number(), QStringLiteral("1"));
    }

    // The clock stays at kFinish, so both finishes fall in the same second; the two results must
    // still be separate rows, each with its own report.
    void twoFinishesInTheSameSecond()
    {
        AppFixture fx;
        fx.addTest(kTopic, QStringLiteral("9"), kSubject, 2);
        fx.start();
        Window w(fx);
        w.open();
        w.start(QStringLiteral("Кузнецовой"));
        w.clickAnswer(w.positionOfCorrect(1));
        w.click("rzbutton2");
        const QString first = w.get<QTextEdit>("RxRichEdit6")->toPlainText();
        QVERIFY(first.contains(QStringLiteral("Количество правильных ответов: 1")));
        w.click("sButton7");

        // The next pupil of the same name, topic and second: the topic clicked before stays chosen.
        w.open();
        // There is no topic click this time: the topic clicked in the first run is still chosen.
        w.typeName(QStringLiteral("Кузнецовой"));
        w.choose("rzComboBox4", QStringLiteral("9"));
        w.choose("rzComboBox1", kSubject);
        // Finishing at once with no answer gives 0 right.
        w.click("rzbutton3");
        w.click("rzbutton2");
        const QString second = w.get<QTextEdit>("RxRichEdit6")->toPlainText();
        QVERIFY(second.contains(QStringLiteral("Количество правильных ответов: 0")));

        const QList<qint64> keys = resultKeys(fx);
        QCOMPARE(keys.size(), 2);
        QCOMPARE(storedReport(fx, keys[0]).join(QLatin1Char('\n')), first);
        QCOMPARE(storedReport(fx, keys[1]).join(QLatin1Char('\n')), second);
        // Both rows carry the same time.
        QCOMPARE(fx.column(DatabaseKind::Results, QStringLiteral("SELECT DISTINCT vremya FROM result")).size(), 1);
        // The results list now holds the new row alone.
        QCOMPARE(fx.context().adores.recordCount(), 1);
        // adores, the results list, is narrowed to the newest row, which has the second key.
        QCOMPARE(fx.context().adores.key(), keys[1]);
    }

    void failingAppendDoesNotTrapThePupil()
    {
        AppFixture fx;
        fx.addTest(kTopic, QStringLiteral("9"), kSubject, 2);
        fx.start();
        Window w(fx);
        w.open();
        w.start(QStringLiteral("Смирновой"));
        w.clickAnswer(w.positionOfCorrect(1));
        // Closing ADOConnection1 before finishing makes saving the result fail.
        fx.context().ADOConnection1.close();
        w.click("rzbutton2");

        // The pupil is told the grade and that the result waits on this PC to be sent.
        QVERIFY(fx.dialogs.errors().isEmpty());
        // There is no error dialog, only one notice that gives the grade and says the result will
        // be sent later.
        QCOMPARE(fx.dialogs.informations().size(), 1);
        QVERIFY(fx.dialogs.informations().first().startsWith(QStringLiteral("Ваша оценка за тест 3\r")));
        QVERIFY(fx.dialogs.informations().first().contains(QStringLiteral("будет отправлен в базу")));
        // The result is kept as one waiting attempt in context().attempts.
        QCOMPARE(fx.context().attempts.waiting(), 1);
        QVERIFY(w.get<QWidget>("rzPanel1")->isVisible());
        const QStringList shown = w.get<QTextEdit>("RxRichEdit6")->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(shown.mid(0, 2), (QStringList{QStringLiteral("Тестирование по предмету: физика"),
                                               QStringLiteral("Ученика (цы) 9 класса Смирновой")}));
        QCOMPARE(shown.last(), QStringLiteral("Оценка: 3"));
        // 1 of 2 is 50 %, which gives grade 3, as the report's last line shows.
        QCOMPARE(w.get<QProgressBar>("sGauge1")->value(), 50);
        QVERIFY(!w.get<QPushButton>("rzbutton2")->isEnabled());

        // Closing still works after the failed save, so the pupil is not held in the window.
        w.click("sButton7");
        QVERIFY(!w.form->isVisible());
        QVERIFY(w.get<QWidget>("rzPanel2")->isVisibleTo(w.form));
    }
};

QTEST_MAIN(TstTesting)
#include "tst_testing.moc"
