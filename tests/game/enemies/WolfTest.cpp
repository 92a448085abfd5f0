/*
 * Tests for the Wolf enemy on the den fixture. They cover its construction from an AutoStart
 * record with config values, the range at which the heroine wakes it, its endless run that turns
 * at walls and ledges, and its death. The fixture writes a three-clip Wolf anim before each test.
 * wolfAt makes a wolf; runnerAt adds a settling frame, then forces a facing and the walk state, so
 * a test starts with the wolf already running. growls and freshPuffs count sounds and unfinished
 * small puff effects for the checks.
 */
#include "game/effects/EffectPlayer.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/Wolf.h"
#include "game/world/AutoStart.h"
#include "tests/game/enemies/DenFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

class WolfTest : public den_test::DenTest
{
protected:
    WolfTest()
    {
        const datakit::CollisionBox body = box(-8, 8, 16, 0);
        writeAnim("Wolf.anim", {{"Idle", 4}, {"Run", 4}, {"KnockBack", 2}}, {body, body, body});
    }

    Wolf* wolfAt(float x, float y = 4.0f) { return new Wolf(main, {x, y}, nullptr); }

    // A wolf already running in the facing, settled on the floor first.
    Wolf* runnerAt(float x, float facing)
    {
        Wolf* wolf = wolfAt(x);
        // The frame lets it settle on the floor before the facing and state are forced.
        frame();
        wolf->setFacing(facing);
        wolf->setState(PatrolEnemy::kStateWalk, true);
        return wolf;
    }

    size_t growls() const
    {
        // Sums the three growl sounds, so a check counts a growl whichever one plays.
        return soundCount("wolf_growl_01") + soundCount("wolf_growl_02") + soundCount("wolf_growl_03");
    }

    // Unfinished small puffs in the room.
    size_t freshPuffs() const
    {
        size_t n = 0;
        for (EffectPlayer* e : objectsOf<EffectPlayer>())
            if (std::strcmp(e->getAnim()->getName(), "SmallPoof.anim") == 0 && !e->isFinished())
                ++n;
        return n;
    }
};

} // namespace

TEST_F(WolfTest, IsBuiltFromItsRecordWaitingAndWatchingTheHeroine)
{
    // A soldier_walkVel of 2.0 becomes an ownWalkVel of 2 / 16 = 0.125, as checked below. The hp
    // and damage are taken as given.
    loadConfig("wolf_hp = 3\nwolf_damage = 2\nsoldier_walkVel = 2.0\n");
    registerEnemyCreators();
    // She stands 20 to its right, beyond the wake range, so it stays idle but faces her.
    placeWatchedHeroine(40.0f, 4.0f);
    AutoStart& record = AutoStart::create(*world, Wolf::kEntityType, 20.0f, 4.0f, World::kMainPlane, false);
    record.spawn();
    auto* wolf = dynamic_cast<Wolf*>(record.entity);
    ASSERT_NE(wolf, nullptr);
    EXPECT_STREQ(wolf->name, "kEntityType_Wolf");
    EXPECT_EQ(wolf->hp, 3);
    EXPECT_EQ(wolf->getOwnAttack().damage, 2);
    EXPECT_FLOAT_EQ(wolf->ownWalkVel, 2.0f / 16.0f);
    frame(100);
    EXPECT_EQ(wolf->getState(), PatrolEnemy::kStateIdle) << "the timers never wake it";
    EXPECT_EQ(wolf->getFacing(), 1.0f);
    // Moved to x 10, she is still 10 away but now on its left, so it turns to -1.
    moveHeroine(10.0f, 4.0f);
    frame();
    EXPECT_EQ(wolf->getFacing(), -1.0f) << "it watches her";

    // A 1-damage hit on the 3-hp wolf is accepted without killing it.
    EXPECT_EQ(wolf->receiveHit(heroineHit(1)), Collidable::kHitAccepted);
    frame(2);
    EXPECT_EQ(wolf->getState(), PatrolEnemy::kStateIdle) << "no flinch";
}

TEST_F(WolfTest, WakesOnlyWhenTheHeroineIsNearerThanEightAcrossAndFourUpOrDown)
{
    struct Case
    {
        float dx;
        float dy;
        bool wakes;
    };
    // Across, 8 does not wake it and 7.99 does, on either side. Up, 4.5 does not and 3.99 does,
    // with dx 2 inside the across range.
    for (const Case& c : {Case{8.0f, 0.0f, false}, Case{7.99f, 0.0f, true}, Case{-7.99f, 0.0f, true},
                          Case{2.0f, 4.5f, false}, Case{2.0f, 3.99f, true}})
    {
        SCOPED_TRACE(testing::Message() << c.dx << " " << c.dy);
        placeWatchedHeroine(20.0f + c.dx, 4.0f + c.dy);
        Wolf* wolf = wolfAt(20.0f);
        frame(3);
        EXPECT_EQ(wolf->getState(), c.wakes ? PatrolEnemy::kStateWalk : PatrolEnemy::kStateIdle);
        // Removing it and running a frame clears it before the next case makes another at the same
        // spot.
        wolf->remove();
        frame();
    }
}

TEST_F(WolfTest, RunsForEverAndLeapsBackOneTileAtEachWall)
{
    loadConfig("soldier_walkVel = 4.0\n");
    placeWatchedHeroine(25.0f, 4.0f);
    // Solid columns 18 and 32, rows 4 to 7, stand as walls either side of x 25.
    fillCells(*map, 18, 19, 4, 8, kTile_Solid19);
    fillCells(*map, 32, 33, 4, 8, kTile_Solid19);
    // Made where she stands, so it wakes within the next frames.
    Wolf* wolf = wolfAt(25.0f);
    frame(2);
    ASSERT_EQ(wolf->getState(), PatrolEnemy::kStateWalk);
    EXPECT_EQ(growls(), 1u) << "it growls as it sets off";
    int turns = 0;
    for (int i = 0; i < 400; ++i)
    {
        // Facing and x are taken before each frame, so a turn can be measured.
        const float facing = wolf->getFacing();
        const float x = wolf->getPosition().x;
        frame();
        ASSERT_EQ(wolf->getState(), PatrolEnemy::kStateWalk) << "it never returns to idle";
        if (wolf->getFacing() != facing)
        {
            ++turns;
            // On a turn, x moves by about the new facing, one tile back from the wall, and
            // runTicks restarts at 1.
            EXPECT_NEAR(wolf->getPosition().x - x, wolf->getFacing(), 0.3f) << "a leap of one tile back";
            EXPECT_EQ(wolf->runTicks, 1);
        }
    }
    EXPECT_GE(turns, 4);
    EXPECT_GT(wolf->getPosition().x, 18.0f);
    EXPECT_LT(wolf->getPosition().x, 32.0f);
}

TEST_F(WolfTest, TurnsAtLedgesOnlyAfterItsFirstTimeInTheAirAndALongRun)
{
    struct Case
    {
        const char* what;
        bool bounded;
        int32_t runTicks;
        bool turns;
    };
    // Each case sets bounded and runTicks directly before the run.
    const Case cases[] = {
        {"never in the air", false, 100, false},
        {"been in the air, long run", true, 100, true},
        {"been in the air, short run", true, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // freshRoom and the fill give a floor over columns 0 to 29 with its top at y 4. It ends at
        // x 30, three tiles right of the wolf at 27.
        freshRoom();
        fillCells(*map, 0, 30, 0, 4, kTile_Solid19);
        loadConfig("soldier_walkVel = 4.0\n");
        placeWatchedHeroine(24.0f, 4.0f);
        // Clearing the play order keeps earlier cases' sounds out of the wolf_bound count.
        audio.playOrder.clear();
        Wolf* wolf = runnerAt(27.0f, 1.0f);
        wolf->bounded = c.bounded;
        wolf->runTicks = c.runTicks;
        frame(60);
        EXPECT_EQ(wolf->getFacing() < 0.0f, c.turns);
        // A wolf that does not turn drops below y 3, under the floor top at 4.
        EXPECT_EQ(wolf->getPosition().y < 3.0f, !c.turns) << "over the edge";
        // After the run, bounded is set in every case, including for the wolf that went over the
        // edge.
        EXPECT_TRUE(wolf->bounded);
        EXPECT_EQ(soundCount("wolf_bound"), c.bounded ? 0u : 1u) << "heard once in its life";
    }
}

TEST_F(WolfTest, KilledItIsThrownBackExplodesAndLeavesALastPuffWhenRemoved)
{
    placeWatchedHeroine(20.0f, 4.0f);
    Wolf* wolf = runnerAt(22.0f, 1.0f);
    frame(2);
    HitInfo kill = heroineHit(1);
    // A knockback of +1 across throws the dying wolf right, shown by its positive velocity.
    kill.knockback = {1.0f, 0.0f};
    EXPECT_EQ(wolf->receiveHit(kill), Collidable::kHitKilled);
    frame();
    EXPECT_TRUE(wolf->dying);
    EXPECT_EQ(wolf->getAnimSequencer().getState(), Wolf::kAnimKnockBack);
    EXPECT_EQ(soundCount("wolf_die_man"), 1u);
    EXPECT_EQ(wolf->touchMask, 0);
    EXPECT_GT(wolf->getVelocityX(), 0.0f) << "thrown along the blow";
    // Gravity off and velocity zero hold it still while the death chain runs.
    wolf->disableGravity();
    wolf->setVelocityXY(0.0f, 0.0f);
    // The chain starts within 12 frames. No puff is out yet; the one puff appears only after the
    // wolf is removed.
    ASSERT_LE(framesUntil(12, [&] { return wolf->deathChain.count > 0; }), 12);
    EXPECT_EQ(freshPuffs(), 0u);
    ASSERT_LE(framesUntil(200, [&] { return !alive(wolf); }), 200);
    EXPECT_EQ(freshPuffs(), 1u) << "its last puff";

    // A room torn down around a dying wolf leaves nothing behind.
    Wolf* other = runnerAt(22.0f, 1.0f);
    frame(2);
    other->receiveHit(kill);
    frame(2);
    ASSERT_TRUE(other->dying);
    world.reset();
}
