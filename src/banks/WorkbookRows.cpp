// The rows of the first sheet of .xlsx and .ods workbooks: the zip through minizip (the zip
// library libxlsxwriter uses, so both live in one program), the sheet through QXmlStreamReader.
#include "SheetReader.h"

#include <QHash>
#include <QXmlStreamReader>

#include <unzip.h>

#include <algorithm>
#include <cstring>

namespace vorkast::banks {

namespace {

// part() throws once the unpacked bytes of one entry pass this size.
constexpr qint64 kEntryLimit = 256LL * 1024 * 1024;  // unpacked size of one part of a workbook
// Sheet sizes of the spreadsheet programs; larger counts in a damaged file are cut to them.
constexpr int kMaxColumn = 16384;
// Row and column counts read from a sheet are clamped to these values.
constexpr int kMaxRow = 1048576;

// minizip reading the workbook's bytes in memory.
struct MemoryStream {
    // bytes points at the Workbook's own copy of the data, and pos is the next byte to read.
    const QByteArray *bytes = nullptr;
    qint64 pos = 0;
};

// Hands back the opaque pointer, which is the MemoryStream set as the last field of the io table,
// so every later callback receives it as stream. The file name is ignored.
voidpf ZCALLBACK memoryOpen(voidpf opaque, const void *, int)
{
    return opaque;
}

// Copies at most size bytes from pos onwards and returns 0 once the data is used up.
uLong ZCALLBACK memoryRead(voidpf, voidpf stream, void *buf, uLong size)
{
    auto *m = static_cast<MemoryStream *>(stream);
    const qint64 left = m->bytes->size() - m->pos;
    const qint64 n = std::min<qint64>(left, static_cast<qint64>(size));
    if (n <= 0)
        return 0;
    std::memcpy(buf, m->bytes->constData() + m->pos, static_cast<size_t>(n));
    m->pos += n;
    return static_cast<uLong>(n);
}

// The archive is only ever read, so a write reports zero bytes written.
uLong ZCALLBACK memoryWrite(voidpf, voidpf, const void *, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK memoryTell(voidpf, voidpf stream)
{
    return static_cast<ZPOS64_T>(static_cast<MemoryStream *>(stream)->pos);
}

// The start origin leaves base at 0. A target outside 0 to size returns -1 and leaves pos as it
// was, while seeking exactly to the end is allowed.
long ZCALLBACK memorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto *m = static_cast<MemoryStream *>(stream);
    qint64 base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = m->pos;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = m->bytes->size();
    const qint64 target = base + static_cast<qint64>(offset);
    if (target < 0 || target > m->bytes->size())
        return -1;
    m->pos = target;
    return 0;
}

int ZCALLBACK memoryClose(voidpf, voidpf)
{
    return 0;
}

// Reading from memory has no error state to report.
int ZCALLBACK memoryError(voidpf, voidpf)
{
    return 0;
}

// Owns its own copy of the bytes, a stream that points into that copy, and the zip handle built on
// the stream. Copying is deleted because the stream and the handle refer to this object's own
// members.
class Workbook {
public:
    Workbook(const QByteArray &bytes, const QString &kind)
        : m_bytes(bytes)
        , m_kind(kind)
    {
        // m_bytes is initialised before the constructor body runs, so the pointer set here is
        // valid for the object's whole life.
        m_stream.bytes = &m_bytes;
        zlib_filefunc64_def io{memoryOpen, memoryRead,  memoryWrite, memoryTell,
                               memorySeek, memoryClose, memoryError, &m_stream};
        // The path is nullptr because memoryOpen ignores it and returns the in-memory stream.
        m_zip = unzOpen2_64(nullptr, &io);
        if (!m_zip)
            throw BankError(QStringLiteral("Книга %1 повреждена: архив не читается.").arg(m_kind));
    }
    ~Workbook() { unzClose(m_zip); }
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    // A successful lookup also makes the entry the current file, and part() relies on that. The
    // final 1 asks for a case-sensitive name match.
    bool has(const QString &name) { return unzLocateFile(m_zip, name.toUtf8().constData(), 1) == UNZ_OK; }

    // The unpacked bytes of a part; throws when it is missing or damaged.
    QByteArray part(const QString &name)
    {
        if (!has(name))
            throw BankError(QStringLiteral("Книга %1 повреждена: в ней нет части %2.").arg(m_kind, name));
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            throw BankError(QStringLiteral("Книга %1 повреждена: часть %2 не читается.").arg(m_kind, name));
        QByteArray out;
        // The archive is read in 64 KiB chunks.
        char chunk[65536];
        int n = 0;
        while ((n = unzReadCurrentFile(m_zip, chunk, sizeof chunk)) > 0) {
            out.append(chunk, n);
            // The limit is checked after each chunk, so at most one chunk beyond the limit is read
            // before the throw.
            if (out.size() > kEntryLimit) {
                unzCloseCurrentFile(m_zip);
                throw BankError(
                    QStringLiteral("Книга %1: часть %2 больше 256 МБ, такую таблицу не прочитать.").arg(m_kind, name));
            }
        }
        // The check of the unpacked data's CRC happens on closing.
        if (unzCloseCurrentFile(m_zip) != UNZ_OK || n < 0)
            throw BankError(QStringLiteral("Книга %1 повреждена: часть %2 не распаковывается.").arg(m_kind, name));
        return out;
    }

    // Reports the part name, the line number and the parser's message. It never returns.
    [[noreturn]] void xmlFailure(const QString &name, const QXmlStreamReader &xml) const
    {
        throw BankError(QStringLiteral("Книга %1 повреждена: часть %2, строка %3: %4.")
                            .arg(m_kind, name)
                            .arg(xml.lineNumber())
                            .arg(xml.errorString()));
    }

private:
    QByteArray m_bytes;
    MemoryStream m_stream;
    QString m_kind;
    unzFile m_zip = nullptr;
};

// Column index from 0 of a cell reference such as "C12".
int columnOf(QStringView ref)
{
    int column = 0;
    for (const QChar c : ref) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            break;
        column = column * 26 + (c.unicode() - 'A' + 1);
        if (column > kMaxColumn)
            return kMaxColumn;  // far beyond the five columns read
    }
    return column - 1;
}

// Columns below 0 or above 64 are dropped. Shorter rows are padded with empty cells so that the
// column index lines up.
void setCell(SheetRow &row, int column, const QString &text)
{
    if (column < 0 || column > 64)
        return;
    while (row.cells.size() <= column)
        row.cells << QString();
    row.cells[column] = text;
}

// Texts of <si> items: plain <t>, or runs <r><t> joined.
QStringList sharedStrings(Workbook &book)
{
    const QString name = QStringLiteral("xl/sharedStrings.xml");
    QStringList strings;
    if (!book.has(name))
        return strings;
    QXmlStreamReader xml(book.part(name));
    QString current;
    bool inPhonetic = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si"))
            current.clear();
        else if (xml.isStartElement() && xml.name() == QLatin1String("rPh"))
            inPhonetic = true;
        else if (xml.isEndElement() && xml.name() == QLatin1String("rPh"))
            inPhonetic = false;
        else if (xml.isStartElement() && xml.name() == QLatin1String("t") && !inPhonetic)
            current += xml.readElementText();
        else if (xml.isEndElement() && xml.name() == QLatin1String("si"))
            strings << current;
    }
    if (xml.hasError())
        book.xmlFailure(name, xml);
    return strings;
}

// The part of the sheet named `sheet` (the first sheet when empty), through the workbook's
// relationships; empty when no sheet has that name.
QString sheetPart(Workbook &book, const QString &sheet = QString())
{
    QString rid;
    {
        const QString name = QStringLiteral("xl/workbook.xml");
        QXmlStreamReader xml(book.part(name));
        while (!xml.atEnd() && rid.isEmpty()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("sheet")
                && (sheet.isEmpty() || xml.attributes().value(QLatin1String("name")) == sheet)) {
                for (const QXmlStreamAttribute &a : xml.attributes()) {
                    if (a.name() == QLatin1String("id"))
                        rid = a.value().toString();
                }
            }
        }
        if (xml.hasError())
            book.xmlFailure(name, xml);
    }
    // A sheet was asked for by name but none matched, so there is no part to read.
    if (rid.isEmpty() && !sheet.isEmpty())
        return {};
    const QString rels = QStringLiteral("xl/_rels/workbook.xml.rels");
    if (!rid.isEmpty() && book.has(rels)) {
        QXmlStreamReader xml(book.part(rels));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")
                && xml.attributes().value(QLatin1String("Id")) == rid) {
                QString target = xml.attributes().value(QLatin1String("Target")).toString();
                // An absolute target such as "/xl/worksheets/sheet1.xml" loses its leading slash,
                // while a relative target such as "worksheets/sheet2.xml" is taken from "xl/".
                return target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
            }
        }
    }
    // Used when no id was found, when the relationships part is missing, or when no relationship
    // has the id.
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

QVector<SheetRow> rowsOfSheet(Workbook &book, const QString &name)
{
    // Shared strings are read first so that cells of type "s" can be resolved while the sheet is
    // streamed.
    const QStringList strings = sharedStrings(book);
    QXmlStreamReader xml(book.part(name));
    QVector<SheetRow> rows;
    int column = -1;
    QString type;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto n = xml.name();
        if (n == QLatin1String("row")) {
            // A missing or non-positive r makes the row follow the previous one, or become row 1
            // when it is the first.
            const int number = xml.attributes().value(QLatin1String("r")).toInt();
            rows << SheetRow{number > 0 ? std::min(number, kMaxRow)
                                        : (rows.isEmpty() ? 1 : std::min(rows.last().number + 1, kMaxRow)),
                             {}};
            column = -1;
        } else if (n == QLatin1String("c") && !rows.isEmpty()) {
            const auto ref = xml.attributes().value(QLatin1String("r"));
            // A cell without a reference is placed one column after the previous cell in its row,
            // starting from column 0.
            column = ref.isEmpty() ? column + 1 : columnOf(ref);
            type = xml.attributes().value(QLatin1String("t")).toString();
        } else if (n == QLatin1String("v") && !rows.isEmpty()) {
            const QString v = xml.readElementText();
            // A shared-string index that is out of range gives an empty cell. Other values,
            // numbers included, are kept as their stored text.
            setCell(rows.last(), column, type == QLatin1String("s") ? strings.value(v.toInt()) : v);
        } else if (n == QLatin1String("t") && type == QLatin1String("inlineStr") && !rows.isEmpty()) {
            // An inline string may be split over several <t> elements, which are appended in turn.
            const QString before = column < rows.last().cells.size() ? rows.last().cells[column] : QString();
            setCell(rows.last(), column, before + xml.readElementText());
        }
    }
    if (xml.hasError())
        book.xmlFailure(name, xml);
    return rows;
}

}  // namespace

QVector<SheetRow> xlsxRows(const QByteArray &zip)
{
    Workbook book(zip, QStringLiteral("Excel"));
    // With no name given, sheetPart picks the first sheet listed in the workbook.
    return rowsOfSheet(book, sheetPart(book));
}

std::optional<QVector<SheetRow>> xlsxSheetRows(const QByteArray &zip, const QString &sheet)
{
    Workbook book(zip, QStringLiteral("Excel"));
    const QString name = sheetPart(book, sheet);
    if (name.isEmpty())
        return std::nullopt;
    return rowsOfSheet(book, name);
}

QVector<SheetRow> odsRows(const QByteArray &zip)
{
    Workbook book(zip, QStringLiteral("OpenDocument"));
    const QString name = QStringLiteral("content.xml");
    QXmlStreamReader xml(book.part(name));
    QVector<SheetRow> rows;
    int nextRow = 1;
    int column = 0;
    int repeat = 1;
    QString cell;
    int paragraphs = 0;
    int tables = 0;
    // The opening tag of the first table makes the count 1, and its closing tag makes it 2, which
    // ends the loop, so only the first table is read.
    while (!xml.atEnd() && tables < 2) {
        xml.readNext();
        const auto n = xml.name();
        if (xml.isStartElement()) {
            const QXmlStreamAttributes attrs = xml.attributes();
            if (n == QLatin1String("table")) {
                ++tables;
            } else if (n == QLatin1String("table-row") && tables == 1) {
                const int repeated = attrs.value(QLatin1String("table:number-rows-repeated")).toInt();
                rows << SheetRow{nextRow, {}};
                // One row element with number-rows-repeated stands for several rows and yields a
                // single SheetRow. The row number skips past the repeats, so a row 2 repeated
                // three times makes the next row 5.
                nextRow = static_cast<int>(std::min<qint64>(qint64(nextRow) + std::max(repeated, 1), kMaxRow));
                column = 0;
            } else if ((n == QLatin1String("table-cell") || n == QLatin1String("covered-table-cell"))
                       && !rows.isEmpty()) {
                const int repeated = attrs.value(QLatin1String("table:number-columns-repeated")).toInt();
                repeat = repeated > 1 ? repeated : 1;
                cell.clear();
                paragraphs = 0;
            } else if (n == QLatin1String("p")) {
                // Paragraphs after the first are separated by a newline.
                if (paragraphs++ > 0)
                    cell += QLatin1Char('\n');
            } else if (n == QLatin1String("s")) {
                const int c = attrs.value(QLatin1String("text:c")).toInt();
                // A missing count or a count of 1 gives one space, and "3" gives three spaces.
                cell += QString(c > 1 ? c : 1, QLatin1Char(' '));
            } else if (n == QLatin1String("tab")) {
                cell += QLatin1Char('\t');
            } else if (n == QLatin1String("line-break")) {
                cell += QLatin1Char('\n');
            }
        } else if (xml.isCharacters() && !rows.isEmpty()) {
            // Text is gathered only once a row has started, so text before the table is ignored.
            cell += xml.text();
        } else if (xml.isEndElement() && (n == QLatin1String("table-cell") || n == QLatin1String("covered-table-cell"))
                   && !rows.isEmpty()) {
            // Long runs of repeated empty cells pad a row to the sheet's width: only texts count.
            for (int r = 0; r < repeat && !cell.isEmpty() && column + r <= 64; ++r)
                setCell(rows.last(), column + r, cell);
            // The column still advances past empty repeats so that later cells land in their true
            // columns, and it is clamped to the sheet width.
            column = std::min(column + repeat, kMaxColumn);
            cell.clear();
        } else if (xml.isEndElement() && n == QLatin1String("table")) {
            ++tables;
        }
    }
    if (xml.hasError())
        book.xmlFailure(name, xml);
    return rows;
}

}  // namespace vorkast::banks
