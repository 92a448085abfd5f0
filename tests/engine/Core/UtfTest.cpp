/*
 * Exercises the UTF-8 and UTF-16 conversions, comparing errors by message text through errorOf.
 * Single code point calls return 0 when the input is incomplete or the output room is too small,
 * and raise an Exception on malformed data. The bulk utf16ToUtf8 variants stop at a NUL or at a
 * byte or code point limit. toUtf16 writes into the caller's buffer when the text fits, and
 * otherwise into an exact-size heap block owned by the WideText.
 */
#include "engine/Core/Exception.h"
#include "engine/Core/Utf.h"
#include "tests/support/ErrorText.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Zentrel;
using zentrel_test::errorOf;

TEST(Utf8, DecodesSequencesAndReportsIncompleteOnes)
{
    uint32_t cp = 0;
    EXPECT_EQ(decodeUtf8("A", 1, cp), 1u);
    EXPECT_EQ(cp, 'A');
    EXPECT_EQ(decodeUtf8("\xE2\x82\xAC", 3, cp), 3u);
    EXPECT_EQ(cp, 0x20ACu);
    EXPECT_EQ(decodeUtf8("\xF0\x9F\x98\x80", 4, cp), 4u);
    EXPECT_EQ(cp, 0x1F600u);
    // Two of three bytes is a truncated sequence: it returns 0 rather than raising, unlike the
    // malformed cases in the next test.
    EXPECT_EQ(decodeUtf8("\xE2\x82", 2, cp), 0u);
    EXPECT_EQ(decodeUtf8("", 0, cp), 0u);
    // Overlong forms are accepted as they are.
    EXPECT_EQ(decodeUtf8("\xC0\x80", 2, cp), 2u);
    EXPECT_EQ(cp, 0u);
}

TEST(Utf8, MalformedSequencesRaise)
{
    uint32_t cp = 0;
    EXPECT_EQ(errorOf([&] { decodeUtf8("\x80", 1, cp); }), "Utf8 decoding error");
    EXPECT_EQ(errorOf([&] { decodeUtf8("\xC3\x41", 2, cp); }), "Utf8 decoding error");
    // A 0xFE lead has seven leading ones, so it announces a seven-byte form; it is rejected even
    // with all seven bytes present.
    EXPECT_EQ(errorOf([&] { decodeUtf8("\xFE\x80\x80\x80\x80\x80\x80", 7, cp); }), "Utf8 decoding error");
    // 0xFF counts as 32 leading ones: never enough bytes.
    EXPECT_EQ(decodeUtf8("\xFF\x80", 2, cp), 0u);
}

TEST(Utf8, EncodesEveryLengthAndRespectsTheLimit)
{
    const struct
    {
        uint32_t cp;
        const char* bytes;
    } cases[] = {
        {0x41, "A"},
        {0x7FF, "\xDF\xBF"},
        {0x20AC, "\xE2\x82\xAC"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0x3FFFFFF, "\xFB\xBF\xBF\xBF\xBF"},
        {0x7FFFFFFF, "\xFD\xBF\xBF\xBF\xBF\xBF"},
    };
    // Each case must round-trip: the returned length equals the byte count, and decoding gives
    // back the code point, up to 0x7FFFFFFF in six bytes.
    for (const auto& c : cases)
    {
        std::string out;
        EXPECT_EQ(encodeUtf8(c.cp, out), std::strlen(c.bytes));
        EXPECT_EQ(out, c.bytes);
        uint32_t back = 0;
        EXPECT_EQ(decodeUtf8(out.data(), out.size(), back), out.size());
        EXPECT_EQ(back, c.cp);
    }
    std::string out = "x";
    // A 2-byte limit is too small for the three-byte form. The call returns 0 and leaves out as it
    // was, so nothing partial is appended.
    EXPECT_EQ(encodeUtf8(0x20AC, out, 2), 0u);
    EXPECT_EQ(out, "x");
    // 0x80000000 lies beyond the largest six-byte value, so encoding raises instead of returning
    // 0.
    EXPECT_EQ(errorOf([&] { encodeUtf8(0x80000000u, out); }), "Utf8 encoding error");
}

TEST(Utf16, SurrogatePairsAndErrors)
{
    char16_t units[2] = {};
    EXPECT_EQ(encodeUtf16(0x1F600, units, 2), 2u);
    EXPECT_EQ(units[0], 0xD83D);
    EXPECT_EQ(units[1], 0xDE00);
    // With room for one unit, a code point that needs a surrogate pair returns 0 rather than
    // writing half of the pair.
    EXPECT_EQ(encodeUtf16(0x1F600, units, 1), 0u);
    // A lone low surrogate and a value above 0x10FFFF have no UTF-16 form, so both raise.
    EXPECT_EQ(errorOf([&] { encodeUtf16(0xDC00, units, 2); }), "Utf16 encoding error");
    EXPECT_EQ(errorOf([&] { encodeUtf16(0x110000, units, 2); }), "Utf16 encoding error");

    uint32_t cp = 0;
    const char16_t pair[] = {0xD83D, 0xDE00};
    EXPECT_EQ(decodeUtf16(pair, 2, cp), 2u);
    EXPECT_EQ(cp, 0x1F600u);
    EXPECT_EQ(decodeUtf16(pair, 1, cp), 0u);
    const char16_t lowFirst[] = {0xDC00};
    EXPECT_EQ(errorOf([&] { decodeUtf16(lowFirst, 1, cp); }), "Utf16 decoding error");
    const char16_t highThenA[] = {0xD800, 'A'};
    EXPECT_EQ(errorOf([&] { decodeUtf16(highThenA, 2, cp); }), "Utf16 decoding error");
}

TEST(Utf16ToUtf8, StopsAtNulLimitsAndIncompletePairs)
{
    const char16_t text[] = {'a', 0x20AC, 0, 'b', 0xD83D};
    std::string out;
    // The plain variant stops at the NUL after 2 units. 'a' takes 1 byte and 0x20AC takes 3, so 4
    // bytes are written for 2 code points.
    auto r = utf16ToUtf8(text, 5, out);
    EXPECT_EQ(out, "a\xE2\x82\xAC");
    EXPECT_EQ(r.unitsRead, 2u);
    EXPECT_EQ(r.bytesWritten, 4u);
    EXPECT_EQ(r.codePoints, 2u);

    out.clear();
    // The counted variant writes the NUL through as a byte and goes on to 'b'.
    r = utf16ToUtf8Counted(text, 5, out);
    EXPECT_EQ(out, std::string("a\xE2\x82\xAC\0b", 6));
    EXPECT_EQ(r.unitsRead, 4u); // the lone high surrogate at the end stops it

    out.clear();
    // The fourth argument caps bytes written: after 'a', the 3-byte second code point would reach
    // 4 bytes, over the cap of 3. The fifth argument caps code points at 1.
    r = utf16ToUtf8(text, 5, out, 3);
    EXPECT_EQ(out, "a");
    out.clear();
    r = utf16ToUtf8(text, 5, out, kNoLimit, 1);
    EXPECT_EQ(out, "a");
}

TEST(ToUtf16, UsesTheCallersBufferWhenTheTextFits)
{
    WideText wide;
    char16_t buffer[8];
    size_t count = 0;
    // Two units plus the NUL fit in the 8-unit buffer, so the buffer itself is returned and wide
    // allocates nothing.
    const char16_t* result = toUtf16(wide, "h\xC3\xA9", kNoLimit, buffer, 8, &count);
    EXPECT_EQ(result, buffer);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(result[0], u'h');
    EXPECT_EQ(result[1], 0xE9);
    EXPECT_EQ(result[2], 0);
    EXPECT_EQ(wide.units(), nullptr);
}

TEST(ToUtf16, MovesLongTextToAnExactHeapBlock)
{
    std::string text(299, 'x');
    text += "\xF0\x9F\x98\x80"; // one more code point, two units
    WideText wide;
    char16_t buffer[256];
    size_t count = 0;
    // 299 'x' units plus a surrogate pair make 301 units, and the NUL makes 302. That is over the
    // 256-unit buffer, so the heap block is sized to exactly 302.
    const char16_t* result = toUtf16(wide, text.c_str(), kNoLimit, buffer, 256, &count);
    ASSERT_EQ(result, wide.units());
    EXPECT_EQ(count, 301u);
    EXPECT_EQ(wide.capacity(), 302u);
    EXPECT_EQ(result[298], u'x');
    EXPECT_EQ(result[299], 0xD83D);
    EXPECT_EQ(result[300], 0xDE00);
    EXPECT_EQ(result[301], 0);

    // An explicit byte length stops before the rest of the text.
    result = toUtf16(wide, "abc", 2, buffer, 256, &count);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(result[2], 0);
}
