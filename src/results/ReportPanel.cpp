/*
 * Builds the report panel. A read-only text view sits on top. Below it is a row with the save,
 * previous and next buttons around a stretching percentage bar, followed by the close button. A
 * last row holds the print and PDF buttons. The panel connects no signals itself: its widgets are
 * public pointers. setReport, report and setPercent only move text and a number into and out of
 * the view and the bar.
 */
#include "ReportPanel.h"

#include "platform/TextFile.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>

namespace vorkast {

namespace {

// Each child gets its parent at creation, so Qt deletes the buttons together with the panel. The
// object name gives each button a fixed name for findChild and style sheets.
QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

ReportPanel::ReportPanel(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("rzPanel1"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);

    m_RxRichEdit1 = new QTextEdit(this);
    m_RxRichEdit1->setObjectName(QStringLiteral("RxRichEdit1"));
    m_RxRichEdit1->setReadOnly(true);
    // Anything inserted into the view is taken as plain text, which matches setReport and report.
    m_RxRichEdit1->setAcceptRichText(false);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(16);
    font.setBold(true);
    m_RxRichEdit1->setFont(font);

    m_sBitBtn8 = button(this, "sBitBtn8", QStringLiteral("Сохранить документ"));
    m_sBitBtn8->setToolTip(QStringLiteral("Сохранится в папке result"));
    m_sBitBtn8->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    m_sBitBtn9 = button(this, "sBitBtn9", QStringLiteral("Предыдущий"));
    m_sBitBtn9->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    m_sBitBtn10 = button(this, "sBitBtn10", QStringLiteral("Следующий"));
    m_sBitBtn10->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    m_sBitBtn10->setLayoutDirection(Qt::RightToLeft);  // the picture on the right of the text
    m_sBitBtn11 = button(this, "sBitBtn11", QStringLiteral("Закрыть"));
    m_printReport = button(this, "printReport", QStringLiteral("Печать…"));
    m_printReport->setToolTip(QStringLiteral("Напечатать этот отчёт (с предварительным просмотром)"));
    m_printReport->setIcon(QIcon::fromTheme(QStringLiteral("document-print")));
    m_pdfReport = button(this, "pdfReport", QStringLiteral("Сохранить в PDF…"));
    m_pdfReport->setToolTip(QStringLiteral("Сохранить этот отчёт в файл PDF"));

    m_sGauge1 = new QProgressBar(this);
    m_sGauge1->setObjectName(QStringLiteral("sGauge1"));
    // The range is 0 to 100 and the format is "%p%", so the label shows the value itself: 73
    // appears as "73%".
    m_sGauge1->setRange(0, 100);
    m_sGauge1->setValue(0);
    m_sGauge1->setFormat(QStringLiteral("%p%"));
    m_sGauge1->setTextVisible(true);
    m_sGauge1->setAlignment(Qt::AlignCenter);
    m_sGauge1->setToolTip(QStringLiteral("Процент качества знаний теста"));
    m_sGauge1->setMinimumWidth(120);
    // Both colour roles are black, so the label stays readable in styles that draw it with either
    // role over the filled or the empty part of the bar.
    QPalette palette = m_sGauge1->palette();
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::HighlightedText, Qt::black);
    m_sGauge1->setPalette(palette);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_sBitBtn8);
    buttons->addWidget(m_sBitBtn9);
    // Stretch factor 1 gives the bar all the spare width of the row, and the buttons keep their
    // natural sizes on either side.
    buttons->addWidget(m_sGauge1, 1);
    buttons->addWidget(m_sBitBtn10);
    buttons->addWidget(m_sBitBtn11);

    auto *paper = new QHBoxLayout;
    paper->addWidget(m_printReport);
    paper->addWidget(m_pdfReport);
    paper->addStretch(1);

    // The outer layout is installed on the panel and takes ownership of the two row layouts added
    // to it. Only the text view stretches vertically.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_RxRichEdit1, 1);
    layout->addLayout(buttons);
    layout->addLayout(paper);
}

void ReportPanel::setReport(const QString &text)
{
    // The lines from splitLines are joined with LF before they are shown.
    m_RxRichEdit1->setPlainText(splitLines(text).join(QLatin1Char('\n')));
}

QString ReportPanel::report() const
{
    return m_RxRichEdit1->toPlainText();
}

void ReportPanel::setPercent(int percent)
{
    // Values out of range are clamped rather than rejected: 120 shows as 100% and -5 as 0%.
    m_sGauge1->setValue(qBound(0, percent, 100));
}

} // namespace vorkast
