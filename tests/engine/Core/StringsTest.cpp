/*
 * Checks the string helpers on edge cases. These cover exact and case-folding comparison, trimming
 * and blank removal, and line splitting over all three line endings. They also cover the loose
 * number-shape checks, wildcard matching, and the raw fill, reverse and zero memory helpers.
 */
#include "engine/Core/Strings.h"

#include <gtest/gtest.h>

using namespace Zentrel;

TEST(Strings, Comparisons)
{
    EXPECT_TRUE(equals("abc", "abc"));
    EXPECT_FALSE(equals("abc", "ABC"));
    EXPECT_TRUE(equalsNoCase("Hello", "hELLO"));
    EXPECT_FALSE(equalsNoCase("Hello", "Hell"));
    // Non-ASCII bytes are compared as they are, so these two sequences stay unequal.
    EXPECT_FALSE(equalsNoCase("\xC3\x84", "\xC3\xA4"));
    EXPECT_TRUE(equalsNoCaseString("Data.VOL", "data.vol"));
    // Strings of different length never match.
    EXPECT_FALSE(equalsNoCaseString("a", "ab"));
}

TEST(Strings, TrimAndRemoveBlanks)
{
    EXPECT_EQ(trim(" \t a b \r\n"), "a b");
    // Input made only of blanks trims to an empty string.
    EXPECT_EQ(trim("  "), "");
    EXPECT_EQ(removeBlanks(" a\tb\r\nc "), "abc");
}

TEST(Strings, SplitLines)
{
    // A CR, an LF or a CR LF pair each ends one line, and a final line ending adds no empty line.
    // LF followed by CR counts as two endings, so a\n\rb gives a, an empty line and b.
    const struct
    {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\nb\r", {"a", "b"}},
        {"\n\n", {"", ""}},
        {"", {}},
        {"one", {"one"}},
        {"a\n\rb", {"a", "", "b"}},
        {"x\r\r\ny", {"x", "", "y"}},
    };
    for (const auto& c : cases)
    {
        // splitLines appends to the vector instead of replacing it, which the kept first entry
        // shows.
        std::vector<std::string> lines{"kept"};
        splitLines(c.text, lines);
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(lines, expected) << testing::PrintToString(c.text);
    }
}

TEST(Strings, NumberShapes)
{
    // The shape checks only look at characters. A lone sign passes as an integer and several dots
    // pass as a decimal. A decimal needs a digit before the dot unless a sign comes first.
    EXPECT_TRUE(isIntegerString("-"));
    EXPECT_FALSE(isIntegerString(""));
    EXPECT_TRUE(isIntegerString("+12"));
    EXPECT_FALSE(isIntegerString("1-2"));
    EXPECT_TRUE(isDecimalString("1.2.3"));
    EXPECT_FALSE(isDecimalString(".5"));
    EXPECT_TRUE(isDecimalString("-.5"));
    // Hex takes an optional lowercase 0x prefix and needs at least one digit after it, while 0X is
    // refused.
    EXPECT_FALSE(isHexString("0x"));
    EXPECT_TRUE(isHexString("0xFa9"));
    EXPECT_TRUE(isHexString("beef"));
    EXPECT_FALSE(isHexString("0X12"));
    EXPECT_FALSE(isHexString(""));
}

TEST(Strings, WildcardMatch)
{
    // ? stands for exactly one character and * for any run, including none. The pattern must cover
    // the whole text, so *c fails on abcd.
    const struct
    {
        const char* text;
        const char* pattern;
        bool caseSensitive;
        bool match;
    } cases[] = {
        {"Boot.vol", "*.VOL", false, true},   {"Boot.vol", "*.VOL", true, false},
        {"abc", "a?c", false, true},          {"ac", "a?c", false, false},
        {"", "*", false, true},               {"", "", false, true},
        {"abc", "", false, false},            {"aXbXc", "a*b*c", false, true},
        {"mississippi", "*sip*", false, true}, {"abcd", "*c", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wildcardMatch(c.text, c.pattern, c.caseSensitive), c.match) << c.text << " " << c.pattern;
}

TEST(Strings, MemoryHelpers)
{
    uint8_t bytes[7] = {1, 2, 3, 4, 5, 6, 7};
    reverseBytes(bytes, 4);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 7), (std::vector<uint8_t>{4, 3, 2, 1, 5, 6, 7}));
    // fillWords writes whole 32-bit words only: 7 bytes hold one word, so the last three bytes
    // stay untouched. The expected bytes put the low byte first.
    fillWords(bytes, 0xAABBCCDDu, 7);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 7), (std::vector<uint8_t>{0xDD, 0xCC, 0xBB, 0xAA, 5, 6, 7}));
    // The value comes before the count, so 9 goes into the first two bytes.
    fillBytes(bytes, 9, 2);
    EXPECT_EQ(bytes[1], 9);
    zeroMemory(bytes, 7);
    EXPECT_EQ(bytes[6], 0);
    MemoryStats stats;
    stats.counters[2] = 5;
    // getMemoryStats overwrites the counters, so the planted 5 is gone.
    getMemoryStats(stats);
    EXPECT_EQ(stats.counters[2], 0u);
}
