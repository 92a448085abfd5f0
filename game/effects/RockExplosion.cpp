/*
 * Builds the stone debris of a crumbling figure: each RockParticle is a DebrisPiece tagged with
 * the stone entity type, and spawnRockExplosion passes the five "Rocks" animations to
 * forEachDebrisPiece.
 */
#include "game/effects/RockExplosion.h"

#include "game/effects/DebrisSet.h"

RockParticle::RockParticle(Plane* plane, const char* animFile, Position position, Position velocity,
                           int32_t depthOffset, const char* bounceSoundValue)
    : DebrisPiece(plane, animFile, position, velocity, depthOffset, bounceSoundValue, kEntityType, "RockParticle")
{
}

void spawnRockExplosion(Plane* plane, Drawable::Position position, Drawable::Position velocity)
{
    static constexpr const char* kFiles[] = {"Rocks1.anim", "Rocks2.anim", "Rocks3.anim", "Rocks4.anim",
                                             "Rocks5.anim"};
    // The lambda captures by reference, so every piece starts at the same position with the same
    // velocity, depth offset 0 and the "enemy_stomp" bounce sound; the new pieces are not stored
    // here.
    forEachDebrisPiece(kFiles, [&](const char* file) { new RockParticle(plane, file, position, velocity, 0, "enemy_stomp"); });
}
