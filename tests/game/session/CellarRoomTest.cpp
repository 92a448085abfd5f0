// The cellar's sample room, played in the real room loop with the island's own files
// and tunables: the rat scurries, the slime boils up its drops, and the skeleton throws
// its bones at a heroine who comes near; the heroine's blows clear the room.
#include "engine/Core/Volume.h"
#include "game/app/Global.h"
#include "game/app/Transition.h"
#include "game/effects/BoneExplosion.h"
#include "game/effects/EnemySummon.h"
#include "game/effects/Projectile.h"
#include "game/effects/SlimeParticles.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/Rat.h"
#include "game/enemies/Skeleton.h"
#include "game/enemies/Slime.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "tests/game/session/FoeRoomFixture.h"
#include "tools/make-sample-data/EffectArt.h"
#include "tools/make-sample-data/EnemyArt.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/HeroineData.h"
#include "tools/make-sample-data/ProjectileArt.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

// The room name given to play, which both tests run.
constexpr const char* kCellarRoom = "LHI_CELLAR";

// Runs the cellar's foe list in the foe-room fixture, with the shared enemy and effect art files
// added to the room's files.
class CellarRoomTest : public session_test::FoeRoomTest
{
protected:
    void SetUp() override
    {
        FoeRoomTest::SetUp();
        // The lambda appends the enemy and effect files to the shared file list that useFoeRoom
        // passes it.
        useFoeRoom(sample_data::cellarFoes(), [](std::vector<sample_data::SampleFile>& shared) {
            sample_data::appendEnemyFiles(shared);
            sample_data::appendEffectFiles(shared);
        });
    }
};

} // namespace

TEST_F(CellarRoomTest, TheRatScurriesTheSlimeSpraysAndTheSkeletonThrowsAtTheNearingHeroine)
{
    // The three foe counts are taken once, on the spawn frame; drops keeps the most projectiles
    // seen in any one frame.
    size_t slimes = 0, skeletons = 0, rats = 0, drops = 0, bones = 0;
    std::set<int32_t> ratStates;
    script = [&](World& world, int frame) {
        const int since = framesSinceSpawn(world, frame);
        if (since == 0)
        {
            slimes = all<Slime>(world).size();
            skeletons = all<Skeleton>(world).size();
            rats = all<Rat>(world).size();
            // Each slime starts from a spit timer of 20.
            for (Slime* slime : all<Slime>(world))
                slime->spitTimer = 20;
        }
        // The heroine walks up to the skeleton's sight.
        if (since == 30)
            for (Skeleton* skeleton : all<Skeleton>(world))
                world.getPlayer()->setPosition({skeleton->getPosition().x - 3.0f, world.getPlayer()->getPosition().y});
        // The set keeps each state the rat passed through once, however many frames it stayed in
        // it.
        for (Rat* rat : all<Rat>(world))
            ratStates.insert(rat->getState());
        drops = std::max(drops, all<Projectile>(world).size());
        // Counted every frame for each skeleton-type summon alive, so one bone alive for 10 frames
        // adds 10; the test only needs more than zero.
        for (EnemySummon* summon : all<EnemySummon>(world))
            if (summon->getEntityType() == Skeleton::kEntityType)
                ++bones;
        // Ends early once all three behaviours have shown after spawn, otherwise at frame 600.
        if (frame == 600 || (since > 0 && drops > 0 && bones > 0 && ratStates.count(Rat::kStateWalk)))
            world.creditsRequested = 1;
    };
    play(kCellarRoom);
    EXPECT_EQ(slimes, 1u);
    EXPECT_EQ(skeletons, 1u);
    EXPECT_EQ(rats, 1u);
    EXPECT_GT(drops, 0u) << "the slime boiled up its drops";
    EXPECT_GT(bones, 0u) << "the skeleton threw a bone";
    EXPECT_TRUE(ratStates.count(Rat::kStateWalk)) << "the rat scurried";
}

TEST_F(CellarRoomTest, TheHeroinesBlowsClearTheRoom)
{
    constexpr int kHitAt = 30;
    // left starts at 99 so the test fails if the counting frame is never reached.
    size_t left = 99, splashes = 0, pieces = 0;
    script = [&](World& world, int frame) {
        const int since = framesSinceSpawn(world, frame);
        if (since == kHitAt)
        {
            // One hit is reused for every foe, each time with a fresh attack id from nextAttackId.
            HitInfo hit{60, 100, 0, 0x2, 0, 0, {0.0f, 0.0f}, {0.5f, 0.5f}, 0, 0, -1};
            for (Collidable* foe : all<Collidable>(world))
                if (dynamic_cast<Slime*>(foe) || dynamic_cast<Skeleton*>(foe) || dynamic_cast<Rat*>(foe))
                {
                    hit.attackId = Collidable::nextAttackId();
                    foe->receiveHit(hit);
                }
        }
        // Peaks are kept because splashes and bone pieces may be gone by the counting frame.
        splashes = std::max(splashes, all<SlimeParticles>(world).size());
        pieces = std::max(pieces, all<Bone>(world).size());
        // 200 frames after the blows gives the deaths time to play before the survivors are
        // counted.
        if (since == kHitAt + 200)
        {
            left = all<Slime>(world).size() + all<Skeleton>(world).size() + all<Rat>(world).size();
            world.creditsRequested = 1;
        }
    };
    play(kCellarRoom);
    EXPECT_EQ(left, 0u) << "every enemy played its death and went";
    EXPECT_GT(splashes, 0u) << "the slime burst";
    EXPECT_GT(pieces, 0u) << "the skeleton broke into bones";
}
