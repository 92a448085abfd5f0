/*
 * Tests the shared patrol behaviour through a subclass that adds nothing to the base's states,
 * stepped frame by frame by the machine fixture. The fixture writes two anims, Full with GetHit
 * and Turn clips and Plain without them, so each test can compare the clip-driven path with the
 * fallback path of the same behaviour. Every patroller comes from patrollerAt, which puts it on
 * the floor facing right and runs one frame so its first state is entered before any check. The
 * tests that loop over cases delete each round's patroller before the next round builds its own.
 */
#include "game/enemies/PatrolEnemy.h"
#include "tests/game/enemies/MachineFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace
{

// A patroller with nothing of its own: the base's states on an anim of the clips.
class Patroller : public PatrolEnemy
{
public:
    Patroller(Plane* plane, Position position, const char* animFile)
        : PatrolEnemy("patrol_", plane, position, nullptr)
    {
        // Binds the base's anim state factory to this object, so the clips are played by
        // PatrolEnemy's own states, and starts it in Idle.
        setUpClass(60, animFile, AnimSequencer::StateFactory::bind<&PatrolEnemy::animStateFactory>(this), {},
                   kStateIdle);
    }
};

class PatrolEnemyTest : public machine_test::MachineTest
{
protected:
    PatrolEnemyTest()
    {
        const datakit::CollisionBox body = box(-8, 8, 16, 0);
        // The four-frame GetHit and Die clips are what the hurt and death tests below count as 16
        // ticks.
        writeAnim("Full.anim", {{"Idle", 2}, {"Walk", 2}, {"GetHit", 4}, {"Die", 4}, {"Turn", 4}}, {body, body, body});
        writeAnim("Plain.anim", {{"Idle", 2}, {"Walk", 2}, {"Die", 4}}, {body, body, body});
        // The heroine stands at x 2, left of every patroller, which all start at x 10 or more.
        placeHeroine(2.0f, kFloorY);
    }

    Patroller* patrollerAt(float x, const char* anim = "Full.anim")
    {
        auto* p = new Patroller(main, {x, kFloorY}, anim);
        // Facing right means a walk heads toward +x, where the ledge tests have emptied the floor
        // from column 14.
        p->setFacing(1.0f);
        // One frame enters the first state and draws its timer, so callers see a settled enemy.
        frame();
        return p;
    }
};

} // namespace

TEST_F(PatrolEnemyTest, ReadsItsTunablesUnderItsPrefixWithTheDefaults)
{
    Patroller* plain = patrollerAt(10.0f);
    EXPECT_EQ(plain->mass, 4.0f);
    EXPECT_EQ(plain->friction, 0.5f);
    EXPECT_EQ(plain->hp, 1);
    EXPECT_EQ(plain->walkMinTicks, 30);
    EXPECT_EQ(plain->walkMaxTicks, 90);
    EXPECT_EQ(plain->idleMinTicks, 30);
    EXPECT_EQ(plain->idleMaxTicks, 90);
    // Speeds are per tick, so the default 0.5 comes out divided by 16.
    EXPECT_FLOAT_EQ(plain->walkSpeed, 0.5f / 16.0f);
    EXPECT_FLOAT_EQ(plain->deathSpeed, 0.5f / 16.0f);
    EXPECT_EQ(plain->lootTable, Creature::kNoLootTable);

    // Each key carries the "patrol_" prefix given to the base constructor; unprefixed keys would
    // not reach it.
    const char cfg[] = "patrol_hp = 6\npatrol_xp = 9\npatrol_walkMinTicks = 2\npatrol_walkMaxTicks = 3\n"
                       "patrol_deathVel = 8\npatrol_lootTable = 5\n";
    // Loaded after the first patroller was made, so only the second one is checked against these
    // values.
    Global::loadConfigText(cfg, std::strlen(cfg));
    Patroller* tuned = patrollerAt(20.0f);
    EXPECT_EQ(tuned->hp, 6);
    EXPECT_EQ(tuned->xp, 9);
    EXPECT_EQ(tuned->walkMinTicks, 2);
    // A deathVel of 8 gives a deathSpeed of 8 / 16 = 0.5.
    EXPECT_FLOAT_EQ(tuned->deathSpeed, 0.5f);
    EXPECT_EQ(tuned->lootTable, 5);
    EXPECT_EQ(tuned->getCollisionCategory(), 4);
    EXPECT_EQ(tuned->touchMask, 0x103);
    EXPECT_EQ(tuned->floatsWhenKilled, 1);
}

TEST_F(PatrolEnemyTest, ItsTimersSwitchBetweenIdlingAndWalkingUnlessHeldOrIdleOnly)
{
    struct Case
    {
        uint8_t hold;
        uint8_t idleOnly;
        int32_t afterIdle;
    };
    // Only the free case walks after idling; holdMode or idleOnly each keep it in Idle.
    for (const Case& c : {Case{0, 0, PatrolEnemy::kStateWalk}, Case{1, 0, PatrolEnemy::kStateIdle},
                          Case{0, 1, PatrolEnemy::kStateIdle}})
    {
        SCOPED_TRACE(testing::Message() << int(c.hold) << int(c.idleOnly));
        Patroller* p = patrollerAt(10.0f);
        p->holdMode = c.hold;
        p->idleOnly = c.idleOnly;
        ASSERT_EQ(p->getState(), PatrolEnemy::kStateIdle);
        // The bounds leave room for the ticks already run since the timer was drawn from the
        // default 30 to 90 range.
        EXPECT_GE(p->stateTimer, 28);
        EXPECT_LT(p->stateTimer, 89);
        EXPECT_EQ(p->getVelocityX(), 0.0f);
        // 100 frames outlasts the longest idle draw, so the timer has fired in every case by now.
        frame(100);
        EXPECT_EQ(p->getState(), c.afterIdle);
        if (c.afterIdle == PatrolEnemy::kStateWalk)
        {
            EXPECT_FLOAT_EQ(p->getVelocityX(), p->walkSpeed);
            // The walk timer is drawn from at most 90 ticks, so it must be idling again within 100
            // frames.
            EXPECT_LT(framesUntil(100, [&] { return p->getState() == PatrolEnemy::kStateIdle; }), 100);
        }
        delete p;
    }
}

TEST_F(PatrolEnemyTest, AtALedgeItTurnsWithItsTurnClipOrAtOnceAndNeverWithNoTurn)
{
    // The floor ends at column 14.
    fillCells(*map, 14, 60, 0, 5, kTile_Empty);
    struct Case
    {
        const char* anim;
        uint8_t noTurn;
    };
    for (const Case& c : {Case{"Full.anim", 0}, Case{"Plain.anim", 0}, Case{"Full.anim", 1}})
    {
        SCOPED_TRACE(testing::Message() << c.anim << int(c.noTurn));
        // Starting at x 12 puts it two tiles before the edge at column 14.
        Patroller* p = patrollerAt(12.0f, c.anim);
        // holdMode stops the timers from changing its state, so the walk lasts until the ledge
        // acts.
        p->holdMode = 1;
        p->noTurn = c.noTurn;
        p->setState(PatrolEnemy::kStateWalk, true);
        bool turning = false;
        // Stops as soon as it has flipped to face left or has fallen below the floor at y 4.
        const int frames = framesUntil(200, [&] {
            // Latched, because the Turn state may already be over by the frame the flip is seen.
            turning = turning || p->getState() == PatrolEnemy::kStateTurn;
            return p->getFacing() < 0.0f || p->getPosition().y < 4.0f;
        });
        if (c.noTurn)
            EXPECT_LT(p->getPosition().y, 4.0f) << "it walked off";
        else
        {
            EXPECT_LT(frames, 200);
            EXPECT_EQ(p->getPosition().y, kFloorY);
            // With a "Turn" clip the flip comes when it ends, without one at once.
            EXPECT_EQ(turning, std::strcmp(c.anim, "Full.anim") == 0);
        }
        delete p;
    }
}

TEST_F(PatrolEnemyTest, AfterAHurtItRecoversWhenGetHitEndsOrWithoutOneWhenTheBlinkEnds)
{
    for (const char* anim : {"Full.anim", "Plain.anim"})
    {
        SCOPED_TRACE(anim);
        Patroller* p = patrollerAt(10.0f, anim);
        // Five hit points make the one-damage hit hurt it without killing it.
        p->hp = 5;
        HitInfo hit = heroineHit(1);
        hit.knockback.x = -0.75f;
        p->receiveHit(hit);
        // Read right after the hit, before any frame has ticked the blink down.
        const int blink = p->damageBlinkTicks;
        EXPECT_EQ(p->lastKnockbackX, -0.75f);
        ASSERT_EQ(p->getState(), Collidable::kStateHurt);
        frame();
        const bool withClip = std::strcmp(anim, "Full.anim") == 0;
        EXPECT_EQ(p->hasHurtAnim, withClip ? 1 : 0);
        const int frames = framesUntil(100, [&] { return p->getState() != Collidable::kStateHurt; });
        if (withClip)
            EXPECT_EQ(frames, 16) << "four GetHit frames";
        else
        {
            ASSERT_GT(blink, 1);
            // The frame above already ran one tick of the blink, so the ticks spent in Hurt are 1
            // + frames.
            EXPECT_EQ(1 + frames, blink) << "when the damage blink has ended";
            EXPECT_EQ(p->hurtFlag, 0);
        }
        // Either way it goes back to patrolling rather than staying hurt.
        EXPECT_TRUE(p->getState() == PatrolEnemy::kStateWalk || p->getState() == PatrolEnemy::kStateIdle);
        delete p;
    }
}

TEST_F(PatrolEnemyTest, AKilledPatrollerGoesWhenItsDieClipEndsOnScreenAndAtOnceOffIt)
{
    // With the camera on, the patroller at x 10 counts as on screen.
    useCamera();
    Patroller* p = patrollerAt(10.0f);
    ASSERT_TRUE(p->isOnScreen());
    p->receiveHit(heroineHit(1));
    ASSERT_EQ(p->getState(), Collidable::kStateKilled);
    // The 16 ticks of the Die clip, then one more frame for the removal.
    EXPECT_EQ(framesUntil(40, [&] { return !alive(p); }), 16 + 1);
    // Clearing the camera makes the next patroller count as off screen.
    world->setCamera(nullptr);

    Patroller* away = patrollerAt(10.0f);
    away->receiveHit(heroineHit(1));
    EXPECT_EQ(framesUntil(40, [&] { return !alive(away); }), 1) << "no camera: off screen";
}

TEST_F(PatrolEnemyTest, TheIdleTicksChooseHowLongItIdlesOrThatItWalksOnAtOnce)
{
    struct Case
    {
        int32_t min;
        int32_t max;
        bool stayIdle;
        int32_t state; // after entering Idle and one more frame
        int32_t timer; // -1: not checked
    };
    // Min and max of 0 skip the idle unless stayIdle is set; 40 to 40 idles exactly 40 ticks; a
    // min of 70 above a max of 20 still yields 70.
    for (const Case& c : {Case{0, 0, false, PatrolEnemy::kStateWalk, -1}, Case{0, 0, true, PatrolEnemy::kStateIdle, -1},
                          Case{40, 40, false, PatrolEnemy::kStateIdle, 40},
                          Case{70, 20, false, PatrolEnemy::kStateIdle, 70}})
    {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " stayIdle " << c.stayIdle);
        Patroller* p = patrollerAt(10.0f);
        p->idleMinTicks = c.min;
        p->idleMaxTicks = c.max;
        p->stayIdle() = c.stayIdle;
        // Walk is entered first so that the following Idle entry is a real state change that draws
        // its timer.
        p->setState(PatrolEnemy::kStateWalk, true);
        frame();
        p->setState(PatrolEnemy::kStateIdle, false);
        frame();
        EXPECT_EQ(p->getState(), c.state);
        if (c.timer >= 0)
        {
            EXPECT_EQ(p->stateTimer, c.timer - 1) << "drawn at entry, one tick run";
        }
        // A second frame checks that the zero-tick case does not bounce back, and that the idling
        // cases stay put.
        frame();
        EXPECT_EQ(p->getState(), c.state) << "settled";
        delete p;
    }
}

TEST_F(PatrolEnemyTest, ATurnWithoutIdleTicksAlwaysWalksOnAndWithThemSometimesRests)
{
    fillCells(*map, 14, 60, 0, 5, kTile_Empty);
    std::set<int32_t> after[2];
    // The choice after a turn is random, so 16 rounds per setting sample it.
    for (int round = 0; round < 16; ++round)
        for (int idles = 0; idles < 2; ++idles)
        {
            Patroller* p = patrollerAt(12.0f);
            // 500 walk ticks keep the timer from ending the walk before the ledge is reached.
            p->walkMinTicks = p->walkMaxTicks = 500;
            p->idleMinTicks = p->idleMaxTicks = idles ? 50 : 0;
            p->setState(PatrolEnemy::kStateWalk, true);
            ASSERT_LE(framesUntil(100, [&] { return p->getState() == PatrolEnemy::kStateTurn; }), 100);
            ASSERT_LE(framesUntil(40, [&] { return p->getState() != PatrolEnemy::kStateTurn; }), 40);
            EXPECT_LT(p->getFacing(), 0.0f);
            after[idles].insert(p->getState());
            delete p;
        }
    EXPECT_EQ(after[0], std::set<int32_t>{PatrolEnemy::kStateWalk});
    // With 50 idle ticks, 16 rounds are expected to show both outcomes.
    EXPECT_EQ(after[1], (std::set<int32_t>{PatrolEnemy::kStateIdle, PatrolEnemy::kStateWalk}));
}

TEST_F(PatrolEnemyTest, TheDeathLaunchThrowsAnyBodyButOnlyADyingOneFallsThroughTheFloor)
{
    Patroller* p = patrollerAt(10.0f);
    // Launch while still alive: vy = 0.5 * 0.625 = 0.3125 and vx = 0.5 * 0.5 * 0.125 = 0.03125,
    // and the touch mask is left as it was.
    p->deathVel() = 0.5f;
    p->lastKnockbackX = 0.5f;
    p->deathLaunch();
    EXPECT_EQ(p->touchMask, 0x103);
    EXPECT_FLOAT_EQ(p->getVelocityY(), 0.5f * 0.625f);
    EXPECT_FLOAT_EQ(p->getVelocityX(), 0.5f * 0.5f * 0.125f);
    EXPECT_EQ(p->friction, 0.0f);
    HitInfo kill = heroineHit(1);
    kill.knockback.x = -1.0f;
    // The killing hit's knockback of -1 becomes lastKnockbackX, so the second launch gives vx =
    // -0.5 * 0.125 = -0.0625.
    p->receiveHit(kill);
    ASSERT_EQ(p->getState(), Collidable::kStateKilled);
    p->deathLaunch();
    // Only the killed body loses its touch mask and so stops meeting the floor.
    EXPECT_EQ(p->touchMask, 0);
    EXPECT_FLOAT_EQ(p->getVelocityX(), -0.5f * 0.125f);
}

TEST_F(PatrolEnemyTest, ADyingSoldierPopsThenVanishesInAPoofAndGoesWhenItEnds)
{
    useCamera();
    const datakit::CollisionBox body = box(-8, 8, 16, 0);
    // A Die clip of 40 frames, far longer than the poof, so the test can tell which of the two
    // ends the patroller.
    writeAnim("Soldier.anim", {{"Idle", 2}, {"Walk", 2}, {"Die", 40}}, {body, body, body});
    writeAnim("PopcornExplosion.anim", {{"Idle", 2}}, {});
    Patroller* p = patrollerAt(10.0f, "Soldier.anim");
    p->receiveHit(heroineHit(1));
    ASSERT_EQ(p->getState(), Collidable::kStateKilled);
    uint32_t poofAt = 0;
    int frames = 0;
    while (alive(p) && frames++ < 100)
    {
        // The global frame count is advanced on each pass along with the world frame.
        Global::incrementFrameCount();
        frame();
        if (!alive(p))
            break;
        // Called by the test after every frame, with the Die state's tick count read right after.
        p->deathBurst();
        const uint32_t ticks = p->getAnimSequencer().getStateTicks();
        if (ticks <= 25)
        {
            // Silent through tick 25.
            EXPECT_EQ(soundCount("explode_brief"), 0u) << ticks;
        }
        // Records the first tick past 30, where the poof must already exist and the body be
        // invisible.
        if (ticks > 30 && poofAt == 0)
        {
            poofAt = ticks;
            EXPECT_NE(p->getPoofEffect(), nullptr);
            EXPECT_EQ(p->getAlpha(), 0.0f);
            // Pops every fifth frame from tick 26, and one with the poof.
            EXPECT_GE(soundCount("explode_brief"), 2u);
        }
    }
    EXPECT_FALSE(alive(p));
    // The poof came on tick 31.
    EXPECT_EQ(poofAt, 31u);
    // Removed within 12 frames of the poof, long before the 40-frame Die clip is done.
    EXPECT_LT(frames, 31 + 12) << "gone when the small poof ended, long before its Die clip";
}
