#include "game/frontend/ConfigControlsMenu.h"
#include "tests/game/frontend/OptionsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{

using namespace frontend_test;
using GameControls::kKeyDown;
using GameControls::kKeyEnter;
using GameControls::kKeyEscape;
using GameControls::kKeyLeft;
using GameControls::kKeyRight;
using GameControls::kKeyUp;

constexpr uint32_t kKeyX = 0x2D;     // jump's default
constexpr uint32_t kKeyZ = 0x2C;     // attack's default
constexpr uint32_t kKeyB = 0x30;     // nobody's
constexpr uint32_t kKeyN = 0x31;     // nobody's
constexpr uint32_t kKeyF1 = 0x3B;    // reserved
constexpr uint32_t kKeyWinL = 0x15B; // reserved

class ConfigControlsTest : public OptionsTest
{
protected:
    void SetUp() override
    {
        OptionsTest::SetUp();
        GameControls::resetBindings();
    }
    void TearDown() override
    {
        m_dialog.reset();
        OptionsTest::TearDown();
    }

    // Opens the menu for a scripted run; `menu` is valid while it runs and `watched`
    // until the tracker lets it go.
    void open()
    {
        auto dialog = std::make_shared<ConfigControlsDialog>(*app);
        menu = dialog.get();
        watched = dialog;
        m_dialog = std::move(dialog);
    }
    void run()
    {
        runMenu([this] { RunConfigControls(*app, tracker, std::move(m_dialog)); });
    }

    // The menu takes keys: slid in and the bracket on its way.
    bool ready() const { return menu->getSlide() <= 0.2f && menu->getBracket().isNearTarget(); }
    Step tap(uint32_t key)
    {
        return tapWhen([this] { return ready(); }, key);
    }
    // Chooses the focused row and, once it listens, presses the keys in one frame.
    std::vector<Step> listenAndPress(int row, std::vector<uint32_t> keys)
    {
        return {tap(kKeyEnter), [this, row, keys] {
                    if (!menu->getRow(row).isListening())
                        return false;
                    for (uint32_t key : keys)
                        input.tapKey(key);
                    return true;
                }};
    }
    // The same, done a frame after the row has stopped listening (the keys of the
    // frame in which it stops are not read).
    std::vector<Step> bind(int row, std::vector<uint32_t> keys)
    {
        std::vector<Step> steps = listenAndPress(row, std::move(keys));
        steps.push_back([this, row] { return !menu->getRow(row).isListening(); });
        steps.push_back([] { return true; });
        return steps;
    }
    static std::vector<Step> join(std::vector<std::vector<Step>> parts)
    {
        std::vector<Step> all;
        for (auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }
    static std::string optionLine(int action, int32_t key)
    {
        std::string name;
        GameControls::getBindingName(name, key);
        std::replace(name.begin(), name.end(), ' ', '_');
        return std::string("control_key_") + GameControls::getControlName(action) + " = " + name + "\r\n";
    }
    std::vector<int32_t> active() const
    {
        std::vector<int32_t> keys;
        for (int i = 0; i < GameControls::ActionCount; ++i)
            keys.push_back(GameControls::getBinding(i));
        return keys;
    }

    ConfigControlsDialog* menu = nullptr;
    std::weak_ptr<ConfigControlsDialog> watched;

private:
    std::shared_ptr<ConfigControlsDialog> m_dialog;
};

TEST_F(ConfigControlsTest, TheGridWrapsAndTheBottomLineReadsBackResetApply)
{
    open();
    EXPECT_EQ(menu->getFocusId(), 500);
    struct Case
    {
        int direction;
        int32_t from;
        int32_t to;
    };
    const Case cases[] = {
        {Dialog::Left, 501, 511},    {Dialog::Right, 513, 503},   {Dialog::Right, 506, 511},
        {Dialog::Up, 500, 999999},   {Dialog::Up, 505, 0},        {Dialog::Up, 512, 511},
        {Dialog::Down, 504, 999999}, {Dialog::Down, 509, 0},      {Dialog::Down, 514, 1},
        {Dialog::Down, 999999, 500}, {Dialog::Down, 0, 505},      {Dialog::Up, 1, 514},
        {Dialog::Right, 999999, 0},  {Dialog::Right, 1, 999999},  {Dialog::Left, 0, 999999},
    };
    for (const Case& step : cases)
        EXPECT_EQ(menu->getNeighbour(step.direction, step.from), step.to) << step.from << " " << step.direction;
    // The rows read their action's label and key; the apply button waits for a change.
    EXPECT_EQ(textOf(menu->getRow(7).getLabelText()), "control_scimitar");
    EXPECT_EQ(menu->getRow(14).getKey(), 0x0F);
    EXPECT_FALSE(menu->getApplyButton().isEnabled());
    EXPECT_EQ(menu->getRow(12).getPositionPtr()[0], 690.0f);
    EXPECT_EQ(menu->getRow(12).getPositionPtr()[1], 14.0f);
}

// Taking a key that another action holds leaves that action unbound; apply refuses
// while one is unbound, and once every action has a key it makes them active and
// writes them to the options file. Back then leaves without a question, and the menu
// folds and slides away while the caller clears its tracker.
TEST_F(ConfigControlsTest, ATakenKeyIsMovedApplyRefusesUnboundActionsAndWritesTheOptions)
{
    open();
    int errors = 0;
    std::vector<Step> steps = join({
        bind(0, {kKeyX}), // up takes jump's key
        {[&] {
             EXPECT_EQ(menu->getPending()[0], int32_t(kKeyX));
             EXPECT_EQ(menu->getRow(5).getKey(), GameControls::kUnbound);
             EXPECT_TRUE(menu->getApplyButton().isEnabled());
             return true;
         },
         tap(kKeyLeft), tap(kKeyUp), tap(kKeyEnter), // 510, apply
         [&] {
             errors += isShown(app->getUiVisibleObjects(), "unbound_controls_error") ? 1 : 0;
             return errors > 0;
         },
         answer("unbound_controls_error", kKeyEnter),
         [&] {
             EXPECT_EQ(GameControls::getBinding(0), int32_t(kKeyUp)); // nothing applied
             return true;
         },
         tap(kKeyDown), tap(kKeyLeft)}, // 510, 505 (jump)
        bind(5, {kKeyUp}),
        {tap(kKeyUp), tap(kKeyRight), tap(kKeyEnter), // reset, apply
         [&] { return !menu->getApplyButton().isEnabled(); }, tap(kKeyEscape)},
    });
    runSteps(steps);
    run();
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(GameControls::getBinding(0), int32_t(kKeyX));
    EXPECT_EQ(GameControls::getBinding(5), int32_t(kKeyUp));
    const std::string options = readOptionsFile();
    EXPECT_NE(options.find(optionLine(0, kKeyX)), std::string::npos) << options;
    EXPECT_NE(options.find(optionLine(5, kKeyUp)), std::string::npos) << options;
    EXPECT_EQ(countSound("menu_portrait_slides_in"), 1);

    // Still there after the return; gone once it has folded and slid out.
    ASSERT_FALSE(watched.expired());
    EXPECT_TRUE(watched.lock()->isClosing());
    runScript({});
    EXPECT_TRUE(stepUntil([&] {
        tracker.clearExpired();
        return watched.expired();
    }));
    EXPECT_EQ(countSound("menu_portrait_slides_out"), 1);
}

// While a row listens, Escape cancels and leaves the binding; Enter, F1 and the
// Windows key are never taken; of two keys in one frame the lower code wins.
TEST_F(ConfigControlsTest, ListeningIgnoresReservedKeysTakesTheLowerCodeAndEscapeCancels)
{
    open();
    std::vector<Step> steps = join({
        bind(0, {kKeyEscape}),
        {[&] {
            EXPECT_EQ(menu->getPending()[0], int32_t(kKeyUp));
            return true;
        }},
        listenAndPress(0, {kKeyEnter, kKeyF1, kKeyWinL}),
        {[&] {
             EXPECT_TRUE(menu->getRow(0).isListening());
             input.tapKey(kKeyN);
             input.tapKey(kKeyB);
             return true;
         },
         [&] { return !menu->getRow(0).isListening(); }, [] { return true; }},
    });
    steps.push_back(tap(kKeyEscape));
    steps.push_back(answer("unapplied_options_warning", kKeyEnter)); // yes: leave without applying
    runSteps(steps);
    run();
    EXPECT_EQ(GameControls::getBinding(0), int32_t(kKeyUp));
    EXPECT_EQ(watched.lock()->getPending()[0], int32_t(kKeyB));
}

// A change undone by hand leaves apply disabled; Back with a change asks, and "no"
// stays. Reset asks too: "no" changes nothing, "yes" restores the defaults and writes
// them at once, after which Back leaves without a question.
TEST_F(ConfigControlsTest, ResetTakesEffectAtOnceAndBackAsksOnlyWithUnappliedChanges)
{
    GameControls::setBinding(6, kKeyB); // attack
    open();
    std::vector<bool> applyEnabled;
    const auto noteApply = [&] {
        applyEnabled.push_back(menu->getApplyButton().isEnabled());
        return true;
    };
    std::vector<Step> steps = join({
        {tap(kKeyRight), tap(kKeyDown)}, // 505, 506 (attack)
        bind(6, {kKeyZ}),
        {noteApply},
        bind(6, {kKeyB}), // back as it was
        {noteApply},
        bind(6, {kKeyZ}),
        {tap(kKeyEscape), answer("unapplied_options_warning", kKeyEscape), tap(kKeyDown), tap(kKeyDown), tap(kKeyDown), tap(kKeyDown), tap(kKeyEnter), // 507 to 509, reset
         answer("reset_controls_confirm", kKeyEscape),
         [&] {
             EXPECT_EQ(GameControls::getBinding(6), int32_t(kKeyB));
             return true;
         },
         tap(kKeyEnter), answer("reset_controls_confirm", kKeyEnter), tap(kKeyEscape)},
    });
    runSteps(steps);
    run();
    EXPECT_EQ(applyEnabled, (std::vector<bool>{true, false}));
    GameControls::resetBindings();
    const std::vector<int32_t> defaults = active();
    EXPECT_EQ(watched.lock()->getPending(), defaults);
    EXPECT_NE(readOptionsFile().find(optionLine(6, kKeyZ)), std::string::npos);
    EXPECT_FALSE(isShown(app->getUiVisibleObjects(), "unapplied_options_warning"));
}

// Nothing is read while the panel slides in.
TEST_F(ConfigControlsTest, InputWaitsForThePanelToSlideIn)
{
    open();
    float slideWhenMoved = -1.0f;
    runScript([&](int) {
        input.tapKey(kKeyDown);
        if (slideWhenMoved < 0.0f && menu->getFocusId() != 500)
            slideWhenMoved = menu->getSlide();
        if (menu->getFocusId() == 504)
            input.tapKey(kKeyEscape);
    });
    run();
    EXPECT_GE(slideWhenMoved, 0.0f);
    EXPECT_LE(slideWhenMoved, 0.2f);
}

} // namespace
