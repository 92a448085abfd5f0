#include "tools/make-sample-data/IslandDoors.h"

#include "tools/make-sample-data/ArenaRooms.h"
#include "tools/make-sample-data/PuzzleRooms.h"
#include "tools/make-sample-data/VillageRooms.h"
#include "tools/make-sample-data/WorksRooms.h"

#include <algorithm>
#include <cstring>

namespace sample_data
{

namespace
{

constexpr uint16_t kDoorKind = 0;

// Rooms without a player start place the heroine at the door she came through: the
// hub and the halls have none, so every way into them arrives at the door to the room
// she left (the hub's door 0 and the halls' door 1 stand around their starts).
const DoorRow kDoors[] = {
    // The hub's way right: a walk-through exit 1.9375 tiles wide against the pool's
    // wall, taken once she is past its middle.
    {"LHI_01", 2, 27.0625f, 29.0f, 3.0f, 7.0f, kWalkThrough, "LHI_02", 0},
    // Back from LHI_02 she stands by the way right, between it and the busy hall's door.
    {"LHI_01", 1, 26.5f, 27.0f, 4.0f, 7.0f, kPlainDoor, "", 0},
    // A new file starts here, where she stands by the start.
    {"LHI_01", 0, 3.0f, 5.0f, 4.0f, 7.0f, kPlainDoor, "", 0},
    // She walks into LHI_02 from its left (from 2 tiles left of the middle, facing right,
    // out of the wall) and leaves by the up-door at its left wall, where the walk-in
    // leaves her.
    {"LHI_02", 0, 1.0f, 3.0f, 3.0f, 6.0f, kWalkThrough | kFacingLeft, "", 0},
    {"LHI_02", 1, 1.0f, 5.0f, 3.0f, 6.0f, kPlainDoor, "LHI_01", 1},
    // Past LHI_02's pool an up-door to the entry of the town's mapped area, which has
    // an up-door on to a room inside the area; both start her at (3, 3).
    {"LHI_02", 2, 21.0f, 22.5f, 3.0f, 6.0f, kPlainDoor, "ST_01", 1},
    {"ST_01", 1, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "", 0},
    {"ST_01", 2, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "LHI_02", 2},
    {"ST_01", 3, 12.0f, 13.5f, 3.0f, 6.0f, kPlainDoor, "LH_01", 1},
    {"LH_01", 1, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "", 0},
    {"LH_01", 2, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "ST_01", 3},

    // The hub's up-doors, one to each of the other rooms, 1.5 tiles wide and 3 high,
    // each on ground she walks or climbs to, away from the ladder's column, the rope,
    // the pool and the way right: three on the floor by the start (the first around
    // the start), one on the blocks after the slope, three on the ledge the ladder
    // reaches, one on the ice past the updraft and one on the far ledge under the rope,
    // in the corner past the quicksand, where she stands on rock.
    {"LHI_01", 9, 3.5f, 5.0f, 4.0f, 7.0f, kPlainDoor, "LHI_EMBERS", 1},
    {"LHI_01", 3, 5.75f, 7.25f, 4.0f, 7.0f, kPlainDoor, "LHI_BATS", 1},
    {"LHI_01", 4, 8.0f, 9.5f, 4.0f, 7.0f, kPlainDoor, "LHI_CHESTS", 1},
    {"LHI_01", 5, 12.25f, 13.75f, 5.0f, 8.0f, kPlainDoor, "LHI_MINES", 1},
    {"LHI_01", 6, 18.25f, 19.75f, 9.0f, 12.0f, kPlainDoor, "LHI_ARENA", 1},
    {"LHI_01", 7, 20.25f, 21.75f, 9.0f, 12.0f, kPlainDoor, "LHI_GROTTO", 1},
    {"LHI_01", 8, 22.25f, 23.75f, 9.0f, 12.0f, kPlainDoor, "LHI_PIT", 1},
    {"LHI_01", 10, 40.0f, 41.5f, 4.0f, 7.0f, kPlainDoor, "LHI_SAND", 1},
    {"LHI_01", 11, 45.5f, 47.0f, 5.0f, 8.0f, kPlainDoor, "LHI_SNOW", 1},
    // The busy hall, on the floor between the conveyors and the way right.
    {"LHI_01", 12, 25.0f, 26.5f, 4.0f, 7.0f, kPlainDoor, "LHI_BUSY", 1},
    // The foes' hall, on the floor between the blocks and the ladder.
    {"LHI_01", 13, 15.0f, 16.5f, 4.0f, 7.0f, kPlainDoor, "LHI_FOES", 1},
    // The works' hall, on the floor just past the ladder (its doors: WorksRooms.cpp).
    {"LHI_01", 14, 18.0f, 19.5f, 4.0f, 7.0f, kPlainDoor, "LHI_WORKS", 1},
    // The village hall, on the blocks after the slope beside the mines' door, a quarter
    // tile narrower than the others (its doors: VillageRooms.cpp).
    {"LHI_01", 15, 13.75f, 15.0f, 5.0f, 8.0f, kPlainDoor, "LHI_VILLAGE", 1},
    // The bosses' hall, on the higher ledge the short ladder at the ledge's end reaches (its
    // doors: ArenaRooms.cpp).
    {"LHI_01", 16, 27.75f, 29.25f, 13.0f, 16.0f, kPlainDoor, "LHI_ARENAS", 1},
    // The puzzles' hall, on the right-running conveyor between the works' door and the
    // busy hall's (its doors: PuzzleRooms.cpp).
    {"LHI_01", 17, 22.25f, 23.75f, 4.0f, 7.0f, kPlainDoor, "LHI_PUZZLES", 1},
    // Back from the rooms behind the doors on the one-way ledges (6, 7, 8 and 16) she
    // arrives at a rectangle without a picture 5 pixels above the door and settles onto
    // the ledge: a body's first move starts from a quarter tile lower, so placed on the
    // ledge's top she would drop through it.
    {"LHI_01", 18, 18.25f, 19.75f, 9.3125f, 12.3125f, kPlainDoor, "", 0},
    {"LHI_01", 19, 20.25f, 21.75f, 9.3125f, 12.3125f, kPlainDoor, "", 0},
    {"LHI_01", 20, 22.25f, 23.75f, 9.3125f, 12.3125f, kPlainDoor, "", 0},
    {"LHI_01", kHubArrivalFromArenas, 27.75f, 29.25f, 13.3125f, 16.3125f, kPlainDoor, "", 0},

    // Each of those rooms has a player start, which places her on arrival: door 1 is
    // drawn around it, and door 2 over the same spot leads back to the hub's door.
    // (Index 0 is left to the rooms' other rectangles: lights, healing, battle areas.)
    // Enemies: bats, a ghost and a grave hand; she starts at (3, 3).
    {"LHI_BATS", 1, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "", 0},
    {"LHI_BATS", 2, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "LHI_01", 3},
    // Two chests and a bat; she starts at (4, 3).
    {"LHI_CHESTS", 1, 3.25f, 4.75f, 3.0f, 6.0f, kPlainDoor, "", 0},
    {"LHI_CHESTS", 2, 3.25f, 4.75f, 3.0f, 6.0f, kPlainDoor, "LHI_01", 4},
    // A mine and two bats; she starts on the raised floor at (3, 4).
    {"LHI_MINES", 1, 2.25f, 3.75f, 4.0f, 7.0f, kPlainDoor, "", 0},
    {"LHI_MINES", 2, 2.25f, 3.75f, 4.0f, 7.0f, kPlainDoor, "LHI_01", 5},
    // The arena; its battle area starts at x 8, right of the door.
    {"LHI_ARENA", 1, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "", 0},
    {"LHI_ARENA", 2, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "LHI_01", 18},
    // The ambient rooms: the grotto, the death pit, embers, sand and snow, all starting
    // her at (3, 3).
    {"LHI_GROTTO", 1, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "", 0},
    {"LHI_GROTTO", 2, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "LHI_01", 19},
    {"LHI_PIT", 1, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "", 0},
    {"LHI_PIT", 2, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "LHI_01", 20},
    {"LHI_EMBERS", 1, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "", 0},
    {"LHI_EMBERS", 2, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "LHI_01", 9},
    {"LHI_SAND", 1, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "", 0},
    {"LHI_SAND", 2, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "LHI_01", 10},
    {"LHI_SNOW", 1, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "", 0},
    {"LHI_SNOW", 2, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "LHI_01", 11},
    // The busy hall: every enemy, effect and emitter kind at once; she starts at (13, 3).
    {"LHI_BUSY", 1, 12.25f, 13.75f, 3.0f, 6.0f, kPlainDoor, "", 0},
    {"LHI_BUSY", 2, 12.25f, 13.75f, 3.0f, 6.0f, kPlainDoor, "LHI_01", 12},

    // The foes' hall: she starts at (3, 3); up-doors 3 to 22 lead to the groups' rooms,
    // whose door 2 leads back to the hall's door.
    {"LHI_FOES", 1, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "", 0},
    {"LHI_FOES", 2, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "LHI_01", 13},
    {"LHI_FOES", 3, 6.0f, 7.5f, 3.0f, 6.0f, kPlainDoor, "LHI_ARCHERS", 1},
    {"LHI_FOES", 4, 10.0f, 11.5f, 3.0f, 6.0f, kPlainDoor, "LHI_MACHINES", 1},
    {"LHI_FOES", 5, 14.0f, 15.5f, 3.0f, 6.0f, kPlainDoor, "LHI_DUNES", 1},
    {"LHI_FOES", 6, 18.0f, 19.5f, 3.0f, 6.0f, kPlainDoor, "LHI_LAGOON", 1},
    {"LHI_FOES", 7, 22.0f, 23.5f, 3.0f, 6.0f, kPlainDoor, "LHI_CRYPT", 1},
    {"LHI_FOES", 8, 26.0f, 27.5f, 3.0f, 6.0f, kPlainDoor, "LHI_GARDEN", 1},
    {"LHI_FOES", 9, 30.0f, 31.5f, 3.0f, 6.0f, kPlainDoor, "LHI_TOMB", 1},
    {"LHI_FOES", 10, 34.0f, 35.5f, 3.0f, 6.0f, kPlainDoor, "LHI_SLUGS", 1},
    {"LHI_FOES", 11, 38.0f, 39.5f, 3.0f, 6.0f, kPlainDoor, "LHI_BARRACKS", 1},
    {"LHI_FOES", 12, 42.0f, 43.5f, 3.0f, 6.0f, kPlainDoor, "LHI_FORT", 1},
    {"LHI_FOES", 13, 46.0f, 47.5f, 3.0f, 6.0f, kPlainDoor, "LHI_DEN", 1},
    {"LHI_FOES", 14, 50.0f, 51.5f, 3.0f, 6.0f, kPlainDoor, "LHI_CELLAR", 1},
    {"LHI_FOES", 15, 54.0f, 55.5f, 3.0f, 6.0f, kPlainDoor, "LHI_FIELD", 1},
    {"LHI_FOES", 16, 58.0f, 59.5f, 3.0f, 6.0f, kPlainDoor, "LHI_TRAPS", 1},
    {"LHI_FOES", 17, 62.0f, 63.5f, 3.0f, 6.0f, kPlainDoor, "LHI_ARMORY", 1},
    {"LHI_FOES", 18, 66.0f, 67.5f, 3.0f, 6.0f, kPlainDoor, "LHI_BOG", 1},
    {"LHI_FOES", 19, 70.0f, 71.5f, 3.0f, 6.0f, kPlainDoor, "LHI_CISTERN", 1},
    {"LHI_FOES", 20, 74.0f, 75.5f, 3.0f, 6.0f, kPlainDoor, "LHI_COVE", 1},
    {"LHI_FOES", 21, 78.0f, 79.5f, 3.0f, 6.0f, kPlainDoor, "LHI_GROVE", 1},
    {"LHI_FOES", 22, 82.0f, 83.5f, 3.0f, 6.0f, kPlainDoor, "LHI_GRAVEYARD", 1},
    {"LHI_ARCHERS", 1, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "", 0},
    {"LHI_ARCHERS", 2, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "LHI_FOES", 3},
    {"LHI_MACHINES", 1, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "", 0},
    {"LHI_MACHINES", 2, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "LHI_FOES", 4},
    {"LHI_DUNES", 1, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "", 0},
    {"LHI_DUNES", 2, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "LHI_FOES", 5},
    {"LHI_LAGOON", 1, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "", 0},
    {"LHI_LAGOON", 2, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "LHI_FOES", 6},
    {"LHI_CRYPT", 1, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "", 0},
    {"LHI_CRYPT", 2, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "LHI_FOES", 7},
    {"LHI_GARDEN", 1, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "", 0},
    {"LHI_GARDEN", 2, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "LHI_FOES", 8},
    {"LHI_TOMB", 1, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "", 0},
    {"LHI_TOMB", 2, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "LHI_FOES", 9},
    {"LHI_SLUGS", 1, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "", 0},
    {"LHI_SLUGS", 2, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "LHI_FOES", 10},
    {"LHI_BARRACKS", 1, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "", 0},
    {"LHI_BARRACKS", 2, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "LHI_FOES", 11},
    {"LHI_FORT", 1, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "", 0},
    {"LHI_FORT", 2, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "LHI_FOES", 12},
    {"LHI_DEN", 1, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "", 0},
    {"LHI_DEN", 2, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "LHI_FOES", 13},
    {"LHI_CELLAR", 1, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "", 0},
    {"LHI_CELLAR", 2, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "LHI_FOES", 14},
    {"LHI_FIELD", 1, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "", 0},
    {"LHI_FIELD", 2, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "LHI_FOES", 15},
    {"LHI_TRAPS", 1, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "", 0},
    {"LHI_TRAPS", 2, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "LHI_FOES", 16},
    {"LHI_ARMORY", 1, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "", 0},
    {"LHI_ARMORY", 2, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "LHI_FOES", 17},
    {"LHI_BOG", 1, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "", 0},
    {"LHI_BOG", 2, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "LHI_FOES", 18},
    {"LHI_CISTERN", 1, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "", 0},
    {"LHI_CISTERN", 2, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "LHI_FOES", 19},
    {"LHI_COVE", 1, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "", 0},
    {"LHI_COVE", 2, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "LHI_FOES", 20},
    {"LHI_GROVE", 1, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "", 0},
    {"LHI_GROVE", 2, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "LHI_FOES", 21},
    {"LHI_GRAVEYARD", 1, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "", 0},
    {"LHI_GRAVEYARD", 2, 2.25f, 3.75f, 3.0f, 6.0f, kPlainDoor, "LHI_FOES", 22},
};

int32_t pixels(float tiles)
{
    return static_cast<int32_t>(tiles * kPixelsPerTile);
}

} // namespace

DoorRow plainDoor(const char* room, uint8_t index, float left, float bottom, const char* to, uint8_t toDoor)
{
    constexpr float kWidth = 1.5f;
    constexpr float kHeight = 3.0f;
    return {room, index, left, left + kWidth, bottom, bottom + kHeight, kPlainDoor, to, toDoor};
}

void appendStartDoors(std::vector<DoorRow>& rows, const IslandRoom& room, const char* to, uint8_t toDoor)
{
    const float left = room.startX - 0.75f;
    rows.push_back(plainDoor(room.level, 1, left, room.startY, "", 0));
    rows.push_back(plainDoor(room.level, 2, left, room.startY, to, toDoor));
}

uint8_t appendWingRoomDoors(std::vector<DoorRow>& rows, const IslandRoom& hall, size_t i, const IslandRoom& room)
{
    constexpr uint8_t kFirstRoomDoor = 3;
    constexpr float kFirstDoorX = 6.0f;
    constexpr float kDoorSpacing = 4.0f;
    const auto hallDoor = static_cast<uint8_t>(kFirstRoomDoor + i);
    const float left = kFirstDoorX + kDoorSpacing * float(i);
    rows.push_back(plainDoor(hall.level, hallDoor, left, hall.startY, room.level, 1));
    appendStartDoors(rows, room, hall.level, hallDoor);
    return hallDoor;
}

void addIslandDoors(std::vector<IslandRoom>& rooms)
{
    std::vector<DoorRow> table(std::begin(kDoors), std::end(kDoors));
    const std::vector<DoorRow> works = worksDoors();
    table.insert(table.end(), works.begin(), works.end());
    const std::vector<DoorRow> arenas = arenaDoors();
    table.insert(table.end(), arenas.begin(), arenas.end());
    const std::vector<DoorRow> village = villageDoors();
    table.insert(table.end(), village.begin(), village.end());
    const std::vector<DoorRow> puzzles = puzzleDoors();
    table.insert(table.end(), puzzles.begin(), puzzles.end());
    for (const DoorRow& row : table)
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
