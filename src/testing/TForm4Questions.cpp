/*
 * Shows one question of the running test and keeps the pupil's answer to it. moveTo drives
 * navigation: it points the classes query at the question's row, loads the question and its four
 * answers from RTF columns into the five boxes, reapplies the chosen font size, restores the
 * stored radio choice and keeps the attempt. The per-question answerLayout decides which stored
 * answer lands in which position, and showing a question records where the correct one ended up.
 * Radio clicks store the choice by button id, which equals the answer position 1..4.
 */
#include "TForm4.h"

#include "AnswerLayout.h"

#include "context/AppContext.h"
#include "richtext/RtfReader.h"

#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <utility>
#include <vector>

namespace vorkast {

void TForm4::ClearQuestionBoxes()
{
    for (QTextEdit *box : m_boxes)
        box->clear();
}

void TForm4::ShowCurrentQuestion()
{
    ClearQuestionBoxes();
    const Query &questions = m_context.ADOklassy;
    // currentQuestion is 1-based and indexes the per-question tables directly, since their entry 0
    // is unused.
    const auto i = static_cast<size_t>(m_state.currentQuestion);
    rtf::read(questions.blob(QStringLiteral("vopros")), *m_boxes[0]->document());
    const int layout = m_state.answerLayout[i];
    // columns[p] is read into box p + 1, so the layout number decides which stored answer appears
    // beside each radio button.
    const auto columns = answerColumns(layout);
    for (size_t p = 0; p < 4; ++p)
        rtf::read(questions.blob(columns[p]), *m_boxes[p + 1]->document());
    // A long text opens at its beginning, not scrolled to where loading left the cursor.
    for (QTextEdit *box : m_boxes)
        box->moveCursor(QTextCursor::Start);
    // Set only when the question is shown, so an entry stays 0 for a question never reached.
    m_state.correctPosition[i] = correctPositionOf(layout);
}

void TForm4::moveTo(int question)
{
    // questionRows maps the 1-based question number to its 0-based query row; value() falls back
    // to question - 1 when there is no such entry, e.g. question 3 with an empty list goes to row
    // 2.
    m_context.ADOklassy.setCurrentRow(m_state.questionRows.value(question - 1, question - 1));
    m_state.currentQuestion = question;
    m_sLabel1->setText(QString::number(question));
    // The boxes must hold the new texts before ApplyFontSize rewrites their fragments, and
    // currentQuestion must already be updated because RestoreChosenAnswer reads it.
    ShowCurrentQuestion();
    ApplyFontSize();
    RestoreChosenAnswer();
    keepAttempt();
}

void TForm4::tudaClick()
{
    // Refused on the first question, and on every question when the test's settings forbid going
    // back.
    if (m_state.currentQuestion <= 1 || !m_state.settings.allowBack)
        return;
    moveTo(m_state.currentQuestion - 1);
}

void TForm4::sudaClick()
{
    // Stops at the last question; there is no wrap-around.
    if (m_state.currentQuestion >= m_state.questionCount)
        return;
    moveTo(m_state.currentQuestion + 1);
}

void TForm4::StoreChosenAnswer()
{
    const int i = m_state.currentQuestion;
    // Out-of-range numbers, including 0 before any question is shown, store nothing.
    if (i < 1 || i > m_state.questionCount)
        return;
    const int checked = m_answerGroup->checkedId();
    // checkedId() is -1 when no button is checked; anything outside the ids 1..4 is stored as 0,
    // meaning no answer.
    m_state.chosenAnswer[static_cast<size_t>(i)] = checked >= 1 && checked <= 4 ? checked : 0;
    keepAttempt();
}

void TForm4::RestoreChosenAnswer()
{
    const int i = m_state.currentQuestion;
    // A question number outside 1..questionCount counts as unanswered.
    const int chosen = i >= 1 && i <= m_state.questionCount ? m_state.chosenAnswer[static_cast<size_t>(i)] : 0;
    if (chosen >= 1 && chosen <= 4) {
        // Button ids run 1..4 while m_rb is 0-based, hence chosen - 1.
        m_rb[static_cast<size_t>(chosen - 1)]->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; lift that for a moment to clear all four.
    m_answerGroup->setExclusive(false);
    for (QRadioButton *rb : m_rb)
        rb->setChecked(false);
    m_answerGroup->setExclusive(true);
}

void TForm4::ApplyFontSize()
{
    const int size = m_sSpinEdit1->value();
    for (QTextEdit *box : m_boxes) {
        QTextDocument *doc = box->document();
        // Every fragment gets the size; its other attributes stay as stored.
        std::vector<std::pair<std::pair<int, int>, QTextCharFormat>> fragments;
        // Fragments are collected first and changed afterwards, because setting formats while
        // walking the blocks could change the very fragments being walked.
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                if (f.isValid())
                    fragments.push_back({{f.position(), f.length()}, f.charFormat()});
            }
        }
        QTextCursor cursor(doc);
        // The edit block groups all the format changes into a single undo step.
        cursor.beginEditBlock();
        for (auto &[range, format] : fragments) {
            // A stored pixel size is dropped so that only the spin box's point size sets the
            // fragment's size.
            format.clearProperty(QTextFormat::FontPixelSize);
            format.setFontPointSize(size);
            cursor.setPosition(range.first);
            cursor.setPosition(range.first + range.second, QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
        cursor.endEditBlock();
    }
}

void TForm4::toggleEnlargement(int box)
{
    const auto b = static_cast<size_t>(box);
    QTextEdit *edit = m_boxes[b];
    // m_enlarged toggles a box between heights 200 and 110; raising keeps the taller box above the
    // neighbours it now overlaps, lowering puts it back beneath them.
    if (m_enlarged[b] == 0) {
        edit->raise();
        edit->resize(edit->width(), 200);
        m_enlarged[b] = 1;
    } else {
        edit->lower();
        edit->resize(edit->width(), 110);
        m_enlarged[b] = 0;
    }
}

void TForm4::chooseByKey(int position)
{
    QRadioButton *rb = m_rb[static_cast<size_t>(position - 1)];
    // A disabled button ignores its key; click() emits clicked, so the choice is stored exactly as
    // with the mouse.
    if (rb->isEnabled())
        rb->click();
}

void TForm4::setAnsweringEnabled(bool enabled)
{
    // Back stays disabled when the settings forbid returning, even while answering is on.
    m_tuda->setEnabled(enabled && m_state.settings.allowBack);
    m_suda->setEnabled(enabled);
    for (QRadioButton *rb : m_rb)
        rb->setEnabled(enabled);
    // Every QShortcut parented to the test panel is switched, the answer and move keys as well as
    // the teacher's Ctrl+Shift+F12.
    for (QShortcut *s : m_sPanel1->findChildren<QShortcut *>())
        s->setEnabled(enabled);
}

} // namespace vorkast
