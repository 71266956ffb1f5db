/*
 * Turns a QTextDocument into RTF bytes. The Writer walks the blocks in order into its body buffer;
 * each block becomes a paragraph with its properties, its mark's font and size, an optional list
 * marker, and runs of text and images, with images handed to appendImage. The header, font table
 * and colour table are put before the body only after the whole body is built, so every
 * m_tables.font and m_tables.color call the body makes has already happened.
 */
#include "RtfWriter.h"

#include "RtfEncoding.h"
#include "RtfFormats.h"
#include "RtfWriterImages.h"
#include "RtfWriterTables.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>

#include <cmath>

namespace vorkast::rtf {

namespace {

using namespace detail;

// Shown in place of an image the document does not hold.
const char16_t kMissingImage[] = u"[рисунок]";

long long twips(double pixels)
{
    // Rounds to the nearest whole twip with halves away from zero, so positions and lengths are
    // written as integers.
    return std::llround(pixels * kTwipsPerPixel);
}

class Writer {
public:
    explicit Writer(const QTextDocument &document)
        : m_document(document), m_tables(document.defaultFont().family())
    {
        // Cyrillic text takes four bytes a character (\'xx).
        m_body.reserve(document.characterCount() * 4 + 1024);
    }

    QByteArray run()
    {
        // The body comes first because writing it feeds m_tables; the tables are read only
        // afterwards.
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next())
            writeBlock(block);
        QByteArray out("{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049\n");
        out += m_tables.fontTable();
        out += m_tables.colorTable();
        out += "\\viewkind4\\uc1\n";
        out += m_body;
        out += "}\n";
        return out;
    }

private:
    // A paragraph: its properties and the font and size of its mark (which give an empty paragraph
    // its height), then each run in a group of its own with all its character properties.
    void writeBlock(const QTextBlock &block)
    {
        writeParagraphProperties(block);
        QTextCharFormat mark = block.charFormat();
        // length() counts the paragraph separator, so a length over 1 means the block holds text;
        // the mark then takes the last fragment's format, reached by stepping block.end() back
        // once.
        if (block.length() > 1) {
            auto last = block.end();
            --last;
            if (last.fragment().isValid())
                mark = last.fragment().charFormat();
        }
        // \plain resets the character properties, so the mark's font and size do not inherit
        // anything from the previous paragraph's runs.
        m_body += "\\plain";
        appendFontAndSize(m_body, mark.font());
        m_body += ' ';
        // The list marker and a tab are written as an ordinary run in the block's character
        // format, ahead of the text.
        if (const QTextList *list = block.textList())
            writeRun(block.charFormat(), listMarker(*list, block) + QLatin1Char('\t'));
        // Text of one look is written as one run, across the breaks the reader put into an
        // overlong line; those breaks are not part of the text and are left out.
        QTextCharFormat runFormat;
        QString runText;
        const auto endRun = [&] {
            if (!runText.isEmpty())
                writeRun(runFormat, runText);
            runText.clear();
        };
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            QTextCharFormat format = fragment.charFormat();
            if (!format.isImageFormat()) {
                QString text = fragment.text();
                if (format.hasProperty(kInsertedBreakProperty)) {
                    text.remove(QChar(0x200B));
                    format.clearProperty(kInsertedBreakProperty);
                }
                // A run is closed only when the format changes; equal formats keep adding to
                // runText.
                if (!runText.isEmpty() && format != runFormat)
                    endRun();
                runFormat = format;
                runText += text;
                continue;
            }
            // Pending text is written before the image so the text and images keep their order.
            endRun();
            const QTextImageFormat image = format.toImageFormat();
            // One object character per image.
            for (qsizetype i = 0; i < fragment.length(); ++i) {
                // An image the document cannot supply is written as the "[рисунок]" text in the
                // image's own character format.
                if (!appendImage(m_body, m_document, image))
                    writeRun(format, QString::fromUtf16(kMissingImage));
            }
        }
        endRun();
        // The last run is closed before \par, so a block's text never spills into the next
        // paragraph.
        m_body += "\\par\n";
    }

    void writeRun(const QTextCharFormat &format, const QString &text)
    {
        // Each run has its own group, so its character properties end at the closing brace and do
        // not leak into the next run.
        m_body += '{';
        appendCharProperties(format);
        m_body += ' ';
        appendRtfText(m_body, text);
        m_body += '}';
    }

    QString listMarker(const QTextList &list, const QTextBlock &block) const
    {
        // Bullet styles get a fixed symbol; other styles, such as numbered lists, take the text Qt
        // gives the item.
        switch (list.format().style()) {
        case QTextListFormat::ListDisc: return QStringLiteral("\u2022");
        case QTextListFormat::ListCircle: return QStringLiteral("\u25E6");
        case QTextListFormat::ListSquare: return QStringLiteral("\u25AA");
        default: return list.itemText(block);
        }
    }

    void writeParagraphProperties(const QTextBlock &block)
    {
        const QTextBlockFormat format = block.blockFormat();
        m_body += "\\pard";
        // Centre is tested before justify and right; left alignment is the RTF default and writes
        // nothing.
        const Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
        if (align & Qt::AlignHCenter)
            m_body += "\\qc";
        else if (align & Qt::AlignJustify)
            m_body += "\\qj";
        else if (align & Qt::AlignRight)
            m_body += "\\qr";
        // The left indent adds the margin, the block's indent levels and the list's indent levels;
        // margin 10, indent 1, list indent 1 and indentWidth 40 give 90 pixels.
        double left = format.leftMargin() + format.indent() * m_document.indentWidth();
        if (const QTextList *list = block.textList())
            left += list->format().indent() * m_document.indentWidth();
        // A zero value is left out. \li, \ri and \fi may be negative, but \sb and \sa are written
        // only when positive.
        if (const long long t = twips(left); t != 0)
            appendWord(m_body, "li", t);
        if (const long long t = twips(format.rightMargin()); t != 0)
            appendWord(m_body, "ri", t);
        if (const long long t = twips(format.textIndent()); t != 0)
            appendWord(m_body, "fi", t);
        if (const long long t = twips(format.topMargin()); t > 0)
            appendWord(m_body, "sb", t);
        if (const long long t = twips(format.bottomMargin()); t > 0)
            appendWord(m_body, "sa", t);
        for (const QTextOption::Tab &tab : format.tabPositions()) {
            // The kind word comes before its \tx; a left tab needs none.
            if (tab.type == QTextOption::CenterTab)
                m_body += "\\tqc";
            else if (tab.type == QTextOption::RightTab)
                m_body += "\\tqr";
            else if (tab.type == QTextOption::DelimiterTab)
                m_body += "\\tqdec";
            appendWord(m_body, "tx", twips(tab.position));
        }
        m_body += ' ';
    }

    void appendFontAndSize(QByteArray &out, const QFont &font)
    {
        appendWord(out, "f", m_tables.font(font.family()));
        // When the font has no point size, the pixel size times 0.75 is used. 12 pt gives \fs24; a
        // pixel size of 16 gives 12 pt and also \fs24. The half-point value is clamped to 1..3276.
        const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
        if (points > 0)
            appendWord(out, "fs", std::clamp<long long>(std::llround(points * 2), 1, 3276));
    }

    // The properties of a run. The font is the one the document shows (the run's own properties
    // over the document's default font), so the output looks the same wherever it is opened.
    void appendCharProperties(const QTextCharFormat &format)
    {
        const QFont font = format.font();
        appendFontAndSize(m_body, font);
        // Any weight from DemiBold upward counts as bold.
        if (font.weight() >= QFont::DemiBold)
            m_body += "\\b";
        if (font.italic())
            m_body += "\\i";
        if (font.underline())
            m_body += "\\ul";
        if (font.strikeOut())
            m_body += "\\strike";
        // A colour is written only when the format sets the brush and the brush draws something;
        // otherwise the text keeps the automatic colour.
        if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
            appendWord(m_body, "cf", m_tables.color(format.foreground().color()));
        if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
            appendWord(m_body, "highlight", m_tables.color(format.background().color()));
        if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            m_body += "\\super";
        else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
            m_body += "\\sub";
    }

    const QTextDocument &m_document;
    WriterTables m_tables;
    QByteArray m_body;
};

} // namespace

QByteArray write(const QTextDocument &document)
{
    return Writer(document).run();
}

} // namespace vorkast::rtf
