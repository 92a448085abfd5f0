// Motion of the base collidable, its boxes, the overlap tests, the tile move and the ray.
#include "game/world/Collidable.h"
#include "game/world/MultiAnim.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

using Position = Collidable::Position;

// Centre and half size of a world-space box; both (0, 0) for the all-zero box.
void centreAndHalf(const Rect& box, Position& centre, Position& half)
{
    const Vec2 c = box.getCenter();
    const Vec2 h = box.getHalfExtents();
    centre = {c.x, c.y};
    half = {h.x, h.y};
}

} // namespace

// ---- Motion ----

void Collidable::integrate()
{
    // A frozen body skips acceleration, damping and the move for this step. Both frozen and
    // steered are cleared at the end either way, so each lasts for one integrate only and must be
    // set again before the next one.
    if (!frozen)
    {
        velocity.x += acceleration.x;
        velocity.y += acceleration.y;
        const float f = getFriction();
        // A steered step already blended the velocity toward its target by the friction, so the
        // damping is skipped here. Example of the damping: friction 0.1 and velocity 5 give 4.5.
        if (f != 0.0f && !steered)
        {
            velocity.x *= 1.0f - f;
            velocity.y *= 1.0f - f;
        }
        // The position moves by the velocity after acceleration and damping, so a change made this
        // step shows in the same move.
        const Position& p = getPosition();
        setPosition({p.x + velocity.x, p.y + velocity.y});
    }
    frozen = 0;
    steered = 0;
}

void Collidable::steerVelocity(Position target)
{
    steerVelocityXY(target.x, target.y);
}

// Moves the velocity a friction fraction of the way to the target. With friction 0.25, velocity 0
// and target 8 it becomes 2, then 3.5 on the next call. Friction 0 leaves it unchanged, and
// friction 1 reaches the target at once. Setting steered turns off the damping of the next
// integrate.
void Collidable::steerVelocityXY(float x, float y)
{
    const float f = getFriction();
    velocity.x += (x - velocity.x) * f;
    velocity.y += (y - velocity.y) * f;
    steered = 1;
}

// Only x is blended, but steered still turns off the damping of both axes in the next integrate.
void Collidable::steerVelocityX(float x)
{
    velocity.x += (x - velocity.x) * getFriction();
    steered = 1;
}

void Collidable::steerVelocityY(float y)
{
    velocity.y += (y - velocity.y) * getFriction();
    steered = 1;
}

float Collidable::getFriction()
{
    return friction;
}

// ---- Boxes ----

void Collidable::getCollisionBox(Rect& out, uint32_t box)
{
    // The sequencer gives the box relative to the position, and adding the position places it in
    // the world: a local left of -0.5 at x 10 gives a left of 9.5. Rotation is not applied here;
    // placedQuad turns boxes.
    getAnimSequencer().getBox(box, out);
    const Position& p = getPosition();
    out.left += p.x;
    out.right += p.x;
    out.top += p.y;
    out.bottom += p.y;
}

void Collidable::getLocalCollisionBox(Rect& out, uint32_t box)
{
    // Cleared first, so any field the sequencer leaves untouched reads zero rather than the
    // caller's old value.
    out = Rect();
    getAnimSequencer().getBox(box, out);
}

void Collidable::getBoxCentre(Position& out, uint32_t box)
{
    Rect r;
    getCollisionBox(r, box);
    if (r.isZero())
        out = {0.0f, 0.0f};
    else
        out = {(r.left + r.right) / 2.0f, (r.top + r.bottom) / 2.0f};
}

void Collidable::getBoxHalfSize(Position& out, uint32_t box)
{
    Rect r;
    getCollisionBox(r, box);
    const Vec2 h = r.getHalfExtents();
    out = {h.x, h.y};
}

void Collidable::getBoxOffset(Position& out, uint32_t box)
{
    Rect r;
    getCollisionBox(r, box);
    if (r.isZero())
    {
        out = {0.0f, 0.0f};
        return;
    }
    const Position& p = getPosition();
    // The offset of the box centre from the position: a centre x of 10.5 at x 10 gives 0.5.
    out = {(r.left + r.right) / 2.0f - p.x, (r.top + r.bottom) / 2.0f - p.y};
}

// ---- Shape tests ----

bool Collidable::rectsOverlap(const Rect& a, const Rect& b)
{
    // A box without area never overlaps anything. With y up, top is above bottom. The comparisons
    // use <=, so boxes that only share an edge (x 0..2 and 2..4) count as overlapping.
    if (!a.hasArea() || !b.hasArea())
        return false;
    return a.bottom <= b.top && b.left <= a.right && b.bottom <= a.top && a.left <= b.right;
}

CollisionQuad Collidable::quadOfRect(const Rect& r)
{
    // The corners run top-left, top-right, bottom-right, bottom-left, the order quadsOverlap walks
    // for its edges.
    CollisionQuad quad;
    quad.valid = r.hasArea() ? 1 : 0;
    quad.unbuilt = 0;
    quad.corners[0] = {r.left, r.top};
    quad.corners[1] = {r.right, r.top};
    quad.corners[2] = {r.right, r.bottom};
    quad.corners[3] = {r.left, r.bottom};
    return quad;
}

bool Collidable::quadsOverlap(const CollisionQuad& a, const CollisionQuad& b)
{
    if (!a.valid || a.unbuilt || !b.valid || b.unbuilt)
        return false;
    // Separating-axis test. Each axis is the normal of one of a's four edges, built from the
    // corner and the one before it. For the edge from (left, bottom) to (left, top), the axis is
    // (-(top - bottom), 0), the x axis. The projections of both quads onto that axis are compared.
    for (int i = 0; i < 4; ++i)
    {
        const Vec2& c = a.corners[i];
        const Vec2& p = a.corners[(i + 3) % 4];
        const float ax = -(c.y - p.y);
        const float ay = c.x - p.x;
        float minA = INFINITY, maxA = -INFINITY, minB = INFINITY, maxB = -INFINITY;
        for (int k = 0; k < 4; ++k)
        {
            const float da = a.corners[k].x * ax + a.corners[k].y * ay;
            const float db = b.corners[k].x * ax + b.corners[k].y * ay;
            minA = std::min(minA, da);
            maxA = std::max(maxA, da);
            minB = std::min(minB, db);
            maxB = std::max(maxB, db);
        }
        // Disjoint intervals on one axis separate the quads. Equal ends still count as touching.
        if (minA > maxB || minB > maxA)
            return false;
    }
    return true;
}

CollisionQuad Collidable::placedQuad(const Rect& local)
{
    CollisionQuad quad;
    // The local box is built into a quad with the object's rotation and then moved to the
    // position.
    makeCollisionQuad(getRotation(), local.left, local.right, local.top, local.bottom, quad);
    const Position& p = getPosition();
    return quad.translate(p.x, p.y);
}

bool Collidable::rectOverlapsQuad(const Rect& r, const CollisionQuad& q)
{
    // The argument order matters: quadsOverlap takes its axes from its first quad.
    return quadsOverlap(quadOfRect(r), q);
}

bool Collidable::quadOverlapsRect(const CollisionQuad& q, const Rect& r)
{
    return quadsOverlap(q, quadOfRect(r));
}

bool Collidable::boxesOverlap(Collidable* other, uint32_t myBox, uint32_t otherBox, Rect& mine)
{
    // A frozen self, a null other or the other being this object never overlaps. On these early
    // returns, mine is left as the caller passed it.
    if (frozen || !other || other == this)
        return false;
    getCollisionBox(mine, myBox);
    Rect theirs;
    other->getCollisionBox(theirs, otherBox);
    return rectsOverlap(mine, theirs);
}

bool Collidable::turnedBoxesOverlap(Collidable* other, uint32_t myBox, uint32_t otherBox, CollisionQuad& mine)
{
    // Only null is refused here: frozen and self are not checked.
    if (!other)
        return false;
    Rect local;
    getLocalCollisionBox(local, myBox);
    // mine is built before local is reused for the other's box.
    mine = placedQuad(local);
    other->getLocalCollisionBox(local, otherBox);
    return quadsOverlap(mine, other->placedQuad(local));
}

bool Collidable::overlaps(Collidable* other, uint32_t myBox, uint32_t otherBox)
{
    Rect a;
    // The whole boxes act as a first test. For a multi-part other, the result then comes from the
    // test of a against that box kind's node quads.
    if (!boxesOverlap(other, myBox, otherBox, a))
        return false;
    const MultiAnim* puppet = other->getMultiAnim();
    if (!puppet)
        return true;
    return puppet->anyNodeQuad(otherBox, [&](const CollisionQuad& q) { return rectOverlapsQuad(a, q); });
}

bool Collidable::overlapsRotated(Collidable* other, uint32_t myBox, uint32_t otherBox)
{
    CollisionQuad mine;
    if (!turnedBoxesOverlap(other, myBox, otherBox, mine))
        return false;
    const MultiAnim* puppet = other->getMultiAnim();
    if (!puppet)
        return true;
    return puppet->anyNodeQuad(otherBox, [&](const CollisionQuad& q) { return quadsOverlap(mine, q); });
}

bool Collidable::attackHits(CollisionQuad attackShape, Collidable* victim)
{
    if (frozen || !victim)
        return false;
    Rect hurt;
    victim->getLocalCollisionBox(hurt, kBoxHurt);
    // The attack shape is already in world space and supplies the axes. The victim's hurt box is
    // turned and placed, then its nodes are tested the same way.
    if (!quadsOverlap(attackShape, victim->placedQuad(hurt)))
        return false;
    const MultiAnim* puppet = victim->getMultiAnim();
    if (!puppet)
        return true;
    return puppet->anyNodeQuad(kBoxHurt, [&](const CollisionQuad& q) { return quadsOverlap(attackShape, q); });
}

// ---- Tiles ----

bool Collidable::moveAndCollide()
{
    // The contacts are reset before the frozen check, so a frozen body reports none, and each call
    // reports only its own move.
    groundTile = ceilingTile = wallTile = 0;
    bool result = false;
    if (frozen)
        return false;
    Rect body;
    Position centre;
    Position half;
    getCollisionBox(body, kBoxBody);
    // On the first call the previous box is the current one, so the sweep starts with no motion.
    if (!havePreviousBox)
        centreAndHalf(body, previousBoxCentre, previousBoxHalfSize);

    const Zentrel::IntrusivePtr<Tilemap>* ref = getTilemapRef();
    const Tilemap* map = ref ? ref->get() : nullptr;
    // Each pass resolves one contact and rebuilds the box, so floor and wall contacts at a corner
    // can both be resolved. A contact still left after four passes stays. Without a tilemap no
    // pass runs.
    constexpr int kPasses = 4;
    for (int pass = 0; map && pass < kPasses; ++pass)
    {
        getCollisionBox(body, kBoxBody);
        centreAndHalf(body, centre, half);
        TileHit hit;
        if (!Tilemap::collideBox(map, {1.0f, 1.0f}, 0, 0, previousBoxCentre, previousBoxHalfSize, centre, half, hit))
            break;
        result = true;
        const Position& p = getPosition();
        // The position shifts by the gap between the hit's resolved centre and the box centre: a
        // centre y of 5.2 with a hit y of 5.0 lowers the position by 0.2.
        setPosition({p.x + (hit.x - centre.x), p.y + (hit.y - centre.y)});
        const int32_t code = map->getTile(hit.cellX, hit.cellY);
        // With y up, a positive normal pushes the body up off the ground, and any downward speed
        // is dropped: a velocity y of -0.3 becomes 0.
        if (hit.normalY > 0.0f)
        {
            velocity.y = std::max(velocity.y, 0.0f);
            groundTile = code;
        }
        else if (hit.normalY < 0.0f)
        {
            // A ceiling contact drops only upward speed.
            velocity.y = std::min(velocity.y, 0.0f);
            ceilingTile = code;
        }
        // The wall tile is recorded, but the horizontal velocity is kept.
        if (hit.normalX != 0.0f)
            wallTile = code;
    }
    // The previous box is stored after resolution, so the next sweep starts from the resolved
    // place.
    getCollisionBox(body, kBoxBody);
    centreAndHalf(body, previousBoxCentre, previousBoxHalfSize);
    havePreviousBox = 1;
    return result;
}

bool Collidable::castRay(TileHit& out, float x, float y, float dirX, float dirY, float maxDistance, float step)
{
    // Cleared first, so every false return carries an empty hit.
    out = TileHit{};
    // A step of 0 or less would never end the march and a zero or broken direction
    // has no heading: neither finds anything.
    const float length = std::sqrt(dirX * dirX + dirY * dirY);
    if (!(step > 0.0f) || !std::isfinite(step) || !(length > 0.0f) || !std::isfinite(length) ||
        !std::isfinite(maxDistance) || !std::isfinite(x) || !std::isfinite(y))
        return false;
    const Zentrel::IntrusivePtr<Tilemap>* ref = getTilemapRef();
    const Tilemap* map = ref ? ref->get() : nullptr;
    if (!map)
        return false;
    // One step of the march: direction (3, 4) has length 5, so a step of 0.5 gives (0.3, 0.4).
    const float sx = dirX / length * step;
    const float sy = dirY / length * step;
    const Position half{kRayHalfSize, kRayHalfSize};
    Position point{x, y};
    // The start point is tested before the first advance. With maxDistance 1 and step 0.5, the
    // points at 0 and 0.5 are tested. A maxDistance of 0 or less tests nothing.
    for (double travelled = 0.0; travelled < maxDistance; travelled += step)
    {
        // The same box is passed as both the previous and the current box, so each test is a
        // static overlap of a small box at the point.
        if (Tilemap::collideBox(map, {1.0f, 1.0f}, 0, 0, point, half, point, half, out))
            return true;
        point.x += sx;
        point.y += sy;
    }
    // Cleared again so a miss returns an empty hit whatever the tests wrote.
    out = TileHit{};
    return false;
}
