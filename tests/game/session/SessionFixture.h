// An application over a recording audio port, with rooms written into the test's
// resource directory, scripted controls, the pause menu, sub-screen and save flow
// registered as recording doubles, and a script that runs inside every world update.
#pragma once

#include "engine/Core/Expirable.h"
#include "engine/Core/File.h"
#include "engine/Core/Process.h"
#include "engine/Core/Volume.h"
#include "game/app/Achievements.h"
#include "game/app/Analytics.h"
#include "game/app/AppContext.h"
#include "game/app/GameContext.h"
#include "game/app/GameSession.h"
#include "game/app/Global.h"
#include "game/app/LootTable.h"
#include "game/app/PlayServices.h"
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/app/VolumeLists.h"
#include "game/player/Tavessa.h"
#include "game/sound/AmbientSound.h"
#include "game/world/World.h"
#include "platform/Window.h"
#include "tests/game/app/AppFixture.h"
#include "tests/game/app/PadPresses.h"
#include "tests/game/app/RecordingAchievements.h"
#include "tests/game/npc/ConversationFiles.h"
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

class SessionTest : public app_test::AppFixture
{
protected:
    static constexpr int kMaxWorldUpdates = 3000;

    void SetUp() override
    {
        Global::create();
        SaveData::selectSlot(0);
        SaveData::getCurrentSlot().erase(true);
        Global::setHealth(8, false);
        Achievements::setStore(&achievements);
        Analytics::setHitObserver([this](const Analytics::Hit& hit) {
            if (hit.isEvent)
                events.push_back(hit.action);
        });
        platform::setForegroundTest([this] { return foreground; });

        // Every room makes a conversation manager.
        const frontend_test::ResourceFiles files(resourceDir.path());
        files.write("Conversations.text", npc_test::conversationSheet(npc_test::sampleRows()));
        // The player's inventory, which conversations trade through.
        files.write("InventoryDescriptions.text", sample_data::inventoryDescriptionsSheet());
        npc_test::writeConversationFiles(files);
        // A small window keeps the software rasteriser's share of each frame small.
        programDir.write("options.txt", datakit::bytesOf("windowedRes = 320 x 180\r\nwindowed = true\r\n"));
        AppContext::Setup setup;
        setup.adapter = app_test::makeAdapter();
        setup.sound.audio = &audio;
        setup.sound.mixTable = sound_test::makeMixTable({});
        app = std::make_unique<AppContext>(setup);
        GameControls::setInputSource(&input);
        appHook = std::make_unique<Hook>(app->getProcesses(), [this] { onFrameStep(); });

        World::setLevelDataParser([this](World& world, const Zentrel::File&, TilemapHolder& tilemap) {
            onLevel(world, tilemap);
        });
        playServices().pauseMenu = [this](AppContext&, Zentrel::ExpiryTracker&, bool) {
            log.push_back("pause menu");
            if (onPauseMenu)
                onPauseMenu();
            return pauseChoice;
        };
        playServices().subScreen = [this](AppContext&, Zentrel::ExpiryTracker&, GameContext* context) {
            log.push_back("sub-screen");
            if (onSubScreen)
                onSubScreen(*context);
        };
        playServices().save = [this](AppContext&, const char* sound, bool progress) {
            log.push_back(std::string("save ") + sound + (progress ? " with progress" : ""));
            if (onSave)
                onSave();
        };
    }

    void TearDown() override
    {
        playServices() = PlayServices();
        World::setLevelDataParser(nullptr);
        worldHook.reset();
        appHook.reset();
        GameControls::setInputSource(nullptr);
        app.reset();
        Snd::setListener(nullptr);
        AmbientSound::resetGroups();
        Snd::shutdown();
        UnloadGameVolumes(false);
        UnloadMusicVolumes(false);
        LootTable::unloadAll();
        while (Zentrel::Volume::isAnyLoading())
            std::this_thread::yield();
        platform::setForegroundTest({});
        Achievements::setStore(nullptr);
        Analytics::setHitObserver(nullptr);
    }

    static std::vector<uint8_t> image(int32_t width)
    {
        datakit::ImageDesc desc = datakit::pageImage(2, std::vector<datakit::Rgba>(16), 4, 4);
        desc.mesh.width = width;
        return datakit::writeImage(desc);
    }

    // Writes "SCENE_" + level + ".vol" with the level's object file, its scene file
    // (when lines are given) and the images; images with a volume of their own go
    // into that volume.
    void writeRoom(const std::string& level, const std::vector<std::string>& scene,
                   const std::vector<RoomImage>& images)
    {
        std::vector<datakit::VolumeFile> files{{level + ".kxlb", datakit::Bytes(8, 1), {}}};
        if (!scene.empty())
            files.push_back({level + ".SCN", datakit::bytesOf(datakit::writeScene(scene)), {}});
        std::map<std::string, std::vector<datakit::VolumeFile>> others;
        for (const RoomImage& picture : images)
        {
            datakit::VolumeFile file{picture.name + ".image", image(picture.width), {}};
            if (picture.volume.empty())
                files.push_back(file);
            else
                others[picture.volume].push_back(file);
        }
        resourceDir.write("SCENE_" + level + ".vol", datakit::writeVolume(files).file);
        for (const auto& [volume, contents] : others)
            resourceDir.write(volume, datakit::writeVolume(contents).file);
    }

    // The sample island's volume of the room: its level object file, scene file and pictures.
    void writeSampleRoom(const std::string& level)
    {
        for (const sample_data::SampleVolume& volume : sample_data::islandVolumes())
            if (volume.name == "SCENE_" + level + ".vol")
            {
                std::vector<datakit::VolumeFile> files;
                for (const sample_data::SampleFile& file : volume.files)
                    files.push_back({file.name, file.make(), {}});
                resourceDir.write(volume.name, datakit::writeVolume(files).file);
            }
    }

    // A room with only its play field.
    void writePlainRoom(const std::string& level) { writeRoom(level, {}, {{level + "_PF", 640, {}}}); }

    // Plays a session and returns its result.
    int32_t play(const char* level, int32_t door = 0, uint8_t mode = 0)
    {
        return RunGameSession(*app, level, door, mode);
    }

    void onLevel(World& world, TilemapHolder& tilemap)
    {
        levels.push_back(world.getLevelName());
        tilemap.tilemap = Tilemap::create(40, 12);
        auto music = levelMusic.find(world.getLevelName());
        world.setLevelMusic(music == levelMusic.end() ? -1 : music->second);
        worldFrame = 0;
        worldHook = std::make_unique<Hook>(world.getProcess(), [this, &world] {
            if (++worldUpdates > kMaxWorldUpdates)
                throw std::runtime_error("the session did not end");
            ++worldFrame;
            // A press lasts until the world's next update.
            input.pad = 0;
            if (script)
                script(world, worldFrame);
        });
        if (onParse)
            onParse(world);
    }

    // After the player update of a frame: a save spot met in that frame.
    void onFrameStep()
    {
        if (everyFrame)
            everyFrame();
        if (!saveNext)
            return;
        saveNext = false;
        if (Player* player = Global::getPlayer())
        {
            player->saveRequest = 1;
            player->savePointId = savePointId;
        }
    }

    // Runs the action once, in the first frame in which the room is fully shown.
    void onceVisible(std::function<void(World&)> action)
    {
        script = [action, done = false](World& world, int) mutable {
            if (!done && Transition::isFullyVisible())
            {
                done = true;
                action(world);
            }
        };
    }

    static Player& playerOf(World& world) { return world.getOwner()->player; }
    static Tavessa& heroineOf(World& world) { return *world.getPlayer(); }

    // Warps to the level's door.
    static void warpTo(World& world, const char* level, int32_t door, int32_t music = -1)
    {
        world.requestWarp(level, 0, music);
        world.warp.door = door;
        world.warp.x = 3.0f;
        world.warp.y = 4.0f;
    }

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
};

} // namespace session_test
