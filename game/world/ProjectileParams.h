// The parameter block of a flying attack: the shooter keeps one constant record per
// kind of shot and passes it by value to the projectile it launches.
#pragma once

#include "game/world/HitInfo.h"

#include <cstdint>

enum ProjectileFlag : uint32_t
{
    kProjectileFlag_TurnEveryTick = 0x01,  // the sprite follows the velocity every tick
    kProjectileFlag_Pierce = 0x02,         // landing an attack or meeting a tile alone does not end the flight
    kProjectileFlag_SingleHit = 0x04,      // after its first landed attack it hurts and touches nothing
    kProjectileFlag_DeferredLaunch = 0x08, // velocity and acceleration start with the flight state
    kProjectileFlag_NoInitialTurn = 0x20,  // the sprite is not turned to the launch direction
    kProjectileFlag_NoGravity = 0x40,
    kProjectileFlag_SlimeBurst = 0x80, // ends in slime bursts instead of a debris piece
};

struct ProjectileParams
{
    const char* animFile = nullptr;
    // Frames per tick of every clip.
    float clipSpeed = 0.25f;
    // Launch speed, tiles per tick.
    float speed = 0.0f;
    // Added to the velocity every tick.
    Zentrel::Render::Vec2 acceleration{};
    uint32_t flags = 0;
    // Ticks the flight may last.
    uint32_t lifetime = 180;
    // All bits join the hurt category; the low 16 are the collision category; 0x100
    // also shows the hit spark.
    uint32_t category = 0;
    // The low 16 bits are the touch mask (0x1: moves against the tile map, 0x40: an
    // impact source).
    uint32_t mask = 0;
    HitInfo attack;
};
