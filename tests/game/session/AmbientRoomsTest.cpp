// The sample island's rooms of ambient effects, played in the real room loop: each
// room's records make their effects, which run for ten seconds of frames.
#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/effects/AmbientEffects.h"
#include "game/effects/ParticleEffect.h"
#include "game/effects/SnowEffect.h"
#include "game/world/AutoStart.h"
#include "tests/game/session/IslandRoomFiles.h"
#include "tests/game/session/SessionFixture.h"
#include "tools/datakit/VolumeWriter.h"
#include "tools/make-sample-data/AmbientArt.h"
#include "tools/make-sample-data/Island.h"

#include <gtest/gtest.h>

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
        // The island's own level files, parsed as the game parses them.
        World::setLevelDataParser([this](World& world, const Zentrel::File& file, TilemapHolder& tilemap) {
            world.parseLevelData(file.getData(), file.getSize(), file.getName(), tilemap, &Zentrel::randomInt);
            worldHook = std::make_unique<session_test::Hook>(world.getProcess(), [this, &world] {
                if (++worldUpdates > kMaxWorldUpdates)
                    throw std::runtime_error("the session did not end");
                onFrame(world, ++worldFrame);
            });
        });
        std::vector<sample_data::SampleFile> files;
        sample_data::appendAmbientFiles(files);
        for (const sample_data::SampleFile& file : files)
            resourceDir.write(file.name, file.make());
    }

    void writeIslandRoom(const std::string& level) { session_test::writeIslandRoom(resourceDir, level); }

    // On the first frame the room's ambient records make their effects; every frame
    // the effects are checked; after kFrames the session ends.
    void onFrame(World& world, int frame)
    {
        if (frame == 1)
            for (const auto& record : world.getRecords())
                if (Drawable* effect = createAmbientEffect(world, *record))
                    effects.push_back(static_cast<ParticleEffectBase*>(effect));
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
        if (frame == kFrames)
            world.endingRequest = 1;
    }

    // Plays the room for kFrames frames; the largest live count of each effect type.
    std::map<int32_t, uint32_t> playRoom(const std::string& level)
    {
        writeIslandRoom(level);
        play(level.c_str());
        EXPECT_GE(worldFrame, kFrames);
        return most;
    }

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
