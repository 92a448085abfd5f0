#include "tools/datakit/NpcScriptWriter.h"
#include "tools/make-sample-data/EnemyArtKit.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/VillageRooms.h"

#include <cmath>
#include <string>

namespace sample_data
{
namespace
{

// The door NPC 241's script leads on, and where it leads.
constexpr uint8_t kScriptedDoor = 3;
constexpr const char* kScriptedDoorLevel = "LHI_02";
constexpr int16_t kScriptedDoorArrival = 1;
// The village hall's door to this room, the first of the wing.
constexpr uint8_t kHallDoorBack = 3;

// ---- The villagers: 32 x 96 frames, standing on the frame's middle (y 48), about
// two and a quarter tiles tall ----

const Rgba kTunic = rgb(0x4F7A3A);
const Rgba kApron = rgb(0xE8DCC0);
const Rgba kFolkHair = rgb(0x6B4226);
const Rgba kFolkBoots = rgb(0x3A2A1E);

// The villager facing right: lean tilts the body (-1 to 1), step swings the legs,
// arm raises the front arm (0 down, 1 above the head), hop lifts the whole figure.
void villager(Canvas& c, float lean, float step, float arm, float hop)
{
    const float base = 48.0f - hop;
    // Legs.
    c.line({14.0f, base - 10.0f}, {14.0f - 3.0f * step, base - 1.0f}, 3.0f, kFolkBoots);
    c.line({18.0f, base - 10.0f}, {18.0f + 3.0f * step, base - 1.0f}, 3.0f, kFolkBoots);
    // Body and apron.
    c.fillRoundRect(9.0f + lean, base - 26.0f, 14.0f, 17.0f, 4.0f, kTunic);
    c.fillRect(int(12.0f + lean), int(base - 20.0f), 8, 10, kApron);
    // Head and hair.
    c.fillCircle(16.0f + lean * 1.5f, base - 31.0f, 5.5f, kVillagerSkin);
    c.fillEllipse(15.0f + lean * 1.5f, base - 35.0f, 6.0f, 2.5f, kFolkHair);
    c.fillCircle(18.5f + lean * 1.5f, base - 31.5f, 0.9f, kInk);
    // The back arm hangs; the front one swings up with arm.
    c.line({12.0f + lean, base - 23.0f}, {10.0f + lean, base - 14.0f}, 2.5f, kVillagerSkin);
    const float angle = 0.3f + arm * 2.6f;
    c.line({20.0f + lean, base - 23.0f},
           {20.0f + lean + 9.0f * std::sin(angle),
            base - 23.0f + 9.0f * std::cos(angle)}, 2.5f, kVillagerSkin);
}

std::vector<ClipArt> folkClips()
{
    return {
        {"Idle", 4,
         [](Canvas& c, int f, int n)
         { villager(c, 0.5f * std::sin(kTurn * float(f) / float(n)), 0.0f, 0.0f, 0.0f); }},
        {"Walk", 6,
         [](Canvas& c, int f, int n)
         { villager(c, 0.8f, std::sin(kTurn * float(f) / float(n)), 0.1f, 0.0f); }},
        // Facing right, then square to the viewer, then (mirrored by the turn) left.
        {"Turn", 3, [](Canvas& c, int f, int) { villager(c, -0.6f * float(f), 0.0f, 0.0f, 0.0f); }},
        {"Jump", 4,
         [](Canvas& c, int f, int n)
         { villager(c, 0.6f, 0.6f, 0.8f, 6.0f * std::sin(3.14159f * float(f) / float(n))); }},
        // The custom clip: a wave over the head.
        {"Wave", 6,
         [](Canvas& c, int f, int n)
         { villager(c, 0.0f, 0.0f, 0.6f + 0.4f * std::sin(kTurn * float(f) / float(n)), 0.0f); }},
    };
}

const BoxSet kFolkBoxes{{-7, 7, 36, 0}, {}, {-7, 7, 36, 0}};

// The extra data both villagers share: their anim, a prompt over their heads, the custom clip "Wave" as animation state 7.
datakit::NpcScriptExtra folkExtra()
{
    datakit::NpcScriptExtra extra;
    extra.animFile = "Folk.anim";
    extra.promptY = kVillagerPromptY;
    extra.showPrompt = 1;
    extra.anims = {{"Wave", 255, 4}};
    return extra;
}

// NPC 240: one looping routine that only faces the heroine.
Bytes idleScript()
{
    datakit::NpcScriptFile file;
    datakit::NpcScriptRoutine routine;
    routine.loops = true;
    routine.startAnimState = 0;
    routine.steps = {villageStep(62, 1)};
    file.routines = {routine};
    file.extra = folkExtra();
    return datakit::writeNpcScript(file);
}

// NPC 241: its routine starts by playing "Wave" (step 32) and by leading door 3 of the
// room to door 1 of "LHI_02" (step 68: the door's name, kind 0, arrival door, no lock,
// a plain door).
Bytes doorScript()
{
    datakit::NpcScriptFile file;
    datakit::NpcScriptRoutine routine;
    routine.loops = true;
    routine.steps.push_back(villageStep(32, 7));
    datakit::NpcScriptStep door = villageStep(68, kScriptedDoor);
    door.text = kScriptedDoorLevel;
    door.a = 0;
    door.b = kScriptedDoorArrival;
    routine.steps.push_back(door);
    file.routines = {routine};
    file.extra = folkExtra();
    return datakit::writeNpcScript(file);
}

// A villager placed by its NPC id (p0).
datakit::LevelObject villagerAt(uint8_t npcId, float x, float y)
{
    datakit::LevelObject object = placedObject("GENERIC_NPC_OBJ", x, y);
    object.p0 = npcId;
    return object;
}

} // namespace

VillageGroup folkVillage()
{
    VillageGroup group;
    group.room =
        foeRoom("LHI_FOLK",
                "two villagers: one standing idle, one waving, whose script opens the door at the far end "
                "onto the island's second room",
                plainFoeMap());
    group.room.objects = {villagerAt(240, 10.0f, 3.0f), villagerAt(241, 17.0f, 3.0f)};
    // Door 3, at the far end: back to the hall's door to this room until NPC 241's script
    // leads it on. A door that leads somewhere in the level file stands there as a door.
    group.doors = {{"LHI_FOLK", kScriptedDoor, 26.0f, 27.5f, 3.0f, 6.0f, kPlainDoor, "LHI_VILLAGE", kHallDoorBack}};
    group.files = {
        {"Folk.anim", [] { return enemyAnim(32, 96, folkClips()); }},
        {"Folk.kxab", [] { return enemyCollision(folkClips(), kFolkBoxes); }},
        {"240.kxnb", idleScript},
        {"241.kxnb", doorScript},
    };
    return group;
}

} // namespace sample_data
