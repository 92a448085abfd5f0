/*
 * Tests the Naga, a PatrolEnemy, on the den fixture's map, mostly with the heroine placed as a
 * watcher far enough away. nagaAt builds one at y 4 facing the given way and forces it straight
 * into walking. The tests cover its build from a spawn record, its fixed walk timing and turns,
 * and how a walking time too big or too small for its timer is clamped. They also cover turning at
 * walls, choosing to jump at a ledge by how far and how high the next ground lies, the leap
 * itself, and the bone burst and fade when it is killed.
 */
#include "game/effects/BoneExplosion.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/Naga.h"
#include "game/world/AutoStart.h"
#include "tests/game/enemies/DenFixture.h"

#include <gtest/gtest.h>

namespace
{

class NagaTest : public den_test::DenTest
{
protected:
    NagaTest()
    {
        const datakit::CollisionBox body = box(-8, 8, 16, 0);
        // Walk, turn and jump clips, with one body box used for all three box kinds.
        writeAnim("Naga.anim", {{"Walk", 4}, {"Turn", 4}, {"Jump", 10}}, {body, body, body});
    }

    Naga* nagaAt(float x, float facing)
    {
        auto* naga = new Naga(main, {x, 4.0f}, nullptr);
        naga->setFacing(facing);
        // Forcing the walk state starts the walk at once instead of waiting out any other state.
        naga->setState(PatrolEnemy::kStateWalk, true);
        return naga;
    }
};

} // namespace

TEST_F(NagaTest, IsBuiltFromItsRecordWalkingAtItsUnscaledSpeedAndNeverFlinches)
{
    // The idle tunable is set only to show it is ignored.
    loadConfig("naga_hp = 3\nnaga_damage = 2\nnaga_walkVel = 0.125\nnaga_idleMinTicks = 40\n");
    // Registered so the record can build a Naga from its entity type on spawn.
    registerEnemyCreators();
    placeWatchedHeroine(4.0f, 4.0f);
    AutoStart& record = AutoStart::create(*world, Naga::kEntityType, 20.0f, 4.0f, World::kMainPlane, false);
    record.spawn();
    auto* naga = dynamic_cast<Naga*>(record.entity);
    ASSERT_NE(naga, nullptr);
    EXPECT_STREQ(naga->name, "kEntityType_Naga");
    EXPECT_EQ(naga->getState(), PatrolEnemy::kStateWalk);
    EXPECT_EQ(naga->hp, 3);
    EXPECT_EQ(naga->getOwnAttack().damage, 2);
    EXPECT_EQ(naga->idleMinTicks, 0) << "it never idles, whatever the tunables say";
    // The walking time is 200 to 300 ticks whatever the config says.
    EXPECT_EQ(naga->walkMinTicks, 200);
    EXPECT_EQ(naga->walkMaxTicks, 300);
    naga->setFacing(1.0f);
    frame(2);
    EXPECT_FLOAT_EQ(naga->getVelocityX(), 0.125f) << "tiles per tick, no sixteenths";

    // The hit is accepted and costs a point, yet the state and speed below stay the same: it does
    // not flinch.
    EXPECT_EQ(naga->receiveHit(heroineHit(1)), Collidable::kHitAccepted);
    frame(2);
    EXPECT_EQ(naga->hp, 2);
    EXPECT_EQ(naga->getState(), PatrolEnemy::kStateWalk);
    EXPECT_FLOAT_EQ(naga->getVelocityX(), 0.125f);
}

TEST_F(NagaTest, AWalkingTimeAlwaysEndsInATurnAndItWalksOnTheOtherWay)
{
    placeWatchedHeroine(30.0f, 4.0f);
    Naga* naga = nagaAt(30.0f, 1.0f);
    frame();
    // One frame has already run, so a walking time of 200 can end after 199 more.
    const int walked = framesUntilState(naga, PatrolEnemy::kStateTurn, 400);
    EXPECT_GE(walked, 199);
    EXPECT_LE(walked, 300);
    EXPECT_EQ(framesUntilState(naga, PatrolEnemy::kStateWalk, 40) <= 40, true);
    EXPECT_EQ(naga->getFacing(), -1.0f);
    EXPECT_GE(naga->stateTimer, 190) << "a fresh walking time";
    frame(2);
    EXPECT_LT(naga->getVelocityX(), 0.0f);
}

TEST_F(NagaTest, AWalkingTimeOutsideTheTimersRangeIsClampedNotWrapped)
{
    placeWatchedHeroine(30.0f, 4.0f);
    // -40 must clamp to 0 and 70000 to 65535, rather than wrap to 4464 in the 16-bit timer.
    const struct
    {
        int32_t ticks;
        uint16_t timer;
    } cases[] = {{-40, 0}, {70000, UINT16_MAX}};
    for (const auto& c : cases)
    {
        Naga* naga = nagaAt(30.0f, 1.0f);
        frame();
        // With min and max equal, any walking time drawn is exactly c.ticks.
        naga->walkMinTicks = c.ticks;
        naga->walkMaxTicks = c.ticks;
        naga->stateTimer = 1;
        frame();
        EXPECT_EQ(naga->stateTimer, c.timer) << "walking time " << c.ticks;
        // Removed, with a frame to finish it off, so the next case starts with only its own naga.
        naga->removeSelf();
        frame();
    }
}

TEST_F(NagaTest, ATallWallTurnsIt)
{
    placeWatchedHeroine(30.0f, 4.0f);
    // Solid columns 34 and 35 from row 4 to 8, too tall to climb: it must turn before x 34.
    fillCells(*map, 34, 35, 4, 8, kTile_Solid19);
    Naga* naga = nagaAt(31.0f, 1.0f);
    ASSERT_LE(framesUntilState(naga, PatrolEnemy::kStateTurn, 100), 100);
    EXPECT_LT(naga->getPosition().x, 34.0f);
    ASSERT_LE(framesUntilState(naga, PatrolEnemy::kStateWalk, 40), 40);
    EXPECT_EQ(naga->getFacing(), -1.0f);
}

TEST_F(NagaTest, AtALedgeItJumpsOnlyWhenGroundIsWithinReach)
{
    struct Case
    {
        const char* what;
        int32_t farStart; // first column of the ground beyond the gap
        int32_t farTop;   // the top of its solid rows
        bool jumps;
    };
    // The near floor's top is at y 8, its ledge at x 30.
    const Case cases[] = {
        {"level ground two tiles on", 32, 8, true},
        {"ground three tiles below", 32, 5, true},
        {"a wall four tiles up", 33, 12, true},
        {"ground only six tiles on", 36, 8, false},
        {"ground four tiles below", 32, 4, false},
        {"no ground at all", 60, 8, false},
    };
    // Ledge at x 30 with the floor's top at 8: ground two tiles on at the same height, three below
    // or four up is reached; six tiles on, four below, or none at all makes it turn.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh room, so no ground from the case before is left.
        freshRoom();
        fillCells(*map, 0, 30, 0, 8, kTile_Solid19);
        fillCells(*map, c.farStart, 60, 0, c.farTop, kTile_Solid19);
        placeWatchedHeroine(20.0f, 8.0f);
        auto* naga = new Naga(main, {27.0f, 8.0f}, nullptr);
        naga->setFacing(1.0f);
        naga->setState(PatrolEnemy::kStateWalk, true);
        framesUntil(100, [&] {
            return naga->getState() == PatrolEnemy::kStateTurn || naga->getState() == Naga::kStateTakeoff;
        });
        EXPECT_EQ(naga->getState(), c.jumps ? int32_t{Naga::kStateTakeoff} : int32_t{PatrolEnemy::kStateTurn});
        // Either choice is made before it walks past the ledge.
        EXPECT_LE(naga->getPosition().x, 30.0f);
    }
}

TEST_F(NagaTest, ItLeapsAGapUnstoppedByHitsAndLandsWalkingOnTheFarSide)
{
    // A two-column gap at x 30 and 31 in the floor.
    fillCells(*map, 30, 31, 0, 4, kTile_Empty);
    placeWatchedHeroine(26.0f, 4.0f);
    Naga* naga = nagaAt(27.0f, 1.0f);
    // Five points, so the single hit below cannot kill it.
    naga->hp = 5;
    ASSERT_LE(framesUntilState(naga, Naga::kStateTakeoff, 100), 100);
    frame();
    EXPECT_EQ(naga->getVelocityX(), 0.0f) << "it crouches in place";
    EXPECT_EQ(soundCount("impact_rubbery"), 1u);
    ASSERT_LE(framesUntil(30, [&] { return naga->jumped; }), 30);
    EXPECT_GT(naga->getVelocityY(), 0.0f);
    // The hit lands in mid-leap, costs a point, and does not cut the jump short.
    EXPECT_EQ(naga->receiveHit(heroineHit(1)), Collidable::kHitAccepted);
    ASSERT_LE(framesUntilState(naga, Naga::kStateAirborne, 40), 40) << "the takeoff ends in the air";
    ASSERT_LE(framesUntilState(naga, Naga::kStateLand, 100), 100);
    frame();
    EXPECT_EQ(naga->hp, 4);
    EXPECT_GT(naga->getPosition().x, 31.0f);
    EXPECT_EQ(soundCount("naga_land"), 1u);
    ASSERT_LE(framesUntilState(naga, PatrolEnemy::kStateWalk, 40), 40);
    EXPECT_EQ(naga->getFacing(), 1.0f);
}

TEST_F(NagaTest, KilledItBurstsIntoBonesAndFadesOutOrGoesAtOnceOffScreen)
{
    placeWatchedHeroine(20.0f, 4.0f);
    Naga* naga = nagaAt(22.0f, 1.0f);
    frame(2);
    EXPECT_EQ(naga->receiveHit(heroineHit(1)), Collidable::kHitKilled);
    frame();
    EXPECT_EQ(soundCount("naga_die"), 1u);
    EXPECT_FALSE(objectsOf<Bone>().empty());
    const int fade = framesUntil(30, [&] { return !alive(naga); });
    EXPECT_GE(fade, 8);
    EXPECT_LE(fade, 11);

    Naga* far = nagaAt(55.0f, 1.0f);
    frame(2);
    EXPECT_EQ(far->receiveHit(heroineHit(1)), Collidable::kHitKilled);
    frame(2);
    // Far from her, at x 55, it is gone within two frames instead of fading out.
    EXPECT_FALSE(alive(far)) << "off screen: removed by the base at once";
}
