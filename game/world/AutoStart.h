// A placed-object record of a room: an entity type, a position on a drawing layer and
// the parameters its entity reads when the world spawns it. The world owns every
// record from its creation.
#pragma once

#include "game/world/EntityTypes.h"

#include <cstdint>

class Drawable;
class World;

class AutoStart
{
  public:
    // Appends a record to the world's record list and returns it; with initialiseNow
    // the record is set up at once.
    static AutoStart& create(World& world, int32_t entityType, float x, float y, int32_t planeIndex,
                             bool initialiseNow);

    // Per-type set-up of the record.
    void init();
    // Creates the record's entity. The entity classes and their factory are not part
    // of the game yet, so no entity is made; a record flagged to spawn at the start
    // only counts the request.
    void spawn() { ++m_spawnRequests; }
    uint32_t getSpawnRequests() const { return m_spawnRequests; }

    World& getWorld() const { return *m_world; }
    bool isInitialised() const { return m_initialised; }

    int32_t entityType = 0;
    float x = 0.0f; // tiles on the record's plane
    float y = 0.0f;
    int32_t planeIndex = 0;
    uint8_t p0 = 0;
    uint8_t p1 = 0;
    uint8_t p2 = 0;
    uint16_t u0 = 0;
    uint16_t u1 = 0;
    float f0 = 0.0f;
    float f1 = 0.0f;
    uint32_t tint = 0xFFFFFF;
    uint8_t mirror = 0;
    // Spawned when the room starts.
    uint8_t spawnAtStart = 0;

    // The entity made from the record and how its end is told back.
    Drawable* entity = nullptr; // null when there is none
    uint8_t respawns = 1;       // the record survives its entity's removal
    uint8_t despawns = 1;       // copied into the entity: far entities are despawned
    uint8_t done = 0;           // finished: the next record pass deletes it
    uint32_t flags = 0;         // bit 0 mirrors horizontally, bit 1 vertically
    // The entity was despawned or deleted: the record may spawn it again.
    void clearEntity() { entity = nullptr; }
    // The entity is gone for good: a record that does not respawn is done.
    void onEntityRemoved()
    {
        entity = nullptr;
        if (!respawns)
            done = 1;
    }

  private:
    friend class World;
    AutoStart(World& world, int32_t type, float atX, float atY, int32_t plane)
        : entityType(type), x(atX), y(atY), planeIndex(plane), m_world(&world)
    {
    }

    World* m_world;
    bool m_initialised = false;
    uint32_t m_spawnRequests = 0;
};
