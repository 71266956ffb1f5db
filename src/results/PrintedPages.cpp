#include "PrintedPages.h"

#include "platform/ErrorGuard.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <algorithm>

namespace vorkast {

namespace {

const QString kFamily = QStringLiteral("DejaVu Sans");
constexpr qreal kBodyPoints = 10;
constexpr qreal kHeaderPoints = 9;
const QMarginsF kMarginsMm(15, 12, 15, 12);

QFont font(qreal points, bool bold = false)
{
    QFont f(kFamily);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// The printable width of A4 in points, in either orientation, with our margins.
qreal bodyWidthPoints(QPageLayout::Orientation orientation)
{
    const QPageLayout layout(QPageSize(QPageSize::A4), orientation, kMarginsMm, QPageLayout::Millimeter);
    return layout.paintRect(QPageLayout::Point).width();
}

} // namespace

PrintedPages PrintedPages::report(const QString &title, const QStringList &headerLines, const QString &text,
                                  int percent)
{
    PrintedPages pages;
    pages.title = title;
    pages.headerLines = headerLines;
    QString html = QStringLiteral("<div style=\"white-space: pre-wrap\">");
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        line.remove(QLatin1Char('\r'));
        line = line.toHtmlEscaped();
    }
    html += lines.join(QStringLiteral("<br>"));
    html += QStringLiteral("</div><p><b>Процент качества знаний теста: %1%</b></p>").arg(percent);
    pages.bodyHtml = html;
    return pages;
}

PrintedPages PrintedPages::table(const QString &title, const QStringList &headerLines, const QStringList &columnTitles,
                                 const QList<QStringList> &rows)
{
    PrintedPages pages;
    pages.title = title;
    pages.headerLines = headerLines;

    // The natural width of each column in points: its widest text, bold title included, plus padding.
    const QFontMetricsF plain(font(kBodyPoints)), bold(font(kBodyPoints, true));
    constexpr qreal kPadding = 2 * 3 + 2;  // cell padding and border on both sides
    const qsizetype n = columnTitles.size();
    QList<qreal> widths(n);
    for (qsizetype c = 0; c < n; ++c)
        widths[c] = bold.horizontalAdvance(columnTitles[c]);
    for (const QStringList &row : rows) {
        for (qsizetype c = 0; c < n && c < row.size(); ++c)
            widths[c] = std::max(widths[c], plain.horizontalAdvance(row[c]));
    }
    qreal total = 0;
    for (qreal w : widths)
        total += w + kPadding;
    // The font metrics are those of the screen: a tenth to spare for the printer's.
    pages.orientation
        = total * 1.1 <= bodyWidthPoints(QPageLayout::Portrait) ? QPageLayout::Portrait : QPageLayout::Landscape;

    QString html;
    html.reserve(64 * rows.size() * std::max<qsizetype>(n, 1));
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\" "
                           "style=\"border-collapse: collapse; border-color: #808080\"><thead><tr>");
    for (const QString &t : columnTitles)
        html += QStringLiteral("<th bgcolor=\"#e8e8e8\" align=\"left\">") + t.toHtmlEscaped() + QStringLiteral("</th>");
    html += QStringLiteral("</tr></thead>");
    for (const QStringList &row : rows) {
        html += QStringLiteral("<tr>");
        for (qsizetype c = 0; c < n; ++c)
            html += QStringLiteral("<td>") + row.value(c).toHtmlEscaped() + QStringLiteral("</td>");
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    pages.bodyHtml = html;
    return pages;
}

QPageLayout PrintedPages::pageLayout() const
{
    return QPageLayout(QPageSize(QPageSize::A4), orientation, kMarginsMm, QPageLayout::Millimeter);
}

int PrintedPages::paint(QPagedPaintDevice &device) const
{
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    const qreal width = device.width();
    const qreal height = device.height();

    const QFont titleFont = font(kHeaderPoints + 2, true);
    const QFont headerFont = font(kHeaderPoints);
    const QFontMetricsF titleMetrics(titleFont, &device), headerMetrics(headerFont, &device);
    const qreal gap = headerMetrics.height() * 0.8;
    const qreal headerHeight = titleMetrics.height() + headerLines.size() * headerMetrics.height() + gap;
    const qreal footerHeight = headerMetrics.height() + gap;

    QTextDocument document;
    document.documentLayout()->setPaintDevice(&device);
    document.setDefaultFont(font(kBodyPoints));
    document.setDocumentMargin(0);
    document.setHtml(bodyHtml);
    const qreal bodyHeight = std::max<qreal>(height - headerHeight - footerHeight, headerMetrics.height() * 4);
    document.setPageSize(QSizeF(width, bodyHeight));
    const int count = document.pageCount();

    for (int page = 0; page < count; ++page) {
        if (page > 0)
            device.newPage();
        // The header: the title and the lines, elided where a line is wider than the page.
        qreal y = 0;
        painter.setPen(Qt::black);
        painter.setFont(titleFont);
        painter.drawText(QRectF(0, y, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         titleMetrics.elidedText(title, Qt::ElideRight, width));
        y += titleMetrics.height();
        painter.setFont(headerFont);
        for (const QString &line : headerLines) {
            painter.drawText(QRectF(0, y, width, headerMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                             headerMetrics.elidedText(line, Qt::ElideRight, width));
            y += headerMetrics.height();
        }
        painter.drawLine(QPointF(0, headerHeight - gap / 2), QPointF(width, headerHeight - gap / 2));

        // The body: this page's part of the document.
        painter.save();
        painter.translate(0, headerHeight - page * bodyHeight);
        document.drawContents(&painter, QRectF(0, page * bodyHeight, width, bodyHeight));
        painter.restore();

        // The foot: the page number.
        painter.setFont(headerFont);
        painter.drawText(QRectF(0, height - headerMetrics.height(), width, headerMetrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("Страница %1 из %2").arg(page + 1).arg(count));
    }
    painter.end();
    return count;
}

void PrintedPages::savePdf(const QString &path) const
{
    {
        // QPdfWriter tells no reason when the file cannot be made: try it first.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            throw UserError(QStringLiteral("Не удалось записать файл %1: %2").arg(path, probe.errorString()));
    }
    QPdfWriter writer(path);
    writer.setCreator(QStringLiteral("Vorkast"));
    writer.setTitle(title);
    writer.setResolution(300);
    writer.setPageLayout(pageLayout());
    if (paint(writer) == 0)
        throw UserError(QStringLiteral("Не удалось записать файл %1.").arg(path));
}

} // namespace vorkast
