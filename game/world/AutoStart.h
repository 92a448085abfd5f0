// A placed-object record of a room: an entity type, a position on a drawing layer and
// the parameters its entity reads when the world spawns it. The world owns every
// record from its creation; a record outlives the entities it makes.
#pragma once

#include "game/world/EntityTypes.h"

#include <cstdint>

class Drawable;
class World;
struct SceneRect;

class AutoStart
{
  public:
    static constexpr uint16_t kNoSceneRect = 0xFFFF;
    static constexpr uint32_t kWhite = 0xFFFFFF;

    // Appends a record to the world's record list and returns it; it takes the world's
    // running record number. With initialiseNow the record is set up at once.
    static AutoStart& create(World& world, int32_t entityType, float x, float y, int32_t planeIndex,
                             bool initialiseNow);

    // Per-type set-up of the record's flags: the player start stores itself in the
    // world and is done; records spawned with the room, dormant dash spawners, records
    // that never respawn or never despawn, and the types that start on the floor.
    void init();
    // Creates the record's entity through the creator registered for its type (the
    // entity factory, EntityFactory.cpp); nothing while dormant, done or with an entity.
    void spawn();
    // Mounts in the background the volumes the type's class will need (once, from init).
    void preload();
    // The entity is gone for now; the record may spawn again (an endless spawn never
    // does, see below).
    void clearEntity();
    // The entity removed itself for good: a record that does not respawn is done.
    void onEntityRemoved();

    World& getWorld() const { return *world; }
    bool isInitialised() const { return m_initialised; }

    Drawable* entity = nullptr;
    uint8_t inRange = 0;
    uint8_t spawnAtStart = 0;
    uint8_t respawns = 1;
    uint8_t despawns = 1;
    uint8_t done = 0;
    uint8_t dormant = 0;
    uint8_t inRandomBattle = 0;
    uint8_t fromEndlessSpawn = 0;
    uint8_t endlessMonster = 0;
    uint8_t snapsToFloor = 0;
    uint8_t activated = 0;
    float x = 0.0f; // tiles on the record's plane, y up
    float y = 0.0f;
    // Bit 0 mirrors horizontally, bit 1 vertically.
    uint32_t flags = 0;
    uint16_t extraWord = 0;
    int32_t entityType = 0;
    uint8_t p0 = 0;
    uint8_t p1 = 0;
    // A byte in the level file; an NPC keeps the index of its routine here, which
    // takes 16 bits.
    uint16_t p2 = 0;
    uint16_t p3 = 0;
    uint8_t group = 0;
    uint16_t p4 = 0;
    uint16_t sceneRectId = 0;
    SceneRect* sceneRect = nullptr;
    SceneRect* ownerRect = nullptr;
    // Width and height of the area an emitter covers.
    float areaSize[2] = {0.0f, 0.0f};
    uint32_t tint = kWhite;
    uint16_t index = 0;
    int32_t planeIndex = 0;
    World* world;

  private:
    friend class World;
    // A record of an endless spawner makes one entity, which its spawner counted: however
    // that entity goes (removed, despawned, deleted with the room), the spawner hears of
    // it once and the record is done.
    void onEndlessEntityGone();

    AutoStart(World& owner, int32_t type, float atX, float atY, int32_t plane, uint16_t number)
        : x(atX), y(atY), entityType(type), index(number), planeIndex(plane), world(&owner)
    {
    }

    bool m_initialised = false;
    bool m_endlessGoneTold = false;
};
