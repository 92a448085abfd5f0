/*
 * Builds the drifting octopus: it does not hunt or respawn and starts its wave at a random phase.
 * On level "ID_16" before story flag 78 it ignores scene holds.
 */
#include "game/enemies/OctoHelmetGreen.h"

#include "engine/Core/Random.h"
#include "game/app/SaveSlot.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>

OctoHelmetGreen::OctoHelmetGreen(Plane* plane, Position position, AutoStart* record)
    : Octo(plane, position, record, kEntityType, "OctoHelmetGreen.anim", "OctoHelmetGreen", false, 0)
{
    confinedToCamera = 0;
    if (record)
        record->respawns = 0;
    // Starts the bob at a random phase between 0 and 10 ticks in.
    wave = static_cast<uint32_t>(Zentrel::randomIntRange(0, 10));
    if (getWorld()->getLevelName() == "ID_16" && !SaveData::storyFlag(kUngatedStoryFlag))
        gatedByScene = 0;
}

void OctoHelmetGreen::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new OctoHelmetGreen(spawn.plane, spawn.position, &spawn.record);
    });
}

void OctoHelmetGreen::update()
{
    if (!canBeActive())
        return;
    // Vertical speed is 0.125 × sin(wave/15), which makes one full bob every 2π·15 ≈ 94 active
    // ticks; wave advances only on active ticks.
    if (getState() == kStateIdle)
        setVelocityY(kBobSpeed * std::sin(static_cast<float>(wave) / 15.0f));
    else if (getState() == kStateKilled)
        updateDeath();
    ++wave;
}

void OctoHelmetGreen::onDieClip()
{
    playSoundHere("octo_die");
}
