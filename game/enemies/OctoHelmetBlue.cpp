/*
 * Builds the blue-helmeted hunter, with event id 11 marking the moment it stops while dying, and
 * plays a short explosion when that stop happens.
 */
#include "game/enemies/OctoHelmetBlue.h"

#include "game/world/EntityFactory.h"

OctoHelmetBlue::OctoHelmetBlue(Plane* plane, Position position, AutoStart* record)
    : Octo(plane, position, record, kEntityType, "OctoHelmetBlue.anim", "OctoHelmetBlue", true, 11)
{
}

void OctoHelmetBlue::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new OctoHelmetBlue(spawn.plane, spawn.position, &spawn.record);
    });
}

void OctoHelmetBlue::onStopped()
{
    playSoundHere("explode_brief");
}
