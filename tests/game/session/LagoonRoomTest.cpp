// The lagoon of the foes' wing, played in the real room loop with the island's own
// files: the cyclops wakes and charges at the heroine, the biterfish swim in their
// pool and lunge at her when she stands beside it, and the golem by the far wall
// rolls or spits rocks once she is in view.
#include "engine/Core/Volume.h"
#include "game/app/Transition.h"
#include "game/enemies/Biterfish.h"
#include "game/enemies/Cyclops.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/Golem.h"
#include "game/player/Tavessa.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/GameCamera.h"
#include "tests/game/session/SampleRoomFixture.h"
#include "tools/make-sample-data/EffectArt.h"
#include "tools/make-sample-data/EnemyArt.h"
#include "tools/make-sample-data/Terrain.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{

constexpr const char* kLagoonRoom = "LHI_LAGOON";
constexpr int kLagoonFrames = 600;

class LagoonRoomTest : public session_test::SampleRoomTest
{
protected:
    void SetUp() override
    {
        SampleRoomTest::SetUp();
        registerEnemyCreators();
        useSampleRoom(kLagoonRoom, [](std::vector<sample_data::SampleFile>& files) {
            sample_data::appendEnemyFiles(files);
            sample_data::appendEffectFiles(files);
        });
    }

    // Once the room is shown and its volumes are in, every enemy record spawns.
    static bool spawnLagoonFoes(World& world)
    {
        if (!Transition::isFullyVisible() || Zentrel::Volume::isAnyLoading())
            return false;
        for (const auto& record : world.getRecords())
            if (World::isEnemyType(record->entityType) && hasEntityCreator(record->entityType))
                record->spawn();
        return true;
    }
};

} // namespace

TEST_F(LagoonRoomTest, TheCyclopsWakesChargesAndBurstsWhileTheFishSwim)
{
    bool spawned = false;
    size_t cyclopes = 0, fish = 0, golems = 0;
    std::set<int32_t> cyclopsStates;
    bool fishSwam = false;
    bool cyclopsGone = false;
    script = [&](World& world, int frame) {
        if (!spawned && (spawned = spawnLagoonFoes(world)))
        {
            cyclopes = all<Cyclops>(world).size();
            fish = all<Biterfish>(world).size();
            golems = all<Golem>(world).size();
            // Within its 13 tiles, in plain sight.
            if (Tavessa* heroine = world.getPlayer())
                heroine->setPosition({8.0f, heroine->getPosition().y});
        }
        if (!spawned)
            return;
        for (Cyclops* cyclops : all<Cyclops>(world))
            cyclopsStates.insert(cyclops->getState());
        for (Biterfish* f : all<Biterfish>(world))
            fishSwam = fishSwam || (f->getState() == Biterfish::kStateSwim && f->getVelocityX() != 0.0f);
        cyclopsGone = cyclopsStates.count(Cyclops::kStateCharging) && all<Cyclops>(world).empty();
        if (frame == kLagoonFrames || (cyclopsGone && fishSwam))
            world.creditsRequested = 1;
    };
    play(kLagoonRoom);
    ASSERT_TRUE(spawned);
    EXPECT_LT(worldFrame, kLagoonFrames);
    EXPECT_EQ(cyclopes, 1u);
    EXPECT_GE(fish, 2u);
    EXPECT_EQ(golems, 1u);
    EXPECT_TRUE(cyclopsStates.count(Cyclops::kStateWaking));
    EXPECT_TRUE(cyclopsGone) << "it charged to the wall and burst";
    EXPECT_TRUE(fishSwam);
}

TEST_F(LagoonRoomTest, BesideThePoolAFishLungesAndTheGolemAttacks)
{
    bool spawned = false;
    std::set<int32_t> fishStates;
    std::set<int32_t> golemStates;
    script = [&](World& world, int frame) {
        if (!spawned && (spawned = spawnLagoonFoes(world)))
        {
            // On the floor just right of the pool, a few tiles from the golem.
            if (Tavessa* heroine = world.getPlayer())
                heroine->setPosition({40.5f, 2.5f});
            // The camera catches up with her at once, so the golem is in view.
            if (GameCamera* camera = world.getCamera())
                camera->startCatchUp(1.0f);
        }
        if (!spawned)
            return;
        for (Biterfish* f : all<Biterfish>(world))
            fishStates.insert(f->getState());
        for (Golem* golem : all<Golem>(world))
            golemStates.insert(golem->getState());
        const bool golemAttacked = golemStates.count(Golem::kStateRoll) || golemStates.count(Golem::kStateThrow);
        if (frame == kLagoonFrames || (fishStates.count(Biterfish::kStateLunge) && golemAttacked))
            world.creditsRequested = 1;
    };
    play(kLagoonRoom);
    ASSERT_TRUE(spawned);
    EXPECT_LT(worldFrame, kLagoonFrames);
    EXPECT_TRUE(fishStates.count(Biterfish::kStateNotice)) << "a fish noticed her";
    EXPECT_TRUE(fishStates.count(Biterfish::kStateLunge)) << "and lunged";
    EXPECT_TRUE(golemStates.count(Golem::kStateRoll) || golemStates.count(Golem::kStateThrow));
}
