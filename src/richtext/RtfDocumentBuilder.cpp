/*
 * Writes to a QTextDocument through one cursor inside a single edit block. Characters collect in
 * m_text under the current format and go into the document in flushText, which runs when the
 * format changes, a paragraph ends, an image is added or the document finishes. A paragraph mark
 * only sets m_paragraphPending; the next content opens the block with the ended paragraph's
 * format, so a trailing mark adds nothing. Lone surrogates become U+FFFD, and a run of more than
 * 500 characters without a break point gets a marked zero-width space.
 */
#include "RtfDocumentBuilder.h"

#include "RtfFormats.h"
#include "RtfKeptPicture.h"

#include <QImage>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>


namespace vorkast::rtf::detail {

namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr char16_t kZeroWidthSpace = 0x200B;
// Longest run of characters without a place to break a line that is laid out as it is.
constexpr int kMaxUnbrokenRun = 500;

// Characters after which (or at which) a line can break.
bool isBreak(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'-' || c == 0x2028 || (c >= 0x2000 && c <= 0x200B) || c == 0x3000;
}

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

DocumentBuilder::DocumentBuilder(QTextDocument &document)
    : m_document(document), m_cursor(&document)
{
    // In one edit block the cursor does not lay out each paragraph to place itself after every
    // insertion, and the document is laid out once at the end.
    m_cursor.beginEditBlock();
}

DocumentBuilder::~DocumentBuilder()
{
    // finish ends the edit block itself; the destructor ends it only when finish never ran.
    if (m_editing)
        m_cursor.endEditBlock();
}

void DocumentBuilder::setCharFormat(const QTextCharFormat &format)
{
    flushText();
    m_format = format;
}

void DocumentBuilder::appendSurrogate(char16_t c)
{
    // A held high surrogate joins a following low one; before anything else, it is replaced by
    // U+FFFD.
    if (m_highSurrogate) {
        if (isLowSurrogate(c)) {
            m_text.push_back(m_highSurrogate);
            m_text.push_back(c);
            m_highSurrogate = 0;
            return;
        }
        m_text.push_back(kReplacement);
        m_highSurrogate = 0;
    }
    if (isHighSurrogate(c))
        m_highSurrogate = c;
    else if (isLowSurrogate(c))
        m_text.push_back(kReplacement);
    else
        m_text.push_back(c);
}

void DocumentBuilder::appendLatin1(std::string_view text)
{
    if (m_highSurrogate) {
        m_text.push_back(kReplacement);
        m_highSurrogate = 0;
    }
    // Each byte widens to one UTF-16 unit, which holds for the printable ASCII the parser passes
    // here.
    m_text.append(text.begin(), text.end());
}

void DocumentBuilder::appendText(QStringView text)
{
    for (const QChar c : text)
        appendChar(c.unicode());
}

void DocumentBuilder::flushText()
{
    if (m_highSurrogate) {
        m_text.push_back(kReplacement);
        m_highSurrogate = 0;
    }
    if (m_text.empty())
        return;
    // Text that follows a held paragraph mark opens the new paragraph first.
    openPendingParagraph();
    size_t start = 0;
    for (size_t i = 0; i < m_text.size(); ++i) {
        const char16_t c = m_text[i];
        if (isBreak(c)) {
            m_unbroken = 0;
        } else if (++m_unbroken > kMaxUnbrokenRun && !isLowSurrogate(c)) {
            insertRun(start, i);
            QTextCharFormat mark = m_format;
            mark.setProperty(kInsertedBreakProperty, true);
            m_cursor.insertText(QString(QChar(kZeroWidthSpace)), mark);
            start = i;
            m_unbroken = 1;
        }
    }
    insertRun(start, m_text.size());
    m_text.clear();
    m_blockEmpty = false;
}

void DocumentBuilder::insertRun(size_t from, size_t to)
{
    if (to > from)
        m_cursor.insertText(QString::fromUtf16(m_text.data() + from, static_cast<qsizetype>(to - from)), m_format);
}

void DocumentBuilder::openPendingParagraph()
{
    if (!m_paragraphPending)
        return;
    // The new block takes the format of the paragraph just ended, which endParagraph stored last.
    m_cursor.insertBlock(m_lastBlockFormat, m_format);
    m_openedBlockFormat = m_lastBlockFormat;
    m_openedCharFormat = m_format;
    m_paragraphPending = false;
    m_unbroken = 0;
    m_blockEmpty = true;
}

void DocumentBuilder::endParagraph(const QTextBlockFormat &format)
{
    flushText();
    openPendingParagraph();
    // Repeated paragraphs of one format skip setting the format again.
    if (format != m_openedBlockFormat)
        m_cursor.setBlockFormat(format);
    m_lastBlockFormat = format;
    // An empty paragraph keeps the size of its mark, so empty lines keep their height.
    if (m_blockEmpty && m_format != m_openedCharFormat)
        m_cursor.setBlockCharFormat(m_format);
    // The mark is only held, so two marks in a row open an empty paragraph between them.
    m_paragraphPending = true;
}

void DocumentBuilder::insertImage(const QImage &image, const QString &name, double width, double height,
                                  const QByteArray &original)
{
    flushText();
    openPendingParagraph();
    // The image is stored as a document resource under name, and the format refers to it by that
    // name.
    m_document.addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(width);
    format.setHeight(height);
    if (!original.isEmpty())
        format.setProperty(kOriginalPictureProperty, original);
    m_cursor.insertImage(format);
    m_blockEmpty = false;
    // An image is a place where a line can break, so the count restarts.
    m_unbroken = 0;
}

void DocumentBuilder::finish(const QTextBlockFormat &format)
{
    flushText();
    // A held mark at the end is dropped, so the last block keeps its format; otherwise the open
    // last block takes format.
    if (!m_paragraphPending) {
        m_cursor.setBlockFormat(format);
        if (m_blockEmpty)
            m_cursor.setBlockCharFormat(m_format);
    }
    m_cursor.endEditBlock();
    // The edit block is marked as ended, so the destructor does not end it again.
    m_editing = false;
}

} // namespace vorkast::rtf::detail
