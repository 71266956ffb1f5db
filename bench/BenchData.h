#pragma once

#include <QDir>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorkast::bench {

constexpr int kQuestionsPerTopic = 15;

inline QString testsPath(const QString &dir)
{
    return QDir(dir).filePath(QStringLiteral("testy.tsb"));
}

inline QString resultsPath(const QString &dir)
{
    return QDir(dir).filePath(QStringLiteral("resultaty.tsb"));
}

// Rows read the lean direct way: each column's texts as UTF-8 in one buffer with their
// offsets, integers in an array; no object per cell.
struct RawColumn {
    std::string text;
    std::vector<std::uint32_t> start;  // row i's text is text[start[i], start[i + 1])
    std::vector<std::int64_t> integer;
    std::string_view at(size_t row) const { return std::string_view(text).substr(start[row], start[row + 1] - start[row]); }
};
struct RawRows {
    std::vector<RawColumn> columns;
    size_t rows = 0;
};

// Reads every row of a statement with SQLite's C API into plain arrays (except `skipColumn`);
// the baseline our own reading is measured against.
RawRows readRaw(const QString &path, const QString &sql, int skipColumn = -1);
int rawRows(const QString &path, const QString &sql, int skipColumn = -1);

// The rows' order by one text column in the program's text order (each distinct text ranked
// once, then a stable sort of the rows by rank): the direct way to list rows as the program does.
std::vector<std::uint32_t> rawOrder(const RawColumn &column, size_t rows);

} // namespace vorkast::bench
