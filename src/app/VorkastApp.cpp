#include "VorkastApp.h"

#include "AdminLookup.h"
#include "TForm1.h"

#include "authoring/TForm3.h"
#include "data/AnswerRows.h"
#include "results/AnalysisView.h"
#include "results/TForm2.h"
#include "testing/TForm4.h"

namespace vorkast {

VorkastApp::VorkastApp(AppPaths paths, Dialogs &dialogs, UrlOpener &urlOpener)
    : m_context(std::move(paths), dialogs, urlOpener)
{
}

VorkastApp::~VorkastApp()
{
    // Windows go before the context whose queries they show.
    m_form4.reset();
    m_form3.reset();
    m_form2.reset();
    m_form1.reset();
}

void VorkastApp::start()
{
    m_context.isTeacherPassword = [this](const QString &password) {
        return isSomeTeachersPassword(m_context.ADOConnection1, password);
    };
    m_form1 = std::make_unique<TForm1>(m_context);
    m_form1->FormCreate();
    m_form2 = std::make_unique<TForm2>(m_context);
    m_form3 = std::make_unique<TForm3>(m_context);
    m_form4 = std::make_unique<TForm4>(m_context);
    m_form1->setWindows(m_form2.get(), m_form3.get(), m_form4.get());
    // A question row of the results' analysis opens that question in the test editor.
    m_form2->setQuestionOpener([this](const QuestionLink &q) {
        const TopicRow topic = findTopic(m_context.ADOConnection2, q.title, q.klass, q.subject);
        if (topic.key == 0) {
            m_context.dialogs.information(QStringLiteral("Теста «%1» (%2, %3 класс) больше нет в базе тестов.")
                                              .arg(q.title, q.subject, q.klass));
            return;
        }
        m_context.editor.editorTable = q.table;
        m_form3->openForEditing({topic.key, q.table, q.klass, topic.subject, q.title, q.questionKey});
    });
    m_form1->FormShow();
    m_form1->show();
    // Results this PC could not store earlier go as soon as the program runs.
    m_context.attempts.sendWaiting();
    m_form1->showWaitingResults(m_context.attempts.waiting());
}

} // namespace vorkast
