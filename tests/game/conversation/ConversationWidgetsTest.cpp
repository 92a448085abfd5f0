// The conversation bubble and portrait on their own: pages, typing, markup, the
// open and close slides, expiry, and the portrait's layers and slide positions.
#include "tests/game/conversation/ConversationFixture.h"

using npc_test::ConversationTest;
using npc_test::kAdvance;

namespace
{

using Bubble = ConversationTextBubble;

class BubbleTest : public ConversationTest
{
protected:
    // Every bubble is built on the manager's bubble layer with the same background image, so the
    // tests below vary only its text and role.
    std::unique_ptr<Bubble> makeBubble(const char* text)
    {
        return std::make_unique<Bubble>(manager.get(), &manager->getBubbleLayer(), text, "textbox_main.image");
    }
    // Opens the bubble and runs until it has settled.
    void open(Bubble& bubble)
    {
        bubble.slideUp(Tween::Linear, 0.15f);
        // Waiting on isOpen rather than the shown state matters: a later test shows isOpen turns
        // true only a few steps after the state becomes shown, so callers get a bubble whose slide
        // is fully over.
        stepUntil([&] { return bubble.isOpen(); });
    }
};

} // namespace

// Seven newline-separated lines fill pages three lines at a time, giving 3, 3 and 1; a bubble that
// has not been slid up stays in the waiting state.
TEST_F(BubbleTest, SevenLinesGiveThreePagesAndTheAdvanceControlCompletesTypingThenTurnsThePage)
{
    auto bubble = makeBubble("a1\na2\na3\nb1\nb2\nb3\nc1");
    ASSERT_EQ(bubble->getPageCount(), 3u);
    EXPECT_EQ(bubble->getPageFormat(0).getLineCount(), 3u);
    EXPECT_EQ(bubble->getPageFormat(1).getLineCount(), 3u);
    EXPECT_EQ(bubble->getPageFormat(2).getLineCount(), 1u);
    EXPECT_EQ(bubble->getState(), Bubble::kWaiting);

    open(*bubble);
    EXPECT_EQ(bubble->getState(), Bubble::kShown);
    EXPECT_FALSE(bubble->isTextRevealed());
    // An advance while the page is still typing reveals the whole page but keeps page 0; only a
    // later advance on a revealed page turns to page 1, which starts typing again.
    step(kAdvance);
    EXPECT_TRUE(bubble->isTextRevealed());
    EXPECT_EQ(bubble->getPage(), 0);
    step();
    step(kAdvance);
    EXPECT_EQ(bubble->getPage(), 1);
    // pageText joins the page's lines without separators, so the second page reads as the three
    // lines run together.
    EXPECT_EQ(pageText(*bubble), "b1b2b3");
    EXPECT_FALSE(bubble->isTextRevealed()) << "the new page types out";
    stepUntil([&] { return bubble->isTextRevealed(); });
    step(kAdvance);
    EXPECT_EQ(bubble->getPage(), 2);
    EXPECT_TRUE(bubble->isOnLastPage());
    // On the last page, once it is revealed, an advance leaves the page at 2, since there is no
    // page beyond it.
    stepUntil([&] { return bubble->isLastPageRevealed(); });
    step(kAdvance);
    EXPECT_EQ(bubble->getPage(), 2);
}

// Each word is 30 glyphs (600 units); two words with their space need 61 glyphs, over the 39 a
// line holds, so every word gets its own line: 40 lines at three a page make 13 full pages plus
// one with a single line.
TEST_F(BubbleTest, ALongTextWrapsAt782AndKeepsEveryPage)
{
    // 20 units a glyph: 39 glyphs fill a line.
    std::string text;
    for (int line = 0; line < 40; ++line)
        text += std::string(30, 'x') + " ";
    auto bubble = makeBubble(text.c_str());
    EXPECT_EQ(bubble->getPageCount(), 14u) << "40 lines, none dropped";
    // The laid-out width of each page, maxX minus minX, must fit within kLineWidth.
    for (size_t page = 0; page < bubble->getPageCount(); ++page)
        EXPECT_LE(bubble->getPageFormat(page).getLayoutBounds()->maxX -
                      bubble->getPageFormat(page).getLayoutBounds()->minX,
                  Bubble::kLineWidth);
}

TEST_F(BubbleTest, ANamePrefixShowsAtOnceAndTypingStartsAfterIt)
{
    auto bubble = makeBubble("Nadia: hello");
    // The reveal start is the index just past the prefix: a five-letter name, a colon and a space
    // make 7 characters, so typing begins at 7.
    EXPECT_EQ(bubble->getRevealStart(), 7);
    bubble->slideUp(Tween::Linear, 0.15f);
    step();
    // Progress stays at 0 while the box grows, then jumps to the reveal start once shown.
    EXPECT_EQ(bubble->getText().progress, 0.0f) << "nothing shows while the box grows";
    stepUntil([&] { return bubble->getState() == Bubble::kShown; });
    // After reaching the shown state, typing has moved at most a little past the prefix, so
    // progress lies in [7, 9).
    EXPECT_GE(bubble->getText().progress, 7.0f);
    EXPECT_LT(bubble->getText().progress, 9.0f);

    bubble->setText("Bram: hi");
    // On a bubble already shown, setText jumps progress straight to the new prefix length: a
    // four-letter name, colon and space give 6.
    EXPECT_EQ(bubble->getText().progress, 6.0f) << "a new text on a shown bubble jumps too";
    bubble->setText("No prefix:here");
    // -1 is the value for a text with no name prefix.
    EXPECT_EQ(bubble->getRevealStart(), -1);
}

TEST_F(BubbleTest, VoicePrefixAndHighlightMarkup)
{
    // A 32-character voice name is still stripped from the shown text, yet the table expects no
    // voice to play for it.
    const std::string longName(32, 'v');
    // Each case gives the input, the text left to show after markup is removed, and the voice
    // expected. A leading '#...#' names a voice; in the second case the name runs to the last '#',
    // keeping the inner one. Colour tags become <1> and <0>, while tags with non-hex digits or cut
    // short stay as written.
    const struct
    {
        std::string text;
        std::string shown;
        const char* voice; // null: no voice plays
    } cases[] = {
        {"#vo_orla_hi#Hello", "Hello", "vo_orla_hi"},
        {"#vo_a#b#Text", "Text", "vo_a#b"},
        {"#no second hash", "#no second hash", nullptr},
        {"#" + longName + "#Quiet", "Quiet", nullptr},
        {"A [FFAA00]bright[/FFAA00] word", "A <1>bright<0> word", nullptr},
        {"[12345G] and [GGGGGG] stay", "[12345G] and [GGGGGG] stay", nullptr},
        {"cut [FFAA00", "cut [FFAA00", nullptr},
        {"cut [/FFAA0", "cut [/FFAA0", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Recording playOrder's size first means only voices queued while this case's bubble was
        // built are collected, each mapped to its wave name and expected as the voice name plus
        // ".wave".
        const size_t before = audio.playOrder.size();
        auto bubble = makeBubble(c.text.c_str());
        EXPECT_EQ(bubble->getShownText(), c.shown);
        std::vector<std::string> voices;
        for (size_t i = before; i < audio.playOrder.size(); ++i)
            voices.push_back(audio.voices.at(audio.playOrder[i]).wave);
        EXPECT_EQ(voices, c.voice ? std::vector<std::string>{std::string(c.voice) + ".wave"}
                                  : std::vector<std::string>{});
    }

    auto bubble = makeBubble("A [FFAA00]bright[/FFAA00] word");
    ConversationText& text = bubble->getText();
    // The shown text has 13 glyphs; glyphs 2 to 7 are the highlighted word, while glyph 0 before
    // it and glyph 8 after it keep the normal text colour.
    ASSERT_EQ(text.getGlyphCount(), 13u);
    EXPECT_EQ(text.getGlyph(0).colour, Bubble::kTextColour);
    EXPECT_EQ(text.getGlyph(2).colour, Bubble::kHighlightColour);
    EXPECT_EQ(text.getGlyph(7).colour, Bubble::kHighlightColour);
    EXPECT_EQ(text.getGlyph(8).colour, Bubble::kTextColour);
}

TEST_F(BubbleTest, OpensGrowingAndExpiresOnlyWhenClosedWithExpiry)
{
    auto bubble = makeBubble("Box");
    bubble->setPosition(100.0f, 200.0f);
    step();
    EXPECT_EQ(bubble->getBackground().getTransform().d, 0.0f) << "a waiting box has no height";
    EXPECT_FALSE(bubble->isOpen());
    bubble->slideUp(Tween::Linear, 0.15f);
    for (int frame = 0; frame < 4; ++frame)
        step();
    // The expected 4/9 means the 0.15 s linear slide spans nine steps, so the vertical scale d
    // grows by 1/9 each step.
    EXPECT_NEAR(bubble->getBackground().getTransform().d, 4.0f / 9.0f, 0.01f);
    // Text at the box's top left inside: 800 x 200 box.
    EXPECT_FLOAT_EQ(bubble->getText().getNode().getTransform().tx, 100.0f - 400.0f + 42.0f);
    EXPECT_FLOAT_EQ(bubble->getText().getNode().getTransform().ty, 200.0f + 100.0f - 49.0f);
    stepUntil([&] { return bubble->getState() == Bubble::kShown; });
    EXPECT_FALSE(bubble->isOpen()) << "open only 1/15 s past the end";
    // Five more steps make isOpen true, so it lags the shown state by a few frames.
    for (int frame = 0; frame < 5; ++frame)
        step();
    EXPECT_TRUE(bubble->isOpen());

    // Closing without expiry makes isOpen false during the slide. Once settled it reads as open
    // again, with zero height, and the bubble is not expired.
    bubble->close(false, Tween::Linear, 0.15f);
    EXPECT_FALSE(bubble->isOpen());
    for (int frame = 0; frame < 30; ++frame)
        step();
    EXPECT_TRUE(bubble->isOpen()) << "a settled close counts as open too";
    EXPECT_EQ(bubble->getBackground().getTransform().d, 0.0f);
    EXPECT_FALSE(bubble->isExpired());

    auto option = makeBubble("Option");
    // With the option role, the whole text is revealed on reaching the shown state. close(true,
    // ...) must mark it expired within the 20-step limit given to stepUntil.
    option->role = Bubble::kOption;
    option->slideUp(Tween::Linear, 0.15f);
    stepUntil([&] { return option->getState() == Bubble::kShown; });
    EXPECT_TRUE(option->isTextRevealed()) << "an option shows its whole text";
    option->close(true, Tween::Linear, 0.15f);
    stepUntil([&] { return option->isExpired(); }, 20);
}

TEST_F(ConversationTest, PortraitLayersNestWithTheirDrawParameters)
{
    // A three-layer portrait chains its layers: the first is a child of the visible node and each
    // later one a child of the layer before, with draw parameters 0, −4 and −8.
    ConversationPortrait portrait(manager.get(), &manager->getBubbleLayer(), "Bram", 1);
    ASSERT_EQ(portrait.getLayerCount(), 3u);
    const float params[] = {0.0f, -4.0f, -8.0f};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(portrait.getLayer(i).getDrawParamValue(), params[i]) << i;
    EXPECT_EQ(portrait.getLayer(0).getParent(), portrait.getVisible());
    EXPECT_EQ(portrait.getLayer(1).getParent(), &portrait.getLayer(0));
    EXPECT_EQ(portrait.getLayer(2).getParent(), &portrait.getLayer(1));

    ConversationPortrait single(manager.get(), &manager->getBubbleLayer(), "Orla_sad", 0);
    EXPECT_EQ(single.getLayerCount(), 1u);
    // exists is true for the two base speaker names and false for one suffixed name and for the
    // empty string.
    EXPECT_TRUE(ConversationPortrait::exists("Bram"));
    EXPECT_TRUE(ConversationPortrait::exists("Orla"));
    EXPECT_FALSE(ConversationPortrait::exists("Orla_happy"));
    EXPECT_FALSE(ConversationPortrait::exists(""));
}

TEST_F(ConversationTest, PortraitsSlideInFromTheirSideAndTheRightOneIsMirrored)
{
    const struct
    {
        const char* speaker;
        int32_t side;
        float width, height, mirror;
    } cases[] = {{"Orla", 0, 300.0f, 500.0f, 1.0f}, {"Bram", 1, 400.0f, 600.0f, -1.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.speaker);
        ConversationPortrait portrait(manager.get(), &manager->getBubbleLayer(), c.speaker, c.side);
        // s is −1 for side 0 and +1 otherwise. With a 300-wide portrait on side 0, hidden x is
        // −(960 + 150) = −1110, just off the left edge; shown x is −(960 − 150) = −810. Shown y is
        // 250 − 540 = −290, putting its bottom at −540.
        const float s = c.side == 0 ? -1.0f : 1.0f;
        EXPECT_FLOAT_EQ(portrait.getHiddenX(), s * (960.0f + c.width / 2.0f));
        EXPECT_FLOAT_EQ(portrait.getShownX(), s * (960.0f - c.width / 2.0f));
        EXPECT_FLOAT_EQ(portrait.getShownY(), c.height / 2.0f - 540.0f);
        const Zentrel::Ui::Transform& base = portrait.getLayer(0).getTransform();
        // Only the side-1 portrait's base layer is mirrored, through a horizontal scale a of −1.
        EXPECT_EQ(base.a, c.mirror);
        EXPECT_FLOAT_EQ(base.tx, portrait.getHiddenX());

        portrait.slideIn(Tween::Linear, 0.5f);
        // The expected values imply the 0.5 s slide spans 30 steps; after 15, the base layer is
        // halfway between hidden and shown x and at half alpha.
        for (int frame = 0; frame < 15; ++frame)
            step();
        EXPECT_NEAR(portrait.getLayer(0).getTransform().tx, (portrait.getHiddenX() + portrait.getShownX()) / 2.0f,
                    0.5f);
        EXPECT_NEAR(portrait.getLayer(0).getAlpha(), 0.5f, 0.01f);
        stepUntil([&] { return portrait.isSlideDone(); });
        EXPECT_FLOAT_EQ(portrait.getLayer(0).getTransform().tx, portrait.getShownX());
        portrait.slideOut(Tween::Linear, 0.5f);
        stepUntil([&] { return portrait.isSlideDone(); });
        step();
        EXPECT_FLOAT_EQ(portrait.getLayer(0).getTransform().tx, portrait.getHiddenX());
        EXPECT_FLOAT_EQ(portrait.getLayer(0).getAlpha(), 0.0f);
    }
    // Each of the two portraits played the slide-in sound once and the slide-out sound once.
    EXPECT_EQ(played(ConversationPortrait::kSlideInSound), 2);
    EXPECT_EQ(played(ConversationPortrait::kSlideOutSound), 2);
}
