// An application over a recording audio port, with rooms written into the test's
// resource directory, scripted controls, the pause menu, sub-screen and save flow
// registered as recording doubles, and a script that runs inside every world update.
// The game's entity services are installed as in the program, so the shots, summons,
// effects and loot the rooms' bodies and the heroine ask for are made, and the island's
// run-wide files of what the heroine makes are in the resource directory.
#pragma once

#include "engine/Core/Expirable.h"
#include "engine/Core/File.h"
#include "engine/Core/Process.h"
#include "engine/Core/Volume.h"
#include "game/app/Achievements.h"
#include "game/app/Analytics.h"
#include "game/app/AppContext.h"
#include "game/app/Global.h"
#include "game/app/LootTable.h"
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/app/VolumeLists.h"
#include "game/effects/GameEntityServices.h"
#include "game/player/Tavessa.h"
#include "game/session/GameContext.h"
#include "game/session/GameSession.h"
#include "game/session/PlayServices.h"
#include "game/sound/AmbientSound.h"
#include "game/world/World.h"
#include "platform/Window.h"
#include "tests/game/app/AppFixture.h"
#include "tests/game/app/PadPresses.h"
#include "tests/game/app/RecordingAchievements.h"
#include "tests/game/conversation/ConversationFiles.h"
#include "tests/game/sound/FakeAudio.h"
#include "tools/datakit/ImageWriter.h"
#include "tools/datakit/SceneWriter.h"
#include "tools/datakit/VolumeWriter.h"
#include "tools/make-sample-data/InventoryText.h"
#include "tools/make-sample-data/Island.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace session_test
{

// Controls whose pad presses the test sets.
using ScriptedInput = app_test::PadPresses;

// Pad buttons with their presses and releases (a button held from the frame before is
// no fresh press), and the Escape key.
class PadKeys : public ScriptedInput
{
public:
    uint32_t padPressed() const override { return pad & ~previous; }
    uint32_t padReleased() const override { return previous & ~pad; }
    bool wasKeyPressed(uint32_t key) const override { return escape && key == GameControls::kKeyEscape; }
    uint32_t previous = 0;
    bool escape = false;
};

// A member of an update list that calls a function.
struct Hook
{
    Hook(Zentrel::Process* list, std::function<void()> function)
        : step(std::move(function)), node(list, Zentrel::Delegate<>::bind<&Hook::run>(this))
    {
    }
    void run() { step(); }

    std::function<void()> step;
    Zentrel::Process::Node node;
};

// A room's files: the images (name, width in pixels) and the scene lines, in the
// room's scene volume unless the image is given with a volume of its own.
struct RoomImage
{
    std::string name;
    int32_t width = 64;
    std::string volume; // empty: the scene volume
};

// Every class that the program builds from a room's records (effects and pickups,
// enemies, NPCs, platforms, props and bosses) can be made, until the test clears them.
void registerEveryClass();

class SessionTest : public app_test::AppFixture
{
protected:
    static constexpr int kMaxWorldUpdates = 3000;

    // Checks that no earlier test left what a test plays hanging on it, before this
    // fixture or one built on it installs or registers anything; then installs the
    // game's entity services.
    SessionTest();
    void SetUp() override;
    void TearDown() override;

    static std::vector<uint8_t> image(int32_t width);

    // Writes "SCENE_" + level + ".vol" with the level's object file, its scene file
    // (when lines are given) and the images; images with a volume of their own go
    // into that volume.
    void writeRoom(const std::string& level, const std::vector<std::string>& scene,
                   const std::vector<RoomImage>& images);

    // The sample island's volume of the room: its level object file, scene file and pictures.
    void writeSampleRoom(const std::string& level);

    // The track's music volume ("MUSIC_" + its name + ".vol"), which a room with that
    // music mounts, holding its wave (one of the island's tunes).
    void writeMusic(int32_t track);

    // A room with only its play field.
    void writePlainRoom(const std::string& level) { writeRoom(level, {}, {{level + "_PF", 640, {}}}); }

    // Plays a session and returns its result.
    int32_t play(const char* level, int32_t door = 0, uint8_t mode = 0);

    void onLevel(World& world, TilemapHolder& tilemap);

    // After the player update of a frame: a save spot met in that frame.
    void onFrameStep();

    // Runs the action once, in the first frame in which the room is fully shown.
    void onceVisible(std::function<void(World&)> action);

    static Player& playerOf(World& world) { return static_cast<GameContext*>(world.getOwner())->player; }
    // The live drawables of the class.
    template <typename T>
    static std::vector<T*> all(World& world)
    {
        std::vector<T*> out;
        for (Drawable* d = world.getFirstDrawable(); d; d = d->getDrawableNext())
            if (auto* t = dynamic_cast<T*>(d); t && world.isObjectAlive(t))
                out.push_back(t);
        return out;
    }
    static Tavessa& heroineOf(World& world) { return *world.getPlayer(); }
    // Puts her at x on her own height, standing still, with no sweep from where she was.
    static void placeHeroineAt(World& world, float x);
    // Notes the running talk's key when it changes and presses the talk button every
    // other frame.
    void advanceTalk(World& world, std::vector<std::string>& keys, int frame);

    // Every sound but a loop lasts a frame: the sound slots come free again.
    void endShortSounds()
    {
        for (auto& [handle, voice] : audio.voices)
            if (voice.params.loops > 0)
                voice.playing = false;
    }

    // Warps to the level's door.
    static void warpTo(World& world, const char* level, int32_t door, int32_t music = -1);

    sound_test::FakeAudio audio;
    app_test::RecordingAchievements achievements;
    ScriptedInput input;
    bool foreground = true;
    std::unique_ptr<AppContext> app;
    std::unique_ptr<Hook> appHook;
    std::unique_ptr<Hook> worldHook;

    std::map<std::string, int32_t> levelMusic;
    std::function<void(World&)> onParse;
    // Runs in every application frame step.
    std::function<void()> everyFrame;
    std::function<void(World&, int frame)> script;
    std::function<void()> onPauseMenu;
    std::function<void(GameContext&)> onSubScreen;
    std::function<void()> onSave;
    int32_t pauseChoice = 0;
    bool saveNext = false;
    uint16_t savePointId = 0;

    std::vector<std::string> log;
    std::vector<std::string> levels;
    std::vector<std::string> events;
    int worldFrame = 0;
    int worldUpdates = 0;
    // A session that updates its worlds more often than this fails: a test whose room
    // takes longer raises it for itself.
    int maxWorldUpdates = kMaxWorldUpdates;

private:
    // The game's entity services, installed for the test as the program installs them at
    // start-up: what the rooms' bodies and the heroine make is made, with its files.
    GameEntityServices m_entityServices;
    std::unique_ptr<ScopedEntityServices> m_entityServicesScope;
};

} // namespace session_test
