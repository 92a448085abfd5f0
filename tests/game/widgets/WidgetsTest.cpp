/*
 * Unit tests for the widget helpers: Spring2 motion, SelectionBracket placement, WindowFrame's
 * nine-slice mesh and its batches, ColorButton and text-button appearance and font fitting, the
 * named button factories, and ControllerButtonBlink timing. Resource files are written with chosen
 * image sizes and glyph advances, so each expected width is a character count times an advance.
 * PayloadSink takes the place of the draw sink to capture what WindowFrame submits.
 */
#include "game/widgets/ControllerButtonBlink.h"
#include "game/widgets/MenuWidgets.h"
#include "game/widgets/SelectionBracket.h"
#include "game/widgets/WindowFrame.h"

#include "engine/Ui/PictureSources.h"
#include "engine/gfx/BasicDraw.h"
#include "game/app/Text.h"
#include "tests/game/app/AppFixture.h"
#include "tests/game/frontend/FrontEndFixtures.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <deque>

using namespace Zentrel;
using frontend_test::ResourceDir;

namespace
{

TEST(Spring2Test, ApproachesWithoutOvershootAndSnapsWhenAStepWouldPass)
{
    Spring2 spring;
    spring.targetX = 100.0f;
    spring.step(100000.0f, 30.0f, FLT_MAX);
    // 100000 / 60 / 60 is about 27.78. From rest, one 1/60 s step moves by the acceleration times
    // the step squared.
    EXPECT_NEAR(spring.x, 100000.0f / 60.0f / 60.0f, 1e-3f); // the first step is the acceleration's
    float previous = spring.x;
    for (int i = 0; i < 40; ++i)
    {
        // Each later step must move toward 100 without passing it or going back, and the spring
        // settles on the target within 40 steps.
        spring.step(100000.0f, 30.0f, FLT_MAX);
        ASSERT_LE(spring.x, 100.0f);
        ASSERT_GE(spring.x, previous);
        previous = spring.x;
    }
    EXPECT_NEAR(spring.x, 100.0f, 1e-3f);

    // Twice the distance per second as speed: one step would pass the target.
    Spring2 fast;
    fast.targetX = 3.0f;
    fast.targetY = 4.0f;
    // The target is 5 units away and a single step would pass it, so the spring lands exactly on
    // (3, 4) with zero velocity.
    fast.step(100000.0f, 120.0f, FLT_MAX);
    EXPECT_EQ(fast.x, 3.0f);
    EXPECT_EQ(fast.y, 4.0f);
    EXPECT_EQ(fast.velocityX, 0.0f);
    EXPECT_EQ(fast.velocityY, 0.0f);
}

TEST(Spring2Test, KeepsOnlyTheVelocityAlongTheWayAndHonoursTheSpeedLimit)
{
    Spring2 spring;
    spring.targetX = 1000.0f;
    spring.velocityY = 500.0f; // sideways: dropped
    spring.step(600.0f, 30.0f, 60.0f);
    EXPECT_EQ(spring.velocityY, 0.0f);
    // One step adds 600 / 60 = 10 to the velocity along the way. The sideways 500 is dropped, so y
    // never moves.
    EXPECT_FLOAT_EQ(spring.velocityX, 10.0f);
    for (int i = 0; i < 20; ++i)
        spring.step(600.0f, 30.0f, 60.0f);
    // Twenty more steps would reach 210 without the limit, so the velocity ends clamped at 60.
    EXPECT_FLOAT_EQ(spring.velocityX, 60.0f);
    EXPECT_EQ(spring.y, 0.0f);

    Spring2 still; // at its target: nothing moves
    still.step(600.0f, 30.0f, 60.0f);
    EXPECT_EQ(still.x, 0.0f);
    EXPECT_EQ(still.velocityX, 0.0f);
}

TEST(SelectionBracketTest, ShowsOnlyWhenVisibleSnapsThenSpringsToNewTargets)
{
    ResourceDir resources;
    resources.image("Bracket.image", 32, 32);
    IntrusivePtr<Process> process = Process::create();
    Ui::VisibleTree* tree = Ui::VisibleTree::create();
    {
        SelectionBracket bracket(process.get(), tree->getRoot());
        bracket.setTarget(100.0f, 50.0f, 400.0f, 200.0f);
        process->run();
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(bracket.getCorner(k).getAlpha(), 0.0f);

        bracket.setVisible(true);
        process->run();
        // Corners sit at the centre plus or minus half the size: x 100 ± 200 and y 50 ± 100. They
        // run top-left, top-right, bottom-left, bottom-right, and each has its own flip.
        const float expected[4][2] = {{-100.0f, 150.0f}, {300.0f, 150.0f}, {-100.0f, -50.0f}, {300.0f, -50.0f}};
        const uint32_t flips[4] = {2, 3, 0, 1};
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ(bracket.getCorner(k).getAlpha(), 1.0f);
            EXPECT_EQ(bracket.getCorner(k).getPositionPtr()[0], expected[k][0]) << k;
            EXPECT_EQ(bracket.getCorner(k).getPositionPtr()[1], expected[k][1]) << k;
            EXPECT_EQ(bracket.getCorner(k).getFlip(), flips[k]) << k;
        }

        // A new target while visible is not snapped to. After one run the bracket is partway
        // there, and 60 more bring it within 0.01.
        bracket.setTarget(100.0f, -500.0f, 400.0f, 200.0f);
        EXPECT_FALSE(bracket.isNearTarget());
        process->run();
        EXPECT_LT(bracket.getPosition().y, 50.0f);
        EXPECT_GT(bracket.getPosition().y, -500.0f);
        for (int i = 0; i < 60; ++i)
            process->run();
        EXPECT_TRUE(bracket.isNearTarget());
        EXPECT_NEAR(bracket.getPosition().y, -500.0f, 0.01f);
    }
    // The inner block destroys the bracket before the tree it hangs on is released.
    tree->release();
}

// The triangle ranges and blend modes a frame records.
struct RecordedDraw
{
    uint32_t firstIndex;
    uint32_t indexCount;
    uint8_t blend;
};

// Keeps each immediate command's mesh payload and blend mode.
class PayloadSink final : public Gfx::BasicDrawSink
{
public:
    // A deque keeps earlier payload addresses valid while it grows, so a pointer handed back here
    // stays usable until the sink goes away.
    void* addImmediate(const Gfx::DrawState& state, const Gfx::InstanceData&, Gfx::FillCallback,
                       size_t payloadSize) override
    {
        EXPECT_EQ(payloadSize, sizeof(Gfx::TriMesh::Payload));
        blends.push_back(state.blend);
        payloads.emplace_back();
        return &payloads.back();
    }
    // Any instanced draw fails the test, since the frame is expected to submit only immediate
    // commands.
    void addInstanced(const Gfx::DrawState&, const Gfx::InstanceData&, uint32_t, uint32_t) override
    {
        ADD_FAILURE() << "a frame is drawn from memory";
    }
    void retain(std::shared_ptr<const void>) override {}

    std::vector<uint8_t> blends;
    std::deque<Gfx::TriMesh::Payload> payloads;
};

std::vector<RecordedDraw> recordFrame(WindowFrame& frame)
{
    PayloadSink sink;
    frame.draw(sink, Ui::Transform(), 0xFFFFFF, 255);
    std::vector<RecordedDraw> draws;
    for (size_t i = 0; i < sink.blends.size(); ++i)
        draws.push_back({sink.payloads[i].startIndex, sink.payloads[i].indexCount, sink.blends[i]});
    return draws;
}

TEST(WindowFrameTest, BordersLieOutsideTheRectangleAndAreClampedToHalfTheTexture)
{
    WindowFrame frame(256, 128, FrameRect{-672, -216, 672, 216});
    frame.setBorders(128, 96, 100, 16);
    const auto& v = frame.getVertices();
    // Columns: left - 128, left, right, right + 100; rows: bottom - 64 (96 clamped), bottom, top, top + 16.
    const float xs[4] = {-800.0f, -672.0f, 672.0f, 772.0f};
    const float ys[4] = {-280.0f, -216.0f, 216.0f, 232.0f};
    // The right border's outer u is 1 - (1 - 100/128) / 2 = 0.890625. The top's outer v is 1 - (1
    // - 16/64) / 2 = 0.625, from the 64 left after clamping.
    const float us[4] = {0.0f, 0.5f, 0.5f, 1.0f - (1.0f - 100.0f / 128.0f) / 2.0f};
    const float vs[4] = {0.0f, 0.5f, 0.5f, 1.0f - (1.0f - 16.0f / 64.0f) / 2.0f};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            const auto& vertex = v[row * 4 + column];
            EXPECT_EQ(vertex.x, xs[column]) << row << "," << column;
            EXPECT_EQ(vertex.y, ys[row]) << row << "," << column;
            EXPECT_FLOAT_EQ(vertex.u, us[column]) << row << "," << column;
            EXPECT_FLOAT_EQ(vertex.v, vs[row]) << row << "," << column;
            // Every vertex is opaque white, so r + g + b + a is 4.
            EXPECT_EQ(vertex.r + vertex.g + vertex.b + vertex.a, 4.0f);
        }
}

TEST(WindowFrameTest, RebuildsOnlyOnChangeAndDrawsALargeInsideOpaque)
{
    WindowFrame frame(64, 64, FrameRect{0, 0, 256, 255});
    const uint32_t builds = frame.getBuildCount();
    frame.setRect(FrameRect{0, 0, 256, 255});
    frame.setBorders(32, 32, 32, 32);
    // Setting the same rect and borders that 32 already gives does not rebuild the mesh.
    EXPECT_EQ(frame.getBuildCount(), builds);

    // The inside is 256 x 255 = 65280, below 65536, so all nine quads (54 indices) go out in one
    // blended draw.
    auto small = recordFrame(frame); // 256 x 255 < 65536
    ASSERT_EQ(small.size(), 1u);
    EXPECT_EQ(small[0].firstIndex, 0u);
    EXPECT_EQ(small[0].indexCount, 54u);
    EXPECT_EQ(small[0].blend, 1);

    // At 256 x 256 = 65536 the inside counts as large. It is drawn as a separate opaque quad: 48
    // blended border indices, then 6 indices with blend 0 starting at index 48.
    frame.setRect(FrameRect{0, 0, 256, 256});
    EXPECT_EQ(frame.getBuildCount(), builds + 1);
    auto large = recordFrame(frame);
    ASSERT_EQ(large.size(), 2u);
    EXPECT_EQ(large[0].indexCount, 48u);
    EXPECT_EQ(large[0].blend, 1);
    EXPECT_EQ(large[1].firstIndex, 48u);
    EXPECT_EQ(large[1].indexCount, 6u);
    EXPECT_EQ(large[1].blend, 0);
}

class MenuWidgetsTest : public ::testing::Test
{
protected:
    // Both images are 280 x 80 with the origin at 140, 40. kFonts gets one advance each, from 40
    // down to 10, in kFonts order.
    MenuWidgetsTest()
    {
        resources.image("ColorButton.image", 280, 80, 140, 40);
        resources.image("ColorButton_HL.image", 280, 80, 140, 40);
        // Glyph advances 40, 30, 25, 20, 15 and 10.
        const uint16_t advances[6] = {40, 30, 25, 20, 15, 10};
        for (int i = 0; i < 6; ++i)
            resources.font(ColorButton::kFonts[i], advances[i]);
    }
    // Buttons are destroyed before their parent control, and the parent before the tree is
    // released.
    ~MenuWidgetsTest() override
    {
        buttons.clear();
        parent.reset();
        tree->release();
    }

    ColorButton& make(const char* label, bool swapped, uint32_t colour = 0x112233, uint32_t highlight = 0x445566)
    {
        buttons.push_back(std::make_unique<ColorButton>(parent.get(), colour, highlight, label, swapped));
        return *buttons.back();
    }

    ResourceDir resources;
    IntrusivePtr<Process> process = Process::create();
    Ui::VisibleTree* tree = Ui::VisibleTree::create();
    std::unique_ptr<Ui::Control> parent = std::make_unique<Ui::Control>(process.get(), tree->getRoot());
    std::vector<std::unique_ptr<ColorButton>> buttons;
};

// The image resource a button shows.
const Render::Image* shownImage(const ColorButton& button)
{
    // The buttons in these tests show image pictures, so the cast gives the image resource to
    // compare against the loaded ones.
    return static_cast<const Ui::ImagePicture*>(button.getShownImage())->getImage();
}

TEST_F(MenuWidgetsTest, ColorButtonColoursFollowHighlightSwapAndDisable)
{
    ColorButton& plain = make("Go", false);
    ColorButton& swapped = make("Go", true);
    const IntrusivePtr<Render::Image> idle = Render::Image::load("ColorButton.image");
    const IntrusivePtr<Render::Image> lit = Render::Image::load("ColorButton_HL.image");
    EXPECT_EQ(plain.getShownColour(), 0x112233u);
    EXPECT_EQ(shownImage(plain), idle.get());
    // A swapped button shows the highlight colour and the lit image when idle. Highlighting then
    // gives both buttons the other set.
    EXPECT_EQ(swapped.getShownColour(), 0x445566u);
    EXPECT_EQ(shownImage(swapped), lit.get());

    plain.setHighlighted(true);
    swapped.setHighlighted(true);
    EXPECT_EQ(plain.getShownColour(), 0x445566u);
    EXPECT_EQ(shownImage(plain), lit.get());
    EXPECT_EQ(swapped.getShownColour(), 0x112233u);
    EXPECT_EQ(shownImage(swapped), idle.get());

    // Disabling overrides the highlight: the button shows kDisabledColour on the idle image.
    plain.setEnabled(false);
    EXPECT_EQ(plain.getShownColour(), ColorButton::kDisabledColour);
    EXPECT_EQ(shownImage(plain), idle.get());
}

TEST_F(MenuWidgetsTest, ColorButtonLabelTakesTheFirstFontThatFitsOneLine)
{
    struct Case
    {
        const char* label;
        bool swapped;
        const char* font;
    } cases[] = {
        {"ABCDEFG", true, "UiColorButton.font"},           // 7 x 40 = 280 fits the first
        {"ABCDEFG", false, "UiColorButton2.font"},         // unswapped starts at the second
        {"ABCDEFGHIJ", false, "UiColorButton3.font"},      // 300 > 280, then 250
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ12", false, "UiColorButton6.font"}, // 28 x 10 = 280
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ123", false, "UiColorButton6.font"}, // fits none: the last stays
        {"ABCD EFGH IJK", false, "UiColorButton4.font"},   // two lines at 30 and 25 units
    };
    // Each case builds a new button. The expected font is the first in kFonts order that fits the
    // label on one line within the 280-wide image, and unswapped buttons start from the second
    // font.
    for (const Case& c : cases)
    {
        const ColorButton& button = make(c.label, c.swapped);
        ASSERT_NE(button.getLabelFont(), nullptr);
        EXPECT_EQ(button.getLabelFont()->getName(), c.font) << c.label;
    }
}

TEST_F(MenuWidgetsTest, HitTestCoversTheImageAroundItsOrigin)
{
    ColorButton& button = make("Go", false);
    button.setPosition(100.0f, 100.0f);
    process->run();
    // The hit area runs from 140 left and 40 below the position, inclusive, to 140 right,
    // exclusive. So x + 139 hits and x + 140 misses.
    EXPECT_TRUE(button.hitTest(100.0f - 140.0f, 100.0f - 40.0f));
    EXPECT_TRUE(button.hitTest(100.0f + 139.0f, 100.0f + 39.0f));
    EXPECT_FALSE(button.hitTest(100.0f + 140.0f, 100.0f));
    EXPECT_FALSE(button.hitTest(100.0f, 100.0f - 41.0f));
}

TEST_F(MenuWidgetsTest, TextButtonLabelFitsInsideTheBackground)
{
    resources.image("ButtonBg.image", 300, 90, 150, 45);
    resources.image("ButtonBg_HL.image", 300, 90, 150, 45);
    resources.font("UISmall.font", 30);
    resources.font("UISmall2.font", 20);
    resources.font("UISmall3.font", 10);
    ButtonPtr button;
    makeTextButton(button, parent.get(), "ABCDEFGHIJ", 7); // 300, then 200 <= 220
    EXPECT_EQ(button->getId(), 7u);
    EXPECT_EQ(button->getParent(), parent.get());
    const Zentrel::Text::Format& label = button->getLabel().getFormat();
    ASSERT_GT(label.getGlyphCount(), 0u);
    EXPECT_EQ(label.getGlyph(0).font->getName(), "UISmall2.font");
    // Ten glyphs at UISmall2's 20 units give the ink width of 200.
    EXPECT_EQ(label.getInkWidth(), 200);
    button.reset();
}

// Run-length encodes the clip that update() returns on each frame, as pairs of clip and frame
// count.
std::vector<std::pair<uint8_t, int>> runsOf(ControllerButtonBlink& blink, int frames)
{
    std::vector<std::pair<uint8_t, int>> runs;
    for (int i = 0; i < frames; ++i)
    {
        const uint8_t clip = blink.update();
        if (runs.empty() || runs.back().first != clip)
            runs.push_back({clip, 0});
        ++runs.back().second;
    }
    return runs;
}

TEST(ControllerButtonBlinkTest, ModesBlinkSteadilyInPairsOrStayPressed)
{
    ControllerButtonBlink steady(0);
    auto runs = runsOf(steady, 300);
    ASSERT_GE(runs.size(), 9u);
    // The first and last runs are left out because sampling cuts them short. Each full run lasts
    // about 30 frames.
    for (size_t i = 1; i + 1 < runs.size(); ++i)
        EXPECT_NEAR(runs[i].second, 30, 1) << i;

    ControllerButtonBlink pairs(1);
    runs = runsOf(pairs, 400);
    // Released, then two quick presses, a one-second rest released, and again.
    const std::pair<uint8_t, int> expected[] = {{0, 15}, {1, 15}, {0, 15}, {1, 15}, {0, 61}, {1, 15}, {0, 15}, {1, 15}, {0, 61}};
    ASSERT_GE(runs.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        EXPECT_EQ(runs[i].first, expected[i].first) << i;
        EXPECT_NEAR(runs[i].second, expected[i].second, 1) << i;
    }

    ControllerButtonBlink held(2);
    runs = runsOf(held, 100);
    // Mode 2 never leaves clip 1 in 100 frames.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].first, 1);
}

} // namespace

namespace
{

TEST_F(MenuWidgetsTest, NamedButtonsTakeTheirLabelsAndColours)
{
    resources.write("TavessaMoorn.text", app_test::textSheet({{"apply_button", "Apply"},
                                                              {"configure_button", "Configure"},
                                                              {"copy_button", "Copy"},
                                                              {"erase_button", "Erase"},
                                                              {"options_button", "Options"},
                                                              {"reset_button", "Reset"}}));
    resources.write("pc.text", app_test::textSheet({}));
    resources.write("Desktop.text", app_test::textSheet({{"exit_game_button", "Exit"}}));
    ::Text::load();
    struct Case
    {
        void (*make)(ColorButtonPtr&, Ui::Control*);
        const char* label;
        uint32_t idle;
        uint32_t lit;
    } cases[] = {
        {makeApplyButton, "Apply", 0x047909, 0x0CF002},      {makeConfigureButton, "Configure", 0x2684B2, 0x02E6E3},
        {makeCopyButton, "Copy", 0x0096FF, 0x0062A6},        {makeEraseButton, "Erase", 0xFF0000, 0xA60000},
        {makeExitGameButton, "Exit", 0x670083, 0x360046},    {makeOptionsButton, "Options", 0xFF8B02, 0xA64900},
        {makeResetButton, "Reset", 0xBB2D46, 0xFF517B},
    };
    for (const Case& c : cases)
    {
        ColorButtonPtr button;
        c.make(button, parent.get());
        EXPECT_EQ(button->getShownColour(), c.idle) << c.label;
        button->setHighlighted(true);
        EXPECT_EQ(button->getShownColour(), c.lit) << c.label;
        const Zentrel::Text::Format& label = button->getLabel();
        std::string shown;
        for (size_t i = 0; i < label.getGlyphCount(); ++i)
            shown += char(label.getGlyph(i).font->getGlyph(label.getGlyph(i).glyph).codePoint);
        EXPECT_EQ(shown, c.label);
    }
    ::Text::unload();
}

} // namespace
