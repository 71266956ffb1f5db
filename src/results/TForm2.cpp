/*
 * Builds the results window: a grid over the shared results query, beside a fixed-width right-hand
 * column of filters, buttons and the export's column choices, plus a hidden report panel that
 * floats over the grid. The constructor builds the controls before connecting the handlers,
 * because connectHandlers reaches into buttons, including the report panel's, that buildControls
 * creates. Every button and filter signal is routed through connectGuarded with the application
 * context. A resize of the grid refits its column widths through fill() on the next event-loop
 * turn, and a resize of the grid area repositions the report panel. Each model reset or title
 * click reads the query's sort text back to set the header's sort indicator.
 */
#include "TForm2.h"

#include "CheckBoxDelegate.h"
#include "ReportPanel.h"

#include "context/AppContext.h"
#include "context/GuardedConnect.h"
#include "context/GridSync.h"
#include "data/QueryModel.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTableView>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vorkast {

namespace {

// The grid's columns with their design widths, which are scaled to fill the grid.
QVector<GridColumn> gridColumns()
{
    // "galka" must stay last, the only entry with the check-box flag set: buildControls puts the
    // check-box delegate on column size() - 1, and fitGridColumns gives that column the smaller
    // floor of 24.
    return {
        {QStringLiteral("FI"), QStringLiteral("ФИ"), 150},
        {QStringLiteral("Klass"), QStringLiteral("Класс"), 33},
        {QStringLiteral("Test"), QStringLiteral("Тема"), 160},
        {QStringLiteral("Ocenka"), QStringLiteral("Оценка"), 43},
        {QStringLiteral("Data"), QStringLiteral("Дата"), 58},
        {QStringLiteral("vremya"), QStringLiteral("Время"), 49},
        {QStringLiteral("predmet"), QStringLiteral("Предмет"), 90},
        {QStringLiteral("prav"), QStringLiteral("Ответы"), 44},
        {QStringLiteral("galka"), QStringLiteral("Выбор"), 35, true},
    };
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QFrame *line(QWidget *parent, const char *name)
{
    auto *l = new QFrame(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameShape(QFrame::HLine);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

// Widths in proportion to `design` that fill `available`, none below its `minimum`.
QVector<int> fill(const QVector<int> &design, const QVector<int> &minimum, int available)
{
    // Each pass shares the room left by fixed columns among the rest, in proportion to their
    // design widths, and pins any column that falls below its minimum. Pinned columns never come
    // back, so the loop ends after at most n + 1 passes. Example: design {100, 100}, minimum {30,
    // 90}, available 150. Pass 1 gives 75 and 75, and the second column is pinned. Pass 2 has room
    // 60 and share 100, giving {60, 90}.
    const int n = static_cast<int>(design.size());
    QVector<bool> fixed(n, false);
    QVector<int> out(n);
    for (bool changed = true; changed;) {
        changed = false;
        int room = available, share = 0;
        for (int i = 0; i < n; ++i) {
            if (fixed[i])
                room -= minimum[i];
            else
                share += design[i];
        }
        for (int i = 0; i < n; ++i) {
            if (fixed[i]) {
                out[i] = minimum[i];
                continue;
            }
            // Integer division truncates, so the widths can fall a few pixels short of
            // `available`. When the minimums alone exceed it, the widths overflow it instead.
            out[i] = share > 0 ? room * design[i] / share : minimum[i];
            if (out[i] < minimum[i]) {
                fixed[i] = true;
                changed = true;
            }
        }
    }
    return out;
}

} // namespace

TForm2::TForm2(AppContext &context, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_context(context)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Результаты"));
    buildControls();
    connectHandlers();
    // Room for every column's title and values beside the right-hand column, within the screen.
    const QSize hint = sizeHint();
    QSize size(std::max(905, hint.width() + 620), std::max(592, hint.height()));
    // The size is capped at the screen's free area less 40×60, but never below the minimum size
    // that buildControls set.
    if (const QScreen *screen = this->screen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(40, 60)).expandedTo(minimumSize());
    resize(size);
}

void TForm2::buildControls()
{
    m_gridArea = new QWidget(this);
    m_gridArea->setObjectName(QStringLiteral("gridArea"));
    m_DBGridEh1 = new QTableView(m_gridArea);
    m_DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // The model must exist before syncGridWithQuery ties the grid to it and to the shared query.
    m_model = new QueryModel(m_context.adores, gridColumns(), this);
    syncGridWithQuery(m_context, m_DBGridEh1, m_model);
    // The delegate goes on the last grid column, which gridColumns makes "galka".
    m_DBGridEh1->setItemDelegateForColumn(static_cast<int>(gridColumns().size()) - 1, new CheckBoxDelegate(m_DBGridEh1));
    m_DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_DBGridEh1->setTabKeyNavigation(true);
    m_DBGridEh1->setWordWrap(false);
    m_DBGridEh1->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView *titles = m_DBGridEh1->horizontalHeader();
    QFont underlined = titles->font();
    underlined.setUnderline(true);
    titles->setFont(underlined);
    titles->setSectionsClickable(true);
    titles->setSortIndicatorShown(true);
    // No indicator at first; showSortIndicator sets one only when the query's sort names a column
    // exactly.
    titles->setSortIndicator(-1, Qt::AscendingOrder);
    titles->setHighlightSections(false);
    // Interactive lets the user drag widths; fitGridColumns sets them again on each grid resize.
    titles->setSectionResizeMode(QHeaderView::Interactive);
    QHeaderView *rows = m_DBGridEh1->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height: the font's line height plus 6 pixels.
    rows->setDefaultSectionSize(m_DBGridEh1->fontMetrics().height() + 6);
    rows->setMinimumWidth(14);
    auto *gridLayout = new QVBoxLayout(m_gridArea);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(m_DBGridEh1);
    // Both filters feed this window's eventFilter: a grid resize refits columns, and a grid-area
    // resize moves the report panel.
    m_DBGridEh1->installEventFilter(this);
    m_gridArea->installEventFilter(this);

    // The panel is a child of the grid area but outside its layout, so it floats over the grid
    // wherever placeReportPanel sets it.
    m_rzPanel1 = new ReportPanel(m_gridArea);
    m_rzPanel1->hide();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 8, 6, 7);
    layout->addWidget(m_gridArea, 1);
    layout->addWidget(buildRightColumn());
    setMinimumSize(layout->minimumSize().expandedTo(QSize(760, 560)));
}

QWidget *TForm2::buildRightColumn()
{
    auto *column = new QWidget(this);
    column->setObjectName(QStringLiteral("rightColumn"));
    // A fixed horizontal policy keeps the column at its hint, while the grid area takes the
    // layout's stretch.
    column->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    m_rzComboBox1 = new QComboBox(column);
    m_rzComboBox1->setObjectName(QStringLiteral("rzComboBox1"));
    // FormShow replaces these items with the class list file. Index -1 leaves no class chosen.
    m_rzComboBox1->addItems({"5", "6", "7", "8", "9", "10", "11"});
    m_rzComboBox1->setCurrentIndex(-1);

    m_sMonthCalendar1 = new QCalendarWidget(column);
    m_sMonthCalendar1->setObjectName(QStringLiteral("sMonthCalendar1"));
    m_sMonthCalendar1->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    m_sMonthCalendar1->setFirstDayOfWeek(Qt::Monday);
    // This date is set before connectHandlers, so it filters nothing at construction.
    m_sMonthCalendar1->setSelectedDate(m_context.clock().date());
    m_sMonthCalendar1->setGridVisible(false);
    m_sMonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_sMonthCalendar1->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);

    m_sBitBtn7 = button(column, "sBitBtn7", QStringLiteral("Отсортировать Дата+Класс"));
    // The prompt is real text, not a placeholder; the event filter empties it on a mouse press.
    m_rzEdit1 = new QLineEdit(QStringLiteral("Введите название темы"), column);
    m_rzEdit1->setObjectName(QStringLiteral("rzEdit1"));
    m_rzEdit1->installEventFilter(this);
    m_sBitBtn5 = button(column, "sBitBtn5", QStringLiteral("Поиск по теме"));
    m_sBitBtn4 = button(column, "sBitBtn4", QStringLiteral("Смотреть результат"));
    m_sBitBtn6 = button(column, "sBitBtn6", QStringLiteral("Сохранить выбранные результаты в файл"));
    m_sBitBtn6->setToolTip(QStringLiteral(
        "Поставьте галочки в столбике \"Выбор\", выбранные записи сохранятся, как документы в  папке result"));

    auto *sPanel1 = new QFrame(column);
    sPanel1->setObjectName(QStringLiteral("sPanel1"));
    sPanel1->setFrameShape(QFrame::StyledPanel);
    auto *sLabelFX1 = new QLabel(QStringLiteral("Выбор столбцов"), sPanel1);
    sLabelFX1->setObjectName(QStringLiteral("sLabelFX1"));
    QFont bold = sLabelFX1->font();
    bold.setBold(true);
    sLabelFX1->setFont(bold);
    sLabelFX1->setAlignment(Qt::AlignCenter);
    auto *choices = new QGridLayout(sPanel1);
    choices->setContentsMargins(8, 4, 8, 6);
    choices->setVerticalSpacing(2);
    choices->addWidget(sLabelFX1, 0, 0, 1, 2);
    // The captions follow the spreadsheet's column order, and sBitBtn1Click reads box i as sheet
    // column i.
    const QStringList captions{"№", "Ф.И.", "Класс", "Тема", "Оценка", "Дата", "Ответы", "Предмет"};
    for (int i = 0; i < 8; ++i) {
        auto *box = new QCheckBox(captions[i], sPanel1);
        box->setObjectName(QStringLiteral("rzCheckBox%1").arg(i + 1));
        box->setChecked(true);
        m_columnChoice[static_cast<size_t>(i)] = box;
        // Two columns of four under the title row: i = 4 ("Оценка") lands at row 1, column 1.
        choices->addWidget(box, 1 + i % 4, i / 4);
    }

    m_sBitBtn1 = button(column, "sBitBtn1", QStringLiteral("Сохранить в Excel"));
    m_printList = button(column, "printList", QStringLiteral("Печать…"));
    m_printList->setToolTip(QStringLiteral("Напечатать список, как он отобран и отсортирован, со столбцами из "
                                           "\"Выбор столбцов\" (с предварительным просмотром)"));
    m_pdfList = button(column, "pdfList", QStringLiteral("Сохранить в PDF…"));
    m_pdfList->setToolTip(QStringLiteral("Сохранить список, как он отобран и отсортирован, в файл PDF"));
    auto *paper = new QHBoxLayout;
    paper->setSpacing(5);
    paper->addWidget(m_printList);
    paper->addWidget(m_pdfList);
    m_sBitBtn2 = button(column, "sBitBtn2", QStringLiteral("  Показать все    "));
    m_sBitBtn3 = button(column, "sBitBtn3", QStringLiteral("Удалить запись"));
    m_analysis = button(column, "analysisButton", QStringLiteral("Анализ теста…"));
    m_unfinished = button(column, "unfinishedButton", QStringLiteral("Незавершённые тесты…"));
    m_analysis->setToolTip(QStringLiteral("Трудность и различающая сила каждого вопроса, выбор неверных ответов, "
                                          "оценки по классам и надёжность теста по результатам в списке"));

    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(4, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(m_rzComboBox1);
    layout->addWidget(m_sMonthCalendar1);
    layout->addWidget(m_sBitBtn7);
    layout->addWidget(m_rzEdit1);
    layout->addWidget(m_sBitBtn5);
    layout->addWidget(line(column, "RzLine1"));
    layout->addWidget(m_sBitBtn4);
    layout->addWidget(m_sBitBtn6);
    layout->addWidget(line(column, "RzLine2"));
    layout->addWidget(sPanel1);
    layout->addWidget(m_sBitBtn1);
    layout->addLayout(paper);
    layout->addWidget(m_sBitBtn2);
    layout->addWidget(m_sBitBtn3);
    layout->addWidget(m_analysis);
    layout->addWidget(m_unfinished);
    layout->addStretch(1);
    return column;
}

void TForm2::connectHandlers()
{
    auto on = [this](QPushButton *b, void (TForm2::*handler)()) {
        connectGuarded(m_context, b, &QPushButton::clicked, this, handler);
    };
    on(m_sBitBtn7, &TForm2::sBitBtn7Click);
    on(m_sBitBtn5, &TForm2::sBitBtn5Click);
    on(m_sBitBtn4, &TForm2::sBitBtn4Click);
    on(m_sBitBtn6, &TForm2::sBitBtn6Click);
    on(m_sBitBtn1, &TForm2::sBitBtn1Click);
    on(m_sBitBtn2, &TForm2::sBitBtn2Click);
    on(m_sBitBtn3, &TForm2::sBitBtn3Click);
    on(m_printList, &TForm2::printListClick);
    on(m_pdfList, &TForm2::pdfListClick);
    on(m_analysis, &TForm2::analysisClick);
    on(m_unfinished, &TForm2::unfinishedClick);
    // These panel buttons exist only because buildControls made the panel first.
    on(m_rzPanel1->m_printReport, &TForm2::printReportClick);
    on(m_rzPanel1->m_pdfReport, &TForm2::pdfReportClick);
    on(m_rzPanel1->m_sBitBtn8, &TForm2::sBitBtn8Click);
    on(m_rzPanel1->m_sBitBtn9, &TForm2::sBitBtn9Click);
    on(m_rzPanel1->m_sBitBtn10, &TForm2::sBitBtn10Click);
    on(m_rzPanel1->m_sBitBtn11, &TForm2::sBitBtn11Click);

    // activated fires only on a user's choice, so FormShow's clear and refill don't filter.
    connectGuarded(m_context, m_rzComboBox1, &QComboBox::activated, this, &TForm2::rzComboBox1Change);
    // textChanged also fires on programmatic changes, so the clear in rzEdit1Click refilters with
    // an empty topic.
    connectGuarded(m_context, m_rzEdit1, &QLineEdit::textChanged, this, &TForm2::rzEdit1Change);

    // A click on a day filters by it even when that day is already selected; a click that
    // changes the day has already filtered through the selection change.
    connectGuarded(m_context, m_sMonthCalendar1, &QCalendarWidget::selectionChanged, this, [this] {
        // The flag lives until the next event-loop turn. The clicked signal of the same click
        // arrives before that and is skipped.
        m_dateJustFiltered = true;
        QTimer::singleShot(0, this, [this] { m_dateJustFiltered = false; });
        sMonthCalendar1Change();
    });
    connectGuarded(m_context, m_sMonthCalendar1, &QCalendarWidget::clicked, this, [this] {
        if (m_dateJustFiltered) {
            m_dateJustFiltered = false;
            return;
        }
        sMonthCalendar1Change();
    });

    // columns().value() yields a default column, with an empty field, for a section out of range.
    connectGuarded(m_context, m_DBGridEh1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const auto indicate = qScopeGuard([this] { showSortIndicator(); });  // also after a failed sort
        DBGridEh1TitleClick(m_model->columns().value(section).field);
    });
    // A new statement or sort resets the model, and the indicator is read back from the query.
    connect(m_model, &QAbstractItemModel::modelReset, this, &TForm2::showSortIndicator);
    // Failed writes from the model reach the user as an error dialog.
    connect(m_model, &QueryModel::writeFailed, this, [this](const QString &message) { m_context.dialogs.error(message); });
}

void TForm2::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Window-system shows, such as un-minimising, neither recentre the window nor reload the list;
    // each show() does both.
    if (event->spontaneous())
        return;
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    m_context.guard([this] { FormShow(); });
}

bool TForm2::eventFilter(QObject *watched, QEvent *event)
{
    // Only observed, never consumed: every event still goes on to QWidget::eventFilter.
    if (watched == m_rzEdit1 && event->type() == QEvent::MouseButtonPress)
        m_context.guard([this] { rzEdit1Click(); });
    else if (watched == m_DBGridEh1 && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, &TForm2::fitGridColumns);
    else if (watched == m_gridArea && event->type() == QEvent::Resize)
        placeReportPanel();
    return QWidget::eventFilter(watched, event);
}

void TForm2::fitGridColumns()
{
    // Design widths come from gridColumns and sum to 662. A 993-pixel viewport scales each by 1.5,
    // so FI gets 225.
    QHeaderView *titles = m_DBGridEh1->horizontalHeader();
    const QVector<GridColumn> &columns = m_model->columns();
    // No column narrower than its title or the widest value its format allows.
    static const QHash<QString, QString> widest{{QStringLiteral("Klass"), QStringLiteral("11")},
                                                {QStringLiteral("Data"), QStringLiteral("00.00.0000")},
                                                {QStringLiteral("vremya"), QStringLiteral("00:00:00")},
                                                {QStringLiteral("prav"), QStringLiteral("10 из 10")}};
    // The floor for each column is the largest of three: its title's hint, its widest sample text
    // plus 14, and 24 for the check-box column or 40 for any other. A field without a sample
    // contributes only 14.
    const QFontMetrics metrics = m_DBGridEh1->fontMetrics();
    QVector<int> design, minimum;
    for (int i = 0; i < columns.size(); ++i) {
        design << columns[i].width;
        minimum << std::max({titles->sectionSizeHint(i), metrics.horizontalAdvance(widest.value(columns[i].field)) + 14,
                             columns[i].checkBox ? 24 : 40});
    }
    const QVector<int> widths = fill(design, minimum, m_DBGridEh1->viewport()->width());
    for (int i = 0; i < widths.size(); ++i)
        titles->resizeSection(i, widths[i]);
}

// Example: with an area of 700×600 and a hint 500 wide, the panel is 593×537 at (74, 24). In an
// area 620 wide, the same panel sits at x = 27.
void TForm2::placeReportPanel()
{
    // Over the list, as far from the grid's top left corner as the room allows.
    const QSize area = m_gridArea->size();
    const QSize hint = m_rzPanel1->sizeHint();
    const int width = std::min(area.width(), std::max(593, hint.width()));
    const int height = std::min(area.height(), 537);
    const int x = std::clamp(area.width() - width, 0, 74);
    const int y = std::clamp(area.height() - height, 0, 24);
    m_rzPanel1->setGeometry(x, y, width, height);
    // raise keeps the panel above the table view, its sibling in the grid area.
    m_rzPanel1->raise();
}

// Only the exact forms DBGridEh1TitleClick writes match, for instance "[Data] DESC" on Дата. Any
// other sort text, or an inactive query, clears the indicator.
void TForm2::showSortIndicator()
{
    QHeaderView *titles = m_DBGridEh1->horizontalHeader();
    const QString spec = m_context.adores.isActive() ? m_context.adores.sort() : QString();
    for (int i = 0; i < m_model->columns().size(); ++i) {
        const QString field = m_model->columns()[i].field;
        if (spec == QLatin1Char('[') + field + QStringLiteral("] ASC")) {
            titles->setSortIndicator(i, Qt::AscendingOrder);
            return;
        }
        if (spec == QLatin1Char('[') + field + QStringLiteral("] DESC")) {
            titles->setSortIndicator(i, Qt::DescendingOrder);
            return;
        }
    }
    titles->setSortIndicator(-1, Qt::AscendingOrder);
}

} // namespace vorkast
