// The item analysis of the listed results, and the tests begun and not finished.
#include "TForm2.h"

#include "AnalysisView.h"
#include "UnfinishedTests.h"

namespace vorkast {

void TForm2::analysisClick()
{
    if (!m_analysisView) {
        m_analysisView = new AnalysisView(m_context, this);
        m_analysisView->setQuestionOpener(m_questionOpener);
    }
    m_analysisView->open();
}

void TForm2::unfinishedClick()
{
    if (!m_unfinishedTests)
        m_unfinishedTests = new UnfinishedTests(m_context, this);
    m_unfinishedTests->showList();
}

void TForm2::setQuestionOpener(std::function<void(const QuestionLink &)> opener)
{
    m_questionOpener = std::move(opener);
    if (m_analysisView)
        m_analysisView->setQuestionOpener(m_questionOpener);
}

}  // namespace vorkast
