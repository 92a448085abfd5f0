/*
 * Builds the puzzles' wing from four groups. puzzleGroups() makes the crushers', riddles', scenery
 * and story groups once and keeps them in a function-local static list. Every other function hands
 * that same list to a shared wing helper, so the hall's doors, the config lines, the run-wide
 * files, the volumes and the mix rows all come from the same groups in the same order.
 */
#include "tools/make-sample-data/PuzzleRooms.h"

#include "tools/make-sample-data/FoeRooms.h"

#include <utility>

namespace sample_data
{

namespace
{

constexpr const char* kPuzzleHall = "LHI_PUZZLES";
// The hub's up-door to the hall.
constexpr uint8_t kPuzzleHubDoor = 17;

} // namespace

const std::vector<WorksGroup>& puzzleGroups()
{
    // Built on the first call and reused after that, so each group's maker runs once per run.
    // Every helper below sees the groups in this list's order.
    static const std::vector<WorksGroup> groups = {
        crushersPuzzle(),
        riddlesPuzzle(),
        sceneryPuzzle(),
        storyPuzzle(),
    };
    return groups;
}

IslandRoom puzzleHall()
{
    IslandRoom hall = hallRoom(
        kPuzzleHall, "the puzzles' hall: an up-door to each room of props, hazards and puzzles", wingHallMap());
    // Green lights over the doors.
    hall.lights = {{14.0f, 6.0f, 8.0f, 200, 255, 210}, {36.0f, 6.0f, 8.0f, 200, 255, 210}};
    return hall;
}

std::vector<DoorRow> puzzleDoors()
{
    // The hall is rebuilt here rather than cached, because wingDoors only needs its layout to
    // place the up-doors.
    return wingDoors(puzzleHall(), kPuzzleHubDoor, puzzleGroups());
}

std::string puzzleConfig()
{
    return wingConfig(puzzleGroups());
}

void appendPuzzleFiles(std::vector<SampleFile>& files)
{
    appendWingFiles(files, puzzleGroups());
}

std::vector<SampleVolume> puzzleVolumes()
{
    std::vector<SampleVolume> volumes;
    appendWingVolumes(volumes, puzzleGroups());
    return volumes;
}

std::vector<MixRow> withPuzzleMix(std::vector<MixRow> rows)
{
    return withWingMix(std::move(rows), puzzleGroups());
}

} // namespace sample_data
