#include "engine/gfx/SwapChainWindow.h"
#include "game/frontend/OptionsMenu.h"
#include "game/sound/Snd.h"
#include "game/widgets/FrontEndScreens.h"
#include "game/widgets/PauseMenu.h"
#include "platform/Window.h"
#include "tests/game/frontend/OptionsFixture.h"

#include <gtest/gtest.h>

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

class OptionsMenuTest : public OptionsTest
{
protected:
    // The menu's screen modes start from the default window.
    OptionsMenuTest() { smallWindow = false; }

    void SetUp() override
    {
        OptionsTest::SetUp();
        Snd::setMusicVolume(1.0f);
        Snd::setSfxVolume(1.0f);
    }
    void TearDown() override
    {
        m_dialog.reset();
        OptionsTest::TearDown();
    }

    void open()
    {
        m_dialog = std::make_shared<OptionsDialog>(*app);
        menu = m_dialog.get();
        watched = m_dialog;
    }
    void run()
    {
        runMenu([this] { RunOptionsMenu(*app, tracker, std::move(m_dialog)); });
    }

    bool ready() const { return menu->getSlide() <= 0.2f && menu->getBracket().isNearTarget(); }
    Step tap(uint32_t key)
    {
        return tapWhen([this] { return ready(); }, key);
    }
    // Runs the check once the menu has read the last key.
    template <typename Check>
    Step then(Check check)
    {
        return [this, check] {
            if (!ready())
                return false;
            check();
            return true;
        };
    }
    // Every option of the box, read by selecting each in turn.
    static std::vector<std::string> options(SelectorBox& selector)
    {
        std::vector<std::string> texts;
        const int32_t index = selector.getIndex();
        for (size_t i = 0; i < selector.getOptionCount(); ++i)
        {
            selector.select(int32_t(i));
            texts.push_back(textOf(selector.getLabel()));
        }
        selector.select(index);
        return texts;
    }

    OptionsDialog* menu = nullptr;
    std::weak_ptr<OptionsDialog> watched;

private:
    std::shared_ptr<OptionsDialog> m_dialog;
};

// The screen mode refills the resolution list with the window sizes or the monitor's
// modes, each time on the entry nearest to the last choice; apply follows whether
// anything differs from what is applied, and applying sets the window and writes the
// options. Back without changes leaves at once.
TEST_F(OptionsMenuTest, ScreenModeAndResolutionAreAppliedAndWritten)
{
    open();
    const std::vector<std::string> windowSizes = {"800 x 450",   "960 x 540",   "1280 x 720",
                                                  "1366 x 768",  "1440 x 810",  "1600 x 900"};
    const std::vector<std::string> modes = {"1280 x 720", "1600 x 900", "1920 x 1080"};
    ASSERT_TRUE(menu->getCurrent().windowed);
    const SizePair start{menu->getCurrent().windowedWidth, menu->getCurrent().windowedHeight};
    const std::string startText = std::to_string(start.width) + " x " + std::to_string(start.height);
    std::vector<bool> applyEnabled;
    const auto noteApply = [&] { applyEnabled.push_back(menu->getApplyButton().isEnabled()); };

    runSteps({
        then([&] {
            EXPECT_EQ(options(menu->getResolution()), windowSizes);
            EXPECT_EQ(textOf(menu->getResolution().getLabel()), startText);
            noteApply();
        }),
        tap(kKeyRight), // full screen
        then([&] {
            EXPECT_EQ(options(menu->getResolution()), modes);
            noteApply();
        }),
        tap(kKeyLeft), // windowed again, on the size it had
        then([&] {
            EXPECT_EQ(textOf(menu->getResolution().getLabel()), startText);
            noteApply();
        }),
        tap(kKeyDown), tap(kKeyLeft), // a smaller window
        then([&] {
            EXPECT_EQ(menu->getFocusId(), OptionsDialog::kResolutionId);
            noteApply();
        }),
        tap(kKeyUp), tap(kKeyUp), tap(kKeyEnter), // apply
        then([&] { noteApply(); }),
        tap(kKeyEscape),
    });
    run();
    EXPECT_EQ(applyEnabled, (std::vector<bool>{false, true, false, true, false}));
    const SizePair chosen = watched.lock()->getPendingWindowSize();
    EXPECT_LT(chosen.width, start.width);
    EXPECT_EQ(watched.lock()->getCurrent().windowedWidth, chosen.width);
    EXPECT_EQ(app->getWindow().state().width, int32_t(chosen.width));
    const std::string line = "windowedRes = " + std::to_string(chosen.width) + " x " +
                             std::to_string(chosen.height) + "\r\n";
    EXPECT_NE(readOptionsFile().find(line), std::string::npos) << readOptionsFile();
    EXPECT_EQ(countSound("action_denied"), 1);
    EXPECT_FALSE(isShown(app->getUiVisibleObjects(), "unapplied_options_warning"));
}

// Full screen at a chosen mode reaches the window: the display is asked for that mode of
// the monitor (not the desktop's), and the options remember it.
TEST_F(OptionsMenuTest, AChosenFullScreenModeIsWhatTheWindowSwitchesTo)
{
    std::vector<platform::FullscreenRequest> asked;
    platform::setFullscreenTest([&asked](platform::WindowHandle, bool fullscreen,
                                         const platform::FullscreenRequest& request) {
        if (fullscreen)
            asked.push_back(request);
        return true;
    });
    open();
    runSteps({
        tap(kKeyRight), // full screen, on the desktop's 1920 x 1080
        tap(kKeyDown), tap(kKeyLeft), // 1600 x 900
        then([&] { EXPECT_EQ(textOf(menu->getResolution().getLabel()), "1600 x 900"); }),
        tap(kKeyUp), tap(kKeyUp), tap(kKeyEnter), // apply
        tap(kKeyEscape),
    });
    run();
    platform::setFullscreenTest({});
    const Zentrel::Gfx::Window& window = app->getWindow();
    EXPECT_TRUE(window.isFullscreen());
    EXPECT_EQ(window.getFullscreenMode().width, 1600u);
    EXPECT_EQ(window.getFullscreenMode().height, 900u);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].exclusive);
    EXPECT_EQ(asked[0].width, 1600u);
    EXPECT_EQ(asked[0].height, 900u);
    EXPECT_EQ(asked[0].refreshRate, 60u);
    EXPECT_NE(readOptionsFile().find("fullScreenRes = 1600 x 900\r\n"), std::string::npos) << readOptionsFile();
}

// A slider moves its label at once but the volume only on apply; leaving with "yes"
// to the warning drops the change, "no" stays in the menu.
TEST_F(OptionsMenuTest, VolumesChangeOnlyOnApplyAndLeavingDropsThem)
{
    open();
    float volumeWhileMoved = -1.0f;
    runSteps({
        tap(kKeyDown), tap(kKeyDown), tap(kKeyLeft), tap(kKeyLeft), tap(kKeyLeft), // music 97
        then([&] {
            EXPECT_EQ(textOf(menu->getLabel(2)), "slider_musicvolume: 97");
            volumeWhileMoved = Snd::getMusicVolume();
        }),
        tap(kKeyEscape), answer("unapplied_options_warning", kKeyEscape), // no: stay
        [&] { return !isShown(app->getUiVisibleObjects(), "unapplied_options_warning"); },
        then([&] { EXPECT_EQ(menu->getMusic().getValue(), 97.0f); }),
        tap(kKeyEscape), answer("unapplied_options_warning", kKeyEnter), // yes: leave
    });
    run();
    EXPECT_EQ(volumeWhileMoved, 1.0f);
    EXPECT_EQ(Snd::getMusicVolume(), 1.0f);

    open();
    runSteps({
        tap(kKeyDown), tap(kKeyDown), tap(kKeyDown), tap(kKeyLeft), tap(kKeyLeft), // effects 98
        tap(kKeyDown), tap(kKeyEnter),                                             // apply
        then([&] { EXPECT_FALSE(menu->getApplyButton().isEnabled()); }), tap(kKeyEscape),
    });
    run();
    EXPECT_FLOAT_EQ(Snd::getSfxVolume(), 0.98f);
    EXPECT_EQ(Snd::getMusicVolume(), 1.0f);
    EXPECT_NE(readOptionsFile().find("sfxVol = 98"), std::string::npos) << readOptionsFile();
}

// Configure sends the panels out, runs the key binding menu and brings them back,
// each way with its sound.
TEST_F(OptionsMenuTest, ConfigureRunsTheKeyBindingMenuBetweenTheSlides)
{
    open();
    bool keyMenuShown = false;
    float slideDuringKeyMenu = 0.0f;
    runSteps({
        tap(kKeyUp), tap(kKeyLeft), tap(kKeyEnter), // apply, configure
        [&] {
            // The key binding menu's title, once its panel is in.
            if (!isShown(app->getUiVisibleObjects(), "configure"))
                return false;
            keyMenuShown = true;
            return true;
        },
        [&, n = std::make_shared<int>(0)] {
            if (++*n < 60)
                return false;
            slideDuringKeyMenu = menu->getSlide();
            input.tapKey(kKeyEscape); // leaves the key binding menu
            return true;
        },
        [&] { return menu->getSlideTarget() == 0.0f; }, tap(kKeyEscape),
    });
    run();
    EXPECT_TRUE(keyMenuShown);
    EXPECT_GT(slideDuringKeyMenu, 0.5f);
    // In for the options, out, in and out for the key binding menu, in again, out.
    EXPECT_EQ(countSound("menu_portrait_slides_out"), 3);
    EXPECT_EQ(countSound("menu_portrait_slides_in"), 3);
}

// The pause menu's Options button opens the registered menu.
TEST_F(OptionsMenuTest, ThePauseMenuOpensTheRegisteredOptionsMenu)
{
    FrontEndScreens saved = frontEndScreens();
    registerOptionsMenu(frontEndScreens());
    bool shown = false;
    int shownFor = 0;
    runScript([&](int frame) {
        endEffects();
        if (frame == 3)
            input.tapKey(kKeyDown);
        else if (frame == 4)
            input.tapKey(kKeyEnter);
        else if (isShown(app->getUiVisibleObjects(), "control_movement")) // the controller diagram
        {
            shown = true;
            if (++shownFor == 60)
                input.tapKey(kKeyEscape); // leaves the options
        }
        else if (shown && shownFor < 1000)
        {
            shownFor = 1000;
            input.tapKey(kKeyEscape); // leaves the pause menu
        }
    });
    EXPECT_EQ(RunPauseMenu(*app), 0);
    frontEndScreens() = saved;
    EXPECT_TRUE(shown);
}

} // namespace
