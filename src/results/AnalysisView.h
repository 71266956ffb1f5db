#pragma once

#include "AnalysisSource.h"

#include <QWidget>

#include <functional>
#include <optional>

class QChartView;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

namespace vorkast {

class AppContext;

// A question of a topic as the test editor opens it.
struct QuestionLink {
    QString table;
    QString klass;
    QString subject;
    QString title;
    qint64 questionKey = 0;
};
using QuestionOpener = std::function<void(const QuestionLink &)>;

// "Анализ": the figures of one topic of the results the results window lists: the whole test
// (results, mean, grades per class in a chart, reliability) and each question (how many had it,
// the share right, discrimination, the wrong answers chosen, the unanswered, remarks).
class AnalysisView : public QWidget {
    Q_OBJECT
public:
    explicit AnalysisView(AppContext &context, QWidget *parent = nullptr);

    void setQuestionOpener(QuestionOpener opener) { m_opener = std::move(opener); }

    // Shows the window over the listed results (see reload()).
    void open();
    // Takes the topics of the listed results: one is analysed at once, several are offered
    // in the chooser (the topic analysed before stays chosen while it is still listed).
    void reload();
    void chooseTopic(int index);  // an entry of the chooser
    void openQuestion(int row);   // a question row: that question in the test editor
    void exportClick();           // "Сохранить в Excel…"
    void printClick();            // "Печать…"

    // The analysis shown; nothing while no topic is chosen.
    const std::optional<TopicAnalysis> &shown() const { return m_shown; }

private:
    void buildControls();
    void showAnalysis();
    void clearAnalysis(const QString &prompt);
    void fillChart();
    void fillTable();
    QString summaryText() const;
    QString printedHtml() const;

    AppContext &m_context;
    QuestionOpener m_opener;
    QList<ListedTopic> m_topics;
    std::optional<TopicAnalysis> m_shown;
    QTimer *m_refresh = nullptr;

    QLabel *m_topicLabel = nullptr;
    QComboBox *m_chooser = nullptr;
    QLabel *m_summary = nullptr;
    QChartView *m_chart = nullptr;
    QTableWidget *m_table = nullptr;
    QPushButton *m_openQuestion = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_close = nullptr;
};

}  // namespace vorkast
