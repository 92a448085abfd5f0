/*
 * Tests for the dungeon body's per-step terrain handlers: water, drowning, buoyancy, conveyors,
 * updrafts, hazards, quicksand and tile forces. Each test lays out tiles with setFilledMap or
 * setPool, places a Body, calls one handler directly, and checks velocity, flags, hp, killers or
 * the effects recorded in the services. The fixture's g is the per-step gravity the expected
 * values are written in, so g * 0.5 reads as half a step of gravity.
 */
#include "tests/game/world/BodyFixture.h"

#include <gtest/gtest.h>

namespace
{

// Adds the setPool layout and the gravity constant g to BodyTest.
class DungeonTerrainTest : public entity_test::BodyTest
{
protected:
    using Body = entity_test::Body;

    // A pool in columns 0-3, rows 0-5, with the water level at its top.
    void setPool()
    {
        Tilemap& map = setFilledMap(6, 10);
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 6; ++y)
                map.setTile(x, y, kTile_Water);
        // The water level is set by hand to the pool's top, y 6, alongside the tiles.
        world->waterLevel = 6.0f;
    }
    const float g = -0.025f;
};

} // namespace

TEST_F(DungeonTerrainTest, DeepWaterSlowsASinkingBodyAndSplashesOncePerEntry)
{
    setPool();
    Body* body = bodyAt(2.0f, 5.5f); // only its feet are in the water
    body->drowns = 0;
    body->setVelocity({0.4f, -0.2f});
    body->updateWater();
    // Deep water keeps 3/4 of both speeds and takes back half a step of gravity: 0.4 becomes 0.3,
    // and -0.2 becomes -0.15 + 0.0125.
    EXPECT_FLOAT_EQ(body->getVelocityX(), 0.3f);
    EXPECT_FLOAT_EQ(body->getVelocityY(), -0.15f - g * 0.5f);
    EXPECT_TRUE(body->waterEntered);
    EXPECT_FALSE(body->inWater) << "the point at 0.7 of its height is dry";
    EXPECT_TRUE(world->isInWaterList(body));
    ASSERT_EQ(services.effects.size(), 1u);
    EXPECT_EQ(services.effects[0].anim, "WaterSplash.anim");
    // The splash is placed a pixel below the surface at 6.
    EXPECT_FLOAT_EQ(services.effects[0].y, 5.9375f) << "on the surface";

    body->setPosition({2.0f, 3.0f});
    body->updateWater();
    EXPECT_TRUE(body->inWater);
    EXPECT_EQ(body->waterCode, kTile_Water);
    EXPECT_EQ(services.effects.size(), 1u) << "no second splash while in";

    // Leaving the pool clears the water state and takes the body off the world's water list, so
    // coming back counts as a new entry.
    body->setPosition({5.0f, 3.0f});
    body->updateWater();
    EXPECT_FALSE(body->waterEntered);
    EXPECT_FALSE(body->inWater);
    EXPECT_FALSE(world->isInWaterList(body));
    body->setPosition({2.0f, 3.0f});
    body->updateWater();
    EXPECT_EQ(services.effects.size(), 2u) << "a new entry splashes again";

    // Dropped in from above through the frames: one splash, and it sinks slowly.
    Body* faller = bodyAt(1.0f, 8.0f);
    faller->drowns = 0;
    run(60);
    EXPECT_EQ(services.effects.size(), 3u);
    EXPECT_LT(faller->getVelocityY(), 0.0f);
    EXPECT_GT(faller->getVelocityY(), -0.1f) << "the water holds the fall back";
    delete faller;
    EXPECT_TRUE(world->isInWaterList(body));
    delete body;
    EXPECT_EQ(world->getFirstInWater(), nullptr) << "a deleted body leaves the water list";
}

TEST_F(DungeonTerrainTest, AHeadUnderWaterDrownsOnce)
{
    setPool();
    Body* body = bodyAt(2.0f, 2.0f);
    body->setHp(3);
    // Two updates with the head under water: the body ends at 0 hp and is recorded as killed by
    // the environment only once.
    body->updateWater();
    body->updateWater();
    EXPECT_EQ(body->getHp(), 0);
    EXPECT_TRUE(body->headUnderWater);
    EXPECT_EQ(body->killedBy, std::vector<int32_t>{kEntityType_Environment});

    Body* diver = bodyAt(2.0f, 2.0f);
    diver->setHp(3);
    diver->drowns = 0;
    diver->updateWater();
    EXPECT_EQ(diver->getHp(), 3);
    EXPECT_TRUE(diver->killedBy.empty());
    diver->setPosition({2.0f, 5.2f}); // head above the surface
    diver->updateWater();
    EXPECT_FALSE(diver->headUnderWater);
}

TEST_F(DungeonTerrainTest, ABuoyantBodyFloats)
{
    setPool();
    // Feet at 5.1: the point at 3/4 of its height (5.85) is in, the head (6.1) is out.
    Body* body = bodyAt(2.0f, 5.1f);
    body->buoyant = 1;
    body->setVelocity({0.2f, -0.1f});
    body->updateWater();
    // A buoyant body keeps 0.9 of its speed and gains 1.25 steps of gravity upward before the
    // damping: (-0.1 + 0.03125) × 0.9.
    EXPECT_FLOAT_EQ(body->getVelocityX(), 0.2f * 0.9f);
    EXPECT_FLOAT_EQ(body->getVelocityY(), (-0.1f + g * -1.25f) * 0.9f);
    EXPECT_TRUE(body->inWater);
    EXPECT_FALSE(body->headUnderWater);

    body->setPosition({2.0f, 5.27f}); // the point at 0.75 is out: no lift, still damped
    body->setVelocity({0.0f, -0.1f});
    body->updateWater();
    EXPECT_FLOAT_EQ(body->getVelocityY(), -0.1f * 0.9f);
}

TEST_F(DungeonTerrainTest, ConveyorsHazardsAndUpdrafts)
{
    Tilemap& map = setFilledMap(10, 10);
    map.setTile(1, 0, kTile_ConveyorLeft);
    map.setTile(2, 0, kTile_ConveyorRight);
    Body* belt = bodyAt(2.0f, 1.0f); // feet corners over both belts
    belt->setVelocityX(0.5f);
    // After updateConveyor the reported x speed is 0.075 whatever the body had. Setting 0.05
    // afterwards reads back 0.125, the belt's 0.075 added on.
    belt->updateConveyor();
    EXPECT_FLOAT_EQ(belt->getVelocityX(), 0.075f) << "the right test runs last";
    EXPECT_TRUE(belt->onConveyor);
    belt->setVelocityX(0.05f);
    EXPECT_FLOAT_EQ(belt->getVelocityX(), 0.125f) << "walking adds to the belt";

    for (int y = 4; y < 7; ++y)
        map.setTile(5, y, kTile_Updraft);
    Body* lifted = bodyAt(5.5f, 4.6f); // box centre in (5, 5)
    lifted->updateUpdraft();
    // The updraft lifts by twice half a step of gravity, 0.025 upward.
    EXPECT_FLOAT_EQ(lifted->getVelocityY(), 2.0f * g * -0.5f);
    lifted->setVelocityY(-0.2f);
    lifted->updraftScale = 2.0f;
    lifted->updateUpdraft();
    EXPECT_FLOAT_EQ(lifted->getVelocityY(), -0.2f * 0.75f + 2.0f * 2.0f * g * -0.5f) << "a fall is damped first";
    world->eventFlags = 4;
    lifted->setVelocityY(0.0f);
    lifted->updateUpdraft();
    EXPECT_EQ(lifted->getVelocityY(), 0.0f) << "updrafts switched off";

    map.setTile(8, 6, kTile_Hazard);
    Body* spiked = bodyAt(8.2f, 5.3f); // its head reaches the hazard
    spiked->updateHazardTiles();
    EXPECT_EQ(spiked->killedBy, std::vector<int32_t>{kEntityType_DeathTile});
    spiked->state = Collidable::kStateKilled;
    spiked->updateHazardTiles();
    EXPECT_EQ(spiked->killedBy.size(), 1u) << "nothing once killed";
}

TEST_F(DungeonTerrainTest, HandlersRunInOrderFromUpdateCollisionAndTileForces)
{
    Tilemap& map = setFilledMap(6, 6);
    map.setTile(2, 1, kTile_Quicksand);
    Body* body = bodyAt(2.5f, 1.3125f);
    // skipCollisionOnce turns one updateCollision call into a no-op and then clears itself.
    body->skipCollisionOnce = 1;
    body->updateCollision();
    EXPECT_EQ(body->quicksandLevel, 0) << "a skipped step runs nothing";
    EXPECT_EQ(body->skipCollisionOnce, 0);
    body->updateCollision();
    // Feet at 1.3125 are 5/16 into the quicksand cell, so the level is 6.
    EXPECT_EQ(body->quicksandLevel, 6);
    EXPECT_EQ(body->getGroundTile(), kTile_Quicksand) << "the tile move keeps the quicksand ground";
    body->setFriction(0.0f);
    body->setVelocity({0.16f, 0.0f});
    body->integrate();
    EXPECT_FLOAT_EQ(body->getVelocityX(), 0.06f) << "6/16 of its speed";
    EXPECT_FLOAT_EQ(body->getVelocityY(), -1.0f / 32.0f);

    struct Case
    {
        uint8_t code;
        float vx, vy;
    };
    // With 2.0 passed, the updraft lift is doubled as in the scale check above; the block code
    // applies no force.
    const Case cases[] = {{kTile_Updraft, 0.0f, g * -0.5f * 2.0f},
                          {kTile_ForceDown, 0.0f, -0.01f},
                          {kTile_ForceLeft, -0.07f, 0.0f},
                          {kTile_ForceRight, 0.07f, 0.0f},
                          {kTile_Block, 0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        body->setVelocity({});
        body->applyTileForce(c.code, 2.0f);
        EXPECT_FLOAT_EQ(body->getVelocityX(), c.vx) << static_cast<int>(c.code);
        EXPECT_FLOAT_EQ(body->getVelocityY(), c.vy) << static_cast<int>(c.code);
    }
}
