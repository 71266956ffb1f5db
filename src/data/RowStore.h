#pragma once

#include <QString>
#include <QVariant>

#include <cstdint>
#include <string>
#include <vector>

namespace vorkast {

// The rows of a result held column by column in a few flat buffers: no allocation per
// cell, so a large result loads, sorts and is freed quickly and takes little memory.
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
    // Prepares a column for many compare() calls: ranks its texts once.
    void prepareCompare(int column);
    // Orders `rows` by one column as compare() does, keeping the order of equal rows: a
    // counting sort by rank for a column of texts, a sort of plain keys for one of numbers.
    void sort(std::vector<int> &rows, int column, bool descending);

private:
    enum Tag : std::uint8_t { Null, Integer, Real, Text, Bytes };
    struct Column {
        std::vector<std::uint8_t> tag;
        std::vector<std::int64_t> value;  // the integer, the real's bits, or the offset of text/bytes
        std::vector<std::uint32_t> length;
        std::u16string text;
        std::vector<std::int32_t> rank;  // each text row's place in TextOrder, made for sorting
        std::string bytes;
    };
    QStringView textView(const Column &c, int row) const;
    double number(const Column &c, int row) const;

    std::vector<Column> m_columns;
    int m_rows = 0;
};

} // namespace vorkast
