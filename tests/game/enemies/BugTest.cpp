/*
 * Checks the Bug and the bomb it launches, through the shooter fixture. A bug walks and turns at
 * walls and ledges; when its duck timer runs out it ducks, waits crouched and launches a BugBomb
 * at the third attack frame. The bomb climbs through ceilings, then bursts into four diagonal
 * shots. Several tests run a loop of cases and delete the bug, heroine, camera or map changes at
 * the end of each case. Frame counts are checked exactly against animation lengths, with one extra
 * update for each state entry or clip request.
 */
#include "game/effects/EffectPlayer.h"
#include "game/effects/Projectile.h"
#include "game/enemies/Bug.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/GameCamera.h"
#include "tests/game/enemies/ShooterFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace
{

class BugTest : public enemy_test::ShooterTest
{
protected:
    BugTest()
    {
        const datakit::CollisionBox tile = box(-8, 8, 16, 0);
        writeAnim("Bug.anim",
                  {{"Walk", 4}, {"Turn", 4}, {"Duck", 4}, {"Duck_Idle", 2}, {"Duck_Attack", 6}, {"Die", 4}},
                  {tile, tile, tile});
    }

    // A bug standing on the floor, facing right, its duck timer set.
    Bug* bugAt(float x, uint16_t duckIn = 1000)
    {
        Bug* bug = new Bug(main, {x, kFloorTop}, nullptr);
        bug->setFacing(1.0f);
        bug->stateTimer = duckIn;
        return bug;
    }

    int framesUntilState(Collidable* c, int32_t state, int limit = 300)
    {
        return framesUntil(limit, [&] { return c->getState() == state; });
    }

    // The camera follows the heroine: 25 x 14 tiles around her.
    void addCamera()
    {
        // Held in the fixture so it lives while the world uses it; tests unset it on the world
        // before resetting it.
        camera = std::make_unique<GameCamera>(world.get(), heroine, 0.0f, 0.0f, 60.0f, 30.0f);
        world->setCamera(camera.get());
    }

    std::unique_ptr<GameCamera> camera;
};

} // namespace

TEST_F(BugTest, IsBuiltFromItsRecordWalkingTowardTheHeroineWithItsDuckTimerRunning)
{
    const char cfg[] = "bug_hp = 3\nbug_damage = 4\n";
    Global::loadConfigText(cfg, std::strlen(cfg));
    registerEnemyCreators();
    placeHeroine(2.0f, kFloorTop);
    ASSERT_TRUE(hasEntityCreator(Bug::kEntityType));
    AutoStart& record = AutoStart::create(*world, Bug::kEntityType, 10.0f, kFloorTop, World::kMainPlane, false);
    record.spawn();
    auto* bug = dynamic_cast<Bug*>(record.entity);
    ASSERT_NE(bug, nullptr);
    EXPECT_STREQ(bug->name, "kEntityType_Bug");
    EXPECT_EQ(bug->getState(), Bug::kStateWalk);
    EXPECT_EQ(bug->hp, 3);
    EXPECT_EQ(bug->contactDamage, 4);
    EXPECT_EQ(bug->getOwnAttack().damage, 1) << "the damage tunable is only stored";
    // Spawning draws the duck timer between 300 and 499 ticks.
    EXPECT_GE(bug->stateTimer, 300);
    EXPECT_LT(bug->stateTimer, 500);
    EXPECT_EQ(bug->confinedToCamera, 0);
    EXPECT_EQ(bug->slopesEnabled, 1);
    // The heroine at x 2 is to its left, so it faces and walks left.
    EXPECT_EQ(bug->getFacing(), -1.0f);
    frame(2);
    EXPECT_EQ(bug->getVelocityX(), -Bug::kWalkSpeed);
}

TEST_F(BugTest, ItTurnsAtAWallAndAtALedgeAndWalksBack)
{
    struct Case
    {
        const char* what;
        bool wall;
    };
    for (const Case& c : {Case{"wall", true}, Case{"ledge", false}})
    {
        SCOPED_TRACE(c.what);
        placeHeroine(2.0f, kFloorTop);
        // A wall fills columns 14 and 15 above the floor; a ledge empties the floor rows from
        // column 14 on.
        if (c.wall)
            fillCells(*map, 14, 15, 3, 6, kTile_Block);
        else
            fillCells(*map, 14, 60, 0, 3, kTile_Empty);
        Bug* bug = bugAt(11.0f);
        const int turned = framesUntilState(bug, Bug::kStateTurn);
        ASSERT_LT(turned, 300);
        EXPECT_LT(bug->getPosition().x, 14.0f);
        EXPECT_EQ(bug->getFacing(), 1.0f);
        // Four Turn frames at four ticks each make 16 ticks, plus one update for the entry.
        EXPECT_EQ(framesUntilState(bug, Bug::kStateWalk), 1 + 16) << "the entry, then the four Turn frames";
        EXPECT_EQ(bug->getFacing(), -1.0f);
        frame(2);
        EXPECT_EQ(bug->getVelocityX(), -Bug::kWalkSpeed);
        // Each case deletes the bug and heroine and rebuilds the floor, so the next case starts on
        // solid ground with no wall.
        delete bug;
        delete heroine;
        world->setPlayer(nullptr);
        fillCells(*map, 14, 15, 3, 6, kTile_Empty);
        fillCells(*map, 0, 60, 0, 3, kTile_Block);
    }
}

TEST_F(BugTest, WhenItsTimerRunsOutAtAWallItDucksRatherThanTurns)
{
    struct Case
    {
        uint16_t timer;
        int32_t after;
    };
    // Right before the wall at column 12: the first tick sees it.
    for (const Case& c : {Case{1, Bug::kStateDuck}, Case{2, Bug::kStateTurn}})
    {
        SCOPED_TRACE(c.timer);
        placeHeroine(2.0f, kFloorTop);
        fillCells(*map, 12, 13, 3, 6, kTile_Block);
        Bug* bug = bugAt(11.2f, c.timer);
        // Checked before the first tick, so the case really starts with the wall within half a
        // tile.
        ASSERT_TRUE(bug->isWallAhead(0.5f));
        frame();
        EXPECT_EQ(bug->getState(), c.after);
        delete bug;
        delete heroine;
        world->setPlayer(nullptr);
    }
}

TEST_F(BugTest, ItDucksWaitsCrouchedAndLaunchesABombAtTheThirdAttackFrame)
{
    placeHeroine(2.0f, kFloorTop);
    Bug* bug = bugAt(20.0f, 1);
    frame();
    ASSERT_EQ(bug->getState(), Bug::kStateDuck);
    // Duck: 16 ticks; Duck_Idle three times at double speed: 12; one update for
    // the entry and one for each clip request.
    EXPECT_EQ(framesUntilState(bug, Bug::kStateAttack), 16 + 12 + 2);
    frame();
    EXPECT_EQ(bug->getAnimSequencer().getRequestedState(), Bug::kAnimDuckAttack);
    // Entering the attack draws a new duck timer of at least 300 ticks.
    EXPECT_GE(bug->stateTimer, 300) << "drawn again on entering the attack";
    const int launched = framesUntil(40, [&] { return !objectsOf<BugBomb>().empty(); });
    // Frames 0 to 2 of Duck_Attack at four ticks each: the bomb appears 12 ticks in.
    EXPECT_EQ(launched, 12) << "frame 3 of Duck_Attack";
    EXPECT_EQ(soundCount("impact_rubbery"), 1u);
    const BugBomb* bomb = objectsOf<BugBomb>().front();
    // The bomb starts at the bug's x.
    EXPECT_NEAR(bomb->getPosition().x, bug->getPosition().x, 1e-4f);
    // Six attack frames at four ticks are 24 ticks, 12 of them already run.
    EXPECT_EQ(framesUntilState(bug, Bug::kStateWalk), 24 - 12) << "the rest of the six attack frames";
    EXPECT_EQ(objectsOf<BugBomb>().size(), 1u);
}

TEST_F(BugTest, AHitDuringTheAttackRestartsItAndLaunchesAnotherBomb)
{
    placeHeroine(2.0f, kFloorTop);
    Bug* bug = bugAt(20.0f, 1);
    // Five hit points keep it alive through the hit below.
    bug->hp = 5;
    framesUntilState(bug, Bug::kStateAttack);
    // Fourteen frames into the attack take it past the first launch at tick 12.
    frame(14);
    ASSERT_EQ(objectsOf<BugBomb>().size(), 1u);
    const uint16_t timerBefore = bug->stateTimer;
    EXPECT_EQ(bug->receiveHit(heroineHit(1)), Collidable::kHitAccepted);
    EXPECT_EQ(bug->getState(), Collidable::kStateHurt);
    frame();
    EXPECT_EQ(bug->getState(), Bug::kStateAttack) << "back at once, entered again on the next update";
    frame();
    // Coming back from hurt enters the attack afresh: the timer is redrawn rather than counting
    // on, and the second bomb comes 12 ticks later, like the first.
    EXPECT_NE(bug->stateTimer, timerBefore - 2) << "the duck timer is drawn again";
    const int second = framesUntil(40, [&] { return objectsOf<BugBomb>().size() == 2; });
    EXPECT_EQ(second, 12);
}

TEST_F(BugTest, AKilledBugIsFlungSpinningTheWayOfTheKnockbackAndFallsOutOfView)
{
    struct Case
    {
        float knockX;
        float direction;
    };
    // Knockback 0.5 flings it right; zero or negative knockback flings it left.
    for (const Case& c : {Case{0.5f, 1.0f}, Case{0.0f, -1.0f}, Case{-0.5f, -1.0f}})
    {
        SCOPED_TRACE(c.knockX);
        // The heroine at (20, 10) keeps the camera over the bug, so it starts in view.
        placeHeroine(20.0f, 10.0f);
        addCamera();
        Bug* bug = bugAt(20.0f);
        bug->hp = 1;
        frame(2);
        HitInfo kill = heroineHit(1);
        kill.knockback = {c.knockX, 0.0f};
        EXPECT_EQ(bug->receiveHit(kill), Collidable::kHitKilled);
        EXPECT_EQ(bug->knockDirection, c.direction);
        frame();
        EXPECT_EQ(soundCount("enemy_lobs_out_1"), 1u);
        EXPECT_EQ(bug->touchMask, 0);
        // Spin is direction x 0.25 and horizontal speed direction x 0.0625.
        EXPECT_EQ(bug->getSpin(), c.direction * 0.25f);
        EXPECT_EQ(bug->friction, 0.0f);
        EXPECT_NEAR(bug->getVelocityX(), c.direction * 0.0625f, 1e-6f);
        EXPECT_GT(bug->getVelocityY(), 0.25f) << "flung up";
        const int gone = framesUntil(300, [&] { return !alive(bug); });
        EXPECT_LT(gone, 300);
        // It is removed only after falling out of the camera's view, more than 20 frames after the
        // kill.
        EXPECT_GT(gone, 20) << "it stays while in view";
        // The camera is unset on the world before being destroyed, and the sound history is
        // cleared so the next case counts from zero.
        world->setCamera(nullptr);
        camera.reset();
        delete heroine;
        world->setPlayer(nullptr);
        audio.playOrder.clear();
    }
}

TEST_F(BugTest, TheBombClimbsSixTilesThroughACeilingAndBurstsIntoFourDiagonalShots)
{
    placeHeroine(2.0f, kFloorTop);
    // A ceiling of solid rows 6 to 8 spans the whole map above the bomb.
    fillCells(*map, 0, 60, 6, 8, kTile_Block);
    BugBomb* bomb = new BugBomb(main, {20.0f, kFloorTop}, nullptr);
    EXPECT_STREQ(bomb->name, "kEntityType_Projectile");
    EXPECT_EQ(bomb->getCollisionCategory(), 0x8);
    EXPECT_EQ(bomb->touchMask, 0x2);
    EXPECT_EQ(bomb->hurtCategory & 0x82u, 0x82u);
    EXPECT_EQ(bomb->getOwnAttack().attackerType, 29);
    EXPECT_EQ(bomb->getOwnAttack().damage, 1);
    EXPECT_EQ(bomb->despawns, 0);
    const int burst = framesUntil(80, [&] { return !alive(bomb); });
    EXPECT_EQ(burst, 48 + 1) << "48 ticks of climbing (the first with the entry), then the burst";
    EXPECT_EQ(objectsOf<EffectPlayer>().size(), 1u);
    EXPECT_EQ(soundCount("explode_small_flange"), 1u);
    const std::vector<Projectile*> shots = objectsOf<Projectile>();
    ASSERT_EQ(shots.size(), 4u);
    // Shot order runs up-right, up-left, down-left, down-right.
    const float expectedX[] = {1.0f, -1.0f, -1.0f, 1.0f};
    const float expectedY[] = {1.0f, 1.0f, -1.0f, -1.0f};
    for (size_t i = 0; i < shots.size(); ++i)
    {
        const Projectile::Position v = shots[i]->getLaunchVelocity();
        // Speed 0.09375 is split evenly over both axes: 0.09375 / sqrt 2 is about 0.0663 on each.
        const float component = 0.09375f / std::sqrt(2.0f);
        EXPECT_NEAR(v.x, expectedX[i] * component, 1e-5f);
        EXPECT_NEAR(v.y, expectedY[i] * component, 1e-5f);
        EXPECT_EQ(shots[i]->getOwnAttack().damage, 1);
        EXPECT_NEAR(shots[i]->getPosition().y, kFloorTop + 6.0f + 0.5f, 0.2f) << "above the ceiling";
    }
}

TEST_F(BugTest, DuringACutsceneTheBugStandsStillAndTheBombHangsThenClimbsOn)
{
    placeHeroine(2.0f, kFloorTop);
    Bug* bug = bugAt(20.0f);
    BugBomb* bomb = new BugBomb(main, {30.0f, kFloorTop}, nullptr);
    frame(10);
    world->setCutsceneActive(true);
    // One cutscene frame runs first, so positions and the timer are read once everything has
    // stopped.
    frame();
    const float bugX = bug->getPosition().x;
    const float bombY = bomb->getPosition().y;
    const uint16_t timer = bug->stateTimer;
    frame(30);
    EXPECT_EQ(bug->getPosition().x, bugX);
    EXPECT_EQ(bug->stateTimer, timer);
    EXPECT_EQ(bomb->getPosition().y, bombY);
    EXPECT_TRUE(alive(bomb));
    world->setCutsceneActive(false);
    frame(2);
    // Two frames after the cutscene ends both move again, and the bomb climbs on from where it
    // hung.
    EXPECT_GT(bomb->getPosition().y, bombY);
    EXPECT_NE(bug->getPosition().x, bugX);
}

TEST_F(BugTest, AShotDownBombVanishesWithoutBursting)
{
    placeHeroine(2.0f, kFloorTop);
    BugBomb* bomb = new BugBomb(main, {20.0f, kFloorTop}, nullptr);
    frame(5);
    // A hit kills the bomb outright; it leaves no shots and plays no explosion sound.
    EXPECT_EQ(bomb->receiveHit(heroineHit(1)), Collidable::kHitKilled);
    frame(2);
    EXPECT_FALSE(alive(bomb));
    EXPECT_TRUE(objectsOf<Projectile>().empty());
    EXPECT_EQ(soundCount("explode_small_flange"), 0u);
}
