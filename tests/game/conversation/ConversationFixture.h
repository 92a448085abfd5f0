// An application over a recording audio port with a small conversation sheet, the
// bubble pictures, a font and speaker portraits in the test's resource directory, a
// room's world and its conversation manager, and pad input the test sets frame by
// frame. step() runs the application's update list once, as the frame step does.
#pragma once

#include "engine/Core/Process.h"
#include "game/app/Achievements.h"
#include "game/app/AppContext.h"
#include "game/app/GameControls.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Text.h"
#include "game/conversation/ConversationManager.h"
#include "game/conversation/ConversationPortrait.h"
#include "game/conversation/ConversationTextBubble.h"
#include "game/sound/Snd.h"
#include "game/world/World.h"
#include "tests/game/app/AppFixture.h"
#include "tests/game/app/PadPresses.h"
#include "tests/game/app/RecordingAchievements.h"
#include "tests/game/conversation/ConversationFiles.h"
#include "tests/game/frontend/FrontEndFixtures.h"
#include "tests/game/sound/FakeAudio.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace npc_test
{

// Pad buttons held by the test; a button counts as pressed in the first frame it is held.
class PadInput : public app_test::PadPresses
{
public:
    uint32_t padPressed() const override { return pad & ~m_before; }
    uint32_t padReleased() const override { return m_before & ~pad; }

    // Ends a frame: what is held now is no longer new.
    void frame() { m_before = pad; }

private:
    uint32_t m_before = 0;
};

// A HUD whose message timer the test sets.
struct TestHud : HudMessages
{
    uint32_t getMessageTimer() const override { return timer; }
    uint32_t timer = 0;
};

inline constexpr uint32_t kAdvance = GameControls::PadA;
inline constexpr uint32_t kCancel = GameControls::PadBack;

class ConversationTest : public app_test::AppFixture
{
protected:
    void SetUp() override
    {
        const frontend_test::ResourceFiles files(resourceDir.path());
        files.write("Conversations.text", conversationSheet(sampleRows()));
        writeConversationFiles(files);
        Global::create();
        SaveData::selectSlot(0);
        SaveData::getCurrentSlot().erase(true);
        Achievements::setStore(&achievements);
        AppContext::Setup setup;
        setup.adapter = app_test::makeAdapter();
        setup.sound.audio = &audio;
        setup.sound.mixTable = sound_test::makeMixTable({});
        app = std::make_unique<AppContext>(setup);
        GameControls::setInputSource(&input);
        world = std::make_unique<World>(nullptr, "Room.kxlb", "Room", app.get());
        manager = std::make_unique<ConversationManager>("Conversations.text", app->getProcesses(),
                                                        app->getVisibleObjects(), app->getUiVisibleObjects(),
                                                        world.get());
    }
    void TearDown() override
    {
        manager.reset();
        world.reset();
        GameControls::setInputSource(nullptr);
        app.reset();
        Achievements::setStore(nullptr);
    }

    // One frame: the held buttons, then the update list; effects end at once so the
    // sound slots never fill.
    void step(uint32_t held = 0)
    {
        input.pad = held;
        Global::incrementFrameCount();
        app->getProcesses()->run();
        input.frame();
        for (auto& [handle, voice] : audio.voices)
            voice.playing = false;
        Snd::update();
    }
    // Frames until the condition holds; fails after the limit.
    template <typename Condition>
    void stepUntil(Condition condition, int limit = 600)
    {
        for (int frame = 0; frame < limit; ++frame)
        {
            if (condition())
                return;
            step();
        }
        FAIL() << "the condition did not come true in " << limit << " frames";
    }
    // Runs until the line shows with its text typed out.
    void untilLineReady()
    {
        stepUntil([this] {
            return manager->getState() == ConversationManager::kShowingLine && manager->getMainBubble() &&
                   manager->getMainBubble()->isLastPageRevealed() && manager->getMainBubble()->isOpen();
        });
    }
    // Shows the line, then presses advance once.
    void advance()
    {
        untilLineReady();
        step(kAdvance);
    }
    // Answers the current question with the given option.
    void choose(int option)
    {
        stepUntil([this] { return manager->getState() == ConversationManager::kShowingLine && manager->areOptionsActive(); });
        // Moves further than the first wait a repeat's nine frames.
        for (int i = 0; i < option; ++i)
        {
            step(GameControls::PadDown);
            for (int frame = 0; frame < 9; ++frame)
                step();
        }
        stepUntil([this] {
            for (const auto& bubble : manager->getBubbles())
                if (!bubble->isOpen())
                    return false;
            return true;
        });
        step(kAdvance);
    }

    int played(const std::string& name) const
    {
        int count = 0;
        for (uint32_t handle : audio.playOrder)
            count += audio.voices.at(handle).wave == name + ".wave" ? 1 : 0;
        return count;
    }

    // The characters the bubble's current page shows.
    static std::string pageText(ConversationTextBubble& bubble)
    {
        if (size_t(bubble.getPage()) >= bubble.getPageCount())
            return "";
        return textOf(bubble.getPageFormat(size_t(bubble.getPage())));
    }
    static std::string textOf(const Zentrel::Text::Format& format)
    {
        std::string shown;
        for (size_t i = 0; i < format.getGlyphCount(); ++i)
            shown += char(format.getGlyph(i).font->getGlyph(format.getGlyph(i).glyph).codePoint);
        return shown;
    }

    sound_test::FakeAudio audio;
    app_test::RecordingAchievements achievements;
    PadInput input;
    std::unique_ptr<AppContext> app;
    std::unique_ptr<World> world;
    std::unique_ptr<ConversationManager> manager;
};

} // namespace npc_test
