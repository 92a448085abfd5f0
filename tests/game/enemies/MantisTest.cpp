/*
 * Tests the Mantis's stalk and claw attack. It walks backward toward the heroine, warns and throws
 * its claw when she is in a range band, waits while the claw flies to a point ten tiles off, then
 * catches it as it homes back. The claw is an EnemySummon leaving from the hand box written as the
 * anim's fourth box, and the mantis holds a pointer to it that either side's deletion must clear.
 * Tests set stateTimer, attackCooldown and clawReturning directly, or call onAnimEvent, to force
 * the next decision on a known tick.
 */
#include "game/effects/EnemySummon.h"
#include "game/enemies/Mantis.h"
#include "tests/game/enemies/WalkerFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Every clip the Mantis plays, with frame counts; Attack and Death run eight frames.
const std::vector<enemy_test::Clip> kMantisClips = {{"Idle", 4}, {"Death", 8}, {"Walk", 4},  {"WalkBack", 4}, {"Warn", 4},
                                                    {"Attack", 8}, {"Catch", 4}, {"Hurt", 4}, {"Claw", 4}};

class MantisStalkTest : public walker_test::WalkerTest
{
protected:
    MantisStalkTest()
    {
        // A body and hurt box one tile square and no attack box.
        const enemy_test::Boxes boxes{box(-8, 8, 16, 0), {}, box(-8, 8, 16, 0)};
        writeAnim("Mantis.anim", kMantisClips, boxes);
        // The hand, where the claw leaves and comes home: half a tile up.
        writeWithSpot("Mantis.anim", kMantisClips, boxes, box(-2, 2, 10, 6));
        // She starts far to the right, so a new mantis faces left and walks right toward her until
        // a test moves her.
        placeHeroine(40.0f, kFloorY);
    }

    Mantis* mantisAt(float x)
    {
        auto* mantis = new Mantis(main, {x, kFloorY}, nullptr);
        // One frame runs its first decision tick: facing, speed and the cooldown count.
        frame();
        return mantis;
    }
};

} // namespace

TEST_F(MantisStalkTest, ItWalksAgainstItsFacingTowardHer)
{
    Mantis* mantis = mantisAt(20.0f);
    EXPECT_EQ(mantis->getFacing(), -1.0f) << "she is to its right";
    EXPECT_EQ(mantis->getVelocityX(), Mantis::kWalkSpeed);
    moveHeroine(10.0f, kFloorY);
    // A timer of 1 runs out on the next tick, which makes it aim again at her new side.
    mantis->stateTimer = 1;
    frame();
    EXPECT_EQ(mantis->getFacing(), 1.0f) << "re-aimed when its countdown ran out";
    EXPECT_EQ(mantis->getVelocityX(), -Mantis::kWalkSpeed);
}

TEST_F(MantisStalkTest, ItThrowsOnlyFromMoreThanTwoAcrossAndWithinEight)
{
    struct Case
    {
        float dx, dy;
        bool throws;
    };
    // Both ends of the range are exclusive: exactly 2 or exactly 8 across keeps it stalking. The
    // (-3, 1) case throws from her other side and a little height, while (6, 6) does not throw.
    for (const Case& c : {Case{2.0f, 0.0f, false}, Case{2.01f, 0.0f, true}, Case{8.0f, 0.0f, false},
                          Case{7.9f, 0.0f, true}, Case{6.0f, 6.0f, false}, Case{-3.0f, 1.0f, true}})
    {
        SCOPED_TRACE(testing::Message() << c.dx << " " << c.dy);
        Mantis* mantis = mantisAt(20.0f);
        moveHeroine(mantis->getPosition().x + c.dx, mantis->getPosition().y + c.dy);
        // A timer of 10 prevents a re-aim on this tick, a zero cooldown allows the throw at once,
        // and zero speed keeps the tested distance exact.
        mantis->stateTimer = 10;
        mantis->attackCooldown = 0;
        mantis->setVelocityX(0.0f);
        frame();
        EXPECT_EQ(mantis->getState(), c.throws ? Mantis::kStateWarn : Mantis::kStateStalk);
        delete mantis;
    }
}

TEST_F(MantisStalkTest, ItsCooldownsFallFrom50To74AndItThrowsOnTheFirstZero)
{
    // Draws of 0 and 24 give 50 and 74, and 25 comes back to 50.
    for (const auto& [roll, ticks] : {std::pair{0u, 50}, std::pair{24u, 74}, std::pair{25u, 50}})
    {
        nextDraw(roll);
        Mantis* mantis = mantisAt(20.0f);
        EXPECT_EQ(mantis->attackCooldown, ticks - 1) << "drawn, then counted on its first tick";
        delete mantis;
    }
    Mantis* mantis = mantisAt(20.0f);
    moveHeroine(24.0f, kFloorY);
    // Heroine four tiles away is in range; the cooldown counts to 1 and then to 0, and it warns on
    // the tick it hits zero.
    mantis->attackCooldown = 2;
    frame();
    EXPECT_EQ(mantis->getState(), Mantis::kStateStalk);
    frame();
    EXPECT_EQ(mantis->attackCooldown, 0);
    EXPECT_EQ(mantis->getState(), Mantis::kStateWarn);
}

TEST_F(MantisStalkTest, ItsClawFliesOutTenTilesHomesBackAndIsCaught)
{
    const char cfg[] = "Mantis_damage = 3\n";
    Global::loadConfigText(cfg, std::strlen(cfg));
    Mantis* mantis = mantisAt(20.0f);
    // Off to its right and above, she is in range but not in the claw's line, so the claw runs to
    // its point and back.
    moveHeroine(25.0f, kFloorY + 3.0f);
    mantis->attackCooldown = 0;
    EXPECT_LT(framesUntil(200, [&] { return mantis->getClaw() != nullptr; }), 200);
    EnemySummon* claw = mantis->getClaw();
    EXPECT_EQ(claw->getOwnAttack().damage, 3);
    EXPECT_EQ(claw->getOwnAttack().attackerType, Mantis::kEntityType);
    EXPECT_NEAR(mantis->clawTargetX - mantis->getPosition().x, 10.0f, 0.2f) << "10 tiles ahead, against its facing";
    // The hand box is 6 to 10 sixteenths up, so the claw starts half a tile above the floor.
    EXPECT_NEAR(claw->getPosition().y, kFloorY + 0.5f, 0.2f) << "from its hand";
    float farthest = 0.0f;
    // Tracks the claw's farthest x for as long as it is alive, until the mantis starts its catch.
    int frames = framesUntil(400, [&] {
        if (EnemySummon* live = mantis->getClaw())
            farthest = std::max(farthest, live->getPosition().x);
        return mantis->getState() == Mantis::kStateCatch;
    });
    EXPECT_LT(frames, 400);
    EXPECT_GT(farthest, mantis->clawTargetX - 0.2f);
    EXPECT_LE(farthest, mantis->clawTargetX + 0.1f) << "a bounce on the floor may carry it a little on";
    EXPECT_FALSE(alive(claw)) << "taken home";
    EXPECT_EQ(mantis->getClaw(), nullptr);
    EXPECT_LT(framesUntil(100, [&] { return mantis->getState() == Mantis::kStateStalk; }), 20) << "after its catch clip";
    // After the catch a new cooldown of at least 50 is drawn, one tick already counted.
    EXPECT_GE(mantis->attackCooldown, 49);
}

TEST_F(MantisStalkTest, AClawStalledAtAWallOrAtItsPointTurnsBack)
{
    // The wall at column 24 stands in the claw's path, since a mantis facing left throws to the
    // right.
    wallAt(24);
    Mantis* mantis = mantisAt(20.0f);
    mantis->setFacing(-1.0f);
    // The throw event fires directly, skipping the warning and swing.
    mantis->onAnimEvent(Mantis::kEventThrow, 0);
    EnemySummon* claw = mantis->getClaw();
    ASSERT_NE(claw, nullptr);
    EXPECT_LT(framesUntil(60, [&] { return mantis->clawReturning; }), 60);
    EXPECT_LT(claw->getPosition().x, 24.0f) << "held by the wall, well short of its point";

    // Within a tenth of its point it comes back at once, homing at 0.4375.
    mantis->onAnimEvent(Mantis::kEventThrow, 0);
    EnemySummon* second = mantis->getClaw();
    EXPECT_FALSE(claw->getOwner()) << "a throw over a live claw lets the first one go";
    // Placed within a tenth of a tile of its point, the claw turns back on the next tick.
    second->setPosition({mantis->clawTargetX - 0.05f, kFloorY + 0.5f});
    frame();
    EXPECT_TRUE(mantis->clawReturning);
    frame();
    EXPECT_NEAR(std::hypot(second->getVelocityX(), second->getVelocityY()), Mantis::kClawHomingSpeed, 1e-5f);
    EXPECT_LT(second->getVelocityX(), 0.0f);
}

TEST_F(MantisStalkTest, ALedgeOnTheTickTheBackOffEndsSendsItBackToTheStalk)
{
    // A hole right behind it (it backs away along its facing).
    fillCells(*map, 21, 22, 0, 5, kTile_Empty);
    for (const auto& [ledge, next] : {std::pair{true, Mantis::kStateStalk}, std::pair{false, Mantis::kStateWarn}})
    {
        SCOPED_TRACE(ledge);
        Mantis* mantis = mantisAt(10.5f);
        moveHeroine(5.0f, kFloorY);
        mantis->setFacing(1.0f);
        mantis->setState(Mantis::kStateBackOff, true);
        frame();
        ASSERT_EQ(mantis->getState(), Mantis::kStateBackOff);
        mantis->setPosition({ledge ? 20.5f : 15.5f, kFloorY});
        mantis->setVelocityX(0.0f);
        // A timer of 1 ends the back-off on this tick, so the ledge check and the next state are
        // decided together.
        mantis->stateTimer = 1;
        frame();
        EXPECT_EQ(mantis->getState(), next);
        delete mantis;
    }
}

TEST_F(MantisStalkTest, HitsFromTheWarningToTheCatchNeverShowTheHurtClip)
{
    const char cfg[] = "Mantis_hp = 10\n";
    Global::loadConfigText(cfg, std::strlen(cfg));
    // From warning to catch, a hit takes a point but neither switches the clip nor enters the hurt
    // state.
    for (int32_t state : {Mantis::kStateWarn, Mantis::kStateSwing, Mantis::kStateWait, Mantis::kStateCatch})
    {
        SCOPED_TRACE(state);
        Mantis* mantis = mantisAt(20.0f);
        mantis->setState(state, true);
        mantis->receiveHit(heroineHit(1));
        frame();
        EXPECT_EQ(mantis->getHp(), 9);
        EXPECT_NE(mantis->getAnimSequencer().getState(), Mantis::kAnimHurt);
        EXPECT_NE(mantis->getState(), Mantis::kStateHurt);
        delete mantis;
    }
    // While it stalks, a hit makes it flinch and then back away from her.
    Mantis* mantis = mantisAt(20.0f);
    mantis->receiveHit(heroineHit(1));
    EXPECT_EQ(mantis->getState(), Mantis::kStateHurt);
    frame();
    // Its hit plays its own sound instead of the enemy's strike sounds.
    EXPECT_EQ(soundCount("strike_enemy_01") + soundCount("strike_enemy_02"), 0u) << "none of the enemy's hit sound";
    EXPECT_EQ(soundCount("attack_plant_spit_hits_wall"), 1u);
    EXPECT_LT(framesUntil(40, [&] { return mantis->getState() == Mantis::kStateBackOff; }), 40);
    frame();
    // One frame after entering, the back-off timer is a full kBackOffTicks minus that tick.
    EXPECT_EQ(mantis->stateTimer, Mantis::kBackOffTicks - 1) << "a fresh back-off";
}

TEST_F(MantisStalkTest, AClawBackDuringItsDeathIsTakenWithoutACatch)
{
    useCamera();
    Mantis* mantis = mantisAt(20.0f);
    mantis->onAnimEvent(Mantis::kEventThrow, 0);
    EnemySummon* claw = mantis->getClaw();
    mantis->receiveHit(heroineHit(5));
    ASSERT_EQ(mantis->getState(), Mantis::kStateDying);
    frame();
    // Forcing the return flag and putting the claw on its body makes it arrive at once.
    mantis->clawReturning = true;
    claw->setPosition(mantis->getPosition());
    frame();
    EXPECT_FALSE(alive(claw));
    EXPECT_EQ(mantis->getState(), Mantis::kStateDying);
    // No catch sound plays and the state stays Dying: the claw is taken without a catch.
    EXPECT_EQ(soundCount("scorpgal_block"), 0u);
    EXPECT_LT(framesUntil(60, [&] { return !alive(mantis); }), 60) << "gone when its death clip ends";
}

TEST_F(MantisStalkTest, MantisAndClawGoInEitherOrder)
{
    // The mantis first: its claw goes with it.
    Mantis* mantis = mantisAt(20.0f);
    mantis->onAnimEvent(Mantis::kEventThrow, 0);
    EnemySummon* claw = mantis->getClaw();
    // Deleting the mantis removes its live claw by the next frame.
    delete mantis;
    frame();
    EXPECT_FALSE(alive(claw));
    // The claw first: the mantis forgets it and waits no more.
    mantis = mantisAt(20.0f);
    mantis->onAnimEvent(Mantis::kEventThrow, 0);
    mantis->setState(Mantis::kStateWait, true);
    // Deleting the claw clears the mantis's pointer at once, and on the next tick it leaves the
    // wait for the stalk.
    delete mantis->getClaw();
    EXPECT_EQ(mantis->getClaw(), nullptr);
    frame();
    EXPECT_EQ(mantis->getState(), Mantis::kStateStalk);
    // Both still standing when the room goes.
    mantis->onAnimEvent(Mantis::kEventThrow, 0);
    EXPECT_NE(mantis->getClaw(), nullptr);
}
