// The credits: the script read line by line into a roll of text, blank and picture
// items, its faults, and the roll scrolled, sped up and ended through the frame loop.
#include "engine/Core/Exception.h"
#include "game/app/GameControls.h"
#include "game/frontend/Credits.h"
#include "game/widgets/UiResources.h"
#include "tests/game/frontend/EndingFixture.h"
#include "tests/support/ErrorText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using frontend_test::EndingTest;
using frontend_test::GlyphRecorder;

namespace
{

class CreditsTest : public EndingTest
{
protected:
    void SetUp() override
    {
        EndingTest::SetUp();
        if (HasFatalFailure())
            return;
        files().font("Credits0.font", 20, 1);
        files().font("Credits1.font", 10, 1);
        files().image("Crest.image", 100, 200, 50, 100);
        files().image("Tall.image", 100, 2000, 50, 1000);
        addGameStrings({{"credits_team", "Team"}, {"credits_none", ""}});
        style0 = loadFont("Credits0.font");
        style1 = loadFont("Credits1.font");
        Credits::makeFontSet(fonts, style0.get(), style1.get());
    }
    void TearDown() override
    {
        style0.reset();
        style1.reset();
        EndingTest::TearDown();
    }

    void build(const std::string& text, CreditsRoll& roll)
    {
        Credits::buildRoll(reinterpret_cast<const uint8_t*>(text.data()), text.size(), fonts,
                           style1->getLineHeight(), roll);
    }
    void writeScript(const std::string& text)
    {
        files().write(Credits::kScript, std::vector<uint8_t>(text.begin(), text.end()));
    }
    // Runs the credits; the frame (of the script's count) in which the fade-out had
    // begun, or 0.
    int runCredits(std::function<void(int)> each = nullptr)
    {
        int fadeFrame = 0;
        runScript(
            [&, each](int frame) {
                if (!fadeFrame && Transition::state().target == 0.0f)
                    fadeFrame = frame;
                if (each)
                    each(frame);
            },
            2000);
        RunCredits(*app);
        return fadeFrame;
    }

    Zentrel::Text::FontRef style0;
    Zentrel::Text::FontRef style1;
    Zentrel::Text::FontSet fonts;
};

TEST_F(CreditsTest, LinesAreReadAsDirectivesTextAndMacros)
{
    using Kind = Credits::Line::Kind;
    const struct
    {
        const char* line;
        Kind kind;
        const char* value;
    } cases[] = {
        {"#image Crest.image", Kind::Image, "Crest.image"},
        {"#image \t \"Crest.image\"  ", Kind::Image, "Crest.image"},
        {"#image \"Two words.image\"", Kind::Image, "Two words.image"},
        {"#image\tCrest.image", Kind::Image, "Crest.image"},
        {"#image Art/..Crest..image", Kind::Image, "Art/..Crest..image"},
        {"Plain text", Kind::Text, "Plain text"},
        {"", Kind::Text, ""},
        {"$(loc:credits_team) lead", Kind::Text, "Team lead"},
        {"Cost $5 $ (x)", Kind::Text, "Cost $5 $ (x)"},
        {"a$(any)b", Kind::Text, "ab"},
        {"$(loc:credits_none)", Kind::None, ""},
        {"$(other)$(more)", Kind::None, ""},
        {"$(a$(b)c", Kind::Text, "c"},
        {" #image Crest.image", Kind::Text, " #image Crest.image"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        const Credits::Line line = Credits::parseLine(c.line, 1);
        EXPECT_EQ(line.kind, c.kind);
        EXPECT_EQ(line.value, c.value);
    }

    const struct
    {
        const char* line;
        const char* message;
    } faults[] = {
        {"#Image Crest.image", "Credits line 7: Unrecognized directive: #Image"},
        {"#images Crest.image", "Credits line 7: Unrecognized directive: #images"},
        {"#", "Credits line 7: Unrecognized directive: #"},
        {"# image x", "Credits line 7: Unrecognized directive: #"},
        {"#image \"Crest.image", "Credits line 7: unclosed literal"},
        {"#image Crest.image\"", "Credits line 7: unclosed literal"},
        {"#image \"", "Credits line 7: unclosed literal"},
        {"#image ../x.image",
         "Credits line 7: image name outside the data directory: ../x.image (\"Credits_HD.txt\")"},
        {"#image \"/etc/x\"",
         "Credits line 7: image name outside the data directory: /etc/x (\"Credits_HD.txt\")"},
        {"#image Art\\..\\..\\x.image",
         "Credits line 7: image name outside the data directory: Art\\..\\..\\x.image (\"Credits_HD.txt\")"},
        {"Made by $(loc:credits_team", "Credits line 7: unclosed macro"},
        {"$(", "Credits line 7: unclosed macro"},
    };
    for (const auto& f : faults)
    {
        SCOPED_TRACE(f.line);
        EXPECT_EQ(zentrel_test::errorOf([&] { Credits::parseLine(f.line, 7); }), f.message);
    }
}

TEST_F(CreditsTest, ItemsStackDownwardWithTheirGaps)
{
    CreditsRoll roll;
    build("Title\n"
          "\n"
          "\r\n"
          "#image \"Crest.image\"\r"
          "$(loc:credits_none)\n"
          "$(other)\n"
          "<1>$(loc:credits_team) <0>x\n"
          "end",
          roll);
    const std::vector<CreditsEntry>& entries = roll.getEntries();
    ASSERT_EQ(entries.size(), 6u);
    const int32_t blank = style1->getLineHeight();
    const int32_t title = entries[0].item->getHeight();
    EXPECT_GT(title, 0);
    EXPECT_EQ(entries[1].item->getHeight(), blank);
    EXPECT_EQ(entries[2].item->getHeight(), blank);
    EXPECT_EQ(entries[3].item->getHeight(), 200);
    EXPECT_NE(entries[3].item->getImage(), nullptr);

    // The first item has no gap above it; blanks and pictures 40, text 30.
    int32_t expected = 0;
    const int32_t gaps[6] = {0, 40, 40, 40, 30, 30};
    for (size_t i = 0; i < entries.size(); ++i)
    {
        expected += gaps[i];
        EXPECT_EQ(entries[i].top, -expected) << i;
        expected += entries[i].item->getHeight();
    }
    EXPECT_EQ(roll.getTotalHeight(), uint32_t(expected));

    // Style 1 glyphs are underlaid in blue, style 0 glyphs in black; all draw white.
    const std::vector<CreditsGlyph>& glyphs = entries[4].item->getGlyphs();
    ASSERT_EQ(glyphs.size(), 6u); // "Team x"
    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        EXPECT_EQ(glyphs[i].underlayColour, i < 5 ? CreditsItem::kStyle1Underlay : 0x000000u) << i;
        EXPECT_EQ(glyphs[i].colour, 0xFFFFFFu);
        EXPECT_NE(glyphs[i].styled, nullptr);
    }
    // Centred across, hanging below the item's top edge.
    EXPECT_LT(glyphs.front().x, 0.0f);
    EXPECT_GT(glyphs.back().x, 0.0f);
    for (const CreditsGlyph& glyph : entries[0].item->getGlyphs())
        EXPECT_LE(glyph.y, 0.0f);

    // An item without height takes no gap either.
    roll.append(std::make_shared<CreditsItem>(0), CreditsRoll::kImageGap);
    EXPECT_EQ(roll.getEntries().back().top, -expected);
    EXPECT_EQ(roll.getTotalHeight(), uint32_t(expected));
}

TEST_F(CreditsTest, TheScriptEndsAtItsFirstZeroByteOrItsSizeAndFaultsNameTheirLine)
{
    // Bytes after a 0 are not read; a script without a terminator is read to its size.
    CreditsRoll cut;
    const std::string withZero = std::string("one\n", 4) + '\0' + "#bogus\n";
    build(withZero, cut);
    EXPECT_EQ(cut.getEntries().size(), 1u);
    CreditsRoll whole;
    const std::vector<uint8_t> unterminated = {'a', '\n', 'b'};
    Credits::buildRoll(unterminated.data(), unterminated.size(), fonts, 10, whole);
    EXPECT_EQ(whole.getEntries().size(), 2u);

    // A fault stops the screen with its message, naming the line that holds it.
    const struct
    {
        const char* script;
        const char* message;
    } faults[] = {
        {"Credits\n\n$(loc:credits_team\nnever\n", "Credits line 3: unclosed macro"},
        {"Credits\n#image \"Crest.image\n", "Credits line 2: unclosed literal"},
        {"#image Crest.image\n\n\n\n#picture Crest.image\n",
         "Credits line 5: Unrecognized directive: #picture"},
    };
    for (const auto& f : faults)
    {
        SCOPED_TRACE(f.script);
        writeScript(f.script);
        runScript([](int) {}, 10);
        EXPECT_EQ(zentrel_test::errorOf([&] { RunCredits(*app); }), f.message);
    }
}

TEST_F(CreditsTest, AnEmptyRollStopsAfter180FramesAndFadesOut180FramesLater)
{
    writeScript("");
    // Scroll -540 + 3 n passes 0 in frame 181; the stopped roll waits 180 frames
    // more and fades out in the next.
    int track = -1;
    const int fadeFrame = runCredits([&](int frame) {
        if (frame == 2)
            track = Snd::getRequestedTrack();
    });
    EXPECT_EQ(fadeFrame, 361);
    EXPECT_EQ(track, Credits::kMusicTrack);
    EXPECT_EQ(Transition::getColour(), 0x000000u);
    EXPECT_TRUE(Transition::isFadedOut());
}

TEST_F(CreditsTest, HoldingUpScrollsFourTimesAsFastAndSkipCountsOnlyOnceTheRollHasStopped)
{
    writeScript("");
    // Up held for 20 frames: -540 + 240 = -300, then 3 a frame: the roll stops in
    // frame 121. A skip on every frame from the first does nothing until then.
    const int fadeFrame = runCredits([&](int frame) {
        if (frame <= 20)
            input.tapKey(GameControls::kKeyUp);
        input.tapKey(GameControls::kKeyEscape);
    });
    EXPECT_EQ(fadeFrame, 121);
}

TEST_F(CreditsTest, UnderlaysDrawBeneathEveryGlyphAndItemsBelowTheScreenAreSkipped)
{
    // "B" starts 2000 units below "A" and never reaches the screen in the frames seen.
    writeScript("<1>A\n#image Tall.image\nB\n");
    GlyphRecorder recorder;
    std::vector<GlyphRecorder::Glyph> frame10;
    const int fadeFrame = runCredits([&](int frame) {
        if (frame == 10)
            recorder.glyphs.clear();
        if (frame == 11)
            frame10 = recorder.glyphs;
        if (frame == 11)
            input.tapKey(GameControls::kKeyEscape); // ignored: the roll runs on
    });
    EXPECT_GT(fadeFrame, 700);
    // One glyph: its underlay (variant 0, blue for style 1) first, then the plain glyph in white.
    ASSERT_EQ(frame10.size(), 2u);
    EXPECT_EQ(frame10[0].variant, 0);
    EXPECT_EQ(frame10[0].colour, CreditsItem::kStyle1Underlay);
    EXPECT_EQ(frame10[1].variant, -1);
    EXPECT_EQ(frame10[1].colour, 0xFFFFFFu);
    EXPECT_EQ(frame10[1].alpha, 255u);
    EXPECT_EQ(style1->getGlyph(frame10[1].glyph).codePoint, uint32_t('A'));
}

} // namespace
