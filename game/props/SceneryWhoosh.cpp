/*
 * Starts a looped ambient sound at a place, pitched by the speed's magnitude: speed −2 gives pitch
 * 0.58.
 */
#include "game/props/SceneryWhoosh.h"

#include "game/world/Plane.h"
#include "game/world/World.h"

#include <cmath>

void addSceneryWhoosh(Plane* plane, float x, float y, float speed)
{
    constexpr uint8_t kWhooshSound = 9;
    const float pitch = std::fabs(speed) * 0.29f;
    plane->getWorld()->addAmbientSound(plane, x, y, kWhooshSound, 0, 0, true, 0.1f, pitch, pitch);
}
