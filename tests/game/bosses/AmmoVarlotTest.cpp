/*
 * Checks the driver thrown out of the tank boss. The fixture's driverIn reuses one fighting tank,
 * spawns a driver beside it, can tie him to the tank for the outro, and forces a state after one
 * settling frame. The tests then check several things: a hit keeps his state and costs the tank
 * hit points, cutscenes freeze him in some states, any frame countdown sends him to get up, losing
 * the tank removes him, and in the running state he turns once and leaps back into the tank.
 */
#include "game/app/Global.h"
#include "tests/game/bosses/TankFixture.h"

#include <gtest/gtest.h>

namespace
{

class AmmoVarlotTest : public boss_test::TankTest
{
protected:
    // The driver thrown out of a fighting tank, standing on the floor in the state.
    AmmoVarlot& driverIn(int32_t state, bool outro = false)
    {
        // The tank is made only on the first call, so the loops below fight with one tank whose
        // hit points keep falling between iterations.
        if (!tank)
            fightingTank();
        tank->spawnDriver(boss_test::kTankX - 2.0f, boss_test::kFloorY);
        // The newest driver is taken as the last of its type in the world; each loop kills the
        // previous one before asking for another.
        driver = objectsOf<AmmoVarlot>().back();
        EXPECT_EQ(driver->despawns, 0);
        if (outro)
            driver->attachToTank(AmmoVarlot::DamageCallback::bind<&TankBoss::applyDriverDamage>(tank), tank, true);
        // One frame lets the spawn settle before the state is forced, and the second runs the
        // forced state once so getState is read after an update.
        frame();
        driver->setState(state, false);
        frame();
        EXPECT_EQ(driver->getState(), state);
        return *driver;
    }

    AmmoVarlot* driver = nullptr;
};

} // namespace

TEST_F(AmmoVarlotTest, AHitLeavesHisStateAndOnlyTheTankLosesHitPoints)
{
    // Four ground states; each gets a fresh driver but the same tank.
    for (const int32_t state : {AmmoVarlot::kStateLanded, AmmoVarlot::kStateTantrum, AmmoVarlot::kStateDusting,
                                AmmoVarlot::kStateRunning})
    {
        SCOPED_TRACE(state);
        AmmoVarlot& d = driverIn(state);
        // The tank's hit points are read per iteration because earlier iterations already took 3
        // each.
        const int16_t tankHp = tank->getHp();
        const float facing = d.getFacing();
        d.addToHitList();
        EXPECT_EQ(d.receiveHit(heroineHit(3)), Collidable::kHitAccepted);
        frame();
        EXPECT_EQ(d.getState(), state);
        // Entering a state again would set his facing anew, so an unchanged facing is the evidence
        // that the hit did not restart the state.
        EXPECT_EQ(d.getFacing(), facing) << "the state was not entered again";
        EXPECT_EQ(tank->getHp(), tankHp - 3);
        EXPECT_EQ(d.getHp(), AmmoVarlot::kHitPoints - 3);
        // The driver is killed and a frame run so that the next driverIn call spawns a new one.
        d.kill();
        frame();
    }
}

TEST_F(AmmoVarlotTest, HeFreezesInACutsceneExceptFlyingLandingAndInTheOutro)
{
    struct Case
    {
        int32_t state;
        bool outro;
        bool moves;
    };
    // Each state ends by itself within 200 frames when he may act.
    const Case cases[] = {{AmmoVarlot::kStateThrown, false, true},
                          {AmmoVarlot::kStateLanded, false, true},
                          {AmmoVarlot::kStateDusting, false, false},
                          {AmmoVarlot::kStateGettingUp, false, false},
                          {AmmoVarlot::kStateGettingUp, true, true}};
    for (const Case& c : cases)
    {
        // State and outro share one trace number: for example state 4 with the outro gives 41.
        SCOPED_TRACE(c.state * 10 + int(c.outro));
        AmmoVarlot& d = driverIn(c.state, c.outro);
        // The thrown driver starts 2 units above the floor so that his thrown state has a fall to
        // finish.
        if (c.state == AmmoVarlot::kStateThrown)
            d.setPosition({d.getPosition().x, boss_test::kFloorY + 2.0f});
        world->cutsceneCount = 1;
        // A count above 200 means the state held through every frame of the cutscene.
        const int frames = framesUntil(200, [&] { return d.getState() != c.state; });
        EXPECT_EQ(frames <= 200, c.moves);
        world->cutsceneCount = 0;
        d.kill();
        frame();
    }
}

TEST_F(AmmoVarlotTest, AnyFrameCountdownSendsHimToGetUpAndIsCleared)
{
    // The smallest, a middle and the largest 8-bit countdown all have the same effect.
    for (const uint8_t countdown : {uint8_t(1), uint8_t(10), uint8_t(255)})
    {
        AmmoVarlot& d = driverIn(AmmoVarlot::kStateTantrum, true);
        Global::setFrameCountdown(countdown);
        // Gravity is set so that the check below can see it dropped to zero when he is sent to get
        // up.
        d.setGravity(0.5f);
        frame();
        EXPECT_EQ(d.getState(), AmmoVarlot::kStateGettingUp) << int(countdown);
        EXPECT_EQ(Global::getFrameCountdown(), 0);
        EXPECT_EQ(d.getGravity(), 0.0f);
        d.kill();
        frame();
    }
}

TEST_F(AmmoVarlotTest, ADestroyedOrDeletedTankTakesHimAlong)
{
    AmmoVarlot& d = driverIn(AmmoVarlot::kStateTantrum);
    tank->setHp(0);
    // With the tank at zero hit points, the driver is gone within two frames.
    frame(2);
    EXPECT_FALSE(alive(&d));

    tank->kill();
    frame();
    // Clearing the pointer makes fightingTank build a new tank for the second half, where the tank
    // is removed outright instead of beaten.
    tank = nullptr;
    fightingTank();
    AmmoVarlot& again = driverIn(AmmoVarlot::kStateTantrum);
    tank->kill();
    frame(2);
    EXPECT_FALSE(alive(&again)) << "a tank gone from the world counts as destroyed";
}

TEST_F(AmmoVarlotTest, HeTurnsBackOnceAndLeapsIntoTheTank)
{
    AmmoVarlot& d = driverIn(AmmoVarlot::kStateRunning);
    // On entering the running state, the timer still holds its full kRunTicks.
    EXPECT_EQ(d.stateTimer, AmmoVarlot::kRunTicks) << "counted only once he has turned";
    const float facing = d.getFacing();
    // Knocked left of the tank before turning, he runs on to the right.
    d.setPosition({boss_test::kTankX - 6.0f, boss_test::kFloorY});
    frame(10);
    EXPECT_FALSE(d.turned);
    EXPECT_GT(d.getPosition().x, boss_test::kTankX - 6.0f);
    const int frames = framesUntil(200, [&] { return d.turned; });
    ASSERT_LE(frames, 200);
    // He turns only once he is past the tank by more than kTurnDistance.
    EXPECT_GT(d.getPosition().x, boss_test::kTankX + AmmoVarlot::kTurnDistance);
    EXPECT_EQ(d.getFacing(), -facing);
    frame();
    // The frame after the turn he jumps, moving left toward the tank.
    EXPECT_TRUE(d.jumping);
    EXPECT_LT(d.getVelocity().x, 0.0f);
    const float turnedFacing = d.getFacing();
    // He leaves the world on reaching the tank, and that counts once in driverReturned.
    framesUntil(200, [&] { return !alive(&d); });
    EXPECT_FALSE(alive(&d));
    EXPECT_EQ(tank->driverReturned, 1) << "he reached the tank";
    EXPECT_EQ(turnedFacing, -facing) << "turned once";
}
