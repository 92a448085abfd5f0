// What the blade and flip platforms share: an enemy that never moves, whose floor is
// two one-way cells stamped into the room's map, whose attack box (box 1) is shown or
// hidden by where the heroine was last frame against its centre, and which is drawn
// within a cull radius of four tiles.
#pragma once

#include "game/enemies/Enemy.h"

#include <cstdint>

class SpikedPlatform : public Enemy
{
public:
    static constexpr uint8_t kFloorCode = 10;
    static constexpr float kCullRadius = 4.0f;
    static constexpr uint32_t kFrameRhythm = 150;

    // Box 1 is the all-zero rectangle while the class hides it.
    void getCollisionBox(Rect& out, uint32_t box) override;
    void getLocalCollisionBox(Rect& out, uint32_t box) override;

protected:
    SpikedPlatform(Plane* plane, Position position, AutoStart* record);

    // Whether the attack box shows, by the y of its centre and the heroine (null: none).
    virtual bool showsAttack(float centreY, DungeonCollidable* heroine) = 0;
    // The code into the two cells of the row at rowY truncated (trunc(x - 1) and the
    // cell right of it); nothing for a position off any map.
    void writeFloor(float rowY, uint8_t code);
    void keepCullRadius();

private:
    bool attackShown();
};
