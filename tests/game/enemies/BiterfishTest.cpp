/*
 * Exercises the Biterfish in a walled pool: spawning, placements pushed into water or removed,
 * clamping at the surface, noticing the heroine, a lunge out of the water with splashes on the way
 * out and back, dying on dry ground, bait, turning and drifting, and hits. The fixture lays the
 * pool with its water level and writes the fish and splash animations. Fish are built with no
 * frame run. Tests force states, timers and fields such as lungeStep or biteCooldown, then step
 * frames. Splashes are counted through their sound.
 */
#include "game/effects/BubbleEmitter.h"
#include "game/enemies/Biterfish.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/TileCodes.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// A pool of water from x 10 to 40, rows 2 to 9 (the water level at y 10), walled on
// both sides, on a solid floor; the ground left of it is level with the surface.
class BiterfishTest : public enemy_test::EnemyTest
{
protected:
    BiterfishTest()
    {
        // Floor across the map, rows 0 and 1.
        fillCells(*map, 0, 60, 0, 2, kTile_Block);
        // Dry ground left of the pool, its top at y 10, level with the water surface.
        fillCells(*map, 0, 10, 0, 10, kTile_Block);
        // Right wall, rising two rows above the surface.
        fillCells(*map, 40, 41, 0, 12, kTile_Block);
        fillCells(*map, 10, 40, 2, 10, kTile_Water);
        // The water level must match the top of the water cells, y 10, for the surface checks to
        // line up.
        world->waterLevel = 10.0f;
        const datakit::CollisionBox body = box(-8, 8, 8, -8);
        writeAnim("Biterfish.anim", {{"Swim", 4}, {"Turn", 4}, {"Die", 4}, {"Bite", 3}}, {body, body, body});
        // The splash needs an animation to build, but no boxes.
        writeAnim("WaterSplash.anim", {{"Idle", 4}}, {});
    }

    Biterfish* fishAt(float x, float y) { return new Biterfish(main, {x, y}, nullptr); }

    int framesUntilState(Biterfish* fish, int32_t state, int limit = 300)
    {
        return framesUntil(limit, [&] { return fish->getState() == state; });
    }

    // Splash effects are counted through the sound each one plays.
    size_t splashes() const { return soundCount("player_splash_water"); }
};

} // namespace

TEST_F(BiterfishTest, IsBuiltFromItsRecordSwimmingAheadOfItsLeftFacingArt)
{
    registerEnemyCreators();
    AutoStart& record = AutoStart::create(*world, Biterfish::kEntityType, 20.0f, 5.0f, World::kMainPlane, false);
    record.spawn();
    auto* fish = dynamic_cast<Biterfish*>(record.entity);
    ASSERT_NE(fish, nullptr);
    EXPECT_STREQ(fish->name, "kEntityType_Biterfish");
    EXPECT_EQ(fish->getState(), Biterfish::kStateSwim);
    EXPECT_EQ(fish->hp, Biterfish::kHitPoints);
    EXPECT_EQ(fish->getGravity(), 0.0f);
    EXPECT_EQ(fish->mass, 4.0f);
    EXPECT_EQ(fish->getCollisionCategory(), 4);
    EXPECT_EQ(fish->touchMask, 0x103);
    EXPECT_EQ(fish->floatsWhenKilled, 1);
    EXPECT_EQ(fish->inWater, 1);
    EXPECT_TRUE(world->isInWaterList(fish));
    // Spawning the fish also creates one bubble emitter.
    EXPECT_EQ(objectsOf<BubbleEmitter>().size(), 1u);
    EXPECT_EQ(fish->driftSpeed, 0.0f);

    frame(2);
    EXPECT_EQ(fish->getFacing(), 1.0f);
    // The art faces left, so facing +1 swims toward -x.
    EXPECT_FLOAT_EQ(fish->getVelocityX(), -Biterfish::kSwimSpeed) << "facing +1 swims toward -x";
    EXPECT_EQ(fish->getVelocityY(), 0.0f) << "no drift before the first turn";
    EXPECT_LT(fish->getPosition().x, 20.0f);

    delete fish;
    // Deleting the fish takes it off the world's water list.
    EXPECT_EQ(world->getFirstInWater(), nullptr);
}

TEST_F(BiterfishTest, APlacementPartlyOutOfWaterMovesToTheFirstWetSpotOrRemovesTheFish)
{
    struct Case
    {
        float x, y;
        bool kept;
        float wantX, wantY;
    };
    // The 1 x 1 square must lie below the level (y 10) and right of the wall (x 10).
    const Case cases[] = {
        {20.0f, 5.0f, true, 20.0f, 5.0f},
        {10.45f, 5.0f, true, 10.5125f, 5.0f},      // one pixel right
        {39.55f, 5.0f, true, 39.4875f, 5.0f},      // right is dry: one pixel left
        {20.0f, 9.55f, true, 20.0f, 9.4875f},      // one pixel down
        {20.0f, 2.45f, true, 20.0f, 2.5125f},      // one pixel up
        {20.0f, 10.1f, false, 0.0f, 0.0f},         // more than half a tile out
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        Biterfish* fish = fishAt(c.x, c.y);
        if (c.kept)
        {
            EXPECT_FALSE(fish->isKilled());
            EXPECT_FLOAT_EQ(fish->getPosition().x, c.wantX);
            EXPECT_FLOAT_EQ(fish->getPosition().y, c.wantY);
            delete fish;
        }
        else
        {
            // The fish is marked killed at construction and is gone after one frame.
            EXPECT_TRUE(fish->isKilled());
            frame();
            EXPECT_FALSE(alive(fish));
        }
    }
}

TEST_F(BiterfishTest, OnlyALungeCarriesItAboveTheWaterLevel)
{
    for (const int32_t state : {Biterfish::kStateOutOfWater, Biterfish::kStateLunge})
    {
        SCOPED_TRACE(state);
        Biterfish* fish = fishAt(20.0f, 9.0f);
        fish->setState(state, true);
        // A large timer keeps the forced state from ending during the check.
        fish->stateTimer = 100;
        frame();
        fish->setPosition({20.0f, 9.9f});
        fish->lungeStep = {0.0f, -0.12f}; // the lunge velocity is -2.5 times it: 0.3 up
        fish->setVelocityXY(0.0f, 0.3f);
        frame();
        if (state == Biterfish::kStateLunge)
            EXPECT_FLOAT_EQ(fish->getPosition().y, 10.2f);
        else
            EXPECT_EQ(fish->getPosition().y, world->waterLevel);
        delete fish;
    }
}

TEST_F(BiterfishTest, NoticesTheHeroineStrictlyInsideItsRangeOnceTheCooldownIsOver)
{
    struct Case
    {
        float dx, dy;
        uint16_t cooldown;
        bool notices;
    };
    const Case cases[] = {
        {4.9f, 2.9f, 0, true}, {-4.9f, -2.9f, 0, true}, {5.0f, 0.0f, 0, false},
        {0.0f, 3.0f, 0, false}, {1.0f, 0.0f, 5, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy << " cooldown " << c.cooldown);
        Biterfish* fish = fishAt(20.0f, 5.0f);
        placeHeroine(20.0f + c.dx, 5.0f + c.dy);
        frame();
        // The fish has moved during the first frame, so it is put back to give the exact offsets.
        fish->setPosition({20.0f, 5.0f});
        // Cases with a cooldown of 0 leave it at zero, so only range decides. The cooldown case
        // stores 6 with the heroine one tile away, well inside range, so only the cooldown can
        // stop the notice.
        fish->biteCooldown = static_cast<uint16_t>(c.cooldown + (c.cooldown ? 1 : 0));
        frame();
        EXPECT_EQ(fish->getState() == Biterfish::kStateNotice, c.notices);
        delete fish;
        delete heroine;
        world->setPlayer(nullptr);
    }
}

TEST_F(BiterfishTest, ALungeOutOfTheWaterSplashesFallsBackAndSplashesAgain)
{
    placeHeroine(24.0f, 11.0f);
    Biterfish* fish = fishAt(20.0f, 7.0f);
    fish->setState(Biterfish::kStateNotice, true);
    frame();
    EXPECT_EQ(fish->getFacing(), -1.0f) << "the left-facing art turned to look right, at her";
    EXPECT_EQ(fish->getVelocityX(), 0.0f);
    // Toward the point one tile above her: (4, 5) from the fish.
    EXPECT_NEAR(fish->lungeStep.x, -4.0f / std::sqrt(41.0f) * 0.0625f, 1e-6f);
    EXPECT_NEAR(fish->lungeStep.y, -5.0f / std::sqrt(41.0f) * 0.0625f, 1e-6f);

    ASSERT_LE(framesUntilState(fish, Biterfish::kStateLunge, 60), 50);
    frame();
    // The lunge speed is 2.5 times the step length: 2.5 x 0.0625 = 0.15625.
    EXPECT_NEAR(std::hypot(fish->getVelocityX(), fish->getVelocityY()), 0.15625f, 1e-6f);
    EXPECT_EQ(splashes(), 0u);
    ASSERT_LE(framesUntilState(fish, Biterfish::kStateOutOfWater, 60), 60);
    // Leaving the water splashes once and takes the fish off the water list.
    EXPECT_EQ(splashes(), 1u);
    EXPECT_FALSE(world->isInWaterList(fish));
    const float vx = fish->getVelocityX();
    ASSERT_LE(framesUntilState(fish, Biterfish::kStateSwim, 120), 120);
    // Falling back in splashes a second time and puts it back on the list.
    EXPECT_EQ(splashes(), 2u);
    EXPECT_TRUE(world->isInWaterList(fish));
    EXPECT_GT(vx, 0.0f);
    EXPECT_EQ(fish->driftSpeed, Biterfish::kSinkAfterFall);
    EXPECT_EQ(fish->driftDirection, -1.0f);
}

TEST_F(BiterfishTest, AFishThatLandsOnGroundDiesThereWithoutTheKillHandling)
{
    Biterfish* fish = fishAt(20.0f, 5.0f);
    frame();
    // (5, 11) lies over the dry ground left of the pool, so the fall ends on land.
    fish->setPosition({5.0f, 11.0f});
    fish->setState(Biterfish::kStateOutOfWater, true);
    ASSERT_LE(framesUntilState(fish, Collidable::kStateKilled, 60), 60);
    // It dies with full hp, not credited to the player and with no strike sound.
    EXPECT_EQ(fish->hp, Biterfish::kHitPoints);
    EXPECT_EQ(fish->killedByPlayer, 0);
    EXPECT_EQ(soundCount("strike_enemy_01") + soundCount("strike_enemy_02"), 0u);
    EXPECT_LE(framesUntil(40, [&] { return !alive(fish); }), 18) << "four Die frames";
}

TEST_F(BiterfishTest, TakesTheBaitUnlessDyingThenBitesTwelveTimesAndTurns)
{
    Biterfish* dying = fishAt(30.0f, 5.0f);
    dying->setState(Collidable::kStateKilled, true);
    // A dying fish refuses the bait and stays in the killed state.
    EXPECT_FALSE(dying->takeBait());
    EXPECT_EQ(dying->getState(), Collidable::kStateKilled);

    Biterfish* fish = fishAt(20.0f, 5.0f);
    frame();
    EXPECT_TRUE(fish->takeBait());
    frame();
    EXPECT_EQ(fish->getState(), Biterfish::kStateBite);
    EXPECT_EQ(fish->getVelocityX(), 0.0f);
    // Twelve plays of three frames at 2/3 of a frame per tick.
    const int bite = framesUntilState(fish, Biterfish::kStateTurn);
    EXPECT_GE(bite, 52);
    EXPECT_LE(bite, 56);
}

TEST_F(BiterfishTest, ATurnFlipsTheFacingWhenItEndsNotWhenItStarts)
{
    Biterfish* fish = fishAt(20.0f, 5.0f);
    frame();
    fish->setState(Biterfish::kStateTurn, true);
    frame();
    EXPECT_EQ(fish->getVelocityX(), 0.0f);
    EXPECT_EQ(fish->getFacing(), 1.0f);
    // The facing is still +1 right after the turn starts; the flip comes only when the turn ends.
    ASSERT_LE(framesUntil(30, [&] { return fish->getFacing() < 0.0f; }), 17);
    EXPECT_EQ(fish->getState(), Biterfish::kStateSwim);
    // The swim that follows gets a fresh timer of at least 118 and a drift speed in [0.003125,
    // 0.00625).
    EXPECT_GE(fish->stateTimer, 118);
    EXPECT_GE(std::fabs(fish->driftSpeed), 0.003125f);
    EXPECT_LT(std::fabs(fish->driftSpeed), 0.00625f);
    frame(2);
    EXPECT_FLOAT_EQ(fish->getVelocityX(), Biterfish::kSwimSpeed);
}

TEST_F(BiterfishTest, ASolidCellAheadTurnsItAndTheBottomMakesItDriftUp)
{
    // Facing +1 it swims toward -x, and the wall at x 10 lies one tile ahead.
    Biterfish* walled = fishAt(11.0f, 5.0f);
    frame(2);
    EXPECT_EQ(walled->getState(), Biterfish::kStateTurn) << "the wall one tile ahead";

    // At y 2.6 it is just above the pool floor at y 2, so a downward drift is reversed to up.
    Biterfish* low = fishAt(25.0f, 2.6f);
    low->driftDirection = -1.0f;
    frame(2);
    EXPECT_EQ(low->driftDirection, 1.0f);
    EXPECT_GT(low->driftSpeed, 0.0f);
    EXPECT_GT(low->getVelocityY(), 0.0f);
}

TEST_F(BiterfishTest, AHitThatLeavesItAliveOnlyMakesItFlinch)
{
    // The heroine is placed far outside the notice range, so the fish's reaction comes from the
    // hit alone.
    placeHeroine(50.0f, 20.0f);
    Biterfish* fish = fishAt(20.0f, 5.0f);
    frame();
    EXPECT_EQ(fish->receiveHit(heroineHit(1)), Collidable::kHitAccepted);
    EXPECT_EQ(fish->getState(), Collidable::kStateHurt);
    EXPECT_LE(framesUntilState(fish, Biterfish::kStateSwim, 120), 120);
    EXPECT_EQ(fish->hp, Biterfish::kHitPoints - 1);

    // A 10-damage hit exceeds its remaining hp and kills it.
    EXPECT_EQ(fish->receiveHit(heroineHit(10)), Collidable::kHitKilled);
    EXPECT_LE(framesUntil(40, [&] { return !alive(fish); }), 18) << "Die once, then removal";
}
