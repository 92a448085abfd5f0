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

// Appends the door and exit scene rectangles of the table, and those of the works'
// and the bosses' wings, to the rooms they are in.
void addIslandDoors(std::vector<IslandRoom>& rooms);

} // namespace sample_data
