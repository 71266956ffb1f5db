/*
 * A top-level window analysing the results the shared results query currently lists, one topic at
 * a time. reload() regroups the listed rows into topics, keeps the topic shown before if it is
 * still listed, picks a lone topic by itself and otherwise waits for a choice in the combo box.
 * chooseTopic() runs analyseTopic, and showAnalysis() fills the summary, grade chart and
 * per-question table from m_shown. m_shown is empty while only a prompt is shown, and export,
 * print and opening a question all read it. Query resets while the window is visible trigger a
 * reload after a short pause.
 */
#include "AnalysisView.h"

#include "AnalysisWorkbook.h"

#include "context/AppContext.h"
#include "context/GuardedConnect.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>

namespace vorkast {

namespace {

using analysis::ItemStats;
using analysis::kMinPupils;

// Shown in place of a figure that too few pupils back.
const QString kFew = QStringLiteral("мало данных");

QString shareText(double share)
{
    // NaN marks a figure that could not be computed and prints as a dash; 0.256 prints as "26 %".
    return std::isnan(share) ? QStringLiteral("—") : QString::number(std::lround(share * 100)) + QStringLiteral(" %");
}

QString fixedText(double value)
{
    // Two decimals with the Russian decimal comma: 0.4 gives "0,40".
    return std::isnan(value) ? QStringLiteral("—") : QLocale(QLocale::Russian).toString(value, 'f', 2);
}

// "3 (25 %)": how many of those whose answers are stored, and their share.
QString countText(int count, int of)
{
    // A zero total shows 0 % instead of dividing: countText(0, 0) gives "0 (0 %)".
    return QStringLiteral("%1 (%2)").arg(count).arg(shareText(of > 0 ? static_cast<double>(count) / of : 0));
}

// Table columns in display order. Columns is their count and sizes the table, both header lists
// and each row's cell list.
enum Column {
    Number,
    Question,
    Taken,
    Right,
    Discrimination,
    Correlation,
    Remarks,
    Wrong1,
    Wrong2,
    Wrong3,
    Unanswered,
    Columns
};

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

}  // namespace

// Qt::Window makes this a separate top-level window even though it has a parent.
AnalysisView::AnalysisView(AppContext &context, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_context(context)
{
    setObjectName(QStringLiteral("analysisView"));
    setWindowTitle(QStringLiteral("Анализ теста"));
    buildControls();
    resize(1100, 720);
    // A changed list is analysed anew once the filter has settled (a typed topic changes it per key).
    m_refresh = new QTimer(this);
    m_refresh->setSingleShot(true);
    m_refresh->setInterval(300);
    // Each query reset restarts the single-shot timer, so a burst of resets within 300 ms ends in
    // one reload. A hidden window skips it, and open() reloads when the window is shown.
    connect(m_refresh, &QTimer::timeout, this, [this] {
        if (isVisible())
            m_context.guard([this] { reload(); });
    });
    connect(&m_context.adores, &Query::reset, this, [this] {
        if (isVisible())
            m_refresh->start();
    });
}

void AnalysisView::buildControls()
{
    m_topicLabel = new QLabel(this);
    m_topicLabel->setObjectName(QStringLiteral("topicLabel"));
    QFont bold = m_topicLabel->font();
    bold.setBold(true);
    m_topicLabel->setFont(bold);
    m_topicLabel->setWordWrap(true);
    m_chooser = new QComboBox(this);
    m_chooser->setObjectName(QStringLiteral("topicChooser"));
    // The chooser stays at least 40 characters wide, whatever its labels.
    m_chooser->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_chooser->setMinimumContentsLength(40);
    m_chooser->setPlaceholderText(QStringLiteral("Выберите тему"));

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("summary"));
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("Оценки по классам"));
    chart->legend()->setAlignment(Qt::AlignRight);
    m_chart = new QChartView(chart, this);
    m_chart->setObjectName(QStringLiteral("gradeChart"));
    m_chart->setRenderHint(QPainter::Antialiasing);
    m_chart->setMinimumHeight(220);
    m_chart->setMaximumHeight(260);

    m_table = new QTableWidget(0, Columns, this);
    m_table->setObjectName(QStringLiteral("itemTable"));
    const QStringList titles{QStringLiteral("№"),          QStringLiteral("Вопрос"),     QStringLiteral("Ответили"),
                             QStringLiteral("Верно"),      QStringLiteral("Различение"), QStringLiteral("Корреляция"),
                             QStringLiteral("Замечания"),  QStringLiteral("Неверный 1"), QStringLiteral("Неверный 2"),
                             QStringLiteral("Неверный 3"), QStringLiteral("Без ответа")};
    m_table->setHorizontalHeaderLabels(titles);
    // One tip per column in Column order; the number column has none.
    const QStringList tips{
        QString(),
        QStringLiteral("Первая строка вопроса; двойной щелчок открывает вопрос в редакторе"),
        QStringLiteral("Сколько учеников получили этот вопрос"),
        QStringLiteral("Доля верных ответов (трудность вопроса)"),
        QStringLiteral("Доля верных среди лучших 27 % учеников минус доля верных среди худших 27 %"),
        QStringLiteral("Точечно-бисериальная корреляция верного ответа с результатом ученика за тест"),
        QStringLiteral("Что стоит проверить в вопросе"),
        QStringLiteral("Сколько выбрали первый неверный ответ (только результаты с записанными ответами)"),
        QStringLiteral("Сколько выбрали второй неверный ответ"),
        QStringLiteral("Сколько выбрали третий неверный ответ"),
        QStringLiteral("Сколько оставили вопрос без ответа")};
    for (int c = 0; c < Columns; ++c)
        m_table->horizontalHeaderItem(c)->setToolTip(tips[c]);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setWordWrap(true);
    m_table->verticalHeader()->hide();
    // A double click or Enter on a question row opens the question.
    connectGuarded(m_context, m_table, &QAbstractItemView::activated, this,
                   [this](const QModelIndex &index) { openQuestion(index.row()); });

    m_openQuestion = button(this, "openQuestion", QStringLiteral("Открыть вопрос в редакторе"));
    m_export = button(this, "exportAnalysis", QStringLiteral("Сохранить в Excel…"));
    m_print = button(this, "printAnalysis", QStringLiteral("Печать…"));
    m_close = button(this, "closeAnalysis", QStringLiteral("Закрыть"));
    connectGuarded(m_context, m_openQuestion, &QPushButton::clicked, this,
                   [this] { openQuestion(m_table->currentRow()); });
    connectGuarded(m_context, m_export, &QPushButton::clicked, this, &AnalysisView::exportClick);
    connectGuarded(m_context, m_print, &QPushButton::clicked, this, &AnalysisView::printClick);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    // activated fires only on the teacher's choice and not on setCurrentIndex, so calls from
    // reload do not run chooseTopic a second time.
    connectGuarded(m_context, m_chooser, &QComboBox::activated, this, &AnalysisView::chooseTopic);

    auto *top = new QHBoxLayout;
    top->addWidget(m_topicLabel, 1);
    top->addWidget(m_chooser, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_openQuestion);
    buttons->addStretch(1);
    buttons->addWidget(m_export);
    buttons->addWidget(m_print);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_summary);
    layout->addWidget(m_chart);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
}

void AnalysisView::open()
{
    // Reloads on every opening, since resets are ignored while the window is hidden.
    show();
    raise();
    activateWindow();
    reload();
}

// A reload after a filter leaves the focus where the teacher is typing.
void AnalysisView::reload()
{
    Query &results = m_context.adores;
    // The shown topic is remembered by title, subject and class, because the rebuilt list may
    // order or count topics differently.
    const std::optional<ListedTopic> before = m_shown ? std::optional<ListedTopic>(m_shown->topic) : std::nullopt;
    m_topics = listedTopics(results);
    m_chooser->clear();
    for (const ListedTopic &t : std::as_const(m_topics))
        m_chooser->addItem(t.label());
    // The chooser is hidden when there is at most one topic.
    m_chooser->setVisible(m_topics.size() > 1);
    if (m_topics.isEmpty()) {
        clearAnalysis(QStringLiteral("В списке результатов нет ни одного результата."));
        return;
    }
    if (m_topics.size() == 1) {
        chooseTopic(0);
        return;
    }
    // With several topics, the one shown before is kept if it is still listed; otherwise nothing
    // is selected and the prompt asks for a choice.
    for (int i = 0; before && i < m_topics.size(); ++i) {
        const ListedTopic &t = m_topics[i];
        if (t.title == before->title && t.subject == before->subject && t.klass == before->klass) {
            chooseTopic(i);
            return;
        }
    }
    m_chooser->setCurrentIndex(-1);
    clearAnalysis(QStringLiteral("В списке результаты нескольких тем: выберите тему."));
}

void AnalysisView::chooseTopic(int index)
{
    // Out-of-range indexes, such as -1, are ignored.
    if (index < 0 || index >= m_topics.size())
        return;
    m_chooser->setCurrentIndex(index);
    // The guard restores the cursor even when analyseTopic throws. m_shown then keeps its old
    // value, because it is assigned only after a result exists.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    m_shown = analyseTopic(m_context.adores, m_context.ADOConnection1, m_context.ADOConnection2, m_topics[index]);
    showAnalysis();
}

void AnalysisView::clearAnalysis(const QString &prompt)
{
    m_shown.reset();
    m_topicLabel->setText(prompt);
    m_summary->clear();
    m_table->setRowCount(0);
    // Series and axes are dropped so that nothing of the previous topic's chart remains.
    m_chart->chart()->removeAllSeries();
    for (QAbstractAxis *axis : m_chart->chart()->axes())
        m_chart->chart()->removeAxis(axis);
    for (QPushButton *b : {m_openQuestion, m_export, m_print})
        b->setEnabled(false);
}

void AnalysisView::showAnalysis()
{
    const TopicAnalysis &a = *m_shown;
    m_topicLabel->setText(QStringLiteral("Тема «%1», %2, %3 класс").arg(a.topic.title, a.topic.subject, a.topic.klass));
    m_summary->setText(summaryText());
    fillChart();
    fillTable();
    // Opening a question needs at least one question row.
    m_openQuestion->setEnabled(!a.questions.isEmpty());
    m_export->setEnabled(true);
    m_print->setEnabled(true);
}

QString AnalysisView::summaryText() const
{
    const TopicAnalysis &a = *m_shown;
    const analysis::TestStats &t = a.figures.test;
    QStringList lines;
    // Grades print from «5» down, reading grades[3] to grades[0].
    lines << QStringLiteral("Результатов: %1. Средний процент: %2. Оценки: «5» — %3, «4» — %4, «3» — %5, «2» — %6.")
                 .arg(t.results)
                 .arg(std::isnan(t.meanPercent) ? QStringLiteral("—") : QString::number(std::lround(t.meanPercent)))
                 .arg(t.grades[3])
                 .arg(t.grades[2])
                 .arg(t.grades[1])
                 .arg(t.grades[0]);
    // Results stored with only report marks are counted separately, with a note on which figures
    // include them.
    if (t.marksOnly > 0)
        lines << QStringLiteral(
                     "%1 из них сохранены до того, как программа стала записывать ответы: они учтены в оценках "
                     "и в верных и неверных ответах по отметкам отчёта, но не в выборе неверных ответов и "
                     "пропусках.")
                     .arg(t.marksOnly);
    // KR-20 shows as a number only when at least kMinPupils pupils back it and it was computed;
    // the meaning text is derived from the same two values in either case.
    const bool enough = t.kr20Pupils >= kMinPupils && !std::isnan(t.kr20);
    lines << QStringLiteral("Надёжность теста (KR-20): %1 — %2.")
                 .arg(enough ? fixedText(t.kr20) : kFew, analysis::reliabilityMeaning(t.kr20, t.kr20Pupils));
    // Explains an empty question table: the class has no question table, or the topic has no
    // questions left.
    if (a.table.isEmpty())
        lines
            << QStringLiteral("У класса «%1» нет таблицы вопросов: разбор по вопросам невозможен.").arg(a.topic.klass);
    else if (a.questions.isEmpty())
        lines << QStringLiteral("Вопросов этой темы больше нет в базе тестов: разбор по вопросам невозможен.");
    return lines.join(QLatin1Char('\n'));
}

void AnalysisView::fillChart()
{
    const TopicAnalysis &a = *m_shown;
    QChart *chart = m_chart->chart();
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes())
        chart->removeAxis(axis);
    // One bar set per class, each holding four counts for grades 2 to 5 in the order of the four
    // category labels.
    auto *series = new QBarSeries;
    int most = 0;
    for (int c = 0; c < a.classes.size(); ++c) {
        auto *set = new QBarSet(a.classes[c] + QStringLiteral(" класс"));
        for (const int n : a.classGrades[c]) {
            *set << n;
            most = std::max(most, n);
        }
        series->append(set);
    }
    chart->addSeries(series);
    auto *grades = new QBarCategoryAxis;
    grades->append({QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
    grades->setTitleText(QStringLiteral("Оценка"));
    chart->addAxis(grades, Qt::AlignBottom);
    series->attachAxis(grades);
    auto *counts = new QValueAxis;
    // Whole pupils on the axis: a tick per pupil for a few, round steps for more.
    counts->setRange(0, std::max(1, most));
    counts->setLabelFormat(QStringLiteral("%d"));
    // For example, most = 3 gives range 0..3 with the 4 ticks 0, 1, 2 and 3, and most = 0 gives
    // 0..1 with 2 ticks. Above 8 the axis picks round steps.
    if (most <= 8)
        counts->setTickCount(std::max(2, most + 1));
    else
        counts->applyNiceNumbers();
    counts->setTitleText(QStringLiteral("Учеников"));
    chart->addAxis(counts, Qt::AlignLeft);
    series->attachAxis(counts);
}

void AnalysisView::fillTable()
{
    const TopicAnalysis &a = *m_shown;
    // Going to zero rows first discards every old item before the rows are recreated.
    m_table->setRowCount(0);
    m_table->setRowCount(static_cast<int>(a.questions.size()));
    const QColor remarked(255, 244, 200);
    for (int i = 0; i < a.questions.size(); ++i) {
        // items, questions and wrongTexts share one index per question, in the topic's question
        // order.
        const ItemStats &item = a.figures.items[static_cast<size_t>(i)];
        // Difficulty, discrimination and correlation need kMinPupils pupils who got the question.
        // The wrong-answer and unanswered counts need that many pupils with stored answers.
        const bool enough = item.taken >= kMinPupils;
        const bool answers = item.detailed >= kMinPupils;
        const std::array<QString, 3> &wrong = a.wrongTexts[i];
        QStringList cells(Columns);
        cells[Number] = QString::number(i + 1);
        cells[Question] = a.questions[i];
        cells[Taken] = QString::number(item.taken);
        cells[Right] = enough ? shareText(item.difficulty) : kFew;
        cells[Discrimination] = enough ? fixedText(item.discrimination) : kFew;
        cells[Correlation] = enough ? fixedText(item.pointBiserial) : kFew;
        for (int w = 0; w < 3; ++w) {
            // chosen[1] to chosen[3] count the three wrong answers, and chosen[0] counts the
            // unanswered.
            cells[Wrong1 + w] = QStringLiteral("«%1»: ").arg(wrong[static_cast<size_t>(w)])
                + (answers ? countText(item.chosen[static_cast<size_t>(w + 1)], item.detailed) : kFew);
        }
        cells[Unanswered] = answers ? countText(item.chosen[0], item.detailed) : kFew;
        const QStringList remarks = analysis::itemRemarks(item, wrong);
        cells[Remarks] = remarks.join(QStringLiteral("; "));
        // Remarks are shown whatever the count, but a row is highlighted only when it also has
        // enough pupils.
        const bool flagged = enough && !remarks.isEmpty();
        for (int c = 0; c < Columns; ++c) {
            auto *cell = new QTableWidgetItem(cells[c]);
            // Text columns keep their left alignment and show the full text as a tooltip, with
            // remarks one per line; figure columns are centred.
            if (c == Question || c == Remarks || (c >= Wrong1 && c <= Wrong3))
                cell->setToolTip(c == Remarks ? remarks.join(QLatin1Char('\n')) : cells[c]);
            else
                cell->setTextAlignment(Qt::AlignCenter);
            if (flagged)
                cell->setBackground(remarked);
            m_table->setItem(i, c, cell);
        }
    }
    m_table->resizeColumnsToContents();
    // Long texts are cut or wrapped (the whole text is in the tooltip) so the figures stay in view.
    for (const int c : {int(Question), int(Remarks), int(Wrong1), int(Wrong2), int(Wrong3)})
        m_table->setColumnWidth(c, std::min(m_table->columnWidth(c), c == Remarks ? 340 : c == Question ? 240 : 170));
    // Row heights are fitted after the widths are capped, so wrapped text gets room for its lines.
    m_table->resizeRowsToContents();
}

void AnalysisView::openQuestion(int row)
{
    // Table rows match questionKeys one to one; -1 means there is no current row.
    if (!m_shown || row < 0 || row >= m_shown->questionKeys.size())
        return;
    if (!m_context.loggedIn) {
        m_context.dialogs.information(
            QStringLiteral("Открыть вопрос в редакторе может только учитель, вошедший в программу."));
        return;
    }
    // Without an opener callback, nothing happens.
    if (!m_opener)
        return;
    const TopicAnalysis &a = *m_shown;
    // The opener receives the class's question table, the class, subject and title, and the
    // question's key.
    m_opener({a.table, a.topic.klass, a.topic.subject, a.topic.title, a.questionKeys[row]});
}

void AnalysisView::exportClick()
{
    if (!m_shown)
        return;
    // Suggested in the work folder, e.g. "Анализ Дроби 7 класс.xlsx".
    const QString name = QStringLiteral("Анализ %1 %2 класс.xlsx").arg(m_shown->topic.title, m_shown->topic.klass);
    QString path = m_context.dialogs.saveFile(QStringLiteral("Книга Excel (*.xlsx)"), m_context.paths.workFile(name));
    if (path.isEmpty())
        return;
    // The extension is added when the chosen name lacks it in any letter case.
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    writeAnalysisWorkbook(path, *m_shown);
}

QString AnalysisView::printedHtml() const
{
    // The image refers to the resource printClick registers as chart:grades, and the summary's
    // line breaks become <br>.
    QString html = QStringLiteral("<h3>Анализ теста: %1</h3><p>%2</p><p><img src=\"chart:grades\"></p>")
                       .arg(m_topicLabel->text().toHtmlEscaped(),
                            summaryText().toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\"><tr>");
    for (int c = 0; c < Columns; ++c)
        html += QStringLiteral("<th>%1</th>").arg(m_table->horizontalHeaderItem(c)->text().toHtmlEscaped());
    html += QStringLiteral("</tr>");
    // Rows are read back from the table, so print shows the same texts as the screen; fillTable
    // gives every cell an item.
    for (int r = 0; r < m_table->rowCount(); ++r) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < Columns; ++c)
            html += QStringLiteral("<td>%1</td>").arg(m_table->item(r, c)->text().toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

void AnalysisView::printClick()
{
    if (!m_shown)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Анализ теста ") + m_shown->topic.title);
    printer.setPageOrientation(QPageLayout::Landscape);
    // The chart as drawn on screen, at a fixed size so every page layout gets the same picture.
    QImage chart(QSize(900, 300), QImage::Format_ARGB32);
    chart.fill(Qt::white);
    {
        QPainter painter(&chart);
        // Rendered once before the dialog opens, since the paint callback may run several times.
        m_chart->render(&painter, QRectF(QPointF(0, 0), QSizeF(chart.size())));
    }
    const QString html = printedHtml();
    // Each paint request builds a fresh document, registering the chart before setting the HTML
    // that refers to it.
    m_context.dialogs.print(printer, [&](QPrinter &p) {
        QTextDocument doc;
        doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("chart:grades")), chart);
        doc.setHtml(html);
        doc.print(&p);
    });
}

}  // namespace vorkast
