/*
 * Tests format and appendFormat against printf-like directives whose rules differ from printf in
 * places. Integers honour width, flags and '*', but ignore precision. Strings honour precision but
 * ignore width. Floats drop trailing zeros, keep one digit after the point and ignore width. %b,
 * %o, %O and %p have their own meanings, and unknown conversions print nothing.
 */
#include "engine/Core/Format.h"

#include <gtest/gtest.h>

#include <cstdint>

using Zentrel::format;

TEST(Format, IntegerDirectives)
{
    EXPECT_EQ(format("%5d|", 42), "   42|");
    EXPECT_EQ(format("%-5d|", 42), "42   |");
    EXPECT_EQ(format("%05d", -42), "-0042");
    EXPECT_EQ(format("%+d %+d", 7, -7), "+7 -7");
    EXPECT_EQ(format("% d", 7), " 7");
    // -1 printed as hex shows its 32-bit two's complement bit pattern.
    EXPECT_EQ(format("%x %X", -1, 0xABu), "ffffffff AB");
    EXPECT_EQ(format("%b %b", 5, 0), "101 0");
    EXPECT_EQ(format("%u", -1), "4294967295");
    EXPECT_EQ(format("%d", INT32_MIN), "-2147483648");
    EXPECT_EQ(format("%*d", 4, 1), "   1");
    EXPECT_EQ(format("%.3d", 5), "5"); // a precision is ignored for integers
}

TEST(Format, SizesFollowThirtyTwoBitLongs)
{
    // 0x18000 narrowed to 16 bits is 0x8000, which is -32768 when signed and 32768 when unsigned.
    EXPECT_EQ(format("%hd %hu", 0x18000, 0x18000), "-32768 32768");
    EXPECT_EQ(format("%ld", 123), "123");
    EXPECT_EQ(format("%lld %llx", -5000000000LL, 0x123456789ULL), "-5000000000 123456789");
    EXPECT_EQ(format("%Lu", 10000000000ULL), "10000000000");
    EXPECT_EQ(format("%Nd", 9), "9");
}

TEST(Format, PointersPrintEightDigits)
{
    // The pointer is zero-padded to eight digits, and %P gives capital letters.
    EXPECT_EQ(format("%p", reinterpret_cast<void*>(0xABCDEF)), "00abcdef");
    EXPECT_EQ(format("%P", reinterpret_cast<void*>(0xABCDEF)), "00ABCDEF");
}

TEST(Format, BooleansCharactersAndStrings)
{
    EXPECT_EQ(format("%o %o %O %O", 0, 1, 3, 0), "false true TRUE FALSE");
    // %c keeps only the low byte, so 0x141 becomes 0x41, which is 'A'.
    EXPECT_EQ(format("%c%c", 0x141, 'b'), "Ab");
    EXPECT_EQ(format("[%10s]", "ab"), "[ab]"); // width is ignored for strings
    EXPECT_EQ(format("%.2s|%.0s|%s", "abcdef", "xyz", "full"), "ab||full");
    EXPECT_EQ(format("100%%"), "100%");
}

TEST(Format, FloatsAreNarrowedAndTrimmed)
{
    const struct
    {
        const char* format;
        double value;
        const char* text;
    } cases[] = {
        {"%.02f", 0.5, "0.5"},   {"%f", 2.0, "2.0"},        {"%f", -0.0, "-0.0"},   {"%.0f", 100.0, "100"},
        {"%f", 0.5, "0.5"},      {"%f", 1.0, "1.0"},        {"%.2f", 0.25, "0.25"}, {"%.2f", 0.7, "0.7"},
        {"%+f", 1.5, "+1.5"},    {"%f", 0.1, "0.1"},        {"%F", 3.0, "3.0"},     {"%10f", 1.0, "1.0"},
        {"%f", 1e10, "10000000000.0"}, {"%f", 0.30000001192092896, "0.3"},
    };
    // Values are narrowed to float before printing, so 0.30000001192092896, the float nearest 0.3,
    // prints as "0.3". Trailing zeros are trimmed to one digit after the point, while "%.0f"
    // prints 100 with no point at all.
    for (const auto& c : cases)
        EXPECT_EQ(format(c.format, c.value), c.text) << c.format << " " << c.value;
}

TEST(Format, UnknownConversionIsDroppedWithoutUsingAnArgument)
{
    // %y prints nothing, and the 5 goes to the following %d.
    EXPECT_EQ(format("a%yb%d", 5), "ab5");
    // A lone '%' at the end of the string is dropped.
    EXPECT_EQ(format("trailing %"), "trailing ");
}

TEST(Format, StoresCharactersWrittenSoFar)
{
    int count = -1;
    std::string out = "prefix";
    // %n stores 3, the number of characters this call wrote before it, without counting the
    // "prefix" already in out.
    Zentrel::appendFormat(out, "abc%n%d", &count, 12);
    EXPECT_EQ(out, "prefixabc12");
    EXPECT_EQ(count, 3);
}
