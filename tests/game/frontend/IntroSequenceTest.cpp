// The intro sequence, its caption line and the typed-out text under it, driven
// through the application's frame loop with scripted input; what the caption shows
// is read back from the glyphs that reach the glyph sink.
#include "engine/Core/Random.h"
#include "engine/text/Font.h"
#include "engine/text/GlyphTexture.h"
#include "game/app/Analytics.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/app/VolumeLists.h"
#include "game/frontend/BottomIntroText.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/IntroSequence.h"
#include "game/widgets/ConversationText.h"
#include "game/widgets/FrontEndScreens.h"
#include "game/widgets/UiResources.h"
#include "tests/game/frontend/FrontEndApp.h"
#include "tests/support/GlyphRecorder.h"
#include "tools/datakit/AnimWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

using frontend_test::FrontEndAppTest;
using frontend_test::ResourceFiles;

namespace
{

using zentrel_test::GlyphRecorder;

constexpr uint32_t kFlag1Frames = 4;
constexpr uint32_t kFlag2Frames = 3;

// The characters of a layout, from its glyphs.
std::string textOf(const Zentrel::Text::Format& format)
{
    std::string text;
    for (size_t i = 0; i < format.getGlyphCount(); ++i)
    {
        const Zentrel::Text::GlyphPlacement& glyph = format.getGlyph(i);
        text += char(glyph.font->getGlyph(glyph.glyph).codePoint);
    }
    return text;
}


class IntroTest : public FrontEndAppTest
{
protected:
    void SetUp() override
    {
        writeIntroFiles(ResourceFiles(resourceDir.path()));
        FrontEndAppTest::SetUp();
        // Effects end at the start of the next frame, so that the eight effect
        // slots never fill up; the music plays on.
        effectsEnd = std::make_unique<Zentrel::Process::Node>(app->getProcesses(),
                                                              Zentrel::makeDelegate<&IntroTest::endEffects>(this));
        font = loadFont(BottomIntroText::kFontName);
        Transition::create();
        Zentrel::seedRandom(1234);
    }
    void TearDown() override
    {
        font.reset();
        effectsEnd.reset();
        Snd::stopMusic(); // before the recording port goes
        FrontEndAppTest::TearDown();
    }

    static std::string caption(int index) { return "Cap" + std::to_string(index); }

    void writeIntroFiles(const ResourceFiles& files)
    {
        std::vector<std::pair<std::string, std::string>> rows;
        for (int i = 0; i < IntroDialog::kCaptionCount; ++i)
            rows.emplace_back("IntroSequence" + std::to_string(i), caption(i));
        rows.emplace_back("IntroSequence9", std::string(200, 'x'));
        files.write("Conversations.text", app_test::textSheet(rows));
        files.font(BottomIntroText::kFontName, 20);
        // The tiles of a pair are as wide as the distance between their places. The
        // pictures are thin strips: only their widths matter here, and thin strips
        // draw fast.
        for (int layer : {1, 2, 3, 4, 5})
            files.image("INTRO1_LYR" + std::to_string(layer) + ".image", 6912, 8, 3456, 4);
        for (int layer : {1, 2, 3, 4, 6})
            files.image("INTRO2_LYR" + std::to_string(layer) + ".image", 3032, 8, 1516, 4);
        for (const char* name : {"INTRO1_LYR7.image", "INTRO1_LYR8.image", "INTRO1_LYR9.image", "INTRO2_LYR7.image",
                                 "INTRO2_LYR8.image", "INTRO2_LYR9.image"})
            files.image(name, 4000, 8, 2000, 4);
        for (const char* name : {"INTRO1_LYR10.image", "INTRO1_LYR6.image", "INTRO2_LYR10.image", "INTRO2_LYR5.image",
                                 "intro_bolt001.image", "intro_bolt002.image", "intro_bolt003.image",
                                 "intro_bolt004.image"})
            files.image(name, 64, 8, 32, 4);
        files.write("tavessaFlag_Intro1.anim", flagAnim(kFlag1Frames));
        files.write("tavessaFlag_Intro2.anim", flagAnim(kFlag2Frames));
    }
    static std::vector<uint8_t> flagAnim(uint32_t frames)
    {
        datakit::AnimDesc desc;
        desc.pages = {datakit::solidPage(2, datakit::kFormatRgba8, datakit::Rgba{120, 60, 200, 255})};
        desc.meshes = {datakit::wholePageMesh(64, 40)};
        for (uint32_t f = 0; f < frames; ++f)
            desc.frames.push_back({0, 32, 20});
        desc.clips = {{"wave", 0, frames}};
        return datakit::writeAnim(desc);
    }

    Zentrel::Ui::Visible* root() { return app->getVisibleObjects()->getRoot(); }
    float musicVolume() { return Snd::getMusicVoice() ? audio.voice(Snd::getMusicVoice()).volume : 0.0f; }

    void endEffects()
    {
        for (auto& [handle, voice] : audio.voices)
            if (handle != Snd::getMusicVoice())
                voice.playing = false;
    }

    Zentrel::Text::FontRef font;
    std::unique_ptr<Zentrel::Process::Node> effectsEnd;
};

// ---------------------------------------------------------------------------------
// The typed-out text and the caption line

using ConversationTextTest = IntroTest;

TEST_F(ConversationTextTest, RevealsAtItsSpeedWithTheTypingSoundAndDrawsOnlyTheRevealedGlyphs)
{
    Zentrel::Text::Format format;
    Zentrel::Text::layoutText("abcdefghij", -1, -1, font.get(), 0, -1, 0, 0, format);
    ConversationText text(app->getProcesses(), root());
    text.setText(format, 0xFFFFFF, 0xFFFF00);
    ASSERT_EQ(text.getGlyphCount(), 10u);

    // A tick a frame: all ten shown after ten frames, the typing sound on every
    // fourth engine frame meanwhile.
    int frames = 0;
    while (!text.isFullyRevealed())
    {
        const uint32_t engineFrame = Zentrel::Gfx::getFrameNumber();
        const int before = countSound(ConversationText::kTypingSound);
        app->stepFrame();
        ++frames;
        EXPECT_EQ(countSound(ConversationText::kTypingSound) - before, engineFrame % 4 == 0 ? 1 : 0);
        ASSERT_LE(frames, 20);
    }
    EXPECT_EQ(frames, 10);

    // Four glyphs a tick: three ticks, the sound on every second frame.
    text.setText(format, 0xFFFFFF, 0xFFFF00);
    text.speed = 4.0f;
    int sounds = 0;
    for (frames = 0; !text.isFullyRevealed(); ++frames)
    {
        const uint32_t engineFrame = Zentrel::Gfx::getFrameNumber();
        const int before = countSound(ConversationText::kTypingSound);
        app->stepFrame();
        sounds += countSound(ConversationText::kTypingSound) - before;
        EXPECT_EQ(countSound(ConversationText::kTypingSound) - before, engineFrame % 2 == 0 ? 1 : 0);
    }
    EXPECT_EQ(frames, 3);
    EXPECT_GE(sounds, 1);

    // Partial progress draws whole glyphs only; hidden text neither draws nor moves on.
    GlyphRecorder sink;
    text.setText(format, 0xFFFFFF, 0xFFFF00);
    text.progress = 2.9f;
    text.speed = 0.0f;
    app->stepFrame();
    EXPECT_EQ(sink.fills(*font), "ab");
    text.speed = 1.0f;
    text.setHidden(true);
    sink.glyphs.clear();
    app->stepFrame();
    EXPECT_TRUE(sink.glyphs.empty());
    EXPECT_FLOAT_EQ(text.progress, 2.9f);
    text.setHidden(false);
    text.revealAll();
    EXPECT_TRUE(text.isFullyRevealed());
    app->stepFrame();
    EXPECT_EQ(sink.fills(*font), "abcdefghij");
}

TEST_F(ConversationTextTest, MarkedWordsTakeTheHighlightAndTheOutlinePassComesFirstInBlack)
{
    GlyphRecorder sink;
    BottomIntroText line(app->getProcesses(), root(), 0.0f, 0.0f);
    line.setText("ab <1>cd<0> e");
    line.getText().revealAll();
    app->stepFrame();
    ASSERT_EQ(sink.glyphs.size(), 14u); // seven glyphs (the blanks count), outline and fill
    std::string fills;
    for (size_t i = 0; i < 7; ++i)
    {
        EXPECT_TRUE(sink.glyphs[i].outline);
        EXPECT_EQ(sink.glyphs[i].colour, 0x000000u);
        const GlyphRecorder::Glyph& fill = sink.glyphs[7 + i];
        EXPECT_FALSE(fill.outline);
        const char c = char(font->getGlyph(fill.glyph).codePoint);
        fills += c;
        EXPECT_EQ(fill.colour, c == 'c' || c == 'd' ? 0xFFFF00u : 0xFFFFFFu) << c;
        EXPECT_EQ(fill.alpha, 255u);
    }
    EXPECT_EQ(fills, "ab cd e");
}

using BottomIntroTextTest = IntroTest;

TEST_F(BottomIntroTextTest, SitsLowerForTwoOrThreeLinesAndKeepsOnlyTheLastPage)
{
    BottomIntroText line(app->getProcesses(), root(), 0.0f, 0.0f);
    // The text node is the caption node's next sibling.
    EXPECT_EQ(line.getNextSibling(), &line.getText().getNode());
    const float* position = line.getText().getNode().getPositionPtr();

    const struct
    {
        const char* text;
        uint32_t lines;
        const char* shown;
        float y;
    } cases[] = {
        {"one line", 1, "one line", -485.0f},
        {"a\nb", 2, "ab", -515.0f},
        {"a\nb\nc", 3, "abc", -515.0f},
        {"a\nb\nc\nd", 1, "d", -485.0f},
        {"a\nb\nc\nd\ne\nf\ng", 1, "g", -485.0f},
        {"a\nb\nc\nd\ne", 2, "de", -515.0f},
        {"", 0, "", -485.0f},
        {" ", 1, " ", -485.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        line.setText(c.text);
        EXPECT_EQ(line.getFormat().getLineCount(), c.lines);
        EXPECT_EQ(textOf(line.getFormat()), c.shown);
        EXPECT_EQ(position[0], 0.0f);
        EXPECT_EQ(position[1], c.y);
        EXPECT_EQ(line.getText().speed, 0.2f);
        EXPECT_TRUE(line.getText().isOutlined());
    }

    // A line wider than 1720 units breaks at a blank: 86 glyphs of 20 units fit.
    const std::string words = std::string(60, 'x') + " " + std::string(40, 'y');
    line.setText(words.c_str());
    EXPECT_EQ(line.getFormat().getLineCount(), 2u);

    // The block is centred across and its bottom edge sits on the node's origin; the
    // lines are shifted 10 units a line.
    line.setText("ab\nab");
    const Zentrel::Text::TextBounds* bounds = line.getFormat().getLayoutBounds();
    EXPECT_EQ(bounds->minY, 0);
    EXPECT_EQ(bounds->minX + bounds->maxX, 0);
    Zentrel::Text::Format unshifted;
    {
        Zentrel::Text::GlyphQueue* queue = Zentrel::Text::GlyphQueue::create();
        Zentrel::Text::FontSet fonts;
        fonts.setStyle(0, font.get(), nullptr, nullptr, nullptr, '*', 0);
        Zentrel::Text::MarkupState state;
        queue->appendMarkup(state, fonts, "ab\nab", -1, -1);
        for (int i = 0; i < 2; ++i)
        {
            Zentrel::Text::GlyphLine taken;
            queue->takeLine(1720, 2, taken);
            unshifted.appendLine(taken, 0);
        }
        queue->release();
    }
    const int32_t gap = line.getFormat().getGlyph(0).y - line.getFormat().getGlyph(2).y;
    EXPECT_EQ(gap, unshifted.getGlyph(0).y - unshifted.getGlyph(2).y + BottomIntroText::kLineShift);
}

TEST_F(BottomIntroTextTest, ReportsTheRevealAtTheDrawAfterTheLastGlyphAndRestartsForANewText)
{
    BottomIntroText line(app->getProcesses(), root(), 0.0f, 0.0f);
    // Forty glyphs at a fifth of a glyph a frame: 200 frames, a typing sound every
    // fourth of them.
    const std::string forty(40, 'w');
    line.setText(forty.c_str());
    EXPECT_FALSE(line.isRevealed());
    EXPECT_TRUE(line.isArmed());
    int frames = 0;
    int revealedAt = 0;
    int fullAt = 0;
    while (!line.isRevealed() && frames < 400)
    {
        app->stepFrame();
        ++frames;
        if (!fullAt && line.getText().isFullyRevealed())
            fullAt = frames;
    }
    revealedAt = frames;
    EXPECT_NEAR(fullAt, 200, 1);
    // The draw of the same frame reports it: the intro's next update sees it.
    EXPECT_EQ(revealedAt, fullAt);
    EXPECT_FALSE(line.isArmed());
    EXPECT_NEAR(countSound(ConversationText::kTypingSound), 50, 1);
    // The flag stays until the next text.
    app->stepFrame();
    EXPECT_TRUE(line.isRevealed());

    // A new text while one is typing restarts from nothing.
    line.setText("abcdefgh");
    for (int i = 0; i < 10; ++i)
        app->stepFrame();
    EXPECT_GT(line.getText().progress, 1.0f);
    line.setText("xyz");
    EXPECT_FALSE(line.isRevealed());
    EXPECT_EQ(line.getText().progress, 0.0f);
    EXPECT_EQ(line.getText().getGlyphCount(), 3u);

    // An empty text counts as revealed at the next draw.
    line.setText("");
    EXPECT_FALSE(line.isRevealed());
    app->stepFrame();
    EXPECT_TRUE(line.isRevealed());
}

// ---------------------------------------------------------------------------------
// The intro dialog

using IntroDialogTest = IntroTest;

TEST_F(IntroDialogTest, BuildsTheSceneUnderTheCaptionWithSceneTwoHiddenBelowSceneOne)
{
    Transition::set(1.0f, 1.0f);
    IntroDialog dialog(*app);
    // The dialog's own node, the 42 scene nodes, the caption and its text, in order.
    std::vector<const Zentrel::Ui::Visible*> children;
    for (const Zentrel::Ui::Visible* n = root()->getFirstChild(); n; n = n->getNextSibling())
        children.push_back(n);
    ASSERT_EQ(children.size(), 1u + IntroDialog::kNodeCount + 2u);
    EXPECT_EQ(children[0], dialog.getVisible());
    for (int i = 0; i < IntroDialog::kNodeCount; ++i)
    {
        EXPECT_EQ(children[size_t(1 + i)], &dialog.getNode(i)) << i;
        const bool bolt = i >= IntroDialog::kFirstBolt && i < IntroDialog::kFirstBolt + IntroDialog::kBoltCount;
        EXPECT_EQ(dialog.getNode(i).getAlpha(), IntroDialog::isScene1Node(i) ? 1.0f : 0.0f) << i;
        EXPECT_EQ(int(IntroDialog::isScene1Node(i)) + int(IntroDialog::isScene2Node(i)) + int(bolt), 1) << i;
    }
    EXPECT_EQ(children[1 + IntroDialog::kNodeCount], &dialog.getCaption());

    const float* bolt1 = dialog.getNode(IntroDialog::kFirstBolt + 1).getPositionPtr();
    EXPECT_EQ(bolt1[0], 320.0f);
    EXPECT_EQ(bolt1[1], 0.0f);
    EXPECT_EQ(dialog.getNode(IntroDialog::kFirstBolt + 3).getDrawParamValue(), 5.0f);
    EXPECT_EQ(dialog.getNode(12).getDrawParamValue(), 4.5f);

    // The flags lean by 9 degrees; scene 1's is three quarters the size.
    const Zentrel::Ui::Transform& flag1 = dialog.getNode(IntroDialog::kScene1Flag).getTransform();
    EXPECT_NEAR(flag1.a, 0.75f * std::cos(0.15707964f), 1e-6f);
    EXPECT_NEAR(flag1.b, 0.75f * std::sin(0.15707964f), 1e-6f);
    EXPECT_NEAR(flag1.c, -0.75f * std::sin(0.15707964f), 1e-6f);
    EXPECT_EQ(flag1.tx, 192.0f);
    EXPECT_EQ(flag1.ty, 1892.0f);
    const Zentrel::Ui::Transform& flag2 = dialog.getNode(IntroDialog::kScene2Flag).getTransform();
    EXPECT_NEAR(flag2.d, std::cos(0.15707964f), 1e-6f);
    EXPECT_EQ(flag2.tx, 572.0f);
    EXPECT_EQ(flag2.ty, 1080.0f);

    // The picture rises from a tenth to full over 2.7 seconds.
    EXPECT_NEAR(Transition::getLevel(), 0.1f, 1e-6f);
    EXPECT_TRUE(Transition::isFadingIn());
    EXPECT_NEAR(Transition::state().rate, 1.0f / 3.0f, 1e-6f);
}

TEST_F(IntroDialogTest, PairsDriftSideBySide)
{
    IntroDialog dialog(*app);
    auto x = [&](int node) { return dialog.getNode(node).getPositionPtr()[0]; };
    auto y = [&](int node) { return dialog.getNode(node).getPositionPtr()[1]; };

    // The first frame only moves both tiles by the step; from the second on the
    // second tile is kept one width beside the first.
    app->stepFrame();
    EXPECT_FLOAT_EQ(x(32), 2.0f);
    EXPECT_FLOAT_EQ(x(33), -6910.0f);
    EXPECT_FLOAT_EQ(x(20), -12.8f);
    EXPECT_FLOAT_EQ(x(21), -12.8f);
    app->stepFrame();
    EXPECT_FLOAT_EQ(x(32), 4.0f);
    EXPECT_FLOAT_EQ(x(33), 4.0f - 6912.0f);
    EXPECT_FLOAT_EQ(x(20), -25.6f);
    EXPECT_FLOAT_EQ(x(21), -25.6f + 4000.0f);

    // Driven directly: once the first tile leaves the range the second one takes over
    // and the first is re-placed beside it; the first wins when both qualify.
    dialog.getNode(36).setPosition(1200.0f, 5.0f);
    dialog.getNode(37).setPosition(500.0f, 7.0f);
    dialog.scrollTilePair(36, 37, 8.0f);
    EXPECT_FLOAT_EQ(x(36), 500.0f - 6912.0f + 8.0f);
    EXPECT_FLOAT_EQ(y(36), 7.0f);
    EXPECT_FLOAT_EQ(x(37), 508.0f);
    dialog.getNode(36).setPosition(-10.0f, 0.0f);
    dialog.getNode(37).setPosition(-20.0f, 0.0f);
    dialog.scrollTilePair(36, 37, -1.0f);
    EXPECT_FLOAT_EQ(x(36), -11.0f);
    EXPECT_FLOAT_EQ(x(37), -10.0f + 6912.0f - 1.0f);

}

// One frame's observations of a dialog stepped by the test.
struct Observed
{
    int frame = 0;
    std::string caption;
    bool revealed = false;
    float bolts[IntroDialog::kBoltCount] = {};
    float scene1Alpha = 0;
    float scene2Alpha = 0;
    float level = 0;
    uint32_t colour = 0;
    int thunder = 0;
    int result = -1;
    float scene1Y = 0; // the first "INTRO1_LYR5" tile
    float scene2Y = 0; // the first "INTRO2_LYR1" tile
    float music = 0;
};

TEST_F(IntroDialogTest, TheStoryPlaysItsCaptionsBoltsAndFadesAtTheirFrames)
{
    IntroDialog dialog(*app);
    Snd::PlayMusic(24, 1.0f / 30.0f);
    std::vector<Observed> frames(1);
    auto thunder = [&] { return countSound("rainstorm_thunder_01") + countSound("rainstorm_thunder_02"); };
    while (dialog.getResult() < 0)
    {
        app->stepFrame();
        Observed o;
        o.frame = int(frames.size());
        o.caption = textOf(dialog.getCaption().getFormat());
        o.revealed = dialog.getCaption().isRevealed();
        for (int b = 0; b < IntroDialog::kBoltCount; ++b)
            o.bolts[b] = dialog.getNode(IntroDialog::kFirstBolt + b).getAlpha();
        o.scene1Alpha = dialog.getScene1Alpha();
        o.scene2Alpha = dialog.getScene2Alpha();
        o.level = Transition::getLevel();
        o.colour = Transition::getColour();
        o.thunder = thunder();
        o.result = dialog.getResult();
        o.scene1Y = dialog.getNode(IntroDialog::kScene1PanTile).getPositionPtr()[1];
        o.scene2Y = dialog.getNode(IntroDialog::kScene2PanTile).getPositionPtr()[1];
        o.music = musicVolume();
        frames.push_back(o);
        ASSERT_LT(frames.size(), 3000u);
    }
    // The frame each caption came, and the first frame it was reported revealed.
    std::map<std::string, int> setAt, revealedAt;
    for (size_t f = 1; f < frames.size(); ++f)
    {
        if (frames[f].caption != frames[f - 1].caption)
            setAt[frames[f].caption] = int(f);
        if (frames[f].revealed && !frames[f - 1].revealed)
            revealedAt[frames[f].caption] = int(f);
    }

    // Quiet until frame 500; then caption 0, bolt 0, thunder and a white flash that
    // recovers at twice a second.
    EXPECT_EQ(setAt[caption(0)], 500);
    EXPECT_EQ(frames[499].thunder, 0);
    EXPECT_EQ(frames[500].thunder, 1);
    EXPECT_EQ(frames[500].bolts[0], 1.0f);
    EXPECT_NEAR(frames[550].bolts[0], 0.0f, 1e-5f); // gone after 50 frames
    EXPECT_EQ(frames[500].colour, 0xFFFFFFu);
    EXPECT_NEAR(frames[500].level, 0.1f + 2.0f / 60.0f, 1e-4f);
    EXPECT_NEAR(frames[499].level, 1.0f, 1e-6f);

    // Caption 1 with bolt 2 thirty frames after caption 0's reveal was reported.
    const int caption1 = setAt[caption(1)];
    EXPECT_EQ(caption1, revealedAt[caption(0)] + 31);
    EXPECT_EQ(frames[caption1].bolts[2], 1.0f);
    EXPECT_EQ(frames[caption1].thunder, 2);
    // This flash comes after the frame's recovery check: it holds for a frame.
    EXPECT_NEAR(frames[caption1].level, 0.1f, 1e-6f);
    EXPECT_NEAR(frames[caption1 + 1].level, 0.1f + 2.0f / 60.0f, 1e-4f);

    // The storm: a tick at every clock value divisible by 25 once caption 1 is
    // revealed (the clock is 5000 minus the frame): three bolts, then the caption is
    // cleared and the crossfade begins.
    std::vector<int> ticks;
    for (size_t f = size_t(caption1) + 1; f < frames.size(); ++f)
        if (frames[f].thunder > frames[f - 1].thunder)
            ticks.push_back(int(f));
    ASSERT_EQ(ticks.size(), 4u);
    EXPECT_GT(ticks[0], revealedAt[caption(1)]);
    EXPECT_LE(ticks[0], revealedAt[caption(1)] + 25);
    int previousBolt = -1;
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(ticks[size_t(i)] % 25, 0);
        if (i > 0)
        {
            EXPECT_EQ(ticks[size_t(i)], ticks[size_t(i) - 1] + 25);
        }
        EXPECT_NEAR(frames[size_t(ticks[size_t(i)])].level, 0.1f, 1e-6f) << "a flash";
        if (i == 3)
            break;
        int shown = -1;
        for (int b = 0; b < IntroDialog::kBoltCount; ++b)
            if (frames[size_t(ticks[size_t(i)])].bolts[b] == 1.0f)
                shown = b;
        ASSERT_GE(shown, 0);
        EXPECT_NE(shown, previousBolt) << "a bolt never repeats the one before";
        previousBolt = shown;
    }
    const size_t crossfade = size_t(ticks[3]);
    EXPECT_EQ(frames[crossfade].caption, " ");
    EXPECT_NEAR(frames[crossfade].scene1Alpha, 0.92f, 1e-5f);
    EXPECT_NEAR(frames[crossfade].scene2Alpha, 0.01f, 1e-5f);
    // Thirteen frames later scene 2 shows in full with caption 2 and the bolts are gone.
    EXPECT_GT(frames[crossfade + 11].scene1Alpha, 0.0f);
    EXPECT_EQ(frames[crossfade + 12].scene1Alpha, 0.0f);
    EXPECT_EQ(setAt[caption(2)], int(crossfade) + 12);
    EXPECT_EQ(dialog.getNode(0).getAlpha(), 1.0f);
    for (float bolt : frames[crossfade + 12].bolts)
        EXPECT_EQ(bolt, 0.0f);

    // Scene 1 pans 3 units a frame for 578 frames; the bolts, the step-0 pair and
    // the other pairs' sideways drift stay as they were.
    EXPECT_FLOAT_EQ(frames[577].scene1Y, -1731.0f);
    EXPECT_FLOAT_EQ(frames[578].scene1Y, -1734.0f);
    EXPECT_FLOAT_EQ(frames[700].scene1Y, -1734.0f);
    auto x = [&](int node) { return dialog.getNode(node).getPositionPtr()[0]; };
    auto y = [&](int node) { return dialog.getNode(node).getPositionPtr()[1]; };
    EXPECT_FLOAT_EQ(y(IntroDialog::kScene1Flag), 1892.0f - 1734.0f);
    EXPECT_FLOAT_EQ(y(38), -32.0f - 1734.0f);
    EXPECT_FLOAT_EQ(x(40), 0.0f);
    EXPECT_FLOAT_EQ(x(41), -6912.0f);
    EXPECT_FLOAT_EQ(y(41), -1734.0f);
    EXPECT_FLOAT_EQ(y(IntroDialog::kFirstBolt), 0.0f);
    EXPECT_FLOAT_EQ(std::fabs(x(36) - x(37)), 6912.0f);
    // Scene 2 waits, then pans 304 frames from the frame it shows in full.
    EXPECT_FLOAT_EQ(frames[crossfade + 11].scene2Y, 80.0f);
    EXPECT_FLOAT_EQ(frames[crossfade + 12].scene2Y, 77.0f);
    ASSERT_LT(crossfade + 12 + 304, frames.size());
    EXPECT_FLOAT_EQ(frames[crossfade + 12 + 302].scene2Y, -829.0f);
    EXPECT_FLOAT_EQ(frames[crossfade + 12 + 303].scene2Y, -832.0f);
    EXPECT_FLOAT_EQ(frames[crossfade + 12 + 304].scene2Y, -832.0f);

    // Each further caption twenty frames after the one before was reported revealed.
    for (int i = 3; i < IntroDialog::kCaptionCount; ++i)
        EXPECT_EQ(setAt[caption(i)], revealedAt[caption(i - 1)] + 21) << i;
    EXPECT_EQ(dialog.getScene2Texts(), 0x5F);

    // Caption 7 revealed: the screen fades out to black over 3 seconds, and the
    // result comes once it has been covered for two updates.
    const size_t ending = size_t(revealedAt[caption(7)]) + 1;
    EXPECT_EQ(frames[ending].colour, 0x000000u);
    EXPECT_LT(frames[ending].level, 1.0f);
    EXPECT_NEAR(frames[ending].level, 1.0f - 1.0f / 180.0f, 1e-4f);
    const int ended = int(frames.size()) - 1;
    EXPECT_NEAR(ended - int(ending), 182, 1);
    EXPECT_EQ(frames[size_t(ended)].result, 1);
    EXPECT_EQ(frames[size_t(ended) - 1].result, -1);
    EXPECT_TRUE(Transition::isFadedOut());
    // The music fades a thirtieth every 15 frames from the ending's sixth frame.
    EXPECT_EQ(dialog.getMusicFadeCountdown(), 500 - (ended - int(ending)) - 1);
    const float full = frames[ending - 1].music;
    EXPECT_GT(full, 0.5f);
    EXPECT_EQ(frames[ending + 4].music, full);
    EXPECT_NEAR(frames[ending + 5].music, full - 1.0f / 30.0f, 1e-5f);
    EXPECT_EQ(frames[ending + 19].music, frames[ending + 5].music);
    EXPECT_NEAR(frames[ending + 20].music, full - 2.0f / 30.0f, 1e-5f);
}

TEST_F(IntroDialogTest, TheFlagOnShowWavesAFrameAtATime)
{
    IntroDialog dialog(*app);
    Zentrel::Ui::VisibleAnim& flag1 = dialog.getFlag(IntroDialog::kScene1Flag);
    Zentrel::Ui::VisibleAnim& flag2 = dialog.getFlag(IntroDialog::kScene2Flag);
    std::vector<uint32_t> seen;
    for (uint32_t i = 0; i < 2 * kFlag1Frames; ++i)
    {
        app->stepFrame();
        seen.push_back(flag1.getFrame());
    }
    EXPECT_EQ(seen, (std::vector<uint32_t>{1, 2, 3, 0, 1, 2, 3, 0}));
    EXPECT_EQ(flag2.getFrame(), 0u);
    // Scene 1's flag hidden: scene 2's waves, when it shows.
    flag1.setAlpha(0.0f);
    app->stepFrame();
    EXPECT_EQ(flag2.getFrame(), 0u);
    flag2.setAlpha(0.5f);
    for (uint32_t i = 0; i < kFlag2Frames; ++i)
        app->stepFrame();
    EXPECT_EQ(flag2.getFrame(), 0u);
    EXPECT_EQ(flag1.getFrame(), 0u);
    dialog.advanceFlags();
    EXPECT_EQ(flag2.getFrame(), 1u);
}

TEST(IntroCaptionText, ACaptionLongerThanItsBufferIsCutAtACharacterBoundary)
{
    // Captions 0 and 7 have 64 bytes, the others 128, a terminator included.
    const std::string e = "\xC3\xA9"; // two bytes
    const struct
    {
        std::string text;
        int caption;
        std::string kept;
    } cases[] = {
        {std::string(63, 'a'), 0, std::string(63, 'a')},
        {std::string(64, 'a'), 7, std::string(63, 'a')},
        {std::string(62, 'a') + e + "bb", 0, std::string(62, 'a')},
        {std::string(61, 'a') + e + "bb", 7, std::string(61, 'a') + e},
        {std::string(64, 'a'), 1, std::string(64, 'a')},
        {std::string(126, 'a') + e, 6, std::string(126, 'a')},
        {std::string(200, 'a'), 3, std::string(127, 'a')},
        {"", 2, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IntroDialog::captionText(c.text.c_str(), c.caption), c.kept) << c.text.size() << " " << c.caption;
}

// ---------------------------------------------------------------------------------
// The run

using RunIntroSequenceTest = IntroTest;

TEST_F(RunIntroSequenceTest, PlaysThroughToTheFadeOutAndLeavesNothingBehind)
{
    std::vector<Analytics::Hit> hits;
    Analytics::setHitObserver([&](const Analytics::Hit& hit) { hits.push_back(hit); });
    GlyphRecorder sink;
    std::vector<std::string> shown; // the caption drawn, whenever it changes
    int lastFrame = 0;
    runScript(
        [&](int frame) {
            lastFrame = frame;
            if (frame == 2)
            {
                EXPECT_EQ(Snd::getRequestedTrack(), 24); // "m_ominous"
            }
            // The previous frame's drawing.
            std::string text = sink.fills(*font);
            // Only whole captions count: the reveal types them out.
            if (text.size() == 4 && (shown.empty() || shown.back() != text))
                shown.push_back(text);
            // While the picture shows (the last frames draw the covered scene as is).
            for (const GlyphRecorder::Glyph& glyph : sink.glyphs)
                if (!glyph.outline && Transition::getLevel() > 0.0f)
                {
                    EXPECT_GE(glyph.y, -485.0f + 60.0f - 1.0f) << "drawn 60 units higher";
                }
            sink.glyphs.clear();
        },
        4000);
    const uint32_t processes = app->getProcesses()->getCount();
    EXPECT_EQ(RunIntroSequence(*app), 0);
    Analytics::setHitObserver(nullptr);

    std::vector<std::string> expected;
    for (int i = 0; i < IntroDialog::kCaptionCount; ++i)
        expected.push_back(caption(i));
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(Transition::isFadedOut());
    EXPECT_EQ(Transition::getColour(), 0x000000u);
    EXPECT_EQ(Snd::getMusicVoice(), 0u);
    EXPECT_EQ(GetGameVolumeCount(), 0u);
    // Nothing of the intro is left in the process list or the scene tree.
    EXPECT_EQ(root()->getFirstChild(), nullptr);
    EXPECT_EQ(app->getProcesses()->getCount(), processes);
    bool reported = false;
    for (const Analytics::Hit& hit : hits)
        reported = reported || (!hit.isEvent && hit.screenOrCategory == "IntroSequence");
    EXPECT_TRUE(reported);
    EXPECT_GT(lastFrame, 1000);
}

TEST_F(RunIntroSequenceTest, CancelOnTheFirstFrameFadesOutInAThirdOfASecondWithNoCaption)
{
    GlyphRecorder sink;
    runScript([&](int frame) {
        if (frame == 1)
            input.tapKey(GameControls::kKeyEscape);
        EXPECT_EQ(Transition::getColour(), 0x000000u);
        // The letterbox bars show for the whole run.
        EXPECT_EQ(app->getLetterboxCount(), 1);
    });
    EXPECT_EQ(RunIntroSequence(*app), 0);
    EXPECT_EQ(app->getLetterboxCount(), 0);
    EXPECT_TRUE(sink.glyphs.empty());
    // From a level just above 0.1 at a third a second: 19 frames, two at zero, and the
    // two frames after the music stops.
    EXPECT_NEAR(script->frame(), 1 + 19 + 1 + 2, 1);
    EXPECT_EQ(countSound("rainstorm_thunder_01") + countSound("rainstorm_thunder_02"), 0);
    EXPECT_TRUE(Transition::isFadedOut());
}

TEST_F(RunIntroSequenceTest, CancelDuringTheStormKeepsTheBoltsAndThunderButNoFlash)
{
    int skippedAt = 0;
    int firstTick = 0;
    float startLevel = 0.0f;
    float lowest = 1.0f;
    runScript(
        [&](int frame) {
            const int thunder = countSound("rainstorm_thunder_01") + countSound("rainstorm_thunder_02");
            if (!firstTick && thunder == 3)
                firstTick = frame;
            // Twenty frames after the first bolt of the storm, its flash mostly gone.
            if (!skippedAt && firstTick && frame == firstTick + 20)
            {
                input.tapKey(GameControls::kKeyEscape);
                skippedAt = frame;
            }
            else if (skippedAt && frame == skippedAt + 2)
                lowest = startLevel = Transition::getLevel();
            else if (skippedAt && frame > skippedAt + 2)
            {
                // No flash: the fade only goes down, and its colour is black.
                EXPECT_LE(Transition::getLevel(), lowest + 1e-6f) << frame;
                lowest = std::min(lowest, Transition::getLevel());
                EXPECT_EQ(Transition::getColour(), 0x000000u) << frame;
            }
        },
        2000);
    EXPECT_EQ(RunIntroSequence(*app), 0);
    ASSERT_GT(skippedAt, 500);
    EXPECT_GT(startLevel, 0.5f); // a long closing fade: the rest of the storm comes during it
    // The storm's three bolts and the clearing tick still thundered during the fade.
    EXPECT_EQ(countSound("rainstorm_thunder_01") + countSound("rainstorm_thunder_02"), 6);
    EXPECT_TRUE(Transition::isFadedOut());
}

// The front end's state 8 runs the intro and then plays from the new file's save point.
struct StopIntroFlow
{
};

TEST_F(RunIntroSequenceTest, TheFrontEndGoesOnToPlayAfterTheIntro)
{
    FrontEndScreens& screens = frontEndScreens();
    screens = FrontEndScreens();
    std::vector<std::string> log;
    screens.ensureSaveLoaded = [&](AppContext&) {};
    screens.applyLoadedSave = [] {};
    registerIntroSequence(screens);
    screens.startGameAtSavePoint = [&](AppContext&, int32_t) -> int32_t {
        log.push_back("play");
        throw StopIntroFlow();
    };
    SaveData::selectSlot(0);
    bool ominous = false;
    runScript([&](int frame) {
        ominous = ominous || Snd::getRequestedTrack() == 24;
        if (frame == 30)
            input.tapKey(GameControls::kKeyEscape);
    });
    EXPECT_THROW(RunFrontEnd(*app, FrontEnd::kIntro), StopIntroFlow);
    frontEndScreens() = FrontEndScreens();
    EXPECT_EQ(log, (std::vector<std::string>{"play"}));
    EXPECT_TRUE(ominous);
    EXPECT_GT(script->frame(), 30);
}

} // namespace
