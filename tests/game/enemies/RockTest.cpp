/*
 * Tests a Rock enemy on the fixture's floor and wall. It turns to the heroine, curls and rolls a
 * bounded distance, uncurls facing back, stops short of a wall, takes no damage from the heroine
 * while rolling, and breaks and falls when killed. Tests step frames and poll state through
 * framesUntil. lookLeft adds a camera, because a dying rock is removed once it is out of view.
 */
#include "game/enemies/Rock.h"
#include "game/world/GameCamera.h"
#include "game/world/TileCodes.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// A floor two tiles deep with a wall at x 30.
class RockTest : public enemy_test::EnemyTest
{
protected:
    RockTest()
    {
        fillCells(*map, 0, 60, 0, 2, kTile_Block);
        fillCells(*map, 30, 31, 2, 10, kTile_Block);
        // A camera anchored at x 8, to the left of the rolling area, so a dying rock stays in view
        // until it falls away.
        const datakit::CollisionBox pebble = box(-6, 6, 12, 0);
        writeAnim("enemy_Rock.anim", {{"Idle", 2}, {"Die", 2}, {"Transform", 3}, {"Roll", 2}, {"TransformOut", 3}},
                  {pebble, pebble, pebble});
    }

    // Built on the floor top at y 2.
    Rock* rockAt(float x) { return new Rock(main, {x, 2.0f}, nullptr); }

    // A camera over the left of the room: a dying rock is removed once out of it.
    void lookLeft()
    {
        // A bare Collidable that serves only as the camera's target.
        anchor = new Collidable(main, {8.0f, 6.0f}, nullptr);
        camera = std::make_unique<GameCamera>(world.get(), anchor, 0.0f, 0.0f, 80.0f, 30.0f);
        world->setCamera(camera.get());
    }

    Collidable* anchor = nullptr;
    std::unique_ptr<GameCamera> camera;
};

} // namespace

TEST_F(RockTest, RestsCurlsRollsAtMostTenTilesThenUncurlsFacingBack)
{
    // With the heroine at 2 and the rock at 10, the first frame turns it left toward her. The test
    // then faces it right, so the roll runs away from her over open floor.
    placeHeroine(2.0f, 2.0f);
    Rock* rock = rockAt(10.0f);
    frame();
    EXPECT_EQ(rock->getFacing(), -1.0f) << "it faces the heroine";
    rock->setFacing(1.0f);
    ASSERT_LE(framesUntil(200, [&] { return rock->getState() == Rock::kStateRoll; }), 200);
    EXPECT_EQ(soundCount("stone_enemy_ball"), 1u);
    const float start = rock->getPosition().x;
    // Holds the last x seen while still rolling. The roll is checked once per tick, so it may end
    // up to one step short of or two steps past kRollDistance.
    float lastX = start;
    ASSERT_LE(framesUntil(100,
                          [&] {
                              if (rock->getState() == Rock::kStateUncurl)
                                  return true;
                              lastX = rock->getPosition().x;
                              return false;
                          }),
              100);
    EXPECT_GT(lastX - start, Rock::kRollDistance - Rock::kRollSpeed);
    EXPECT_LE(lastX - start, Rock::kRollDistance + 2.0f * Rock::kRollSpeed);
    EXPECT_EQ(rock->getFacing(), -1.0f);
    frame();
    EXPECT_EQ(rock->getVelocityX(), 0.0f);
    EXPECT_EQ(soundCount("stone_enemy_unball"), 1u);
    // Uncurling must reach rest within 12 frames.
    EXPECT_LE(framesUntil(40, [&] { return rock->getState() == Rock::kStateRest; }), 12);
}

TEST_F(RockTest, AWallEndsTheRollAndTheHeroineCannotHurtTheRollingBall)
{
    placeHeroine(2.0f, 2.0f);
    // At 27 facing right, the wall at 30 is reached well before a full roll.
    Rock* rock = rockAt(27.0f);
    rock->hp = 3;
    frame();
    rock->setFacing(1.0f);
    rock->setState(Rock::kStateRoll, true);
    frame(2);
    EXPECT_EQ(rock->noImpactEffect, 1);
    // A hit from the heroine is accepted but takes no hit point. The same hit with a second
    // argument of 40 does take one.
    EXPECT_EQ(rock->receiveHit(heroineHit(1)), Collidable::kHitAccepted);
    EXPECT_EQ(rock->hp, 3) << "the heroine's blow";
    rock->receiveHit(heroineHit(1, 40));
    EXPECT_EQ(rock->hp, 2) << "another attacker's";
    ASSERT_LE(framesUntil(20, [&] { return rock->getState() == Rock::kStateUncurl; }), 20);
    // It stops more than half a tile short of the wall face at x 30.
    EXPECT_LT(rock->getPosition().x, 30.0f - 0.5f);
}

TEST_F(RockTest, AKilledRockBreaksHopsAndFallsThroughTheFloorUntilOffScreen)
{
    lookLeft();
    placeHeroine(2.0f, 2.0f);
    Rock* rock = rockAt(10.0f);
    frame();
    rock->hp = 5;
    HitInfo kill = heroineHit(5);
    // The knockback of x 2 becomes an x velocity of 2 * 0.0625 = 0.125 when the rock breaks.
    kill.knockback = {2.0f, 0.0f};
    EXPECT_EQ(rock->receiveHit(kill), Collidable::kHitKilled);
    frame();
    EXPECT_EQ(soundCount("break_rubble"), 1u);
    EXPECT_FALSE(rock->isInHitList());
    EXPECT_EQ(rock->touchMask, 0);
    EXPECT_FLOAT_EQ(rock->getVelocityX(), 2.0f * 0.0625f);
    EXPECT_FLOAT_EQ(rock->getSpin(), 0.5f);
    // Holds the last y seen before removal. It must be below 1, under the floor top at 2.
    float lowest = rock->getPosition().y;
    ASSERT_LE(framesUntil(300,
                          [&] {
                              if (!alive(rock))
                                  return true;
                              lowest = rock->getPosition().y;
                              return false;
                          }),
              300);
    EXPECT_LT(lowest, 1.0f) << "through the floor, then out of view";
}
