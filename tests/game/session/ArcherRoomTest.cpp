// The archers' sample room, played in the real room loop with the island's own
// files: the bowmen shoot at the heroine, the bug walks its beat, the fluke worm rises
// from its pool and spits, and blows clear every foe but the worm, which nothing harms.
#include "engine/Core/Volume.h"
#include "game/app/Global.h"
#include "game/app/Transition.h"
#include "game/effects/Projectile.h"
#include "game/enemies/ArcherLobber.h"
#include "game/enemies/ArcherRepeater.h"
#include "game/enemies/Bug.h"
#include "game/enemies/FlukeWorm.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "tests/game/session/SampleRoomFixture.h"
#include "tests/support/ObjectKey.h"
#include "tools/make-sample-data/EnemyArt.h"
#include "tools/make-sample-data/ProjectileArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{

constexpr const char* kArcherRoom = "LHI_ARCHERS";
constexpr int kArcherRoomFrames = 600;

class ArcherRoomTest : public session_test::SampleRoomTest
{
protected:
    void SetUp() override
    {
        SampleRoomTest::SetUp();
        // Cleared again when the test ends.
        registerCreators();
        // The arrows, bullets and their impacts come with the shots' files.
        useSampleRoom(kArcherRoom, [](std::vector<sample_data::SampleFile>& files) {
            sample_data::appendEnemyFiles(files);
        });
    }

    // Once the room is shown and its volumes are in, every enemy record spawns.
    static void spawnArcherRoomEnemies(World& world)
    {
        for (const auto& record : world.getRecords())
            if (World::isEnemyType(record->entityType) && hasEntityCreator(record->entityType))
                record->spawn();
    }

    static bool roomReady() { return Transition::isFullyVisible() && !Zentrel::Volume::isAnyLoading(); }
};

} // namespace

TEST_F(ArcherRoomTest, TheBowmenShootTheHeroineTheBugWalksAndTheWormRisesAndSpits)
{
    bool spawned = false;
    int movedAt = 0;
    size_t lobbers = 0, repeaters = 0, bugs = 0, worms = 0;
    std::set<int32_t> lobberStates, repeaterStates, bugStates, wormStates;
    std::set<zentrel_test::ObjectKey> arrows, spits;
    float bugStartX = 0.0f, bugFurthest = 0.0f;
    int startHealth = -1, lowestHealth = 1000;
    script = [&](World& world, int frame) {
        if (!spawned && roomReady())
        {
            spawned = true;
            spawnArcherRoomEnemies(world);
            lobbers = all<ArcherLobber>(world).size();
            repeaters = all<ArcherRepeater>(world).size();
            bugs = all<Bug>(world).size();
            if (bugs)
                bugStartX = all<Bug>(world).front()->getPosition().x;
            startHealth = Global::getHealth();
        }
        if (!spawned)
            return;
        for (ArcherLobber* a : all<ArcherLobber>(world))
            lobberStates.insert(a->getState());
        for (ArcherRepeater* a : all<ArcherRepeater>(world))
            repeaterStates.insert(a->getState());
        for (Bug* b : all<Bug>(world))
        {
            bugStates.insert(b->getState());
            bugFurthest = std::max(bugFurthest, std::fabs(b->getPosition().x - bugStartX));
        }
        // The worm is not an enemy type of the record list: the room's record pass
        // brings it in.
        worms = std::max(worms, all<FlukeWorm>(world).size());
        for (FlukeWorm* w : all<FlukeWorm>(world))
            wormStates.insert(w->getState());
        for (Projectile* p : all<Projectile>(world))
        {
            if (p->getParams().attack.attackerType == ArcherLobber::kEntityType)
                arrows.insert(zentrel_test::ObjectKey(*p));
            else if (p->getParams().animFile == std::string("Flukeworm_Projectile.anim"))
                spits.insert(zentrel_test::ObjectKey(*p));
        }
        lowestHealth = std::min<int>(lowestHealth, Global::getHealth());
        // Once the first bowman has shot, she stands between the worm's pool and the
        // volley bowman's block.
        if (!movedAt && lobberStates.count(ArcherLobber::kStateFire) && lowestHealth < startHealth)
        {
            movedAt = frame;
            world.getPlayer()->setPosition({22.0f, 2.5f});
        }
        if (frame == kArcherRoomFrames ||
            (wormStates.count(FlukeWorm::kStateSinking) && repeaterStates.count(ArcherRepeater::kStateRecover)))
            world.creditsRequested = 1;
    };
    play(kArcherRoom);
    EXPECT_LT(worldFrame, kArcherRoomFrames);
    EXPECT_EQ(lobbers, 1u);
    EXPECT_EQ(repeaters, 1u);
    EXPECT_EQ(bugs, 1u);
    EXPECT_EQ(worms, 1u);
    EXPECT_TRUE(lobberStates.count(ArcherLobber::kStateAim)) << "the first bowman saw her at the door";
    EXPECT_LT(lowestHealth, startHealth) << "and its arrow hurt her";
    EXPECT_GE(arrows.size(), 4u) << "one arrow, then the volley of three";
    EXPECT_TRUE(repeaterStates.count(ArcherRepeater::kStateVolley));
    EXPECT_TRUE(wormStates.count(FlukeWorm::kStateRising));
    EXPECT_EQ(spits.size(), 1u) << "the worm spat once";
    EXPECT_TRUE(bugStates.count(Bug::kStateWalk));
    EXPECT_GT(bugFurthest, 1.0f) << "the bug walked";
}

TEST_F(ArcherRoomTest, BlowsClearTheBowmenAndTheBugButNotTheWorm)
{
    bool spawned = false;
    int blowAt = 0;
    size_t left = 99, worms = 0, struck = 0;
    int16_t wormHp = 0;
    script = [&](World& world, int frame) {
        if (!spawned && roomReady())
        {
            spawned = true;
            spawnArcherRoomEnemies(world);
        }
        // Struck once the record pass has brought the worm in too.
        if (spawned && !blowAt && !all<FlukeWorm>(world).empty())
        {
            blowAt = frame;
            HitInfo blow{60, 100, 0, 0x2, 0, 0, {0.0f, 0.0f}, {0.5f, 0.5f}, 0, 0, -1};
            for (Enemy* e : all<Enemy>(world))
            {
                blow.attackId = Collidable::nextAttackId();
                e->receiveHit(blow);
                ++struck;
            }
        }
        if (blowAt && frame == blowAt + 200)
        {
            left = all<ArcherLobber>(world).size() + all<ArcherRepeater>(world).size() + all<Bug>(world).size();
            worms = all<FlukeWorm>(world).size();
            if (worms)
                wormHp = all<FlukeWorm>(world).front()->hp;
            world.creditsRequested = 1;
        }
        if (frame == kArcherRoomFrames)
            world.creditsRequested = 1;
    };
    play(kArcherRoom);
    ASSERT_TRUE(blowAt);
    EXPECT_GE(struck, 4u);
    EXPECT_EQ(left, 0u) << "the bowmen played their deaths and the bug fell out of view";
    EXPECT_EQ(worms, 1u);
    EXPECT_EQ(wormHp, 5);
}
