/*
 * Ends a running test. sButton1Click scores the answers, builds the report and the grade, stops
 * the exam conditions and passes the finished attempt with its result row to the attempt store,
 * which stores it or queues it on this PC. When the store returns a row key, the report is read
 * back from that stored row; otherwise the report held in memory is shown. resultRow gathers the
 * row's fields from the widgets and the state. showResultPanel displays the report, and
 * sButton7Click closes the window through its own close path.
 */
#include "TForm4.h"

#include "Grading.h"
#include "ResultReport.h"
#include "ResultRow.h"

#include "context/AppContext.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

namespace vorkast {

void TForm4::sButton1Click()
{
    if (!m_rzbutton2->isEnabled())
        return;  // one finish per test
    TestState &s = m_state;
    Dialogs &dialogs = m_context.dialogs;

    // The finished attempt is built first, because chosenAnswer and correctPosition are zeroed a
    // few lines below.
    FinishedAttempt finished = finishedAttempt();
    QList<int> numbers;
    // The numbers are 1-based test rows in asked order, so questionRows [3,0] gives [4,1].
    for (const int row : s.questionRows)
        numbers << row + 1;
    const ScoredAnswers scored = scoreAnswers(s.chosenAnswer, s.correctPosition, numbers);
    s.correctCount += scored.correctCount;
    s.report << scored.lines;
    s.report << s.attempt.events;
    stopExamConditions();
    std::fill(s.chosenAnswer.begin(), s.chosenAnswer.end(), 0);
    std::fill(s.correctPosition.begin(), s.correctPosition.end(), 0);
    s.scorePercent = scorePercent(s.correctCount, s.questionCount);
    m_sGauge1->setValue(roundHalfEven(s.scorePercent));
    s.grade = gradeFor(s.scorePercent);
    s.report << reportSummary(s.questionCount, s.correctCount, s.grade);

    // Disabling finish here makes finishes from the timer, the teacher or the button each run only
    // once.
    m_rzbutton2->setEnabled(false);
    setAnsweringEnabled(false);
    ClearQuestionBoxes();
    m_context.ADOklassy.setActive(false);

    // The result row, its answers and the closing of the attempt are one transaction; a database
    // that cannot take them now gets them later from this PC's outbox. The pupil always sees the
    // grade and the report held here.
    QStringList shown = s.report;
    // resultRow stamps finishTime now, so the row's time is the moment of finishing.
    finished.row = resultRow();
    AttemptKeeper::Outcome stored;
    // A failure is reported but does not stop the finish: stored keeps its default values, the
    // attempt is still cleared and the report held here is shown.
    try {
        stored = m_context.attempts.finish(finished);
    } catch (const std::exception &e) {
        dialogs.error(QStringLiteral("Результат теста не удалось сохранить.\r") + QString::fromUtf8(e.what()));
    }
    // Clearing the attempt id stops keepAttempt and changeEvent from touching the attempt
    // afterwards.
    s.attempt = Attempt();
    const QString grade = QStringLiteral("Ваша оценка за тест ") + QString::number(s.grade) + QStringLiteral("\r")
                        + QString::number(s.correctCount) + QStringLiteral(" правильных ответов из ")
                        + QString::number(s.questionCount);
    if (stored.queued) {
        dialogs.information(grade + QStringLiteral("\r\rБаза данных результатов сейчас недоступна (")
                            + stored.reason
                            + QStringLiteral("). Результат сохранён на этом компьютере и будет отправлен в базу "
                                             "автоматически, как только она станет доступна."));
    }
    const qint64 key = stored.key;
    // A key of 0 means there is no stored row to read back; then the grade message appears only if
    // the result was queued.
    if (key != 0) {
        dialogs.information(grade);
        try {
            Query &results = m_context.adores;
            // The stored row is looked up by its key, and when it is found, its report blob
            // replaces the one held in memory.
            results.replaceStatement({QStringLiteral("select * from result"), QStringLiteral("where \"index\" = :key")},
                                     {{QStringLiteral(":key"), key}});
            if (results.currentRow() >= 0)
                shown = reportLines(results.blob(QStringLiteral("results")));
        } catch (const std::exception &e) {
            dialogs.error(QStringLiteral("Не удалось прочитать сохранённый результат теста.\r")
                          + QString::fromUtf8(e.what()));
        }
    }
    showResultPanel(shown);

    // Resets for the next pupil: the choosers, the question box's font size of 18 points, and all
    // four answers unchecked.
    resetChoosers();
    QFont question = m_boxes[0]->font();
    question.setPointSize(18);
    m_boxes[0]->setFont(question);
    // Exclusivity is turned off while unchecking, because an exclusive group does not let its
    // checked button be unchecked.
    m_answerGroup->setExclusive(false);
    for (QRadioButton *rb : m_rb)
        rb->setChecked(false);
    m_answerGroup->setExclusive(true);
}

ResultRow TForm4::resultRow()
{
    const TestState &s = m_state;
    const QDateTime now = m_context.clock();
    m_state.finishTime = resultTimeText(now);
    ResultRow row;
    row.FI = m_rzEdit1->text();
    row.Klass = m_rzComboBox4->currentText();
    row.Test = s.chosenTopic;
    row.Ocenka = QString::number(s.grade);
    row.Data = resultDateText(now);
    row.vremya = s.finishTime;
    row.predmet = s.chosenSubject;
    row.proc = roundHalfEven(s.scorePercent);
    row.prav = correctOfText(s.correctCount, s.questionCount);
    row.results = reportBytes(s.report);
    return row;
}

void TForm4::showResultPanel(const QStringList &report)
{
    m_RxRichEdit6->setPlainText(report.join(QLatin1Char('\n')));
    m_rzPanel1->show();
    m_rzPanel1->raise();
    m_sButton7->setFocus();
}

void TForm4::sButton7Click()
{
    // The panel is hidden and the report cleared after the close, so the next show starts without
    // the old result.
    closeThroughOwnButton();
    m_rzPanel1->hide();
    m_state.report.clear();
}

} // namespace vorkast
