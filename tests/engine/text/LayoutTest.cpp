/*
 * Tests text layout: layoutText and layoutMarkup place glyphs into a Format line by line, and
 * GlyphQueue holds queued glyphs and hands out one line at a time through takeLine. The cases
 * cover breaking at spaces, hyphens and between East Asian characters, the classes that forbid a
 * line start or end, line and box alignment, bearings, kerning and depth, markup that selects
 * fonts from a FontSet, and the font references a Format holds. Most tests use the fixture font,
 * whose glyphs advance 10 units (two of them make a 20-wide line). With box alignment 1 + 8 the
 * block's top left sits at the origin and baselines lie at negative y.
 */
#include "engine/text/Layout.h"

#include "engine/Core/Hash.h"
#include "engine/Core/Utf.h"
#include "tests/engine/text/TextFixtures.h"

#include <gtest/gtest.h>

#include <string>

using namespace Zentrel;
using namespace Zentrel::Text;
using text_test::FontHandle;

namespace
{

// The lines of a Format as the code points of their glyphs.
std::vector<std::u32string> linesOf(const Format& format)
{
    // Lines are indexed by placement.line; at throws if a placement names a line beyond
    // getLineCount.
    std::vector<std::u32string> lines(format.getLineCount());
    for (size_t i = 0; i < format.getGlyphCount(); ++i)
    {
        const GlyphPlacement& placement = format.getGlyph(i);
        lines.at(size_t(placement.line)) += char32_t(placement.font->getGlyph(placement.glyph).codePoint);
    }
    return lines;
}

std::string utf8(const std::u32string& text)
{
    std::string out;
    for (char32_t c : text)
        encodeUtf8(uint32_t(c), out);
    return out;
}

class LayoutTest : public ::testing::Test
{
  protected:
    // The fixture font with the listed East Asian code points added, so the break tests find
    // glyphs for them.
    FontHandle font{text_test::monoSource({0x3042, 0x3044, 0x3046, 0x3002, 0x300C, 0xFF01})};

    Format layout(const std::u32string& text, int32_t maxWidth, int32_t lineAlign = 0,
                  uint32_t boxAlign = 1 + 8)
    {
        Format format;
        const std::string bytes = utf8(text);
        // The two -1 arguments leave the byte length and the character count unlimited; 0 is the
        // default glyph.
        layoutText(bytes.c_str(), -1, -1, font.get(), 0, maxWidth, lineAlign, boxAlign, format);
        return format;
    }
};

} // namespace

TEST_F(LayoutTest, BreaksAtSpacesAndDropsThem)
{
    // "AB" is 20 wide and fits within 25; adding the space and C would not.
    const Format format = layout(U"AB CD", 25);
    EXPECT_EQ(linesOf(format), (std::vector<std::u32string>{U"AB", U"CD"}));
    EXPECT_EQ(format.getGlyph(2).x, 0); // C starts its line
    EXPECT_EQ(format.getGlyph(3).x, 10);

    // Two spaces open one opportunity, before the first, and both vanish.
    EXPECT_EQ(linesOf(layout(U"ab  cd", 45)), (std::vector<std::u32string>{U"ab", U"cd"}));
    // Without a limit everything stays on one line.
    EXPECT_EQ(linesOf(layout(U"ab  cd", -1)), (std::vector<std::u32string>{U"ab  cd"}));
}

TEST_F(LayoutTest, AWordLongerThanTheLimitStaysWhole)
{
    // A word with no break opportunity overflows instead of being split: 7 glyphs of 10 give an
    // ink width of 70.
    const Format format = layout(U"ABCDEFG", 25);
    EXPECT_EQ(linesOf(format), (std::vector<std::u32string>{U"ABCDEFG"}));
    EXPECT_EQ(format.getInkWidth(), 70);
    // It still breaks at the first opportunity after the overflow.
    EXPECT_EQ(linesOf(layout(U"ABCDEFG HI", 25)), (std::vector<std::u32string>{U"ABCDEFG", U"HI"}));
}

TEST_F(LayoutTest, ExplicitLineEnds)
{
    // A CR LF pair ends one line, not two, and a lone CR also ends a line.
    const Format crlf = layout(U"A\r\nB", -1);
    EXPECT_EQ(linesOf(crlf), (std::vector<std::u32string>{U"A", U"B"}));
    EXPECT_EQ(linesOf(layout(U"A\rB", -1)), (std::vector<std::u32string>{U"A", U"B"}));

    // The empty middle line is as high as the font's lines: ascent 8, descent -2, gap 1.
    const Format three = layout(U"A\n\nB", -1);
    EXPECT_EQ(linesOf(three), (std::vector<std::u32string>{U"A", U"", U"B"}));
    // The first baseline lies an ascent (8) below the top.
    EXPECT_EQ(three.getGlyph(0).y, -8);
    // Each line advances 8 + 2 + 1 = 11, so the third line's baseline is at -8 - 22 = -30.
    EXPECT_EQ(three.getGlyph(1).y, -8 - 2 * 11);
    EXPECT_EQ(three.getLayoutBounds()->maxY, 0);
    // The bottom is the last baseline minus the descent: -30 - 2 = -32.
    EXPECT_EQ(three.getLayoutBounds()->minY, -10 - 2 * 11);
}

TEST_F(LayoutTest, HyphensAndCharactersThatMayNotBeginALine)
{
    // "xx-" is 30 wide and fits in 35; the break comes after the hyphen, which stays on the first
    // line.
    EXPECT_EQ(linesOf(layout(U"xx-yy", 35)), (std::vector<std::u32string>{U"xx-", U"yy"}));
    // The full stop may not begin a line, so there is no break before it.
    EXPECT_EQ(linesOf(layout(U"xx-.", 35)), (std::vector<std::u32string>{U"xx-."}));
    // The exclamation mark may not begin a line, so the break falls at the space before "cd!".
    EXPECT_EQ(linesOf(layout(U"ab cd!", 45)), (std::vector<std::u32string>{U"ab", U"cd!"}));
    // A space followed by a character that may not begin a line is no opportunity.
    EXPECT_EQ(linesOf(layout(U"ab !", 35)), (std::vector<std::u32string>{U"ab !"}));
}

TEST_F(LayoutTest, EastAsianTextBreaksBetweenCharacters)
{
    // No spaces: any two characters at or above U+3000 may be split, but a line
    // never begins with the ideographic full stop or the full-width exclamation mark.
    EXPECT_EQ(linesOf(layout(U"\u3042\u3044\u3046\u3002", 35)),
              (std::vector<std::u32string>{U"\u3042\u3044", U"\u3046\u3002"}));
    EXPECT_EQ(linesOf(layout(U"\u3042\u3044\u3046\uFF01", 35)),
              (std::vector<std::u32string>{U"\u3042\u3044", U"\u3046\uFF01"}));
    // At width 25 each line holds two characters; whatever breaks result, none may start with a
    // forbidden character.
    for (const std::u32string& line :
         linesOf(layout(U"\u3042\u3002\u3044\u3002\u3046\u3002\u3042\uFF01", 25)))
    {
        ASSERT_FALSE(line.empty());
        EXPECT_NE(line.front(), U'\u3002');
        EXPECT_NE(line.front(), U'\uFF01');
    }
    // The break-after class opens an opportunity even after an opening bracket.
    EXPECT_EQ(linesOf(layout(U"\u3042\u300C\u3044", 25)),
              (std::vector<std::u32string>{U"\u3042\u300C", U"\u3044"}));
}

TEST_F(LayoutTest, LineAndBoxAlignment)
{
    const Format right = layout(U"ABCDEF", 100, 1, 0);
    // boxAlign 0 centres the block, so compare against the left-aligned layout.
    const Format left = layout(U"ABCDEF", 100, 0, 0);
    EXPECT_EQ(right.getGlyph(0).x - left.getGlyph(0).x, 0); // centred blocks coincide
    const Format rightRaw = layout(U"ABCDEF", 100, 1, 1 + 8);
    // With box alignment 1 + 8 the block's left edge moves to 0, which undoes the right alignment
    // of a single line.
    EXPECT_EQ(rightRaw.getGlyph(0).x, 0);

    GlyphQueue* queue = GlyphQueue::create();
    queue->appendUtf8(font.get(), 0, "ABCDEF", -1, -1, 0);
    GlyphLine line;
    // Line alignment 1 is right: a 60-wide line in 100 starts at 100 - 60 = 40, and its sixth
    // glyph sits at 40 + 50 = 90.
    queue->takeLine(100, 1, line);
    EXPECT_EQ(line.width, 60);
    EXPECT_EQ(line.placements.at(0).x, 40);
    EXPECT_EQ(line.placements.at(5).x, 90);
    queue->appendUtf8(font.get(), 0, "ABCDEF", -1, -1, 0);
    queue->takeLine(100, 2, line);
    EXPECT_EQ(line.placements.at(0).x, 20);
    EXPECT_EQ(line.placements.at(0).line, 1);
    queue->release();

    const Format topLeft = layout(U"AB CD", 25, 0, 1 + 8);
    EXPECT_EQ(topLeft.getLayoutBounds()->minX, 0);
    EXPECT_EQ(topLeft.getLayoutBounds()->maxY, 0);
    EXPECT_EQ(topLeft.getGlyph(0).y, -8); // the first baseline lies an ascent below the top

    const Format centred = layout(U"AB CD", 25, 0, 0);
    const TextBounds* b = centred.getLayoutBounds();
    // Box alignment 0 puts the centre of the bounds on the origin in both directions.
    EXPECT_EQ(b->minX + (b->maxX - b->minX) / 2, 0);
    EXPECT_EQ(b->minY + ((b->maxY - b->minY) >> 1), 0);
}

TEST_F(LayoutTest, ShiftLinesAndTranslate)
{
    Format format = layout(U"A\nB\nC", -1);
    const Format before = format;
    format.shiftLines(2);
    EXPECT_EQ(format.getGlyph(0).y, before.getGlyph(0).y);
    EXPECT_EQ(format.getGlyph(1).y, before.getGlyph(1).y - 2);
    EXPECT_EQ(format.getGlyph(2).y, before.getGlyph(2).y - 4);
    EXPECT_EQ(format.getInkBounds()->minY, before.getInkBounds()->minY - 4);
    EXPECT_EQ(format.getLayoutBounds()->minY, before.getLayoutBounds()->minY - 4);
    EXPECT_EQ(format.getLayoutBounds()->maxY, before.getLayoutBounds()->maxY);

    // Moves the glyphs and both bounds by the same offset.
    format.translate(5, -7);
    EXPECT_EQ(format.getGlyph(0).x, before.getGlyph(0).x + 5);
    EXPECT_EQ(format.getInkBounds()->maxX, before.getInkBounds()->maxX + 5);
    EXPECT_EQ(format.getLayoutBounds()->maxY, before.getLayoutBounds()->maxY - 7);

    // An empty Format keeps empty bounds however it is moved.
    Format empty;
    empty.alignLayoutBounds(0);
    empty.translate(3, 3);
    EXPECT_EQ(*empty.getInkBounds(), TextBounds());
    EXPECT_EQ(empty.getGlyphCount(), 0u);
    EXPECT_EQ(empty.getLineCount(), 0u);
}

TEST(Layout, BearingsKerningAndDepth)
{
    datakit::FontSource source;
    source.ascent = 10;
    source.descent = -3;
    datakit::FontGlyph a = text_test::boxGlyph('A', 10);
    a.leftBearing = 2;
    a.rightBearing = 3;
    source.glyphs = {a, text_test::boxGlyph('V', 10), text_test::boxGlyph('g', 10, 10, 3)};
    source.kerning = {{'A', 'V', -4}};
    FontHandle font(source);

    Format format;
    layoutText("AAVg", -1, -1, font.get(), 0, -1, 0, 1 + 8, format);
    ASSERT_EQ(format.getGlyphCount(), 4u);
    // A ends at 10, adds its right bearing of 3, and the second A adds its left bearing of 2,
    // reaching 15.
    EXPECT_EQ(format.getGlyph(0).x, 0);          // no left bearing on the first glyph
    EXPECT_EQ(format.getGlyph(1).x, 10 + 3 + 2); // right bearing, then left bearing
    // The second A ends at 25; its right bearing of 3 and the A-V kerning of -4 give 24.
    EXPECT_EQ(format.getGlyph(2).x, 25 + 3 - 4); // kerned pair
    // V ends at 24 + 10 = 34, and g has no bearings.
    EXPECT_EQ(format.getGlyph(3).x, 34);
    EXPECT_EQ(format.getGlyph(2).y, -10);
    EXPECT_EQ(format.getGlyph(3).y, -10 - 3); // the descender hangs below the baseline
    EXPECT_EQ(format.getInkBounds()->minY, -13);
    // The ink runs from 0 to g's right edge, 34 + 10 = 44.
    EXPECT_EQ(format.getInkWidth(), 44);
}

TEST(Layout, AppendUtf8Limits)
{
    FontHandle font(text_test::monoSource());
    const uint32_t question = font->findGlyph('?', 0);
    GlyphQueue* queue = GlyphQueue::create();
    // A byte length of 2 takes "AB" only.
    queue->appendUtf8(font.get(), question, "ABC", 2, -1, 0);
    EXPECT_EQ(queue->size(), 2u);
    // A character limit of 1 takes "A" only.
    queue->appendUtf8(font.get(), question, "ABC", -1, 1, 0);
    EXPECT_EQ(queue->size(), 3u);
    queue->appendUtf8(font.get(), question, "ABC", 0, -1, 0);
    // Both calls add 1 glyph in total: length 0 adds nothing, and the NUL ends the text before
    // "BC" even within the byte length of 4.
    queue->appendUtf8(font.get(), question, "A\0BC", 4, -1, 0);
    EXPECT_EQ(queue->size(), 4u);
    // Only the complete three-byte sequence becomes a glyph; the cut-off sequence at the end is
    // dropped.
    queue->appendUtf8(font.get(), question, "\xE3\x81\x82\xE3\x81", -1, -1, 3); // ends inside a sequence
    ASSERT_EQ(queue->size(), 5u);
    EXPECT_EQ(queue->item(4).glyph(), question); // unknown code point: the default glyph
    EXPECT_EQ(queue->item(4).variant(), 3u);
    // The East Asian character carries the break-before flag in its packed bits, and the last
    // argument of appendUtf8 became its variant.
    EXPECT_TRUE(queue->item(4).packed & kBreakBefore);
    queue->appendUtf8(font.get(), 9999, "\xE3\x81\x82", -1, -1, 0);
    EXPECT_EQ(queue->item(5).glyph(), 0u); // a default past the glyph limit becomes 0
    queue->release();

    EXPECT_FALSE(mayStartLine(0x3002));
    EXPECT_TRUE(mayStartLine('A'));
    EXPECT_FALSE(mayEndLine(0x20));
    EXPECT_FALSE(mayEndLine(0x300C));
    // The hyphen may start and end a line and opens a break after itself; the space may start a
    // line and opens a break before itself but may not end one.
    EXPECT_EQ(lineBreakClasses('-'), kMayStartLine | kMayEndLine | kBreakAfter);
    EXPECT_EQ(lineBreakClasses(' '), kMayStartLine | kBreakBefore);
}

TEST(Layout, MarkupSelectsStylesAndSlots)
{
    FontHandle base(text_test::monoSource(), "Base.font");
    FontHandle styleRegular(text_test::monoSource(), "Regular.font");
    FontHandle styleBold(text_test::monoSource(), "Bold.font");
    FontHandle lone(text_test::monoSource(), "Lone.font");
    FontSet set;
    // The arguments are the style index, four font slots, the default character and the style's
    // variant; style 1 has only its first two slots filled.
    set.setStyle(0, base.get(), nullptr, nullptr, nullptr, '?', 0);
    set.setStyle(1, styleRegular.get(), styleBold.get(), nullptr, nullptr, '?', 2);
    set.setStyle(2, lone.get(), nullptr, nullptr, nullptr, '?', 0);

    GlyphQueue* queue = GlyphQueue::create();
    MarkupState state;
    // Tags add no glyphs; "<bbbb>" still selects bold and "<>" leaves it as it is, "<bi>" in style
    // 2 falls back to its only font, and style 3 has no fonts, so its glyphs use style 0.
    const char* text = "x<1>ab<b>cd<bbbb>e<>f</b>g<2><bi>h<3>i<i>j";
    queue->appendMarkup(state, set, text, -1, -1);
    std::string letters;
    std::vector<Font*> fonts;
    for (size_t i = 0; i < queue->size(); ++i)
    {
        letters += char(queue->item(i).codePoint);
        fonts.push_back(queue->item(i).font.get());
    }
    EXPECT_EQ(letters, "xabcdefghij");
    const std::vector<Font*> expected = {base.get(),      styleRegular.get(), styleRegular.get(),
                                         styleBold.get(), styleBold.get(),    styleBold.get(),
                                         styleBold.get(), styleRegular.get(), lone.get(),
                                         base.get(),      base.get()};
    EXPECT_EQ(fonts, expected);
    // Glyphs of style 1 take that style's variant, 2.
    EXPECT_EQ(queue->item(1).variant(), 2u);
    // After the last tags the state is left at style 3 with flags 3.
    EXPECT_EQ(state.style, 3u);
    EXPECT_EQ(state.slotFlags, 3u);
    queue->release();

    // Tags count against the character limit.
    Format format;
    // A limit of 5 characters covers "<b>ab", so only two glyphs result.
    layoutMarkup("<b>abc", -1, 5, set, -1, 0, 1 + 8, format);
    EXPECT_EQ(format.getGlyphCount(), 2u);
    // An unfinished tag at the end is dropped.
    format.clear();
    layoutMarkup("ab<1", -1, -1, set, -1, 0, 1 + 8, format);
    EXPECT_EQ(format.getGlyphCount(), 2u);

    uint32_t defaultGlyph = 0;
    // Style 1 has no font for flags 3, so getFont returns its first slot and sets defaultGlyph to
    // that font's '?' glyph.
    EXPECT_EQ(set.getFont(1, 3, defaultGlyph), styleRegular.get());
    EXPECT_EQ(defaultGlyph, styleRegular->findGlyph('?', 0));
}

TEST(Layout, FormatsReleaseTheirFonts)
{
    Font* font = Font::fromBytes("Counted.font", datakit::writeFont(text_test::monoSource()));
    {
        auto format = Format::create();
        layoutText("Hello", -1, -1, font, 0, -1, 0, 0, *format);
        // The font starts with one reference and each of the 5 placed glyphs adds one: 1 + 5 = 6.
        EXPECT_EQ(font->getRefCount(), 6);
        auto copy = Format::clone(*format);
        // The clone takes its own 5 references, making 11, and clear drops them again.
        EXPECT_EQ(font->getRefCount(), 11);
        copy->clear();
        EXPECT_EQ(font->getRefCount(), 6);
    }
    // Destroying the Format releases its references, leaving only the one from fromBytes.
    EXPECT_EQ(font->getRefCount(), 1);
    font->release();
}

TEST(Layout, LinesTakeTheLargestMetricsOfTheirFonts)
{
    datakit::FontSource small = text_test::monoSource();
    datakit::FontSource large = text_test::monoSource();
    large.ascent = 20;
    large.descent = -1;
    large.lineGap = 0;
    small.descent = -6;
    small.lineGap = 4;
    FontHandle smallFont(small, "Small.font");
    FontHandle largeFont(large, "Large.font");
    FontSet set;
    set.setStyle(0, smallFont.get(), nullptr, nullptr, nullptr, '?', 0);
    set.setStyle(1, largeFont.get(), nullptr, nullptr, nullptr, '?', 0);

    GlyphQueue* queue = GlyphQueue::create();
    MarkupState state;
    // The first line holds a in the small font and b in the large one; the second holds c in the
    // small font only.
    queue->appendMarkup(state, set, "a<1>b<0>\nc", -1, -1);
    GlyphLine line;
    queue->takeLine(-1, 0, line);
    // A line takes the largest ascent (20 from the large font), the lowest descent (-6) and the
    // largest gap (4 from the small font).
    EXPECT_EQ(line.ascent, 20);
    EXPECT_EQ(line.descent, -6);
    EXPECT_EQ(line.lineGap, 4);
    EXPECT_EQ(line.width, 20);
    queue->takeLine(-1, 0, line);
    EXPECT_EQ(line.ascent, 8);
    EXPECT_EQ(line.placements.size(), 1u);
    // Two takes empty the queue; the second line has the small font's own ascent of 8.
    EXPECT_TRUE(queue->isEmpty());
    queue->release();

    // Kerning applies only between glyphs of one font.
    large.kerning = {{'a', 'b', -5}};
    FontHandle kerned(large, "Kerned.font");
    set.setStyle(1, kerned.get(), nullptr, nullptr, nullptr, '?', 0);
    Format format;
    layoutMarkup("a<1>b", -1, -1, set, -1, 0, 1 + 8, format);
    // a is in the small font and b in the kerned one, so no kerning applies and b stays at 10.
    EXPECT_EQ(format.getGlyph(1).x, 10);
    format.clear();
    layoutMarkup("<1>ab", -1, -1, set, -1, 0, 1 + 8, format);
    // Both glyphs in the kerned font: 10 - 5 = 5.
    EXPECT_EQ(format.getGlyph(1).x, 5);
}
