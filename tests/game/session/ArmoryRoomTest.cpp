// The armory sample room, played in the real room loop with the island's own files
// and tunables: the gatling soldier's marks strike the floor, the marker fires its
// rocket as the heroine passes under, the harem soldier climbs its ladder, the unknown
// guard catches her in its sight, and the enemy factory its level places sends blue
// soldiers while she is in its area.
#include "game/effects/Projectile.h"
#include "game/enemies/BlueSoldier.h"
#include "game/enemies/EnemyFactory.h"
#include "game/enemies/GatlingReticle.h"
#include "game/enemies/GatlingSoldier.h"
#include "game/enemies/HaremSoldier.h"
#include "game/enemies/Rocket.h"
#include "game/enemies/UnknownGuard.h"
#include "tests/game/session/FoeRoomFixture.h"
#include "tools/make-sample-data/EnemyArt.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/HeroineData.h"
#include "tools/make-sample-data/PickupArt.h"
#include "tools/make-sample-data/ProjectileArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

constexpr const char* kArmoryRoom = "LHI_ARMORY";

// Fixture shared by every armory test; its SetUp loads the armory's foe records together with the
// shared enemy files before any test plays the room.
class ArmoryRoomTest : public session_test::FoeRoomTest
{
protected:
    void SetUp() override
    {
        FoeRoomTest::SetUp();
        // Passes the armory's foe records and a callback that appends the enemy files to the
        // shared sample file list.
        useFoeRoom(sample_data::armoryFoes(), [](std::vector<sample_data::SampleFile>& shared) {
            sample_data::appendEnemyFiles(shared);
        });
    }

    // On the frame the records spawn: the guard goes (so that it catches nobody) and
    // she stands at x on the floor.
    static void withoutTheGuard(World& world, float x)
    {
        // Removes every UnknownGuard present on that frame, so a test that calls this sees no
        // capture or warp to the quarters.
        for (UnknownGuard* guard : all<UnknownGuard>(world))
            guard->remove();
        // A y of 2.0 is the floor's top in this room, the same height the gatling strikes are
        // expected at.
        world.getPlayer()->setPosition({x, 2.0f});
    }
};

} // namespace

// Counts the gunners on the spawn frame, then gathers the x of every reticle seen in its strike
// state on the main plane. The run stops once three distinct x values are seen, or at frame 900.
TEST_F(ArmoryRoomTest, TheGatlingSoldiersMarksStrikeTheFloor)
{
    size_t gunners = 0;
    // A set, so a reticle striking the same x on several frames counts once; the expected marks
    // are 7.5 apart (30.5, 38.0, 45.5).
    std::set<float> struckAt;
    // Starts at -1 so that a run with no strike fails the floor-height check.
    float struckY = -1.0f;
    script = [&](World& world, int frame) {
        const int since = framesSinceSpawn(world, frame);
        if (since == 0)
        {
            gunners = all<GatlingSoldier>(world).size();
            // Near enough that the gunner is not put away for being far from her.
            withoutTheGuard(world, 27.0f);
        }
        for (GatlingReticle* r : all<GatlingReticle>(world))
            if (r->getState() == GatlingReticle::kStateStrike && r->getPlane() == world.getMainPlane())
            {
                struckAt.insert(r->getPosition().x);
                struckY = r->getPosition().y;
            }
        // Frame 900 caps the run when fewer than three marks ever strike.
        if (frame == 900 || struckAt.size() == 3)
            world.creditsRequested = 1;
    };
    play(kArmoryRoom);
    EXPECT_EQ(gunners, 1u);
    EXPECT_EQ(struckAt, (std::set<float>{30.5f, 38.0f, 45.5f}));
    EXPECT_FLOAT_EQ(struckY, 2.0f) << "on the floor's top, 4 tiles under the gunner";
}

// Takes the single Rocket present at spawn as the marker, starts her at x 47 and pushes her right
// for 60 frames so she passes under it. The run ends once the marker's alpha reaches 0 after
// spawn, or at frame 600.
TEST_F(ArmoryRoomTest, TheMarkerFiresItsRocketAsSheWalksUnder)
{
    Rocket* marker = nullptr;
    size_t rockets = 0;
    // Starts far below the room so any real rocket height replaces it.
    float highest = -100.0f;
    script = [&](World& world, int frame) {
        const int since = framesSinceSpawn(world, frame);
        if (since == 0)
        {
            // The test needs exactly one Rocket when the records spawn; with none, marker stays
            // null and only the frame-600 cap can end the run.
            ASSERT_EQ(all<Rocket>(world).size(), 1u);
            marker = all<Rocket>(world)[0];
            withoutTheGuard(world, 47.0f);
        }
        // The velocity is set again on each of the first 60 frames after spawn, so she keeps
        // walking instead of slowing.
        if (since >= 0 && since < 60)
            world.getPlayer()->setVelocityX(0.125f);
        for (Projectile* p : all<Projectile>(world))
            if (p->getOwnAttack().attackerType == Rocket::kEntityType)
            {
                // Counts every Projectile alive on a frame where a rocket-owned one exists, so the
                // expected 1 also means no other projectile flew beside the rocket.
                rockets = std::max<size_t>(rockets, all<Projectile>(world).size());
                highest = std::max(highest, p->getPosition().y);
            }
        // since > 0 keeps the spawn frame itself from ending the run.
        if (frame == 600 || (since > 0 && marker && marker->getAlpha() == 0.0f))
            world.creditsRequested = 1;
    };
    play(kArmoryRoom);
    EXPECT_EQ(rockets, 1u);
    EXPECT_GT(highest, 19.0f) << "up past the marker";
}

// Starts her at x 3 without the guard and records every state any harem soldier passes through;
// reaching kStateClimbDown ends the run, otherwise frame 900 does.
TEST_F(ArmoryRoomTest, TheHaremSoldierHopsOntoItsLadderAndClimbs)
{
    std::set<int32_t> states;
    script = [&](World& world, int frame) {
        const int since = framesSinceSpawn(world, frame);
        if (since == 0)
            withoutTheGuard(world, 3.0f);
        for (HaremSoldier* s : all<HaremSoldier>(world))
            states.insert(s->getState());
        if (frame == 900 || states.count(HaremSoldier::kStateClimbDown))
            world.creditsRequested = 1;
    };
    play(kArmoryRoom);
    EXPECT_TRUE(states.count(HaremSoldier::kStateJump)) << "off the raised floor's edge";
    EXPECT_TRUE(states.count(HaremSoldier::kStateClimbUp));
    EXPECT_TRUE(states.count(HaremSoldier::kStateClimbDown));
}

// Keeps the guard and places her at x 9 on the floor. caught latches once any guard reaches
// kStateCaught; the run ends when a warp level is set, or at frame 900.
TEST_F(ArmoryRoomTest, TheGuardCatchesHerInItsSightAndSendsHerToTheQuarters)
{
    bool caught = false;
    std::string sentTo;
    script = [&](World& world, int frame) {
        const int since = framesSinceSpawn(world, frame);
        if (since == 0)
            world.getPlayer()->setPosition({9.0f, 2.0f});
        for (UnknownGuard* guard : all<UnknownGuard>(world))
            caught = caught || guard->getState() == UnknownGuard::kStateCaught;
        // A non-zero first character means a warp has been requested; its name is copied for the
        // final check.
        if (world.warp.level[0] != '\0')
            sentTo = world.warp.level;
        if (frame == 900 || !sentTo.empty())
            world.creditsRequested = 1;
    };
    play(kArmoryRoom);
    EXPECT_TRUE(caught);
    EXPECT_EQ(sentTo, UnknownGuard::kCaughtLevel);
}

// Starts her at x 28, outside the factory's area (32 to 40), moves her to 36 at tick 100 and back
// to 28 at tick 200. spawnCount is sampled at ticks 100, 200 and 300, giving 0 while she waits, 2
// after her stay, and still 2 after she leaves.
TEST_F(ArmoryRoomTest, TheFactoryItsLevelPlacesSendsSoldiersWhileSheIsInItsArea)
{
    size_t factories = 0;
    bool onTheMainLayer = false;
    // Zeroed, so a factory with no area fails the left and right checks.
    SceneRect area{};
    std::vector<uint32_t> counts;
    size_t soldiersSeen = 0;
    script = [&](World& world, int frame) {
        const int since = framesSinceSpawn(world, frame);
        // Nothing is checked before the records spawn.
        if (since < 0)
            return;
        factories = world.enemyFactories.size();
        // Anything but exactly one factory, or one that is not an EnemyFactory, ends the run at
        // once, so the assertion on factories reports the count.
        auto* factory = factories == 1 ? dynamic_cast<EnemyFactory*>(world.enemyFactories[0].get()) : nullptr;
        if (!factory)
        {
            world.creditsRequested = 1;
            return;
        }
        if (since == 0)
            withoutTheGuard(world, 28.0f);
        // Outside its area she waits: nothing comes. Then inside for 100 ticks, and out.
        if (since == 100)
            world.getPlayer()->setPosition({36.0f, 2.0f});
        if (since == 200)
            world.getPlayer()->setPosition({28.0f, 2.0f});
        if (since == 100 || since == 200 || since == 300)
            counts.push_back(factory->spawnCount);
        // The largest number of BlueSoldiers alive on any one frame.
        soldiersSeen = std::max(soldiersSeen, all<BlueSoldier>(world).size());
        if (since == 300)
        {
            onTheMainLayer = factory->plane == world.getMainPlane();
            // area may be absent; then area keeps its zeroed value.
            if (factory->area)
                area = *factory->area;
            world.creditsRequested = 1;
        }
    };
    play(kArmoryRoom);
    ASSERT_EQ(factories, 1u) << "one factory, from its record";
    EXPECT_TRUE(onTheMainLayer);
    EXPECT_FLOAT_EQ(area.left, 32.0f) << "the level's scene rectangle";
    EXPECT_FLOAT_EQ(area.right, 40.0f);
    // At once, then after 91 ticks; nothing while she is away.
    EXPECT_EQ(counts, (std::vector<uint32_t>{0, 2, 2}));
    EXPECT_EQ(soldiersSeen, 2u) << "the soldiers come into the room";
}
