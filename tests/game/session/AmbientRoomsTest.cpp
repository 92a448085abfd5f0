// The sample island's rooms of ambient effects and placed objects, played in the real
// room loop with the game's entity services: each room's records make their effects
// through the entity factory, and the effects run for ten seconds of frames.
#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/effects/GameEntityServices.h"
#include "game/effects/ParticleEffect.h"
#include "game/effects/SnowEffect.h"
#include "game/sound/AmbientSound.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "tests/game/session/IslandRoomFiles.h"
#include "tests/game/session/SessionFixture.h"
#include "tests/support/sample/BuiltSample.h"
#include "tools/datakit/VolumeWriter.h"
#include "tools/make-sample-data/AmbientArt.h"
#include "tools/make-sample-data/PickupArt.h"
#include "tools/make-sample-data/Island.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{

class AmbientRoomsTest : public session_test::SessionTest
{
protected:
    static constexpr int kFrames = 600;

    void SetUp() override
    {
        SessionTest::SetUp();
        registerEffectCreators();
        // The island's own level files, parsed as the game parses them.
        World::setLevelDataParser([this](World& world, const Zentrel::File& file, TilemapHolder& tilemap) {
            world.parseLevelData(file.getData(), file.getSize(), file.getName(), tilemap, &Zentrel::randomInt);
            worldHook = std::make_unique<session_test::Hook>(world.getProcess(), [this, &world] {
                if (++worldUpdates > maxWorldUpdates)
                    throw std::runtime_error("the session did not end");
                onFrame(world, ++worldFrame);
            });
        });
        std::vector<sample_data::SampleFile> files;
        sample_data::appendAmbientFiles(files);
        for (const sample_data::SampleFile& file : files)
            sample_test::writeFile(resourceDir.path(), sample_test::kGlobalVolume, file);
    }

    void writeIslandRoom(const std::string& level) { session_test::writeIslandRoom(resourceDir, level); }

    // The records spawned with the room made their effects before the first frame, the
    // others near the heroine in the first frame's record pass; from the second frame
    // every effect is checked; after framesToPlay frames the session ends.
    void onFrame(World& world, int frame)
    {
        // The heroine is held where she starts, near the effects, whatever the floor.
        Tavessa* heroine = world.getPlayer();
        if (frame == 1)
        {
            start = heroine->getPosition();
            firstFrame(world);
        }
        heroine->setPosition(start);
        heroine->setVelocity({0.0f, 0.0f});
        if (frame == 2)
            for (const auto& record : world.getRecords())
                if (auto* effect = dynamic_cast<ParticleEffectBase*>(record->entity))
                    effects.push_back(effect);
        uint32_t live = 0;
        for (ParticleEffectBase* effect : effects)
        {
            ASSERT_TRUE(world.isObjectAlive(effect)) << effect->name;
            live += effect->getLiveCount();
            most[effect->entityType] = std::max<uint32_t>(most[effect->entityType], effect->getLiveCount());
            if (auto* snow = dynamic_cast<SnowEffect*>(effect))
            {
                ASSERT_LE(snow->getParticles().getCount(), SnowEffect::kCapacity);
            }
        }
        // Snow takes no part in the game-wide count.
        if (most.count(kEntityType_SnowEffect) == 0)
        {
            EXPECT_EQ(uint32_t(Global::getParticleCount()), live) << frame;
        }
        if (frame == framesToPlay)
            world.creditsRequested = 1;
    }

    // Plays the room for framesToPlay frames; the largest live count of each effect type.
    std::map<int32_t, uint32_t> playRoom(const std::string& level)
    {
        writeIslandRoom(level);
        play(level.c_str());
        EXPECT_GE(worldFrame, framesToPlay);
        return most;
    }

    virtual void firstFrame(World&) {}

    int framesToPlay = kFrames;
    Zentrel::Render::Vec2 start;
    std::vector<ParticleEffectBase*> effects;
    std::map<int32_t, uint32_t> most;
};

} // namespace

TEST_F(AmbientRoomsTest, TheGrottoBubblesOverItsPoolAndDripsFromItsCeiling)
{
    const auto seen = playRoom("LHI_GROTTO");
    EXPECT_GT(seen.at(kEntityType_Bubbles), 0u);
    EXPECT_GT(seen.at(kEntityType_WaterDrip), 0u);
}

TEST_F(AmbientRoomsTest, ThePitRoomHasMistWindSpecksAndAHealingArea)
{
    const auto seen = playRoom("LHI_PIT");
    EXPECT_GT(seen.at(kEntityType_DeathPitEffect), 0u);
    EXPECT_GT(seen.at(kEntityType_WindParticleSpawner), 0u);
    EXPECT_GT(seen.at(kEntityType_HealingMagicEmitter), 0u);
}

// One session each: a session takes a good while.
struct WeatherRoom
{
    const char* level;
    int32_t type;
};

class WeatherRoomTest : public AmbientRoomsTest, public testing::WithParamInterface<WeatherRoom>
{
};

TEST_P(WeatherRoomTest, TheWeatherFillsTheView)
{
    const auto seen = playRoom(GetParam().level);
    ASSERT_EQ(seen.count(GetParam().type), 1u);
    EXPECT_GT(seen.at(GetParam().type), 0u);
}

INSTANTIATE_TEST_SUITE_P(Weather, WeatherRoomTest,
                         testing::Values(WeatherRoom{"LHI_EMBERS", kEntityType_EmberEffect},
                                         WeatherRoom{"LHI_SAND", kEntityType_SandEffect},
                                         WeatherRoom{"LHI_SNOW", kEntityType_SnowEffect}),
                         [](const testing::TestParamInfo<WeatherRoom>& info) {
                             return std::string(info.param.level).substr(4);
                         });

namespace
{

// What the rooms' placed objects have become by the first frame.
class PlacedObjectsTest : public AmbientRoomsTest
{
protected:
    void firstFrame(World& world) override
    {
        soundRecords = 0;
        for (const auto& record : world.getRecords())
            if (record->entityType == kEntityType_AmbientSoundPlayer && record->done)
                ++soundRecords;
        for (size_t i = 0; i < world.getAmbientSoundCount(); ++i)
            soundIndices.push_back(world.getAmbientSound(i).getSoundIndex());
        levelMarker = world.levelMarkers[0];
        enemyTarget = world.enemyTargets[0];
        for (const auto& record : world.getRecords())
        {
            if (record->entityType == kEntityType_Bat)
                batGroups.push_back(record->group);
            if (record->entityType == kEntityType_Chest)
                chestInBattle = record->inRandomBattle;
        }
        battleAreas = 0;
        for (const auto& rect : world.sceneRects)
            battleAreas += rect->data[0] == 78 ? 1 : 0;
    }

    size_t soundRecords = 0;
    std::vector<uint8_t> soundIndices;
    Zentrel::Render::Vec2 levelMarker;
    Zentrel::Render::Vec2 enemyTarget;
    std::vector<uint8_t> batGroups;
    uint8_t chestInBattle = 0;
    int battleAreas = 0;
};

} // namespace

TEST_F(PlacedObjectsTest, TheHubsSoundRecordsBecomeEmittersAndItsMarkersArePlaced)
{
    framesToPlay = 2;
    playRoom("LHI_01");
    EXPECT_GE(soundRecords, 1u);
    EXPECT_EQ(soundIndices.size(), soundRecords) << "one emitter per sound record, each done";
    EXPECT_NE(std::find(soundIndices.begin(), soundIndices.end(), 5), soundIndices.end()) << "the surf";
    EXPECT_STREQ(AmbientSound::getSoundName(5), "ambience_lighthouse_surf");
    EXPECT_EQ(levelMarker.x, 4.0f);
    EXPECT_EQ(enemyTarget.x, 44.0f);
}

TEST_F(PlacedObjectsTest, TheArenasDripComesAliveAndItsBatsWaitInTwoWaves)
{
    framesToPlay = 120;
    const auto seen = playRoom("LHI_ARENA");
    EXPECT_GT(seen.at(kEntityType_WaterDrip), 0u);
    std::sort(batGroups.begin(), batGroups.end());
    EXPECT_EQ(batGroups, (std::vector<uint8_t>{0, 0, 1, 1}));
    EXPECT_EQ(battleAreas, 1);
    EXPECT_EQ(chestInBattle, 1);
}
