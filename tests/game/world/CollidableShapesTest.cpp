#include "game/world/Collidable.h"
#include "game/world/MultiAnim.h"
#include "game/world/Plane.h"
#include "tests/game/world/CollidableFixture.h"
#include "tests/game/world/PuppetFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using collidable_test::Body;
using collidable_test::box;

namespace
{

CollisionQuad quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d)
{
    CollisionQuad q;
    q.valid = 1;
    q.unbuilt = 0;
    q.corners[0] = a;
    q.corners[1] = b;
    q.corners[2] = c;
    q.corners[3] = d;
    return q;
}

class CollidableShapesTest : public collidable_test::CollidableTest
{
protected:
    // A room of w x h empty cells with the listed cells solid.
    void room(int32_t w, int32_t h, std::initializer_list<std::pair<int32_t, int32_t>> solid, uint8_t code = 18)
    {
        TilemapHolder holder;
        holder.tilemap = Tilemap::create(w, h);
        for (const auto& [x, y] : solid)
            holder.tilemap->setTile(x, y, code);
        main->setTilemap(holder);
    }
};

} // namespace

TEST(CollidableQuads, OnlyTheFirstQuadsNormalsSeparate)
{
    // A diamond around the origin and a square right of it: only the square's own
    // x axis separates them.
    const CollisionQuad diamond = quad({-1, 0}, {0, 1}, {1, 0}, {0, -1});
    const CollisionQuad square = Collidable::quadOfRect({1.1f, 2.1f, 0.5f, -0.5f});
    EXPECT_TRUE(Collidable::quadsOverlap(diamond, square));
    EXPECT_FALSE(Collidable::quadsOverlap(square, diamond));

    // Axis-aligned quads agree in both orders, touching edges included.
    struct Case
    {
        Rect a, b;
        bool overlap;
    };
    for (const Case& c : {Case{{0, 1, 1, 0}, {1, 2, 1, 0}, true}, Case{{0, 1, 1, 0}, {0.5f, 2, 3, 0.5f}, true},
                          Case{{0, 1, 1, 0}, {1.5f, 2, 1, 0}, false}, Case{{0, 1, 1, 0}, {0, 1, 3, 1.25f}, false}})
    {
        const CollisionQuad qa = Collidable::quadOfRect(c.a);
        EXPECT_EQ(Collidable::quadsOverlap(qa, Collidable::quadOfRect(c.b)), c.overlap);
        EXPECT_EQ(Collidable::quadOverlapsRect(qa, c.b), c.overlap);
        EXPECT_EQ(Collidable::rectOverlapsQuad(c.b, qa), c.overlap);
    }

    // A default quad is unbuilt and overlaps nothing, not even itself; a quad of a
    // box without area is not valid.
    const CollisionQuad unbuilt;
    EXPECT_FALSE(Collidable::quadsOverlap(unbuilt, unbuilt));
    EXPECT_FALSE(Collidable::quadsOverlap(unbuilt, square));
    EXPECT_FALSE(Collidable::quadsOverlap(square, unbuilt));
    CollisionQuad flat;
    makeCollisionQuad(0.5f, 0.0f, 0.0f, 1.0f, 0.0f, flat);
    EXPECT_FALSE(Collidable::quadsOverlap(flat, square));
    EXPECT_FALSE(Collidable::rectOverlapsQuad({1.5f, 1.5f, 1.0f, 0.0f}, square));
}

TEST_F(CollidableShapesTest, BoxesInWorldSpaceAndTheirCentresSizesAndOffsets)
{
    Body* b = make(3.0f, 2.0f, boxes("Boxes", box(-16, 32, 16, -8)));
    Rect r;
    b->getCollisionBox(r, Collidable::kBoxBody);
    EXPECT_EQ(r, (Rect{2.0f, 5.0f, 3.0f, 1.5f}));
    b->getLocalCollisionBox(r, Collidable::kBoxBody);
    EXPECT_EQ(r, (Rect{-1.0f, 2.0f, 1.0f, -0.5f}));
    Collidable::Position v;
    b->getBoxCentre(v, Collidable::kBoxBody);
    EXPECT_EQ(v, (Collidable::Position{3.5f, 2.25f}));
    b->getBoxHalfSize(v, Collidable::kBoxBody);
    EXPECT_EQ(v, (Collidable::Position{1.5f, 0.75f}));
    b->getBoxOffset(v, Collidable::kBoxBody);
    EXPECT_EQ(v, (Collidable::Position{0.5f, 0.25f}));

    // A missing box sits at the position without area.
    b->getCollisionBox(r, Collidable::kBoxAttack);
    EXPECT_EQ(r, (Rect{3.0f, 3.0f, 2.0f, 2.0f}));
    b->getBoxCentre(v, Collidable::kBoxAttack);
    EXPECT_EQ(v, (Collidable::Position{3.0f, 2.0f}));
    b->getBoxHalfSize(v, Collidable::kBoxAttack);
    EXPECT_EQ(v, (Collidable::Position{0.0f, 0.0f}));
    b->getBoxOffset(v, Collidable::kBoxAttack);
    EXPECT_EQ(v, (Collidable::Position{0.0f, 0.0f}));
}

TEST_F(CollidableShapesTest, OverlapsOfBodies)
{
    const std::string shape = boxes("Unit", box(-8, 8, 16, 0));
    const std::string thin = boxes("Thin", box(0, 0, 16, 0));
    Body* a = make(0.0f, 0.0f, shape);
    Body* touching = make(1.0f, 0.0f, shape); // shares the edge x = 0.5
    Body* apart = make(1.25f, 0.0f, shape);
    Body* zeroWidth = make(0.0f, 0.0f, thin);
    EXPECT_TRUE(a->overlaps(touching, 0, 0));
    EXPECT_TRUE(touching->overlaps(a, 0, 0));
    EXPECT_FALSE(a->overlaps(apart, 0, 0));
    EXPECT_FALSE(a->overlaps(zeroWidth, 0, 0));
    EXPECT_FALSE(zeroWidth->overlaps(a, 0, 0));
    EXPECT_FALSE(a->overlaps(a, 0, 0));
    EXPECT_TRUE(a->overlapsRotated(touching, 0, 0));
    EXPECT_FALSE(a->overlapsRotated(apart, 0, 0));

    // Frozen for one tick: no overlaps and no attack hits until integrate clears it.
    a->frozen = 1;
    EXPECT_FALSE(a->overlaps(touching, 0, 0));
    EXPECT_FALSE(a->attackHits(Collidable::quadOfRect({-5, 5, 5, -5}), touching));
    a->integrate();
    EXPECT_TRUE(a->overlaps(touching, 0, 0));
}

TEST_F(CollidableShapesTest, AttackHitsTheHurtBoxTurnedWithTheVictim)
{
    // A hurt box 4 tiles wide and a quarter tile high, to the right of the position.
    Body* victim = make(0.0f, 0.0f, boxes("Bar", {}, {}, box(0, 64, 2, -2)));
    const CollisionQuad above = Collidable::quadOfRect({-0.25f, 0.25f, 3.5f, 2.5f});
    const CollisionQuad right = Collidable::quadOfRect({2.5f, 3.0f, 0.5f, -0.5f});
    EXPECT_FALSE(victim->attackHits(above, victim));
    EXPECT_TRUE(victim->attackHits(right, victim));
    // Turned a quarter turn counter-clockwise, the bar stands above the position.
    victim->setRotation(-1.5707964f);
    EXPECT_FALSE(victim->attackHits(right, victim));
    EXPECT_TRUE(victim->attackHits(above, victim));
}

TEST_F(CollidableShapesTest, AnOthersPuppetNarrowsTheTestsToItsNodes)
{
    // The victim's own boxes are four tiles square; its puppet has one node a tile to
    // the right, with a body box a quarter tile square and no hurt box.
    Body* victim = make(0.0f, 0.0f, boxes("Big", box(-32, 32, 32, -32), {}, box(-32, 32, 32, -32)));
    boxes("Small", box(-4, 4, 4, -4));
    write("One.bmanm", puppet_test::nodesAt({{16, 0}}));
    victim->loadMultiAnim("One.bmanm", "Small.anim", {0.0f, 0.0f}, 5950.0f, 120.0f, {});
    ASSERT_EQ(victim->getMultiAnim()->playLooping("hold", false), 0);
    victim->getMultiAnim()->update();

    const std::string unit = boxes("Unit", box(-8, 8, 8, -8));
    Body* atNode = make(1.0f, 0.0f, unit);
    Body* besideNode = make(-1.0f, 0.0f, unit);
    EXPECT_TRUE(atNode->overlaps(victim, 0, 0));
    EXPECT_FALSE(besideNode->overlaps(victim, 0, 0)) << "inside the own box, away from the node";
    EXPECT_TRUE(atNode->overlapsRotated(victim, 0, 0));
    EXPECT_FALSE(besideNode->overlapsRotated(victim, 0, 0));
    // Without a hurt box on any node nothing hits, not even over the node.
    EXPECT_FALSE(atNode->attackHits(Collidable::quadOfRect({0.5f, 1.5f, 0.5f, -0.5f}), victim));
    // The victim's plain boxes still decide for bodies without a puppet.
    EXPECT_TRUE(victim->overlaps(besideNode, 0, 0));
}

TEST_F(CollidableShapesTest, IntegrateAppliesAccelerationFrictionAndSteering)
{
    Body* b = make(0.0f, 0.0f);
    b->setVelocityXY(1.0f, -2.0f);
    b->integrate();
    EXPECT_EQ(b->getVelocity(), (Collidable::Position{0.5f, -1.0f}));
    EXPECT_EQ(b->getPosition(), (Collidable::Position{0.5f, -1.0f}));

    // Steered: the velocity moves half way to the target and is not damped again.
    b->steerVelocityX(2.5f);
    EXPECT_EQ(b->getVelocityX(), 1.5f);
    b->integrate();
    EXPECT_EQ(b->getVelocity(), (Collidable::Position{1.5f, -1.0f}));
    b->steerVelocity({0.0f, 0.0f});
    EXPECT_EQ(b->getVelocity(), (Collidable::Position{0.75f, -0.5f}));

    // Frozen: nothing moves this tick; friction 0 keeps the velocity.
    b->setFriction(0.0f);
    b->setAccelerationXY(0.25f, 0.0f);
    b->frozen = 1;
    const Collidable::Position before = b->getPosition();
    b->integrate();
    EXPECT_EQ(b->getPosition(), before);
    b->integrate();
    EXPECT_EQ(b->getVelocity(), (Collidable::Position{1.0f, -0.5f}));
    EXPECT_EQ(b->getPosition(), (Collidable::Position{before.x + 1.0f, before.y - 0.5f}));
}

TEST_F(CollidableShapesTest, TheTileMoveStopsAFallButNotARise)
{
    room(8, 8, {{2, 0}, {3, 0}, {4, 0}});
    const std::string shape = boxes("Crate", box(-8, 8, 16, 0));
    Body* b = make(3.5f, 1.5f, shape);
    b->setCollisionMask(Collidable::kTouchTileMove);
    b->updateCollision(); // remembers the box
    EXPECT_EQ(b->movedLastTick, 0);

    b->setPosition({3.5f, 0.75f});
    b->setVelocityXY(0.0f, -0.75f);
    b->updateCollision();
    EXPECT_EQ(b->movedLastTick, 1);
    EXPECT_NEAR(b->getPosition().y, 1.0f, 0.01f);
    EXPECT_EQ(b->getVelocityY(), 0.0f);
    EXPECT_EQ(b->getGroundTile(), 18);
    EXPECT_EQ(b->getCeilingTile(), 0);

    // Rising into a ceiling stops the rise; a body pushed up out of the floor keeps
    // its upward speed.
    room(8, 8, {{3, 3}});
    b->setPosition({3.5f, 1.75f});
    b->havePreviousBox = 0;
    EXPECT_FALSE(b->moveAndCollide());
    b->setPosition({3.5f, 2.25f});
    b->setVelocityXY(0.0f, 0.5f);
    EXPECT_TRUE(b->moveAndCollide());
    EXPECT_NEAR(b->getPosition().y, 2.0f, 0.01f);
    EXPECT_EQ(b->getVelocityY(), 0.0f);
    EXPECT_EQ(b->getCeilingTile(), 18);

    room(8, 8, {{3, 0}}, 19);
    b->havePreviousBox = 0;
    b->setPosition({3.5f, 0.75f});
    b->setVelocityXY(0.0f, 0.25f);
    EXPECT_TRUE(b->moveAndCollide());
    EXPECT_EQ(b->getVelocityY(), 0.25f);
    EXPECT_EQ(b->getGroundTile(), 19);
}

TEST_F(CollidableShapesTest, TheTileMoveResolvesAFloorAndWallCorner)
{
    // A floor along row 0 and a wall in column 4.
    room(8, 8, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}, {4, 2}});
    Body* b = make(3.5f, 1.0f, boxes("Crate", box(-8, 8, 16, 0)));
    b->moveAndCollide();
    // Down and right into the corner at once.
    b->setPosition({3.75f, 0.75f});
    b->setVelocityXY(0.25f, -0.25f);
    EXPECT_TRUE(b->moveAndCollide());
    EXPECT_NEAR(b->getPosition().x, 3.5f, 0.01f);
    EXPECT_NEAR(b->getPosition().y, 1.0f, 0.01f);
    EXPECT_NE(b->getGroundTile(), 0);
    EXPECT_NE(b->getWallTile(), 0);
    // Nothing moves while frozen.
    b->setPosition({3.75f, 0.75f});
    b->frozen = 1;
    EXPECT_FALSE(b->moveAndCollide());
    EXPECT_EQ(b->getPosition(), (Collidable::Position{3.75f, 0.75f}));
}

TEST_F(CollidableShapesTest, CastRayMarchesToTheFirstTile)
{
    room(16, 8, {{10, 2}});
    Body* b = make(0.0f, 0.0f);
    TileHit hit;
    EXPECT_TRUE(b->castRay(hit, 2.5f, 2.5f, 1.0f, 0.0f, 12.0f, 0.25f));
    EXPECT_EQ(hit.hit, 1);
    EXPECT_EQ(hit.cellX, 10);
    EXPECT_EQ(hit.cellY, 2);
    EXPECT_LE(hit.x, 10.0f);
    // Too short to reach it.
    EXPECT_FALSE(b->castRay(hit, 2.5f, 2.5f, 1.0f, 0.0f, 7.0f, 0.25f));
    EXPECT_EQ(hit.hit, 0);

    struct Case
    {
        const char* name;
        float dirX, dirY, distance, step;
    };
    for (const Case& c : {Case{"distance 0", 1, 0, 0, 0.25f}, Case{"negative distance", 1, 0, -3, 0.25f},
                          Case{"step 0", 1, 0, 12, 0}, Case{"negative step", 1, 0, 12, -0.25f},
                          Case{"zero direction", 0, 0, 12, 0.25f}, Case{"endless distance", 1, 0, INFINITY, 0.25f}})
    {
        hit.hit = 7;
        EXPECT_FALSE(b->castRay(hit, 9.5f, 2.5f, c.dirX, c.dirY, c.distance, c.step)) << c.name;
        EXPECT_EQ(hit.hit, 0) << c.name;
    }
}
