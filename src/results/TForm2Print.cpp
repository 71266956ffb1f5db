// Paper: printing and saving as PDF the shown report and the list as filtered and sorted.
#include "TForm2.h"

#include "PrintedPages.h"
#include "ReportPanel.h"
#include "ResultsWorkbook.h"

#include "context/AppContext.h"
#include "data/QueryModel.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QProgressBar>

namespace vorkast {

namespace {

// A file name made of `name`: the characters no file system takes become spaces.
QString fileNameOf(QString name)
{
    // Each character of this set is replaced, and so is every control character below code 32. The
    // result is then trimmed and inner runs of spaces shrink to one, so "a/b?" becomes "a b".
    static const QString forbidden = QStringLiteral("/\\\\:*?\"<>|");
    for (QChar &c : name) {
        if (forbidden.contains(c) || c.unicode() < 32)
            c = QLatin1Char(' ');
    }
    return name.simplified();
}

} // namespace

// Builds the report's pages from the current record of the results query: three header lines from
// its fields, the report text shown in the panel, and the value of the panel's gauge.
PrintedPages TForm2::reportPages() const
{
    const Query &results = m_context.adores;
    const QStringList header{
        QStringLiteral("%1, %2 класс").arg(results.text(QStringLiteral("FI")), results.text(QStringLiteral("Klass"))),
        QStringLiteral("Предмет: %1; тема: %2")
            .arg(results.text(QStringLiteral("predmet")), results.text(QStringLiteral("Test"))),
        QStringLiteral("Дата: %1 %2; оценка: %3; ответы: %4")
            .arg(results.text(QStringLiteral("Data")), results.text(QStringLiteral("vremya")),
                 results.text(QStringLiteral("Ocenka")), results.text(QStringLiteral("prav")))};
    return PrintedPages::report(QStringLiteral("Результат тестирования"), header, m_rzPanel1->report(),
                                m_rzPanel1->m_sGauge1->value());
}

PrintedPages TForm2::listPages() const
{
    const Query &results = m_context.adores;
    // The columns ticked under "Выбор столбцов", as the export takes them.
    QStringList titles;
    QVector<int> columns;  // -1: the running number
    // Checkbox i stands for workbook column i. Column 0 is the running number, and each column i
    // above it reads field i - 1, so the field list is one shorter than the header list.
    for (int i = 0; i < ResultsWorkbook::kColumns; ++i) {
        if (!m_columnChoice[static_cast<size_t>(i)]->isChecked())
            continue;
        titles << ResultsWorkbook::headers()[static_cast<size_t>(i)];
        columns << (i == 0 ? -1 : results.columnIndex(ResultsWorkbook::fields()[static_cast<size_t>(i - 1)]));
    }
    // With no column ticked, nothing is built and the UserError goes to the caller.
    if (titles.isEmpty())
        throw UserError(QStringLiteral("Не выбран ни один столбец: отметьте нужные в \"Выбор столбцов\"."));

    // An inactive query prints as an empty table whose header still says zero records.
    const int n = results.isActive() ? results.recordCount() : 0;
    QList<QStringList> rows;
    rows.reserve(n);
    // One scratch buffer serves every cell, and each view is copied with toString before the next
    // cell is read.
    QString scratch;
    for (int row = 0; row < n; ++row) {
        QStringList values;
        for (int column : columns)
            values << (column < 0 ? QString::number(row + 1) : results.textView(row, column, scratch).toString());
        rows << values;
    }

    // The order: a title clicked last, else the list's own.
    QString order = m_order.isEmpty() ? QStringLiteral("в порядке записи") : m_order;
    // The query's sort text names a field in brackets. The column whose "[field]" begins that text
    // gives the title, and a trailing DESC gives the direction, so "[Ocenka] DESC" reads as that
    // column, descending. When several columns match, the last one wins; with no match, the
    // clicked title or the default order stays.
    const QString spec = results.isActive() ? results.sort() : QString();
    for (const GridColumn &c : m_model->columns()) {
        const QString field = QLatin1Char('[') + c.field + QLatin1Char(']');
        if (spec.startsWith(field))
            order = QStringLiteral("по столбцу «%1», %2")
                        .arg(c.title,
                             spec.endsWith(QStringLiteral("DESC")) ? QStringLiteral("по убыванию")
                                                                   : QStringLiteral("по возрастанию"));
    }
    // Every list is headed by the filter text, the order, and the count of records with the time
    // of printing.
    const QStringList header{QStringLiteral("Отбор: ")
                                 + (m_filter.isEmpty() ? QStringLiteral("все результаты") : m_filter),
                             QStringLiteral("Порядок: ") + order,
                             QStringLiteral("Записей: %1; напечатано %2")
                                 .arg(n)
                                 .arg(m_context.clock().toString(QStringLiteral("dd.MM.yyyy HH:mm")))};
    return PrintedPages::table(QStringLiteral("Результаты тестирования"), header, titles, rows);
}

void TForm2::print(const PrintedPages &pages)
{
    // The printer takes its document name, creator and page layout from the pages, and the dialog
    // service paints the pages onto the printer the user confirms.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(pages.title);
    printer.setCreator(QStringLiteral("Vorkast"));
    printer.setPageLayout(pages.pageLayout());
    m_context.dialogs.print(printer, [&pages](QPrinter &device) { pages.paint(device); });
}

void TForm2::savePdf(const PrintedPages &pages, const QString &suggestedName)
{
    // The suggested file sits in the work folder, named after the cleaned name plus ".pdf".
    const QString start = QDir(m_context.paths.workDir).filePath(fileNameOf(suggestedName) + QStringLiteral(".pdf"));
    QString path = m_context.dialogs.saveFile(QStringLiteral("Документ PDF (*.pdf)"), start);
    // An empty path means the dialog was cancelled, and nothing is written.
    if (path.isEmpty())
        return;
    // A name typed without the suffix gets it: "list" becomes "list.pdf", while "list.PDF" stays
    // as it is.
    if (QFileInfo(path).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".pdf");
    pages.savePdf(path);
}

void TForm2::printReportClick()
{
    print(reportPages());
}

void TForm2::pdfReportClick()
{
    const Query &results = m_context.adores;
    // The file is suggested under the pupil's name and the test date of the current record.
    savePdf(reportPages(),
            QStringLiteral("Результат %1 %2")
                .arg(results.text(QStringLiteral("FI")), results.text(QStringLiteral("Data"))));
}

void TForm2::printListClick()
{
    print(listPages());
}

void TForm2::pdfListClick()
{
    // The time in the name uses hyphens, because fileNameOf would turn a colon into a space.
    savePdf(listPages(),
            QStringLiteral("Результаты тестирования ")
                + m_context.clock().toString(QStringLiteral("yyyy-MM-dd HH-mm")));
}

} // namespace vorkast
