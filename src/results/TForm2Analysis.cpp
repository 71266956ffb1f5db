// The item analysis of the listed results.
#include "TForm2.h"

#include "AnalysisView.h"

namespace vorkast {

void TForm2::analysisClick()
{
    if (!m_analysisView) {
        m_analysisView = new AnalysisView(m_context, this);
        m_analysisView->setQuestionOpener(m_questionOpener);
    }
    m_analysisView->open();
}

void TForm2::setQuestionOpener(std::function<void(const QuestionLink &)> opener)
{
    m_questionOpener = std::move(opener);
    if (m_analysisView)
        m_analysisView->setQuestionOpener(m_questionOpener);
}

}  // namespace vorkast
