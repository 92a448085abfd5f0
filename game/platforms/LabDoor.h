// A barred door inside the labs. Locked, it blocks one column of four cells with the
// block code; when the heroine stands against it on the ground with its key, it uses
// the key up, holds her still while it unlocks, clears its cells and stays open for
// good (its door bit is saved).
//
// Record: p0 the door number (0: no lock), p1 the key code (its treasure is p1 - 2).
#pragma once

#include "engine/Core/Process.h"
#include "game/world/DungeonCollidable.h"

#include <cstdint>

class LabDoor : public DungeonCollidable
{
public:
    static constexpr int16_t kEntityType = kEntityType_LabDoor;
    static constexpr const char* kAnimFile = "LabDoor.anim";
    static constexpr const char* kUnlockSound = "treasure_chest_unlock";
    static constexpr const char* kKeySound = "player_use_key";
    static constexpr const char* kOpenSound = "explode_cannon_blast";

    enum State : int32_t
    {
        kStateLocked = 9,
        kStateUnlocking = 10,
        kStateOpen = 11,
    };
    enum AnimState : int32_t
    {
        kAnimClosed = 4,
        kAnimOpening = 5,
        kAnimOpen = 6,
    };
    static constexpr int32_t kCellRows = 4;

    LabDoor(Plane* plane, float x, float y, AutoStart* record);
    ~LabDoor() override;

    void InitState() override;
    void animStateFactory(AnimSequencer* sequencer, int32_t animState);
    // One column of four cells gets the block code.
    void stampTiles();
    // Two columns of four cells are emptied.
    void clearTiles();

    uint8_t getDoorNumber() const { return doorNumber; }
    uint8_t getKeyTreasure() const { return keyTreasure; }

    static void registerCreator();

private:
    void tick();
    // The code into columns of four cells from the door's cell.
    void fillCells(int32_t columns, uint8_t code);

    uint8_t doorNumber = 0;
    uint8_t keyTreasure = 0;
    Zentrel::Process::Node m_doorTick;
};
