/*
 * Tests the grenade-throwing soldier, mostly spawned through an AutoStart record whose three
 * parameters set its long wait, short wait and volley size. The fixture writes a shooter animation
 * with a ten-frame Lob clip and a throwing-hand box, plus the grenade's own animation. The heroine
 * is kept high above so grenades never reach her. Cases follow the throw cycle, the grenade's
 * launch and fall, hits and death, and its behaviour during a cutscene.
 */
#include "game/effects/Projectile.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/GrenadeSoldier.h"
#include "game/world/AutoStart.h"
#include "tests/game/enemies/SoldierFixture.h"
#include "tests/support/ObjectKey.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class GrenadeSoldierTest : public enemy_test::SoldierTest
{
protected:
    GrenadeSoldierTest()
    {
        // Box 3, the throwing hand, half a tile ahead and a tile and a half up.
        writeShooterAnim("Soldier_Blue.anim", {{"Crouch", 2}, {"Die", 4}, {"Lob", 10}},
                         {box(-6, 6, 20, 0), {}, box(-6, 6, 20, 0)}, box(6, 10, 26, 22));
        writeAnim("Soldier_Grenade.anim", {{"Idle", 2}}, {box(-2, 2, 2, -2), box(-2, 2, 2, -2), {}});
        // The heroine stands high above the soldiers, out of the grenades' way.
        placeHeroine(8.0f, 20.0f);
    }

    // p0, p1 and p2 become the long wait, short wait and volley size; the cast gives null when the
    // record built anything other than a GrenadeSoldier.
    GrenadeSoldier* soldierFromRecord(float x, uint8_t p0, uint8_t p1, uint8_t p2)
    {
        // Every test makes its soldiers so, whichever test runs first.
        registerEnemyCreators();
        AutoStart& record = AutoStart::create(*world, GrenadeSoldier::kEntityType, x, kFloorTop, World::kMainPlane,
                                              false);
        record.p0 = p0;
        record.p1 = p1;
        record.p2 = p2;
        record.spawn();
        return dynamic_cast<GrenadeSoldier*>(record.entity);
    }

    // Frames until the soldier enters the state, at most limit (limit + 1 when never).
    int framesUntilState(GrenadeSoldier* soldier, int32_t state, int limit = 400)
    {
        return framesUntil(limit, [&] { return soldier->getState() == state; });
    }
};

} // namespace

TEST_F(GrenadeSoldierTest, TakesItsVolleyFromItsRecordWithZeroMeaningTheDefault)
{
    loadConfig("soldier_hp = 4\nsoldierGrenade_lootTable = 6\n");
    struct Case
    {
        uint8_t p0, p1, p2;
        uint8_t longWait, shortWait, volley;
    };
    // Each zero parameter falls back on its own: (10, 0, 2) keeps the 10 and the 2 but takes the
    // default short wait of 60.
    for (const Case& c : {Case{0, 0, 0, 240, 60, 3}, Case{255, 1, 7, 255, 1, 7}, Case{10, 0, 2, 10, 60, 2}})
    {
        GrenadeSoldier* soldier = soldierFromRecord(10.0f, c.p0, c.p1, c.p2);
        ASSERT_NE(soldier, nullptr);
        EXPECT_EQ(soldier->longWait, c.longWait);
        EXPECT_EQ(soldier->shortWait, c.shortWait);
        EXPECT_EQ(soldier->volleySize, c.volley);
        EXPECT_EQ(soldier->throwsLeft, c.volley) << "the first volley starts full";
    }
    GrenadeSoldier* soldier = soldierFromRecord(10.0f, 0, 0, 0);
    EXPECT_STREQ(soldier->name, "kEntityType_GrenadeSoldier");
    EXPECT_EQ(soldier->hp, 4);
    EXPECT_EQ(soldier->lootTable, 6);
    EXPECT_EQ(soldier->hurtStateEnabled, 0);
    EXPECT_EQ(soldier->touchMask, 0x103);

    // Without a record the defaults apply, and y snaps to the nearest whole row plus 0.0625: 3.4
    // gives 3.0625 and 3.6 gives 4.0625.
    auto* loose = new GrenadeSoldier(main, {12.0f, 3.4f}, nullptr);
    EXPECT_EQ(loose->volleySize, GrenadeSoldier::kDefaultVolleySize);
    EXPECT_EQ(loose->longWait, GrenadeSoldier::kDefaultLongWait);
    EXPECT_FLOAT_EQ(loose->getPosition().y, 3.0625f) << "on the nearest whole row";
    auto* below = new GrenadeSoldier(main, {14.0f, 3.6f}, nullptr);
    EXPECT_FLOAT_EQ(below->getPosition().y, 4.0625f);
}

TEST_F(GrenadeSoldierTest, ThrowsVolleysAShortWaitApartThenPausesTheLongWait)
{
    // Long wait 100, short wait 20, volley 2; the heroine at x 8 is to its left, hence facing -1.
    GrenadeSoldier* soldier = soldierFromRecord(14.0f, 100, 20, 2);
    const int firstThrow = framesUntilState(soldier, GrenadeSoldier::kStateThrow);
    EXPECT_GE(firstThrow, 20) << "the short wait first, not the long one";
    EXPECT_LE(firstThrow, 22);
    EXPECT_EQ(soldier->getFacing(), -1.0f) << "turned to the heroine";

    // "Lob" is ten frames at four ticks a frame, the grenade leaving at its 28th tick.
    const int toGrenade = framesUntil(60, [&] { return !objectsOf<Projectile>().empty(); });
    EXPECT_GE(toGrenade, 28);
    EXPECT_LE(toGrenade, 30);
    EXPECT_EQ(soundCount("enemy_attack_grenade_throw"), 1u);
    // Launching the grenade takes one throw off the volley of two.
    EXPECT_EQ(soldier->throwsLeft, 1);
    const int endOfLob = framesUntilState(soldier, GrenadeSoldier::kStateIdle);
    // Ten Lob frames at four ticks make 40 ticks, counted as the frames to the grenade plus those
    // on to Idle, with a little slack.
    EXPECT_GE(toGrenade + endOfLob, 40);
    EXPECT_LE(toGrenade + endOfLob, 43);

    EXPECT_LE(framesUntilState(soldier, GrenadeSoldier::kStateThrow), 22) << "the second throw of the volley";
    frame();
    EXPECT_EQ(soldier->throwsLeft, 0);
    framesUntilState(soldier, GrenadeSoldier::kStateIdle);
    // A frame after the second lob ends, the volley refills to two and the soldier then waits out
    // its long wait of 100 before the next throw.
    frame();
    EXPECT_EQ(soldier->throwsLeft, 2) << "a new volley";
    const int pause = framesUntilState(soldier, GrenadeSoldier::kStateThrow);
    EXPECT_GE(pause, 98);
    EXPECT_LE(pause, 100);
}

TEST_F(GrenadeSoldierTest, TheGrenadeArcsUpTowardTheFacingSideFromTheHand)
{
    for (const float heroineX : {30.0f, 2.0f})
    {
        moveHeroine(heroineX, 20.0f);
        // A short wait of 1 gets the first grenade out within a few frames.
        GrenadeSoldier* soldier = soldierFromRecord(14.0f, 0, 1, 0);
        ASSERT_LE(framesUntil(80, [&] { return !objectsOf<Projectile>().empty(); }), 80);
        const float facing = heroineX > 14.0f ? 1.0f : -1.0f;
        EXPECT_EQ(soldier->getFacing(), facing);
        Projectile* grenade = objectsOf<Projectile>().front();
        const auto v = grenade->getLaunchVelocity();
        // Speed 0.375 at 22.5 degrees off the vertical is about 0.1435 sideways and 0.3465 upward;
        // multiplying v.x by facing mirrors the left-facing case onto the right-facing one.
        EXPECT_NEAR(std::hypot(v.x, v.y), 0.375f, 1e-5f);
        // 22.5 degrees from the vertical, toward the facing side.
        EXPECT_NEAR(std::atan2(v.x * facing, v.y), 0.3926991f, 1e-4f);
        EXPECT_FLOAT_EQ(grenade->getParams().acceleration.y, -0.005625f);
        EXPECT_EQ(grenade->getParams().flags & kProjectileFlag_NoGravity, 0u);
        EXPECT_EQ(grenade->getOwnAttack().attackerType, GrenadeSoldier::kEntityType);
        EXPECT_EQ(grenade->getOwnAttack().targetMask, 1u);
        EXPECT_EQ(grenade->getPosition().x > soldier->getPosition().x, facing > 0.0f) << "from the hand ahead";
        const float vy = grenade->getVelocityY();
        frame(5);
        EXPECT_LT(grenade->getVelocityY(), vy) << "it curves down";
        // Removing both and stepping a frame keeps the next loop's grenade search from finding
        // this grenade.
        grenade->remove();
        soldier->remove();
        frame();
    }
}

TEST_F(GrenadeSoldierTest, HitsThatLeaveItStandingNeverInterruptItAndAKillEndsItInTheSoldierDeath)
{
    loadConfig("soldier_hp = 3\n");
    GrenadeSoldier* soldier = soldierFromRecord(14.0f, 0, 10, 0);
    // With a short wait of 10 the throw starts within 20 frames; three more frames put it into the
    // lob before the reference tick count.
    ASSERT_LE(framesUntilState(soldier, GrenadeSoldier::kStateThrow, 20), 20);
    frame(3);
    const uint32_t lobTicks = soldier->getAnimSequencer().getStateTicks();
    soldier->receiveHit(heroineHit(1));
    frame();
    soldier->receiveHit(heroineHit(1));
    frame();
    // Two 1-point hits take hp from 3 to 1 while the throw state and the Lob clip carry on.
    EXPECT_EQ(soldier->hp, 1);
    EXPECT_EQ(soldier->getState(), GrenadeSoldier::kStateThrow);
    EXPECT_EQ(soldier->getAnimSequencer().getState(), GrenadeSoldier::kAnimLob);
    EXPECT_GT(soldier->getAnimSequencer().getStateTicks(), lobTicks) << "the lob plays on";

    HitInfo kill = heroineHit(1);
    kill.knockback = {-0.5f, 0.0f};
    soldier->receiveHit(kill);
    EXPECT_EQ(soldier->getState(), Collidable::kStateKilled);
    EXPECT_FLOAT_EQ(soldier->lastKnockbackX, -0.5f);
    frame();
    EXPECT_EQ(soldier->touchMask, 0);
    // The stored knockback becomes x velocity scaled by 0.078125: -0.5 gives -0.0390625.
    EXPECT_NEAR(soldier->getVelocityX(), -0.5f * 0.078125f, 1e-6f);
    EXPECT_EQ(soundCount("soldier_yell_explode"), 1u);
    // Its burst's explosions may take its memory.
    const zentrel_test::ObjectKey soldierKey(*soldier);
    EXPECT_LE(framesUntil(40, [&] { return !soldierKey.aliveIn(*world); }), 33);
}

TEST_F(GrenadeSoldierTest, StandsStillDuringACutsceneAndAnUnknownAnimStateIsFatal)
{
    GrenadeSoldier* soldier = soldierFromRecord(14.0f, 0, 10, 0);
    frame(3);
    world->setCutsceneActive(true);
    // The state timer is read after the cutscene starts and must not move over the next 30 frames.
    const uint16_t held = soldier->stateTimer;
    frame(30);
    EXPECT_EQ(soldier->stateTimer, held);
    EXPECT_EQ(soldier->getState(), GrenadeSoldier::kStateIdle);
    world->setCutsceneActive(false);

    // An animation state id with no case makes the factory exit with code 1 and this message; the
    // parentheses are escaped because the message is a regex.
    EXPECT_EXIT(soldier->animStateFactory(&soldier->getAnimSequencer(), 5), testing::ExitedWithCode(1),
                "GrenadeSoldier::animStateFactory\\(\\) - can't create state 5");
}
