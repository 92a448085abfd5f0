/*
 * Passes the caller's throw, texture, cells per row, particle size and depth to PuffBurst with a
 * fixed factor of 1.0, and keeps its own copies so getTextureName can return the name.
 */
#include "game/effects/GenericParticles.h"

GenericParticles::GenericParticles(Plane* plane, float x, float y, float spreadX, float spreadY, float vx, float vy,
                                   uint8_t count, const char* textureNameValue, uint32_t cellsPerRowValue,
                                   float particleSizeValue, int32_t depthValue)
    : PuffBurst(plane, {x, y}, BurstThrow{spreadX, spreadY, vx, vy, count}, 1.0f, textureNameValue, cellsPerRowValue,
                particleSizeValue, depthValue),
      textureName(textureNameValue), cellsPerRow(cellsPerRowValue), particleSize(particleSizeValue), depth(depthValue)
{
}
