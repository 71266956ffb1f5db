// Reading and writing RTF: a typical question (about 2 KB), a large text document (about 1 MB) and
// a large document that changes format every few words; hostile documents: pictures declaring
// 8000x8000 pixels in a few bytes, a million paragraph marks, a 1 MB line without blanks (read,
// then laid out as a question box shows it).
// ours: our codec, per document. raw: Qt's own HTML reader and writer on the same content
// (QTextDocument::setHtml / toHtml), the nearest comparable rich-text codec on this platform.
// Each measure also prints its size and throughput in MB/s on stderr.
#include "Bench.h"

#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <QtEndian>

#include <cstdio>
#include <stdexcept>

using namespace vorkast;
using namespace vorkast::bench;

namespace {

const QString kSentence = QStringLiteral("Определите, какое из приведённых утверждений верно для треугольника ABC, если ");
const QString kWords[] = {QStringLiteral("угол"), QStringLiteral("сторона"), QStringLiteral("биссектриса"),
                          QStringLiteral("медиана"), QStringLiteral("высота"), QStringLiteral("периметр")};

enum class Content { Question, Text, Formatted };

// Rich-edit-like content in Tahoma until the written RTF reaches `bytes`. A question mixes sizes,
// bold, italic, colour and a Kazakh word every few words; a text document is long paragraphs with
// a bold word in each; a formatted document switches format every few words throughout.
void fill(QTextDocument &doc, qsizetype bytes, Content content)
{
    QFont box(QStringLiteral("Tahoma"));
    box.setPointSize(14);
    doc.setDefaultFont(box);
    QTextCursor c(&doc);
    QTextCharFormat plain, bold, italic, colour;
    bold.setFontWeight(QFont::Bold);
    italic.setFontItalic(true);
    colour.setForeground(QColor(0xc0, 0x20, 0x20));
    colour.setFontPointSize(16);
    for (int n = 0;; ++n) {
        if (content == Content::Text) {
            for (int k = 0; k < 6; ++k)
                c.insertText(kSentence + QStringLiteral("%1 равна %2 см. ").arg(kWords[(n + k) % 6]).arg(n + k), plain);
            c.insertText(QStringLiteral("Ответ"), bold);
            c.insertText(QStringLiteral(": %1 см.").arg(n), plain);
            c.insertBlock();
        } else {
            c.insertText(kSentence, plain);
            c.insertText(kWords[n % 6], n % 3 == 0 ? bold : italic);
            c.insertText(QStringLiteral(" равна %1 см; ").arg(n), plain);
            c.insertText(QStringLiteral("әріп "), colour);
            if (n % 4 == 3)
                c.insertBlock();
        }
        // Check the size now and then; writing is what costs here.
        if ((bytes < 10000 || n % 64 == 63) && rtf::write(doc).size() >= bytes)
            return;
    }
}

double megabytesPerSecond(qsizetype bytes, double ms)
{
    return ms > 0 ? bytes / 1e6 / (ms / 1000) : 0;
}

void report(const char *name, qsizetype bytes, double ms, double rawMs)
{
    std::fprintf(stderr, "%s: %.1f KB, %.4f ms per document, %.1f MB/s (setHtml/toHtml: %.4f ms)\n", name, bytes / 1024.0, ms,
                 megabytesPerSecond(bytes, ms), rawMs);
}

Result measureRead(const char *name, qsizetype size, Content content, int perRound)
{
    QTextDocument source;
    fill(source, size, content);
    const QByteArray rtf = rtf::write(source);
    const QString html = source.toHtml();
    const QString expected = source.toPlainText();
    Result r;
    QTextDocument doc;
    r.ours = timed(5, [&] {
        for (int i = 0; i < perRound; ++i)
            rtf::read(rtf, doc);
    }) / perRound;
    if (doc.toPlainText() != expected)
        throw std::runtime_error("read gave other text");
    r.raw = timed(5, [&] {
        for (int i = 0; i < perRound; ++i)
            doc.setHtml(html);
    }) / perRound;
    report(name, rtf.size(), r.ours.medianMs, r.raw.medianMs);
    return r;
}

Result measureWrite(const char *name, qsizetype size, Content content, int perRound)
{
    QTextDocument doc;
    fill(doc, size, content);
    qsizetype bytes = 0;
    Result r;
    r.ours = timed(5, [&] {
        for (int i = 0; i < perRound; ++i)
            bytes = rtf::write(doc).size();
    }) / perRound;
    r.raw = timed(5, [&] {
        for (int i = 0; i < perRound; ++i)
            doc.toHtml();
    }) / perRound;
    report(name, bytes, r.ours.medianMs, r.raw.medianMs);
    return r;
}

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        crc ^= static_cast<unsigned char>(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray pngChunk(const char *type, const QByteArray &data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(data.size()), chunk.data());
    const QByteArray body = QByteArray(type) + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(body), crc.data());
    return chunk + body + crc;
}

// A PNG file declaring `side` x `side` RGB pixels whose data holds a few bytes.
QByteArray pngBomb(quint32 side)
{
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(side, header.data());
    qToBigEndian<quint32>(side, header.data() + 4);
    header[8] = 8;
    header[9] = 2;
    const QByteArray idat = qCompress(QByteArray(1, '\0') + QByteArray(30, '\x80')).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n") + pngChunk("IHDR", header) + pngChunk("IDAT", idat) + pngChunk("IEND", {});
}

// A device-independent bitmap declaring `side` x `side` 24-bit pixels with 24 bytes of data.
QByteArray dibBomb(qint32 side)
{
    QByteArray dib(40, '\0');
    qToLittleEndian<quint32>(40, dib.data());
    qToLittleEndian<qint32>(side, dib.data() + 4);
    qToLittleEndian<qint32>(side, dib.data() + 8);
    qToLittleEndian<quint16>(1, dib.data() + 12);
    qToLittleEndian<quint16>(24, dib.data() + 14);
    return dib + QByteArray(24, '\x40');
}

QByteArray pictureBombs()
{
    QByteArray rtf("{\\rtf1\\ansi ");
    for (int i = 0; i < 40; ++i) {
        rtf += "{\\pict\\pngblip\\picwgoal1500\\pichgoal1500 " + pngBomb(8000).toHex() + "}\\par ";
        rtf += "{\\pict\\dibitmap0\\picwgoal1500\\pichgoal1500 " + dibBomb(8000).toHex() + "}\\par ";
    }
    return rtf + "}";
}

Result measureHostile(const char *name, const QByteArray &rtf, int perRound)
{
    Result r;
    QTextDocument doc;
    r.ours = timed(3, [&] {
        for (int i = 0; i < perRound; ++i)
            rtf::read(rtf, doc);
    }) / perRound;
    r.peakMb = peakMegabytes();
    report(name, rtf.size(), r.ours.medianMs, 0);
    return r;
}

// Reading, then laying the document out at a question box's width, wrapping as the box does
// (at word boundaries, anywhere in a word too long for a line).
Result measureLayout(const char *name, const QByteArray &rtf)
{
    Result r;
    r.ours = timed(3, [&] {
        QTextDocument doc;
        rtf::read(rtf, doc);
        QTextOption option = doc.defaultTextOption();
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        doc.setDefaultTextOption(option);
        doc.setTextWidth(600);
        doc.documentLayout()->documentSize();
    });
    r.peakMb = peakMegabytes();
    report(name, rtf.size(), r.ours.medianMs, 0);
    return r;
}

QByteArray longLine()
{
    return "{\\rtf1\\ansi " + QByteArray(1 << 20, 'x') + "}";
}

Register readQuestion("rtf_read_question",
                      [](const QString &) { return measureRead("rtf_read_question", 2048, Content::Question, 500); });
Register readLarge("rtf_read_large", [](const QString &) { return measureRead("rtf_read_large", 1 << 20, Content::Text, 5); });
Register readFormatted("rtf_read_large_formatted",
                       [](const QString &) { return measureRead("rtf_read_large_formatted", 1 << 20, Content::Formatted, 3); });
Register writeQuestion("rtf_write_question",
                       [](const QString &) { return measureWrite("rtf_write_question", 2048, Content::Question, 500); });
Register writeLarge("rtf_write_large", [](const QString &) { return measureWrite("rtf_write_large", 1 << 20, Content::Text, 5); });
Register writeFormatted("rtf_write_large_formatted", [](const QString &) {
    return measureWrite("rtf_write_large_formatted", 1 << 20, Content::Formatted, 3);
});

Register readPictureBomb("rtf_read_picture_bomb",
                         [](const QString &) { return measureHostile("rtf_read_picture_bomb", pictureBombs(), 1); });
Register readMillionPar("rtf_read_million_par", [](const QString &) {
    return measureHostile("rtf_read_million_par", "{\\rtf1\\ansi " + QByteArray("\\par").repeated(1000000) + "}", 1);
});
// A tenth of the paragraphs: a tenth of the time when reading is linear.
Register readTenthMillionPar("rtf_read_100k_par", [](const QString &) {
    return measureHostile("rtf_read_100k_par", "{\\rtf1\\ansi " + QByteArray("\\par").repeated(100000) + "}", 10);
});
Register readLongLine("rtf_read_long_line", [](const QString &) { return measureHostile("rtf_read_long_line", longLine(), 1); });
Register layoutLongLine("rtf_layout_long_line",
                        [](const QString &) { return measureLayout("rtf_layout_long_line", longLine()); });

} // namespace
