// The doors and room exits of the sample island, in one table: which room each leads
// to and the door rectangle it arrives at there.
#pragma once

#include "tools/make-sample-data/Island.h"

#include <cstdint>
#include <vector>

namespace sample_data
{

// data3 of a door rectangle.
enum DoorKind : uint16_t
{
    kPlainDoor = 0,
    kFacingLeft = 0x1,
    kWalkThrough = 0x2,
};

// A kind-0 scene rectangle: in room, with its index, over the tiles (left to right,
// bottom to top), leading to door toDoor of level to ("" for a rectangle others only
// arrive at).
struct DoorRow
{
    const char* room;
    uint8_t index;
    float left;
    float right;
    float bottom;
    float top;
    uint16_t kind;
    const char* to;
    uint8_t toDoor;
};

// The hub's rectangle she arrives at back from the bosses' hall, above its door to the
// hall on a one-way ledge.
inline constexpr uint8_t kHubArrivalFromArenas = 21;

// A plain up-door 1.5 tiles wide and 3 high standing on the floor at (left, bottom).
DoorRow plainDoor(const char* room, uint8_t index, float left, float bottom, const char* to, uint8_t toDoor);
// The doors of a wing's room at its start: door 1 drawn around it, which places her on
// arrival, and door 2 over the same spot back to door toDoor of level to.
void appendStartDoors(std::vector<DoorRow>& rows, const IslandRoom& room, const char* to, uint8_t toDoor);

// In a wing's hall: its door to room i of the wing (door 3 + i, the doors 4 tiles apart
// from x 6) leading to the room's door 1, and the room's start doors back to it. Returns
// the hall's door number.
uint8_t appendWingRoomDoors(std::vector<DoorRow>& rows, const IslandRoom& hall, size_t i,
                            const IslandRoom& room);

// Appends the door and exit scene rectangles of the table, and those of the works'
// the village's and the bosses' wings, to the rooms they are in.
void addIslandDoors(std::vector<IslandRoom>& rooms);

} // namespace sample_data
