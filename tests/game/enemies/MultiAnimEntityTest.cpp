/*
 * Tests MultiAnimEntity through a small Puppet subclass loaded from "Pair.bmanm", a puppet with
 * two nodes 16 pixels either side of its origin, one tile each way. Box files written by the
 * fixture give each node body, attack and hurt boxes, or a body box alone. The tests check that
 * puppets join and leave the world's multi-anim list, and that position, tint and flash reach the
 * puppet's nodes. Collision boxes and overlaps are worked out node by node rather than from the
 * union box, and kills, death and movement are checked too.
 */
#include "game/enemies/MultiAnimEntity.h"
#include "game/world/MultiAnim.h"
#include "tests/game/world/CollidableFixture.h"
#include "tests/game/world/PuppetFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using collidable_test::Body;
using entity_test::box;

namespace
{

// A test enemy whose puppet has nodes at the pixel offsets, each showing the one
// frame of "<anim>.anim"; it holds still under the sequence "hold".
class Puppet : public MultiAnimEntity
{
public:
    // The puppet is loaded at the entity's position with a base depth of 5950, then set looping on
    // "hold" and updated once so its nodes are placed before any test reads them.
    Puppet(Plane* plane, float x, float y, const std::string& file, const std::string& anim)
        : MultiAnimEntity(plane, x, y, nullptr)
    {
        loadMultiAnim(file.c_str(), anim.c_str(), {x, y}, 5950.0f, 120.0f, {});
        getMultiAnim()->playLooping("hold", false);
        getMultiAnim()->update();
    }
};

class MultiAnimEntityTest : public collidable_test::CollidableTest
{
protected:
    // Every test sees the same files: limbs with all three boxes, a shell with only a body box,
    // and the two-node puppet.
    MultiAnimEntityTest()
    {
        // Limbs a quarter tile square with all three boxes, and limbs with a body box only.
        const datakit::CollisionBox square = box(-4, 4, 4, -4);
        boxes("Limb", square, square, square);
        boxes("Shell", square);
        // Two nodes two tiles apart: the union box spans the gap between them.
        write("Pair.bmanm", puppet_test::nodesAt({{-16, 0}, {16, 0}}));
    }

    Puppet* puppet(float x, float y, const std::string& anim = "Limb.anim")
    {
        // Puppets go on the main plane and are not owned by the fixture.
        return new Puppet(main, x, y, "Pair.bmanm", anim);
    }
};

} // namespace

TEST_F(MultiAnimEntityTest, JoinsTheWorldsListAndRoutesPlaceTintAndFlashThroughThePuppet)
{
    Puppet* a = puppet(0.0f, 0.0f);
    Puppet* b = puppet(5.0f, 0.0f);
    // Puppets are linked in creation order, a before b.
    EXPECT_EQ(world->multiAnimFirst, a);
    EXPECT_EQ(a->getMultiNext(), b);
    EXPECT_EQ(world->multiAnimLast, b);
    // The depth is the 5950 given at load plus the last decimal digit of the entity's id.
    EXPECT_EQ(a->getVisible().getDepth(), 5950 + a->getId() % 10);
    EXPECT_EQ(a->slopesEnabled, 0);
    EXPECT_EQ(a->getActiveTouchMask() & ~1u, 0u);

    MultiAnim& body = *a->getMultiAnim();
    a->setPosition({2.0f, 3.0f});
    // The entity and its puppet share one position object, so moving the entity moves the puppet
    // with no copy.
    EXPECT_EQ(&a->getPosition(), &body.getPosition());
    EXPECT_EQ(body.getPosition(), (Zentrel::Render::Vec2{2.0f, 3.0f}));
    a->setTint(0x102030);
    a->flashOn();
    body.update();
    EXPECT_EQ(a->getTint(), 0x102030u);
    EXPECT_EQ(body.getNode(1).sprite.getColour(), 0x102030u);
    // Bit value 8 in the node sprite's flags is set after flashOn and cleared after flashOff, each
    // once the puppet has updated.
    EXPECT_NE(body.getNode(1).sprite.getFlags() & 8u, 0u);
    a->flashOff();
    body.update();
    EXPECT_EQ(body.getNode(1).sprite.getFlags() & 8u, 0u);

    Rect r;
    a->getCollisionBox(r, Collidable::kBoxBody);
    // Worked: nodes at ±1 with a half-size of 0.25 give a local union box from -1.25 to 1.25
    // across and 0.25 to -0.25 up; placed at (2, 3) that becomes 0.75..3.25 and 3.25..2.75.
    EXPECT_EQ(r, (Rect{0.75f, 3.25f, 3.25f, 2.75f}));
    a->getLocalCollisionBox(r, Collidable::kBoxBody);
    EXPECT_EQ(r, (Rect{-1.25f, 1.25f, 0.25f, -0.25f}));

    delete a;
    EXPECT_EQ(world->multiAnimFirst, b);
    EXPECT_EQ(b->getMultiPrev(), nullptr);
    delete b;
    EXPECT_EQ(world->multiAnimLast, nullptr);
}

TEST_F(MultiAnimEntityTest, OverlapsGoThroughTheNodesOnBothSides)
{
    // A half-tile square body, the same size as one limb.
    const std::string unit = boxes("Unit", box(-4, 4, 4, -4));
    Puppet* p = puppet(0.0f, 0.0f);
    Body* inGap = make(0.0f, 0.0f, unit); // inside the union box, between the nodes
    Body* atNode = make(1.0f, 0.0f, unit);
    // The unit box at 0 spans -0.25..0.25, clear of the node boxes at -1.25..-0.75 and 0.75..1.25,
    // so only the body at 1 overlaps.
    EXPECT_FALSE(p->overlaps(inGap, 0, 0));
    EXPECT_TRUE(p->overlaps(atNode, 0, 0));
    // An entity never overlaps itself.
    EXPECT_FALSE(p->overlaps(p, 0, 0));
    EXPECT_FALSE(p->overlapsRotated(inGap, 0, 0));
    EXPECT_TRUE(p->overlapsRotated(atNode, 0, 0));

    // Puppet against puppet: nodes at -1 and 1 meet nodes at 1 and 3, but not nodes
    // at 0 and 2, though the union boxes overlap.
    Puppet* meeting = puppet(2.0f, 0.0f);
    Puppet* offset = puppet(1.0f, 0.0f);
    EXPECT_TRUE(p->overlaps(meeting, 0, 0));
    EXPECT_TRUE(p->overlapsRotated(meeting, 0, 0));
    // At x 1 the other puppet's node boxes span -0.25..0.25 and 1.75..2.25, touching neither of
    // p's, so there is no overlap.
    EXPECT_FALSE(p->overlaps(offset, 0, 0));
    EXPECT_FALSE(p->overlapsRotated(offset, 0, 0));

    // A frozen puppet overlaps nothing, even a body right on its node.
    p->frozen = 1;
    EXPECT_FALSE(p->overlaps(atNode, 0, 0));
}

TEST_F(MultiAnimEntityTest, APuppetWithoutHurtBoxesIsNeverHit)
{
    Puppet* shell = puppet(0.0f, 0.0f, "Shell.anim");
    Puppet* limbs = puppet(0.0f, 0.0f);
    Body* attacker = make(1.0f, 0.0f, boxes("Unit", box(-4, 4, 4, -4)));
    const CollisionQuad everywhere = Collidable::quadOfRect({-5.0f, 5.0f, 5.0f, -5.0f});
    // With no hurt box on the shell, neither a plain body nor another puppet can hit it.
    EXPECT_FALSE(attacker->attackHits(everywhere, shell));
    EXPECT_FALSE(limbs->attackHits(everywhere, shell));
    EXPECT_TRUE(attacker->attackHits(everywhere, limbs));
    EXPECT_TRUE(limbs->attackHits(everywhere, limbs));

    // My nodes' attack quads decide: a victim's hurt box between them is missed.
    Body* inGap = make(0.0f, 0.0f, boxes("Soft", {}, {}, box(-4, 4, 4, -4)));
    Body* atNode = make(-1.0f, 0.0f, "Soft.anim");
    EXPECT_FALSE(limbs->attackHits(everywhere, inGap));
    EXPECT_TRUE(limbs->attackHits(everywhere, atNode));
    EXPECT_FALSE(shell->attackHits(everywhere, atNode)) << "no attack boxes";
}

TEST_F(MultiAnimEntityTest, KilledAndDyingTakeThePlainCollidableWay)
{
    Puppet* p = puppet(0.0f, 0.0f);
    // An attacker type of 0 stands for the heroine here, and killedByPlayer stays 0 anyway.
    HitInfo byHeroine = defaultContactHit;
    byHeroine.attackerType = 0;
    p->onKilled(byHeroine);
    EXPECT_EQ(p->getState(), Collidable::kStateKilled);
    EXPECT_EQ(p->killedByPlayer, 0) << "the enemy's kill bookkeeping is skipped";

    Puppet* q = puppet(0.0f, 0.0f);
    // die() zeroes hp and the state timer and marks one despawn, without forcing the killed state.
    q->die();
    EXPECT_NE(q->getState(), Collidable::kStateKilled) << "no forced killed state";
    EXPECT_EQ(q->stateTimer, 0);
    EXPECT_EQ(q->despawns, 1);
    EXPECT_EQ(q->getHp(), 0);
}

TEST_F(MultiAnimEntityTest, FramesMoveThePuppetAndItsNodesWithTheBody)
{
    // A 40 by 10 tilemap gives the body a map to move through.
    TilemapHolder holder;
    holder.tilemap = Tilemap::create(40, 10);
    main->setTilemap(holder);
    Puppet* p = puppet(5.0f, 5.0f);
    // No gravity, so only the 0.25 per tick sideways speed moves it: 4 frames take x from 5 to 6.
    p->setGravity(0.0f);
    p->setVelocityXY(0.25f, 0.0f);
    for (int i = 0; i < 4; ++i)
        frame();
    EXPECT_FLOAT_EQ(p->getMultiAnim()->getPosition().x, 6.0f);
    CollisionQuad quad;
    p->getMultiAnim()->getNodeQuad(1, Collidable::kBoxBody, quad);
    // Corners 0 and 2 are opposite, so their x values add up to twice the node's centre: the right
    // node sits 1 tile right of 6, at 7.
    EXPECT_FLOAT_EQ(quad.corners[0].x + quad.corners[2].x, 2.0f * 7.0f) << "the right node a tile to the right";
}
