/*
 * Links a test start to a stored attempt and turns the answers into records. takeEarlierAttempt
 * looks up the pupil's unfinished attempt for the same class, subject and topic, then resumes it,
 * discards it, or falls back to beginNewAttempt, which draws the answer layouts and which
 * questions are asked. The per-question tables in TestState are indexed 1..n with slot 0 unused,
 * while the attempt keeps 0-based lists; listOf and fillTable convert between the two. keepAttempt
 * copies the tables into the attempt and passes it to the context's attempt store. finishedAttempt
 * builds one answer record per asked question for the finish step.
 */
#include "TForm4.h"

#include "AnswerLayout.h"
#include "Grading.h"
#include "ResultReport.h"
#include "ResultRow.h"

#include "context/AppContext.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSysInfo>

#include <algorithm>

namespace vorkast {

namespace {

// The per-question list of a table indexed 1..n.
QList<int> listOf(const std::vector<int> &table)
{
    // Drops slot 0, so the table [0,2,1,3] gives [2,1,3].
    return QList<int>(table.begin() + 1, table.end());
}

void fillTable(std::vector<int> &table, const QList<int> &values)
{
    // Copying stops at the shorter of the list and the table's slots 1..size-1. Extra values are
    // dropped, and slots with no value keep what resetTables left in them.
    for (qsizetype i = 0; i < values.size() && static_cast<size_t>(i) + 1 < table.size(); ++i)
        table[static_cast<size_t>(i) + 1] = values.at(i);
}

// The rows of the test an earlier attempt asked, in its order; empty when the test no longer
// holds them all (it was changed since).
QList<int> rowsOf(const Attempt &a, const QList<qint64> &testKeys)
{
    const qsizetype n = a.questionKeys.size();
    // Every list in the attempt must hold one entry per asked question, and the saved position
    // must lie in 1..n; otherwise nothing can be resumed.
    if (n == 0 || a.layouts.size() != n || a.chosen.size() != n || a.shown.size() != n || a.currentQuestion < 1
        || a.currentQuestion > n)
        return {};
    QList<int> rows;
    for (const qint64 key : a.questionKeys) {
        // A key missing from the current test, or repeated, makes the attempt unusable. For
        // example, keys [17,9] against testKeys [9,17,4] give rows [1,0]; if 9 has been deleted,
        // the result is empty.
        const qsizetype row = testKeys.indexOf(key);
        if (row < 0 || rows.contains(static_cast<int>(row)))
            return {};
        rows << static_cast<int>(row);
    }
    return rows;
}

} // namespace

bool TForm4::takeEarlierAttempt()
{
    TestState &s = m_state;
    Dialogs &dialogs = m_context.dialogs;
    const std::optional<Attempt> earlier = m_context.attempts.findUnfinished(
        m_rzEdit1->text(), m_rzComboBox4->currentText(), s.chosenSubject, s.chosenTopic);
    const QList<int> earlierRows = earlier ? rowsOf(*earlier, s.testKeys) : QList<int>();
    // A stored attempt that no longer fits the test is deleted without asking, and a new attempt
    // begins.
    if (earlier && earlierRows.isEmpty()) {
        m_context.attempts.discard(earlier->id);
        dialogs.information(QStringLiteral("Тест «%1» изменился с тех пор, как вы его начали. "
                                           "Начатая попытка удалена, тест начинается заново.")
                                .arg(s.chosenTopic));
    } else if (earlier) {
        const int choice = dialogs.choose(
            QStringLiteral("Вы уже начинали тест «%1» и не завершили его (отвечено вопросов: %2 из %3).\r"
                           "Продолжить с того места, где остановились, или начать заново?")
                .arg(s.chosenTopic)
                .arg(earlier->answeredCount())
                .arg(earlier->questionKeys.size()),
            {QStringLiteral("Продолжить"), QStringLiteral("Начать заново")});
        // A negative choice means the dialog was dismissed: the start is abandoned and the stored
        // attempt is left as it was.
        if (choice < 0)
            return false;
        if (choice == 0) {
            // resetTables sizes the tables for the resumed question count before fillTable writes
            // them. The restored currentQuestion makes RzButton3Click continue through moveTo.
            s.resetTables(static_cast<int>(earlierRows.size()));
            s.questionRows = earlierRows;
            s.questionKeys = earlier->questionKeys;
            s.attempt = *earlier;
            fillTable(s.answerLayout, earlier->layouts);
            fillTable(s.chosenAnswer, earlier->chosen);
            fillTable(s.correctPosition, earlier->shown);
            s.currentQuestion = earlier->currentQuestion;
            return true;
        }
        m_context.attempts.discard(earlier->id);
        dialogs.information(QStringLiteral("Начатая попытка удалена. Тест начинается заново."));
    }
    beginNewAttempt();
    return true;
}

void TForm4::beginNewAttempt()
{
    TestState &s = m_state;
    const int total = static_cast<int>(s.testKeys.size());
    QList<int> layouts;
    for (int i = 0; i < total; ++i)
        layouts << static_cast<int>(m_context.random.draw(kAnswerLayouts));
    // The questions asked and their order are drawn after the layouts, so a test without these
    // conditions draws exactly as before.
    QList<int> rows;
    for (int r = 0; r < total; ++r)
        rows << r;
    const int wanted = s.settings.drawCount;
    // A drawCount of 0, or at least the test's size, means every question is asked.
    const bool draws = wanted > 0 && wanted < total;
    if (draws || s.settings.shuffle) {
        // A Fisher–Yates shuffle from the last index down, drawing from 0..i for each i. For
        // example, with 5 rows and drawCount 3, all five rows are shuffled, the first three kept,
        // and those sorted back into test order when shuffle is off.
        for (int i = total - 1; i > 0; --i)
            rows.swapItemsAt(i, static_cast<int>(m_context.random.draw(static_cast<std::uint32_t>(i + 1))));
        if (draws)
            rows.resize(wanted);
        if (!s.settings.shuffle)
            std::sort(rows.begin(), rows.end());
    }
    s.resetTables(static_cast<int>(rows.size()));
    s.questionRows = rows;
    s.questionKeys.clear();
    for (int i = 0; i < rows.size(); ++i) {
        // Each asked question takes the layout drawn for its test row, so its layout does not
        // depend on the order of asking.
        s.answerLayout[static_cast<size_t>(i) + 1] = layouts.at(rows.at(i));
        s.questionKeys << s.testKeys.at(rows.at(i));
    }
    s.currentQuestion = 1;
    Attempt a;
    // A non-empty id is what keepAttempt, changeEvent and teacherEndsTest check to know that an
    // attempt exists.
    a.id = newAttemptId();
    a.pupil = m_rzEdit1->text();
    a.klass = m_rzComboBox4->currentText();
    a.subject = s.chosenSubject;
    a.topic = s.chosenTopic;
    a.kind = m_rzComboBox3->currentText();
    a.classTable = s.classTable;
    a.questionKeys = s.questionKeys;
    // The UTC start time feeds the since-start measure in elapsedSeconds.
    a.startedAt = m_context.clock().toUTC();
    a.host = QSysInfo::machineHostName();
    s.attempt = a;
}

void TForm4::keepAttempt()
{
    TestState &s = m_state;
    Attempt &a = s.attempt;
    // An empty id (no attempt begun, or cleared after finishing) stores nothing.
    if (a.id.isEmpty())
        return;
    a.layouts = listOf(s.answerLayout);
    a.chosen = listOf(s.chosenAnswer);
    a.shown = listOf(s.correctPosition);
    a.currentQuestion = s.currentQuestion;
    a.usedSeconds = elapsedSeconds();
    a.savedAt = m_context.clock().toUTC();
    m_context.attempts.keep(a);
}

FinishedAttempt TForm4::finishedAttempt() const
{
    const TestState &s = m_state;
    FinishedAttempt f;
    f.attemptId = s.attempt.id;
    // There is one record per asked question, in asked order. position is the place in the test,
    // and number is the 1-based test row, falling back to the position when questionRows is short.
    for (int i = 1; i <= s.questionCount; ++i) {
        const auto q = static_cast<size_t>(i);
        const int position = s.chosenAnswer[q];
        AnswerRecord answer;
        answer.questionKey = s.questionKeys.value(i - 1);
        answer.number = s.questionRows.value(i - 1, i - 1) + 1;
        answer.position = i;
        // The column shown at the chosen place: "otvetK" gives the original answer K.
        answer.chosen = position >= 1 && position <= 4
            ? answerColumns(s.answerLayout[q])[static_cast<size_t>(position - 1)].right(1).toInt()
            : 0;
        // Unanswered (0) never counts as correct, even when the stored correct position is 0.
        answer.correct = position != 0 && position == s.correctPosition[q];
        f.answers << answer;
    }
    return f;
}

} // namespace vorkast
