/*
 * Tests for the dungeon collision body, run through the BodyTest fixture. Each test builds a small
 * tilemap with setFilledMap or setMap and places a Body with bodyAt. It then either steps the
 * world with run, runUntil or world->update, or calls one step such as integrate, followSlope,
 * updateQuicksand, traceTiles or findClimbable directly. The checks read position, velocity and
 * the ground, wall and other fields that the step leaves behind. Row 0 is the bottom row and y
 * grows upward, as the landing heights show.
 */
#include "game/world/AutoStart.h"
#include "tests/game/world/BodyFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Adds only the Body alias; the map, spawn and stepping helpers all come from BodyTest.
class DungeonCollidableTest : public entity_test::BodyTest
{
protected:
    using Body = entity_test::Body;
};

} // namespace

TEST_F(DungeonCollidableTest, AFallAtFullSpeedLandsOnAWholeTile)
{
    // Solid rows 0 and 1 put the floor's top at y 2. The body starts at 9.3 already at its fall
    // cap, so this checks that a fast fall ends exactly on the top face.
    setFilledMap(5, 12);
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 2; ++y)
            main->getTilemap()->setTile(x, y, kTile_Block);
    Body* body = bodyAt(2.5f, 9.3f);
    // The newly placed body is the head of the world's dungeon collidable list.
    EXPECT_EQ(world->getFirstDungeonCollidable(), body);
    body->setVelocityY(-body->maxFallSpeed);
    // Steps at most 60 frames and stops on the first frame that has any ground tile.
    runUntil(60, [&] { return body->getGroundTile() != 0; });
    EXPECT_EQ(body->getGroundTile(), kTile_Block);
    EXPECT_EQ(body->getVelocityY(), 0.0f);
    EXPECT_EQ(body->getPosition().y, 2.0f);
    EXPECT_TRUE(body->isOnGround());
    EXPECT_EQ(body->feetCodes, tileBit(kTile_Block));
    EXPECT_FLOAT_EQ(body->groundDistance, 1.0f) << "above the bottom of the floor's top cell";
    // Five more frames on the floor must neither sink the body nor lift it off.
    run(5);
    EXPECT_EQ(body->getPosition().y, 2.0f) << "it stays";
}

TEST_F(DungeonCollidableTest, PitsAndLavaCallOnDeathTileUnlessLavaProof)
{
    struct Case
    {
        uint8_t floor;
        bool lavaProof;
        bool dies;
    };
    // Pit and lava kill the body, except lava when lavaProof is set; that body rests on the lava
    // as on a floor.
    const Case cases[] = {{kTile_Pit, false, true}, {kTile_Lava, false, true}, {kTile_Lava, true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.floor));
        Tilemap& map = setFilledMap(5, 8);
        for (int x = 0; x < 5; ++x)
            map.setTile(x, 0, c.floor), map.setTile(x, 1, c.floor);
        Body* body = bodyAt(2.5f, 5.0f);
        body->lavaProof = c.lavaProof;
        // 40 frames give the fall from 5.0 down to the surface at 2.0 time to finish.
        run(40);
        // Any nonzero deathTiles count means the death-tile callback ran.
        EXPECT_EQ(body->deathTiles > 0, c.dies);
        if (!c.dies)
        {
            EXPECT_EQ(body->getPosition().y, 2.0f);
            EXPECT_EQ(body->getGroundTile(), kTile_Lava);
        }
        // Each case builds a new map and body, so this case's body is deleted here.
        delete body;
    }
}

TEST_F(DungeonCollidableTest, OneWayPlatformPassedFromBelowLandedOnAndDroppedThrough)
{
    // Floor rows 0; a one-way platform in row 4.
    Tilemap& map = setFilledMap(5, 12);
    for (int x = 0; x < 5; ++x)
        map.setTile(x, 0, kTile_Block), map.setTile(x, 4, kTile_OneWay);
    // The body starts standing on the floor at y 1, and the upward 0.5 is a jump that carries it
    // up through row 4.
    Body* body = bodyAt(2.5f, 1.0f);
    body->setVelocityY(0.5f);
    float highest = 0.0f;
    runUntil(120, [&] {
        highest = std::max(highest, body->getPosition().y);
        // Ends only after the body has been above the platform's top at 5 and has ground again,
        // which happens on the way down.
        return highest > 5.0f && body->getGroundTile() != 0;
    });
    EXPECT_GT(highest, 5.0f) << "the jump went through the platform";
    EXPECT_EQ(body->getPosition().y, 5.0f) << "and landed on it";
    EXPECT_EQ(body->getGroundTile(), kTile_OneWay);
    EXPECT_TRUE(body->canDropThrough());

    // Drops through for 6 ticks. The loop below shows that dropThroughTicks stays above 0 while
    // the feet are inside the platform's cell, even past those 6 ticks.
    body->dropThrough(6);
    EXPECT_TRUE(body->isDroppingThrough());
    int framesInCell = 0;
    runUntil(120, [&] {
        // A y between 4 and 5 means the feet are inside row 4, the platform's cell.
        if (body->getPosition().y < 5.0f && body->getPosition().y > 4.0f)
        {
            ++framesInCell;
            EXPECT_GT(body->dropThroughTicks, 0u) << "the drop lasts while the feet are in the platform";
        }
        return body->getGroundTile() != 0;
    });
    EXPECT_GT(framesInCell, 6) << "a fall from rest takes longer than 6 ticks to leave the cell";
    EXPECT_EQ(body->getPosition().y, 1.0f) << "it fell to the floor";
    EXPECT_FALSE(body->canDropThrough());
}

TEST_F(DungeonCollidableTest, ARisingSlopePairIsFollowedAsOneLine)
{
    // Floor row 0; a rising pair 23, 22 in row 1 (from (2, 1) to (4, 2)), then a ledge at 2.
    Tilemap& map = setFilledMap(8, 8);
    for (int x = 0; x < 8; ++x)
        map.setTile(x, 0, kTile_Block);
    map.setTile(2, 1, kTile_SlopeUpLower);
    map.setTile(3, 1, kTile_SlopeUpUpper);
    for (int x = 4; x < 8; ++x)
        map.setTile(x, 1, kTile_Block);
    Body* body = bodyAt(1.0f, 1.0f);
    body->slopesEnabled = 1;
    body->setFriction(0.0f);
    // Probing at (2.2, 1.05), inside the lower slope tile, returns both tiles joined as one
    // segment from (2, 1) to (4, 2), carrying the lower tile's code.
    const DungeonCollidable::SlopeSegment segment = body->findSlopeSegment({2.2f, 1.05f}, {2.2f, 1.05f});
    EXPECT_EQ(segment.code, kTile_SlopeUpLower);
    EXPECT_EQ(segment.a.x, 2.0f);
    EXPECT_EQ(segment.a.y, 1.0f);
    EXPECT_EQ(segment.b.x, 4.0f);
    EXPECT_EQ(segment.b.y, 2.0f);

    int slopeFrames = 0;
    // The x speed is reset to 0.05 every frame and friction is 0, so the body walks right at a
    // steady pace.
    runUntil(200, [&] {
        body->setVelocityX(0.05f);
        const float x = body->getPosition().x;
        const float y = body->getPosition().y;
        if (x > 2.1f && x < 3.9f)
        {
            ++slopeFrames;
            EXPECT_EQ(body->onSlopeResult, 1) << "no box move on the slope at x " << x;
            // The line rises 1 over 2 tiles, so at x 3 the feet should be at 1.5, give or take a
            // pixel (1/16 tile).
            EXPECT_NEAR(y, 1.0f + (x - 2.0f) * 0.5f, 1.0f / 16.0f) << x;
        }
        return x > 5.0f;
    });
    // Crossing from 2.1 to 3.9 at 0.05 per frame takes about 36 frames, so more than 30 shows the
    // slope was walked rather than skipped.
    EXPECT_GT(slopeFrames, 30);
    EXPECT_EQ(body->getPosition().y, 2.0f) << "on the ledge after the slope";
}

TEST_F(DungeonCollidableTest, DamageTilesPushOutAndHitAndCode26StopsOnlyTheBodiesThatAskIt)
{
    struct Case
    {
        uint8_t wall;
        bool passCode26;
        bool stopped;
        bool hit;
    };
    // The damage wall stops and hits the body even with passCode26 set. The barrier tile never
    // hits and stops the body only when passCode26 is false.
    const Case cases[] = {
        {kTile_Damage, true, true, true},
        {kTile_PlayerBarrier, false, true, false},
        {kTile_PlayerBarrier, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.wall) << " pass26 " << c.passCode26);
        Tilemap& map = setFilledMap(10, 6);
        for (int x = 0; x < 10; ++x)
            map.setTile(x, 0, kTile_Block);
        for (int y = 1; y < 6; ++y)
            map.setTile(5, y, c.wall);
        Body* body = bodyAt(3.0f, 1.0f);
        body->passCode26 = c.passCode26;
        body->setFriction(0.0f);
        runUntil(60, [&] {
            // Pushes right every frame. Only a body that has gone through the wall can get past x
            // 7 and end the loop early.
            body->setVelocityX(0.1f);
            return body->getPosition().x > 7.0f;
        });
        EXPECT_EQ(body->getPosition().x < 4.6f, c.stopped) << body->getPosition().x;
        if (c.stopped)
        {
            EXPECT_EQ(body->getWallTile(), c.wall);
        }
        EXPECT_EQ(!body->hitsBy.empty(), c.hit);
        if (c.hit)
        {
            // The first hit is credited to the death-tile entity type.
            EXPECT_EQ(body->hitsBy[0], kEntityType_DeathTile);
        }
        delete body;
    }
}

TEST_F(DungeonCollidableTest, IceSlopeSlideStartsAtASixteenthOfATileAndGainsTenPercent)
{
    Tilemap& map = setFilledMap(4, 4);
    map.setTile(1, 1, kTile_IceSlopeDownUpper);
    // Feet at 1.7 put the body inside cell (1, 1), the ice slope tile.
    Body* body = bodyAt(1.5f, 1.7f);
    body->slopesEnabled = 1;
    // The expected speed starts at 1/32 and is multiplied by 1.1 before each check, so the first
    // call should give 0.034375. It is still under 0.375 after 26 calls (about 0.372), reaches
    // about 0.41 on the 27th call and holds there.
    float expected = 1.0f / 32.0f;
    for (int i = 0; i < 40; ++i)
    {
        ASSERT_TRUE(body->followSlope());
        if (expected < 0.375f)
            expected *= 1.1f;
        EXPECT_FLOAT_EQ(body->getVelocityX(), expected) << i;
        EXPECT_LT(body->getVelocityY(), 0.0f);
        EXPECT_TRUE(body->onIceSlope);
    }
    EXPECT_GE(expected, 0.375f) << "the speed reached its top";

    // With iceSlideOff set, the y speed is the x speed times the tangent of -π/8: 0.2 × tan(-π/8)
    // ≈ -0.083.
    body->iceSlideOff = 1;
    body->setVelocity({0.2f, 0.0f});
    ASSERT_TRUE(body->followSlope());
    EXPECT_FLOAT_EQ(body->getVelocityY(), 0.2f * std::tan(-0.125f * 3.14159265f)) << "followed like a plain slope";
}

TEST_F(DungeonCollidableTest, QuicksandSlowsAndSwallows)
{
    Tilemap& map = setFilledMap(4, 4);
    map.setTile(1, 1, kTile_Quicksand);
    map.setTile(1, 0, kTile_Block);
    struct Case
    {
        float feet;
        uint8_t level;
    };
    // Level 1 in the lowest pixel row, 15 in the second highest; the highest row
    // probes the cell above; feet just under the cell are at level 1.
    const Case cases[] = {{1.0f, 1}, {1.1875f, 4}, {1.3125f, 6}, {1.875f, 15}, {1.9375f, 0}, {0.8f, 1}, {2.2f, 0}};
    // Each case runs updateQuicksand alone on a fresh body. For example, feet at 1.1875 are 3/16
    // into the cell, in its fourth pixel row, so the level is 4.
    for (const Case& c : cases)
    {
        Body* body = bodyAt(1.5f, c.feet);
        body->updateQuicksand();
        EXPECT_EQ(body->quicksandLevel, c.level) << c.feet;
        delete body;
    }
    Body* body = bodyAt(1.5f, 1.1875f);
    body->setFriction(0.0f);
    body->updateQuicksand();
    body->setVelocity({0.2f, 0.0f});
    // At level 4 integrate keeps 4/16 of the x speed, so 0.2 becomes 0.05, and the body sinks 1/32
    // per step.
    body->integrate();
    EXPECT_FLOAT_EQ(body->getVelocityX(), 0.05f);
    EXPECT_FLOAT_EQ(body->getVelocityY(), -1.0f / 32.0f);
    EXPECT_FLOAT_EQ(body->getPosition().y, 1.1875f - 1.0f / 32.0f);
    body->setVelocity({0.0f, 0.4f});
    body->integrate();
    // Moving up, the 0.025 of gravity is taken off first and then a quarter is kept: (0.4 - 0.025)
    // × 0.25 = 0.09375.
    EXPECT_FLOAT_EQ(body->getVelocityY(), (0.4f - 0.025f) * 0.25f) << "moving up keeps a quarter";
    EXPECT_TRUE(body->followSlope() == false) << "slopes are off";
    body->slopesEnabled = 1;
    EXPECT_TRUE(body->followSlope()) << "held by the quicksand";
}

TEST_F(DungeonCollidableTest, IntegrationFrictionCarryAndKnockback)
{
    setFilledMap(4, 4);
    Body* body = bodyAt(1.5f, 2.0f);
    body->disableGravity();
    // Setting groundTile directly puts the body on ice with no tile in the map.
    body->groundTile = kTile_Ice;
    body->setVelocity({0.4f, 0.0f});
    EXPECT_FLOAT_EQ(body->getFriction(), 0.25f) << "half the friction on ice";
    body->integrate();
    // Friction 0.25 takes 0.4 down to 0.3, and the position moves by the new speed: 1.5 + 0.3 =
    // 1.8.
    EXPECT_FLOAT_EQ(body->getVelocityX(), 0.3f);
    EXPECT_FLOAT_EQ(body->getPosition().x, 1.8f);
    body->groundTile = 0;
    EXPECT_EQ(body->getFriction(), 0.0f) << "none in the air";

    body->setVelocity({0.001f, -0.001f});
    body->integrate();
    EXPECT_EQ(body->getVelocityX(), 0.0f) << "tiny speeds stop";
    EXPECT_EQ(body->getVelocityY(), 0.0f);

    body->setCarryOff(false);
    // The carry (0.1, -0.2) moves the body from 2.0 down to 1.8. Because the carry points down,
    // its y becomes the body's own velocity and the carry's x is cleared.
    body->setCarryVelocity({0.1f, -0.2f});
    body->integrate();
    EXPECT_FLOAT_EQ(body->getPosition().y, 1.8f);
    EXPECT_FLOAT_EQ(body->getVelocityY(), -0.2f) << "a falling carry becomes the body's own fall";
    EXPECT_EQ(body->getCarryVelocity().x, 0.0f);

    // One step decays a knockback of 0.5 to 0.45.
    body->setKnockback(0.5f, 0.0f);
    body->setVelocity({});
    body->integrate();
    EXPECT_FLOAT_EQ(body->knockback.x, 0.45f);
    // freeze makes the next integrate move nothing, and that step also resets frozen to 0.
    body->freeze();
    const float x = body->getPosition().x;
    body->integrate();
    EXPECT_EQ(body->getPosition().x, x) << "frozen: nothing moves";
    EXPECT_EQ(body->frozen, 0);
}

TEST_F(DungeonCollidableTest, LaddersRopesAndTheSpawnRecord)
{
    Tilemap& map = setFilledMap(6, 6);
    map.setTile(2, 1, kTile_Ladder);
    map.setTile(4, 1, kTile_Rope);
    struct Case
    {
        float x, y;
        bool checkBelow;
        int32_t found;
        float column;
    };
    const Case cases[] = {
        {2.5f, 1.2f, false, 1, 2.5f}, {2.5f, 0.5f, false, 1, 2.5f},  // the box's upper part reaches the ladder
        {4.5f, 1.2f, false, 2, 4.5f}, {4.2f, 0.9f, true, 2, 4.5f},   // a rope only at the feet, or just below
        {3.2f, 0.9f, true, 1, 2.5f},  {0.5f, 1.2f, true, 0, 0.5f},   // the column to the left
    };
    for (const Case& c : cases)
    {
        Body* body = bodyAt(c.x, c.y);
        // findClimbable returns 1 for a ladder, 2 for a rope and 0 for nothing, and sets
        // climbColumnX to the found column's centre. When nothing is found, climbColumnX is the
        // body's own x.
        EXPECT_EQ(body->findClimbable(c.checkBelow, 0.0f), c.found) << c.x << ", " << c.y;
        EXPECT_EQ(body->climbColumnX, c.column) << c.x << ", " << c.y;
        EXPECT_EQ(body->climbProbe, c.found != 0 ? 1 : 0);
        delete body;
    }

    // With snapsToFloor set on the record, a body spawned from it at y 3.4 ends at 3.0625, which
    // is 3 plus 1/16.
    AutoStart& record = AutoStart::create(*world, 11, 2.0f, 3.4f, World::kMainPlane, false);
    record.snapsToFloor = 1;
    Body* snapped = bodyAt(2.0f, 3.4f, &record);
    EXPECT_FLOAT_EQ(snapped->getPosition().y, 3.0625f);
    delete snapped;
    // Deleting the only body leaves the world's dungeon collidable list empty.
    EXPECT_EQ(world->getFirstDungeonCollidable(), nullptr);
}

TEST_F(DungeonCollidableTest, ThePointMoverStopsAtTheFaceItEnteredThrough)
{
    Tilemap& map = setFilledMap(8, 8);
    // Rows 0 and 1 form a floor whose top is at 2. Column 5 is a wall from row 2 to row 5 with its
    // left face at x 5.
    for (int x = 0; x < 8; ++x)
        map.setTile(x, 0, kTile_Block), map.setTile(x, 1, kTile_Block);
    for (int y = 2; y < 6; ++y)
        map.setTile(5, y, kTile_Block);
    struct Case
    {
        const char* what;
        Drawable::Position spawn, moved, velocity;
        bool bounce;
        Drawable::Position stop, after;
        int32_t ground, wall;
    };
    // Each case moves the shard straight from spawn to moved, and traceTiles must stop it at the
    // first face crossed along that path.
    const Case cases[] = {
        {"a drop lands on the top face", {2.5f, 3.0f}, {2.5f, 1.5f}, {0.0f, -0.5f}, false, {2.5f, 2.0f}, {0.0f, 0.0f},
         kTile_Block, 0},
        {"a slanted drop bounces at half speed", {2.5f, 3.0f}, {2.7f, 1.5f}, {0.2f, -0.5f}, true,
         {2.5f + 0.2f / 1.5f, 2.0f}, {0.1f, 0.25f}, kTile_Block, 0},
        {"a throw to the right stops a pixel before the wall", {4.0f, 3.0f}, {5.3f, 3.0f}, {0.5f, 0.0f}, false,
         {5.0f - 0.0625f, 3.0f}, {0.0f, 0.0f}, 0, kTile_Block},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Body* shard = bodyAt(c.spawn.x, c.spawn.y);
        shard->setPosition(c.moved);
        shard->setVelocity(c.velocity);
        // In the slanted case the path meets y 2 after 1.0 of its 1.5 drop, so the stop x is 2.5 +
        // 0.2 / 1.5. The velocity (0.2, -0.5) comes back as (0.1, 0.25): y is reversed and both
        // parts are halved.
        EXPECT_TRUE(shard->traceTiles(c.bounce, c.bounce, 0.5f, false));
        EXPECT_NEAR(shard->getPosition().x, c.stop.x, 1e-5f);
        EXPECT_NEAR(shard->getPosition().y, c.stop.y, 1e-5f);
        EXPECT_NEAR(shard->getVelocityX(), c.after.x, 1e-5f);
        EXPECT_NEAR(shard->getVelocityY(), c.after.y, 1e-5f);
        EXPECT_EQ(shard->getGroundTile(), c.ground);
        EXPECT_EQ(shard->getWallTile(), c.wall);
        // The next move starts from where it stopped: in open air nothing is met.
        shard->setPosition({shard->getPosition().x, shard->getPosition().y + 0.5f});
        EXPECT_FALSE(shard->traceTiles(false, false, 1.0f, false));
        delete shard;
    }
}

TEST_F(DungeonCollidableTest, LandingsBesideAPoolsWallNeverEndInsideTheWall)
{
    // A floor at y 3 on the left, a wall two cells higher in column 6 and a pool of water
    // right of it, as at the hub's pool. A body falls at the wall's left face, its top
    // and its right face from every sixteenth of a tile, drifting left, straight down or
    // right; wherever it comes to rest, in the air, on the floor, on the wall or in the
    // water, no part of its box is inside a solid cell. Bodies: a tile's box from the
    // feet, and the heroine's shape, 2.5 tiles tall with its bottom a tile below its
    // position, which spans three cells of the wall at once.
    const std::vector<std::string> poolBelowTheTop = {
        ". . . . . . . . . . . .",  ". . . . . . . . . . . .",  ". . . . . . . . . . . .",
        ". . . . . . . . . . . .",  ". . . . . . . . . . . .",  ". . . . . . . . . . . .",
        ". . . . . . 18 . . . . 18", ". . . . . . 18 24 24 24 24 18",
        "18 18 18 18 18 18 18 24 24 24 24 18", "18 18 18 18 18 18 18 24 24 24 24 18",
        "18 18 18 18 18 18 18 18 18 18 18 18",
    };
    const std::vector<std::string> poolFullToTheTop = {
        ". . . . . . . . . . . .",  ". . . . . . . . . . . .",  ". . . . . . . . . . . .",
        ". . . . . . . . . . . .",  ". . . . . . . . . . . .",  ". . . . . . . . . . . .",
        ". . . . . . 18 24 24 24 24 18", ". . . . . . 18 24 24 24 24 18",
        "18 18 18 18 18 18 18 24 24 24 24 18", "18 18 18 18 18 18 18 24 24 24 24 18",
        "18 18 18 18 18 18 18 18 18 18 18 18",
    };
    write("TallBody.anim", entity_test::anim(1, {{"Idle", 0, 1}}));
    datakit::CollisionFrame tallFrame{};
    // At 16 pixels to a tile, -16 and 24 put the box's bottom 1 tile below the position and its
    // top 1.5 above, which are the bottom and top the tall cases list.
    tallFrame[0] = entity_test::box(-8, 8, 24, -16);
    write("TallBody.kxab", datakit::writeAnimCollision({{"Idle", {tallFrame}, 0}}));
    const struct
    {
        const char* name;
        const char* anim; // "" keeps the fixture's one-tile body
        float bottom, top; // the box from the position
        const std::vector<std::string>& rows;
    } cases[] = {
        {"a tile's body, the pool a cell below the wall's top", "", 0.0f, 1.0f, poolBelowTheTop},
        {"a tile's body, the pool full to the wall's top", "", 0.0f, 1.0f, poolFullToTheTop},
        {"her shape, the pool a cell below the wall's top", "TallBody.anim", -1.0f, 1.5f, poolBelowTheTop},
        {"her shape, the pool full to the wall's top", "TallBody.anim", -1.0f, 1.5f, poolFullToTheTop},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        setMap(c.rows);
        const Tilemap& map = *main->getTilemap();
        // Only kTile_Block counts as solid here; water cells do not.
        auto solidAt = [&map](float x, float y) {
            return map.getTile(static_cast<int32_t>(std::floor(x)), static_cast<int32_t>(std::floor(y))) ==
                   kTile_Block;
        };
        // A hair inside the box's edges, at its corners, middles and every half tile up.
        auto boxInsideSolid = [&](const Drawable::Position& p) {
            constexpr float kHair = 1.0f / 64.0f;
            for (float dx : {-0.5f + kHair, 0.0f, 0.5f - kHair})
            {
                // Samples every half tile from just above the bottom, then checks the top edge on
                // its own, because the half-tile steps can stop short of it.
                for (float y = c.bottom + kHair; y < c.top; y += 0.5f)
                    if (solidAt(p.x + dx, p.y + y))
                        return true;
                if (solidAt(p.x + dx, p.y + c.top - kHair))
                    return true;
            }
            return false;
        };
        // There are 41 start points, from x 5 to 7.5 in sixteenths, covering the wall's left face
        // at 6, its top, and its right face at 7.
        for (float drift : {-0.125f, 0.0f, 0.125f})
            for (int step = 0; step <= 40; ++step)
            {
                const float x = 5.0f + float(step) / 16.0f;
                SCOPED_TRACE(testing::Message() << "from x " << x << " drifting " << drift);
                Body* body = bodyAt(x, 9.0f);
                // An empty anim name keeps the fixture's one-tile box; otherwise loadAnim brings
                // in the tall collision box.
                if (c.anim[0] != '\0')
                    body->loadAnim(c.anim, {}, {}, {});
                body->setVelocityX(drift);
                for (int frame = 0; frame < 90; ++frame)
                {
                    world->update();
                    const Drawable::Position p = body->getPosition();
                    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
                    Rect shape;
                    body->getCollisionBox(shape, 0);
                    // Confirms the tall box is really in use before the inside-wall check is
                    // trusted.
                    ASSERT_FLOAT_EQ(shape.bottom - p.y, c.bottom) << "the body has the case's box";
                    ASSERT_FALSE(boxInsideSolid(p)) << "at frame " << frame << ": (" << p.x << ", " << p.y << ")";
                }
                delete body;
            }
    }
}
