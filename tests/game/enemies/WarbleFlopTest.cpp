/*
 * Exercises the warble flop's chase and trap in a muck room. It covers the box in which it chases,
 * its chase speed and whoosh, the reach and delay before it can trap, the heroine states it won't
 * trap, and the trap attack that replaces its contact attack. It then checks a hit during the
 * squeeze, zero idle ticks, and its death burst. Tunables come from loadConfig before each flop is
 * made, and kStill keeps the flop in place so the heroine's offsets stay as set. chasingFlop gives
 * the shared start: a flop that has chased for 30 ticks.
 */
#include "game/enemies/WarbleFlop.h"
#include "game/player/TavessaIds.h"
#include "tests/game/enemies/MuckFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{

// Standing still (walk speed 0), resting a single tick, walking a long time.
constexpr const char* kStill = "warbleflop_walkVel = 0\n"
                               "warbleflop_idleMinTicks = 1\nwarbleflop_idleMaxTicks = 2\n"
                               "warbleflop_walkMinTicks = 1000\nwarbleflop_walkMaxTicks = 1001\n"
                               "warbleflop_hp = 3\n";

class WarbleFlopTest : public muck_test::MuckTest
{
protected:
    // Her health lasts through every contact in these tests.
    WarbleFlopTest() { heroine->setHealth(100); }

    // No AutoStart record is passed, so the flop is built straight from the given position.
    WarbleFlop* flopAt(float x = 10.0f) { return new WarbleFlop(main, {x, 4.0f}, nullptr); }

    // The heroine dx ahead of the flop (it stands 1/8 tile over the floor), dy above.
    void besideFlop(const WarbleFlop& flop, float dx, float dy = 0.0f)
    {
        // Offsets are taken from the flop's position at call time, so they still hold after it has
        // moved.
        moveHeroine(flop.getPosition().x + dx, flop.getPosition().y + dy);
    }

    // A still flop at (10, 4) that has risen from its first rest and chases a heroine
    // 5 tiles ahead of it, long enough that it may trap.
    WarbleFlop* chasingFlop()
    {
        // The config is loaded before the flop is made so its tunables apply.
        loadConfig(kStill);
        moveHeroine(15.0f, 4.0f);
        WarbleFlop* flop = flopAt();
        // This waits through the 1 to 2 tick rest until the chase begins. The 30 frames after it
        // pass the 24 ticks in which a new chase can't trap.
        framesUntil(200, [&] { return flop->getState() == WarbleFlop::kStateChase; });
        frame(30);
        return flop;
    }

    size_t hurtVoices() const
    {
        size_t n = 0;
        // Sums the twelve hurt voices vo_t_hurt_01 to vo_t_hurt_12, so whichever one played is
        // counted.
        for (int i = 1; i <= 12; ++i)
        {
            char name[16];
            std::snprintf(name, sizeof name, "vo_t_hurt_%02d", i);
            n += soundCount(name);
        }
        return n;
    }
};

} // namespace

// The box bounds are strict: 9.99 across or 2.99 up keeps the chase, while 10 across or 3 up or
// down drops it to walking.
TEST_F(WarbleFlopTest, ChasesAHeroineInsideTheBoxAndStopsOutsideIt)
{
    WarbleFlop* flop = chasingFlop();
    struct Case
    {
        float dx, dy;
        int32_t state;
    };
    const Case cases[] = {
        {10.0f, 0.0f, PatrolEnemy::kStateWalk},         // 10 across
        {9.99f, 0.0f, WarbleFlop::kStateChase},
        {-9.99f, 2.99f, WarbleFlop::kStateChase},
        {5.0f, 3.0f, PatrolEnemy::kStateWalk},          // 3 up
        {5.0f, -3.0f, PatrolEnemy::kStateWalk},         // 3 down
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        besideFlop(*flop, c.dx, c.dy);
        frame();
        EXPECT_EQ(flop->getState(), c.state);
        // Putting her 5 ahead again restarts the chase, so each case begins from a chasing flop.
        besideFlop(*flop, 5.0f);
        frame();
        EXPECT_EQ(flop->getState(), WarbleFlop::kStateChase);
    }
}

// The default walk speed is used here, unlike kStill. Expected walk is 0.5 / 16 * 3 = 0.09375 and
// chase is twice that, 0.1875.
TEST_F(WarbleFlopTest, ChasesAtTwiceItsTripledWalkSpeedWithAWhoosh)
{
    loadConfig("warbleflop_idleMinTicks = 1\nwarbleflop_idleMaxTicks = 2\n");
    moveHeroine(40.0f, 4.0f);
    WarbleFlop* flop = flopAt();
    framesUntil(200, [&] { return flop->getState() == PatrolEnemy::kStateWalk; });
    const float walk = 0.5f / 16.0f * 3.0f;
    frame();
    EXPECT_FLOAT_EQ(std::fabs(flop->getVelocityX()), walk);
    // Her offset is multiplied by the flop's facing so she stands 6 ahead of it on either side.
    besideFlop(*flop, flop->getFacing() * 6.0f);
    frame(2);
    ASSERT_EQ(flop->getState(), WarbleFlop::kStateChase);
    EXPECT_FLOAT_EQ(std::fabs(flop->getVelocityX()), 2.0f * walk);
    EXPECT_EQ(soundCount("whoosh_very_short"), 1u);
}

TEST_F(WarbleFlopTest, TrapsOnlyNearerThanAThreeEighthsTileAndNotInTheAnimsFirstTicks)
{
    WarbleFlop* flop = chasingFlop();
    // At exactly 0.375 the flop stays in the chase for 30 ticks; at 0.37 it traps on the next
    // tick.
    besideFlop(*flop, 0.375f);
    frame(30);
    EXPECT_EQ(flop->getState(), WarbleFlop::kStateChase) << "exactly 0.375";
    besideFlop(*flop, 0.37f);
    frame();
    EXPECT_EQ(flop->getState(), WarbleFlop::kStateSqueeze);
    EXPECT_TRUE(heroine->isStaggered());

    // A chase that has just begun cannot trap for its first 24 ticks.
    delete flop;
    // The first trap staggered her, and she is freed so the second flop sees a normal heroine.
    heroine->setStaggered(false);
    loadConfig(kStill);
    moveHeroine(15.0f, 4.0f);
    WarbleFlop* fresh = flopAt();
    framesUntil(200, [&] { return fresh->getState() == WarbleFlop::kStateChase; });
    besideFlop(*fresh, 0.1f);
    const int trapped = framesUntil(60, [&] { return fresh->getState() == WarbleFlop::kStateSqueeze; });
    // With her 0.1 ahead from the chase's first tick, the trap comes between 24 and 26 ticks into
    // the chase.
    EXPECT_GE(trapped, 24);
    EXPECT_LE(trapped, 26);
}

TEST_F(WarbleFlopTest, NeverTrapsAHeroineWhoIsDyingFallingIntoAPitOrInAHazard)
{
    // Each state gets a fresh chasing flop, and she is put into the state after chasingFlop has
    // moved her.
    for (const int32_t state : {kTavessaState_Dead, kTavessaState_PitFall, kTavessaState_HazardRespawn})
    {
        SCOPED_TRACE(state);
        WarbleFlop* flop = chasingFlop();
        heroine->setState(state, true);
        besideFlop(*flop, 0.1f);
        frame(40);
        EXPECT_NE(flop->getState(), WarbleFlop::kStateSqueeze);
        // An attacker type of 0 marks the contact attack, showing no trap attack replaced it.
        EXPECT_EQ(flop->getOwnAttack().attackerType, 0) << "its contact attack stays";
        delete flop;
    }
}

TEST_F(WarbleFlopTest, SqueezesHerWithItsOwnAttackAndLetsGoWhenSheIsFree)
{
    WarbleFlop* flop = chasingFlop();
    const int32_t contactId = flop->getOwnAttack().attackId;
    besideFlop(*flop, 0.1f);
    frame();
    ASSERT_EQ(flop->getState(), WarbleFlop::kStateSqueeze);
    const HitInfo& trap = flop->getOwnAttack();
    EXPECT_EQ(trap.attackerType, WarbleFlop::kEntityType);
    EXPECT_EQ(trap.flags, HitInfo::kFlagNoHurtState);
    EXPECT_EQ(trap.damage, 1) << "no damage tunable";
    // The trap is a separate attack with its own id, its own attacker type and a no-hurt-state
    // flag.
    EXPECT_NE(trap.attackId, contactId);
    // The trap takes 16 ticks; the spit starts each pass of the squeeze, her cry 12
    // ticks into it.
    frame(30);
    EXPECT_EQ(soundCount("splat"), 1u);
    EXPECT_EQ(soundCount("attack_plant_spit_hits_wall"), 1u);
    EXPECT_EQ(hurtVoices(), 1u);
    // While she stays staggered it keeps squeezing. Freeing her sends it back to walking with the
    // contact attack restored.
    frame(30);
    EXPECT_EQ(flop->getState(), WarbleFlop::kStateSqueeze);
    heroine->setStaggered(false);
    frame();
    EXPECT_EQ(flop->getState(), PatrolEnemy::kStateWalk);
    EXPECT_EQ(flop->getOwnAttack().attackerType, 0);
    EXPECT_EQ(flop->getOwnAttack().damage, 1);
}

TEST_F(WarbleFlopTest, TheDamageTunableSetsTheTrapsDamageButNotTheContactAttacks)
{
    struct Case
    {
        const char* cfg;
        int32_t damage;
    };
    // An empty config gives the default trap damage of 1, while a value of 3 sets it; the contact
    // attack stays at 1 both times.
    for (const Case& c : {Case{"\n", 1}, Case{"warbleflop_damage = 3\n", 3}})
    {
        SCOPED_TRACE(c.cfg);
        loadConfig(c.cfg);
        WarbleFlop* flop = flopAt();
        EXPECT_EQ(flop->trapAttack().damage, c.damage);
        EXPECT_EQ(flop->getOwnAttack().damage, 1);
        delete flop;
    }
}

TEST_F(WarbleFlopTest, ATrapOnTheTickItsWalkEndsSinksAndKeepsTheTrapAttack)
{
    loadConfig("warbleflop_walkVel = 0\nwarbleflop_idleMinTicks = 1\nwarbleflop_idleMaxTicks = 2\n"
               "warbleflop_walkMinTicks = 40\nwarbleflop_walkMaxTicks = 41\n");
    moveHeroine(40.0f, 4.0f);
    WarbleFlop* flop = flopAt();
    framesUntil(200, [&] { return flop->getState() == PatrolEnemy::kStateWalk; });
    // A stateTimer of 1 is taken as the walk's last tick, with walk ticks set to 40 to 41.
    framesUntil(60, [&] { return flop->stateTimer == 1; });
    ASSERT_EQ(flop->getState(), PatrolEnemy::kStateWalk);
    besideFlop(*flop, 0.1f);
    frame();
    // A trap made on this tick leads to a sink rather than a squeeze, yet she is staggered all the
    // same.
    EXPECT_EQ(flop->getState(), WarbleFlop::kStateSink);
    EXPECT_TRUE(heroine->isStaggered());
    EXPECT_EQ(flop->getOwnAttack().attackerType, WarbleFlop::kEntityType);
    moveHeroine(40.0f, 4.0f);
    framesUntil(200, [&] { return flop->getState() == PatrolEnemy::kStateWalk; });
    // The trap attack is still held after walking again, since only a finished squeeze restores
    // the contact attack.
    EXPECT_EQ(flop->getOwnAttack().attackerType, WarbleFlop::kEntityType) << "until it next squeezes and lets go";
}

TEST_F(WarbleFlopTest, AHitDuringTheSqueezeKeepsTheTrapAttackAndTakesItOutOfReachUntilItHasRisen)
{
    WarbleFlop* flop = chasingFlop();
    besideFlop(*flop, 0.1f);
    frame();
    ASSERT_EQ(flop->getState(), WarbleFlop::kStateSqueeze);
    // She is moved 2 ahead, to x 12, so that after recovering the flop turns to face right, toward
    // her.
    moveHeroine(12.0f, 4.0f);
    EXPECT_EQ(flop->receiveHit(heroineHit(1)), Collidable::kHitAccepted);
    frame();
    EXPECT_EQ(flop->getState(), WarbleFlop::kStateFlinch);
    bool outOfReach = true;
    bool recovered = false;
    // Each tick until it walks again, the loop notes whether it ever entered the hit list and
    // whether it passed through recover.
    for (int i = 0; i < 100 && flop->getState() != PatrolEnemy::kStateWalk; ++i)
    {
        outOfReach = outOfReach && !flop->isInHitList();
        recovered = recovered || flop->getState() == WarbleFlop::kStateRecover;
        frame();
    }
    EXPECT_TRUE(outOfReach);
    EXPECT_TRUE(recovered);
    ASSERT_EQ(flop->getState(), PatrolEnemy::kStateWalk);
    EXPECT_TRUE(flop->isInHitList());
    EXPECT_GT(flop->getFacing(), 0.0f) << "facing her";
    EXPECT_EQ(flop->getOwnAttack().attackerType, WarbleFlop::kEntityType);
}

TEST_F(WarbleFlopTest, WithBothIdleTicksZeroItSinksAndWalksOnWithoutResting)
{
    loadConfig("warbleflop_walkVel = 0\nwarbleflop_idleMinTicks = 0\nwarbleflop_idleMaxTicks = 0\n"
               "warbleflop_walkMinTicks = 10\nwarbleflop_walkMaxTicks = 11\n");
    moveHeroine(40.0f, 4.0f);
    WarbleFlop* flop = flopAt();
    int sinks = 0;
    int restFrames = 0;
    // last holds the previous tick's state, so a sink is counted once on entry, and an idle is
    // counted only when it lasts into a second tick.
    int32_t last = -1;
    for (int i = 0; i < 200; ++i)
    {
        frame();
        const int32_t s = flop->getState();
        if (s == WarbleFlop::kStateSink && last != s)
            ++sinks;
        if (s == PatrolEnemy::kStateIdle && last == s)
            ++restFrames;
        last = s;
    }
    EXPECT_GE(sinks, 3);
    EXPECT_EQ(restFrames, 0);
}

TEST_F(WarbleFlopTest, DiesIntoABurstOfBlueSlime)
{
    moveHeroine(14.0f, 4.0f);
    WarbleFlop* flop = flopAt();
    frame();
    // A single 1-damage hit kills it here.
    EXPECT_EQ(flop->receiveHit(heroineHit(1)), Collidable::kHitKilled);
    framesUntil(40, [&] { return !alive(flop); });
    EXPECT_FALSE(alive(flop));
    // The burst's count is compared against the flop's own death-burst constant.
    EXPECT_EQ(slimeParticles(), WarbleFlop::kDeathBurstCount);
}
