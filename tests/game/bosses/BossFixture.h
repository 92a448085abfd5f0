// A boss room for the encounter tests: 30 x 12 empty cells with the heroine at (4, 2),
// her camera, the sound manager over a fake, and the arena rectangle 254 from (10, 1)
// to (20, 8).
#pragma once

#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/world/LevelRecords.h"
#include "tests/game/frontend/FrontEndFixtures.h"
#include "tests/game/sound/FakeAudio.h"
#include "tests/game/world/EntityFixture.h"
#include "tests/support/sample/RunWideFiles.h"
#include "tools/datakit/TextSheetWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace boss_test
{

constexpr uint8_t kArenaRect = 254;

class BossRoomTest : public ::testing::Test
{
protected:
    explicit BossRoomTest(const char* level = "Harbour", bool arena = true)
    {
        Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", dir.path().c_str());
        // The heroine the player part makes, and the bosses' particle effects, load their
        // files.
        sample_test::writeHeroineFiles(dir.path());
        sample_test::writeParticleTextures(dir.path());
        SndSetup sound;
        sound.audio = &audio;
        sound.mixTable = sound_test::makeMixTable({});
        Snd::init(sound);
        Transition::create();
        SaveData::getCurrentSlot().erase(true); // no heart containers: 8 at most
        world = std::make_unique<World>(nullptr, std::string(level) + ".kxlb", level, nullptr);
        world->setPlaneAt(World::kMainPlane, std::make_unique<Plane>(world.get(), World::kMainPlane));
        TilemapHolder holder;
        holder.tilemap = Tilemap::create(30, 12);
        world->getMainPlane()->setTilemap(holder);
        world->setPlayerStart(4.0f, 2.0f);
        player.setWorld(world.get(), level, 0);
        world->setCamera(player.getCamera());
        if (arena)
            addSceneRect(kArenaRect, 10.0f, 20.0f, 1.0f, 8.0f);
    }
    ~BossRoomTest() override
    {
        player.leaveWorld();
        world.reset();
        Snd::shutdown();
        Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", nullptr);
    }

    void addSceneRect(uint8_t index, float left, float right, float bottom, float top)
    {
        auto rect = std::make_unique<SceneRect>();
        rect->index = index;
        rect->left = left;
        rect->right = right;
        rect->bottom = bottom;
        rect->top = top;
        world->sceneRects.push_back(std::move(rect));
    }

    // The card rows of two bosses, one without a description, and the card's fonts.
    void writeTitleCards()
    {
        datakit::TextSheetSource sheet;
        sheet.columns = {"English", "red", "green", "blue"};
        sheet.rows = {{"Crab_Name", {"Crab", "1", "2", "3"}}, {"Crab_Desc", {"Claws", "1", "2", "3"}},
                      {"Quiet_Name", {"Quiet", "1", "2", "3"}}, {"Quiet_Desc", {"", "1", "2", "3"}}};
        const frontend_test::ResourceFiles files(dir.path());
        files.write("BossInfo.text", datakit::writeTextSheet(sheet));
        files.font("BossName.font", 20);
        files.font("BossDesc.font", 20);
    }

    // How many times the sound was started.
    int plays(const std::string& name) const
    {
        int count = 0;
        for (const auto& [handle, voice] : audio.voices)
            count += voice.wave.rfind(name, 0) == 0 ? 1 : 0;
        return count;
    }

    Tilemap& map() { return *world->getMainPlane()->getTilemap(); }
    Tavessa& heroine() { return *world->getPlayer(); }

    sound_test::FakeAudio audio;
    resource_test::TempDir dir;
    bool stateCreated = (Global::create(), true);
    Player player{nullptr};
    std::unique_ptr<World> world;
};

} // namespace boss_test
