/*
 * Sets up the wandering skull as a head walker that is configured entirely by one constant traits
 * table. The constructor only passes those traits to the base.
 */
#include "game/enemies/WanderingSkull.h"

#include "game/world/EntityFactory.h"

const HeadWalker::Traits WanderingSkull::kTraits = {
    kEntityType, "WanderingSkull.anim", "wanderSkull_", true, "Die", "GetHit", nullptr,
    {"enemy_attack_poke_stab", "gesture_dazed_birds"}, false, 0.5f,
};

WanderingSkull::WanderingSkull(Plane* plane, Position position, AutoStart* record)
    : HeadWalker(plane, position, record, kTraits)
{
}

void WanderingSkull::registerCreator()
{
    // The factory builds a skull from the spawn's plane, position and record.
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new WanderingSkull(spawn.plane, spawn.position, &spawn.record);
    });
}
