// An enemy whose body is a multi-part puppet instead of one animated sprite: its
// position, tint, white flash and every collision test go through the puppet's
// nodes. The derived class makes the puppet with Drawable::loadMultiAnim in its
// constructor; until then the plain drawable stands in for it.
#pragma once

#include "game/enemies/Enemy.h"

#include <cstdint>

class MultiAnimEntity : public Enemy
{
public:
    // Draw depth 5950 + (id mod 10), no slopes, touch mask 1; joins the tail of the
    // world's list of multi-part entities.
    MultiAnimEntity(Plane* plane, float x, float y, AutoStart* spawnRecord);
    // Leaves the world's list.
    ~MultiAnimEntity() override;

    const Position& getPosition() const override;
    void setPosition(const Position& position) override;
    void setTint(uint32_t colour) override;
    void flashOn() override;
    void flashOff() override;
    // The terrain step only: the body is not kept inside the camera.
    void integrate() override;
    // The puppet's union box of the kind; the zero Rect before its first update.
    void getCollisionBox(Rect& out, uint32_t box) override;
    // The same less the puppet's position.
    void getLocalCollisionBox(Rect& out, uint32_t box) override;
    // The union boxes must overlap; then the node quads of my kind decide against the
    // other's box, or against its node quads of its kind when it is a puppet too.
    bool overlaps(Collidable* other, uint32_t myBox, uint32_t otherBox) override;
    // The turned local boxes must overlap; then the node quads decide as above.
    bool overlapsRotated(Collidable* other, uint32_t myBox, uint32_t otherBox) override;
    // The victim's turned hurt box must meet the attack; then my nodes' attack quads
    // decide against it, or against its nodes' hurt quads when it is a puppet.
    bool attackHits(CollisionQuad attack, Collidable* victim) override;
    // The plain kill: no kill counts, remembered death or loot.
    void onKilled(HitInfo hit) override;
    // The plain death of a collidable.
    void die() override;

    MultiAnimEntity* getMultiNext() const { return multiNext; }
    MultiAnimEntity* getMultiPrev() const { return multiPrev; }

private:
    // True when one of my node quads of myBox meets the other: its box of otherBox,
    // or one of its node quads of otherBox when it is a puppet.
    bool nodesMeet(Collidable& other, uint32_t myBox, uint32_t otherBox);

    MultiAnimEntity* multiNext = nullptr;
    MultiAnimEntity* multiPrev = nullptr;
};
