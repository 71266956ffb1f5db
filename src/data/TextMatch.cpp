/*
 * Compares and matches UTF-8 texts without regard to letter case by decoding each into code points
 * and folding them one at a time: ASCII letters by adding 32, everything else through
 * QChar::toCaseFolded. compareFolded walks both texts in step, and likeFolded decodes pattern and
 * text into folded vectors, marks escaped pattern characters as literal and hands both to a
 * matcher that never recurses. startsWithFolded applies the same folding to UTF-16 input, pairing
 * surrogates into code points as the UTF-8 decoding would see them.
 */
#include "TextMatch.h"

#include <QChar>

#include <vector>

namespace vorkast {

namespace {

// Decodes one code point; malformed bytes are taken one by one as themselves.
char32_t decode(std::string_view s, size_t &i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    // Gives the six payload bits of the byte k places on, or -1 when that byte is past the end or
    // is not of the form 10xxxxxx.
    auto cont = [&](size_t k) -> int {
        if (i + k >= s.size())
            return -1;
        const auto b = static_cast<unsigned char>(s[i + k]);
        return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
    };
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    // A two-byte lead 110xxxxx: for bytes C3 A9, (0x03 << 6) | 0x29 gives 0xE9.
    if ((b0 & 0xE0) == 0xC0) {
        const int c1 = cont(1);
        if (c1 >= 0) {
            i += 2;
            return static_cast<char32_t>(((b0 & 0x1F) << 6) | c1);
        }
    } else if ((b0 & 0xF0) == 0xE0) {
        // A later continuation byte is only read when the earlier ones were valid, so a short
        // sequence stops at its first bad byte.
        const int c1 = cont(1), c2 = c1 >= 0 ? cont(2) : -1;
        if (c2 >= 0) {
            i += 3;
            return static_cast<char32_t>(((b0 & 0x0F) << 12) | (c1 << 6) | c2);
        }
    } else if ((b0 & 0xF8) == 0xF0) {
        const int c1 = cont(1), c2 = c1 >= 0 ? cont(2) : -1, c3 = c2 >= 0 ? cont(3) : -1;
        if (c3 >= 0) {
            i += 4;
            return static_cast<char32_t>(((b0 & 0x07) << 18) | (c1 << 12) | (c2 << 6) | c3);
        }
    }
    // A lead byte without its full run, a stray continuation byte or a byte from F8 to FF comes
    // back as its own value and uses one byte, so decoding always moves forward and never fails.
    ++i;
    return b0;
}

char32_t fold(char32_t c)
{
    return c < 0x80 ? ((c >= 'A' && c <= 'Z') ? c + 32 : c) : QChar::toCaseFolded(c);
}

void decodeFolded(std::string_view s, std::vector<char32_t> &out)
{
    out.clear();
    for (size_t i = 0; i < s.size();)
        out.push_back(fold(decode(s, i)));
}

// Matches with '%' handled by remembering the last star position (no recursion).
bool matchPattern(const std::vector<char32_t> &p, const std::vector<char32_t> &t, const std::vector<bool> &literal)
{
    // starP is the pattern index just after the latest '%', SIZE_MAX while there is none; starT is
    // the text index where that '%' stops absorbing.
    size_t pi = 0, ti = 0, starP = SIZE_MAX, starT = 0;
    while (ti < t.size()) {
        // An unescaped '%' first tries to match an empty run; the text index is kept for a retry.
        if (pi < p.size() && !literal[pi] && p[pi] == U'%') {
            starP = ++pi;
            starT = ti;
        } else if (pi < p.size() && (p[pi] == t[ti] || (!literal[pi] && p[pi] == U'_'))) {
            ++pi;
            ++ti;
        } else if (starP != SIZE_MAX) {
            pi = starP;
            ti = ++starT;
        } else {
            return false;
        }
    }
    // Trailing '%' signs match the empty rest; any other leftover pattern character means the text
    // ended too early.
    while (pi < p.size() && !literal[pi] && p[pi] == U'%')
        ++pi;
    return pi == p.size();
}

} // namespace

int compareFolded(std::string_view a, std::string_view b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t ca = fold(decode(a, i));
        const char32_t cb = fold(decode(b, j));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

bool likeFolded(std::string_view pattern, std::string_view text, char32_t escape)
{
    // Each thread keeps its own buffers across calls, so matching many rows does not allocate
    // again; every buffer is cleared before use.
    thread_local std::vector<char32_t> rawPattern, p, t;
    thread_local std::vector<bool> literal;
    decodeFolded(pattern, rawPattern);
    p.clear();
    literal.clear();
    for (size_t i = 0; i < rawPattern.size(); ++i) {
        // The escape is compared folded because the pattern is folded. With escape '\' the pattern
        // "50\%" becomes 5, 0, % with only the last one literal; an escape as the last character
        // has nothing to escape and stays an ordinary character.
        if (escape != 0 && rawPattern[i] == fold(escape) && i + 1 < rawPattern.size()) {
            p.push_back(rawPattern[++i]);
            literal.push_back(true);
        } else {
            p.push_back(rawPattern[i]);
            literal.push_back(false);
        }
    }
    decodeFolded(text, t);
    return matchPattern(p, t, literal);
}

bool startsWithFolded(QStringView text, QStringView prefix)
{
    qsizetype i = 0, j = 0;
    // Code points one by one; a lone surrogate stands for itself as the UTF-8 decoding keeps it.
    auto next = [](QStringView s, qsizetype &k) -> char32_t {
        const QChar c = s[k++];
        if (c.isHighSurrogate() && k < s.size() && s[k].isLowSurrogate())
            return QChar::surrogateToUcs4(c, s[k++]);
        return c.unicode();
    };
    // An empty prefix is true at once; a text that runs out before the prefix gives false.
    while (j < prefix.size()) {
        if (i >= text.size() || fold(next(text, i)) != fold(next(prefix, j)))
            return false;
    }
    return true;
}

} // namespace vorkast
