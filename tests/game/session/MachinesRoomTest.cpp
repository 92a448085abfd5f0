// The machines' sample room, played in the real room loop with the island's own
// files and tunables: the machines patrol and the bot throws its sparks; the
// heroine's blows send the bot spinning into its self-destruction, set off the
// disarm bot's fuse and bring the grappler down in a shower of bits.
#include "engine/Core/Volume.h"
#include "game/app/Global.h"
#include "game/app/Transition.h"
#include "game/effects/BoneExplosion.h"
#include "game/effects/BotSpark.h"
#include "game/effects/EnemySummon.h"
#include "game/effects/Projectile.h"
#include "game/enemies/Bot.h"
#include "game/enemies/DisarmBot.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/Grappler.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "tests/game/session/FoeRoomFixture.h"
#include "tools/make-sample-data/EnemyArt.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/HeroineData.h"
#include "tools/make-sample-data/ProjectileArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace
{

constexpr const char* kMachinesRoom = "LHI_MACHINES";

class MachinesRoomTest : public session_test::FoeRoomTest
{
protected:
    void SetUp() override
    {
        FoeRoomTest::SetUp();
        // The machines' foes, with the enemy files added to the files the room shares.
        useFoeRoom(sample_data::machineFoes(), [](std::vector<sample_data::SampleFile>& shared) {
            sample_data::appendEnemyFiles(shared);
        });
    }
};

} // namespace

TEST_F(MachinesRoomTest, TheMachinesPatrolAndTheBotThrowsItsSparks)
{
    size_t bots = 0, disarmBots = 0, grapplers = 0, sparks = 0;
    std::set<int32_t> botStates, disarmStates, grapplerStates;
    script = [&](World& world, int frame) {
        // framesSinceSpawn is 0 on the first frame after the spawn, so the counts are taken once
        // the machines exist; it is negative before.
        if (framesSinceSpawn(world, frame) == 0)
        {
            bots = all<Bot>(world).size();
            disarmBots = all<DisarmBot>(world).size();
            grapplers = all<Grappler>(world).size();
        }
        for (Bot* bot : all<Bot>(world))
        {
            botStates.insert(bot->getState());
            // The largest number of sparks linked to any bot on any frame.
            sparks = std::max(sparks, bot->linkedSparkCount());
        }
        for (DisarmBot* bot : all<DisarmBot>(world))
            disarmStates.insert(bot->getState());
        for (Grappler* g : all<Grappler>(world))
            grapplerStates.insert(g->getState());
        // The run ends at frame 420 or on the first spark, so the walk and attack states must show
        // by then.
        if (frame == 420 || sparks > 0)
            world.creditsRequested = 1;
    };
    play(kMachinesRoom);
    EXPECT_EQ(bots, 1u);
    EXPECT_EQ(disarmBots, 1u);
    EXPECT_EQ(grapplers, 1u);
    EXPECT_TRUE(botStates.count(Bot::kStateWalk));
    EXPECT_TRUE(botStates.count(Bot::kStateAttack)) << "it stopped to attack";
    EXPECT_GT(sparks, 0u) << "and threw a spark";
    EXPECT_TRUE(disarmStates.count(DisarmBot::kStateWalk));
    EXPECT_TRUE(grapplerStates.count(PatrolEnemy::kStateWalk));
}

TEST_F(MachinesRoomTest, TheHeroinesBlowsSetEachMachineOff)
{
    // The blows land 30 frames after the spawn.
    constexpr int kHitAt = 30;
    size_t shots = 0, bits = 0;
    std::set<int32_t> botStates, disarmStates;
    bool gone = false;
    script = [&](World& world, int frame) {
        const int since = framesSinceSpawn(world, frame);
        if (since < 0)
            return;
        if (since == kHitAt)
        {
            for (Bot* bot : all<Bot>(world))
                bot->receiveHit(blow(1));
            for (DisarmBot* bot : all<DisarmBot>(world))
                bot->receiveHit(blow(1));
            // The grappler takes 100 at once, the bots 1 each.
            for (Grappler* g : all<Grappler>(world))
                g->receiveHit(blow(100));
        }
        // Armed, the disarm bot is struck away from its core: the fuse.
        if (since == kHitAt + 5)
            for (DisarmBot* bot : all<DisarmBot>(world))
                bot->receiveHit(blow(1));
        for (Bot* bot : all<Bot>(world))
            botStates.insert(bot->getState());
        for (DisarmBot* bot : all<DisarmBot>(world))
            disarmStates.insert(bot->getState());
        // Both keep the most seen in one frame, so the floors of 7 shots and 4 bits count what is
        // out at the same time.
        shots = std::max(shots, all<Projectile>(world).size());
        bits = std::max(bits, all<Bone>(world).size());
        // True only on a frame where all three kinds are gone together.
        gone = all<Bot>(world).empty() && all<DisarmBot>(world).empty() && all<Grappler>(world).empty();
        // Ends on the first frame after the blows with every machine gone, or 400 frames after
        // them.
        if (since == kHitAt + 400 || (since > kHitAt && gone))
            world.creditsRequested = 1;
    };
    play(kMachinesRoom);
    ASSERT_GE(spawnedAt, 0);
    EXPECT_TRUE(gone) << "every machine went";
    EXPECT_TRUE(botStates.count(Bot::kStateKnocked));
    EXPECT_TRUE(botStates.count(Bot::kStateMalfunction));
    EXPECT_TRUE(disarmStates.count(DisarmBot::kStateArmed));
    EXPECT_TRUE(disarmStates.count(DisarmBot::kStateFuse));
    EXPECT_GE(shots, 7u) << "the bot's star or the disarm bot's fan";
    EXPECT_GE(bits, 4u) << "the grappler's bits";
}

// The ball ends in its "Impact" clip.
TEST_F(MachinesRoomTest, TheGrapplersCannonballBouncesAwayAndBursts)
{
    size_t balls = 0;
    bool fired = false;
    script = [&](World& world, int frame) {
        const int since = framesSinceSpawn(world, frame);
        if (since < 0)
            return;
        // Thirty frames after the spawn the grappler turns with facePlayer(false) and takes one
        // blow.
        if (since == 30)
            for (Grappler* g : all<Grappler>(world))
            {
                g->facePlayer(false);
                g->receiveHit(blow(1));
            }
        // The balls out this frame; fired latches once any was seen.
        balls = all<EnemySummon>(world).size();
        fired = fired || balls > 0;
        // The run ends once a fired ball has gone, or 430 frames after the spawn, so a last count
        // of 0 with fired set means the ball burst.
        if (since == 430 || (fired && balls == 0))
            world.creditsRequested = 1;
    };
    play(kMachinesRoom);
    EXPECT_TRUE(fired);
    EXPECT_EQ(balls, 0u) << "it burst";
}
