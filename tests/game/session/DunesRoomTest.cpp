// The sample room of the dune enemies, played in the real room loop with the
// island's own files: the heads mount on their blocks and fire, the cactus walks off
// its ledge and bursts, the crab patrols, and the heroine's blows clear the walkers.
#include "engine/Core/Volume.h"
#include "game/app/Transition.h"
#include "game/effects/EnemySummon.h"
#include "game/effects/Projectile.h"
#include "game/enemies/Cactus.h"
#include "game/enemies/CannonSpitter.h"
#include "game/enemies/Crab.h"
#include "game/enemies/DragonHead.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/Plane.h"
#include "game/world/TileCodes.h"
#include "tests/game/session/SampleRoomFixture.h"
#include "tools/make-sample-data/EnemyArt.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/ProjectileArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace
{

constexpr const char* kDunesRoom = "LHI_DUNES";
// The run stops here at the latest. The first test also expects its early stop to come before this
// frame.
constexpr int kDunesRoomFrames = 700;

class DunesRoomTest : public session_test::SampleRoomTest
{
protected:
    void SetUp() override
    {
        SampleRoomTest::SetUp();
        // Entity creators must be registered before spawning, because spawnOnce only spawns
        // records whose type has a creator.
        registerCreators();
        useSampleRoom(kDunesRoom, [](std::vector<sample_data::SampleFile>& shared) {
            sample_data::appendEnemyFiles(shared);
        });
    }

    // Once the room is shown and its volumes are in: true the first time.
    static bool spawnOnce(World& world, bool& spawned)
    {
        // Spawning waits until the transition shows the room fully and no volume is still loading.
        if (spawned || !Transition::isFullyVisible() || Zentrel::Volume::isAnyLoading())
            return false;
        // The flag is set before spawning, so later frames return false and nothing spawns twice.
        spawned = true;
        // The room's tunables, as the island's "Global.cfg" has them.
        const std::string config = sample_data::duneFoes().config;
        // The tunables are loaded on the spawn frame, right before the foes are made, so each foe
        // is built with the room's own values.
        Global::loadConfigText(config.c_str(), config.size());
        // A record whose entity type has no creator is skipped rather than spawned.
        for (const auto& record : world.getRecords())
            if (hasEntityCreator(record->entityType))
                record->spawn();
        return true;
    }
};

} // namespace

TEST_F(DunesRoomTest, TheHeadsFireFromTheirMountsWhileTheCactusAndTheCrabWalk)
{
    bool spawned = false;
    size_t cacti = 0, heads = 0, cannons = 0, crabs = 0;
    float headX = 0, cannonX = 0, crabStartX = 0, crabFarthest = 0;
    uint8_t stamped = 0;
    std::set<int32_t> cactusStates;
    bool ballSeen = false, flameSeen = false, cactusShot = false;
    script = [&](World& world, int frame) {
        if (spawnOnce(world, spawned))
        {
            cacti = all<Cactus>(world).size();
            heads = all<DragonHead>(world).size();
            cannons = all<CannonSpitter>(world).size();
            crabs = all<Crab>(world).size();
            // Start positions are taken only when exactly one of a kind exists. Otherwise they
            // stay 0 and the exact checks below fail.
            if (heads == 1)
                headX = all<DragonHead>(world)[0]->getPosition().x;
            if (cannons == 1)
                cannonX = all<CannonSpitter>(world)[0]->getPosition().x;
            if (crabs == 1)
                crabStartX = all<Crab>(world)[0]->getPosition().x;
            stamped = world.getMainPlane()->getTilemap()->getTile(13, 8);
        }
        // States are collected every frame, so fall, gather and land still count even if they last
        // only a frame.
        for (Cactus* cactus : all<Cactus>(world))
            cactusStates.insert(cactus->getState());
        for (Crab* crab : all<Crab>(world))
            crabFarthest = std::max(crabFarthest, std::fabs(crab->getPosition().x - crabStartX));
        // Cannonballs and head flames are both enemy summons, told apart by entity type.
        for (EnemySummon* shot : all<EnemySummon>(world))
        {
            ballSeen |= shot->getEntityType() == kEntityType_CannonBall;
            flameSeen |= shot->getEntityType() == kEntityType_StoneHeadFlame;
        }
        // Any projectile in the room counts as the cactus bursting.
        cactusShot |= !all<Projectile>(world).empty();
        // The run ends as soon as all four events are seen, or at the frame cap. Ending before the
        // cap is what the check on worldFrame proves.
        if (frame == kDunesRoomFrames || (ballSeen && flameSeen && cactusShot && cactusStates.count(Cactus::kStateLand)))
            world.creditsRequested = 1;
    };
    play(kDunesRoom);
    ASSERT_TRUE(spawned);
    EXPECT_LT(worldFrame, kDunesRoomFrames);
    EXPECT_EQ(cacti, 1u);
    EXPECT_EQ(heads, 1u);
    EXPECT_EQ(cannons, 1u);
    EXPECT_EQ(crabs, 1u);
    // Exact equality is used: each head must sit exactly on its placed spot, not merely near it.
    EXPECT_EQ(headX, 12.0f) << "against the pillar's right face";
    EXPECT_EQ(cannonX, 33.0f) << "pulled to the far wall";
    EXPECT_EQ(stamped, kTile_Block) << "the dragon's body is solid";
    EXPECT_TRUE(ballSeen);
    EXPECT_TRUE(flameSeen);
    EXPECT_TRUE(cactusShot) << "the cactus burst";
    EXPECT_TRUE(cactusStates.count(Cactus::kStateFall)) << "it walked off its ledge";
    EXPECT_TRUE(cactusStates.count(Cactus::kStateGather));
    EXPECT_GT(crabFarthest, 1.0f) << "the crab patrols";
}

TEST_F(DunesRoomTest, TheHeroinesBlowsClearTheWalkersButNotTheHeads)
{
    bool spawned = false;
    int struckAt = 0;
    size_t walkersLeft = 99, headsLeft = 0;
    script = [&](World& world, int frame) {
        // The blows fall thirty frames after the spawn frame.
        if (spawnOnce(world, spawned))
            struckAt = frame + 30;
        if (spawned && frame == struckAt)
        {
            HitInfo blow{60, 100, 0, 0x2, 0, 0, {0.0f, 0.0f}, {0.5f, 0.5f}, 0, 0, -1};
            // Each victim gets a fresh attack id from nextAttackId, so no two victims are struck
            // with the same id.
            const auto strike = [&blow](Collidable* victim) {
                blow.attackId = Collidable::nextAttackId();
                victim->receiveHit(blow);
            };
            for (Cactus* cactus : all<Cactus>(world))
                strike(cactus);
            for (Crab* crab : all<Crab>(world))
                strike(crab);
            for (DragonHead* head : all<DragonHead>(world))
                strike(head);
        }
        // The count is taken 120 frames after the blows, and the run ends there.
        if (spawned && frame == struckAt + 120)
        {
            // It starts at 99, so a run that never reaches the count fails the check for zero
            // walkers.
            walkersLeft = all<Cactus>(world).size() + all<Crab>(world).size();
            // The cannon spitter was never struck but is counted with the dragon head. The two
            // remaining heads are the one struck head that survived plus the cannon spitter.
            headsLeft = all<DragonHead>(world).size() + all<CannonSpitter>(world).size();
            world.creditsRequested = 1;
        }
    };
    play(kDunesRoom);
    ASSERT_TRUE(spawned);
    EXPECT_EQ(walkersLeft, 0u) << "flung out of the room";
    EXPECT_EQ(headsLeft, 2u);
}
