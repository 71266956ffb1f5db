#pragma once

#include <QString>
#include <QVariant>

#include <cstdint>
#include <string>
#include <vector>

namespace vorkast {

// The rows of a result held column by column in a few flat buffers: one 32-bit word per cell
// and each distinct text of a column kept once, so a large result loads, sorts and filters
// quickly and takes little memory (a class, a date or a name repeats over many rows).
class RowStore {
public:
    void reset(int columns);
    void clear();

    // Adds a row of nulls; returns its number.
    int appendRow();
    int rowCount() const { return m_rows; }
    void set(int row, int column, const QVariant &value);
    // The same for values as a database client library hands them over, without a value object.
    void setInteger(int row, int column, qint64 value);
    void setUtf8(int row, int column, const char *utf8, qsizetype size);
    QVariant get(int row, int column) const;
    // A text cell's characters in place (no copy); an empty view for other cells.
    QStringView textAt(int row, int column) const;
    bool isText(int row, int column) const;
    bool isNull(int row, int column) const;
    qint64 integer(int row, int column) const;

    // Order of two rows by one column: nulls first, numbers by value, texts in TextOrder
    // (Russian alphabetical order, numbers in texts by value, dates dd.mm.yyyy by date).
    int compare(int rowA, int rowB, int column) const;
    // Prepares a column for many compare() calls: ranks its distinct texts once.
    void prepareCompare(int column);
    // Orders `rows` by one column as compare() does, keeping the order of equal rows: a
    // counting sort by rank for a column of texts, a sort of plain keys for one of numbers.
    void sort(std::vector<int> &rows, int column, bool descending);
    // Those of `rows`, in their order, whose cell in `column` is not null and begins with
    // `prefix` without regard to case (see startsWithFolded); each distinct text tested once.
    std::vector<int> startingWith(const std::vector<int> &rows, int column, QStringView prefix) const;

private:
    // A cell: its kind in the top three bits, the rest the value or an index.
    enum Tag : std::uint32_t { Null, SmallInt, BigInt, Real, Text, Bytes };
    static constexpr int kTagShift = 29;
    static constexpr std::uint32_t kPayload = (1u << kTagShift) - 1;
    struct Column {
        std::vector<std::uint32_t> cell;
        std::vector<std::int64_t> number;   // integers too large to fit a cell, reals' bits
        std::u16string text;                // each distinct text once
        std::vector<std::uint32_t> textStart{0};  // distinct text i is text[textStart[i], textStart[i + 1])
        std::string utf8;                   // the same texts in UTF-8, for finding them again
        std::vector<std::uint32_t> utf8Start{0};
        std::vector<std::uint32_t> buckets;   // open addressing by UTF-8 hash: distinct index + 1, 0 empty
        std::vector<std::int32_t> rank;     // each distinct text's place in TextOrder, made for sorting
        std::string bytes;
        std::vector<std::uint64_t> bytesSpan;  // offset << 32 | length
    };
    static Tag tagOf(std::uint32_t cell) { return static_cast<Tag>(cell >> kTagShift); }
    static std::uint32_t payloadOf(std::uint32_t cell) { return cell & kPayload; }
    static std::uint32_t make(Tag tag, std::uint32_t payload) { return (static_cast<std::uint32_t>(tag) << kTagShift) | payload; }
    std::uint32_t &cellOf(int row, int column);
    std::uint32_t cellAt(int row, int column) const;
    static std::uint32_t textId(Column &c, const char *utf8, size_t size);
    static void grow(Column &c);
    static QStringView distinct(const Column &c, std::uint32_t id);
    static double number(const Column &c, std::uint32_t cell);
    static qint64 integerOf(const Column &c, std::uint32_t cell);

    std::vector<Column> m_columns;
    int m_rows = 0;
};

} // namespace vorkast
