#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/PuzzleRooms.h"

#include <string>

namespace sample_data
{
namespace
{

constexpr const char* kRoom = "LHI_STORY";
// Placed on the floor (its top at 2): the characters stand a tile above it.
constexpr float kOnTheFloor = 3.0f;
// The save point character of the village's save room, with its script "100.kxnb".
constexpr uint8_t kSaveMan = 100;
constexpr float kSaveManX = 6.0f;

} // namespace

WorksGroup storyPuzzle()
{
    WorksGroup group;
    // A room 34 tiles long (floor top at 2), laid out from her start by the door back
    // (x 3): the save point character (x 6), the room's own story props up to x 19, the
    // quest and pickup props between x 20 and x 29, and the wall-dash trigger against the
    // far wall.
    group.room = foeRoom(kRoom,
                         "story and pickup props: a save point character, a tutorial trigger, a stone head, the "
                         "rope of four hanging figures, quest props and a dash trigger against the far wall",
                         plainFoeMap());
    datakit::LevelObject saveMan = placedObject("SAVEMAN_NPC_OBJ", kSaveManX, kOnTheFloor);
    saveMan.p0 = kSaveMan;
    group.room.objects = {saveMan};
    // The quest and pickup props add their own objects, art and sounds.
    addStoryQuestProps(group);
    return group;
}

std::vector<ArenaTalkLine> storyTalks()
{
    std::vector<ArenaTalkLine> talks;
    const std::vector<ArenaTalkLine> quest = storyQuestTalks();
    talks.insert(talks.end(), quest.begin(), quest.end());
    return talks;
}

} // namespace sample_data
