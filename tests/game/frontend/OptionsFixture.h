// The application of the front-end tests with what the options menu, the key binding
// menu and their widgets load: their pictures, fonts and strings (each key shows as
// its own text, so that a test can tell which one is shown), and a pointer whose
// window points are virtual-screen points.
#pragma once

#include "engine/Core/Expirable.h"
#include "tests/game/frontend/FrontEndApp.h"

#include <string>
#include <utility>
#include <vector>

namespace frontend_test
{

class OptionsTest : public FrontEndAppTest
{
protected:
    struct IdentityPointer : IdentityPointerScreen
    {
        IdentityPointer() { GameControls::resetBindingsForApp(this); }
        ~IdentityPointer() override { GameControls::resetBindingsForApp(nullptr); }
    };

    static constexpr const char* kGameKeys[] = {
        "slider_musicvolume", "slider_sfxvolume", "unapplied_options_warning", "configure",
        "reset_controls_confirm", "unbound_controls_error", "apply_button", "configure_button",
        "reset_button", "control_movement", "control_shoot", "control_jump", "control_attack",
        "control_scimitar", "control_lamp", "control_hat", "control_submenu", "control_pause",
        "control_up", "control_down", "control_left", "control_right", "control_page_left",
        "control_page_right", "control_cancel"};
    static constexpr const char* kDesktopKeys[] = {"screen_mode", "resolution", "screen_mode_windowed",
                                                   "screen_mode_fullscreen", "bind_key_listen", "no_binding"};

    void SetUp() override
    {
        FrontEndAppTest::SetUp();
        if (HasFatalFailure())
            return;
        writeOptionsFiles();
        ::Text::unload();
        ::Text::load();
    }
    void TearDown() override
    {
        tracker.clear();
        FrontEndAppTest::TearDown();
    }

    static std::vector<std::pair<std::string, std::string>> keysAsText(
        std::vector<std::pair<std::string, std::string>> rows, const char* const* keys, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            rows.emplace_back(keys[i], keys[i]);
        return rows;
    }

    void writeOptionsFiles()
    {
        const ResourceFiles files(resourceDir.path());
        files.write("TavessaMoorn.text",
                    app_test::textSheet(keysAsText(gameStrings(), kGameKeys, std::size(kGameKeys))));
        files.write("Desktop.text",
                    app_test::textSheet(keysAsText(desktopStrings(), kDesktopKeys, std::size(kDesktopKeys))));
        for (const char* font : {"UiNormalSmaller3.font", "UiTiny.font", "UiTiny2.font", "UiSmall4.font",
                                 "UiSmall5.font", "FileSelectBanner.font", "UiColorButton.font",
                                 "UiColorButton2.font", "UiColorButton3.font", "UiColorButton4.font",
                                 "UiColorButton5.font", "UiColorButton6.font"})
            files.font(font, 20);
        for (const char* image : {"Options_switchbutton.image", "Options_switchbutton_Left_HL.image",
                                  "Options_switchbutton_Right_HL.image"})
            files.image(image, 560, 80, 280, 40);
        files.image("Options_slider.image", 500, 20, 250, 10);
        files.image("Options_slider_switch.image", 40, 60, 20, 30);
        files.image("Controls_01.image", 600, 400, 300, 200);
        files.image("File_Select_BG_0.image", 64, 36, 32, 18);
        for (const char* image : {"ColorButton.image", "ColorButton_HL.image"})
            files.image(image, 288, 88, 144, 44);
        for (const char* image : {"Back_00_Desktop.image", "Back_01_Desktop.image"})
            files.image(image, 120, 120, 60, 60);
        for (const char* texture : {"Configure_LabelFrame.texture", "Configure_ButtonFrame.texture"})
            files.texture(texture, 7, 7);
    }

    // Sound effects end at once, so that the voices never run out.
    void endEffects()
    {
        for (auto& [handle, voice] : audio.voices)
            voice.playing = false;
    }

    // Runs frames until the condition holds, at most `limit` of them.
    template <typename Condition>
    bool stepUntil(Condition condition, int limit = 300)
    {
        for (int i = 0; i < limit; ++i)
        {
            if (condition())
                return true;
            endEffects();
            app->stepFrame();
        }
        return condition();
    }

    // A scripted run in steps: each is tried once per frame until it reports that it
    // is done, then the next one takes over.
    using Step = std::function<bool()>;
    void runSteps(std::vector<Step> steps, int maxFrames = 1000)
    {
        m_steps = std::move(steps);
        m_nextStep = 0;
        runScript([this](int) {
            endEffects();
            if (m_nextStep < m_steps.size() && m_steps[m_nextStep]())
                ++m_nextStep;
        }, maxFrames);
    }
    bool allStepsDone() const { return m_nextStep == m_steps.size(); }
    // Runs a menu over the steps: it must take every step and then close.
    template <typename RunMenu>
    void runMenu(RunMenu runMenu)
    {
        try
        {
            runMenu();
        }
        catch (const ScriptTimeout&)
        {
            ADD_FAILURE() << "the menu was still open at step " << getStepIndex();
            return;
        }
        EXPECT_TRUE(allStepsDone()) << "the menu closed before step " << getStepIndex();
    }

    // Taps the key once the condition holds.
    template <typename Condition>
    Step tapWhen(Condition condition, uint32_t key)
    {
        return [this, condition, key] {
            if (!condition())
                return false;
            input.tapKey(key);
            return true;
        };
    }
    // Answers a message box showing the text with the key once it has been shown for
    // 40 frames (it has slid in).
    Step answer(const std::string& text, uint32_t key)
    {
        auto shownFor = std::make_shared<int>(0);
        return [this, text, key, shownFor] {
            if (!isShown(app->getUiVisibleObjects(), text) || ++*shownFor < 40)
                return false;
            input.tapKey(key);
            return true;
        };
    }
    size_t getStepIndex() const { return m_nextStep; }

    Zentrel::ExpiryTracker tracker;

private:
    std::vector<Step> m_steps;
    size_t m_nextStep = 0;
};

} // namespace frontend_test
