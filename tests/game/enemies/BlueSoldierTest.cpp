/*
 * Checks the blue soldier, a patrolling enemy, through the shared soldier fixture. The constructor
 * writes its animations and puts the heroine high at (2, 20). Helpers build soldiers with a given
 * facing and count frames until a state is reached. The tests cover how its tunables and loot
 * table are chosen, turning at a wall and then facing the heroine, and its countdown before it may
 * jump off a ledge. They also check that hits never stagger it, while a kill makes it yell, be
 * thrown and burst before it is removed.
 */
#include "game/enemies/BlueSoldier.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/world/AutoStart.h"
#include "tests/game/enemies/SoldierFixture.h"
#include "tests/support/ObjectKey.h"

#include <gtest/gtest.h>


namespace
{

class BlueSoldierTest : public enemy_test::SoldierTest
{
protected:
    BlueSoldierTest()
    {
        const datakit::CollisionBox body = box(-6, 6, 28, 0);
        writeAnim("soldier_blue.anim", {{"Idle", 2}, {"Walk", 4}, {"Die", 4}, {"Turn", 2}, {"Jump", 2}},
                  {body, {}, body});
        writeAnim("SmallPoof.anim", {{"Idle", 4}}, {});
        // The heroine starts high and to the left; tests move her where they need her.
        placeHeroine(2.0f, 20.0f);
    }

    BlueSoldier* soldierAt(float x, float facing)
    {
        auto* soldier = new BlueSoldier(main, {x, kFloorTop}, nullptr);
        soldier->setFacing(facing);
        return soldier;
    }

    // Counts frames until the soldier is in the given state; callers compare the count with the
    // limit to tell whether it was reached.
    int framesUntilState(BlueSoldier* soldier, int32_t state, int limit = 400)
    {
        return framesUntil(limit, [&] { return soldier->getState() == state; });
    }
};

} // namespace

TEST_F(BlueSoldierTest, IsBuiltMarchingWithTheSoldierTunablesAndItsFacingReversed)
{
    loadConfig("soldier_hp = 3\nsoldier_walkVel = 1.0\nsoldierBlue_lootTable = 5\n");
    registerEnemyCreators();
    AutoStart& record = AutoStart::create(*world, BlueSoldier::kEntityType, 10.0f, kFloorTop, World::kMainPlane, false);
    record.spawn();
    auto* soldier = dynamic_cast<BlueSoldier*>(record.entity);
    ASSERT_NE(soldier, nullptr);
    EXPECT_STREQ(soldier->name, "kEntityType_BlueSoldier");
    EXPECT_EQ(soldier->getState(), BlueSoldier::kStateMarch);
    EXPECT_EQ(soldier->hp, 3);
    // The walk tunable is divided by 16: 1.0 becomes 0.0625 per tick.
    EXPECT_FLOAT_EQ(soldier->ownWalkVel, 1.0f / 16.0f);
    EXPECT_EQ(soldier->lootTable, 5) << "its own table when the shared one is unset";
    // The jump countdown starts full at kNoJumpTicks.
    EXPECT_EQ(soldier->stateTimer, BlueSoldier::kNoJumpTicks);
    EXPECT_EQ(soldier->hurtStateEnabled, 0);
    EXPECT_EQ(soldier->slopesEnabled, 1);
    EXPECT_TRUE(soldier->stayIdle());
    EXPECT_EQ(soldier->getFacing(), -1.0f) << "the placement's facing reversed";
    EXPECT_EQ(record.respawns, 0);

    // With both loot keys set, soldier_lootTable wins over soldierBlue_lootTable.
    loadConfig("soldier_lootTable = 8\nsoldierBlue_lootTable = 5\n");
    auto* loose = new BlueSoldier(main, {20.0f, kFloorTop}, nullptr);
    EXPECT_EQ(loose->lootTable, 8) << "the shared table first";
    frame(3);
    // This config no longer sets soldier_walkVel, and the loose soldier moves at facing x 0.5 / 16
    // after three frames.
    EXPECT_FLOAT_EQ(loose->getVelocityX(), loose->getFacing() * 0.5f / 16.0f) << "made without a placement, it marches";
}

TEST_F(BlueSoldierTest, TurnsAtAWallThenLooksForTheHeroineAndMarchesAtHer)
{
    // Idle lasts 10 or 11 ticks, so the time from idle to march is checked at 10 to 13 frames,
    // with slack for state entry.
    loadConfig("soldier_idleMinTicks = 10\nsoldier_idleMaxTicks = 11\n");
    // Solid columns 20 and 21 stand in its path to the right.
    fillCells(*map, 20, 21, 3, 8, kTile_Block);
    // With the heroine at x 30 beyond the wall, the soldier first turns back from the wall, then
    // turns again toward her.
    moveHeroine(30.0f, 20.0f);
    BlueSoldier* soldier = soldierAt(17.0f, 1.0f);
    ASSERT_LE(framesUntilState(soldier, PatrolEnemy::kStateTurn), 400);
    EXPECT_GT(soldier->getPosition().x, 18.5f);
    ASSERT_LE(framesUntilState(soldier, PatrolEnemy::kStateIdle, 40), 40);
    EXPECT_EQ(soldier->getFacing(), -1.0f) << "turned back from the wall";
    const int idle = framesUntilState(soldier, BlueSoldier::kStateMarch, 40);
    EXPECT_GE(idle, 10);
    EXPECT_LE(idle, 13);
    EXPECT_EQ(soldier->getFacing(), 1.0f) << "faces the heroine beyond the wall";
}

TEST_F(BlueSoldierTest, WalksOverALedgeAtFirstButJumpsOffOnceItsStartingCountdownHasRun)
{
    // Beyond x 20 the ground lies two tiles lower.
    fillCells(*map, 20, 60, 1, 3, kTile_Empty);
    // Built at 19.5, it reaches the edge while its starting countdown still runs, so it walks off
    // rather than jumping.
    BlueSoldier* early = soldierAt(19.5f, 1.0f);
    frame(40);
    EXPECT_NE(early->getState(), BlueSoldier::kStateJump);
    EXPECT_GT(early->getPosition().x, 20.0f) << "walked on over the edge";
    // Removed, with one frame run, so the second soldier is tested alone.
    early->remove();
    frame();

    BlueSoldier* late = soldierAt(17.0f, 1.0f);
    // From 17 it walks long enough for the countdown to run out, so it jumps before passing x
    // 20.5.
    ASSERT_LE(framesUntilState(late, BlueSoldier::kStateJump, 200), 200);
    EXPECT_LT(late->getPosition().x, 20.5f);
    frame();
    EXPECT_GT(late->getVelocityY(), 0.0f) << "up and forward";
    EXPECT_GT(late->getVelocityX(), 0.0f);
    // A short hop carries it little way: it hops on from the edge until it comes down
    // on the lower ground, and marches on there.
    ASSERT_LE(framesUntil(300, [&] { return late->getPosition().y < 1.5f; }), 300);
    ASSERT_LE(framesUntilState(late, BlueSoldier::kStateMarch, 60), 60);
    EXPECT_NEAR(late->getPosition().y, 1.0f, 0.1f) << "landed on the lower ground";
    EXPECT_GT(late->getPosition().x, 20.0f);
    frame(20);
    EXPECT_EQ(late->getState(), BlueSoldier::kStateMarch);
}

TEST_F(BlueSoldierTest, NeverFlinchesAndKilledItYellsIsThrownAndBurstsBeforeItGoes)
{
    loadConfig("soldier_hp = 3\nsoldier_deathVel = 8\n");
    moveHeroine(8.0f, kFloorTop + 6.0f);
    addCamera();
    BlueSoldier* soldier = soldierAt(14.0f, 1.0f);
    frame(3);
    // A one-point hit on a three-point soldier leaves it marching, since its hurt state is
    // disabled.
    soldier->receiveHit(heroineHit(1));
    frame();
    EXPECT_EQ(soldier->getState(), BlueSoldier::kStateMarch);

    HitInfo kill = heroineHit(5);
    kill.knockback = {0.5f, 0.0f};
    soldier->receiveHit(kill);
    ASSERT_EQ(soldier->getState(), Collidable::kStateKilled);
    frame();
    EXPECT_EQ(soldier->touchMask, 0);
    // A knockback of 0.5 throws it at 0.5 x 0.5 x 0.125 = 0.03125 per tick.
    EXPECT_NEAR(soldier->getVelocityX(), 0.5f * 0.5f * 0.125f, 1e-5f);
    ASSERT_EQ(soundCount("soldier_yell_explode"), 1u);
    EXPECT_EQ(voicesOf("soldier_yell_explode")[0].params.pitch, 1.0f)
        << "the yell's own pitch: the mix table gives it no variance";
    EXPECT_EQ(soldier->getAlpha(), 1.0f) << "not burst before its death animation runs";
    // Its explosions and poof may take its memory.
    const zentrel_test::ObjectKey soldierKey(*soldier);
    const int gone = framesUntil(120, [&] { return !soldierKey.aliveIn(*world); });
    // Removal comes no sooner than 30 frames after the kill and within 120.
    EXPECT_GE(gone, 30) << "the small explosions, then the poof";
    EXPECT_LE(gone, 120);
}
