/*
 * Tests the RopeSpike, a spinning hazard that snaps to a nearby rope column when built and then
 * slides up and down it, turning back near each end of the rope. The fixture lays a floor and one
 * rope column. spikeAt builds a spike directly, while the first test goes through the entity
 * registry so the record's p0 picks the starting direction. Tests step frames and read position,
 * velocity, rotation and state.
 */
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/RopeSpike.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/TileCodes.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

class RopeSpikeTest : public enemy_test::EnemyTest
{
protected:
    RopeSpikeTest()
    {
        // A floor whose top is y 4 and a rope in column 10 from it up to y 12.
        fillCells(*map, 0, 60, 0, 4, kTile_Block);
        fillCells(*map, 10, 11, 4, 12, kTile_Ladder);
        const datakit::CollisionBox ball = box(-8, 8, 8, -8);
        writeAnim("RopeSpike.anim", {{"Idle", 4}}, {ball, ball, ball});
    }

    RopeSpike* spikeAt(float x, float y) { return new RopeSpike(main, {x, y}, nullptr); }
};

} // namespace

TEST_F(RopeSpikeTest, IsBuiltFromItsRecordOnTheNearestColumn)
{
    registerEnemyCreators();
    // p0 of 0 starts it in the up state and 1 in the down state. Each pass removes its spike and
    // runs a frame before spawning the next one.
    for (const uint8_t p0 : {uint8_t{0}, uint8_t{1}})
    {
        SCOPED_TRACE(int(p0));
        // Built at x 12.2, it snaps to the centre of column 10, at x 10.5, and sits just above the
        // floor top at 4.
        AutoStart& record = AutoStart::create(*world, RopeSpike::kEntityType, 12.2f, 4.0f, World::kMainPlane, false);
        record.p0 = p0;
        record.spawn();
        auto* spike = dynamic_cast<RopeSpike*>(record.entity);
        ASSERT_NE(spike, nullptr);
        EXPECT_STREQ(spike->name, "kEntityType_RopeSpike");
        EXPECT_EQ(spike->getState(), p0 ? RopeSpike::kStateDown : RopeSpike::kStateUp);
        EXPECT_EQ(spike->hp, 10);
        EXPECT_EQ(spike->touchMask, 0x103);
        EXPECT_EQ(spike->getCollisionCategory(), 4);
        EXPECT_EQ(spike->floatsWhenKilled, 1);
        EXPECT_EQ(spike->despawns, 0);
        EXPECT_EQ(spike->getDepth(), 5999.0f);
        EXPECT_EQ(spike->getPosition().x, 10.5f) << "two columns to the left";
        EXPECT_NEAR(spike->getPosition().y, 4.1f, 0.05f) << "just above the floor";
        spike->remove();
        frame();
    }
}

TEST_F(RopeSpikeTest, SnapsToTheRightColumnFirstAndStaysWithoutOne)
{
    // A second rope in column 16. From 13.5 both ropes are three columns away, and the right-hand
    // one wins.
    fillCells(*map, 16, 17, 4, 12, kTile_Ladder);
    RopeSpike* between = spikeAt(13.5f, 6.0f);
    EXPECT_EQ(between->getPosition().x, 16.5f) << "columns 3 to the left and 3 to the right";
    // There is no rope column near x 30.7, so it keeps its x.
    RopeSpike* far = spikeAt(30.7f, 6.0f);
    EXPECT_EQ(far->getPosition().x, 30.7f);
    // Nothing drives it: it switches between its two states every tick.
    for (int i = 0; i < 4; ++i)
    {
        const int32_t before = far->getState();
        frame();
        EXPECT_NE(far->getState(), before);
        EXPECT_EQ(far->getVelocityY(), 0.0f);
    }
}

TEST_F(RopeSpikeTest, SlidesUpAndDownItsColumnSpinning)
{
    RopeSpike* spike = spikeAt(10.5f, 4.0f);
    frame();
    // On its first tick it moves up at kSpeed and turns one kSpinStep. Rotation grows by one step
    // per tick, so ten frames give ten steps.
    EXPECT_EQ(spike->getVelocityY(), RopeSpike::kSpeed);
    EXPECT_NEAR(spike->getRotation(), RopeSpike::kSpinStep, 1e-6f);
    frame(9);
    EXPECT_NEAR(spike->getRotation(), 10.0f * RopeSpike::kSpinStep, 1e-5f);

    // Up to where the rope ends 1.5 tiles above it: state 10 in that tick, the
    // velocity left as it was; down from the next tick.
    ASSERT_LT(framesUntil(200, [&] { return spike->getState() == RopeSpike::kStateDown; }), 201);
    EXPECT_GE(spike->getPosition().y + 1.5f, 12.0f);
    EXPECT_GT(spike->getVelocityY(), 0.0f);
    frame();
    EXPECT_EQ(spike->getVelocityY(), -RopeSpike::kSpeed);

    // With the rope running from 4 to 12 and turns 1.5 tiles from each end, the spike bounces
    // between about 5.5 and 10.5 and never leaves x 10.5.
    float lowest = spike->getPosition().y;
    float highest = lowest;
    for (int i = 0; i < 400; ++i)
    {
        frame();
        lowest = std::min(lowest, spike->getPosition().y);
        highest = std::max(highest, spike->getPosition().y);
        EXPECT_EQ(spike->getPosition().x, 10.5f);
    }
    EXPECT_LT(lowest, 6.0f);
    EXPECT_GT(lowest, 5.0f) << "turns where the rope ends 1.5 tiles below";
    EXPECT_LT(highest, 11.0f);
    EXPECT_GT(highest, 10.0f);
}

TEST_F(RopeSpikeTest, AHitStopsItForGoodWhileItKeepsSpinning)
{
    RopeSpike* spike = spikeAt(10.5f, 4.0f);
    frame(5);
    // One point of damage against its 10 hit points.
    EXPECT_EQ(spike->receiveHit(heroineHit(1)), Collidable::kHitAccepted);
    // After 80 frames it is still hurt, with 9 hit points.
    frame(80);
    EXPECT_EQ(spike->getState(), Collidable::kStateHurt);
    EXPECT_EQ(spike->hp, 9);
    // Over ten more frames its y holds within 0.05, while rotation keeps adding kSpinStep each
    // tick.
    const float y = spike->getPosition().y;
    const float turned = spike->getRotation();
    frame(10);
    EXPECT_NEAR(spike->getPosition().y, y, 0.05f);
    EXPECT_NEAR(spike->getRotation(), turned + 10.0f * RopeSpike::kSpinStep, 1e-4f);
}
