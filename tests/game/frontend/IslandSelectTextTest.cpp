// The island select's name banner: typing by bytes, the text kept by pointer, and the
// outline drawn under the white text at the control's position.
#include "game/frontend/IslandSelectText.h"

#include "engine/Core/Process.h"
#include "engine/text/Font.h"
#include "engine/text/GlyphTexture.h"
#include "game/widgets/UiResources.h"
#include "tests/game/frontend/FrontEndFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Zentrel;
using frontend_test::ResourceDir;

namespace
{

// The glyph quads drawn on this thread: whether each is an outline, its colour and
// its lower left corner.
class GlyphLog : public Zentrel::Text::GlyphSink
{
public:
    struct Entry
    {
        bool outline;
        uint32_t rgb;
        float x;
        float y;
    };
    // The constructor installs this log as the glyph sink and keeps the sink it replaced, which
    // the destructor restores, so nested logs must end in the reverse order of their creation.
    GlyphLog() : m_previous(Zentrel::Text::setGlyphSink(this)) {}
    ~GlyphLog() { Zentrel::Text::setGlyphSink(m_previous); }
    void drawGlyph(Zentrel::Text::GlyphTexture& texture, const Corner corners[4], bool, uint32_t word) override
    {
        // The colour word is read in memory byte order, and its first three bytes are packed high
        // to low into 0xRRGGBB, so bytes FF FF FF give 0xFFFFFF; the fourth byte is dropped. A
        // texture variant of zero or more is counted as an outline quad.
        const auto* c = reinterpret_cast<const uint8_t*>(&word);
        entries.push_back({texture.getVariant() >= 0, uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2], corners[0].x,
                           corners[0].y});
    }
    // The log keeps no textures, so retaining one does nothing.
    void retain(Zentrel::Text::GlyphTexture&) override {}

    std::vector<Entry> entries;

private:
    Zentrel::Text::GlyphSink* m_previous;
};

class IslandSelectTextTest : public ::testing::Test
{
protected:
    // Writes a size-20 banner font, loads it, and hangs the banner under a plain parent control on
    // the tree's root at (0, 430).
    IslandSelectTextTest()
    {
        resources.font("Banner.font", 20);
        font = loadFont("Banner.font");
        parent = std::make_unique<Ui::Control>(process.get(), tree->getRoot());
        banner = std::make_unique<IslandSelectText>(parent.get(), 0.0f, 430.0f, font.get());
    }
    // The banner is made as a child of the parent, so it goes first, and both go before the tree
    // is released.
    ~IslandSelectTextTest() override
    {
        banner.reset();
        parent.reset();
        tree->release();
    }

    // Rebuilds the laid-out text by mapping each glyph back to its code point, narrowed to one
    // char, so only single-byte characters read back faithfully.
    std::string shown() const
    {
        std::string text;
        const Zentrel::Text::Format& layout = banner->getLayout();
        for (size_t i = 0; i < layout.getGlyphCount(); ++i)
            text += char(font->getGlyph(layout.getGlyph(i).glyph).codePoint);
        return text;
    }

    ResourceDir resources;
    IntrusivePtr<Process> process = Process::create();
    Ui::VisibleTree* tree = Ui::VisibleTree::create();
    Zentrel::Text::FontRef font;
    std::unique_ptr<Ui::Control> parent;
    std::unique_ptr<IslandSelectText> banner;
};

TEST_F(IslandSelectTextTest, DefaultsWaitThenTypeTheDefaultLineByteByByte)
{
    EXPECT_STREQ(banner->getText(), "Choose a destination");
    // The default line is 20 bytes long. Its first byte appears on the 21st draw and the next one
    // 21 draws later.
    EXPECT_EQ(banner->getTextLength(), 20);
    EXPECT_FALSE(banner->isEnabled());
    for (int i = 0; i < 20; ++i)
        tree->draw();
    EXPECT_EQ(shown(), "");
    tree->draw(); // the first step
    EXPECT_EQ(shown(), "C");
    for (int i = 0; i < 20; ++i)
        tree->draw();
    EXPECT_EQ(shown(), "C");
    tree->draw();
    EXPECT_EQ(shown(), "Ch");
}

TEST_F(IslandSelectTextTest, TypingRevealsBytesSoAMultiByteCharacterTakesSeveralSteps)
{
    // With no wait and an interval of 1, a byte is revealed on every second draw (draws 1, 3 and
    // 5), as the counts 1, 1, 2, 2, 3, 3 show.
    banner->revealCountdown = 0;
    banner->revealInterval = 1;
    // Three bytes: one single-byte character followed by a two-byte sequence, each byte taking its
    // own step.
    const char* text = "a\xC3\xA9";
    banner->setText(text);
    EXPECT_EQ(banner->getTextLength(), 3);
    std::vector<uint16_t> revealed;
    for (int i = 0; i < 6; ++i)
    {
        tree->draw();
        revealed.push_back(banner->getRevealed());
    }
    EXPECT_EQ(revealed, (std::vector<uint16_t>{1, 1, 2, 2, 3, 3}));
    EXPECT_TRUE(banner->isFinished());

    // An empty text finishes on its first step.
    banner->clear();
    banner->setText("");
    EXPECT_FALSE(banner->isFinished());
    banner->revealCountdown = 0;
    tree->draw();
    EXPECT_TRUE(banner->isFinished());
    EXPECT_EQ(shown(), "");
}

// A text with equal content but another buffer keeps the first pointer and its progress; only
// after clear() does a new pointer take over, with the reveal back at 0.
TEST_F(IslandSelectTextTest, SameContentKeepsThePointerWhileClearThenSetRestarts)
{
    banner->revealCountdown = 0;
    banner->revealInterval = 1;
    char first[] = "Ice";
    char second[] = "Ice";
    banner->setText(first);
    tree->draw();
    tree->draw();
    tree->draw();
    // Three draws at interval 1 reveal bytes on draws 1 and 3, giving 2.
    ASSERT_EQ(banner->getRevealed(), 2);
    banner->setText(second);
    EXPECT_EQ(banner->getText(), first);
    EXPECT_EQ(banner->getRevealed(), 2);

    banner->clear();
    EXPECT_STREQ(banner->getText(), "");
    banner->setText(second);
    EXPECT_EQ(banner->getText(), second);
    EXPECT_EQ(banner->getRevealed(), 0);
    EXPECT_FALSE(banner->isFinished());
}

TEST_F(IslandSelectTextTest, TypingALongTextStopsAtTheBuffer)
{
    banner->revealCountdown = 0;
    banner->revealInterval = 1;
    const std::string text(300, 'x');
    banner->setText(text.c_str());
    // At one byte per two draws, 600 draws are enough for all 300 bytes.
    for (int i = 0; i < 600; ++i)
        tree->draw();
    EXPECT_TRUE(banner->isFinished());
    // The revealed count reaches all 300 bytes, but the shown glyphs stop at kTypingBuffer - 1.
    EXPECT_EQ(banner->getRevealed(), 300);
    EXPECT_EQ(shown(), std::string(IslandSelectText::kTypingBuffer - 1, 'x'));
}

TEST_F(IslandSelectTextTest, WithoutTypingShowsTheWholeTextOutlinedInBlackUnderWhite)
{
    banner->revealCountdown = 0;
    // An interval of 0 shows the whole text on the first draw.
    banner->revealInterval = 0;
    banner->setText("Ab");
    GlyphLog log;
    tree->draw();
    EXPECT_EQ(shown(), "Ab");
    // Each glyph is drawn twice: first the two black outline quads, then the two white ones.
    ASSERT_EQ(log.entries.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(log.entries[i].outline, i < 2) << i;
        EXPECT_EQ(log.entries[i].rgb, i < 2 ? 0x000000u : 0xFFFFFFu) << i;
    }
    // Centred on the control's position: the two 20-unit glyphs start at x -20 and 0,
    // around y 430.
    EXPECT_FLOAT_EQ(log.entries[2].x, -20.0f);
    EXPECT_FLOAT_EQ(log.entries[3].x, 0.0f);
    EXPECT_NEAR(log.entries[2].y, 430.0f, 20.0f);

    // Moving the control moves the text; the layout is made again on every draw.
    banner->setPosition(100.0f, 0.0f);
    log.entries.clear();
    tree->draw();
    ASSERT_EQ(log.entries.size(), 4u);
    // Moving x by 100 moves the first white glyph from -20 to 80.
    EXPECT_FLOAT_EQ(log.entries[2].x, 80.0f);
    EXPECT_NEAR(log.entries[2].y, 0.0f, 20.0f);
}

} // namespace
