/*
 * Runs a RedSoldier frame by frame in the fixture's world and checks what it does: it spawns
 * hidden on a back plane, leaps into the play plane when the heroine comes near in x, hops when
 * hit, turns at walls, and leaves the world when it dies. The constructor writes the soldier's
 * animation file and the two effect animations. It lays a floor and registers the hiding plane
 * before any soldier is built. soldierAt places a soldier on the floor. landedSoldierAt chains the
 * ambush to the first walk, so later tests start from a soldier already in play.
 */
#include "game/effects/EffectPlayer.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/RedSoldier.h"
#include "game/world/AutoStart.h"
#include "game/world/GameCamera.h"
#include "tests/game/enemies/DuneFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{

class RedSoldierTest : public dune_test::DuneTest
{
protected:
    RedSoldierTest()
    {
        const datakit::CollisionBox body = box(-8, 8, 24, 0);
        // Clip names with frame counts. A hit later plays "GetHit" and then "Die", so both clips
        // must be here.
        writeAnim("soldier_red.anim",
                  {{"Idle", 4}, {"Walk", 4}, {"Turn", 4}, {"Die", 4}, {"GetHit", 4}, {"Ambush", 8}},
                  {body, body, body});
        writeAnim("FullSplash.anim", {{"Idle", 6}}, {});
        writeAnim("PopcornExplosion.anim", {{"Idle", 4}}, {});
        layFloor();
        // The hiding plane has to exist in the world before a soldier hides, because tests compare
        // the soldier's plane with world->getPlane(kHidingPlane).
        world->setPlaneAt(RedSoldier::kHidingPlane, std::make_unique<Plane>(world.get(), RedSoldier::kHidingPlane));
        // Long walks, no idling unless a test asks for it.
        loadConfig("soldier_walkMinTicks = 1000\nsoldier_walkMaxTicks = 1001\n");
    }
    // Detaches the camera from the world before destroying it, so the world is never left pointing
    // at a freed GameCamera.
    ~RedSoldierTest() override
    {
        world->setCamera(nullptr);
        camera.reset();
    }

    void addCamera()
    {
        // A camera that follows the heroine. The death test relies on it to keep a dying soldier
        // on screen.
        camera = std::make_unique<GameCamera>(world.get(), heroine, 0.0f, 0.0f, 60.0f, 30.0f);
        world->setCamera(camera.get());
    }

    // A soldier at height 4 on the main plane, with no owning record.
    RedSoldier* soldierAt(float x) { return new RedSoldier(main, {x, 4.0f}, nullptr); }

    // Springs the ambush with the heroine beside it and runs until it walks.
    RedSoldier* landedSoldierAt(float x)
    {
        RedSoldier* soldier = soldierAt(x);
        // Three tiles in x is well inside the 7.5-tile trigger, so the ambush starts at once.
        moveHeroine(x + 3.0f, 4.0f);
        // Covers the leap, the landing and the ambush clip. A soldier that is not walking within
        // 200 frames fails the calling test here.
        EXPECT_LE(framesUntil(200, [&] { return soldier->getState() == PatrolEnemy::kStateWalk; }), 200);
        return soldier;
    }

    // Loads tunables given as "key = value" lines, passing the text and its strlen length.
    static void loadConfig(const char* cfg) { Global::loadConfigText(cfg, std::strlen(cfg)); }

    std::unique_ptr<GameCamera> camera;
};

} // namespace

TEST_F(RedSoldierTest, IsBuiltHiddenInFrontOfThePlayPlaneWithItsOwnHitPoints)
{
    // Sets both the generic soldier keys and the red soldier's own keys, to show which one each
    // field reads.
    loadConfig("soldier_hp = 5\nsoldierRed_hp = 2\nsoldier_lootTable = 4\nsoldierRed_lootTable = 9\n");
    registerEnemyCreators();
    placeHeroine(40.0f, 4.0f);
    // Spawned by entity type through the registry at x 10. The heroine is 30 tiles away at x 40,
    // so nothing springs the ambush during the 30 frames below.
    AutoStart& record = AutoStart::create(*world, RedSoldier::kEntityType, 10.0f, 4.0f, World::kMainPlane, false);
    record.spawn();
    auto* soldier = dynamic_cast<RedSoldier*>(record.entity);
    ASSERT_NE(soldier, nullptr);
    EXPECT_STREQ(soldier->name, "kEntityType_RedSoldier");
    EXPECT_EQ(soldier->hp, 2) << "the red soldier's own tunable overrides the soldiers'";
    EXPECT_EQ(soldier->lootTable, 4) << "the soldiers' table came first";
    EXPECT_EQ(record.respawns, 0);
    const float y = soldier->getPosition().y;
    // After 30 frames it is still hidden. It is off the play plane, has no collision or touch, is
    // invisible, has gravity off, and keeps its hidden scale and depth.
    frame(30);
    EXPECT_EQ(soldier->getState(), RedSoldier::kStateHidden);
    EXPECT_EQ(soldier->getPlane(), world->getPlane(RedSoldier::kHidingPlane));
    EXPECT_EQ(soldier->getCollisionCategory(), 0);
    EXPECT_EQ(soldier->touchMask, 0);
    EXPECT_EQ(soldier->gravityOn, 0);
    EXPECT_EQ(soldier->getAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(soldier->getScale(), RedSoldier::kHiddenScale);
    EXPECT_FLOAT_EQ(soldier->getDepth(), RedSoldier::kHiddenDepth);
    EXPECT_FLOAT_EQ(soldier->getPosition().y, y) << "it does not fall";
}

TEST_F(RedSoldierTest, OnlyTheXDistanceSpringsTheLeapWhichShrinksItIntoThePlayPlane)
{
    // The heroine at 17.5 and the soldier at 10 gives dx exactly 7.5, which does not trigger.
    // Moving her to 17.4 gives dx 7.4, which does, although she is 21 tiles higher.
    placeHeroine(17.5f, 4.0f);
    RedSoldier* soldier = soldierAt(10.0f);
    frame(5);
    EXPECT_EQ(soldier->getState(), RedSoldier::kStateHidden) << "exactly 7.5 tiles";
    moveHeroine(17.4f, 25.0f);
    frame();
    ASSERT_EQ(soldier->getState(), RedSoldier::kStateAmbush) << "far above, but 7.4 tiles in x";
    frame();
    // One frame into the ambush it splashes once, at its own x and the fixed splash height,
    // becomes visible and moves upward.
    EXPECT_EQ(soundCount("player_splash_water"), 1u);
    const auto splashes = objectsOf<EffectPlayer>();
    ASSERT_EQ(splashes.size(), 1u);
    EXPECT_FLOAT_EQ(splashes[0]->getPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(splashes[0]->getPosition().y, RedSoldier::kSplashY);
    EXPECT_EQ(soldier->getAlpha(), 1.0f);
    EXPECT_GT(soldier->getVelocityY(), 0.0f);
    EXPECT_EQ(soldier->getCollisionCategory(), 0) << "untouchable on the way up";
    // Scale and depth each move one step per tick from their hidden values, so after one tick each
    // is one step in.
    EXPECT_NEAR(soldier->getScale(), RedSoldier::kHiddenScale - RedSoldier::kScaleStep, 1e-5f);
    EXPECT_FLOAT_EQ(soldier->getDepth(), RedSoldier::kHiddenDepth - RedSoldier::kDepthStep);

    // At the top of the leap it takes its place and collision in the play plane.
    ASSERT_LE(framesUntil(60, [&] { return soldier->getCollisionCategory() != 0; }), 60);
    EXPECT_LE(soldier->getVelocityY(), 0.0f);
    EXPECT_EQ(soldier->getPlane(), main);
    EXPECT_EQ(soldier->touchMask, 0x103);
    EXPECT_FLOAT_EQ(soldier->getDepth(), float(Enemy::kDepthBase));
    EXPECT_FLOAT_EQ(soldier->getScale(), 1.0f) << "20 ticks of shrinking have passed";

    // Once walking, it turns toward the heroine, who is on its right at 17.4, and heads that way.
    ASSERT_LE(framesUntil(100, [&] { return soldier->getState() == PatrolEnemy::kStateWalk; }), 100);
    frame();
    EXPECT_EQ(soldier->getFacing(), 1.0f) << "turned to the heroine";
    EXPECT_GT(soldier->getVelocityX(), 0.0f);
}

TEST_F(RedSoldierTest, AHitHopsItInItsFallenPoseUntilItLandsFacingTheHeroine)
{
    // With deathVel 4.0, the hop bound below works out to 4.0 / 16 * 0.625 = 0.15625.
    loadConfig("soldierRed_hp = 3\nsoldier_deathVel = 4.0\n");
    placeHeroine(0.0f, 4.0f);
    RedSoldier* soldier = landedSoldierAt(10.0f);
    // The heroine is at 5, behind a soldier at 10 that is set to face right. The turn back toward
    // her on landing can therefore be seen.
    moveHeroine(5.0f, 4.0f);
    soldier->setFacing(1.0f);
    // One point of damage against 3 hit points: the hit is accepted and does not kill.
    EXPECT_EQ(soldier->receiveHit(heroineHit(1)), Collidable::kHitAccepted);
    frame();
    EXPECT_EQ(soldier->getState(), Collidable::kStateHurt);
    EXPECT_GT(soldier->getVelocityY(), 0.0f) << "a hop";
    EXPECT_LT(soldier->getVelocityY(), 4.0f / 16.0f * 0.625f) << "half the death launch";
    EXPECT_EQ(soldier->getAnimSequencer().getState(), PatrolEnemy::kAnimGetHit);
    EXPECT_EQ(soldier->getAnimSequencer().getSegmentCount(), 2u) << "\"GetHit\", then \"Die\" for ever";
    ASSERT_LE(framesUntil(100, [&] { return soldier->getState() == PatrolEnemy::kStateWalk; }), 100);
    frame();
    EXPECT_EQ(soldier->getFacing(), -1.0f) << "turned to the heroine";
}

TEST_F(RedSoldierTest, AfterATurnAtAWallItWalksOnAwayFromTheHeroine)
{
    placeHeroine(0.0f, 4.0f);
    // A solid block from x 16 to 17, rows 4 to 8, four tiles right of the soldier at 12.
    fillCells(*map, 16, 17, 4, 8, kTile_Solid19);
    RedSoldier* soldier = landedSoldierAt(12.0f);
    // The heroine is beyond the wall; it turns at the wall all the same.
    moveHeroine(20.0f, 4.0f);
    soldier->setFacing(1.0f);
    // Restarting the walk facing right sends it into the wall.
    soldier->setState(PatrolEnemy::kStateWalk, true);
    ASSERT_LE(framesUntil(200, [&] { return soldier->getState() == PatrolEnemy::kStateTurn; }), 200);
    // Waits for the turn to begin and then to end. The facing is read one frame later, after the
    // state that follows the turn has run.
    ASSERT_LE(framesUntil(100, [&] { return soldier->getState() != PatrolEnemy::kStateTurn; }), 100);
    frame();
    EXPECT_EQ(soldier->getFacing(), -1.0f);
}

TEST_F(RedSoldierTest, ADyingSoldierGoesOffScreenAtOnceOrAfterItsPoof)
{
    // Both rounds share one fixture. Sounds recorded in the first round, which has no camera,
    // still count in the second.
    for (const bool onScreen : {false, true})
    {
        SCOPED_TRACE(onScreen);
        placeHeroine(0.0f, 4.0f);
        if (onScreen)
            addCamera();
        RedSoldier* soldier = landedSoldierAt(10.0f);
        // Five damage is enough to kill it.
        EXPECT_EQ(soldier->receiveHit(heroineHit(5)), Collidable::kHitKilled);
        frame();
        if (!onScreen)
        {
            EXPECT_FALSE(alive(soldier)) << "the test room has no camera: off screen";
            continue;
        }
        EXPECT_EQ(soldier->touchMask, 0);
        EXPECT_EQ(soundCount("soldier_yell_explode"), 2u) << "one each round";
        // Held in view, it pops and vanishes in its poof.
        const auto holdInView = [&] {
            soldier->setPosition({10.0f, 4.0f});
            soldier->setVelocityXY(0.0f, 0.0f);
        };
        // For 20 held frames it must still exist. Within 60 more it must be gone.
        for (int i = 0; i < 20; ++i)
        {
            holdInView();
            frame();
        }
        ASSERT_TRUE(alive(soldier));
        ASSERT_LE(framesUntil(60,
                              [&] {
                                  if (!alive(soldier))
                                      return true;
                                  holdInView();
                                  return false;
                              }),
                  60);
        EXPECT_GE(soundCount("explode_brief"), 2u);
    }
}
