/*
 * Tests the rat on the cellar fixture's floor at y 4, built either from its record or directly,
 * through idle squeaking, scurrying, turning at walls and ledges, and its one-hit death. Several
 * tests set stateTimer by hand so that a state lasts long enough for the wall or the ledge to act
 * before the timer does. After the killing hit the death test runs the world process once, so the
 * killed state and its launch are in place before anything is checked.
 */
#include "game/enemies/Rat.h"
#include "tests/game/enemies/CellarFixture.h"

#include <gtest/gtest.h>

namespace
{

class RatTest : public cellar_test::CellarTest
{
protected:
    Rat* ratAt(float x) { return new Rat(main, {x, 4.0f}, nullptr); }
};

} // namespace

TEST_F(RatTest, IsBuiltFromItsRecordFacingTheHeroineWithOneHitPointAndNoHurtState)
{
    // A hit-point tunable is written, but the rat still has 1 hit point.
    loadConfig("Rat_hp = 5\n");
    Rat* rat = spawnFromRecord<Rat>(Rat::kEntityType, 20.0f, 4.0f);
    ASSERT_NE(rat, nullptr);
    EXPECT_STREQ(rat->name, "kEntityType_Rat");
    EXPECT_EQ(rat->getHp(), 1) << "no hit-point tunable";
    EXPECT_EQ(rat->getFacing(), 1.0f) << "the heroine is to its right";
    EXPECT_EQ(rat->hurtStateEnabled, 0);
    EXPECT_EQ(rat->slopesEnabled, 1);
    EXPECT_EQ(rat->confinedToCamera, 0);
    EXPECT_GE(rat->squeakTimer, 30);
    EXPECT_LT(rat->squeakTimer, 90);
    frame();
    EXPECT_EQ(rat->getState(), Rat::kStateIdle);
    // The first idle lasts between 74 and 149 ticks.
    EXPECT_GE(rat->stateTimer, 74);
    EXPECT_LT(rat->stateTimer, 150);
}

TEST_F(RatTest, SitsSqueakingThenScurriesAndTurnsAtAWallAndAtALedge)
{
    // A wall in columns 30 and 31, rows 4 to 8, to the right of the rat.
    fillCells(*map, 30, 31, 4, 8, kTile_Solid19);
    // Removes the floor from column 0 to 10, leaving a ledge on the left.
    fillCells(*map, 0, 10, 0, 4, kTile_Empty);
    Rat* rat = ratAt(20.0f);
    frame();
    // A long timer keeps it idling through 200 frames, so only squeaks happen.
    rat->stateTimer = 400;
    frame(200);
    EXPECT_EQ(rat->getState(), Rat::kStateIdle);
    EXPECT_GE(soundCount("rat_squeak"), 2u);
    // A squeak every 30 to 89 ticks puts 2 to 7 of them in 200 frames.
    EXPECT_LE(soundCount("rat_squeak"), 7u) << "every 30 to 89 ticks";

    rat->setState(Rat::kStateWalk, true);
    frame();
    // A long timer keeps the walk from ending, so the wall is what stops it.
    rat->stateTimer = 1000;
    ASSERT_LE(framesUntil(200, [&] { return rat->getState() == Rat::kStateTurn; }), 200);
    EXPECT_GT(rat->getPosition().x, 28.5f) << "turned by the wall at x 30";
    ASSERT_LE(framesUntil(40, [&] { return rat->getState() == Rat::kStateWalk; }), 40);
    EXPECT_EQ(rat->getFacing(), -1.0f);
    frame();
    rat->stateTimer = 1000;
    EXPECT_FLOAT_EQ(rat->getVelocityX(), -Rat::kWalkSpeed);
    ASSERT_LE(framesUntil(300, [&] { return rat->getState() == Rat::kStateTurn; }), 300);
    EXPECT_GT(rat->getPosition().x, 9.0f) << "turned by the ledge at x 10";
}

TEST_F(RatTest, AWallReachedAsTheWalkTimeRunsOutSendsItIdleNotIntoATurn)
{
    // A wall right next to the rat at x 20.4.
    fillCells(*map, 21, 22, 4, 8, kTile_Solid19);
    Rat* rat = ratAt(20.4f);
    // It walks away from the wall first, so the wall plays no part in that first frame.
    rat->setFacing(-1.0f);
    rat->setState(Rat::kStateWalk, true);
    frame();
    ASSERT_EQ(rat->getState(), Rat::kStateWalk);
    rat->setFacing(1.0f);
    // Facing the wall with one tick left: the expiring walk sends it to Idle, not into a Turn.
    rat->stateTimer = 1;
    frame();
    EXPECT_EQ(rat->getState(), Rat::kStateIdle);
    rat->setState(Rat::kStateWalk, true);
    frame();
    EXPECT_EQ(rat->getState(), Rat::kStateTurn) << "the wall alone turns it";
}

TEST_F(RatTest, AHitKillsItFlyingUpAlongTheBlowSpinningUntilItLeavesTheScreen)
{
    // Knockbacks to the right, to the left and none, each checked for spin and horizontal speed.
    for (const float kx : {0.5f, -1.0f, 0.0f})
    {
        SCOPED_TRACE(kx);
        Rat* rat = ratAt(20.0f);
        frame();
        HitInfo hit = heroineHit(1);
        hit.knockback = {kx, 0.5f};
        EXPECT_EQ(rat->receiveHit(hit), Collidable::kHitKilled);
        world->getProcess()->run();
        EXPECT_EQ(rat->getState(), Collidable::kStateKilled);
        EXPECT_EQ(rat->touchMask, 0);
        EXPECT_EQ(rat->collisionCategory, 0);
        EXPECT_FLOAT_EQ(rat->getSpin(), kx * Rat::kSpinPerKnockback);
        // Speed is knockback over 16, so a knockback of -1 gives -0.0625.
        EXPECT_FLOAT_EQ(rat->getVelocityX(), kx / 16.0f);
        EXPECT_GT(rat->getVelocityY(), 0.0f);
        EXPECT_EQ(rat->getAnimSequencer().getState(), Rat::kAnimDie);
        frame(2);
        // Gone within two frames.
        EXPECT_FALSE(alive(rat)) << "removed once off screen";
    }
    // One death sound for each of the three rats.
    EXPECT_EQ(soundCount("enemy_vo_small_die"), 3u);
}
