#pragma once

#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class QTextDocument;

namespace vorkast {

// What is printed: a document body under a page header that is repeated on every page
// (a bold title and lines), with "Страница i из n" at the foot of each page. Printing and
// saving as PDF draw the same pages through Qt's print support (QPrinter, QPdfWriter).
struct PrintedPages {
    QString title;
    QStringList headerLines;
    QString bodyHtml;  // a report's body as Qt's rich text
    // A table's titles and rows, and each column's share of the width in per cent; a table
    // is laid out page by page, its titles repeated on each.
    QStringList columnTitles;
    QList<QStringList> rows;
    QList<int> columnPercents;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;

    // A report: the title, the lines of the report text, and the percentage below them.
    static PrintedPages report(const QString &title, const QStringList &headerLines, const QString &text, int percent);

    // A table of results: the titles and one row of texts per result. Portrait when every
    // column fits on an A4 page at its natural width, landscape otherwise (where a column that
    // still does not fit wraps its texts).
    static PrintedPages table(const QString &title, const QStringList &headerLines, const QStringList &columnTitles,
                              const QList<QStringList> &rows);

    // A4 in the pages' orientation with their margins.
    QPageLayout pageLayout() const;
    // Draws every page on `device` (a printer or a PDF writer whose page layout is already set);
    // returns the number of pages, or 0 when the device could not be painted on.
    int paint(QPagedPaintDevice &device) const;
    // Writes the pages as a PDF file on A4; throws UserError naming the file when it cannot.
    void savePdf(const QString &path) const;

private:
    // The table's titles and its rows [from, to) as Qt's rich text.
    QString tableHtml(int from, int to) const;
};

} // namespace vorkast
