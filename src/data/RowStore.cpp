#include "RowStore.h"

#include "TextOrder.h"

#include <QByteArray>
#include <QChar>
#include <QStringDecoder>

#include <algorithm>
#include <bit>
#include <cstring>

namespace vorkast {

void RowStore::reset(int columns)
{
    clear();
    m_columns.resize(static_cast<size_t>(columns));
}

void RowStore::clear()
{
    std::vector<Column>().swap(m_columns);
    m_rows = 0;
}

int RowStore::appendRow()
{
    for (Column &c : m_columns) {
        c.tag.push_back(Null);
        c.value.push_back(0);
        c.length.push_back(0);
    }
    return m_rows++;
}

void RowStore::set(int row, int column, const QVariant &value)
{
    Column &c = m_columns[static_cast<size_t>(column)];
    const auto r = static_cast<size_t>(row);
    c.rank.clear();  // made again when next needed
    if (value.isNull()) {
        c.tag[r] = Null;
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        c.tag[r] = Integer;
        c.value[r] = value.toLongLong();
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        c.tag[r] = Real;
        c.value[r] = std::bit_cast<std::int64_t>(value.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        c.tag[r] = Bytes;
        c.value[r] = static_cast<std::int64_t>(c.bytes.size());
        c.length[r] = static_cast<std::uint32_t>(b.size());
        c.bytes.append(b.constData(), static_cast<size_t>(b.size()));
        return;
    }
    default: {
        const QString s = value.toString();
        c.tag[r] = Text;
        c.value[r] = static_cast<std::int64_t>(c.text.size());
        c.length[r] = static_cast<std::uint32_t>(s.size());
        c.text.append(reinterpret_cast<const char16_t *>(s.utf16()), static_cast<size_t>(s.size()));
        return;
    }
    }
}

void RowStore::setInteger(int row, int column, qint64 value)
{
    Column &c = m_columns[static_cast<size_t>(column)];
    const auto r = static_cast<size_t>(row);
    c.rank.clear();
    c.tag[r] = Integer;
    c.value[r] = value;
}

void RowStore::setUtf8(int row, int column, const char *utf8, qsizetype size)
{
    Column &c = m_columns[static_cast<size_t>(column)];
    const auto r = static_cast<size_t>(row);
    const size_t start = c.text.size();
    // UTF-16 never takes more units than UTF-8 takes bytes: decode straight into the column.
    c.text.resize(start + static_cast<size_t>(size));
    QStringDecoder decoder(QStringDecoder::Utf8);
    QChar *begin = reinterpret_cast<QChar *>(c.text.data() + start);
    QChar *end = decoder.appendToBuffer(begin, QByteArrayView(utf8, size));
    const auto length = static_cast<size_t>(end - begin);
    c.text.resize(start + length);
    c.tag[r] = Text;
    c.value[r] = static_cast<std::int64_t>(start);
    c.length[r] = static_cast<std::uint32_t>(length);
    c.rank.clear();
}

QStringView RowStore::textView(const Column &c, int row) const
{
    const auto r = static_cast<size_t>(row);
    return QStringView(c.text.data() + c.value[r], static_cast<qsizetype>(c.length[r]));
}

QVariant RowStore::get(int row, int column) const
{
    const Column &c = m_columns[static_cast<size_t>(column)];
    const auto r = static_cast<size_t>(row);
    switch (c.tag[r]) {
    case Integer:
        return QVariant(static_cast<qlonglong>(c.value[r]));
    case Real:
        return QVariant(std::bit_cast<double>(c.value[r]));
    case Text:
        return QVariant(textView(c, row).toString());
    case Bytes:
        return QVariant(QByteArray(c.bytes.data() + c.value[r], static_cast<qsizetype>(c.length[r])));
    default:
        return {};
    }
}

QStringView RowStore::textAt(int row, int column) const
{
    const Column &c = m_columns[static_cast<size_t>(column)];
    return c.tag[static_cast<size_t>(row)] == Text ? textView(c, row) : QStringView();
}

bool RowStore::isText(int row, int column) const
{
    return m_columns[static_cast<size_t>(column)].tag[static_cast<size_t>(row)] == Text;
}

bool RowStore::isNull(int row, int column) const
{
    return m_columns[static_cast<size_t>(column)].tag[static_cast<size_t>(row)] == Null;
}

qint64 RowStore::integer(int row, int column) const
{
    const Column &c = m_columns[static_cast<size_t>(column)];
    const auto r = static_cast<size_t>(row);
    switch (c.tag[r]) {
    case Integer:
        return c.value[r];
    case Real:
        return static_cast<qint64>(std::bit_cast<double>(c.value[r]));
    case Text:
        return textView(c, row).toLongLong();
    default:
        return 0;
    }
}

double RowStore::number(const Column &c, int row) const
{
    const auto r = static_cast<size_t>(row);
    return c.tag[r] == Real ? std::bit_cast<double>(c.value[r]) : static_cast<double>(c.value[r]);
}

// Sorting compares ranks, so each distinct text is collated once, not at every comparison.
void RowStore::prepareCompare(int column)
{
    Column &c = m_columns[static_cast<size_t>(column)];
    if (c.rank.size() == c.tag.size())
        return;
    std::vector<QStringView> texts;
    std::vector<size_t> rows;
    for (size_t r = 0; r < c.tag.size(); ++r) {
        if (c.tag[r] == Text) {
            texts.push_back(textView(c, static_cast<int>(r)));
            rows.push_back(r);
        }
    }
    const std::vector<int> ranks = TextOrder().ranks(texts);
    c.rank.assign(c.tag.size(), 0);
    for (size_t i = 0; i < rows.size(); ++i)
        c.rank[rows[i]] = ranks[i];
}

void RowStore::sort(std::vector<int> &rows, int column, bool descending)
{
    if (rows.empty())
        return;
    prepareCompare(column);
    const Column &c = m_columns[static_cast<size_t>(column)];
    bool texts = false, numbers = false;
    for (const int r : rows) {
        const auto tag = c.tag[static_cast<size_t>(r)];
        texts = texts || tag == Text || tag == Bytes;
        numbers = numbers || tag == Integer || tag == Real;
    }
    if (!numbers && !texts)
        return;  // all null: every row equal
    if (!numbers && c.rank.size() == c.tag.size()) {
        bool bytes = false;
        for (const int r : rows)
            bytes = bytes || c.tag[static_cast<size_t>(r)] == Bytes;
        if (!bytes) {
            // Buckets by rank (null before any text), filled in the rows' order: stable.
            const auto keyOf = [&](int r) {
                return c.tag[static_cast<size_t>(r)] == Null ? 0 : static_cast<size_t>(c.rank[static_cast<size_t>(r)]) + 1;
            };
            const size_t buckets = static_cast<size_t>(*std::max_element(c.rank.begin(), c.rank.end())) + 2;
            std::vector<std::uint32_t> start(buckets + 1, 0);
            for (const int r : rows)
                ++start[(descending ? buckets - 1 - keyOf(r) : keyOf(r)) + 1];
            for (size_t b = 1; b < start.size(); ++b)
                start[b] += start[b - 1];
            std::vector<int> sorted(rows.size());
            for (const int r : rows)
                sorted[start[descending ? buckets - 1 - keyOf(r) : keyOf(r)]++] = r;
            rows.swap(sorted);
            return;
        }
    }
    if (!texts) {
        // Plain keys, nulls first: no look-up of the store inside the sort.
        struct Key {
            bool present;
            double value;
            int row;
        };
        std::vector<Key> keys;
        keys.reserve(rows.size());
        for (const int r : rows)
            keys.push_back({c.tag[static_cast<size_t>(r)] != Null, number(c, r), r});
        std::stable_sort(keys.begin(), keys.end(), [descending](const Key &a, const Key &b) {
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

int RowStore::compare(int rowA, int rowB, int column) const
{
    const Column &c = m_columns[static_cast<size_t>(column)];
    const auto a = static_cast<size_t>(rowA), b = static_cast<size_t>(rowB);
    const Tag ta = static_cast<Tag>(c.tag[a]), tb = static_cast<Tag>(c.tag[b]);
    if (ta == Null || tb == Null)
        return ta == tb ? 0 : (ta == Null ? -1 : 1);
    const bool numA = ta == Integer || ta == Real, numB = tb == Integer || tb == Real;
    if (numA && numB) {
        const double x = number(c, rowA), y = number(c, rowB);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ta == Text && tb == Text && c.rank.size() == c.tag.size())
        return c.rank[a] < c.rank[b] ? -1 : (c.rank[a] > c.rank[b] ? 1 : 0);
    static const TextOrder order;
    const int r = order.compare(get(rowA, column).toString(), get(rowB, column).toString());
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

} // namespace vorkast
