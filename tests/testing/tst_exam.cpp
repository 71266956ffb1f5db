/*
 * Tests the exam conditions stored for a class, subject and topic: drawing a subset of the
 * questions, the program's own shuffled order, a time limit, forbidding going back, and a locked
 * full-screen window. Each test seeds one test in a fresh fixture, starts the program, writes the
 * conditions with setConditions, and then drives the window through Window. Several tests destroy
 * fx.app and start it again to check that a half-done test resumes with its questions, its order
 * and its remaining time. Time is a lambda over a local QDateTime that the test moves forward by
 * hand and applies with tickClock().
 */
#include "support/AppFixture.h"
#include "support/TestingWindow.h"

#include "data/TestSettings.h"
#include "testing/Grading.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest>

using namespace vorkast;
using namespace vorkast::test;

namespace {

// Six questions, so a draw of four leaves out two and a shuffle has room to change the order.
constexpr int kQuestions = 6;

void setConditions(AppFixture &fx, const TestSettings &settings)
{
    // Writes through the program's own settings store on ADOConnection2, for class 9 and the
    // subject and topic that Window::start chooses by default, so these conditions apply to every
    // start in these tests.
    TestSettingsStore(fx.context().ADOConnection2).write(QStringLiteral("9"), kSubject, kTopic, settings);
}

// The numbers in the test of the questions asked, in the order shown ("Вопрос i" in the box).
QList<int> askedNumbers(Window &w, int count)
{
    QList<int> out;
    for (int i = 1; i <= count; ++i) {
        // Takes everything after the first space of the question text, so "Вопрос 5" gives 5.
        out << w.box(1).section(QLatin1Char(' '), 1).toInt();
        // Moves forward with "suda" after every question except the last, so the window is left on
        // the final question asked.
        if (i < count)
            w.click("suda");
    }
    return out;
}

} // namespace

class TstExam : public QObject {
    Q_OBJECT

private slots:
    // From a fresh start the generator draws the layouts, then the questions: a fixed sequence.
    void drawIsAFunctionOfTheGenerator_data()
    {
        // With no draw and no shuffle, every stored question is asked in stored order. The other
        // rows list the exact numbers that the fixed generator sequence yields.
        QTest::addColumn<int>("drawCount");
        QTest::addColumn<bool>("shuffle");
        QTest::addColumn<QList<int>>("asked");
        QTest::newRow("no conditions") << 0 << false << QList<int>{1, 2, 3, 4, 5, 6};
        QTest::newRow("own order") << 0 << true << QList<int>{3, 5, 4, 6, 1, 2};
        QTest::newRow("four drawn") << 4 << false << QList<int>{3, 4, 5, 6};
        QTest::newRow("four drawn, own order") << 4 << true << QList<int>{3, 5, 4, 6};
    }
    void drawIsAFunctionOfTheGenerator()
    {
        QFETCH(int, drawCount);
        QFETCH(bool, shuffle);
        QFETCH(QList<int>, asked);
        AppFixture fx;
        fx.addTest(kTopic, QStringLiteral("9"), kSubject, kQuestions);
        fx.start();
        TestSettings settings;
        settings.drawCount = drawCount;
        settings.shuffle = shuffle;
        setConditions(fx, settings);
        Window w(fx);
        w.open();
        w.start(QStringLiteral("Кузнецовой"));
        // questionCount is the number drawn, not the six questions stored.
        QCOMPARE(w.form->state().questionCount, static_cast<int>(asked.size()));
        const QList<int> shown = askedNumbers(w, static_cast<int>(asked.size()));
        QStringList text;
        for (int n : shown)
            text << QString::number(n);
        QVERIFY2(shown == asked, qPrintable(text.join(QLatin1Char(','))));

        // Every question right: the grade over the questions drawn; the report names them by number.
        for (int i = static_cast<int>(asked.size()); i >= 1; --i) {
            // Walks back from the last question shown, answering each one, because askedNumbers
            // left the window on the last question; "tuda" steps one back.
            w.clickAnswer(w.positionOfCorrect(asked.at(i - 1)));
            if (i > 1)
                w.click("tuda");
        }
        w.click("rzbutton2");
        const QStringList report = w.get<QTextEdit>("RxRichEdit6")->toPlainText().split(QLatin1Char('\n'));
        // The first line after the three header lines must begin with the first asked number, for
        // example "3. ", so the report names questions by their number in the test rather than by
        // the order shown. The rest of that line is copied from the report itself and is not
        // checked.
        QCOMPARE(report.value(3), QStringLiteral("%1. ").arg(asked.first()) + report.value(3).mid(QString::number(asked.first()).size() + 2));
        QVERIFY(report.contains(QStringLiteral("Общее количество вопросов: %1").arg(asked.size())));
        QCOMPARE(report.last(), QStringLiteral("Оценка: 5"));
        // The stored answers, ordered by their position in the run, must carry the same test
        // numbers in the same order as the questions asked.
        QCOMPARE(fx.column(DatabaseKind::Results, QStringLiteral("SELECT number FROM answers ORDER BY position")),
                 [&] { QVariantList v; for (int n : asked) v << n; return v; }());
    }

    void timeRunsOutAndFinishes()
    {
        AppFixture fx;
        fx.addTest(kTopic, QStringLiteral("9"), kSubject, 4);
        fx.start();
        TestSettings settings;
        settings.timeLimitMinutes = 10;
        setConditions(fx, settings);
        Window w(fx);
        w.open();
        QDateTime now = kFinish;
        // Captures `now` by reference, so later changes to it move the time the program reads;
        // this replaces the fixed clock that open() set.
        fx.context().clock = [&now] { return now; };
        w.start(QStringLiteral("Волковой"));
        auto *left = w.get<QLabel>("timeLeft");
        QVERIFY(left->isVisibleTo(w.form));
        QCOMPARE(left->text(), QStringLiteral("Осталось 10:00"));
        w.clickAnswer(w.positionOfCorrect(1));

        // 9 minutes 1 second into a 10-minute limit leaves 59 seconds, which is shown as 0:59.
        now = now.addSecs(9 * 60 + 1);
        w.form->tickClock();
        QCOMPARE(left->text(), QStringLiteral("Осталось 0:59"));
        // Inside the last minute the label's style sheet turns bold, while finishing by hand stays
        // possible.
        QVERIFY(left->styleSheet().contains(QStringLiteral("bold")));  // the last minute stands out
        QVERIFY(w.get<QPushButton>("rzbutton2")->isEnabled());

        // Closing the program keeps the time used: the resumed test has what was left.
        fx.app.reset();
        // Destroying the program stands for closing it, so the answer given and the time used can
        // only come back from the databases.
        fx.start();
        fx.context().clock = [&now] { return now; };
        Window again(fx);
        again.open();
        // open() installed the fixed kFinish clock again, so the moving clock is put back before
        // the start reads it.
        fx.context().clock = [&now] { return now; };
        again.start(QStringLiteral("Волковой"));
        QCOMPARE(again.get<QLabel>("timeLeft")->text(), QStringLiteral("Осталось 0:59"));

        // The remaining 59 seconds run out, which reaches the limit exactly.
        now = now.addSecs(59);
        again.form->tickClock();
        // A tick that finds the time used up finishes the test without a click, counting every
        // unanswered question as wrong.
        QVERIFY(fx.dialogs.informations().contains(
            QStringLiteral("Время тестирования истекло. Тест завершён: вопросы без ответа засчитаны как неверные.")));
        QVERIFY(!again.get<QPushButton>("rzbutton2")->isEnabled());
        // One of four right, the rest unanswered and counted wrong.
        QCOMPARE(fx.column(DatabaseKind::Results, QStringLiteral("SELECT Ocenka, prav FROM result")).value(0).toString(),
                 QString::number(gradeFor(25.0)));
    }

    // Every condition at once, across a restart: the same questions in the same order and the time left.
    void allConditionsTogetherSurviveAResume()
    {
        AppFixture fx;
        fx.addTest(kTopic, QStringLiteral("9"), kSubject, kQuestions);
        fx.start();
        // The checks below show a five-minute limit (300 s − 100 s leaves 3:20) and four questions
        // drawn out of six.
        setConditions(fx, TestSettings{5, 4, true, true, false});
        QDateTime now = kFinish;
        Window w(fx);
        w.open();
        fx.context().clock = [&now] { return now; };
        w.start(QStringLiteral("Новиковой"));
        // Kept to compare after the restart, when the resumed test must hold the same rows in the
        // same order.
        const QList<int> rows = w.form->state().questionRows;
        QCOMPARE(rows.size(), 4);
        // questionRows holds row indices, and row r is question "Вопрос r + 1", hence the added 1.
        w.clickAnswer(w.positionOfCorrect(rows.at(0) + 1));
        now = now.addSecs(100);
        w.form->tickClock();
        QCOMPARE(w.get<QLabel>("timeLeft")->text(), QStringLiteral("Осталось 3:20"));
        // The time already used (100 seconds) and the one answer must survive the restart.
        fx.app.reset();

        fx.start();
        Window again(fx);
        again.open();
        fx.context().clock = [&now] { return now; };
        again.start(QStringLiteral("Новиковой"));
        QCOMPARE(again.form->state().questionRows, rows);
        QCOMPARE(again.get<QLabel>("timeLeft")->text(), QStringLiteral("Осталось 3:20"));
        // After the restart, the going-back and locked conditions still apply to the resumed test.
        QVERIFY(!again.get<QPushButton>("tuda")->isEnabled());
        QVERIFY(again.form->windowState() & Qt::WindowFullScreen);

        // 200 more seconds use up the 3:20 that was left, so this tick ends the test and writes
        // the result.
        now = now.addSecs(200);
        again.form->tickClock();
        // One of the four drawn questions right: 25 %.
        QCOMPARE(fx.column(DatabaseKind::Results, QStringLiteral("SELECT prav FROM result")).value(0).toString(),
                 QStringLiteral("1 из 4"));
    }

    void noGoingBackWhenNotAllowed()
    {
        AppFixture fx;
        fx.addTest(kTopic, QStringLiteral("9"), kSubject, 3);
        fx.start();
        TestSettings settings;
        settings.allowBack = false;
        setConditions(fx, settings);
        Window w(fx);
        w.open();
        w.start(QStringLiteral("Белова"));
        w.click("suda");
        QVERIFY(!w.get<QPushButton>("tuda")->isEnabled());
        // The Left arrow is refused as well as the button, so the window stays on question 2.
        QTest::keyClick(w.form, Qt::Key_Left);
        QCOMPARE(w.number(), QStringLiteral("2"));
    }

    void lockedWindowRecordsLeavingRefusesToCloseAndEndsByTheTeacher()
    {
        AppFixture fx;
        fx.addTest(kTopic, QStringLiteral("9"), kSubject, 2);
        fx.start();
        TestSettings settings;
        settings.locked = true;
        setConditions(fx, settings);
        Window w(fx);
        w.open();
        w.start(QStringLiteral("Морозова"));
        // The locked condition shows the window full screen and on top of the others.
        QVERIFY(w.form->windowState() & Qt::WindowFullScreen);
        QVERIFY(w.form->windowFlags() & Qt::WindowStaysOnTopHint);

        // Alt+F4 and the window manager's close are refused.
        QTest::keyClick(w.form, Qt::Key_F4, Qt::AltModifier);
        // QWidget::close() sends the same close event as the window manager's close, and the
        // window must ignore it.
        w.form->close();
        QVERIFY(w.form->isVisible());

        // The pupil goes to another window: recorded with its time.
        QWidget elsewhere;
        // Another top-level window takes activation, which the form sees as the pupil leaving the
        // test window.
        elsewhere.show();
        elsewhere.activateWindow();
        // Waiting for each activation makes the departure and the return real focus changes, and
        // brings the form back to receive the keys that follow.
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        w.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.form));

        // A wrong teacher's password leaves the test running; Ctrl+Shift+F12 asks for it.
        fx.addAdmin(QStringLiteral("учитель"), QStringLiteral("секрет"));
        // An answer queued for the password dialog that Ctrl+Shift+F12 opens; the wrong one comes
        // first.
        fx.dialogs.passwordAnswers << QStringLiteral("угадал");
        QTest::keyClick(w.form, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
        // value(0) is used because the wrong-password notice is the first information shown in
        // this test.
        QCOMPARE(fx.dialogs.informations().value(0), QStringLiteral("Неверный пароль учителя. Тест продолжается."));
        QVERIFY(w.get<QPushButton>("rzbutton2")->isEnabled());

        fx.dialogs.passwordAnswers << QStringLiteral("секрет");
        QTest::keyClick(w.form, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!w.get<QPushButton>("rzbutton2")->isEnabled());
        const QString report = w.get<QTextEdit>("RxRichEdit6")->toPlainText();
        // Both times read 09:07:03 because open() fixed the clock at kFinish, and this test never
        // moves it.
        QVERIFY(report.contains(QStringLiteral("Окно теста покинуто в 09:07:03")));
        QVERIFY(report.contains(QStringLiteral("Тест завершён учителем досрочно в 09:07:03")));
        // Ending by the teacher also takes the window out of full screen.
        QVERIFY(!(w.form->windowState() & Qt::WindowFullScreen));
    }
};

// QTEST_MAIN creates a QApplication, which these widget tests need.
QTEST_MAIN(TstExam)
#include "tst_exam.moc"
