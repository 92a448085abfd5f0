/*
 * Keeps each puppet enemy in the world's intrusive multi-anim list from construction to
 * destruction. It routes position, tint, flash and collision through multiAnim when one exists,
 * and falls back to Enemy's handling, or to no collision, before that. Collision tests run in two
 * stages: a cheap box test first, then a search over node quads.
 */
#include "game/enemies/MultiAnimEntity.h"

#include "engine/Core/IntrusiveLinks.h"
#include "game/world/MultiAnim.h"
#include "game/world/World.h"

namespace
{

constexpr float kPuppetDepthBase = 5950.0f;

} // namespace

MultiAnimEntity::MultiAnimEntity(Plane* plane, float x, float y, AutoStart* record)
    : Enemy(plane, {x, y}, record)
{
    World& world = *getWorld();
    Zentrel::listAppend(world.multiAnimFirst, world.multiAnimLast, this, &MultiAnimEntity::multiNext,
                        &MultiAnimEntity::multiPrev);
    // Id 23 gives depth 5953, which spreads puppets over ten depth slots.
    setDepth(kPuppetDepthBase + float(getId() % 10));
    slopesEnabled = 0;
    touchMask = 1;
}

MultiAnimEntity::~MultiAnimEntity()
{
    World& world = *getWorld();
    Zentrel::listRemove(world.multiAnimFirst, world.multiAnimLast, this, &MultiAnimEntity::multiNext,
                        &MultiAnimEntity::multiPrev);
    // The links are cleared after removal so none are left pointing into the list.
    multiNext = multiPrev = nullptr;
}

const MultiAnimEntity::Position& MultiAnimEntity::getPosition() const
{
    // Once a puppet exists, its position replaces Enemy's, and setPosition no longer updates
    // Enemy's own.
    return multiAnim ? multiAnim->getPosition() : Enemy::getPosition();
}

void MultiAnimEntity::setPosition(const Position& position)
{
    if (multiAnim)
        multiAnim->setPosition(position);
    else
        Enemy::setPosition(position);
}

void MultiAnimEntity::setTint(uint32_t colour)
{
    // The colour is kept even when there is no puppet yet.
    tint = colour;
    if (multiAnim)
        multiAnim->setTint(colour);
}

void MultiAnimEntity::flashOn()
{
    if (multiAnim)
        multiAnim->flashOn();
}

void MultiAnimEntity::flashOff()
{
    if (multiAnim)
        multiAnim->flashOff();
}

void MultiAnimEntity::integrate()
{
    // Calls DungeonCollidable directly, passing over any integrate step that Enemy adds.
    DungeonCollidable::integrate();
}

void MultiAnimEntity::getCollisionBox(Rect& out, uint32_t box)
{
    // The box is zeroed first, so a missing puppet yields an empty box.
    out = Rect{};
    if (multiAnim)
        multiAnim->getBox(box, out);
}

void MultiAnimEntity::getLocalCollisionBox(Rect& out, uint32_t box)
{
    // The world box is shifted by the position: a left of 12 with x at 10 gives 2.
    getCollisionBox(out, box);
    const Position& p = getPosition();
    out.left -= p.x;
    out.right -= p.x;
    out.top -= p.y;
    out.bottom -= p.y;
}

bool MultiAnimEntity::nodesMeet(Collidable& other, uint32_t myBox, uint32_t otherBox)
{
    // Without a puppet nothing meets, so overlaps and overlapsRotated fail until one is loaded.
    if (!multiAnim)
        return false;
    const MultiAnim* theirs = other.getMultiAnim();
    if (!theirs)
    {
        Rect box;
        other.getCollisionBox(box, otherBox);
        // A plain other is tested as its single collision box against each of my node quads.
        return multiAnim->anyNodeQuad(myBox, [&](const CollisionQuad& q) { return quadOverlapsRect(q, box); });
    }
    return multiAnim->anyNodeQuad(myBox, [&](const CollisionQuad& mine) {
        return theirs->anyNodeQuad(otherBox, [&](const CollisionQuad& q) { return quadsOverlap(mine, q); });
    });
}

bool MultiAnimEntity::overlaps(Collidable* other, uint32_t myBox, uint32_t otherBox)
{
    Rect mine;
    return boxesOverlap(other, myBox, otherBox, mine) && nodesMeet(*other, myBox, otherBox);
}

bool MultiAnimEntity::overlapsRotated(Collidable* other, uint32_t myBox, uint32_t otherBox)
{
    CollisionQuad mine;
    return turnedBoxesOverlap(other, myBox, otherBox, mine) && nodesMeet(*other, myBox, otherBox);
}

bool MultiAnimEntity::attackHits(CollisionQuad attack, Collidable* victim)
{
    if (frozen || !victim || !multiAnim)
        return false;
    Rect hurt;
    victim->getLocalCollisionBox(hurt, kBoxHurt);
    const CollisionQuad victimQuad = victim->placedQuad(hurt);
    // The attack quad only gates; after it passes, my attack nodes decide alone.
    if (!quadsOverlap(attack, victimQuad))
        return false;
    const MultiAnim* theirs = victim->getMultiAnim();
    return multiAnim->anyNodeQuad(kBoxAttack, [&](const CollisionQuad& mine) {
        if (!theirs)
            return quadsOverlap(mine, victimQuad);
        return theirs->anyNodeQuad(kBoxHurt, [&](const CollisionQuad& q) { return quadsOverlap(mine, q); });
    });
}

void MultiAnimEntity::onKilled(HitInfo hit)
{
    Collidable::onKilled(hit);
}

void MultiAnimEntity::die()
{
    Collidable::die();
}
