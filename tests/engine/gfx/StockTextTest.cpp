/*
 * Renders StockText through the DrawFixture's device. Each test records a text draw into a
 * BasicDrawRecording, runs it into the fixture's module, inspects the pending DrawIndexed
 * commands, and then submits. Font resources are built once, by the first SetUp, from the suite's
 * shared device. They are released in TearDownTestSuite before the fixture's own suite teardown
 * runs.
 */
#include "DrawFixture.h"

#include "engine/gfx/StockText.h"

#include <string>

using namespace Zentrel::Gfx;
using namespace DrawTest;

namespace {

class StockTextTest : public DrawFixture
{
protected:
    void SetUp() override
    {
        DrawFixture::SetUp();
        // Built lazily on the first test and then shared by every later StockText in the suite.
        if (!s_fonts)
            s_fonts = std::make_shared<StockFontResources>(s_device);
        m_text = std::make_unique<StockText>(s_fonts);
    }
    static void TearDownTestSuite()
    {
        // Reset before the base teardown so the fonts are released ahead of anything that teardown
        // releases.
        s_fonts.reset();
        DrawFixture::TearDownTestSuite();
    }

    static inline std::shared_ptr<StockFontResources> s_fonts;
    std::unique_ptr<StockText> m_text;
    BasicDrawRecording m_recording;
};

} // namespace

TEST_F(StockTextTest, OutlinedGlyphDrawsOverItsOutline)
{
    const float blue[4] = {0, 0, 1, 1};
    // Ends the fixture's frame and starts a new one with blue, the colour the last checks expect
    // wherever nothing is drawn.
    m_module->frameEnd();
    startFrame(blue);
    m_text->selectFont(2); // the design pixel for pixel
    m_text->setOutline(true);
    // Pixels with y up; the block's bottom left at (8, 8).
    const float affine[6] = {1.0f / 16, 0, 0, 1.0f / 16, 8.0f / 16 - 1, 8.0f / 16 - 1};
    m_text->draw(m_recording, affine, "I", -1, -1, 0, kStockTextLeftAtZero | kStockTextBottomAtZero);
    m_recording.run(*m_module);
    // The glyph and its outline go out as a single indexed draw.
    EXPECT_EQ(countPending<gpu::cmd::DrawIndexed>(), 1u);
    submit();
    // 'I' stands on the baseline two pixels above the block's bottom: x 8..10, y 10..16.
    auto at = [&](int x, int yUp) { return pixel(x, kSize - 1 - yUp); };
    EXPECT_TRUE(near(at(9, 13), {255, 255, 255, 255}));  // the stem
    EXPECT_TRUE(near(at(9, 16), {255, 255, 255, 255}));  // the top bar
    EXPECT_TRUE(near(at(8, 13), {0, 0, 0, 255}));        // beside the stem: outline
    EXPECT_TRUE(near(at(11, 16), {0, 0, 0, 255}));       // the outline's edge
    EXPECT_TRUE(near(at(6, 13), {0, 0, 255, 255}));      // beyond it
    EXPECT_TRUE(near(at(9, 18), {0, 0, 255, 255}));
}

TEST_F(StockTextTest, SettingsResetAndLongTextIsDrawnInChunks)
{
    m_text->setOutline(true);
    m_text->setColours(0xFF0000FFu, 0xFFFFFFFFu);
    // reset clears both the outline and the colours set just above.
    m_text->reset();
    const float affine[6] = {1.0f / 16, 0, 0, 1.0f / 16, 0, 0};
    const std::string text(5000, 'A');
    m_text->selectFont(2);
    m_text->draw(m_recording, affine, text.c_str(), -1, -1, 0, 0);
    // However long the text, the draw is recorded as one command.
    ASSERT_EQ(m_recording.size(), 1u);
    EXPECT_EQ(m_recording.stateAt(0).blend, 1);
    m_recording.run(*m_module);
    // No outline after the reset: 5000 glyphs are 4096 and 904.
    std::vector<uint32_t> counts;
    for (const gpu::Command& command : m_context->pending())
        if (auto* draw = std::get_if<gpu::cmd::DrawIndexed>(&command))
            counts.push_back(draw->indexCount);
    // Each chunk holds at most 4096 glyphs of six indices (two triangles), so 5000 glyphs split
    // into 4096 and 5000 - 4096 = 904.
    EXPECT_EQ(counts, (std::vector<uint32_t>{4096 * 6, 904 * 6}));
    submit();
}

TEST_F(StockTextTest, EmptyTextRecordsACommandWithoutGlyphs)
{
    const float affine[6] = {1, 0, 0, 1, 0, 0};
    m_text->draw(m_recording, affine, "", -1, -1, 0, 0);
    // Empty text still records a command, but running it issues no draw.
    EXPECT_EQ(m_recording.size(), 1u);
    m_recording.run(*m_module);
    EXPECT_EQ(countPending<gpu::cmd::DrawIndexed>(), 0u);
    submit();
}
