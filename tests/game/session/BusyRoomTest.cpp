// The sample island's busiest hall, played in the real room loop with the island's own
// files: the record pass brings every enemy, pickup, effect and emitter kind it places
// to life at once, and the falls of snow fill the view with flakes. The frame
// benchmark relies on this crowd.
#include "game/app/Global.h"
#include "game/effects/Bubbles.h"
#include "game/effects/DeathPitEffect.h"
#include "game/effects/EmberEffect.h"
#include "game/effects/MagicEmitter.h"
#include "game/effects/Mine.h"
#include "game/effects/PickupSpawner.h"
#include "game/effects/SandEffect.h"
#include "game/effects/SmokeEmitter.h"
#include "game/effects/SnowEffect.h"
#include "game/effects/WaterDrip.h"
#include "game/effects/WindParticleSpawner.h"
#include "game/enemies/Bat.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/Ghost.h"
#include "game/enemies/GraveHand.h"
#include "game/world/EntityFactory.h"
#include "tests/game/session/SampleRoomFixture.h"
#include "tools/make-sample-data/AmbientArt.h"
#include "tools/make-sample-data/EffectArt.h"
#include "tools/make-sample-data/EnemyArt.h"
#include "tools/make-sample-data/PickupArt.h"
#include "tools/make-sample-data/ProjectileArt.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{

constexpr const char* kBusyRoom = "LHI_BUSY";
// Long enough for every record to spawn and the snow to build up to its steady fall.
constexpr int kBusyFrames = 100;

class BusyRoomTest : public session_test::SampleRoomTest
{
protected:
    void SetUp() override
    {
        SampleRoomTest::SetUp();
        registerCreators();
        useSampleRoom(kBusyRoom, [](std::vector<sample_data::SampleFile>& shared) {
            sample_data::appendEnemyFiles(shared);
            sample_data::appendAmbientFiles(shared);
            sample_data::appendEffectFiles(shared);
        });
    }

    // The live particles of every effect; a fall of weather keeps its flakes out of
    // the game-wide count, so its buffer is read.
    static uint32_t liveParticles(World& world)
    {
        uint32_t count = 0;
        for (ParticleEffectBase* effect : all<ParticleEffectBase>(world))
            if (auto* weather = dynamic_cast<ParticleEffect<WeatherParticle>*>(effect))
                count += weather->getParticles().getCount();
            else
                count += effect->getLiveCount();
        return count;
    }
};

} // namespace

TEST_F(BusyRoomTest, EveryKindLivesAtOnceWithThirtyEnemiesAndFiveHundredParticles)
{
    std::map<std::string, size_t> kinds;
    size_t enemies = 0;
    uint32_t particles = 0;
    script = [&](World& world, int frame) {
        // She stays alive, whatever bites her.
        Global::setHealth(8, false);
        if (frame < kBusyFrames)
            return;
        kinds = {{"bats", all<Bat>(world).size()},
                 {"ghosts", all<Ghost>(world).size()},
                 {"grave hands", all<GraveHand>(world).size()},
                 {"mines", all<Mine>(world).size()},
                 {"chests", all<PickupSpawner>(world).size()},
                 {"drips", all<WaterDrip>(world).size()},
                 {"bubbles", all<Bubbles>(world).size()},
                 {"smoke", all<SmokeEmitter>(world).size()},
                 {"embers", all<EmberEffect>(world).size()},
                 {"sand", all<SandEffect>(world).size()},
                 {"snow", all<SnowEffect>(world).size()},
                 {"updraft", all<WindParticleSpawner>(world).size()},
                 {"death pit", all<DeathPitEffect>(world).size()},
                 {"healing", all<MagicEmitter>(world).size()}};
        enemies = all<Enemy>(world).size();
        particles = liveParticles(world);
        world.creditsRequested = 1;
    };
    play(kBusyRoom);
    ASSERT_FALSE(kinds.empty()) << "the hall was played to its frame";
    for (const auto& [kind, count] : kinds)
        EXPECT_GT(count, 0u) << kind;
    EXPECT_EQ(kinds["snow"], 20u);
    EXPECT_GE(enemies, 30u);
    EXPECT_GE(particles, 500u);
}
