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
#include <memory>
#include <vector>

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
    for (qreal &w : widths) {
        w += kPadding;
        total += w;
    }
    // The font metrics are those of the screen: a tenth to spare for the printer's.
    pages.orientation
        = total * 1.1 <= bodyWidthPoints(QPageLayout::Portrait) ? QPageLayout::Portrait : QPageLayout::Landscape;
    // Every page divides its width alike. Columns that fit keep their natural widths; otherwise
    // the columns narrower than an even share of what is left keep theirs, and the wider ones
    // share the rest evenly and wrap, so one long text does not squeeze every other column.
    const qreal page = bodyWidthPoints(pages.orientation);
    QList<qreal> shares = widths;
    QList<bool> fixed(n, false);
    for (bool changed = true; changed && total > page;) {
        changed = false;
        qreal room = page;
        int open = 0;
        for (qsizetype c = 0; c < n; ++c) {
            if (fixed[c])
                room -= widths[c];
            else
                ++open;
        }
        const qreal even = open > 0 ? room / open : 0;
        for (qsizetype c = 0; c < n; ++c) {
            if (!fixed[c] && widths[c] <= even) {
                fixed[c] = true;
                changed = true;
            }
        }
        for (qsizetype c = 0; c < n; ++c)
            shares[c] = fixed[c] ? widths[c] : even;
    }
    qreal shared = 0;
    for (qreal w : shares)
        shared += w;
    for (qreal w : shares)
        pages.columnPercents << std::max(1, qRound(100 * w / std::max<qreal>(shared, 1)));
    pages.columnTitles = columnTitles;
    pages.rows = rows;
    return pages;
}

QString PrintedPages::tableHtml(int from, int to) const
{
    QString html;
    html.reserve(64 * (to - from + 1) * std::max<qsizetype>(columnTitles.size(), 1));
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\" "
                           "style=\"border-collapse: collapse; border-color: #808080\"><tr>");
    for (qsizetype c = 0; c < columnTitles.size(); ++c)
        html += QStringLiteral("<th bgcolor=\"#e8e8e8\" align=\"left\" width=\"%1%\">").arg(columnPercents.value(c))
            + columnTitles[c].toHtmlEscaped() + QStringLiteral("</th>");
    html += QStringLiteral("</tr>");
    for (int r = from; r < to; ++r) {
        html += QStringLiteral("<tr>");
        for (qsizetype c = 0; c < columnTitles.size(); ++c)
            html += QStringLiteral("<td>") + rows[r].value(c).toHtmlEscaped() + QStringLiteral("</td>");
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    return html;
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
    const qreal bodyHeight = std::max<qreal>(height - headerHeight - footerHeight, headerMetrics.height() * 4);

    auto layOut = [&](const QString &html) {
        auto document = std::make_unique<QTextDocument>();
        document->documentLayout()->setPaintDevice(&device);
        document->setDefaultFont(font(kBodyPoints));
        document->setDocumentMargin(0);
        document->setHtml(html);
        document->setTextWidth(width);
        return document;
    };
    // Each page's body: a part of a document, from `top` down.
    struct Body {
        std::shared_ptr<QTextDocument> document;
        qreal top = 0;
    };
    std::vector<Body> bodies;
    if (columnTitles.isEmpty()) {
        std::shared_ptr<QTextDocument> document = layOut(bodyHtml);
        document->setPageSize(QSizeF(width, bodyHeight));
        for (int page = 0; page < document->pageCount(); ++page)
            bodies.push_back({document, page * bodyHeight});
    } else {
        // A table is laid out page by page, so its time grows with its rows, not their square:
        // as many rows as fit under the titles, found from the height of one-line rows and,
        // where longer rows wrap, by halving.
        const int n = static_cast<int>(rows.size());
        int estimate = 1;
        if (n >= 2) {
            const qreal one = layOut(tableHtml(0, 1))->size().height();
            const qreal row = std::max<qreal>(layOut(tableHtml(0, 2))->size().height() - one, 1);
            estimate = std::max(1, static_cast<int>((bodyHeight - (one - row)) / row));
        }
        int from = 0;
        do {
            int take = std::min(estimate, n - from);
            std::unique_ptr<QTextDocument> document = layOut(tableHtml(from, from + take));
            if (take > 1 && document->size().height() > bodyHeight) {
                int fits = 1;  // one row at least, even one taller than the page
                document = layOut(tableHtml(from, from + 1));
                for (int high = take - 1; fits < high;) {
                    const int middle = (fits + high + 1) / 2;
                    std::unique_ptr<QTextDocument> trial = layOut(tableHtml(from, from + middle));
                    if (trial->size().height() <= bodyHeight) {
                        fits = middle;
                        document = std::move(trial);
                    } else {
                        high = middle - 1;
                    }
                }
                take = fits;
            }
            bodies.push_back({std::move(document), 0});
            from += take;
        } while (from < n);
    }
    const int count = static_cast<int>(bodies.size());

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

        // The body.
        const Body &body = bodies[static_cast<size_t>(page)];
        painter.save();
        painter.translate(0, headerHeight - body.top);
        body.document->drawContents(&painter, QRectF(0, body.top, width, bodyHeight));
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
