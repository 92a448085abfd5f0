/*
 * Gives the platforms their shared parts: the attack box is hidden behind the subclass's
 * showsAttack test, floor cells are stamped into the main plane's tile map, and the cull radius is
 * fixed.
 */
#include "game/enemies/SpikedPlatform.h"

#include "game/player/Tavessa.h"
#include "game/world/Plane.h"
#include "game/world/Tilemap.h"
#include "game/world/World.h"

#include <cmath>

SpikedPlatform::SpikedPlatform(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record)
{
}

bool SpikedPlatform::attackShown()
{
    Rect attack;
    // Reads the base class box directly; going through this class's override would call
    // attackShown again without end.
    Enemy::getCollisionBox(attack, kBoxAttack);
    return showsAttack(attack.getCenter().y, getWorld()->getPlayer());
}

void SpikedPlatform::getCollisionBox(Rect& out, uint32_t box)
{
    if (box == kBoxAttack && !attackShown())
    {
        out = Rect{};
        return;
    }
    Enemy::getCollisionBox(out, box);
}

void SpikedPlatform::getLocalCollisionBox(Rect& out, uint32_t box)
{
    if (box == kBoxAttack && !attackShown())
    {
        out = Rect{};
        return;
    }
    Enemy::getLocalCollisionBox(out, box);
}

void SpikedPlatform::writeFloor(float rowY, uint8_t code)
{
    Plane* main = getWorld()->getMainPlane();
    Tilemap* map = main ? main->getTilemap() : nullptr;
    const float left = getPosition().x - 1.0f;
    // Rejects NaN, infinity and values more than two beyond the map's size either way before the
    // float-to-int casts.
    const auto onMap = [](float v, int32_t size) { return std::isfinite(v) && std::fabs(v) <= float(size) + 2.0f; };
    if (!map || !onMap(left, map->getWidth()) || !onMap(rowY, map->getHeight()))
        return;
    const int32_t cell = static_cast<int32_t>(left);
    const int32_t row = static_cast<int32_t>(rowY);
    map->setTile(cell, row, code);
    map->setTile(cell + 1, row, code);
}

void SpikedPlatform::keepCullRadius()
{
    getVisible().setRadius(kCullRadius);
}
