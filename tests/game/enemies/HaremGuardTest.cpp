/*
 * Tests the stationary harem guard, which watches in its facing direction and turns round after
 * each watch period. On spotting or touching the heroine it catches her, holds her and asks for a
 * warp to its caught level. Spotting is tested only on every kSpotPeriod-th frame, so the helpers
 * line up the global frame count with that period before moving the heroine into place. The
 * fixture lays a block floor whose top is at y 2, where the guard stands.
 */
#include "game/app/Global.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/HaremGuard.h"
#include "game/player/TavessaIds.h"
#include "game/world/AutoStart.h"
#include "game/world/TileCodes.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

class HaremGuardTest : public enemy_test::EnemyTest
{
protected:
    HaremGuardTest()
    {
        // Two tiles tall from its feet, like the heroine.
        const datakit::CollisionBox body = box(-8, 8, 32, 0);
        writeAnim("HaremGuard.anim", {{"Idle", 4}, {"Spotted", 8}, {"Turn", 4}}, {body, body, body});
        fillCells(*map, 0, 60, 0, 2, kTile_Block);
    }

    // A guard at (20, 2) facing right, seen through one frame so it is watching.
    HaremGuard* guardFacingRight()
    {
        HaremGuard* guard = new HaremGuard(main, {20.0f, 2.0f}, nullptr);
        guard->setFacing(1.0f);
        frame();
        return guard;
    }

    // Frames until the next two frames are not spotting frames and the third is.
    void alignAfterSpotFrame()
    {
        // Returns at once when the count is already 1 modulo the period; otherwise it steps at
        // most kSpotPeriod - 1 frames.
        while (Global::getFrameCount() % HaremGuard::kSpotPeriod != 1)
            frame();
    }
    // The guard watching with the heroine out of sight, then her at (x, y) just after
    // a spotting frame.
    HaremGuard* watchingWithHeroineAt(float x, float y)
    {
        placeHeroine(50.0f, 20.0f);
        HaremGuard* guard = guardFacingRight();
        // A timer this long keeps the watch from running out, so the guard cannot turn away during
        // a case.
        guard->stateTimer = 1000;
        alignAfterSpotFrame();
        moveHeroine(x, y);
        return guard;
    }

    std::string warpLevel() const { return world->warp.level; }
};

} // namespace

TEST_F(HaremGuardTest, WatchPeriodAndSightRangeComeFromTheRecord)
{
    registerEnemyCreators();
    struct Case
    {
        uint8_t p0, p1;
        uint16_t period;
        float range;
    };
    // The period is p0 times 15 and the range is p1 tiles, with zero meaning 120 and 10: p0 = 2
    // gives 30 and p0 = 1 gives 15.
    for (const Case& c : {Case{2, 4, 30, 4.0f}, Case{0, 0, 120, 10.0f}, Case{1, 25, 15, 25.0f}})
    {
        AutoStart& record = AutoStart::create(*world, HaremGuard::kEntityType, 10.0f, 2.0f, World::kMainPlane, false);
        record.p0 = c.p0;
        record.p1 = c.p1;
        record.spawn();
        auto* guard = dynamic_cast<HaremGuard*>(record.entity);
        ASSERT_NE(guard, nullptr);
        EXPECT_EQ(guard->watchPeriod, c.period);
        EXPECT_EQ(guard->sightRange, c.range);
    }
    const HaremGuard unplaced(main, {10.0f, 2.0f}, nullptr);
    EXPECT_EQ(unplaced.watchPeriod, 120);
    EXPECT_EQ(unplaced.sightRange, 10.0f);
    EXPECT_STREQ(unplaced.name, "kEntityType_HaremGuard");
    EXPECT_EQ(unplaced.getCollisionCategory(), 4);
    EXPECT_EQ(unplaced.touchMask, 0x102);
    EXPECT_EQ(unplaced.getGravity(), 0.0f);
    EXPECT_EQ(unplaced.hurtStateEnabled, 0);
    EXPECT_EQ(unplaced.floatsWhenKilled, 1);
}

TEST_F(HaremGuardTest, TurnsRoundAfterEachWatchPeriod)
{
    placeHeroine(50.0f, 20.0f);
    HaremGuard* guard = guardFacingRight();
    guard->watchPeriod = 30;
    guard->setState(HaremGuard::kStateWatching, true);
    frame();
    // Restarting the watch with a period of 30 leaves 29 after one frame, and the turn begins 29
    // frames later when the timer runs out.
    EXPECT_EQ(guard->stateTimer, 29);
    EXPECT_EQ(framesUntil(40, [&] { return guard->getState() == HaremGuard::kStateTurning; }), 29);
    EXPECT_EQ(guard->getFacing(), 1.0f) << "the facing flips when the turn has played";
    EXPECT_LE(framesUntil(30, [&] { return guard->getState() == HaremGuard::kStateWatching; }), 30);
    EXPECT_EQ(guard->getFacing(), -1.0f);
    frame();
    EXPECT_EQ(guard->stateTimer, 29) << "a fresh watch";
}

TEST_F(HaremGuardTest, HitsNeitherHarmNorPushItButTurnItToHerAndCancelATurn)
{
    placeHeroine(15.0f, 2.0f);
    HaremGuard* guard = guardFacingRight();
    const int16_t hp = guard->getHp();
    HitInfo hit = heroineHit(5);
    EXPECT_EQ(guard->receiveHit(hit), Collidable::kHitAccepted);
    EXPECT_EQ(guard->getHp(), hp);
    // The heroine at x 15 is behind a guard facing right, so turning toward her flips its facing
    // to -1.
    EXPECT_EQ(guard->getFacing(), -1.0f);
    EXPECT_EQ(soundCount("strike_enemy_01") + soundCount("strike_enemy_02"), 1u);
    EXPECT_EQ(guard->hurtFlag, 1);
    EXPECT_EQ(guard->getState(), HaremGuard::kStateWatching) << "never hurt";
    frame(3);
    EXPECT_EQ(guard->getPosition().x, 20.0f);

    guard->setState(HaremGuard::kStateTurning, false);
    frame();
    // A hit in mid-turn drops the turn and starts a fresh watch with the full period.
    guard->receiveHit(heroineHit(1));
    EXPECT_EQ(guard->getState(), HaremGuard::kStateWatching);
    frame();
    EXPECT_EQ(guard->stateTimer, guard->watchPeriod - 1);
}

TEST_F(HaremGuardTest, SpotsHerInFrontInRangeAtItsHeightOnEveryThirdFrame)
{
    struct Case
    {
        float x, y;
        bool spotted;
    };
    // The guard at (20, 2) faces right with 10 tiles of sight.
    for (const Case& c : {Case{29.5f, 2.0f, true}, Case{30.5f, 2.0f, false}, Case{12.0f, 2.0f, false},
                          Case{25.0f, 4.5f, true}, Case{25.0f, 5.0f, false}, Case{25.0f, 1.5f, true}})
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        HaremGuard* guard = watchingWithHeroineAt(c.x, c.y);
        frame(2);
        if (c.spotted)
        {
            EXPECT_EQ(guard->getState(), HaremGuard::kStateWatching) << "not tested off the third frames";
            frame();
            EXPECT_EQ(guard->getState(), HaremGuard::kStateCaught);
        }
        else
        {
            // Six more frames take in two further spotting frames, so an unseen heroine is not
            // merely between checks.
            frame(6);
            EXPECT_EQ(guard->getState(), HaremGuard::kStateWatching);
        }
        // Freeing the guard and heroine and clearing the player gives each case a fresh pair.
        delete guard;
        delete heroine;
        world->setPlayer(nullptr);
    }
}

TEST_F(HaremGuardTest, OneClearRayOfThreeIsEnoughAndLaddersNeverHideHer)
{
    placeHeroine(26.0f, 2.0f);
    HaremGuard* guard = guardFacingRight();
    EXPECT_TRUE(guard->canSeePlayer());
    // A low wall that hides her feet only.
    map->setTile(23, 2, kTile_Block);
    EXPECT_TRUE(guard->canSeePlayer());
    // A wall up to the ceiling hides her.
    fillCells(*map, 23, 24, 2, 12, kTile_Block);
    EXPECT_FALSE(guard->canSeePlayer());
    // The same cells as ladder tiles leave her in view.
    fillCells(*map, 23, 24, 2, 12, kTile_Ladder);
    EXPECT_TRUE(guard->canSeePlayer());
}

TEST_F(HaremGuardTest, SheIsNotSeenBehindItButTouchingItCatchesHerAtOnce)
{
    HaremGuard* guard = watchingWithHeroineAt(17.0f, 2.0f);
    // At x 17 she is behind a guard facing right, so six frames holding two spotting frames leave
    // it watching.
    frame(6);
    EXPECT_EQ(guard->getState(), HaremGuard::kStateWatching);

    moveHeroine(19.8f, 2.0f);
    // Touch does not wait for a spotting frame: at 19.8 she overlaps its body and one frame
    // catches her, turning it to face her.
    frame();
    EXPECT_EQ(guard->getState(), HaremGuard::kStateCaught);
    EXPECT_EQ(guard->getFacing(), -1.0f) << "turned to her";
}

TEST_F(HaremGuardTest, ACaughtHeroineIsHeldThenSentAwayAHundredTicksLater)
{
    HaremGuard* guard = watchingWithHeroineAt(24.0f, 2.0f);
    frame(3);
    ASSERT_EQ(guard->getState(), HaremGuard::kStateCaught);
    // The catch is entered on the next frame, holding her, sounding the stab and starting the
    // kCatchTicks count.
    frame();
    EXPECT_EQ(heroine->getState(), kTavessaState_Held);
    EXPECT_EQ(soundCount("knight_blade_stab"), 1u);
    EXPECT_EQ(guard->stateTimer, HaremGuard::kCatchTicks - 1);
    // The request comes on the first third frame once the count is out.
    const int n = framesUntil(110, [&] { return !warpLevel().empty(); });
    // The warp request waits for the catch count to run out and then for the next spotting frame,
    // hence the window of 99 to 101.
    EXPECT_GE(n, 99);
    EXPECT_LE(n, 101);
    EXPECT_EQ(warpLevel(), HaremGuard::kCaughtLevel);
    EXPECT_EQ(Global::getFrameCount() % 3, 1u) << "asked on a third frame, before its count went on";
    EXPECT_EQ(guard->getState(), HaremGuard::kStateCaught);
}

TEST_F(HaremGuardTest, DuringACutsceneItNeitherCountsSpotsNorCatches)
{
    placeHeroine(19.8f, 2.0f);
    world->setCutsceneActive(true);
    HaremGuard* guard = guardFacingRight();
    // In a cutscene the timer stays put and contact at 19.8 is not acted on until one frame after
    // the cutscene ends.
    const uint16_t timer = guard->stateTimer;
    frame(10);
    EXPECT_EQ(guard->getState(), HaremGuard::kStateWatching);
    EXPECT_EQ(guard->stateTimer, timer);
    world->setCutsceneActive(false);
    frame();
    EXPECT_EQ(guard->getState(), HaremGuard::kStateCaught);
}

TEST_F(HaremGuardTest, ContactWithTheCountOutOnAThirdFrameSendsHerAtOnceAndStillHoldsHer)
{
    HaremGuard* guard = watchingWithHeroineAt(50.0f, 20.0f);
    guard->setState(HaremGuard::kStateTurning, false);
    // A turn whose count is already out, then two frames that bring the frame count to 0 modulo
    // the period just before contact.
    guard->stateTimer = 0;
    frame(2);
    ASSERT_EQ(Global::getFrameCount() % HaremGuard::kSpotPeriod, 0u);
    moveHeroine(20.5f, 2.0f);
    // Contact on that frame catches her and requests the warp in the same tick; the hold and the
    // stab follow a frame later, when the catch entry runs.
    frame();
    EXPECT_EQ(guard->getState(), HaremGuard::kStateCaught);
    EXPECT_EQ(warpLevel(), HaremGuard::kCaughtLevel) << "in the tick of the contact";
    EXPECT_EQ(soundCount("knight_blade_stab"), 0u);
    frame();
    EXPECT_EQ(heroine->getState(), kTavessaState_Held) << "the entry still runs";
    EXPECT_EQ(soundCount("knight_blade_stab"), 1u);
}
