/*
 * Each ambient effect type becomes its entity through one switch on the placed record's type, on
 * the plane the record names. The registration loop hands that same switch to the entity factory
 * for each of the eight types, and every one of them has a case, so the factory path never reaches
 * the default.
 */
#include "game/effects/AmbientEffects.h"

#include "game/effects/Bubbles.h"
#include "game/effects/DeathPitEffect.h"
#include "game/effects/EmberEffect.h"
#include "game/effects/MagicEmitter.h"
#include "game/effects/SandEffect.h"
#include "game/effects/SnowEffect.h"
#include "game/effects/WaterDrip.h"
#include "game/effects/WindParticleSpawner.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

namespace
{

// A parameter byte of 0 stands for the default.
uint8_t orDefault(uint8_t value, uint8_t fallback)
{
    return value != 0 ? value : fallback;
}

} // namespace

Drawable* createAmbientEffect(World& world, AutoStart& record)
{
    Plane* plane = world.getPlane(record.planeIndex);
    // A record on a layer the world lacks yields no entity rather than a failure.
    if (!plane)
        return nullptr;
    const float x = record.x;
    const float y = record.y;
    switch (record.entityType)
    {
    case kEntityType_Bubbles:
        // Record bytes p0 and p1 of 0 become 60 and 255; for bubbles a range byte of 255 gives a
        // spawn square of half size 16 tiles.
        return new Bubbles(plane, x, y, &record, orDefault(record.p0, 60), orDefault(record.p1, 255));
    case kEntityType_WaterDrip:
        // Drips take the same two defaults and pass p2 on unchanged.
        return new WaterDrip(plane, x, y, &record, orDefault(record.p0, 60), orDefault(record.p1, 255), record.p2,
                             true);
    case kEntityType_DeathPitEffect:
        return new DeathPitEffect(plane, x, y, &record);
    case kEntityType_WindParticleSpawner:
        return new WindParticleSpawner(plane, x, y, &record, record.p0);
    case kEntityType_HealingMagicEmitter:
        return MagicEmitter::createHealingArea(plane, record);
    case kEntityType_EmberEffect:
        return new EmberEffect(plane, {x, y}, &record);
    case kEntityType_SnowEffect:
        // Snow and sand fill the record's area size, and a nonzero p0 becomes the boolean flag.
        return new SnowEffect(plane, {x, y}, &record, record.areaSize[0], record.areaSize[1], record.p0 != 0);
    case kEntityType_SandEffect:
        return new SandEffect(plane, {x, y}, &record, record.areaSize[0], record.areaSize[1], record.p0 != 0);
    default:
        return nullptr;
    }
}

void registerAmbientEffectCreators()
{
    for (const int32_t type : {kEntityType_Bubbles, kEntityType_WaterDrip, kEntityType_DeathPitEffect,
                               kEntityType_WindParticleSpawner, kEntityType_HealingMagicEmitter,
                               kEntityType_EmberEffect, kEntityType_SnowEffect, kEntityType_SandEffect})
        registerEntityCreator(type, [](const EntitySpawn& spawn) {
            // The spawn supplies no world directly here; it is taken from the record itself.
            return createAmbientEffect(spawn.record.getWorld(), spawn.record);
        });
}
