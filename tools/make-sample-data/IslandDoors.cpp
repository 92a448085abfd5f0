#include "tools/make-sample-data/IslandDoors.h"

#include <algorithm>
#include <cstring>

namespace sample_data
{

namespace
{

constexpr uint16_t kDoorKind = 0;
constexpr float kPixelsPerTile = 16.0f;

// data3 of a door rectangle.
enum : uint16_t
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

// Rooms without a player start place the heroine at the door she came through; the
// hub has one, so every door into it arrives at the start.
const DoorRow kDoors[] = {
    // The hub's way right: a walk-through exit 1.9375 tiles wide against the pool's
    // wall, taken once she is past its middle.
    {"LHI_01", 2, 27.0625f, 29.0f, 3.0f, 7.0f, kWalkThrough, "LHI_02", 0},
    {"LHI_01", 1, 6.0f, 8.0f, 4.0f, 7.0f, kFacingLeft, "", 0},
    // She walks into LHI_02 from its left and leaves by the up-door at its left wall.
    {"LHI_02", 0, 1.0f, 3.0f, 3.0f, 6.0f, kWalkThrough, "", 0},
    {"LHI_02", 1, 1.0f, 5.0f, 3.0f, 6.0f, kPlainDoor, "LHI_01", 1},
};

int32_t pixels(float tiles)
{
    return static_cast<int32_t>(tiles * kPixelsPerTile);
}

} // namespace

void addIslandDoors(std::vector<IslandRoom>& rooms)
{
    for (const DoorRow& row : kDoors)
    {
        const auto room = std::find_if(rooms.begin(), rooms.end(),
                                       [&row](const IslandRoom& r) { return std::strcmp(r.level, row.room) == 0; });
        if (room == rooms.end())
            continue;
        datakit::LevelSceneRect rect;
        rect.index = row.index;
        rect.left = pixels(row.left);
        rect.right = pixels(row.right);
        rect.bottom = pixels(row.bottom);
        rect.top = pixels(row.top);
        rect.data[0] = kDoorKind;
        rect.data[1] = row.toDoor;
        rect.data[3] = row.kind;
        rect.sceneName = row.to;
        // In table order: the first door rectangle at a spot is the one she arrives at.
        room->sceneRects.push_back(rect);
    }
}

} // namespace sample_data
