// The RTF reader and writer: documents of real writers, round trips, malformed input.
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLoggingCategory>
#include <QPixmap>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>
#include <QtEndian>

#include <algorithm>
#include <cmath>

using namespace vorkast;

namespace {

// Reads a file from the rtf folder under VORKAST_TEST_DATA. An absent fixture aborts the whole run
// through qFatal, so it is never read as empty input that some tests would then accept.
QByteArray fixture(const QString &name)
{
    QFile f(QStringLiteral(VORKAST_TEST_DATA "/rtf/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// The document's text with blocks joined by "\n"; line separators, tabs and images stay as they are.
QString textOf(const QTextDocument &doc)
{
    QStringList blocks;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        blocks << b.text();
    // Positions line up with the document's own: each block boundary counts as one character, just
    // as the "\n" between blocks does. An empty document still has one block and yields an empty
    // string. A document ending in an empty paragraph yields a trailing "\n", as the abiword row
    // expects.
    return blocks.join(QLatin1Char('\n'));
}

// Gives the size in points, rounded to the nearest half point, so sizes from pixel fonts and from
// RTF half-points compare exactly.
double halfPointRounded(const QFont &font)
{
    // pointSizeF is not positive when the font was set in pixels, so pixels are converted at 0.75
    // pt each. For example, the box font's 19 px gives 14.25 pt; doubled that is 28.5, std::round
    // gives 29, and the result is 14.5.
    const double pt = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
    return std::round(pt * 2) / 2;
}

// Resolves the format's name in the document's resources. A resource may be a QImage, a QPixmap or
// encoded bytes, and they are tried in that order. Bytes that do not decode give a null image,
// which checkProbe treats as a missing picture.
QImage imageOf(const QTextDocument &doc, const QTextImageFormat &format)
{
    const QVariant r = doc.resource(QTextDocument::ImageResource, QUrl(format.name()));
    if (r.userType() == QMetaType::QImage)
        return r.value<QImage>();
    if (r.userType() == QMetaType::QPixmap)
        return r.value<QPixmap>().toImage();
    return QImage::fromData(r.toByteArray());
}

// What a reader sees of one character: the effective font (format over the document's default
// font), colours, position; for images their shown size and pixels.
QString lookOf(const QTextDocument &doc, const QTextCharFormat &f)
{
    if (f.isImageFormat()) {
        const QTextImageFormat img = f.toImageFormat();
        // Premultiplied, as a pixmap holds it, so a pixmap and the image it came from compare equal.
        const QImage image = imageOf(doc, img).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Hashes the raw premultiplied buffer, so two images compare equal only when their size,
        // format and every pixel byte match.
        const QByteArray pixels(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
        // The shown size: the format's, or the image's own where the format gives none.
        const double w = img.width() > 0 ? img.width() : image.width() * (img.height() > 0 ? img.height() / image.height() : 1.0);
        const double h = img.height() > 0 ? img.height() : image.height() * (img.width() > 0 ? img.width() / image.width() : 1.0);
        // The look holds the shown size, the decoded size and the pixel hash. A change in display
        // size, resolution or pixels therefore changes the signature line.
        return QStringLiteral("image %1x%2 %3x%4 %5")
            .arg(std::lround(w))
            .arg(std::lround(h))
            .arg(image.width())
            .arg(image.height())
            .arg(qHash(pixels));
    }
    const QFont font = f.font();
    QString look = font.family() + QLatin1Char(' ') + QString::number(halfPointRounded(font)) + QStringLiteral("pt");
    // Any weight from DemiBold upward counts as bold, so semi-bold text reads as "bold" in probes.
    if (font.weight() >= QFont::DemiBold)
        look += QStringLiteral(" bold");
    if (font.italic())
        look += QStringLiteral(" italic");
    if (font.underline())
        look += QStringLiteral(" underline");
    if (font.strikeOut())
        look += QStringLiteral(" strike");
    // A colour is named only when the format sets one. A format with no colour therefore differs
    // from one that sets black. name() gives lowercase #rrggbb, the form the probes use.
    if (f.hasProperty(QTextFormat::ForegroundBrush))
        look += QStringLiteral(" color=") + f.foreground().color().name();
    if (f.hasProperty(QTextFormat::BackgroundBrush))
        look += QStringLiteral(" background=") + f.background().color().name();
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        look += QStringLiteral(" super");
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        look += QStringLiteral(" sub");
    return look;
}

// Returns only the horizontal part of an alignment. An unset alignment (zero) and an explicit left
// both come out as "left".
QString alignName(Qt::Alignment a)
{
    a &= Qt::AlignHorizontal_Mask;
    // Center is tested before justify and right, so a combined value reports the first of these
    // that is present.
    if (a & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (a & Qt::AlignJustify)
        return QStringLiteral("justify");
    if (a & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("left");
}

// One line per paragraph (its alignment) and per run of characters that look the same.
QStringList signature(const QTextDocument &doc)
{
    // Adjacent fragments that look the same merge into one run. Documents that QTextDocument split
    // into fragments differently but that look alike give the same lines. For example, "a" bold,
    // "b" bold and "c" plain give two runs: "ab" and "c".
    QStringList lines;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        lines << QStringLiteral("paragraph ") + alignName(b.blockFormat().alignment());
        QString runText, runLook;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            const QString look = lookOf(doc, fr.charFormat());
            // A run is ended only when the look changes and some text has been gathered. The first
            // fragment of a block therefore only sets runLook. An empty paragraph contributes only
            // its "paragraph" line.
            if (look != runLook && !runText.isEmpty()) {
                lines << runText + QStringLiteral(" | ") + runLook;
                runText.clear();
            }
            runLook = look;
            runText += fr.text();
        }
        if (!runText.isEmpty())
            lines << runText + QStringLiteral(" | ") + runLook;
    }
    return lines;
}

// The format of the first character of the first occurrence of `needle`.
QTextCharFormat formatAt(const QTextDocument &doc, const QString &needle)
{
    // If the needle does not occur, a default-constructed format is returned.
    const QTextCursor found = doc.find(needle, 0, QTextDocument::FindCaseSensitively);
    if (found.isNull())
        return {};
    // QTextCursor needs a non-const document; the cursor is only used to read.
    QTextCursor c(const_cast<QTextDocument *>(&doc));
    // A cursor's charFormat is the format of the character before its position, so stepping one
    // past the match start reads the needle's first character.
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

// Checks "needle: prop prop ..." against the document; properties as lookOf() names them, plus
// "size=N", "family=F", "align=A" and "image=WxH". Returns an empty text or what failed.
QString checkProbe(const QTextDocument &doc, const QString &probe)
{
    const qsizetype colon = probe.indexOf(QStringLiteral(": "));
    const QString needle = probe.left(colon);
    // The cursor is kept for the alignment of the block where the match starts; formatAt searches
    // again for the format.
    const QTextCursor found = doc.find(needle, 0, QTextDocument::FindCaseSensitively);
    if (found.isNull())
        return QStringLiteral("not found: ") + needle;
    const QTextCharFormat f = formatAt(doc, needle);
    const QString look = lookOf(doc, f);
    // The look is split on spaces, so a family name with a space in it becomes several words.
    // Families are therefore checked through family= with "_" standing for a space.
    const QStringList words = look.split(QLatin1Char(' '));
    // A property with a leading "-" passes when the word is absent, for example "-color=#0000ff".
    // A probe with nothing after ": " only checks that the needle is found.
    for (const QString &prop : probe.mid(colon + 2).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok;
        // The comparison is exact, which works because halfPointRounded yields half steps.
        // "size=14" matches 14.0 and "size=14.5" matches 14.5.
        if (prop.startsWith(QStringLiteral("size=")))
            ok = halfPointRounded(f.font()) == prop.mid(5).toDouble();
        else if (prop.startsWith(QStringLiteral("family=")))
            ok = f.font().family() == prop.mid(7).replace(QLatin1Char('_'), QLatin1Char(' '));
        else if (prop.startsWith(QStringLiteral("align=")))
            ok = alignName(found.block().blockFormat().alignment()) == prop.mid(6);
        else if (prop.startsWith(QStringLiteral("image=")))
            ok = f.isImageFormat()
                && QStringLiteral("%1x%2").arg(std::lround(f.toImageFormat().width())).arg(std::lround(f.toImageFormat().height()))
                       == prop.mid(6)
                && !imageOf(doc, f.toImageFormat()).isNull();
        else if (prop.startsWith(QLatin1Char('-')))
            ok = !words.contains(prop.mid(1));
        else
            ok = words.contains(prop);
        // The first failing property ends the check. The message shows the whole look and the
        // block's alignment to help diagnosis.
        if (!ok)
            return needle + QStringLiteral(": expected ") + prop + QStringLiteral(", got ") + look + QStringLiteral(" align=")
                + alignName(found.block().blockFormat().alignment());
    }
    return {};
}

// Builds a gradient in which neighbouring pixels differ. The first column is half transparent, so
// the premultiplied comparison in lookOf and the alpha handling of encoders are exercised. With w
// = 12, the last column's red is 11 * 255 / 12 = 233 in integer arithmetic.
QImage testImage(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(x * 255 / w, y * 255 / h, 128, x == 0 ? 128 : 255));
    return image;
}

// Returns the bytes of the image saved in the named format, through an in-memory buffer.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Little-endian fields of a metafile or bitmap, written one after another.
class LittleEndian {
public:
    LittleEndian &u16(quint16 v) { return put(v); }
    LittleEndian &u32(quint32 v) { return put(v); }
    LittleEndian &bytes(const QByteArray &b)
    {
        m_data += b;
        return *this;
    }
    const QByteArray &data() const { return m_data; }

private:
    // qToLittleEndian stores the value into a scratch array of the type's size, which is then
    // appended.
    template<typename T> LittleEndian &put(T v)
    {
        char raw[sizeof(T)];
        qToLittleEndian<T>(v, raw);
        m_data.append(raw, sizeof(T));
        return *this;
    }
    QByteArray m_data;
};

// A 2x2 24-bit device-independent bitmap: bottom row red, white; top row blue, green.
QByteArray dib2x2()
{
    LittleEndian dib;
    // The fourth-to-last-but-three field, 16, is the pixel data size: two rows of 2 pixels at 3
    // bytes each, that is 6 bytes, padded to 8. The positive height means rows are stored
    // bottom-up.
    dib.u32(40).u32(2).u32(2).u16(1).u16(24).u32(0).u32(16).u32(0).u32(0).u32(0).u32(0);
    // Rows bottom-up, pixels blue-green-red, each row padded to 4 bytes.
    dib.bytes(QByteArray("\x00\x00\xff\xff\xff\xff\x00\x00", 8));
    dib.bytes(QByteArray("\xff\x00\x00\x00\xff\x00\x00\x00", 8));
    return dib.data();
}

// A Windows metafile (optionally with its placeable header) whose one drawing record carries
// `dib`: META_STRETCHDIB (0x0F43), META_DIBSTRETCHBLT (0x0B41) or META_SETDIBTODEV (0x0D33).
QByteArray metafileWith(const QByteArray &dib, quint16 function, bool placeable)
{
    LittleEndian params;
    // Each drawing function gets its own parameter block placed ahead of the bitmap. Any function
    // other than the first two listed takes the third layout.
    if (function == 0x0F43)
        params.u32(0x00CC0020).u16(0).u16(2).u16(2).u16(0).u16(0).u16(2).u16(2).u16(0).u16(0);
    else if (function == 0x0B41)
        params.u32(0x00CC0020).u16(2).u16(2).u16(0).u16(0).u16(2).u16(2).u16(0).u16(0);
    else
        params.u16(0).u16(2).u16(0).u16(0).u16(0).u16(2).u16(2).u16(0).u16(0);
    const QByteArray body = params.data() + dib;
    LittleEndian record;
    // The record size counts 16-bit words: 3 for the size and function fields plus half the body.
    // For STRETCHDIB the parameters take 22 bytes and the bitmap 56, so the body is 78 bytes (39
    // words) and the record is 42 words, or 84 bytes.
    record.u32(static_cast<quint32>(3 + body.size() / 2)).u16(function).bytes(body);
    LittleEndian wmf;
    // The placeable header goes in front of the standard header and is not counted in the size
    // written after it.
    if (placeable)
        wmf.u32(0x9AC6CDD7).u16(0).u16(0).u16(0).u16(2).u16(2).u16(1440).u32(0).u16(0);
    // The file size in words is the 9-word header, the one record and the 3-word end record. For
    // the STRETCHDIB case that is 9 + 42 + 3 = 54.
    const quint32 words = static_cast<quint32>(9 + record.data().size() / 2 + 3);
    // The field after the object count holds the largest record's size in words; here that is the
    // only drawing record.
    wmf.u16(1).u16(9).u16(0x0300).u32(words).u16(0).u32(static_cast<quint32>(record.data().size() / 2)).u16(0);
    wmf.bytes(record.data());
    // The end record is 3 words long: a size of 3 and a function of 0.
    wmf.u32(3).u16(0);   // META_EOF
    return wmf.data();
}

// The pixels of the document's images taken together.
qint64 imagePixels(const QTextDocument &doc)
{
    // Counted in 64 bits. Forty 8000x8000 pictures come to 2.56 billion pixels, which is beyond
    // the range of int.
    qint64 pixels = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QImage image = imageOf(doc, it.fragment().charFormat().toImageFormat());
                // A fragment covering several consecutive image characters that share one format
                // counts that image once per character.
                pixels += qint64(image.width()) * image.height() * it.fragment().length();
            }
    return pixels;
}

// The content of a question box after a teacher typed and pasted into it: the box's font, pasted
// fonts, sizes in points and pixels, colours, styles, alignment and a picture.
void teacherDocument(QTextDocument &doc)
{
    // The default font is set in pixels. lookOf reports its 19 px as 14.5pt, and text with no size
    // of its own in both this document and any copy takes it from here.
    QFont boxFont(QStringLiteral("Tahoma"));
    boxFont.setPixelSize(19);
    doc.setDefaultFont(boxFont);
    // The resource is added before setHtml so that the img tag's src resolves. The 12x8 image is
    // shown at 36x24, three times its size in both directions.
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pasted.png")), testImage(12, 8));
    // The content mixes Kazakh letters, which are outside Windows-1251, with braces, a backslash
    // and an emoji that the writer has to escape. It also uses pixel and point sizes, three
    // alignments and a background colour.
    doc.setHtml(QStringLiteral(
        "<p><span style=\"font-family:'Times New Roman'; font-size:16pt; font-weight:700; color:#c00000\">Вопрос 1.</span>"
        " Найдите <i>x</i>, если x<sup>2</sup> = 4 и H<sub>2</sub>O.</p>"
        "<p align=\"center\"><span style=\"font-size:12pt; text-decoration:underline\">Қазақ тілі: әріп</span>"
        " <s>өшірілген</s> <span style=\"background-color:#ffff00\">жёлтый фон</span></p>"
        "<p align=\"right\"><span style=\"font-size:24px\">Скобки {} и \\ черта; эмодзи \U0001F600</span></p>"
        "<p>Рисунок: <img src=\"pasted.png\" width=\"36\" height=\"24\"></p>"));
}

} // namespace

// QtTest runs the private slots in declaration order. Each *_data slot fills the rows for the test
// of the same name, which reads them through QFETCH.
class TestRichText : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void readsRealWriterDocuments_data();
    void readsRealWriterDocuments();
    void picturesBecomeImagesOrPlaceholders();
    void codePagesFromHeaderAndFonts_data();
    void codePagesFromHeaderAndFonts();
    void roundTrip_data();
    void roundTrip();
    void writerOutputOpensInLibreOffice();
    void writerEncodesCharacters();
    void writerKeepsImageBytesAndMarksMissingImages();
    void malformedInputKeepsText_data();
    void malformedInputKeepsText();
    void randomBytesNeverCrash();
    void fuzzFindingsStayFixed();
    void readReplacesContentWithoutUndoHistory();
    void picturesTravelWithCopiedText();
    void textWithoutSizeKeepsTheBoxFont();
    void hostilePicturesStayWithinBudget_data();
    void hostilePicturesStayWithinBudget();
    void picturesBeyondTheBudgetBecomePlaceholders();
    void hostileTextIsReadWhole();
    void metafileBitmapIsShown_data();
    void metafileBitmapIsShown();
    void picturesNotShownAreKeptByteForByte_data();
    void picturesNotShownAreKeptByteForByte();
    void pngPictureRoundTripsUnchanged();
};

// Runs once, before any test.
void TestRichText::initTestCase()
{
    // Damaged pictures are expected here; their decoder's complaints are noise.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
}

void TestRichText::readsRealWriterDocuments_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("probes");

    // The same Kazakh letters are expected from every writer that keeps them, so the string is
    // shared between the rows.
    const QString kazakh = QStringLiteral("ә ғ қ ң ө ұ ү һ і");
    // In the expected text, U+FFFC stands for each picture and U+2028 for a line break within a
    // paragraph.
    QTest::newRow("libreoffice") << "libreoffice-formats.rtf"
                                 << QStringLiteral("Вопрос №1\nОбычный текст, курсив, подчёркнутый, зачёркнутый и красный.\n"
                                                   "Справа: %1\nРисунок: \uFFFC\nФормула H2O и x2; скобки {a} и \\ обратная черта")
                                        .arg(kazakh)
                                 << QStringList{"Вопрос: family=Arial size=18 bold align=center", "Обычный: size=12 -bold -italic",
                                                "курсив: italic -bold", "подчёркнутый: underline", "зачёркнутый: strike",
                                                "красный: color=#ff0000", "Справа: align=right", "\uFFFC: image=80x60",
                                                "2O: sub", "2;: super", "скобки: -super -sub"};
    // List items come back as a bullet character and a tab. Table cells come back as tab-separated
    // text, with a trailing tab after the last cell.
    QTest::newRow("libreoffice lists, line break, table")
        << "libreoffice-lists-table.rtf"
        << QStringLiteral("Строка один\u2028строка два после переноса\n•\tпервый\n•\tвторой\n"
                          "Выделено жёлтым и синий курсив\nA1\tБ2\t\nПо ширине — «кавычки» и тире.")
        << QStringList{"Строка один: family=Times_New_Roman size=14", "второй: bold", "Выделено: background=#ffff00",
                       "синий: color=#0000ff italic", "По ширине: align=justify"};
    // AbiWord's file ends in two empty paragraphs, hence the two trailing "\n".
    QTest::newRow("abiword") << "abiword-formats.rtf"
                             << QStringLiteral("Вопрос №1\nОбычный текст, курсив, подчёркнутый, зачёркнутый и красный.\n"
                                               "Справа: %1\nРисунок: \uFFFC\nФормула H2O и x2; скобки {a} и \\ обратная черта\n\n")
                                    .arg(kazakh)
                             << QStringList{"Вопрос: family=Arial size=16 bold align=center", "курсив: italic size=12",
                                            "красный: color=#ff0000", "Справа: align=right", "\uFFFC: image=106x79",
                                            "2O: sub"};
    QTest::newRow("pandoc") << "pandoc-markdown.rtf"
                            << QStringLiteral("Вопрос №1\nОбычный текст, курсив, жирный, зачёркнутый и код.\n"
                                              "Казахские буквы: %1; эмодзи \U0001F600; скобки {a} и \\ обратная черта.\n"
                                              "•\tпервый пункт\n•\tвторой пункт\nРисунок: \uFFFC")
                                   .arg(kazakh)
                            << QStringList{"Вопрос: family=Helvetica size=18 bold", "жирный: bold", "код: family=Courier",
                                           "\uFFFC: image=11x8"};
    QTest::newRow("rich edit, code page 1251")
        << "richedit-cp1251.rtf"
        << QStringLiteral("Вопрос №\u00A01:\nкрасный текст нет\nправо\u2028Latin\tконец")
        << QStringList{"Вопрос: family=Tahoma size=14 -bold", "№: bold", "красный: color=#ff0000 italic align=center",
                       "текст: underline -italic", "нет: strike -underline", "право: family=Times_New_Roman size=10 color=#0000ff align=right",
                       "Latin: family=Tahoma size=14 -color=#0000ff"};
    QTest::newRow("rich edit, code page per font charset")
        << "richedit-western-fonts.rtf" << QStringLiteral("Город: Café, naïve, Zürich конец\nёж αβγ Абв")
        << QStringList{"Café: family=Arial size=10", "конец: family=Tahoma", "ёж: family=Courier_New",
                       "αβγ: family=Times_New_Roman"};
    QTest::newRow("unicode, skipped destinations, binary")
        << "richedit-unicode.rtf"
        << QStringLiteral("Текст: әғқңөұүһі әғ\U0001F600\nабв\n—–‘’“”•{}\\\u00AD\u2011\nссылка αβ×\n•\tпункт")
        << QStringList{"ссылка: underline", "Текст: family=Arial size=12"};
}

// The whole text is compared first. Each probe then stops the test at its first failure, with
// checkProbe's message as the reason.
void TestRichText::readsRealWriterDocuments()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    QFETCH(QStringList, probes);
    QTextDocument doc;
    rtf::read(fixture(file), doc);
    QCOMPARE(textOf(doc), text);
    for (const QString &probe : probes) {
        const QString failure = checkProbe(doc, probe);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
}

// The pictures fixture holds one picture of each kind plus a damaged one, each after its label.
void TestRichText::picturesBecomeImagesOrPlaceholders()
{
    QTextDocument doc;
    rtf::read(fixture(QStringLiteral("pictures.rtf")), doc);
    // The \nonshppict alternative of the PNG is not shown a second time.
    QCOMPARE(textOf(doc), QStringLiteral("PNG:\uFFFC\nJPEG:\uFFFC\nDIB:\uFFFC\nWMF:\uFFFC\nEMF:\uFFFC\nBroken:\uFFFC"));
    for (const QString &probe : {QStringLiteral("PNG: "), QStringLiteral("JPEG: "), QStringLiteral("DIB: ")})
        QVERIFY(checkProbe(doc, probe).isEmpty());
    // Goal size in twips, scaled in per cent: 120 twips = 8 px, at 200 % = 16 px; 90 twips at 50 % = 3 px.
    QCOMPARE(checkProbe(doc, QStringLiteral("\uFFFC: image=16x3")), QString());
    QTextCursor c(&doc);
    // "JPEG:" is five characters, so the picture sits at offset 5. The cursor reads the character
    // before its position, hence 6; "DIB:" below uses 5 for the same reason.
    c.setPosition(textOf(doc).indexOf(QStringLiteral("JPEG:")) + 6);
    const QTextImageFormat jpegFormat = c.charFormat().toImageFormat();
    // The expected value is a long because std::lround returns long.
    QCOMPARE(std::lround(jpegFormat.width()), 20L);
    QCOMPARE(imageOf(doc, jpegFormat).size(), QSize(10, 4));
    c.setPosition(textOf(doc).indexOf(QStringLiteral("DIB:")) + 5);
    const QImage dib = imageOf(doc, c.charFormat().toImageFormat());
    QCOMPARE(dib.size(), QSize(2, 2));
    // Rows are stored bottom-up: the first row of data is the image's last.
    QCOMPARE(QColor(dib.pixel(0, 1)), QColor(Qt::blue));
    QCOMPARE(QColor(dib.pixel(1, 0)), QColor(Qt::white));
}

// \'hh escapes and raw 8-bit bytes are decoded with the code page in force. That is \ansicpg from
// the header, Windows-1252 when there is none, or the current font's \fcharset or \cpg, which
// takes precedence.
void TestRichText::codePagesFromHeaderAndFonts_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    QTest::newRow("ansicpg1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'c0\\'e1\\'e2\\'b8\\'a8}") << QStringLiteral("АбвёЁ");
    QTest::newRow("raw 8-bit bytes in 1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \xc0\xe1\xe2}") << QStringLiteral("Абв");
    QTest::newRow("no ansicpg: 1252") << QByteArray("{\\rtf1\\ansi \\'e9\\'80}") << QStringLiteral("é€");
    QTest::newRow("fcharset204 over ansicpg1252")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset204 Arial;}}\\f0\\'e9\\f1\\'e9}")
        << QStringLiteral("éй");
    // fcharset0 still means Windows-1252 under \ansicpg1251, while fcharset1 takes the header's
    // code page. The same byte e9 therefore gives é and then й.
    QTest::newRow("fcharset0 over ansicpg1251, fcharset1 follows it")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset1 A;}}\\f0\\'e9\\f1\\'e9}")
        << QStringLiteral("éй");
    QTest::newRow("1250 East European")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset238 Arial;}}\\f0\\'b9\\'e6\\'9c}") << QStringLiteral("ąćś");
    QTest::newRow("1253 Greek") << QByteArray("{\\rtf1\\ansi\\ansicpg1253 \\'e1\\'e2\\'e3}") << QStringLiteral("αβγ");
    QTest::newRow("1254 Turkish") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset162 A;}}\\f0\\'f0\\'fd}") << QStringLiteral("ğı");
    QTest::newRow("1255 Hebrew") << QByteArray("{\\rtf1\\ansi\\ansicpg1255 \\'e0}") << QStringLiteral("א");
    QTest::newRow("1256 Arabic") << QByteArray("{\\rtf1\\ansi\\ansicpg1256 \\'c7}") << QStringLiteral("ا");
    QTest::newRow("1257 Baltic") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset186 A;}}\\f0\\'e0\\'f0}") << QStringLiteral("ąš");
    QTest::newRow("1258 Vietnamese") << QByteArray("{\\rtf1\\ansi\\ansicpg1258 \\'e2\\'f5}") << QStringLiteral("âơ");
    QTest::newRow("866 via cpg") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\cpg866 A;}}\\f0\\'80\\'a0\\'f1}") << QStringLiteral("Ааё");
    QTest::newRow("866 as ansicpg") << QByteArray("{\\rtf1\\ansi\\ansicpg866 \\'8f\\'e0}") << QStringLiteral("Пр");
    // With a double-byte code page, two consecutive escapes form one character.
    QTest::newRow("double-byte Shift_JIS") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 A;}}\\f0\\'82\\'a0}")
                                           << QStringLiteral("あ");
    // The font name is itself escaped text in the font's code page, and the test checks it below.
    QTest::newRow("font name in 1251") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 \\'d8\\'f0\\'e8\\'f4\\'f2;}}\\f0 x}")
                                       << QStringLiteral("x");
}

// Only the font-name row checks more than the text.
void TestRichText::codePagesFromHeaderAndFonts()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument doc;
    rtf::read(rtf, doc);
    QCOMPARE(textOf(doc), text);
    // Only the font-name row checks more than the text: the family must come out decoded.
    if (QTest::currentDataTag() == QByteArray("font name in 1251"))
        QCOMPARE(formatAt(doc, QStringLiteral("x")).font().family(), QStringLiteral("Шрифт"));
}

void TestRichText::roundTrip_data()
{
    // An empty html marks the row built by teacherDocument; withImage adds the pic.png resource
    // that the html refers to.
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("withImage");

    QTest::newRow("formatted Cyrillic")
        << QStringLiteral("<p><b>Жирный</b> <i>курсив</i> <u>подчёркнутый</u> <s>зачёркнутый</s> "
                          "<span style=\"color:#1060a0; font-size:20pt; font-family:Arial\">цветной</span> "
                          "<span style=\"font-size:8pt\">мелкий</span> «ёЁ» №</p>"
                          "<p align=\"center\">по центру</p><p align=\"right\">справа</p><p align=\"justify\">по ширине</p>")
        << false;
    QTest::newRow("Kazakh letters") << QStringLiteral("<p>ӘәҒғҚқҢңӨөҰұҮүҺһІі — <b>әріп</b></p>") << false;
    QTest::newRow("emoji and other planes") << QStringLiteral("<p>😀 👍🏽 𝔸 ∑ ✓ 中文</p>") << false;
    QTest::newRow("braces and backslashes") << QStringLiteral("<p>{a} \\b \\\\ }{ \\par \\u1072? \\'e0</p>") << false;
    QTest::newRow("tabs, line breaks, empty paragraphs")
        << QStringLiteral("<p>a\tb<br>c</p><p></p><p style=\"font-size:30pt\"></p><p>d</p><p></p>") << false;
    QTest::newRow("superscript, subscript, background")
        << QStringLiteral("<p>x<sup>2</sup> H<sub>2</sub>O <span style=\"background-color:#00ff00\">фон</span></p>") << false;
    // The second picture has no size in the tag, so it is shown at the image's own 10x6.
    QTest::newRow("image") << QStringLiteral("<p>до <img src=\"pic.png\" width=\"50\" height=\"20\"> после</p>"
                                             "<p><img src=\"pic.png\"></p>")
                           << true;
    // withImage is false because the picture comes inside the URL itself, not as a resource.
    QTest::newRow("image pasted as a data URL")
        << QStringLiteral("<p>вставка <img src=\"data:image/png;base64,%1\" width=\"30\"></p>")
               .arg(QString::fromLatin1(encoded(testImage(6, 4), "PNG").toBase64()))
        << false;
    QTest::newRow("question box content") << QString() << true;
}

void TestRichText::roundTrip()
{
    QFETCH(QString, html);
    QFETCH(bool, withImage);
    QTextDocument original;
    if (html.isEmpty()) {
        teacherDocument(original);
    } else {
        if (withImage)
            original.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pic.png")), testImage(10, 6));
        original.setHtml(html);
    }
    const QByteArray rtf = rtf::write(original);
    QTextDocument copy;
    // The copy gets the same default font as the original. Text with no size or family resolves
    // alike in both, and the font-derived parts of lookOf agree.
    copy.setDefaultFont(original.defaultFont());
    rtf::read(rtf, copy);
    // Plain text and formatting are compared separately, so a failure shows which of the two
    // drifted.
    QCOMPARE(textOf(copy), textOf(original));
    QCOMPARE(signature(copy), signature(original));
    // Writing the copy again gives the same bytes: nothing drifts over repeated saves.
    QCOMPARE(rtf::write(copy), rtf);
}

void TestRichText::writerOutputOpensInLibreOffice()
{
    // libreoffice-of-ours.rtf is the writer's output for teacherDocument(), opened in LibreOffice
    // and saved again as RTF; what LibreOffice kept must be what we wrote.
    QTextDocument original;
    teacherDocument(original);
    QTextDocument viaOffice;
    // As in roundTrip, the box font must match for unsized text to look the same.
    viaOffice.setDefaultFont(original.defaultFont());
    rtf::read(fixture(QStringLiteral("libreoffice-of-ours.rtf")), viaOffice);
    QCOMPARE(textOf(viaOffice), textOf(original));
    QCOMPARE(signature(viaOffice), signature(original));
}

void TestRichText::writerEncodesCharacters()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    // The second insertText adds a line separator within the same paragraph.
    c.insertText(QStringLiteral("Аа ә {x}\\y\t😀\u00A0z"));
    c.insertText(QStringLiteral("\u2028w"));
    const QByteArray rtf = rtf::write(doc);
    // The writer declares Windows-1251 as the document code page, with font 0 as default.
    QVERIFY(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1251\\deff0"));
    QVERIFY(rtf.contains("\\fcharset204"));
    // Windows-1251 characters as bytes, others as UTF-16 units with a '?' fallback.
    QVERIFY(rtf.contains("\\'c0\\'e0 \\u1241? \\{x\\}\\\\y\\tab \\u-10179?\\u-8704?\\~z\\line w}\\par"));
    QVERIFY(rtf.trimmed().endsWith('}'));
}

void TestRichText::writerKeepsImageBytesAndMarksMissingImages()
{
    QTextDocument doc;
    const QByteArray jpeg = encoded(testImage(16, 16), "JPEG");
    // The resource is the encoded JPEG bytes, not a decoded image, so the writer can copy the file
    // as it is.
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("photo.jpg")), jpeg);
    QTextCursor c(&doc);
    QTextImageFormat photo;
    photo.setName(QStringLiteral("photo.jpg"));
    // Only the width is set. The image is 16x16, so the height also comes to 32 px, and 32 px at
    // 15 twips per pixel is 480 twips.
    photo.setWidth(32);
    c.insertImage(photo);
    QTextImageFormat missing;
    // No resource is registered under this name, so the image cannot be resolved.
    missing.setName(QStringLiteral("nowhere:missing.png"));
    c.insertImage(missing);
    const QByteArray rtf = rtf::write(doc);
    // JPEG bytes are kept as they are; height follows the width's scale; 32 px = 480 twips.
    QVERIFY(rtf.contains("\\jpegblip\\picw16\\pich16\\picwgoal480\\pichgoal480"));
    // Only the first 64 bytes, 128 hex digits, are sought, so line breaks the writer puts further
    // into the hex do not matter.
    QVERIFY(rtf.contains(jpeg.left(64).toHex()));

    QTextDocument back;
    rtf::read(rtf, back);
    // The resolvable photo comes back as a picture. The unresolvable one comes back as the
    // bracketed word, not as an object character.
    QCOMPARE(textOf(back), QStringLiteral("\uFFFC[рисунок]"));
    QCOMPARE(imageOf(back, formatAt(back, QStringLiteral("\uFFFC")).toImageFormat()).size(), QSize(16, 16));
}

void TestRichText::malformedInputKeepsText_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("blanks only") << QByteArray(" \r\n\t") << QString();
    QTest::newRow("only a header") << QByteArray("{\\rtf1\\ansi}") << QString();
    // Groups left open at the end of input still deliver their text.
    QTest::newRow("unclosed groups") << QByteArray("{\\rtf1 abc {\\b def {\\i ghi") << QStringLiteral("abc def ghi");
    QTest::newRow("extra closing braces") << QByteArray("{\\rtf1 abc}} def}") << QStringLiteral("abc def");
    QTest::newRow("truncated in a control word") << QByteArray("{\\rtf1 abc\\par de\\u10") << QStringLiteral("abc\nde");
    QTest::newRow("truncated hex") << QByteArray("{\\rtf1 ab\\'e") << QStringLiteral("ab");
    QTest::newRow("lone backslash at the end") << QByteArray("{\\rtf1 ab\\") << QStringLiteral("ab");
    // \bin takes the rest of the input as binary data, so "xy" is not text. In the negative-length
    // row it is text.
    QTest::newRow("truncated binary data") << QByteArray("{\\rtf1 a\\bin100 xy") << QStringLiteral("a");
    QTest::newRow("huge binary length") << QByteArray("{\\rtf1 a\\bin99999999999 xy}") << QStringLiteral("a");
    QTest::newRow("negative binary length") << QByteArray("{\\rtf1 a\\bin-5 xy}") << QStringLiteral("axy");
    // The input has no \rtf header, and the picture data outside its picture group yields no text.
    QTest::newRow("picture data after an inner picture ended") << QByteArray("\\pict{\\pict}60 \\pngblip 61") << QString();
    QTest::newRow("truncated picture") << QByteArray("{\\rtf1 a{\\pict\\pngblip 89504e47") << QStringLiteral("a\uFFFC");
    QTest::newRow("picture cut short by a skipped destination")
        << QByteArray("{\\rtf1 a{\\pict\\emfblip 00\\pgdsctbl x}b{\\pict\\emfblip 01}c}") << QStringLiteral("a\uFFFCb\uFFFCc");
    QTest::newRow("huge skip count") << QByteArray("{\\rtf1\\uc99999999\\u1072 abc}") << QStringLiteral("а");
    // The skip of up to five characters stops at the closing brace after "a", so "b" outside the
    // group is kept.
    QTest::newRow("skip ends at a group") << QByteArray("{\\rtf1\\uc5\\u1072 a}b}") << QStringLiteral("аb");
    QTest::newRow("lone surrogates") << QByteArray("{\\rtf1\\u-10179?x\\u-8704?y}") << QStringLiteral("\uFFFDx\uFFFDy");
    // 128512 is U+1F600 given as one code point, which is kept whole. -99999 fits neither a code
    // point nor a 16-bit unit and is dropped.
    QTest::newRow("out of range unicode") << QByteArray("{\\rtf1\\u-99999?a\\u128512?b}") << QStringLiteral("a\U0001F600b");
    // 65532 is U+FFFC, the object character the document uses for pictures. 64976 is U+FDD0, a
    // noncharacter. Both are dropped, as are NUL and DEL. U+2029 (8233) splits the paragraph.
    QTest::newRow("structural characters") << QByteArray("{\\rtf1 a\\u65532?\\u64976?\\u8233?b\\'00\\u0?c\\u127?d}") << QStringLiteral("a\nbcd");
    // The length is given explicitly because the literal holds a NUL, at which the const char*
    // constructor would stop. There are 15 bytes up to the closing brace.
    QTest::newRow("NULs and control bytes") << QByteArray("{\\rtf1 a\0b\x01\x1f c}", 15) << QStringLiteral("ab c");
    QTest::newRow("no header") << QByteArray("{\\b bold} plain\\par next") << QStringLiteral("bold plain\nnext");
    // Input without RTF structure is taken as plain text in UTF-8, with CR LF as a paragraph
    // break.
    QTest::newRow("plain UTF-8 text") << QByteArray("Просто текст\r\nвторая строка") << QStringLiteral("Просто текст\nвторая строка");
    // A final line break does not add an empty paragraph.
    QTest::newRow("plain text ending in a line break") << QByteArray("ab\r\n\r\ncd\n") << QStringLiteral("ab\n\ncd");
    // 1200 characters with no place to break get a zero-width space after every 500: 500, 500 and
    // then 200 characters.
    QTest::newRow("plain text, a line without blanks")
        << QByteArray(1200, 'x') << QString(500, QLatin1Char('x')) + QChar(0x200B) + QString(500, QLatin1Char('x')) + QChar(0x200B)
               + QString(200, QLatin1Char('x'));
    // The literal is split so that "b" is not read as part of the hex escape \x01. DEL and U+0001
    // are dropped; the tab stays.
    QTest::newRow("plain text with control characters") << QByteArray("a\x7f\x01" "b\tc") << QStringLiteral("ab\tc");
    // These bytes are not valid UTF-8, and are read as Windows-1251.
    QTest::newRow("plain Windows-1251 text") << QByteArray("\xcf\xf0\xee\xf1\xf2\xee\r\n\xf2\xe5\xea\xf1\xf2")
                                             << QStringLiteral("Просто\nтекст");
    QTest::newRow("destination without star at top") << QByteArray("{\\rtf1\\info abc}") << QStringLiteral("abc");
    // All the text sits inside the unclosed font table, so none of it reaches the document.
    QTest::newRow("font table never closed") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}\\f0 text") << QString();
    // Out-of-range colour indexes and components must not lose the text.
    QTest::newRow("colour index out of range") << QByteArray("{\\rtf1{\\colortbl;\\red300;}\\cf99 a\\cf-3 b\\cf1 c}")
                                               << QStringLiteral("abc");
    QTest::newRow("parameter overflow") << QByteArray("{\\rtf1\\fs99999999999999999999 a\\li-99999999999 b}") << QStringLiteral("ab");
    // A control word of 5000 letters is consumed whole, and only the text around it remains.
    QTest::newRow("overlong control word") << QByteArray("{\\rtf1 a\\") + QByteArray(5000, 'x') + QByteArray(" b}")
                                           << QStringLiteral("ab");
    // Two hundred thousand levels of nesting on each side around the header and one word.
    QTest::newRow("deep nesting") << QByteArray(200000, '{') + QByteArray("\\rtf1 deep") + QByteArray(200000, '}')
                                  << QStringLiteral("deep");
    QTest::newRow("deep nesting, never closed") << QByteArray(1000000, '{') + QByteArray("x") << QStringLiteral("x");
    // The nesting lies inside a \* destination that is skipped, and both the text before and the
    // text after survive.
    QTest::newRow("deep nesting in a skipped destination")
        << QByteArray("{\\rtf1 a{\\*\\x") + QByteArray(100000, '{') + QByteArray(100000, '}') + QByteArray("}b}")
        << QStringLiteral("ab");
}

// Every row also checks that the reader's result survives the writer.
void TestRichText::malformedInputKeepsText()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument doc;
    rtf::read(rtf, doc);
    QCOMPARE(textOf(doc), text);
    // Whatever was read can be written and read back to the same text.
    QTextDocument again;
    // The writer's output of the malformed document is read again and must give the same text.
    rtf::read(rtf::write(doc), again);
    QCOMPARE(textOf(again), text);
}

void TestRichText::randomBytesNeverCrash()
{
    // Random bytes, random RTF-like tokens and the fixtures cut at random places.
    QRandomGenerator random(20240611);
    // Tokens chosen to meet the parser's edge cases: braces, truncated escapes and Unicode, skip
    // counts, binary runs, pictures, tables, font charsets and a lone UTF-8 lead byte.
    static const char *const pieces[] = {"{", "}", "\\", "\\par ", "\\u-3", "\\uc0", "\\'e", "\\bin3 ", "\\pict",
                                         "\\*", "\\fonttbl", "\\f1", "\\colortbl", ";", "\\pngblip", "a", "\xd0",
                                         "\\upr{", "\\ud", " ", "\\fcharset128", "\\'82", "\\v", "\\sect"};
    const QByteArray source = fixture(QStringLiteral("richedit-unicode.rtf")) + fixture(QStringLiteral("pictures.rtf"));
    for (int round = 0; round < 300; ++round) {
        QByteArray input;
        if (round % 3 == 0) {
            input.resize(random.bounded(4096));
            for (char &ch : input)
                ch = static_cast<char>(random.bounded(256));
            // The prefix makes the random bytes reach the RTF parser instead of being taken as
            // plain text.
            input.prepend("{\\rtf1 ");
        } else if (round % 3 == 1) {
            for (int i = random.bounded(400); i > 0; --i)
                input += pieces[random.bounded(static_cast<int>(std::size(pieces)))];
        } else {
            // The two fixtures are joined and cut at a random length, which can stop in the middle
            // of any construct.
            input = source.left(random.bounded(source.size()));
        }
        QTextDocument doc;
        rtf::read(input, doc);
        QTextDocument again;
        rtf::read(rtf::write(doc), again);
        // Beyond not crashing, whatever was read must keep its text through a write and a second
        // read.
        QCOMPARE(textOf(again), textOf(doc));
    }
}

void TestRichText::fuzzFindingsStayFixed()
{
    // Inputs the fuzz target once failed on: read, write and read again keeps the text.
    const QDir dir(QStringLiteral(VORKAST_TEST_DATA "/rtf/fuzz"));
    const QStringList files = dir.entryList(QDir::Files);
    // A missing or empty directory must fail the test instead of passing with nothing checked.
    QVERIFY(!files.isEmpty());
    for (const QString &name : files) {
        QTextDocument doc;
        rtf::read(fixture(QStringLiteral("fuzz/") + name), doc);
        QTextDocument again;
        rtf::read(rtf::write(doc), again);
        // The failure message names the file.
        QVERIFY2(textOf(again) == textOf(doc), qPrintable(name));
    }
}

void TestRichText::readReplacesContentWithoutUndoHistory()
{
    QTextDocument doc;
    rtf::read(fixture(QStringLiteral("pictures.rtf")), doc);
    QTextCursor(&doc).insertText(QStringLiteral("typed"));
    // Typing after the first read makes undo available, which the next read has to clear.
    QVERIFY(doc.isUndoAvailable());
    rtf::read(QByteArray("{\\rtf1 new}"), doc);
    QCOMPARE(textOf(doc), QStringLiteral("new"));
    // Loading is not an edit the user could undo.
    QVERIFY(doc.isUndoRedoEnabled());
    QVERIFY(!doc.isUndoAvailable());

    // Empty input empties the document.
    rtf::read(QByteArray(), doc);
    QVERIFY(doc.isEmpty());
}

void TestRichText::picturesTravelWithCopiedText()
{
    // A teacher copies a question with pictures into another box: the pictures go along and are saved.
    QTextDocument source;
    rtf::read(fixture(QStringLiteral("pictures.rtf")), source);
    QTextCursor all(&source);
    all.select(QTextCursor::Document);
    QTextDocument other;
    // The saved document is written from the copy, so the pictures reach the file only if they
    // went along with the fragment.
    QTextCursor(&other).insertFragment(QTextDocumentFragment(all));
    QTextDocument saved;
    rtf::read(rtf::write(other), saved);
    QCOMPARE(textOf(saved), textOf(source));
    QCOMPARE(signature(saved), signature(source));
}

void TestRichText::textWithoutSizeKeepsTheBoxFont()
{
    // A box with its own font shows text that names no size or font in that font.
    QTextDocument doc;
    QFont box(QStringLiteral("Tahoma"));
    box.setPointSize(18);
    doc.setDefaultFont(box);
    // \fs counts half points, so \fs20 is 10 pt. "plain" names neither a size nor a font.
    rtf::read(QByteArray("{\\rtf1\\ansi plain {\\fs20 small}{\\b bold}}"), doc);
    const QTextCharFormat plain = formatAt(doc, QStringLiteral("plain"));
    // With no size or family property, the text takes the document's default font.
    QVERIFY(!plain.hasProperty(QTextFormat::FontPointSize));
    QVERIFY(!plain.hasProperty(QTextFormat::FontFamilies));
    // The first fragment is "plain", and its resolved font is the box's 18 pt Tahoma.
    QCOMPARE(doc.begin().begin().fragment().charFormat().font().pointSizeF(), 18.0);
    QCOMPARE(formatAt(doc, QStringLiteral("small")).fontPointSize(), 10.0);
    QCOMPARE(formatAt(doc, QStringLiteral("bold")).fontWeight(), int(QFont::Bold));
}

void TestRichText::hostilePicturesStayWithinBudget_data()
{
    QTest::addColumn<QString>("file");
    // Forty pictures, each a few bytes declaring 8000x8000 pixels (256 MB decoded).
    QTest::newRow("PNG") << QStringLiteral("bombs/png-8000x8000-forty.rtf");
    QTest::newRow("DIB") << QStringLiteral("bombs/dib-8000x8000-forty.rtf");
    QTest::newRow("metafile") << QStringLiteral("bombs/wmf-dib-8000x8000-forty.rtf");
}

void TestRichText::hostilePicturesStayWithinBudget()
{
    QFETCH(QString, file);
    QTextDocument doc;
    // The report counts the pictures replaced by a placeholder and the pixels of the pictures that
    // were decoded.
    const rtf::ReadReport report = rtf::read(fixture(file), doc);
    QCOMPARE(report.placeholders, 40);
    QVERIFY(report.picturePixels <= rtf::kPicturePixelBudget);
    QVERIFY(imagePixels(doc) <= rtf::kPicturePixelBudget);
    QCOMPARE(textOf(doc).count(QChar(0xFFFC)), 40);
    // The boxes are small, whatever size the pictures declare.
    const QTextImageFormat box = formatAt(doc, QStringLiteral("\uFFFC")).toImageFormat();
    // The placeholder box takes a small size of its own, not the declared 8000x8000.
    QVERIFY(box.width() < 200 && box.height() < 50);
    QVERIFY(!imageOf(doc, box).isNull());
}

void TestRichText::picturesBeyondTheBudgetBecomePlaceholders()
{
    // Five real 2000x2000 photos: the first four fit the budget of one document, the fifth does not.
    const QByteArray png = encoded(QImage(2000, 2000, QImage::Format_RGB32), "PNG");
    QVERIFY(4 * 2000 * 2000 <= rtf::kPicturePixelBudget && 5 * 2000 * 2000 > rtf::kPicturePixelBudget);
    QByteArray rtf("{\\rtf1 ");
    for (int i = 0; i < 5; ++i)
        rtf += "{\\pict\\pngblip " + png.toHex() + "}";
    rtf += "}";
    QTextDocument doc;
    const rtf::ReadReport report = rtf::read(rtf, doc);
    // Only the fifth photo is left undecoded.
    QCOMPARE(report.placeholders, 1);
    QCOMPARE(report.picturePixels, qint64(4) * 2000 * 2000);
    // Only the small box comes on top of what was shown.
    QVERIFY(imagePixels(doc) - report.picturePixels < 10000);
    // Saving keeps all five: the one not shown goes back as it came, the others as their files.
    const QByteArray written = rtf::write(doc);
    QVERIFY(written.contains("{\\pict\\pngblip " + png.toHex() + "}"));
    // Line breaks are removed because the writer breaks up the hex of the four decoded photos. All
    // five sets of PNG bytes must be present.
    QCOMPARE(QByteArray(written).replace('\n', "").count(png.toHex()), 5);
}

void TestRichText::hostileTextIsReadWhole()
{
    // Paragraph marks by the thousand and a line without blanks are read in full.
    QTextDocument doc;
    rtf::read(fixture(QStringLiteral("bombs/many-paragraphs.rtf")), doc);
    // 15001 blocks means 15000 paragraph breaks before the last block, "end".
    QCOMPARE(doc.blockCount(), 15001);
    QCOMPARE(doc.lastBlock().text(), QStringLiteral("end"));
    // A line without a place to break gets an invisible break every few hundred characters (Qt
    // would lay it out in time growing with the square of its length); saving leaves them out.
    rtf::read(fixture(QStringLiteral("bombs/long-line.rtf")), doc);
    const QString text = textOf(doc);
    QCOMPARE(QString(text).remove(QChar(0x200B)), QString(60000, QLatin1Char('x')));
    const QStringList runs = text.split(QChar(0x200B));
    // 60000 characters in runs of at most 500 make at least 120 runs.
    QVERIFY(runs.size() > 100);
    QVERIFY(std::all_of(runs.begin(), runs.end(), [](const QString &run) { return run.size() <= 500; }));
    const QByteArray written = rtf::write(doc);
    QVERIFY(written.contains(QByteArray(60000, 'x')));
    // 8203 is U+200B, the character that was inserted.
    QVERIFY(!written.contains("\\u8203"));
    // Ordinary text, a space now and then, and a zero-width space of the text's own stay as they are.
    const QString ordinary = QString(QStringLiteral("слово ")).repeated(200) + QStringLiteral("a\u200Bb");
    QTextDocument plain;
    plain.setPlainText(ordinary);
    rtf::read(rtf::write(plain), doc);
    QCOMPARE(textOf(doc), ordinary);
    QVERIFY(rtf::write(doc).contains("\\u8203"));
}

void TestRichText::metafileBitmapIsShown_data()
{
    QTest::addColumn<QByteArray>("wmf");
    QTest::newRow("STRETCHDIB") << metafileWith(dib2x2(), 0x0F43, false);
    QTest::newRow("STRETCHDIB, placeable header") << metafileWith(dib2x2(), 0x0F43, true);
    QTest::newRow("DIBSTRETCHBLT") << metafileWith(dib2x2(), 0x0B41, false);
    QTest::newRow("SETDIBTODEV") << metafileWith(dib2x2(), 0x0D33, false);
}

void TestRichText::metafileBitmapIsShown()
{
    QFETCH(QByteArray, wmf);
    // As a rich-edit control writes a pasted bitmap: 2x2 pixels shown at 30x15 px (450x225 twips).
    const QByteArray group = "{\\pict\\wmetafile8\\picw53\\pich53\\picwgoal450\\pichgoal225 " + wmf.toHex() + "}";
    QTextDocument doc;
    rtf::read("{\\rtf1\\ansi Picture: " + group + "}", doc);
    QCOMPARE(textOf(doc), QStringLiteral("Picture: \uFFFC"));
    QCOMPARE(checkProbe(doc, QStringLiteral("\uFFFC: image=30x15")), QString());
    const QImage image = imageOf(doc, formatAt(doc, QStringLiteral("\uFFFC")).toImageFormat());
    QCOMPARE(image.size(), QSize(2, 2));
    // The bitmap's second stored row (blue, green) is its top row, because the rows are stored
    // bottom-up.
    QCOMPARE(QColor(image.pixel(0, 0)), QColor(Qt::blue));
    QCOMPARE(QColor(image.pixel(1, 0)), QColor(Qt::green));
    QCOMPARE(QColor(image.pixel(0, 1)), QColor(Qt::red));
    QCOMPARE(QColor(image.pixel(1, 1)), QColor(Qt::white));
    // Saved, the metafile stays a metafile.
    QVERIFY(rtf::write(doc).contains(group));
}

void TestRichText::picturesNotShownAreKeptByteForByte_data()
{
    QTest::addColumn<QByteArray>("group");
    // The hex has a CR LF inside it, and the group must still come back byte for byte.
    QTest::newRow("EMF") << QByteArray("{\\pict\\emfblip\\picw10\\pich10 0100000064000000\r\nabcdef}");
    QTest::newRow("metafile without a bitmap") << QByteArray("{\\pict\\wmetafile8\\picw100\\pich100 010009000003}");
    QTest::newRow("damaged PNG") << QByteArray("{\\pict{\\*\\blipuid 0123}\\pngblip 89504e470d0a1a0a0000}");
    // \bin4 takes the next four bytes "{}\}" as data, so their braces and backslash do not end the
    // group. The closing brace after them does.
    QTest::newRow("binary data with braces") << QByteArray("{\\pict\\macpict\\bin4 {}\\}}");
    QTest::newRow("metafile holding a bitmap") << "{\\pict\\wmetafile8 " + metafileWith(dib2x2(), 0x0F43, true).toHex() + "}";
    QTest::newRow("metafile bomb")
        << "{\\pict\\wmetafile8 " + fixture(QStringLiteral("bombs/wmf-dib-8000x8000-forty.rtf")).split('{')[4].split('}')[0].split('\n').last() + "}";
}

void TestRichText::picturesNotShownAreKeptByteForByte()
{
    QFETCH(QByteArray, group);
    QTextDocument doc;
    // The group sits between "a" and "b", so the picture's position in the text is checked as
    // well.
    rtf::read("{\\rtf1 a" + group + "b}", doc);
    QCOMPARE(textOf(doc), QStringLiteral("a\uFFFCb"));
    const QByteArray written = rtf::write(doc);
    // The whole output is printed on failure, to show how the group was changed.
    QVERIFY2(written.contains(group), written.constData());
    // Copied into another box and saved there, read and saved again: still the same bytes.
    QTextCursor all(&doc);
    all.select(QTextCursor::Document);
    QTextDocument other;
    QTextCursor(&other).insertFragment(QTextDocumentFragment(all));
    QTextDocument again;
    rtf::read(rtf::write(other), again);
    QVERIFY(rtf::write(again).contains(group));
}

void TestRichText::pngPictureRoundTripsUnchanged()
{
    const QByteArray png = encoded(testImage(12, 8), "PNG");
    // picwgoal360 and pichgoal240 are 24x16 px at 15 twips per pixel, twice the image's 12x8.
    const QByteArray group = "{\\pict\\pngblip\\picw12\\pich8\\picwgoal360\\pichgoal240 " + png.toHex() + "}";
    QTextDocument doc;
    rtf::read("{\\rtf1 " + group + "}", doc);
    const QTextImageFormat format = formatAt(doc, QStringLiteral("\uFFFC")).toImageFormat();
    // The expected image is converted to the format of the decoded one, so only the pixels are
    // compared.
    QCOMPARE(imageOf(doc, format), testImage(12, 8).convertToFormat(imageOf(doc, format).format()));
    // Written as the same file at the same size; only the line breaks in the hex are the writer's.
    QVERIFY(rtf::write(doc).replace('\n', "").replace("\\pichgoal240", "\\pichgoal240 ").contains(group));
}

// QTEST_MAIN supplies main, creating the application object that runs every slot of TestRichText.
QTEST_MAIN(TestRichText)
#include "tst_richtext.moc"
