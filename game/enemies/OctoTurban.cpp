/*
 * Builds the turbaned hunter and spaces its bombs with bombTicks, redrawn from kBombMin and
 * kBombMax after each drop.
 */
#include "game/enemies/OctoTurban.h"

#include "game/effects/OctoBomb.h"
#include "game/world/EntityFactory.h"

OctoTurban::OctoTurban(Plane* plane, Position position, AutoStart* record)
    : Octo(plane, position, record, kEntityType, "OctoTurban.anim", "OctoTurban", true, 11)
{
    bombTicks = drawTicks(kBombMin, kBombMax);
}

void OctoTurban::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new OctoTurban(spawn.plane, spawn.position, &spawn.record);
    });
}

void OctoTurban::dropBombs()
{
    // Called on every active hunter tick, so bombs keep falling while it is hurt or dying; each
    // drop spawns an OctoBomb at its position.
    if (bombTicks > 0)
    {
        --bombTicks;
        return;
    }
    bombTicks = drawTicks(kBombMin, kBombMax);
    playSoundHere("enemy_attack_projectile_ring", 15);
    new OctoBomb(getPlane(), getPosition().x, getPosition().y, 0, nullptr);
}
