// What the tests of the end-of-game screens share: the front-end application with a
// fade, the game text sheet extended by a test's rows, sounds that end in the frame
// after they start, and a sink that records the glyphs drawn on this thread.
#pragma once

#include "engine/Core/Random.h"
#include "engine/text/Font.h"
#include "engine/text/GlyphTexture.h"
#include "game/app/Transition.h"
#include "game/sound/Snd.h"
#include "tests/game/frontend/FrontEndApp.h"
#include "tests/support/GlyphRecorder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace frontend_test
{

using zentrel_test::GlyphRecorder;

class EndingTest : public FrontEndAppTest
{
protected:
    void SetUp() override
    {
        FrontEndAppTest::SetUp();
        if (HasFatalFailure())
            return;
        Transition::create();
        Zentrel::seedRandom(77);
        effectsEnd = std::make_unique<Zentrel::Process::Node>(app->getProcesses(),
                                                              Zentrel::makeDelegate<&EndingTest::endEffects>(this));
    }
    void TearDown() override
    {
        effectsEnd.reset();
        Snd::stopMusic();
        FrontEndAppTest::TearDown();
    }

    // Writes the game sheet with these rows added and reads the sheets again.
    void addGameStrings(const std::vector<std::pair<std::string, std::string>>& rows)
    {
        std::vector<std::pair<std::string, std::string>> all = gameStrings();
        all.insert(all.end(), rows.begin(), rows.end());
        ResourceFiles(resourceDir.path()).write("TavessaMoorn.text", app_test::textSheet(all));
        ::Text::unload();
        ::Text::load();
    }

    // Effects stop in the frame after they started, so the effect slots never fill
    // up; the music plays on.
    void endEffects()
    {
        if (!keepEffects)
            for (auto& [handle, voice] : audio.voices)
                if (handle != Snd::getMusicVoice())
                    voice.playing = false;
    }

    ResourceFiles files() const { return ResourceFiles(resourceDir.path()); }

    bool keepEffects = false;
    std::unique_ptr<Zentrel::Process::Node> effectsEnd;
};

} // namespace frontend_test
