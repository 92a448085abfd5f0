// An elevator: a one-way platform that stands on a floor (a node of its level path)
// until an elevator switch asks it to go one or two floors up or down. It shakes the
// camera while it travels, keeps the room's elevators marked busy, and remembers the
// floor it stopped at in the save slot, where the next visit finds it. A skull block
// in its way sends it back to the floor it came from.
//
// Record: p0 the path, p1 the floor of a first visit, p2 the speed in pixels per tick,
// p3 its low byte the elevator's id (1 to 3 in the puzzle; 0 never moves nor stores).
#pragma once

#include "engine/Core/Process.h"
#include "game/platforms/PathFollower.h"

#include <cstdint>

class Elevator : public PathFollower
{
public:
    static constexpr int16_t kEntityType = kEntityType_Elevator;
    static constexpr const char* kAnimFile = "Elevator.anim";
    static constexpr float kSortKey = 6001.0f;
    // Every 5th frame of a trip the camera shake grows by this on both axes.
    static constexpr uint32_t kShakeEvery = 5;
    static constexpr float kShakeStep = 0.05f;
    // The row of cells emptied when it leaves a floor, above where it stood.
    static constexpr int32_t kStopRowAbove = 4;
    // The highest floor the save slot holds.
    static constexpr int32_t kHighestStoredFloor = 15;

    // The factory passes the record's type as the last argument.
    Elevator(Plane* plane, Position position, AutoStart* spawnRecord, uint16_t unused);
    ~Elevator() override;

    // Every state is the whole clip "Elevator", looping.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    uint8_t getElevatorId() const { return elevatorId; }
    bool isStopped() const { return stopped != 0; }
    const Position& getStopPosition() const { return stopPosition; }

    static void registerCreator();

private:
    void tick();
    // The stop's bookkeeping, once per stop, and the requests of its switches.
    void standAtFloor();
    // Empties the three cells above the floor it last stood at.
    void clearStopCells();
    // A skull block at its top or its side: back to the floor it left.
    bool turnBackAtSkullBlock();

    uint8_t elevatorId = 0;
    uint8_t stopped = 0;
    Position stopPosition;
    Zentrel::Process::Node m_elevatorTick;
};
