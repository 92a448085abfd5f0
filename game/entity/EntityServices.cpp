/*
 * Keeps the process-wide services pointer and a null form for get to fall back on while nothing is
 * installed. Every base maker here ignores its arguments and returns null, and every marker does
 * nothing. ScopedEntityServices swaps services in for a scope and puts the earlier ones back when
 * it ends.
 */
#include "game/entity/EntityServices.h"

namespace
{

// A plain base object, so get always has something to return, even before any install.
EntityServices g_nullServices;
EntityServices* g_services = nullptr;

} // namespace

EntityServices& EntityServices::get()
{
    return g_services ? *g_services : g_nullServices;
}

void EntityServices::install(EntityServices* services)
{
    g_services = services;
}

Drawable* EntityServices::makeEffectPlayer(Plane*, float, float, const char*, int32_t, float, bool, float, bool)
{
    return nullptr;
}

Drawable* EntityServices::makeAfterImage(Plane*, float, float, const char*, int32_t, float, bool, float, const char*,
                                         int32_t)
{
    return nullptr;
}

Drawable* EntityServices::makeGenericParticles(Plane*, float, float, float, float, float, float, uint8_t, const char*,
                                               int32_t, float, float)
{
    return nullptr;
}

Drawable* EntityServices::makeProjectile(Plane*, float, float, float, float, const ProjectileParams&, uint8_t,
                                         const char*, const char*)
{
    return nullptr;
}

Drawable* EntityServices::makeEnemySummon(DungeonCollidable*, Plane*, const char*, float, float, const HitInfo&,
                                          const char*, uint8_t, const char*, uint8_t, uint8_t, const char*,
                                          const char*, const char*, uint8_t, float)
{
    return nullptr;
}

Drawable* EntityServices::makeBubblePowerUp(Plane*, float, float, AutoStart*)
{
    return nullptr;
}

Drawable* EntityServices::makePBallPowerUp(Plane*, float, float, uint8_t, AutoStart*)
{
    return nullptr;
}

Drawable* EntityServices::spawnPickupByLootId(Plane*, float, float, uint8_t, Creature*)
{
    return nullptr;
}

void EntityServices::hideAfterImage(Drawable&) {}

void EntityServices::setAfterImageHideable(Drawable&) {}

void EntityServices::markHeroineShot(Drawable&) {}

void EntityServices::setEffectFactors(Drawable&, float, float) {}

// Captures whatever get returns now. When nothing was installed, that is the null form's address,
// and reinstalling it behaves the same as installing null. Scopes must end in the reverse order
// they began, or an outer one restores services that an inner one had already replaced.
ScopedEntityServices::ScopedEntityServices(EntityServices& services) : m_previous(&EntityServices::get())
{
    EntityServices::install(&services);
}

ScopedEntityServices::~ScopedEntityServices()
{
    EntityServices::install(m_previous);
}
