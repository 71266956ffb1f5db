/*
 * Stores a result table column by column, each cell one 32-bit word holding a tag and a payload.
 * Small non-negative integers sit in the word itself. Other integers and doubles go to the
 * column's number array, and byte strings go to a byte buffer with offset and length spans. Texts
 * are kept once per column: their UTF-8 is looked up in an open-addressing hash table, and a
 * UTF-16 copy kept alongside lets textAt return views. Data stays appended until reset() or
 * clear(), even after a cell is overwritten. Sorting compares precomputed collation ranks of the
 * distinct texts.
 */
#include "RowStore.h"

#include "TextMatch.h"
#include "TextOrder.h"

#include <QByteArray>
#include <QChar>
#include <QHashFunctions>
#include <QStringDecoder>

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace vorkast {

void RowStore::reset(int columns)
{
    clear();
    m_columns.resize(static_cast<size_t>(columns));
}

void RowStore::clear()
{
    // Swapping with an empty vector frees the columns' memory as well.
    std::vector<Column>().swap(m_columns);
    m_rows = 0;
}

int RowStore::appendRow()
{
    // Every column gets a null cell; the returned number is the new row's index.
    for (Column &c : m_columns)
        c.cell.push_back(make(Null, 0));
    return m_rows++;
}

std::uint32_t &RowStore::cellOf(int row, int column)
{
    return m_columns[static_cast<size_t>(column)].cell[static_cast<size_t>(row)];
}

std::uint32_t RowStore::cellAt(int row, int column) const
{
    return m_columns[static_cast<size_t>(column)].cell[static_cast<size_t>(row)];
}

void RowStore::set(int row, int column, const QVariant &value)
{
    Column &c = m_columns[static_cast<size_t>(column)];
    if (value.isNull()) {
        cellOf(row, column) = make(Null, 0);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        // Bools go here too, so true is stored as 1 and read back as an integer.
        setInteger(row, column, value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        // Doubles share the number array with large integers, stored by their bits; the tag tells
        // which one a slot holds.
        c.number.push_back(std::bit_cast<std::int64_t>(value.toDouble()));
        cellOf(row, column) = make(Real, static_cast<std::uint32_t>(c.number.size() - 1));
        return;
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        // The high 32 bits hold the offset and the low 32 bits the length: bytes at offset 10 with
        // length 3 give (10 << 32) | 3.
        c.bytesSpan.push_back(static_cast<std::uint64_t>(c.bytes.size()) << 32 | static_cast<std::uint32_t>(b.size()));
        c.bytes.append(b.constData(), static_cast<size_t>(b.size()));
        cellOf(row, column) = make(Bytes, static_cast<std::uint32_t>(c.bytesSpan.size() - 1));
        return;
    }
    default: {
        // Every other type, strings and dates alike, is stored as the UTF-8 of its string form.
        const QByteArray utf8 = value.toString().toUtf8();
        setUtf8(row, column, utf8.constData(), utf8.size());
        return;
    }
    }
}

void RowStore::setInteger(int row, int column, qint64 value)
{
    // Values from 0 to kPayload fit in the cell itself. Negative and larger values go to the
    // number array, whose index must also fit in a payload, hence the limit below.
    if (value >= 0 && value <= static_cast<qint64>(kPayload)) {
        cellOf(row, column) = make(SmallInt, static_cast<std::uint32_t>(value));
        return;
    }
    Column &c = m_columns[static_cast<size_t>(column)];
    if (c.number.size() >= kPayload)
        throw std::length_error("too many large numbers in one column");
    c.number.push_back(value);
    cellOf(row, column) = make(BigInt, static_cast<std::uint32_t>(c.number.size() - 1));
}

void RowStore::setUtf8(int row, int column, const char *utf8, qsizetype size)
{
    cellOf(row, column) = make(Text, textId(m_columns[static_cast<size_t>(column)], utf8, static_cast<size_t>(size)));
}

// Doubles the table of distinct texts and puts each of them in again.
void RowStore::grow(Column &c)
{
    // The table's size is a power of two, starting at 64, so a mask replaces the modulo. A slot
    // holds a text's id plus 1, and 0 marks it empty.
    std::vector<std::uint32_t> buckets(std::max<size_t>(64, c.buckets.size() * 2), 0);
    const size_t mask = buckets.size() - 1;
    for (std::uint32_t id = 0; id + 1 < c.utf8Start.size(); ++id) {
        size_t at = qHashBits(c.utf8.data() + c.utf8Start[id], c.utf8Start[id + 1] - c.utf8Start[id], 0) & mask;
        while (buckets[at] != 0)
            at = (at + 1) & mask;
        buckets[at] = id + 1;
    }
    c.buckets.swap(buckets);
}

// The text's number among the column's distinct texts, added (and decoded) when new.
std::uint32_t RowStore::textId(Column &c, const char *utf8, size_t size)
{
    // utf8Start has one entry more than there are texts (each start plus the end), so this is the
    // number of distinct texts.
    const size_t count = c.utf8Start.size() - 1;
    // The table is kept at most half full. With 64 slots it grows when the 33rd text would be
    // added, and on first use, when it has no slots, it grows to 64.
    if ((count + 1) * 2 > c.buckets.size())
        grow(c);
    const size_t mask = c.buckets.size() - 1;
    size_t at = qHashBits(utf8, size, 0) & mask;
    // Linear probing; a match needs the same length and the same bytes.
    for (; c.buckets[at] != 0; at = (at + 1) & mask) {
        const std::uint32_t id = c.buckets[at] - 1;
        const std::uint32_t start = c.utf8Start[id];
        if (c.utf8Start[id + 1] - start == size && std::memcmp(c.utf8.data() + start, utf8, size) == 0)
            return id;
    }
    if (count >= kPayload)
        throw std::length_error("too many distinct texts in one column");
    const auto id = static_cast<std::uint32_t>(count);
    c.buckets[at] = id + 1;
    c.utf8.append(utf8, size);
    c.utf8Start.push_back(static_cast<std::uint32_t>(c.utf8.size()));
    // UTF-16 never takes more units than UTF-8 takes bytes: decode straight into the column.
    const size_t start = c.text.size();
    c.text.resize(start + size);
    QStringDecoder decoder(QStringDecoder::Utf8);
    QChar *begin = reinterpret_cast<QChar *>(c.text.data() + start);
    QChar *end = decoder.appendToBuffer(begin, QByteArrayView(utf8, static_cast<qsizetype>(size)));
    c.text.resize(start + static_cast<size_t>(end - begin));
    // Like utf8Start, textStart ends with the end of the last text, so id and id + 1 bound each
    // text.
    c.textStart.push_back(static_cast<std::uint32_t>(c.text.size()));
    return id;
}

// The view points into the column's text vector, so adding a new text to that column can
// invalidate it.
QStringView RowStore::distinct(const Column &c, std::uint32_t id)
{
    return QStringView(c.text.data() + c.textStart[id], static_cast<qsizetype>(c.textStart[id + 1] - c.textStart[id]));
}

QVariant RowStore::get(int row, int column) const
{
    const Column &c = m_columns[static_cast<size_t>(column)];
    const std::uint32_t cell = cellAt(row, column);
    const std::uint32_t p = payloadOf(cell);
    switch (tagOf(cell)) {
    case SmallInt:
        // Integers come back as qlonglong, whatever type they were set with.
        return QVariant(static_cast<qlonglong>(p));
    case BigInt:
        return QVariant(static_cast<qlonglong>(c.number[p]));
    case Real:
        return QVariant(std::bit_cast<double>(c.number[p]));
    case Text:
        return QVariant(distinct(c, p).toString());
    case Bytes: {
        const std::uint64_t span = c.bytesSpan[p];
        return QVariant(QByteArray(c.bytes.data() + (span >> 32), static_cast<qsizetype>(span & 0xFFFFFFFFu)));
    }
    default:
        return {};
    }
}

QStringView RowStore::textAt(int row, int column) const
{
    const std::uint32_t cell = cellAt(row, column);
    return tagOf(cell) == Text ? distinct(m_columns[static_cast<size_t>(column)], payloadOf(cell)) : QStringView();
}

bool RowStore::isText(int row, int column) const
{
    return tagOf(cellAt(row, column)) == Text;
}

bool RowStore::isNull(int row, int column) const
{
    return tagOf(cellAt(row, column)) == Null;
}

qint64 RowStore::integerOf(const Column &c, std::uint32_t cell)
{
    const std::uint32_t p = payloadOf(cell);
    switch (tagOf(cell)) {
    case SmallInt:
        return p;
    case BigInt:
        return c.number[p];
    case Real:
        // A double is truncated toward zero, and a text that is not a number reads as 0.
        return static_cast<qint64>(std::bit_cast<double>(c.number[p]));
    case Text:
        return distinct(c, p).toLongLong();
    default:
        return 0;
    }
}

qint64 RowStore::integer(int row, int column) const
{
    return integerOf(m_columns[static_cast<size_t>(column)], cellAt(row, column));
}

double RowStore::number(const Column &c, std::uint32_t cell)
{
    return tagOf(cell) == Real ? std::bit_cast<double>(c.number[payloadOf(cell)]) : static_cast<double>(integerOf(c, cell));
}

// Sorting compares ranks, so each distinct text is collated once, not at every comparison.
void RowStore::prepareCompare(int column)
{
    Column &c = m_columns[static_cast<size_t>(column)];
    const size_t count = c.textStart.size() - 1;
    // Ranks are recomputed only when the number of distinct texts has changed since the last time.
    if (c.rank.size() == count)
        return;
    std::vector<QStringView> texts;
    texts.reserve(count);
    for (std::uint32_t id = 0; id < count; ++id)
        texts.push_back(distinct(c, id));
    const std::vector<int> ranks = TextOrder().ranks(texts);
    c.rank.assign(ranks.begin(), ranks.end());
}

void RowStore::sort(std::vector<int> &rows, int column, bool descending)
{
    if (rows.empty())
        return;
    prepareCompare(column);
    const Column &c = m_columns[static_cast<size_t>(column)];
    // One pass over the rows' tags picks the method: buckets for texts alone, a key sort for
    // numbers alone, and pairwise comparison otherwise.
    bool texts = false, numbers = false, bytes = false;
    for (const int r : rows) {
        const Tag tag = tagOf(c.cell[static_cast<size_t>(r)]);
        texts = texts || tag == Text;
        bytes = bytes || tag == Bytes;
        numbers = numbers || tag == SmallInt || tag == BigInt || tag == Real;
    }
    if (!numbers && !texts && !bytes)
        return;  // all null: every row equal
    if (!numbers && !bytes) {
        // Buckets by rank (null before any text), filled in the rows' order: stable.
        const size_t buckets = c.rank.size() + 1;
        const auto bucketOf = [&](int r) {
            const std::uint32_t cell = c.cell[static_cast<size_t>(r)];
            const size_t key = tagOf(cell) == Null ? 0 : static_cast<size_t>(c.rank[payloadOf(cell)]) + 1;
            return descending ? buckets - 1 - key : key;
        };
        std::vector<std::uint32_t> start(buckets + 1, 0);
        for (const int r : rows)
            ++start[bucketOf(r) + 1];
        // After the prefix sums, start[b] is the first slot of bucket b; filling in the rows'
        // order keeps equal rows in place.
        for (size_t b = 1; b < start.size(); ++b)
            start[b] += start[b - 1];
        std::vector<int> sorted(rows.size());
        for (const int r : rows)
            sorted[start[bucketOf(r)]++] = r;
        rows.swap(sorted);
        return;
    }
    if (!texts && !bytes) {
        // Plain keys, nulls first: no look-up of the store inside the sort.
        struct Key {
            bool present;
            double value;
            int row;
        };
        std::vector<Key> keys;
        keys.reserve(rows.size());
        for (const int r : rows) {
            const std::uint32_t cell = c.cell[static_cast<size_t>(r)];
            keys.push_back({tagOf(cell) != Null, tagOf(cell) == Null ? 0.0 : number(c, cell), r});
        }
        std::stable_sort(keys.begin(), keys.end(), [descending](const Key &a, const Key &b) {
            // Ascending puts nulls first, and descending puts them last; integers and reals
            // compare as doubles.
            const bool less = a.present != b.present ? !a.present : a.value < b.value;
            const bool greater = a.present != b.present ? a.present : a.value > b.value;
            return descending ? greater : less;
        });
        for (size_t i = 0; i < keys.size(); ++i)
            rows[i] = keys[i].row;
        return;
    }
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        const int r = compare(a, b, column);
        return descending ? r > 0 : r < 0;
    });
}

std::vector<int> RowStore::startingWith(const std::vector<int> &rows, int column, QStringView prefix) const
{
    const Column &c = m_columns[static_cast<size_t>(column)];
    // Each distinct text is tested once, however many rows share it.
    std::vector<std::int8_t> found(c.textStart.size() - 1, -1);  // per distinct text: not yet tested, no, yes
    std::vector<int> out;
    for (const int r : rows) {
        const std::uint32_t cell = c.cell[static_cast<size_t>(r)];
        bool keep = false;
        switch (tagOf(cell)) {
        case Null:
            break;  // LIKE finds no null
        case Text: {
            std::int8_t &f = found[payloadOf(cell)];
            if (f < 0)
                f = startsWithFolded(distinct(c, payloadOf(cell)), prefix) ? 1 : 0;
            keep = f == 1;
            break;
        }
        default: {
            const QVariant v = get(r, column);
            // Numbers and bytes are tested on their text form, so 125 matches the prefix "12".
            keep = startsWithFolded(v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString(),
                                    prefix);
        }
        }
        if (keep)
            out.push_back(r);
    }
    return out;
}

int RowStore::compare(int rowA, int rowB, int column) const
{
    const Column &c = m_columns[static_cast<size_t>(column)];
    const std::uint32_t a = cellAt(rowA, column), b = cellAt(rowB, column);
    const Tag ta = tagOf(a), tb = tagOf(b);
    // Null sorts below every value and equals another null.
    if (ta == Null || tb == Null)
        return ta == tb ? 0 : (ta == Null ? -1 : 1);
    const bool numA = ta == SmallInt || ta == BigInt || ta == Real, numB = tb == SmallInt || tb == BigInt || tb == Real;
    if (numA && numB) {
        const double x = number(c, a), y = number(c, b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Ranks are used only when they are up to date for every distinct text in the column.
    if (ta == Text && tb == Text && c.rank.size() == c.textStart.size() - 1) {
        const int x = c.rank[payloadOf(a)], y = c.rank[payloadOf(b)];
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // In every other case, such as a number against a text, both cells are compared as strings;
    // the number 5 and the text "abc" compare as "5" and "abc".
    static const TextOrder order;
    const int r = order.compare(get(rowA, column).toString(), get(rowB, column).toString());
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

} // namespace vorkast
