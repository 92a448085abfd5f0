// A whole application for the front-end tests: the application context over a
// headless window, the recording audio port and scripted input, the text sheets, and
// every picture and font the title, the pause menu, the message box and the flow's
// own screens load. A script runs at the start of every application frame: it ends
// the input's previous frame and then does what the test asks of that frame.
#pragma once

#include "engine/Core/Process.h"
#include "engine/Ui/Nodes.h"
#include "engine/Ui/Visible.h"
#include "game/app/Analytics.h"
#include "game/app/AppContext.h"
#include "game/app/Global.h"
#include "game/app/Text.h"
#include "game/widgets/Dialog.h"
#include "tests/game/app/AppFixture.h"
#include "tests/game/frontend/FrontEndFixtures.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace frontend_test
{

// Thrown by the script when a test's run goes on longer than it allows.
struct ScriptTimeout : std::runtime_error
{
    ScriptTimeout() : std::runtime_error("the scripted run did not end in time") {}
};

class Script
{
public:
    using Step = std::function<void(int frame)>;

    Script(Zentrel::Process* processes, ScriptedInput& input, Step step, int maxFrames)
        : m_input(input), m_step(std::move(step)), m_maxFrames(maxFrames),
          m_node(processes, Zentrel::makeDelegate<&Script::run>(this))
    {
    }
    void run()
    {
        m_input.frame();
        if (++m_frame > m_maxFrames)
            throw ScriptTimeout();
        if (m_step)
            m_step(m_frame);
    }
    int frame() const { return m_frame; }
    void setStep(Step step) { m_step = std::move(step); }

private:
    ScriptedInput& m_input;
    Step m_step;
    int m_maxFrames;
    int m_frame = 0;
    Zentrel::Process::Node m_node;
};

// The characters a layout shows, read back from its glyphs.
inline std::string textOf(const Zentrel::Text::Format& format)
{
    std::string shown;
    for (size_t i = 0; i < format.getGlyphCount(); ++i)
    {
        const auto& glyph = format.getGlyph(i);
        shown += char(glyph.font->getGlyph(glyph.glyph).codePoint);
    }
    return shown;
}

// The texts that the tree's text nodes show, in tree order, read back from their
// glyphs. A node is a text node when its draw delegate is a text node's own.
inline void collectTexts(const Zentrel::Ui::Visible* node, std::vector<std::string>& out)
{
    for (const Zentrel::Ui::Visible* child = node->getFirstChild(); child; child = child->getNextSibling())
    {
        auto* text = static_cast<Zentrel::Ui::VisibleText*>(const_cast<Zentrel::Ui::Visible*>(child));
        if (child->getDelegate() == Zentrel::makeDelegate<&Zentrel::Ui::VisibleText::drawNode>(text))
        {
            out.push_back(textOf(text->getFormat()));
        }
        collectTexts(child, out);
    }
}

inline std::vector<std::string> shownTexts(Zentrel::Ui::VisibleTree* tree)
{
    std::vector<std::string> texts;
    collectTexts(tree->getRoot(), texts);
    return texts;
}

inline bool isShown(Zentrel::Ui::VisibleTree* tree, const std::string& text)
{
    for (const std::string& shown : shownTexts(tree))
        if (shown == text)
            return true;
    return false;
}

class FrontEndAppTest : public app_test::AppFixture
{
protected:
    void SetUp() override
    {
        writeFiles();
        // A small window keeps the software rasteriser's share of each frame small; a
        // fixture that tests the window's own size clears smallWindow first.
        if (smallWindow)
            programDir.write("options.txt", std::string("windowedRes = 320 x 180\r\nwindowed = true\r\n"));
        Global::create();
        // The engine's frames count from 0 again in each test: a menu tap of an earlier
        // test's frame must not silence this test's tap in the frame of that number.
        resetMenuTapSound();
        // No screen seen yet, as at start-up: the screen an earlier test ended on would
        // otherwise count on into this test's first screen of that name, and its view
        // would never be reported.
        Analytics::updateScreenView();
        ::Text::load();
        AppContext::Setup setup;
        setup.adapter = app_test::makeAdapter();
        setup.sound.audio = &audio;
        setup.sound.mixTable = sound_test::makeMixTable({});
        app = std::make_unique<AppContext>(setup);
        GameControls::setInputSource(&input);
    }
    void TearDown() override
    {
        script.reset();
        GameControls::setInputSource(nullptr);
        app.reset();
    }

    // Starts the script (replacing one that ran before).
    void runScript(Script::Step step, int maxFrames = 600)
    {
        script.reset();
        script = std::make_unique<Script>(app->getProcesses(), input, std::move(step), maxFrames);
    }

    // The names of the waves played since the last call, without ".wave".
    std::vector<std::string> takeSounds()
    {
        std::vector<std::string> names;
        for (size_t i = m_soundsSeen; i < audio.playOrder.size(); ++i)
        {
            std::string name = audio.voice(audio.playOrder[i]).wave;
            names.push_back(name.substr(0, name.size() - 5));
        }
        m_soundsSeen = audio.playOrder.size();
        return names;
    }
    int countSound(const std::string& name)
    {
        int count = 0;
        for (uint32_t handle : audio.playOrder)
            count += audio.voice(handle).wave == name + ".wave" ? 1 : 0;
        return count;
    }

    // The strings of the three sheets: each key shows as its own text, upper-cased
    // keys aside, so that a test can tell which key a box shows.
    static std::vector<std::pair<std::string, std::string>> gameStrings()
    {
        return {{"ok", "OK"},
                {"cancel", "Cancel"},
                {"yes", "Yes"},
                {"no", "No"},
                {"pause_paused", "Paused"},
                {"pause_continue", "Continue"},
                {"options", "Options"}};
    }
    static std::vector<std::pair<std::string, std::string>> desktopStrings()
    {
        return {{"window_title", "Tavessa Moorn"},
                {"exit_game_confirm", "Leave the game?"},
                {"exit_game_confirm_lose_progress", "Leave and lose progress?"},
                {"pause_main_menu", "Title screen"},
                {"exit_game", "Exit game"},
                {"quit_to_main_menu_confirm", "Back to the title?"}};
    }
    static std::vector<std::pair<std::string, std::string>> pcStrings()
    {
        return {{"save_fatal", "The save failed."}, {"save_corrupt", "The save is damaged."}};
    }
    static std::vector<std::pair<std::string, std::string>> saveInfoStrings()
    {
        return {{"kGameOverPrompt", "Game over"}, {"kGameOverTryAgain", "Try again"}, {"kGameOverQuit", "Quit"}};
    }

    void writeFiles()
    {
        const ResourceFiles files(resourceDir.path());
        files.write("TavessaMoorn.text", app_test::textSheet(gameStrings()));
        files.write("Desktop.text", app_test::textSheet(desktopStrings()));
        files.write("pc.text", app_test::textSheet(pcStrings()));
        files.write("SaveInfo.text", app_test::textSheet(saveInfoStrings()));
        for (const char* font : {"UiNormal.font", "UiUnlock.font", "UiUnlockSmall.font", "UISmall.font",
                                 "UISmall2.font", "UISmall3.font", "UiSmall.font", "BossName.font",
                                 "VersionText.font"})
            files.font(font, 20);
        for (const char* image :
             {"ButtonBg.image", "ButtonBg_HL.image", "ButtonBg_Disable.image", "ButtonBG_Wide.image",
              "ButtonBg_Wide_HL.image", "Bracket.image", "TitleScreen_Top_BG.image", "touch_screen_to_start.image",
              "logo_anim_back.image", "logo_anim_mid.image", "logo_anim_front.image", "logo.image",
              "logo_anim_fade00.image", "sub.image", "sub_anim_fade00.image", "GameOver_Bot_LYR1.image",
              "GameOver_Top_LYR1.image", "GameOver_Top_LYR2.image", "GameOver_Top_LYR3.image",
              "GameOver_Top_LYR4.image", "GameOver_Top_LYR5.image", "ThankYouScreen_Bottom_BG.image",
              "ThankYouScreen_Top_BG.image"})
            files.image(image, 300, 90, 150, 45);
        std::string localized;
        for (const char* image : {"Touch_to_Start_Normal.image", "Touch_to_Start_Hilight.image"})
            files.image(::Text::getLocalizedName(localized, image), 300, 90, 150, 45);
        files.texture("WindowFrame.texture", 8, 8);
    }

    bool smallWindow = true;
    sound_test::FakeAudio audio;
    ScriptedInput input;
    std::unique_ptr<AppContext> app;
    std::unique_ptr<Script> script;

private:
    size_t m_soundsSeen = 0;
};

} // namespace frontend_test
