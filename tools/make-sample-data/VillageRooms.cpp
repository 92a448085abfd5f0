/*
 * Builds the village hall and its scripted-character rooms, and gathers each village group's
 * pieces into the run-wide lists. villageGroups builds the four groups once and hands out the same
 * list to every caller. villageDoors, appendVillageFiles, withVillageMix, villageTalks and
 * villageVolumes each walk that list in order and concatenate one kind of piece. The small
 * builders fill NPC script steps, figure extras, placed figures and talk-line fields with the
 * village's fixed defaults.
 */
#include "tools/make-sample-data/VillageRooms.h"

#include "tools/make-sample-data/FoeRooms.h"

namespace sample_data
{

namespace
{

constexpr const char* kVillageHall = "LHI_VILLAGE";
// The hub's up-door to the hall.
constexpr uint8_t kVillageHubDoor = 15;
// The villagers stand on the floor of the plain foe room.
constexpr float kVillageOnTheFloor = 3.0f;

} // namespace

datakit::NpcScriptStep villageStep(uint8_t id, uint8_t param, std::string text)
{
    // A field-by-field builder, so callers can write a step inline. The text is moved, not copied.
    datakit::NpcScriptStep step;
    step.id = id;
    step.param = param;
    step.text = std::move(text);
    return step;
}

datakit::NpcScriptExtra figureExtra(const char* anim)
{
    // Every figure gets the same prompt height, a shown prompt, a figure that turns to face the
    // heroine, and a talk half-height of 24. Only the anim file differs.
    datakit::NpcScriptExtra extra;
    extra.animFile = anim;
    extra.promptY = kVillagerPromptY;
    extra.showPrompt = 1;
    extra.facesHeroine = 1;
    extra.talkHalfHeight = 24;
    return extra;
}

datakit::LevelObject figure(const char* className, uint8_t npcId, float x, uint8_t radius)
{
    // Every figure stands on the floor height shared by the village. p0 carries the NPC id and p1
    // the radius.
    datakit::LevelObject object = placedObject(className, x, kVillageOnTheFloor);
    object.p0 = npcId;
    object.p1 = radius;
    return object;
}

ArenaTalkLine cellLine(ArenaTalkLine line, std::string left, std::string right, std::string refusal)
{
    // The line comes in by value, and only these three fields are replaced. All its other fields
    // keep the caller's values.
    line.left = std::move(left);
    line.right = std::move(right);
    line.refusal = std::move(refusal);
    return line;
}

const std::vector<VillageGroup>& villageGroups()
{
    // A function-local static, built on the first call and shared by every later call. Each
    // group's builder runs only once.
    static const std::vector<VillageGroup> groups = {
        folkVillage(),
        chatVillage(),
        saveRoomVillage(),
        scenesVillage(),
    };
    return groups;
}

IslandRoom villageHall()
{
    // The foes' plain room, 34 tiles long: a door every 4 tiles for 7 rooms.
    IslandRoom hall =
        hallRoom(kVillageHall, "the village hall: an up-door to each room of scripted characters",
                 plainFoeMap());
    // Lamplight over the doors.
    hall.lights = {{10.0f, 6.0f, 8.0f, 255, 230, 180}, {24.0f, 6.0f, 8.0f, 255, 230, 180}};
    return hall;
}

std::vector<DoorRow> villageDoors()
{
    std::vector<DoorRow> rows;
    // The hall is rebuilt on each call. The door rows only read it.
    const IslandRoom hall = villageHall();
    // The start doors come first, linking the hub's door 15 to the hall.
    appendStartDoors(rows, hall, "LHI_01", kVillageHubDoor);
    const std::vector<VillageGroup>& groups = villageGroups();
    for (size_t i = 0; i < groups.size(); ++i)
    {
        // The group's index in villageGroups goes to appendWingRoomDoors, so reordering that list
        // changes which index each room gets.
        appendWingRoomDoors(rows, hall, i, groups[i].room);
        // The group's own doors follow right after its wing-room doors.
        rows.insert(rows.end(), groups[i].doors.begin(), groups[i].doors.end());
    }
    return rows;
}

void appendVillageFiles(std::vector<SampleFile>& files)
{
    for (const VillageGroup& group : villageGroups())
        files.insert(files.end(), group.files.begin(), group.files.end());
}

// The rows are taken by value, so the caller's list stays unchanged. Each group's mix rows are
// appended in group order.
std::vector<MixRow> withVillageMix(std::vector<MixRow> rows)
{
    for (const VillageGroup& group : villageGroups())
        rows.insert(rows.end(), group.mix.begin(), group.mix.end());
    return rows;
}

std::vector<ArenaTalkLine> villageTalks()
{
    std::vector<ArenaTalkLine> talks;
    for (const VillageGroup& group : villageGroups())
        talks.insert(talks.end(), group.talks.begin(), group.talks.end());
    return talks;
}

std::vector<SampleVolume> villageVolumes()
{
    std::vector<SampleVolume> volumes;
    for (const VillageGroup& group : villageGroups())
        volumes.insert(volumes.end(), group.volumes.begin(), group.volumes.end());
    return volumes;
}

} // namespace sample_data
