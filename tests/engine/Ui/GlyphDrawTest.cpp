/*
 * Checks GlyphDrawer against a real device from DrawFixture: while a drawer is alive it is the
 * text glyph sink, and glyph draws become recorded draws that sample glyph textures held in shards
 * of a shared pool. The first test lays out text, renders the recording and compares every pixel
 * with the boxes the layout placed; the second checks that a glyph texture reuses its shard and
 * stays cached while a pending draw still holds it.
 */
#include "engine/Ui/GlyphDraw.h"

#include "engine/text/Layout.h"
#include "tests/engine/gfx/DrawFixture.h"
#include "tests/engine/text/TextFixtures.h"

using namespace Zentrel;
using namespace DrawTest;
using text_test::FontHandle;

namespace
{

using GlyphDrawTest = DrawFixture;

// Solid boxes of different sizes, and an empty space.
datakit::FontSource boxFont()
{
    datakit::FontSource source;
    source.ascent = 8;
    source.descent = -2;
    source.lineGap = 1;
    datakit::FontGlyph space = text_test::boxGlyph(' ', 3, 1);
    // The space keeps its 3 by 1 size but all three pixels are zeroed, so it takes room in the
    // line yet inks nothing.
    space.image.pixels.assign(3, 0);
    source.glyphs = {space, text_test::boxGlyph('A', 6, 6), text_test::boxGlyph('B', 4, 8)};
    return source;
}

} // namespace

TEST_F(GlyphDrawTest, ALaidOutLineShowsItsGlyphsWhereTheLayoutPlacedThem)
{
    FontHandle font(boxFont());
    Text::Format format;
    // "AB" fills the first line; the second "A" wraps to the next one.
    Text::layoutText("AB A", -1, -1, font.get(), 0, 12, 0, 1 + 8, format);
    ASSERT_EQ(format.getGlyphCount(), 3u);
    EXPECT_NE(format.getGlyph(2).line, format.getGlyph(0).line);

    // Glyph units are pixels, y up, with the origin at (2, 28) from the bottom left.
    const float originX = 2.0f, originY = 28.0f;
    // One pixel is 2 / kSize in clip space, and subtracting 1 maps pixel 0 to the clip edge at -1.
    const float scale = 2.0f / float(kSize);
    const Text::Transform2x3 toClip{scale, 0.0f, 0.0f, scale, originX * scale - 1.0f, originY * scale - 1.0f};
    Gfx::BasicDrawRecording recording;
    {
        Ui::GlyphDrawer drawer(recording, s_device);
        EXPECT_EQ(Text::getGlyphSink(), &drawer);
        Text::Format::drawPlain(toClip, format, -1, 0x00FF00, 255);
    }
    // Ending the drawer's scope leaves no sink installed.
    EXPECT_EQ(Text::getGlyphSink(), nullptr);
    ASSERT_EQ(recording.size(), 3u);
    // Both "A"s sample one shard; "B" has its own place in the same pool.
    EXPECT_EQ(recording.stateAt(0).view, recording.stateAt(2).view);
    EXPECT_EQ(recording.stateAt(0).blend, 1);
    recording.run(*m_module);
    submit();

    int inked = 0;
    for (int y = 0; y < int(kSize); ++y)
        for (int x = 0; x < int(kSize); ++x)
        {
            bool inside = false;
            for (size_t i = 0; i < format.getGlyphCount(); ++i)
            {
                const Text::GlyphPlacement& placement = format.getGlyph(i);
                const Text::GlyphRecord& record = font->getGlyph(placement.glyph);
                const int left = int(originX) + placement.x, bottom = int(originY) + placement.y;
                inside |= x >= left && x < left + record.width && y >= bottom && y < bottom + record.height;
            }
            inked += inside;
            const Pixel expected = inside ? Pixel{0, 255, 0, 255} : Pixel{0, 0, 0, 255};
            // Readback rows run top down while glyph y runs up, so row kSize - 1 - y matches glyph
            // y.
            const Pixel actual = pixel(uint32_t(x), kSize - 1 - uint32_t(y));
            EXPECT_TRUE(near(actual, expected)) << "at " << x << ", " << y << ": " << actual[0] << " "
                                                << actual[1] << " " << actual[2] << " " << actual[3];
        }
    // Inked pixels: each 6 by 6 A gives 36 and the 4 by 8 B gives 32; the space adds none.
    EXPECT_EQ(inked, 36 + 32 + 36);
}

TEST_F(GlyphDrawTest, AGlyphTextureKeepsItsShardAndPendingDrawsKeepTheTexture)
{
    {
        FontHandle font(boxFont());
        Text::GlyphTexture* texture = Text::GlyphTexture::get(*font, font->findGlyph('B', 0), -1);
        const Gfx::TextureShardPtr shard = Ui::GlyphDrawer::shardOf(*texture, s_device);
        // A second shardOf call returns the same shard rather than allocating again.
        EXPECT_EQ(Ui::GlyphDrawer::shardOf(*texture, s_device), shard);
        EXPECT_EQ(shard->width(), 8u);
        EXPECT_EQ(shard->height(), 16u);

        Gfx::BasicDrawRecording recording;
        {
            Ui::GlyphDrawer drawer(recording, s_device);
            texture->draw(Text::Transform2x3::translation(0, 0), 0xFFFFFF, 0); // alpha 0: kept, not drawn
            texture->draw(Text::Transform2x3::translation(0, 0), 0xFFFFFF, 255);
        }
        EXPECT_EQ(recording.size(), 1u);
        // Three references while the recording still holds the pending draw.
        EXPECT_EQ(texture->getRefCount(), 3u);
        texture->release();
        // Still cached after the release because the recording's draw keeps the texture.
        EXPECT_EQ(Text::GlyphTexture::getCachedCount(), 1u);
        recording.clear();
    }
    // Once the recording is cleared and the font handle gone, the cache is empty.
    EXPECT_EQ(Text::GlyphTexture::getCachedCount(), 0u);
}
