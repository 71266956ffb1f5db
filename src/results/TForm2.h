#pragma once

#include <QDate>
#include <QWidget>

#include <array>
#include <functional>

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vorkast {

class AppContext;
class AnalysisView;
class UnfinishedTests;
struct QuestionLink;
class QueryModel;
class ReportPanel;
struct PrintedPages;

// The results window: the stored results in a grid over the shared query `adores`,
// its filters, sorting and deletion, the report view, report documents and the export.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(AppContext &context, QWidget *parent = nullptr);

    // Showing: the class list from klass.rfg and every result ordered by FI.
    void FormShow();
    // Filters and the list.
    void sMonthCalendar1Change();                    // a day chosen: the results of that day
    void rzComboBox1Change();                        // a class chosen: the results of that class
    void rzEdit1Click();                             // a click empties the topic box
    void rzEdit1Change();                            // the results whose topic starts with the text
    void sBitBtn5Click();                            // "Поиск по теме": the chosen class on the chosen day
    void sBitBtn7Click();                            // "Отсортировать Дата+Класс": the same as sBitBtn5
    void sBitBtn2Click();                            // "Показать все"
    void sBitBtn3Click();                            // "Удалить запись"
    void DBGridEh1TitleClick(const QString &field);  // a column title: sorts, ascending then descending
    // The report view and documents.
    void sBitBtn4Click();   // "Смотреть результат"
    void sBitBtn9Click();   // "Предыдущий"
    void sBitBtn10Click();  // "Следующий"
    void sBitBtn11Click();  // "Закрыть"
    void sBitBtn8Click();   // "Сохранить документ"
    void sBitBtn6Click();   // "Сохранить выбранные результаты в файл"
    // The spreadsheet export.
    void sBitBtn1Click();  // "Сохранить в Excel"
    // Paper: the shown report, and the list as filtered and sorted with the columns chosen for the export.
    void printReportClick();  // "Печать…" of the report view
    void pdfReportClick();    // "Сохранить в PDF…" of the report view
    void printListClick();    // "Печать…" of the list
    void pdfListClick();      // "Сохранить в PDF…" of the list
    // "Анализ теста…": the figures of a topic of the listed results, per test and per question.
    void analysisClick();
    void unfinishedClick();  // the tests begun and not finished
    // How a question row of the analysis opens that question in the test editor.
    void setQuestionOpener(std::function<void(const QuestionLink &)> opener);

    // What the list shows now, as the printed page header names it ("все результаты", "класс 7", ...).
    QString filterDescription() const { return m_filter; }

    // The date text of the calendar's selected date, "dd.mm.yyyy".
    QString calendarDate() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    QWidget *buildRightColumn();
    void connectHandlers();
    void fitGridColumns();
    void placeReportPanel();
    void showSortIndicator();
    void loadCurrentReport();
    void seedRandom();
    void setFilter(const QString &filter, const QString &order);
    PrintedPages reportPages() const;
    PrintedPages listPages() const;
    void print(const PrintedPages &pages);
    void savePdf(const PrintedPages &pages, const QString &suggestedName);

    AppContext &m_context;
    QueryModel *m_model = nullptr;
    QWidget *m_gridArea = nullptr;
    bool m_dateJustFiltered = false;
    QString m_filter;  // the list's filter, for the printed header
    QString m_order;   // its order before any title click
    // The topic text whose rows the results query holds (empty: every result), valid while the
    // query's generation is the one recorded: a longer text narrows those rows in memory.
    QString m_topicHeld;
    quint64 m_topicGeneration = 0;
    bool m_topicValid = false;
    void holdTopic(const QString &topic);

    QTableView *m_DBGridEh1 = nullptr;             // the results over adores
    QComboBox *m_rzComboBox1 = nullptr;            // class filter
    QCalendarWidget *m_sMonthCalendar1 = nullptr;  // date filter
    QPushButton *m_sBitBtn7 = nullptr;             // "Отсортировать Дата+Класс"
    QLineEdit *m_rzEdit1 = nullptr;                // topic filter box, "Введите название темы"
    QPushButton *m_sBitBtn5 = nullptr;             // "Поиск по теме"
    QPushButton *m_sBitBtn4 = nullptr;             // "Смотреть результат"
    QPushButton *m_sBitBtn6 = nullptr;             // "Сохранить выбранные результаты в файл"
    std::array<QCheckBox *, 8> m_columnChoice{};   // rzCheckBox1..8: "Выбор столбцов" of the export
    QPushButton *m_sBitBtn1 = nullptr;             // "Сохранить в Excel"
    QPushButton *m_printList = nullptr;            // "Печать…" of the list
    QPushButton *m_pdfList = nullptr;              // "Сохранить в PDF…" of the list
    QPushButton *m_sBitBtn2 = nullptr;             // "Показать все"
    QPushButton *m_sBitBtn3 = nullptr;             // "Удалить запись"
    ReportPanel *m_rzPanel1 = nullptr;             // the report view
    QPushButton *m_analysis = nullptr;             // "Анализ теста…"
    AnalysisView *m_analysisView = nullptr;
    QPushButton *m_unfinished = nullptr;           // "Незавершённые тесты…"
    UnfinishedTests *m_unfinishedTests = nullptr;
    std::function<void(const QuestionLink &)> m_questionOpener;
};

} // namespace vorkast
