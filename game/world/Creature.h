// The base of every living object of a room (enemies, characters, breakable objects
// and the heroine): a body in the terrain that can be kept inside the camera, drops
// loot from its loot table when killed, remembers its death in dungeon levels so
// that it stays dead when the room is entered again, and knows the pickup it dropped.
#pragma once

#include "game/world/DungeonCollidable.h"

#include <cstdint>

class Creature : public DungeonCollidable
{
public:
    static constexpr int32_t kNoLootTable = -1;
    // Creatures never drop pistol ammunition.
    static constexpr int32_t kLootPistolAmmo = 13;

    // Joins the world's creature list; its depth is set again and its tile move is on.
    Creature(Plane* plane, Position position, AutoStart* spawnRecord);
    // Leaves the creature list; a dropped pickup still alive forgets its dropper.
    ~Creature() override;

    // Holds the body box inside the camera, then integrates.
    void integrate() override;
    // The kill, then the loot.
    void onKilled(HitInfo hit) override;

    // Takes the loot table from the tunable named key unless one is set already.
    void setLootTableFromConfig(const char* key);
    // Rolls the loot table once per life and drops the pickup through the entity
    // services: at the hurt box's centre for a spider, else at the position.
    void dropLoot();
    // In dungeon levels, a creature spawned from a record remembers its death; one
    // whose death was stored on an earlier visit is already dead.
    void checkRememberDeath();
    // Faces right when the heroine is strictly to the right, else left.
    void faceTowardPlayer();
    void removeSelf() { remove(); }

    // The pickup this creature dropped; the pickup clears the link when it goes.
    Drawable* getDroppedPickup() const { return droppedPickup; }
    void setDroppedPickup(Drawable* pickup) { droppedPickup = pickup; }
    bool isWaitingForPickup() const { return waitForPickup != 0; }
    void setWaitForPickup(uint8_t wait) { waitForPickup = wait; }
    Creature* getCreatureNext() const { return creatureNext; }

    // Set by enemies and characters.
    uint8_t actorFlag = 0;
    uint8_t confinedToCamera = 1;
    int32_t lootTable = kNoLootTable;
    uint8_t deathRecordIndex = 0;
    int32_t deathLevelKey = -1;
    uint8_t rememberDeath = 0;
    uint8_t alreadyDead = 0;
    // Set and read by derived classes.
    uint8_t classFlag = 0;
    uint8_t waitForPickup = 0;
    // The loot was rolled: a second kill drops nothing.
    uint8_t lootRolled = 0;
    // Set by an enemy killed by the heroine: its death is remembered when it goes.
    uint8_t killedByPlayer = 0;

private:
    friend class World;
    // Clamps a horizontal velocity so that the box stays inside the camera.
    float confineX(float vx);

    Creature* creatureNext = nullptr;
    Creature* creaturePrev = nullptr;
    Drawable* droppedPickup = nullptr;
};
