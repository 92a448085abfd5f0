/*
 * Checks the tank boss's choices and moves one step at a time on the fixture's room: which attack
 * idle chooses, how a draw over [0, 100) picks the dud or the live ball, what the newest dud owns
 * and what its loss or return does, the wind-up's puffs, the charge into the wall and back, the
 * driver's damage floor and how long the empty tank waits. Each test takes its tank from
 * fightingTank and drives it either through chooseAttack, fire and tick directly or through whole
 * frames.
 */
#include "game/world/CameraShake.h"
#include "tests/game/bosses/TankFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

using boss_test::TankTest;
using boss_test::TestTank;

// The attack chosen from idle: 'C' a charge, 'V' a volley.
char attack(TestTank& tank)
{
    tank.chooseAttack();
    // Only a charge enters the wind-up, so any other result is read as a volley.
    return tank.getState() == TankBoss::kStateWindUp ? 'C' : 'V';
}

} // namespace

TEST_F(TankTest, AboveTenHitPointsFourChargesInARowAreTheMost)
{
    TestTank& t = fightingTank();
    int streak = 0;
    int longest = 0;
    // Over 400 choices the longest run of charges is exactly 4: at least one such run occurs, and
    // none is longer.
    for (int i = 0; i < 400; ++i)
    {
        streak = attack(t) == 'C' ? streak + 1 : 0;
        longest = std::max(longest, streak);
    }
    EXPECT_EQ(longest, 4);
    t.chargeStreak = 4;
    for (int seed = 1; seed < 20; ++seed)
    {
        Zentrel::seedRandom(seed);
        t.chargeStreak = 4;
        t.volleyStreak = 0;
        EXPECT_EQ(attack(t), 'V');
        EXPECT_EQ(t.chargeStreak, 0);
        EXPECT_EQ(t.volleyStreak, 1);
    }
}

TEST_F(TankTest, AtTenHitPointsOrLessFourVolleysThenOneCharge)
{
    TestTank& t = fightingTank();
    for (const int16_t hp : {10, 1})
    {
        t.setHp(hp);
        // The streak is zeroed for each hit-point value so both runs start the same: four volleys,
        // a charge, and again.
        t.volleyStreak = 0;
        std::string order;
        for (int i = 0; i < 10; ++i)
            order += attack(t);
        EXPECT_EQ(order, "VVVVCVVVVC") << hp;
    }
}

TEST_F(TankTest, AFirstDrawDivisibleBy4FiresTheDudAtOnceWithoutRecoil)
{
    struct Case
    {
        bool multipleOf4;
        const char* clip;
        float recoil;
        uint8_t shots;
    };
    const Case cases[] = {{true, "Dud", 0.0f, 4}, {false, "Idle", TankBoss::kRecoil, 1}};
    TestTank& t = fightingTank();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.clip);
        // Shot count and place are reset each row, so recoil is measured from home.
        t.shotCount = 0;
        t.setPosition(t.home);
        EnemySummon* dudBefore = t.cannonball;
        // The generator is left just before the wanted draw, so fire makes that draw itself.
        nextDrawMultipleOf4(c.multipleOf4);
        t.fire();
        EXPECT_EQ(t.shotCount, c.shots);
        EXPECT_EQ(t.getPosition().x - t.home.x, c.recoil);
        const auto balls = objectsOf<EnemySummon>();
        ASSERT_FALSE(balls.empty());
        EnemySummon& ball = *balls.back();
        EXPECT_STREQ(ball.getClip(), c.clip);
        // Only a dud is owned by the tank, and only a dud replaces the tank's cannonball pointer.
        EXPECT_EQ(ball.getOwner(), c.multipleOf4 ? static_cast<DungeonCollidable*>(&t) : nullptr);
        EXPECT_EQ(t.cannonball, c.multipleOf4 ? &ball : dudBefore);
        // The tank faces left, so a ball more than 3 tiles left of home has left the cannon's
        // mouth.
        EXPECT_LT(ball.getPosition().x, t.home.x - 3.0f) << "out of the cannon ahead";
    }
    // Over both rows, one denied sound for the dud and one blast for the live ball.
    EXPECT_EQ(soundCount("action_denied"), 1u);
    EXPECT_EQ(soundCount("explode_cannon_blast"), 1u);
}

TEST_F(TankTest, ANewDudTakesTheOwnerFromTheOldAndALostDudEndsTheWait)
{
    TestTank& t = fightingTank();
    nextDrawMultipleOf4(true);
    t.fire();
    EnemySummon* first = t.cannonball;
    t.fire(); // shotCount 4: a dud without a draw
    ASSERT_NE(t.cannonball, first);
    // Firing a second dud strips the first one's owner.
    EXPECT_EQ(first->getOwner(), nullptr) << "only the newest dud counts";
    t.cannonball->despawnOffscreen = false; // the test's room has no camera
    enter(TankBoss::kStateAwaitDud);
    ASSERT_NE(t.cannonball, nullptr);
    t.cannonball->kill();
    // Two frames for the killed dud to go and the tank to notice its loss.
    frame(2);
    EXPECT_EQ(t.cannonball, nullptr);
    EXPECT_EQ(t.getState(), TankBoss::kStateIdle);
}

TEST_F(TankTest, ThePuffTickAtTimerZeroMakesThreePuffsAndStillCharges)
{
    TestTank& t = fightingTank();
    enter(TankBoss::kStateWindUp);
    EXPECT_EQ(t.getCollisionCategory(), 0);
    // At 1, this tick brings the timer to zero.
    t.stateTimer = 1;
    const size_t puffsBefore = soundCount("enemy_stomp");
    t.tick();
    // Three puffs, each with a stomp sound, and the charge still begins in the same tick.
    EXPECT_EQ(soundCount("enemy_stomp") - puffsBefore, 3u);
    EXPECT_EQ(t.getState(), TankBoss::kStateCharge);
    frame();
    EXPECT_LT(t.getPosition().x, t.home.x) << "the charge starts from home, to the left";
    EXPECT_EQ(t.getVelocity().x, TankBoss::kChargeSpeed);
    EXPECT_EQ(t.getCollisionCategory(), 0x103);
}

TEST_F(TankTest, AChargeCrashesAtTheWallTiltsSettlesAndBacksUpHome)
{
    TestTank& t = fightingTank();
    enter(TankBoss::kStateCharge);
    int frames = framesUntil(200, [&] { return t.getState() == TankBoss::kStateCrash; });
    ASSERT_LE(frames, 200);
    // The wall fills columns 0 to 4, so a crash below x 12 is against it.
    EXPECT_LT(t.getPosition().x, 12.0f) << "near the wall";
    frame();
    EXPECT_GT(std::fabs(world->getCameraShake()->dx), 0.0f);
    frames = framesUntil(200, [&] { return t.getState() == TankBoss::kStateBackUp; });
    ASSERT_LE(frames, 200);
    // Backing up comes no sooner than the settle time, with the tilt undone.
    EXPECT_GE(frames, TankBoss::kSettleTicks);
    EXPECT_EQ(t.getRotation(), t.savedRotation);
    frames = framesUntil(400, [&] { return t.getState() == TankBoss::kStateIdle; });
    ASSERT_LE(frames, 400);
    EXPECT_GT(t.getPosition().x, t.home.x - 1.0f);
}

TEST_F(TankTest, AReturnedDudKillsAtTenHitPointsAndReleasesTheDriverAtEleven)
{
    for (const int16_t hp : {10, 11})
    {
        SCOPED_TRACE(hp);
        TestTank& t = fightingTank();
        t.setHp(hp);
        nextDrawMultipleOf4(true);
        t.fire();
        t.cannonball->despawnOffscreen = false;
        enter(TankBoss::kStateAwaitDud);
        ASSERT_NE(t.cannonball, nullptr);
        // The dud is set on the tank, standing still, so the next frame returns it.
        t.cannonball->setPosition(t.getPosition());
        t.cannonball->setVelocityXY(0.0f, 0.0f);
        frame();
        // At 10 the returned dud kills the tank with no driver let out; at 11 the tank empties and
        // one driver appears.
        if (hp == 10)
        {
            EXPECT_EQ(t.getState(), Collidable::kStateKilled);
            EXPECT_EQ(count<AmmoVarlot>(), 0u);
            EXPECT_NE(t.deathPosition.x, 0.0f);
        }
        else
        {
            EXPECT_EQ(t.getState(), TankBoss::kStateEmpty);
            EXPECT_EQ(count<AmmoVarlot>(), 1u);
        }
        EXPECT_EQ(t.hurtTimer, TankBoss::kHurtTicks);
        EXPECT_NE(world->getCameraShake()->dx, 0.0f);
        t.kill();
        for (AmmoVarlot* driver : objectsOf<AmmoVarlot>())
            driver->kill();
        frame();
        // Cleared so the next row does not start with this row's count.
        world->cutsceneCount = 0;
    }
}

TEST_F(TankTest, DriverDamageNeverTakesTheTankBelowOne)
{
    struct Case
    {
        int16_t hp;
        int32_t damage;
        int16_t left;
    };
    // Damage takes hit points down to 1 at the lowest: 50 - 10 leaves 40, while 49, 50 or 80 all
    // leave 1, and 1 stays 1.
    const Case cases[] = {{50, 10, 40}, {50, 49, 1}, {50, 50, 1}, {50, 80, 1}, {1, 1, 1}};
    TestTank& t = fightingTank();
    for (const Case& c : cases)
    {
        t.setHp(c.hp);
        t.applyDriverDamage(c.damage);
        EXPECT_EQ(t.getHp(), c.left) << c.hp << " - " << c.damage;
    }
}

TEST_F(TankTest, TheEmptyTankIsBackAfterAtMost614Ticks)
{
    TestTank& t = fightingTank();
    for (int seed : {1, 2, 3})
    {
        Zentrel::seedRandom(seed);
        enter(TankBoss::kStateEmpty);
        // The empty state starts with at least 598 ticks on its timer.
        EXPECT_GE(t.stateTimer, 598);
        const int frames = framesUntil(700, [&] { return t.getState() != TankBoss::kStateEmpty; });
        EXPECT_LE(frames, 614);
        EXPECT_EQ(t.getState(), TankBoss::kStateIdle);
    }
    enter(TankBoss::kStateEmpty);
    // A returned driver ends the empty state in one frame.
    t.driverReturned = 1;
    frame();
    EXPECT_EQ(t.getState(), TankBoss::kStateIdle) << "the driver is back";
}
