/*
 * Passes the debris to BreakParticles with the same spread in x and y and this type's chip texture
 * and frame layout.
 */
#include "game/bosses/DagronBlockParticles.h"

DagronBlockParticles::DagronBlockParticles(Plane* plane, Position position, float spread, Position velocity,
                                           uint8_t count)
    : BreakParticles(plane, position.x, position.y, spread, spread, velocity.x, velocity.y, count,
                     Chips{kEntityType, kTexture, kFramesPerRow}, 1.0f)
{
}
