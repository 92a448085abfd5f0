/*
 * Tests the built-in bitmap fonts: getStockFont returns the bytes of one of two families in five
 * sizes, parseStockFont turns them into metrics, a texel array, per-character rectangles, bearings
 * and quads, and layoutStockText positions glyph entries for a string. Each character from 33 to
 * 126 also has an outline glyph at its code plus 128, one pixel larger on every side. Layout
 * positions use y up: with the top at 0 the first baseline sits one ascent below, at a negative y.
 * Damaged font data makes the parser throw.
 */
#include "engine/gfx/StockFonts.h"

#include "engine/Core/Exception.h"
#include "engine/gfx/StockFontDesign.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Zentrel::Gfx;

namespace {

StockFont loadStock(uint32_t family, uint32_t size)
{
    // Fetches the bytes for a family and size and parses them in one step.
    StockFontBytes bytes = getStockFont(family, size);
    return parseStockFont(bytes.data, bytes.size);
}

uint32_t alphaAt(const StockFont& font, uint32_t x, uint32_t y)
{
    // Texels are row-major with the texture width as stride; alpha sits in the top byte.
    return font.texels[size_t(y) * font.textureWidth() + x] >> 24;
}

} // namespace

TEST(StockFonts, TenFontsWithTheirMetricsAndEveryPrintableGlyph)
{
    struct Metrics
    {
        int ascent, descent, gap;
        uint32_t width, height;
    };
    // Indexed by family * 5 + size, matching getStockFont(i / 5, i % 5) below.
    const Metrics table[10] = {{7, -2, 1, 128, 64},  {8, -2, 3, 128, 128},  {12, -3, 2, 256, 128},
                               {16, -4, 3, 256, 256}, {23, -6, 6, 512, 256}, {8, -2, 0, 128, 64},
                               {9, -2, 2, 128, 128},  {12, -4, 1, 256, 128}, {16, -5, 2, 256, 256},
                               {24, -7, 4, 512, 256}};
    for (uint32_t i = 0; i < 10; ++i)
    {
        StockFontBytes bytes = getStockFont(i / 5, i % 5);
        ASSERT_GE(bytes.size, 32u);
        // Every font starts with the same four-byte signature.
        EXPECT_EQ(std::memcmp(bytes.data, "\xCD\x53\x4C\x70", 4), 0);
        StockFont font = parseStockFont(bytes.data, bytes.size);
        EXPECT_EQ(font.ascent, table[i].ascent) << i;
        EXPECT_EQ(font.descent, table[i].descent) << i;
        EXPECT_EQ(font.lineGap, table[i].gap) << i;
        EXPECT_EQ(font.textureWidth(), table[i].width) << i;
        EXPECT_EQ(font.textureHeight(), table[i].height) << i;
        for (uint32_t c = 33; c < 127; ++c)
        {
            ASSERT_TRUE(font.hasGlyph(c)) << i << " '" << char(c) << "'";
            ASSERT_TRUE(font.hasGlyph(128 + c)) << i << " '" << char(c) << "'";
            // Outline rectangles are two pixels wider and taller, one pixel on each side.
            EXPECT_EQ(font.rects[128 + c].width, font.rects[c].width + 2);
            EXPECT_EQ(font.rects[128 + c].height, font.rects[c].height + 2);
            // Glyphs stay inside their line: above the descent, below the ascent.
            EXPECT_LE(font.chars[c].baselineDrop, -font.descent) << i << " '" << char(c) << "'";
            EXPECT_LE(font.rects[c].height - font.chars[c].baselineDrop, font.ascent) << i << " '" << char(c) << "'";
        }
        // Control characters, space and 127 have no glyph.
        for (uint32_t c : {0u, 10u, 13u, 32u, 127u})
            EXPECT_FALSE(font.hasGlyph(c)) << c;
        // Space still advances the pen through its right bearing.
        EXPECT_GT(font.chars[' '].rightBearing, 0);
    }
    // Family 2 and size 5 lie past the ranges used above.
    EXPECT_THROW(getStockFont(2, 0), Zentrel::Exception);
    EXPECT_THROW(getStockFont(0, 5), Zentrel::Exception);
}

TEST(StockFonts, SmallestFontIsTheDesignPixelForPixel)
{
    StockFont font = loadStock(0, 0);
    // One string per glyph of width times height characters, '#' marking a set pixel, row by row.
    const char* design = getStockGlyphDesign('A');
    const StockGlyphRect rect = font.rects['A'];
    ASSERT_EQ(rect.width, 5);
    ASSERT_EQ(rect.height, 7);
    EXPECT_EQ(font.chars['A'].baselineDrop, 0);
    // Set pixels must be fully opaque and the others fully transparent.
    for (uint32_t y = 0; y < 7; ++y)
        for (uint32_t x = 0; x < 5; ++x)
            EXPECT_EQ(alphaAt(font, rect.x + x, rect.y + y), design[y * 5 + x] == '#' ? 255u : 0u) << x << "," << y;
    // 'g' hangs two rows below the baseline.
    EXPECT_EQ(font.chars['g'].baselineDrop, 2);
    // Texels outside glyphs are white and transparent.
    EXPECT_EQ(font.texels.back(), 0x00FFFFFFu);
    // The quad of 'A': top row at y1 with v0.
    const auto& quad = font.quads['A'];
    // This font's texture is 128 x 64, so v = rect.y / 64 and the right edge has u = (rect.x + 5)
    // / 128.
    EXPECT_EQ(quad[1].y, 7.0f);
    EXPECT_EQ(quad[1].v, float(rect.y) / 64.0f);
    EXPECT_EQ(quad[2].x, 5.0f);
    EXPECT_EQ(quad[2].u, float(rect.x + 5) / 128.0f);
    // The outline quad sits one pixel down and left.
    EXPECT_EQ(font.quads[128 + 'A'][0].x, -1.0f);
    EXPECT_EQ(font.quads[128 + 'A'][0].y, -1.0f);
}

TEST(StockFonts, DamagedFontDataThrows)
{
    StockFontBytes bytes = getStockFont(0, 0);
    std::vector<uint8_t> font(bytes.data, bytes.data + bytes.size);
    // Truncated data is rejected.
    EXPECT_THROW(parseStockFont(font.data(), 20), Zentrel::Exception);
    EXPECT_THROW(parseStockFont(font.data(), font.size() - 1), Zentrel::Exception); // last glyph's pixels cut
    {
        std::vector<uint8_t> bad = font;
        // Bytes 12 and 13 hold the little-endian offset of the rectangle table, as read below;
        // 0xFFF0 points far past the data.
        bad[12] = 0xF0; // rectangles offset far past the end
        bad[13] = 0xFF;
        EXPECT_THROW(parseStockFont(bad.data(), bad.size()), Zentrel::Exception);
    }
    {
        std::vector<uint8_t> bad = font;
        const uint32_t rects = bad[12] | bad[13] << 8;
        // Each character's rectangle takes 8 bytes; an x of 126 plus the 5-pixel width of 'A'
        // passes the 128-wide texture.
        bad[rects + 'A' * 8 + 4] = 126; // x of 'A' so the glyph leaves the texture
        EXPECT_THROW(parseStockFont(bad.data(), bad.size()), Zentrel::Exception);
    }
    {
        std::vector<uint8_t> bad = font;
        bad[26] = 12;
        EXPECT_THROW(parseStockFont(bad.data(), bad.size()), Zentrel::Exception);
    }
}

class StockTextLayoutTest : public ::testing::Test
{
protected:
    StockFont font = loadStock(1, 0); // ascent 8, descent -2, gap 0

    // Adds each glyph's width and, between neighbours, the current character's left bearing plus
    // the previous one's right bearing, the advance the layout is expected to use.
    int32_t widthOf(const std::string& text) const
    {
        int32_t width = 0;
        for (size_t i = 0; i < text.size(); ++i)
        {
            uint8_t c = static_cast<uint8_t>(text[i]);
            if (i > 0)
                width += font.chars[c].leftBearing + font.chars[static_cast<uint8_t>(text[i - 1])].rightBearing;
            width += font.rects[c].width;
        }
        return width;
    }
    std::string lineText(const char* text, const StockTextLine& line) const
    {
        // Recovers a line's characters from the source by start and count.
        return std::string(text + line.start, line.count);
    }
};

TEST_F(StockTextLayoutTest, OutlinedFrameRateDrawsEachVisibleCharacterTwiceOutlineFirst)
{
    // Length -1 reads to the zero byte, maximum width -1 disables wrapping, then alignment 0, no
    // anchor flags and outlines on.
    StockTextLayout layout = layoutStockText(font, "fps = 60.00", -1, -1, 0, 0, true);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_EQ(layout.lines[0].width, widthOf("fps = 60.00"));
    // The two spaces draw nothing, leaving 9 visible characters; all outlines come before all
    // glyphs and share their positions.
    EXPECT_EQ(layout.outlineCount, 9u);
    EXPECT_EQ(layout.glyphCount, 9u);
    ASSERT_EQ(layout.entries.size(), 18u);
    const std::string visible = "fps=60.00";
    for (size_t i = 0; i < 9; ++i)
    {
        EXPECT_EQ(layout.entries[i].glyph, 128u + static_cast<uint8_t>(visible[i]));
        EXPECT_EQ(layout.entries[9 + i].glyph, static_cast<uint8_t>(visible[i]));
        EXPECT_EQ(layout.entries[i].x, layout.entries[9 + i].x);
        EXPECT_EQ(layout.entries[i].y, layout.entries[9 + i].y);
    }
    // Centred on x = 0 and y = 0 without flags.
    EXPECT_EQ(layout.entries[9].x, -(layout.widest / 2));
    // Each character moves the pen by its glyph, its right bearing and the next one's left bearing.
    const int32_t afterF = font.rects['f'].width + font.chars['f'].rightBearing + font.chars['p'].leftBearing;
    EXPECT_EQ(layout.entries[10].x - layout.entries[9].x, afterF);
}

TEST_F(StockTextLayoutTest, LineEndsSplitLinesAndDrawNothing)
{
    const char* text = "ab\r\ncd\nef\r";
    // \r\n, \n and a final \r each end a line, with no empty line after the last.
    StockTextLayout layout = layoutStockText(font, text, -1, -1, 0, kStockTextLeftAtZero | kStockTextTopAtZero, false);
    ASSERT_EQ(layout.lines.size(), 3u);
    EXPECT_EQ(lineText(text, layout.lines[0]), "ab");
    EXPECT_EQ(lineText(text, layout.lines[1]), "cd");
    EXPECT_EQ(lineText(text, layout.lines[2]), "ef");
    EXPECT_EQ(layout.glyphCount, 6u);
    // Three lines of ascent 8 plus descent 2 plus gap 0, 10 each.
    EXPECT_EQ(layout.totalHeight, 30);
    // Top at y = 0: the first baseline is one ascent down, the next a line pitch lower.
    EXPECT_EQ(layout.entries[0].y, -8 - font.chars['a'].baselineDrop);
    // entries[2] is 'c' because line ends add no entries.
    EXPECT_EQ(layout.entries[2].y, -18 - font.chars['c'].baselineDrop);
    // A length stops the text even without a zero byte.
    EXPECT_EQ(layoutStockText(font, text, 2, -1, 0, 0, false).lines.size(), 1u);
}

TEST_F(StockTextLayoutTest, WrappingBreaksAtSpacesAndDropsThem)
{
    const char* text = "hello world  again";
    // Narrower than the first word: each word makes its own line.
    StockTextLayout layout = layoutStockText(font, text, -1, 1, 0, 0, false);
    ASSERT_EQ(layout.lines.size(), 3u);
    EXPECT_EQ(lineText(text, layout.lines[0]), "hello");
    EXPECT_EQ(lineText(text, layout.lines[1]), "world");
    EXPECT_EQ(lineText(text, layout.lines[2]), "again");
    EXPECT_EQ(layout.lines[0].width, widthOf("hello"));
    // Wide enough for two words.
    layout = layoutStockText(font, text, -1, widthOf("hello world"), 0, 0, false);
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_EQ(lineText(text, layout.lines[0]), "hello world");
    EXPECT_EQ(lineText(text, layout.lines[1]), "again");
    // A word longer than the limit without spaces is never cut.
    layout = layoutStockText(font, "unbreakable", -1, 3, 0, 0, false);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_EQ(layout.lines[0].count, 11u);
}

TEST_F(StockTextLayoutTest, EmptyTextHasNoGlyphs)
{
    // With length 4, "\0abc" still stops at its zero byte.
    for (const char* text : {"", "\0abc"})
    {
        StockTextLayout layout = layoutStockText(font, text, 4, -1, 0, 0, true);
        EXPECT_TRUE(layout.lines.empty());
        EXPECT_TRUE(layout.entries.empty());
        EXPECT_EQ(layout.outlineCount + layout.glyphCount, 0u);
    }
    // A null text gives an empty layout.
    EXPECT_TRUE(layoutStockText(font, nullptr, -1, -1, 0, 0, false).entries.empty());
}

TEST_F(StockTextLayoutTest, BottomLeftFlagsPutTheBaselineAboveTheDescent)
{
    StockTextLayout layout = layoutStockText(font, "A", -1, -1, 0, 5, false);
    ASSERT_EQ(layout.entries.size(), 1u);
    // One line of 8 + 2 + 0.
    EXPECT_EQ(layout.totalHeight, 10);
    EXPECT_EQ(layout.entries[0].x, 0);
    // With flags 5 the left edge sits at x 0 and the baseline at y 2, the depth of this font's
    // descent, so the line's bottom is at 0.
    EXPECT_EQ(layout.entries[0].y, 2); // 'A' stands on the baseline
}

TEST_F(StockTextLayoutTest, LinesAlignInsideTheWidestLine)
{
    const char* text = "i\nWWWW";
    const int32_t narrow = widthOf("i");
    const int32_t wide = widthOf("WWWW");
    struct Case
    {
        int32_t alignment;
        int32_t firstX;
    };
    // Alignment 0, 1 and 2 place the narrow line at the left, the centre (halved by a right shift)
    // and the right of the widest line; kStockTextRightAtZero puts that line's right edge at 0, so
    // every x is offset by -wide.
    for (Case c : {Case{0, 0}, Case{1, (wide - narrow) >> 1}, Case{2, wide - narrow}})
    {
        StockTextLayout layout = layoutStockText(font, text, -1, -1, c.alignment, kStockTextRightAtZero, false);
        ASSERT_EQ(layout.widest, wide);
        // entries[0] is 'i' and entries[1] the first 'W', which stays at -wide whatever the
        // alignment.
        EXPECT_EQ(layout.entries[0].x, c.firstX - wide) << c.alignment;
        EXPECT_EQ(layout.entries[1].x, -wide) << c.alignment;
    }
}
