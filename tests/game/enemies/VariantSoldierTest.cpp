/*
 * Tests the soldier whose tunables come from config text. It covers setup from a placement record,
 * waiting until the camera shows it, the retreat after a fixed number of walking ticks, a ledge
 * jump winning over both retreat and a wall turn, and its death burst. Tunables are global, so
 * each test first reloads an empty config and then applies its own lines with loadConfig. A camera
 * following the heroine is what puts a soldier on screen, so tests that need it walking call
 * addCamera after placing her.
 */
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/VariantSoldier.h"
#include "game/world/AutoStart.h"
#include "game/world/GameCamera.h"
#include "tests/game/enemies/DuneFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{

class VariantSoldierTest : public dune_test::DuneTest
{
protected:
    VariantSoldierTest()
    {
        // Each test starts from the default tunables, whichever test ran before it.
        loadConfig("");
        const datakit::CollisionBox body = box(-8, 8, 24, 0);
        writeAnim("soldier_blue.anim", {{"Die", 4}, {"Walk", 4}, {"Turn", 4}, {"Retreat", 4}, {"Jump", 4}},
                  {body, body, body});
        writeAnim("PopcornExplosion.anim", {{"Idle", 4}}, {});
        layFloor();
        // Created here because a retreating soldier is moved onto this plane.
        world->setPlaneAt(VariantSoldier::kRetreatPlane,
                          std::make_unique<Plane>(world.get(), VariantSoldier::kRetreatPlane));
    }
    ~VariantSoldierTest() override
    {
        // The camera is detached from the world before it is destroyed, so the world is not left
        // pointing at it.
        world->setCamera(nullptr);
        camera.reset();
    }

    // The camera follows the heroine.
    void addCamera()
    {
        camera = std::make_unique<GameCamera>(world.get(), heroine, 0.0f, 0.0f, 60.0f, 30.0f);
        world->setCamera(camera.get());
    }

    // A soldier on the floor, already walking toward the facing.
    VariantSoldier* walkerAt(float x, float facing)
    {
        auto* soldier = new VariantSoldier(main, {x, 4.0f}, nullptr);
        soldier->setFacing(facing);
        soldier->setState(VariantSoldier::kStateWalk, true);
        return soldier;
    }

    int framesUntilState(VariantSoldier* s, int32_t state, int limit = 400)
    {
        return framesUntil(limit, [&] { return s->getState() == state; });
    }

    // The text's exact length is passed, so the string need not end in a newline.
    static void loadConfig(const char* cfg) { Global::loadConfigText(cfg, std::strlen(cfg)); }

    std::unique_ptr<GameCamera> camera;
};

} // namespace

TEST_F(VariantSoldierTest, IsBuiltFromItsRecordWaitingUntilOnScreen)
{
    // Config values are name and value pairs, one per line.
    loadConfig("soldier_hp = 3\nsoldier_mass = 2.5\nsoldier_walkVel = 2.0\nsoldier_lootTable = 9\n");
    registerEnemyCreators();
    placeHeroine(40.0f, 4.0f);
    AutoStart& record =
        AutoStart::create(*world, VariantSoldier::kEntityType, 10.0f, 4.0f, World::kMainPlane, false);
    record.spawn();
    auto* soldier = dynamic_cast<VariantSoldier*>(record.entity);
    ASSERT_NE(soldier, nullptr);
    EXPECT_STREQ(soldier->name, "kEntityType_VariantSoldier");
    EXPECT_EQ(soldier->hp, 3);
    EXPECT_EQ(soldier->mass, 2.5f);
    // The config walk velocity of 2.0 is divided by 16, giving 0.125 per tick.
    EXPECT_FLOAT_EQ(soldier->walkVel, 2.0f / 16.0f);
    EXPECT_EQ(soldier->getCollisionCategory(), 4);
    EXPECT_EQ(soldier->touchMask, 3);
    EXPECT_EQ(soldier->hurtStateEnabled, 0);
    EXPECT_EQ(soldier->slopesEnabled, 1);
    EXPECT_EQ(soldier->quicksandOn, 0);
    EXPECT_EQ(record.respawns, 1) << "its record may make another";
    EXPECT_EQ(soldier->retreatCountdown, 200);

    // No camera: it never comes on screen and holds still, whatever pushes it.
    soldier->setVelocityXY(0.3f, 0.0f);
    frame(5);
    EXPECT_EQ(soldier->getState(), VariantSoldier::kStateWait);
    EXPECT_EQ(soldier->getVelocityX(), 0.0f);
    EXPECT_FLOAT_EQ(soldier->getPosition().x, 10.0f);

    // Moving her close and adding a camera puts it on screen, and the next frame starts the walk.
    moveHeroine(12.0f, 4.0f);
    addCamera();
    frame();
    EXPECT_EQ(soldier->getState(), VariantSoldier::kStateWalk);
    EXPECT_EQ(soldier->retreatCountdown, 200) << "waiting does not count";
}

TEST_F(VariantSoldierTest, RetreatsAfter200WalkingTicksGrowingAndFallingUntilOffScreen)
{
    // Fast enough to cross from wall to wall a few times in its 200 walking ticks.
    loadConfig("soldier_walkVel = 2.0\n");
    placeHeroine(20.0f, 4.0f);
    addCamera();
    // Walls at columns 26 and 14 fence it in on both sides of its start at 20.
    fillCells(*map, 26, 27, 4, 8, kTile_Solid19);
    fillCells(*map, 14, 15, 4, 8, kTile_Solid19);
    // Between two walls it turns back and forth; the turns do not count.
    VariantSoldier* soldier = walkerAt(20.0f, 1.0f);
    int walkTicks = 0;
    int turns = 0;
    // A tick counts as walking when it begins in the walk state, so turn ticks are left out. The
    // loop stops as soon as the retreat starts.
    for (int i = 0; i < 600 && soldier->getState() != VariantSoldier::kStateRetreat; ++i)
    {
        const int32_t before = soldier->getState();
        frame();
        walkTicks += before == VariantSoldier::kStateWalk ? 1 : 0;
        turns += before == VariantSoldier::kStateWalk && soldier->getState() == VariantSoldier::kStateTurn;
    }
    ASSERT_EQ(soldier->getState(), VariantSoldier::kStateRetreat);
    EXPECT_GE(turns, 1);
    // Exactly 200, whatever the number of turns.
    EXPECT_EQ(walkTicks, 200);
    frame();
    EXPECT_EQ(soldier->getPlane(), world->getPlane(VariantSoldier::kRetreatPlane));
    EXPECT_EQ(soldier->touchMask, 0);
    // After one tick, one dose of gravity has been added to the upward rise.
    EXPECT_FLOAT_EQ(soldier->getVelocityY(), VariantSoldier::kRetreatRise + world->getGravity());

    const float scale = soldier->getScale();
    frame(10);
    // Its scale grows by kRetreatGrowth each tick: ten growths over ten frames.
    EXPECT_NEAR(soldier->getScale(), scale + 10 * VariantSoldier::kRetreatGrowth, 1e-4f);
    ASSERT_LE(framesUntil(600, [&] { return !alive(soldier); }), 600);
}

TEST_F(VariantSoldierTest, ALedgeWinsOverTheRetreatAndOverAWall)
{
    struct Case
    {
        const char* what;
        bool wall;
        int32_t countdown;
    };
    placeHeroine(20.0f, 4.0f);
    addCamera();
    // A step two tiles down from x 24 on.
    fillCells(*map, 24, 60, 2, 4, kTile_Empty);
    for (const Case& c : {Case{"ledge at the last walking tick", false, 1}, Case{"ledge and wall", true, 50}})
    {
        SCOPED_TRACE(c.what);
        if (c.wall)
            fillCells(*map, 24, 25, 4, 8, kTile_Solid19);
        // At 23.6 facing right, it reaches the edge on its first frame.
        VariantSoldier* soldier = walkerAt(23.6f, 1.0f);
        // A countdown of 1 would end the walk on this very tick. A countdown of 50 leaves the
        // retreat far off, so only the wall competes with the ledge.
        soldier->retreatCountdown = c.countdown;
        frame();
        EXPECT_EQ(soldier->getState(), VariantSoldier::kStateJump);
        frame();
        EXPECT_GT(soldier->getVelocityY(), 0.0f) << "leaping";
        if (!c.wall)
        {
            // The jump used up the last walking tick, leaving the countdown at zero.
            EXPECT_EQ(soldier->retreatCountdown, 0);
            // It lands below, walks on and never retreats.
            ASSERT_LE(framesUntilState(soldier, VariantSoldier::kStateWalk), 400);
            frame();
            // Walking on pushes the countdown below zero, and it then never retreats in the next
            // 300 frames.
            EXPECT_LT(soldier->retreatCountdown, 0);
            frame(300);
            EXPECT_NE(soldier->getState(), VariantSoldier::kStateRetreat);
        }
        // Removed and cleared so the next case starts with one soldier. The wall case runs last,
        // so its wall cannot affect the other case.
        soldier->remove();
        frame();
    }
}

TEST_F(VariantSoldierTest, HitsNeverMakeItFlinchAndAKillLaunchesAndBurstsIt)
{
    loadConfig("soldier_hp = 3\nsoldier_deathVel = 4.0\n");
    placeHeroine(20.0f, 4.0f);
    addCamera();
    VariantSoldier* soldier = walkerAt(18.0f, 1.0f);
    frame();
    // One point against 3 hp: the hit is accepted and the soldier survives.
    EXPECT_EQ(soldier->receiveHit(heroineHit(1)), Collidable::kHitAccepted);
    frame();
    EXPECT_EQ(soldier->getState(), VariantSoldier::kStateWalk);
    // Still walking right after the hit, so it did not flinch.
    EXPECT_GT(soldier->getVelocityX(), 0.0f);

    HitInfo kill = heroineHit(5);
    kill.knockback = {-1.0f, 0.0f};
    // Five points is more than its 3 hp.
    EXPECT_EQ(soldier->receiveHit(kill), Collidable::kHitKilled);
    frame();
    EXPECT_EQ(soldier->touchMask, 0);
    // Launched along the knockback (ground friction took its share of the first tick).
    EXPECT_LT(soldier->getVelocityX(), 0.0f);
    EXPECT_GE(soldier->getVelocityX(), -0.25f * 0.125f);
    // The config's death velocity of 4.0 enters as 0.25, the same divide by 16 as the walk
    // velocity.
    EXPECT_FLOAT_EQ(soldier->getVelocityY(), 0.25f * 0.625f + world->getGravity());
    EXPECT_EQ(soundCount("soldier_yell_explode"), 1u);
    frame(25);
    // Pops start only after 25 ticks, and at least two are heard before it is gone.
    EXPECT_EQ(soundCount("explode_brief"), 0u) << "no pops before 25 ticks of the death";
    ASSERT_LE(framesUntil(60, [&] { return !alive(soldier); }), 60);
    EXPECT_GE(soundCount("explode_brief"), 2u);
}
