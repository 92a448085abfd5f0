/*
 * Tests the selector box, the slider and the controller diagram. A fixture hosts each control in a
 * Dialog under the UI root and gives it one frame of scripted input at a time. Each input helper
 * arms the next frame's input, calls the control's handleInput once and then steps the app one
 * frame, so the checks after it see that frame's result. Controls are built on demand by makeBox
 * or makeSlider. They are released before the host dialog and before the base fixture tears down.
 */
#include "game/frontend/ControllerDiagram.h"
#include "game/frontend/SelectorBox.h"
#include "game/widgets/Dialog.h"
#include "tests/game/frontend/OptionsFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using namespace frontend_test;

class ValueControlTest : public OptionsTest
{
protected:
    void SetUp() override
    {
        OptionsTest::SetUp();
        // A fatal failure in the base setup leaves no app to build on, so the host and pointer are
        // not created.
        if (HasFatalFailure())
            return;
        host = std::make_shared<Dialog>(app->getProcesses(), app->getUiVisibleObjects()->getRoot());
        pointer = std::make_unique<AppContext::PointerScope>(*app);
        pointerScreen = std::make_unique<IdentityPointer>();
    }
    void TearDown() override
    {
        // The box and slider were given the host's raw pointer, so they are released before the
        // host; the base fixture goes last.
        pointerScreen.reset();
        pointer.reset();
        box.reset();
        slider.reset();
        host.reset();
        OptionsTest::TearDown();
    }

    // The next frame's input, set by `set`, then one call of the control.
    template <typename Set, typename Call>
    auto withInput(Set set, Call call)
    {
        // Opens the next frame's input before set adds to it. The control reads it during call,
        // and stepFrame then advances the app, so the returned value comes from that frame alone.
        input.frame();
        set();
        auto result = call();
        app->stepFrame();
        return result;
    }
    bool boxInput(uint32_t key)
    {
        return withInput([&] { input.tapKey(key); }, [&] { return box->handleInput(); });
    }
    bool boxClick(float x, float y)
    {
        return withInput([&] { input.pressMouse(x, y); }, [&] { return box->handleInput(); });
    }
    bool sliderKey(uint32_t key)
    {
        // Key presses need no drag loop, so the per-frame callback does nothing here.
        return withInput([&] { input.tapKey(key); }, [&] { return slider->handleInput([] {}); });
    }
    void makeBox(float x, float y)
    {
        box = std::make_shared<SelectorBox>(host.get());
        box->setPosition(x, y);
        // Steps one frame after placing the box, so the first input frame comes after its
        // placement.
        app->stepFrame();
    }
    void makeSlider(float x, float y, float value)
    {
        // The ends test shows 100 is the top of the range and 1 the step of one key press: left
        // from 100 gives 99.
        slider = std::make_shared<Slider>(host.get(), 100.0f, 1.0f, value);
        slider->setPosition(x, y);
        app->stepFrame();
    }

    std::shared_ptr<Dialog> host;
    std::shared_ptr<SelectorBox> box;
    std::shared_ptr<Slider> slider;
    std::unique_ptr<AppContext::PointerScope> pointer;
    std::unique_ptr<IdentityPointer> pointerScreen;
};

TEST_F(ValueControlTest, TheFirstOptionAddedIsShownAndClearingEmptiesTheBox)
{
    makeBox(0.0f, 0.0f);
    EXPECT_FALSE(boxInput(GameControls::kKeyRight)); // nothing to choose
    EXPECT_EQ(box->addOption("800 x 450"), 0);
    EXPECT_EQ(box->addOption("1280 x 720"), 1);
    EXPECT_EQ(box->getIndex(), 0);
    EXPECT_EQ(textOf(box->getLabel()), "800 x 450");
    box->select(7); // past the end: the last
    EXPECT_EQ(textOf(box->getLabel()), "1280 x 720");
    box->clearOptions();
    EXPECT_EQ(box->getIndex(), 0);
    EXPECT_EQ(box->getLabel().getGlyphCount(), 0u);
}

TEST_F(ValueControlTest, LeftAndRightWrapLightTheirArrowAndTap)
{
    makeBox(0.0f, 0.0f);
    // Three options let both wraps be tested: left from index 0 and right from index 2.
    for (const char* option : {"a", "b", "c"})
        box->addOption(option);
    // Drops the sounds of building the box, so each step below sees only its own tap.
    takeSounds();

    struct Case
    {
        uint32_t key;
        int32_t index;
        bool leftLit;
    };
    // From index 0, left wraps to 2, right wraps back to 0, then right gives 1, which leaves the
    // label "b".
    for (const Case& step : {Case{GameControls::kKeyLeft, 2, true}, Case{GameControls::kKeyRight, 0, false},
                             Case{GameControls::kKeyRight, 1, false}})
    {
        EXPECT_TRUE(boxInput(step.key));
        EXPECT_EQ(box->getIndex(), step.index);
        EXPECT_EQ(box->getLeftFlash() > 0.0f, step.leftLit);
        EXPECT_EQ(box->getRightFlash() > 0.0f, !step.leftLit);
        EXPECT_EQ(takeSounds(), std::vector<std::string>{"menu_tap_select_item"});
        // The arrow stays lit for 0.1 s: six frames.
        for (int frame = 0; frame < 6; ++frame)
            app->stepFrame();
        EXPECT_EQ(box->getLeftFlash() + box->getRightFlash(), 0.0f);
    }
    EXPECT_EQ(textOf(box->getLabel()), "b");
}

TEST_F(ValueControlTest, AClickOnEitherHalfOfTheBoxStepsThatWay)
{
    makeBox(100.0f, 200.0f); // the box spans -180..380 by 160..240
    for (const char* option : {"a", "b", "c"})
        box->addOption(option);
    // The centre is x 100. A click at 300 is in the right half and steps to 1; -100 steps back to
    // 0; 90 wraps left to 2.
    EXPECT_TRUE(boxClick(300.0f, 210.0f));
    EXPECT_EQ(box->getIndex(), 1);
    EXPECT_TRUE(boxClick(-100.0f, 230.0f));
    EXPECT_TRUE(boxClick(90.0f, 200.0f)); // left of the centre
    EXPECT_EQ(box->getIndex(), 2);
    // 390 is right of 380 and y 250 is above 240, so neither click reaches the box and the index
    // stays 2.
    EXPECT_FALSE(boxClick(390.0f, 200.0f)); // beside the box
    EXPECT_FALSE(boxClick(300.0f, 250.0f));
    EXPECT_EQ(box->getIndex(), 2);
}

TEST_F(ValueControlTest, TheSliderStopsAtItsEndsSilently)
{
    makeSlider(0.0f, 0.0f, 1.0f);
    takeSounds();
    // Starts one step above the bottom, so the first left moves and sounds and the second meets
    // the end.
    EXPECT_TRUE(sliderKey(GameControls::kKeyLeft));
    EXPECT_EQ(slider->getValue(), 0.0f);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"slider_move"});
    EXPECT_FALSE(sliderKey(GameControls::kKeyLeft));
    EXPECT_TRUE(takeSounds().empty());

    slider.reset();
    makeSlider(0.0f, 0.0f, 100.0f);
    EXPECT_FALSE(sliderKey(GameControls::kKeyRight));
    EXPECT_TRUE(sliderKey(GameControls::kKeyLeft));
    EXPECT_EQ(slider->getValue(), 99.0f);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"slider_move"});
}

TEST_F(ValueControlTest, TheKnobSitsAlongTheTrackAndTheSliderIsHitOnTrackAndKnob)
{
    makeSlider(0.0f, -100.0f, 50.0f);
    // knobX maps 0..100 linearly onto -250..250 around the slider's x of 0, 5 units of x per step.
    EXPECT_EQ(slider->knobX(0.0f), -250.0f);
    EXPECT_EQ(slider->knobX(50.0f), 0.0f);
    EXPECT_EQ(slider->knobX(100.0f), 250.0f);
    EXPECT_TRUE(slider->hitTest(269.0f, -100.0f)); // half of track and knob: 270
    EXPECT_FALSE(slider->hitTest(271.0f, -100.0f));
    EXPECT_TRUE(slider->hitTest(0.0f, -71.0f)); // half the knob's height: 30
    EXPECT_FALSE(slider->hitTest(0.0f, -69.0f));
}

// The knob is dragged in a frame loop of its own, the value clamped to the track's
// ends; a drag that ends on the value it began with makes no sound, and a press
// beside the knob grabs nothing.
TEST_F(ValueControlTest, DraggingTheKnobClampsTheValueAndSoundsOnlyOnAChange)
{
    // Each case starts from the value the previous one left. The knob moves to 350 after case one
    // (value 100) and to -150 after case two (value 0).
    makeSlider(100.0f, 0.0f, 50.0f); // the knob at x 100
    takeSounds();
    struct Case
    {
        float pressX;
        std::vector<float> moves;
        float value;
        std::vector<std::string> sounds;
    };
    const Case cases[] = {
        {100.0f, {200.0f, 900.0f}, 100.0f, {"menu_tap_select_item", "slider_move"}},
        {350.0f, {-900.0f}, 0.0f, {"menu_tap_select_item", "slider_move"}},
        {-150.0f, {0.0f, -150.0f}, 0.0f, {"menu_tap_select_item"}},
        {0.0f, {300.0f}, 0.0f, {}}, // beside the knob
    };
    for (const Case& drag : cases)
    {
        size_t move = 0;
        int frames = 0;
        // The press arms the first frame. Once the knob is grabbed, handleInput runs its own frame
        // loop and calls the lambda once per frame.
        const bool changed = withInput([&] { input.pressMouse(drag.pressX, 0.0f); },
                                       [&] {
                                           return slider->handleInput([&] {
                                               input.frame();
                                               // Feeds one move per frame, then a release. The y of
                                               // 5 stays within the knob's 30 half-height.
                                               if (move < drag.moves.size())
                                                   input.moveMouse(drag.moves[move++], 5.0f);
                                               else
                                                   input.releaseMouse(0.0f, 0.0f);
                                               ++frames;
                                               app->stepFrame();
                                           });
                                       });
        EXPECT_EQ(slider->getValue(), drag.value) << drag.pressX;
        // Only a drag that changed the value gives both sounds and reports a change; case three
        // returns to -150 and gives only the tap.
        EXPECT_EQ(changed, !drag.sounds.empty() && drag.sounds.size() == 2) << drag.pressX;
        EXPECT_EQ(takeSounds(), drag.sounds) << drag.pressX;
        // A grabbed drag runs one frame per move plus the release frame, for example 2 + 1 = 3 in
        // case one. The press beside the knob runs no frames.
        EXPECT_EQ(frames, drag.sounds.empty() ? 0 : int(drag.moves.size()) + 1) << drag.pressX;
    }
}

TEST_F(ValueControlTest, TheControllerDiagramLabelsItsButtonsAndGoesWithItsNode)
{
    Zentrel::Ui::Visible* root = app->getUiVisibleObjects()->getRoot();
    // The diagram hangs straight from the UI root, beside the host dialog's node, at -510, -20.
    auto diagram = std::make_unique<ControllerDiagram>(root, -510.0f, -20.0f);
    const std::vector<std::string> shown = shownTexts(app->getUiVisibleObjects());
    const std::vector<std::string> expected = {"control_movement", "control_shoot",   "control_jump",
                                               "control_attack",   "control_scimitar", "control_lamp",
                                               "control_hat",      "control_submenu", "control_pause"};
    // Checks that each of the nine labels is shown, in the order shownTexts yields them.
    EXPECT_EQ(shown, expected);
    const auto& labels = diagram->getLabels();
    ASSERT_EQ(labels.size(), 9u);
    EXPECT_EQ(labels[1]->getColour(), 0xFFE756u);
    EXPECT_EQ(labels[4]->getPositionPtr()[0], -267.0f);
    // "control_shoot" starts at its anchor; "control_hat" hangs centred from its own
    // (its top edge there) and "control_movement" stands on it (its bottom edge there;
    // y runs up).
    const auto* shoot = labels[1]->getFormat().getLayoutBounds();
    const auto* hat = labels[6]->getFormat().getLayoutBounds();
    const auto* movement = labels[0]->getFormat().getLayoutBounds();
    EXPECT_EQ(shoot->minX, 0);
    EXPECT_EQ(hat->maxY, 0);
    EXPECT_LT(hat->minY, 0);
    EXPECT_EQ(hat->minX, -hat->maxX);
    EXPECT_EQ(movement->minY, 0);
    EXPECT_GT(movement->maxY, 0);
    Zentrel::Ui::Transform world;
    labels[0]->getWorldTransform(world);
    // Label 0's world position is the diagram's origin plus its own offset: -510 - 244 = -754
    // across and -20 - 45 = -65 up.
    EXPECT_EQ(world.tx, -510.0f - 244.0f);
    EXPECT_EQ(world.ty, -20.0f - 45.0f);

    diagram.reset();
    // Resetting the diagram must take every label's text out of the shown tree along with its
    // node.
    EXPECT_TRUE(shownTexts(app->getUiVisibleObjects()).empty());
    EXPECT_EQ(root->getFirstChild()->getNextSibling(), nullptr); // the host dialog's node only
}

} // namespace
