#pragma once

#include <QStringView>

#include <string_view>

namespace vorkast {

// Compares two UTF-8 texts code point by code point after Unicode case folding.
int compareFolded(std::string_view a, std::string_view b);

// SQL LIKE on UTF-8 texts without regard to letter case: '%' any run, '_' one character,
// `escape` (0 for none) makes the next pattern character literal.
bool likeFolded(std::string_view pattern, std::string_view text, char32_t escape);

// True when `text` begins with `prefix` after the same case folding: the texts that
// "text LIKE prefix%" finds with '%', '_' and '\' in the prefix taken literally.
bool startsWithFolded(QStringView text, QStringView prefix);

} // namespace vorkast
