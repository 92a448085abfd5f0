/*
 * Compares, trims and splits text, checks number formats, matches wildcard patterns and wraps C
 * memory calls; case-insensitive work folds each byte through kLowerCaseTable.
 */
#include "engine/Core/Strings.h"

#include "engine/Core/Hash.h"

#include <algorithm>
#include <cstring>

namespace Zentrel
{
namespace
{

bool isWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

char fold(char c)
{
    // The byte is read as unsigned so characters above 127 index the table's upper half rather
    // than a negative slot.
    return static_cast<char>(kLowerCaseTable[static_cast<uint8_t>(c)]);
}

} // namespace

bool equals(const char* a, const char* b)
{
    return std::strcmp(a, b) == 0;
}

bool equalsNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        // Characters are compared before the end is tested; when both strings end together the
        // folded terminators agree and the end test returns true.
        if (fold(*a) != fold(*b))
            return false;
        if (!*a)
            return true;
    }
}

bool equalsNoCaseString(const std::string& a, const std::string& b)
{
    // Unequal lengths fail at once, which also keeps the loop inside b.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i]))
            return false;
    return true;
}

std::string trim(const std::string& s)
{
    size_t begin = 0;
    size_t end = s.size();
    while (begin < end && isWhitespace(s[begin]))
        ++begin;
    while (end > begin && isWhitespace(s[end - 1]))
        --end;
    return s.substr(begin, end - begin);
}

std::string removeBlanks(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (!isWhitespace(c))
            out.push_back(c);
    return out;
}

void splitLines(const std::string& text, std::vector<std::string>& lines)
{
    size_t start = 0;
    const size_t n = text.size();
    while (start < n)
    {
        size_t end = start;
        // Worked example: "a\r\nb\n\nc" yields "a", "b", "" and "c"; a CR LF pair is skipped as
        // one break, and a break at the very end adds no empty line.
        while (end < n && text[end] != '\r' && text[end] != '\n')
            ++end;
        lines.push_back(text.substr(start, end - start));
        if (end < n && text[end] == '\r' && end + 1 < n && text[end + 1] == '\n')
            end += 2;
        else if (end < n)
            end += 1;
        start = end;
    }
}

namespace
{

// Digits after an optional sign; with points, '.' may stand anywhere but first.
bool isNumberString(const std::string& s, bool points)
{
    if (s.empty())
        return false;
    for (size_t i = 0; i < s.size(); ++i)
    {
        // A sign is allowed only first; with points, "-.5" passes while ".5" fails because a point
        // at index 0 is not allowed.
        if (i == 0 && (s[i] == '+' || s[i] == '-'))
            continue;
        if (points && i > 0 && s[i] == '.')
            continue;
        if (!isDigit(s[i]))
            return false;
    }
    return true;
}

} // namespace

bool isIntegerString(const std::string& s)
{
    return isNumberString(s, false);
}

bool isDecimalString(const std::string& s)
{
    return isNumberString(s, true);
}

bool isHexString(const std::string& s)
{
    // Only a lower-case 0x prefix is skipped: "0x" alone and the empty string fail, and "0X1F"
    // fails on the 'X'.
    size_t i = s.compare(0, 2, "0x") == 0 ? 2 : 0;
    if (i >= s.size())
        return false;
    for (; i < s.size(); ++i)
    {
        const char c = s[i];
        if (!isDigit(c) && !(c >= 'a' && c <= 'f') && !(c >= 'A' && c <= 'F'))
            return false;
    }
    return true;
}

bool wildcardMatch(const char* text, const char* pattern, bool caseSensitive)
{
    // Iterative matching with one backtrack point for the last '*'.
    const char* starPattern = nullptr;
    const char* starText = nullptr;
    while (*text)
    {
        // Worked example, "abcd" against "a*d": after 'a' the '*' records "d" and "bcd"; 'b' and
        // 'c' fail against 'd', each time resuming one character further in the text, until 'd'
        // matches and the pattern is used up.
        const bool same = caseSensitive ? *pattern == *text : fold(*pattern) == fold(*text);
        if (*pattern == '*')
        {
            starPattern = ++pattern;
            starText = text;
        }
        else if (*pattern && (*pattern == '?' || same))
        {
            ++pattern;
            ++text;
        }
        else if (starPattern)
        {
            pattern = starPattern;
            text = ++starText;
        }
        else
            return false;
    }
    // Trailing stars match the empty rest of the text.
    while (*pattern == '*')
        ++pattern;
    return *pattern == 0;
}

void reverseBytes(void* data, size_t count)
{
    auto* p = static_cast<uint8_t*>(data);
    std::reverse(p, p + count);
}

void zeroMemory(void* data, size_t count)
{
    std::memset(data, 0, count);
}

void fillBytes(void* data, uint8_t value, size_t count)
{
    std::memset(data, value, count);
}

void copyMemory(void* destination, const void* source, size_t count)
{
    // memmove, so the ranges may overlap.
    std::memmove(destination, source, count);
}

void fillWords(void* data, uint32_t value, size_t byteCount)
{
    auto* p = static_cast<uint8_t*>(data);
    // Testing i + 4 <= byteCount cannot wrap when byteCount is under 4; memcpy stores the word
    // without needing aligned data.
    for (size_t i = 0; i + 4 <= byteCount; i += 4)
        std::memcpy(p + i, &value, 4);
}

void getMemoryStats(MemoryStats& stats)
{
    stats = MemoryStats{};
}

} // namespace Zentrel
