#pragma once

#include <QDate>
#include <QWidget>

#include <array>

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vorkast {

class AppContext;
class QueryModel;
class ReportPanel;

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

    AppContext &m_context;
    QueryModel *m_model = nullptr;
    QWidget *m_gridArea = nullptr;
    bool m_dateJustFiltered = false;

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
    QPushButton *m_sBitBtn2 = nullptr;             // "Показать все"
    QPushButton *m_sBitBtn3 = nullptr;             // "Удалить запись"
    ReportPanel *m_rzPanel1 = nullptr;             // the report view
};

} // namespace vorkast
