/*
 * Tests how glyph textures are cached and how a laid-out Format is drawn through the glyph sink.
 * Textures come from GlyphTexture::get, are reference counted and shared per font name, glyph and
 * variant, and leave the cache once every reference is released. RecordingSink and RasterSink
 * install themselves with setGlyphSink when constructed and put the previous sink back when
 * destroyed, so only draws made during their lifetime reach them. One test compares recorded quad
 * corners with the layout's placements; the other rasterises the quads and compares pixels with
 * the glyph images.
 */
#include "engine/text/GlyphTexture.h"

#include "engine/text/Layout.h"
#include "tests/engine/text/TextFixtures.h"

#include <gtest/gtest.h>

using namespace Zentrel;
using namespace Zentrel::Text;
using text_test::FontHandle;

namespace
{

// One recorded draw call: the code point and variant of the texture, the four quad corners and the
// packed colour.
struct DrawnGlyph
{
    uint32_t codePoint;
    int32_t variant;
    GlyphSink::Corner corners[4];
    uint32_t colourWord;
};

// Records the glyph quads instead of drawing them.
class RecordingSink : public GlyphSink
{
  public:
    // setGlyphSink returns the sink it replaces, which is kept so the destructor can restore it.
    explicit RecordingSink(const Font& font) : m_font(font), m_previous(setGlyphSink(this)) {}
    ~RecordingSink() { setGlyphSink(m_previous); }

    void drawGlyph(GlyphTexture& texture, const Corner corners[4], bool, uint32_t colourWord) override
    {
        // Maps the texture's glyph index back to a code point through the font, so tests can
        // compare draws with the text.
        DrawnGlyph glyph{m_font.getGlyph(texture.getGlyph()).codePoint, texture.getVariant(), {}, colourWord};
        std::copy(corners, corners + 4, glyph.corners);
        drawn.push_back(glyph);
    }
    void retain(GlyphTexture&) override { ++retained; }

    std::vector<DrawnGlyph> drawn;
    int retained = 0;

  private:
    const Font& m_font;
    GlyphSink* m_previous;
};

// Gives every glyph one opaque 12 by 12 variant offset by (-1, -1), one texel beyond each side of
// the fixture's 10 by 10 glyphs.
datakit::FontSource outlinedSource()
{
    datakit::FontSource source = text_test::monoSource();
    source.variantCount = 1;
    for (datakit::FontGlyph& glyph : source.glyphs)
        glyph.variants.push_back({12, 12, -1, -1, std::vector<uint8_t>(144, 15)});
    return source;
}

} // namespace

TEST(GlyphTexture, CachedByFontFileGlyphAndVariant)
{
    FontHandle font(outlinedSource());
    const uint32_t a = font->findGlyph('A', 0);
    GlyphTexture* first = GlyphTexture::get(*font, a, -1);
    GlyphTexture* second = GlyphTexture::get(*font, a, -1);
    GlyphTexture* outline = GlyphTexture::get(*font, a, 0);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, outline);
    // first and second are the same texture, so it holds two references.
    EXPECT_EQ(first->getRefCount(), 2u);
    EXPECT_EQ(GlyphTexture::getCachedCount(), 2u);
    EXPECT_EQ(first->getTexels().width(), 16u); // a 10 x 10 glyph needs 12 texels
    // The outline quad runs from -1 to -1 + 12 = 11.
    EXPECT_EQ(outline->getVertices()[0].x, -1.0f);
    EXPECT_EQ(outline->getVertices()[3].x, 11.0f);

    // A font loaded again under the same name finds the same textures.
    FontHandle again(outlinedSource());
    GlyphTexture* third = GlyphTexture::get(*again, a, -1);
    EXPECT_EQ(third, first);
    // first, second and third share one texture with three references and outline holds one;
    // releasing all four empties the cache.
    for (GlyphTexture* t : {first, second, outline, third})
        t->release();
    EXPECT_EQ(GlyphTexture::getCachedCount(), 0u);
}

TEST(GlyphTexture, ALaidOutLineDrawsItsGlyphsWhereTheLayoutPlacedThem)
{
    FontHandle font(outlinedSource());
    Format format;
    // With 10-wide glyphs and a limit of 25, "Hi" fits, the space is dropped and "yo" starts a
    // second line, leaving 4 glyphs.
    layoutText("Hi yo", -1, -1, font.get(), 0, 25, 0, 1 + 8, format);
    ASSERT_EQ(format.getGlyphCount(), 4u);

    RecordingSink sink(*font);
    // Scales by 2 and moves the origin to (100, 50), so a layout x becomes 100 + 2x.
    const Transform2x3 transform{2.0f, 0.0f, 0.0f, 2.0f, 100.0f, 50.0f};
    // The plain colour 0x112233 and outline colour 0x445566 with alpha 128 come back as 0x80332211
    // and 0x80665544: alpha in the top byte, the colour bytes in reverse order.
    Format::draw(transform, format, -1, 0, -1, 0x112233, 0x445566, 0xFFFFFF, 128);
    ASSERT_EQ(sink.drawn.size(), 8u); // outlines first, then the plain glyphs
    for (size_t i = 0; i < 4; ++i)
    {
        const GlyphPlacement& placement = format.getGlyph(i);
        const DrawnGlyph& outline = sink.drawn[i];
        const DrawnGlyph& plain = sink.drawn[4 + i];
        EXPECT_EQ(outline.variant, 0);
        EXPECT_EQ(plain.variant, -1);
        EXPECT_EQ(plain.codePoint, uint32_t("Hiyo"[i]));
        // Lower left corner at the placement, upper right one glyph further, scaled by 2.
        EXPECT_FLOAT_EQ(plain.corners[0].x, 100.0f + 2.0f * float(placement.x));
        EXPECT_FLOAT_EQ(plain.corners[0].y, 50.0f + 2.0f * float(placement.y));
        EXPECT_FLOAT_EQ(plain.corners[3].x, 100.0f + 2.0f * float(placement.x + 10));
        EXPECT_FLOAT_EQ(plain.corners[3].y, 50.0f + 2.0f * float(placement.y + 10));
        EXPECT_FLOAT_EQ(outline.corners[0].x, 100.0f + 2.0f * float(placement.x - 1));
        EXPECT_EQ(plain.colourWord, 0x80332211u);
        EXPECT_EQ(outline.colourWord, 0x80665544u);
    }
    // y points up, so the second line lies below the first.
    EXPECT_EQ(sink.drawn[6].corners[0].x, 100.0f); // "yo" starts the second line
    EXPECT_LT(sink.drawn[6].corners[0].y, sink.drawn[4].corners[0].y);

    sink.drawn.clear();
    // A count of 3 draws only the first three plain glyphs.
    Format::drawPlain(transform, format, 3, 0xFFFFFF, 255);
    EXPECT_EQ(sink.drawn.size(), 3u);
    sink.drawn.clear();
    // A count of 0, an empty Format and alpha 0 each draw nothing.
    Format::drawPlain(transform, format, 0, 0xFFFFFF, 255);
    Format::drawPlain(transform, Format(), -1, 0xFFFFFF, 255);
    EXPECT_TRUE(sink.drawn.empty());
    Format::drawPlain(transform, format, -1, 0xFFFFFF, 0);
    EXPECT_TRUE(sink.drawn.empty());
    EXPECT_EQ(sink.retained, 4);
    // A variant the font does not have is skipped.
    Format::draw(transform, format, -1, 3, -1, 0, 0, 0, 255);
    EXPECT_EQ(sink.drawn.size(), 4u);
    // No texture stays cached after the draws.
    EXPECT_EQ(GlyphTexture::getCachedCount(), 0u);
}

namespace
{

// A software render target: fills glyph quads (unrotated) with the nearest texel's
// alpha, sampled at pixel centres, y up.
class RasterSink : public GlyphSink
{
  public:
    static constexpr int kSize = 64;

    RasterSink() : m_previous(setGlyphSink(this)) {}
    ~RasterSink() { setGlyphSink(m_previous); }

    // For each pixel centre inside the quad from corner 0 (lower left) to corner 3 (upper right),
    // interpolates u and v linearly and reads the texel under them, truncating toward zero.
    void drawGlyph(GlyphTexture& texture, const Corner c[4], bool, uint32_t) override
    {
        const GlyphTexels& texels = texture.getTexels();
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                // Half-open bounds keep a pixel on the shared edge of two quads from being filled
                // by both.
                if (px < c[0].x || px >= c[3].x || py < c[0].y || py >= c[3].y) continue;
                const float u = c[0].u + (px - c[0].x) / (c[3].x - c[0].x) * (c[3].u - c[0].u);
                const float v = c[0].v + (py - c[0].y) / (c[3].y - c[0].y) * (c[3].v - c[0].v);
                const uint8_t alpha =
                    texels.alphaAt(uint32_t(u * float(texels.width())), uint32_t(v * float(texels.height())));
                // Keeps the larger alpha so an overlapping quad cannot erase ink already drawn.
                pixels[y][x] = std::max(pixels[y][x], alpha);
            }
    }
    void retain(GlyphTexture&) override {}

    uint8_t pixels[kSize][kSize] = {};

  private:
    GlyphSink* m_previous;
};

} // namespace

TEST(GlyphTexture, DrawnTextShowsEachGlyphImageUprightAtItsPlacement)
{
    // Two glyphs whose images tell top from bottom and left from right.
    const std::vector<uint8_t> tee = {15, 15, 15, 15, 0, 8, 0, 0, 0, 8, 0, 0};
    const std::vector<uint8_t> ell = {15, 0, 0, 15, 0, 0, 15, 0, 0, 15, 15, 5};
    datakit::FontSource source;
    source.ascent = 6;
    source.descent = -2;
    datakit::FontGlyph t;
    t.codePoint = 'T';
    t.image = {4, 3, 0, 0, tee};
    // T's right bearing 2 plus L's left bearing 1 put L at 4 + 2 + 1 = 7.
    t.rightBearing = 2;
    datakit::FontGlyph l;
    l.codePoint = 'L';
    l.image = {3, 4, 0, 0, ell};
    // A depth of 1 lowers L one unit below T's baseline placement.
    l.depth = 1;
    l.leftBearing = 1;
    source.glyphs = {t, l};
    FontHandle font(source);

    Format format;
    layoutText("TL", -1, -1, font.get(), 0, -1, 0, 1 + 8, format);
    RasterSink target;
    const float originX = 10, originY = 40;
    Format::drawPlain(Transform2x3::translation(originX, originY), format, -1, 0xFFFFFF, 255);

    // Expected: each image's first row at the top of its quad.
    uint8_t expected[RasterSink::kSize][RasterSink::kSize] = {};
    // Image row r is written at height - 1 - r above the placement because y points up, so row 0
    // ends up at the top.
    for (size_t i = 0; i < format.getGlyphCount(); ++i)
    {
        const GlyphPlacement& placement = format.getGlyph(i);
        const GlyphRecord& record = font->getGlyph(placement.glyph);
        const std::vector<uint8_t>& image = record.codePoint == 'T' ? tee : ell;
        for (int r = 0; r < record.height; ++r)
            for (int col = 0; col < record.width; ++col)
            {
                const int x = int(originX) + placement.x + col;
                const int y = int(originY) + placement.y + (record.height - 1 - r);
                expected[y][x] = uint8_t(image[size_t(r * record.width + col)] * 255 / 15);
            }
    }
    EXPECT_EQ(format.getGlyph(1).x, 4 + 2 + 1);
    EXPECT_EQ(format.getGlyph(1).y, format.getGlyph(0).y - 1);
    int inked = 0;
    for (int y = 0; y < RasterSink::kSize; ++y)
        for (int x = 0; x < RasterSink::kSize; ++x)
        {
            EXPECT_EQ(target.pixels[y][x], expected[y][x]) << "at " << x << ", " << y;
            inked += expected[y][x] != 0;
        }
    // T has 4 + 1 + 1 = 6 nonzero pixels and L has 1 + 1 + 1 + 3 = 6, so 12 are inked in all.
    EXPECT_EQ(inked, 4 + 2 + 6);
}
