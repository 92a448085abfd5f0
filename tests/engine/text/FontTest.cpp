/*
 * Tests the run-length coding of glyph images, the metric, lookup and kerning queries of Font, the
 * texel blocks built for glyph textures, and the refusal of damaged font bytes. Fonts are
 * described as datakit::FontSource values and turned into Font objects through the FontHandle
 * fixture. The encoder in datakit and decodeGlyphImage have to agree, and the round-trip test
 * checks that they do.
 */
#include "engine/text/Font.h"

#include "engine/Core/Exception.h"
#include "engine/Core/Hash.h"
#include "engine/text/GlyphImage.h"
#include "tests/engine/text/TextFixtures.h"

#include <gtest/gtest.h>

using namespace Zentrel;
using namespace Zentrel::Text;
using text_test::FontHandle;

TEST(GlyphImageCode, DecodesTheDocumentedRuns)
{
    // Units 3, 2, 5, 9, 1: three 0 pixels, the literals 5 and 9, one 15 pixel.
    const uint8_t data[] = {0x23, 0x95, 0x01};
    // The output buffer holds exactly the pixel count passed to the decoder.
    uint8_t pixels[6] = {};
    ASSERT_TRUE(decodeGlyphImage(data, sizeof data, 0, 6, pixels));
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 6), (std::vector<uint8_t>{0, 0, 0, 5, 9, 15}));

    // Runs longer than the image are cut at the pixel count.
    const uint8_t longRun[] = {0x0F, 0x0F};
    // Prefilled with 1 to show that the decoder overwrites both pixels with 0.
    uint8_t two[2] = {1, 1};
    ASSERT_TRUE(decodeGlyphImage(longRun, sizeof longRun, 0, 2, two));
    EXPECT_EQ(two[0], 0);
    EXPECT_EQ(two[1], 0);

    // A stream that ends too early is refused.
    EXPECT_FALSE(decodeGlyphImage(data, 2, 0, 6, pixels));
}

TEST(GlyphImageCode, RunLengthsAndRoundTrips)
{
    // The expected unit sequences for lengths 0, 9 and 64 fix the length coding, which encoder and
    // decoder must share.
    EXPECT_EQ(datakit::runLengthUnits(9), (std::vector<uint8_t>{9, 1}));
    EXPECT_EQ(datakit::runLengthUnits(0), (std::vector<uint8_t>{0}));
    EXPECT_EQ(datakit::runLengthUnits(64), (std::vector<uint8_t>{9, 8, 0}));

    // Mixes literal values with short runs, then appends long runs of 100 zeros and 70 fifteens so
    // that lengths needing several units are exercised.
    std::vector<uint8_t> image;
    for (int i = 0; i < 300; ++i)
        image.push_back(uint8_t(i % 7 == 0 ? 15 : i % 5 == 0 ? 0 : (i * 3) % 16));
    image.insert(image.end(), 100, 0);
    image.insert(image.end(), 70, 15);
    const datakit::Bytes coded = datakit::encodeGlyphImage(image);
    std::vector<uint8_t> decoded(image.size());
    ASSERT_TRUE(decodeGlyphImage(coded.data(), coded.size(), 0, decoded.size(), decoded.data()));
    EXPECT_EQ(decoded, image);
}

TEST(Font, MetricsGlyphsAndKerning)
{
    datakit::FontSource source = text_test::monoSource();
    source.ascent = 12;
    source.descent = -4;
    source.lineGap = 3;
    source.kerning = {{'A', 'V', -2}, {'V', 'A', -3}, {'T', 'o', -1}};
    source.glyphBucketBits = 2; // many glyphs per bucket
    source.kerningBucketBits = 0;
    FontHandle font(source);

    EXPECT_EQ(font->getAscent(), 12);
    EXPECT_EQ(font->getDescent(), -4);
    EXPECT_EQ(font->getLineMetric(), 3);
    // Line height is ascent minus descent, 12 - (-4) = 16; the line gap of 3 is reported
    // separately by getLineMetric.
    EXPECT_EQ(font->getLineHeight(), 16);
    EXPECT_EQ(font->getGlyphCount(), source.glyphs.size());
    // Every printable ASCII code point of the fixture font must resolve to a nonzero glyph index
    // whose record carries that code point back.
    for (uint32_t c = 0x20; c < 0x7F; ++c)
    {
        const uint32_t glyph = font->findGlyph(c, 0);
        ASSERT_NE(glyph, 0u) << c;
        EXPECT_EQ(font->getGlyph(glyph).codePoint, c);
    }
    // A code point with no glyph returns the caller's fallback index, 77 here.
    EXPECT_EQ(font->findGlyph(0x3042, 77), 77u);

    const uint32_t a = font->findGlyph('A', 0), v = font->findGlyph('V', 0), t = font->findGlyph('T', 0);
    const uint32_t o = font->findGlyph('o', 0);
    // getKerning takes a key built the same way as here, hashWord of each code point summed,
    // together with both glyph indices.
    auto pair = [](uint32_t x, uint32_t y) { return hashWord(x) + hashWord(y); };
    EXPECT_EQ(font->getKerning(pair('A', 'V'), a, v), -2);
    EXPECT_EQ(font->getKerning(pair('V', 'A'), v, a), -3);
    EXPECT_EQ(font->getKerning(pair('T', 'o'), t, o), -1);
    // Kerning is ordered: T then o is kerned, o then T is not.
    EXPECT_EQ(font->getKerning(pair('o', 'T'), o, t), 0);
    // Glyph 0 on either side of a pair gives no kerning.
    EXPECT_EQ(font->getKerning(pair('A', 0), a, 0), 0);
    EXPECT_EQ(font->getKerning(pair(0, 'A'), 0, a), 0);
}

TEST(Font, GlyphTextureSidesAndTexels)
{
    // The expected values fit a side of at least n + 2 texels, rounded up to a power of two and
    // never below 8: 6 + 2 = 8 gives 3, 7 + 2 = 9 gives 4, 15 + 2 = 17 gives 5.
    EXPECT_EQ(glyphTextureSideLog2(6), 3u);
    EXPECT_EQ(glyphTextureSideLog2(7), 4u);
    EXPECT_EQ(glyphTextureSideLog2(0), 3u);
    EXPECT_EQ(glyphTextureSideLog2(14), 4u);
    EXPECT_EQ(glyphTextureSideLog2(15), 5u);

    datakit::FontSource source;
    source.variantCount = 1;
    datakit::FontGlyph glyph;
    glyph.codePoint = 'x';
    // A 3 by 2 image, first row all 0, second row 5, 9, 15; the plain block is 8 wide and places
    // it one texel in from the edge.
    glyph.image = {3, 2, 0, 0, {0, 0, 0, 5, 9, 15}};
    // One 7 by 7 opaque variant offset by (-2, -1), so its quad spans x from -2 to -2 + 7 = 5, and
    // 7 needs a 16-texel side.
    glyph.variants.push_back({7, 7, -2, -1, std::vector<uint8_t>(49, 15)});
    source.glyphs.push_back(glyph);
    FontHandle font(source);
    const uint32_t x = font->findGlyph('x', 0);

    // Variant -1 selects the plain image; 0 selects the first variant.
    const GlyphTexels plain = buildGlyphTexels(*font, x, -1);
    ASSERT_EQ(plain.width(), 8u);
    ASSERT_EQ(plain.height(), 8u);
    EXPECT_EQ(plain.alphaAt(0, 0), 0);
    EXPECT_EQ(plain.alphaAt(1, 1), 0);
    // Alpha is scaled from 0..15 to 0..255: 5 gives 85, 9 gives 153, 15 gives 255; image row 1
    // lands on texel row 2 because of the one-texel border.
    EXPECT_EQ(plain.alphaAt(1, 2), 5 * 255 / 15);
    EXPECT_EQ(plain.alphaAt(2, 2), 9 * 255 / 15);
    EXPECT_EQ(plain.alphaAt(3, 2), 255);
    EXPECT_EQ(plain.alphaAt(4, 2), 0); // the border stays transparent
    // Texels are white with the alpha in the top byte.
    EXPECT_EQ(plain.texels[2 * 8 + 3], 0xFFFFFFFFu);
    EXPECT_EQ(plain.texels[0], 0x00FFFFFFu);
    EXPECT_FLOAT_EQ(plain.x1, 3.0f);
    EXPECT_FLOAT_EQ(plain.y1, 2.0f);
    // u runs from texel 1 to texel 1 + 3 of 8, and v from 1 to 1 + 2 of 8.
    EXPECT_FLOAT_EQ(plain.u0, 1.0f / 8);
    EXPECT_FLOAT_EQ(plain.u1, 4.0f / 8);
    EXPECT_FLOAT_EQ(plain.vTop, 1.0f / 8);
    EXPECT_FLOAT_EQ(plain.vBottom, 3.0f / 8);

    const GlyphTexels outline = buildGlyphTexels(*font, x, 0);
    EXPECT_EQ(outline.width(), 16u);
    EXPECT_EQ(outline.height(), 16u);
    EXPECT_FLOAT_EQ(outline.x0, -2.0f);
    EXPECT_FLOAT_EQ(outline.y0, -1.0f);
    EXPECT_FLOAT_EQ(outline.x1, 5.0f);
    EXPECT_EQ(outline.alphaAt(7, 7), 255);

    // Glyph 0 still yields a minimum 8 by 8 block, but its quad has no width.
    const GlyphTexels empty = buildGlyphTexels(*font, 0, -1);
    EXPECT_EQ(empty.width(), 8u);
    EXPECT_FLOAT_EQ(empty.x1 - empty.x0, 0.0f);
}

TEST(Font, DamagedFontsRaiseNamingTheFile)
{
    datakit::FontSource source = text_test::monoSource();
    source.kerning = {{'A', 'V', -2}};
    // Each case below patches or cuts a copy of these valid bytes.
    const datakit::Bytes good = datakit::writeFont(source);
    // Reads a little-endian 32-bit word; the values read at 20 and 16 serve as base positions for
    // the fields patched below.
    auto u32At = [&](size_t at)
    { return uint32_t(good[at] | good[at + 1] << 8 | good[at + 2] << 16 | uint32_t(good[at + 3]) << 24); };
    std::vector<std::pair<const char*, datakit::Bytes>> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"cut in the image data", datakit::Bytes(good.begin(), good.end() - 2)});
    datakit::Bytes records = good;
    datakit::putU16(records, 6, 0xFFFF);
    cases.push_back({"more glyphs than records", records});
    datakit::Bytes imageOut = good;
    datakit::putU32(imageOut, u32At(20) + 16, 0x7FFFFFF0u);
    cases.push_back({"image offset outside", imageOut});
    datakit::Bytes huge = good;
    datakit::putU16(huge, u32At(20) + 4, 40000);
    cases.push_back({"huge glyph", huge});
    datakit::Bytes kerning = good;
    datakit::putU16(kerning, u32At(16) + 2 * ((1u << good[11])), 0xFFF0);
    cases.push_back({"kerning records outside", kerning});
    datakit::Bytes variants = good;
    datakit::putU8(variants, 34, 200);
    cases.push_back({"variants outside", variants});
    datakit::Bytes bits = good;
    datakit::putU8(bits, 10, 40);
    cases.push_back({"huge bucket table", bits});

    // Every case must throw an Exception whose message contains the name given to fromBytes.
    for (const auto& [what, bytes] : cases)
    {
        try
        {
            // release only runs if loading succeeds, which is already a failure.
            Font::fromBytes("Broken.font", bytes)->release();
            ADD_FAILURE() << what << " was accepted";
        }
        catch (const Exception& e)
        {
            EXPECT_NE(std::string(e.what()).find("Broken.font"), std::string::npos)
                << what << ": " << e.what();
        }
    }
}
