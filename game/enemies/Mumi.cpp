/*
 * Mumi is a HeadWalker whose whole setup comes from the kTraits table, and registerCreator builds
 * one for each kEntityType spawn.
 */
#include "game/enemies/Mumi.h"

#include "game/world/EntityFactory.h"

const HeadWalker::Traits Mumi::kTraits = {
    kEntityType, "Mumi.anim", "Mumi_", false, "Head", "Spin", "mumi_die", {nullptr, nullptr}, true, 0.0625f,
};

Mumi::Mumi(Plane* plane, Position position, AutoStart* record) : HeadWalker(plane, position, record, kTraits)
{
}

void Mumi::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new Mumi(spawn.plane, spawn.position, &spawn.record);
    });
}
