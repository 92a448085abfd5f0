#include "tools/make-sample-data/EnemyArtKit.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/Synth.h"
#include "tools/make-sample-data/WorksRooms.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace sample_data
{
namespace
{

// A placed object stands on the floor (its top at 3) from here.
constexpr float kSwitchOnTheFloor = 2.0f;
// Tile code of the switch-block areas of the collision grid.
constexpr uint8_t kSwitchBlockCode = 36;
// The switch whose room-wide bit opens the switch blocks, and the permanent one.
constexpr uint16_t kFlagBlocks = 0x01;
constexpr uint16_t kFlagPermanent = 0x10;
// Treasure type 2 is the lab key; its chest's own emptied bit.
constexpr uint8_t kLabKeyContent = 2;
constexpr uint8_t kKeyChestId = 41;
// The lab door's number (its bit in the save slot) and key code (the lab key, 0 + 2).
constexpr uint8_t kLabDoorNumber = 20;
constexpr uint8_t kLabKeyCode = 2;
// The battle area's id, marked cleared in the save slot once its bat is beaten.
constexpr uint16_t kAmbushAreaId = 9;

const Rgba kLampOn = rgb(0x7CF29A);
const Rgba kSwitchLampOff = rgb(0xB23A48);
const Rgba kSwitchSteel = rgb(0x6E7785);
const Rgba kSwitchSteelLight = rgb(0xA9B3C1);
const Rgba kOak = rgb(0x7A4A24);
const Rgba kDoorway = rgb(0x1C1410);
const Rgba kSwitchSpark = rgb(0x9FE7FF);
const Rgba kSwitchRune = rgb(0x5DA9E9);
const Rgba kDoorStone = rgb(0x8E8A80);

// ---- The switch: a post with a lamp, 16 x 32 standing on its position (frames
// 16 x 64), struck anywhere on it ----

void switchPost(Canvas& c, bool on, Rgba lampOn)
{
    c.fillRect(6, 12, 4, 17, kSwitchSteel);
    c.fillRect(2, 28, 12, 4, mix(kSwitchSteel, kInk, 0.3f));
    c.fillCircle(8.0f, 8.0f, 7.0f, kBrass);
    c.fillCircle(8.0f, 8.0f, 4.5f, on ? lampOn : kSwitchLampOff);
    if (on)
        c.fillCircle(6.5f, 6.5f, 1.5f, kCream);
}

std::vector<ClipArt> switchClips()
{
    return {{"IdleOn", 1, [](Canvas& c, int, int) { switchPost(c, true, kLampOn); }},
            {"IdleOff", 1, [](Canvas& c, int, int) { switchPost(c, false, kLampOn); }}};
}

std::vector<ClipArt> windButtonClips()
{
    return {{"on", 1, [](Canvas& c, int, int) { switchPost(c, true, kSwitchSpark); }},
            {"off", 1, [](Canvas& c, int, int) { switchPost(c, false, kSwitchSpark); }}};
}

std::vector<ClipArt> sparkClips()
{
    return {{"Electricity_Small", 4, [](Canvas& c, int f, int) {
                 const float kink = f % 2 == 0 ? 3.0f : -3.0f;
                 c.line({8.0f, 0.0f}, {8.0f + kink, 5.0f}, 1.0f, kSwitchSpark);
                 c.line({8.0f + kink, 5.0f}, {8.0f - kink, 10.0f}, 1.0f, kSwitchSpark);
                 c.line({8.0f - kink, 10.0f}, {8.0f, 15.0f}, 1.0f, kCream);
             }},
            // The wind generator's field once it runs.
            {"Big_Electricity", 4, [](Canvas& c, int f, int) {
                 for (int i = 0; i < 3; ++i)
                 {
                     const float kink = (f + i) % 2 == 0 ? 4.0f : -4.0f;
                     const float x = 3.0f + 5.0f * float(i);
                     c.line({x, 0.0f}, {x + kink * 0.5f, 8.0f}, 1.0f, kSwitchSpark);
                     c.line({x + kink * 0.5f, 8.0f}, {x, 15.0f}, 1.0f, kCream);
                 }
             }}};
}

// ---- The switch blocks: seven sizes, each a rune-marked stone of its size ----

struct BlockSize
{
    const char* clip;
    int width;
    int height;
};
const BlockSize kBlockSizes[] = {{"block16x16", 1, 1}, {"block16x32", 1, 2}, {"block32x16", 2, 1},
                                 {"block32x32", 2, 2}, {"block32x48", 2, 3}, {"block48x32", 3, 2},
                                 {"block48x48", 3, 3}};

std::vector<ClipArt> switchBlockClips()
{
    std::vector<ClipArt> clips;
    for (const BlockSize& size : kBlockSizes)
        clips.push_back({size.clip, 1, [size](Canvas& c, int, int) {
                             // The frame is 48 x 48, the block centred in it.
                             const int w = size.width * 16;
                             const int h = size.height * 16;
                             const int x = (48 - w) / 2;
                             const int y = (48 - h) / 2;
                             c.fillRect(x, y, w, h, kSwitchRune);
                             c.fillRect(x + 2, y + 2, w - 4, h - 4, mix(kSwitchRune, kNavy, 0.55f));
                             for (int i = 0; i < size.width; ++i)
                                 for (int j = 0; j < size.height; ++j)
                                     c.fillCircle(float(x + 8 + 16 * i), float(y + 8 + 16 * j), 2.5f,
                                                  kSwitchRune);
                         }});
    return clips;
}

// Each block's attack box covers the block.
BoxSet switchBlockBoxes(const std::string& clip)
{
    for (const BlockSize& size : kBlockSizes)
        if (clip == size.clip)
        {
            const datakit::CollisionBox box{int16_t(-size.width * 8), int16_t(size.width * 8),
                                            int16_t(size.height * 8), int16_t(-size.height * 8)};
            return {box, box, {}};
        }
    return {};
}

// ---- The doors: 24 x 48 standing on their position (frames 24 x 96) ----

void doorway(Canvas& c)
{
    c.fillRoundRect(1, 2, 22, 46, 8.0f, mix(kDoorStone, kInk, 0.2f));
    c.fillRoundRect(3, 5, 18, 43, 6.0f, kDoorway);
}

std::vector<ClipArt> doorClips()
{
    return {{"Idle", 1, [](Canvas& c, int, int) {
                 doorway(c);
                 c.fillRoundRect(3, 5, 18, 43, 6.0f, kOak);
                 for (const int x : {8, 15})
                     c.fillRect(x, 6, 1, 42, mix(kOak, kInk, 0.4f));
                 c.fillCircle(17.0f, 28.0f, 1.5f, kBrass);
             }},
            {"Open", 1, [](Canvas& c, int, int) { doorway(c); }}};
}

// ---- The lab door: bars two tiles wide and four high from its position ----
// (frames 64 x 128, the door in the right half of the top half)

void labBars(Canvas& c, float raised)
{
    const int lift = int(std::lround(raised * 60.0f));
    c.fillRect(32, 0, 32, 4, kSwitchSteel);
    for (const int x : {36, 44, 52, 60})
        c.fillRect(x, 4 - lift, 3, 60, kSwitchSteelLight);
    c.fillRect(33, 28 - lift, 30, 4, kSwitchSteel);
    c.fillCircle(48.0f, float(30 - lift), 4.0f, kBrass);
}

std::vector<ClipArt> labDoorClips()
{
    return {{"Closed", 1, [](Canvas& c, int, int) { labBars(c, 0.0f); }},
            {"Opening", 6, [](Canvas& c, int f, int n) { labBars(c, float(f + 1) / float(n)); }},
            {"Open", 1, [](Canvas& c, int, int) { labBars(c, 1.0f); }}};
}

// ---- The boss door of the first lab: a portcullis 3 tiles wide, 4 high ----
// (frames 48 x 128 standing on its position)

void portcullis(Canvas& c, float open)
{
    c.fillRect(0, 0, 48, 64, mix(kDoorStone, kInk, 0.5f));
    const int lift = int(std::lround(open * 56.0f));
    for (int x = 4; x < 48; x += 8)
        c.fillRect(x, 0, 3, 64 - lift, kSwitchSteel);
    for (int y = 12; y < 64 - lift; y += 14)
        c.fillRect(0, y, 48, 2, kSwitchSteelLight);
}

std::vector<ClipArt> bossDoorClips()
{
    return {{"Lab1Closed", 1, [](Canvas& c, int, int) { portcullis(c, 0.0f); }},
            {"Lab1Closing", 6, [](Canvas& c, int f, int n) { portcullis(c, 1.0f - float(f + 1) / float(n)); }},
            {"Lab1Opening", 6, [](Canvas& c, int f, int n) { portcullis(c, float(f + 1) / float(n)); }},
            {"Lab1Open", 1, [](Canvas& c, int, int) { portcullis(c, 1.0f); }}};
}

// ---- The ambush grates ----
// The vertical one: two tiles wide about its position, four high (frames 64 x 128).
// The horizontal one: three tiles wide right of its position, two deep below it
// (frames 96 x 64).

void verticalGrate(Canvas& c, float shut)
{
    const int drop = int(std::lround((1.0f - shut) * 64.0f));
    for (int x = 18; x < 48; x += 6)
        c.fillRect(x, -drop, 3, 64, kSwitchSteel);
    for (int y = 6; y < 64; y += 12)
        c.fillRect(16, y - drop, 32, 2, kSwitchSteelLight);
}

void horizontalGrate(Canvas& c, float shut)
{
    const int slide = int(std::lround((1.0f - shut) * 48.0f));
    for (int y = 34; y < 64; y += 6)
        c.fillRect(48 - slide, y, 48, 3, kSwitchSteel);
    for (int x = 54; x < 96; x += 12)
        c.fillRect(x - slide, 32, 2, 32, kSwitchSteelLight);
}

// Closing: frames 7 and 14 slam; at least 14 frames.
constexpr int kClosingFrames = 16;

std::vector<ClipArt> grateClips(void (*grate)(Canvas&, float), const char* closed, const char* closing,
                                const char* opening)
{
    return {{closed, 1, [grate](Canvas& c, int, int) { grate(c, 1.0f); }},
            {closing, kClosingFrames,
             [grate](Canvas& c, int f, int) { grate(c, std::min(1.0f, float(f + 1) / 7.0f)); }},
            {opening, 6, [grate](Canvas& c, int f, int n) { grate(c, 1.0f - float(f + 1) / float(n)); }},
            {"Open", 1, [grate](Canvas& c, int, int) { grate(c, 0.0f); }}};
}

// ---- Sounds ----

Bytes switchSound(const std::string& name)
{
    std::vector<Tone> t;
    float seconds = 0.5f;
    if (name == "save_env_energy_lowhum")
        t = {tone(0, 0.8f, 60, Timbre::Sine, 0.4f), tone(0, 0.8f, 120, Timbre::Triangle, 0.2f, 126)}, seconds = 0.85f;
    else if (name == "env_huge_object_slide")
        t = {tone(0, 0.9f, 500, Timbre::Noise, 0.3f, 200), tone(0, 0.9f, 55, Timbre::Sine, 0.4f, 45)}, seconds = 1.0f;
    else if (name == "explode_cannon_blast")
        t = {tone(0, 0.5f, 900, Timbre::Noise, 0.5f, 80), tone(0, 0.4f, 70, Timbre::Sine, 0.5f, 30)};
    else if (name == "player_use_key")
        t = {tone(0, 0.06f, 1800, Timbre::Pulse, 0.3f), tone(0.08f, 0.08f, 1200, Timbre::Pluck, 0.35f)},
        seconds = 0.2f;
    else if (name == "gate_open")
        t = {tone(0, 0.7f, 300, Timbre::Noise, 0.25f, 600), tone(0, 0.7f, 90, Timbre::Square, 0.15f, 110)},
        seconds = 0.75f;
    else if (name == "gate_slamming")
        t = {tone(0, 0.3f, 1200, Timbre::Noise, 0.45f, 150), tone(0, 0.3f, 110, Timbre::Square, 0.3f, 60)},
        seconds = 0.35f;
    else if (name == "gate_slam")
        t = {tone(0, 0.45f, 1500, Timbre::Noise, 0.5f, 100), tone(0, 0.4f, 80, Timbre::Sine, 0.5f, 40)};
    else if (name == "steel_grate_slam")
        t = {tone(0, 0.3f, 2200, Timbre::Noise, 0.4f, 300), tone(0, 0.25f, 320, Timbre::Bell, 0.3f)}, seconds = 0.35f;
    else // "steel_gate_release"
        t = {tone(0, 0.35f, 800, Timbre::Noise, 0.25f, 1600), tone(0, 0.2f, 500, Timbre::Bell, 0.2f)},
        seconds = 0.4f;
    return makeWave(mixTones(t, seconds));
}

const char* const kSwitchSounds[] = {"save_env_energy_lowhum", "env_huge_object_slide", "explode_cannon_blast",
                                     "player_use_key",         "gate_open",             "gate_slamming",
                                     "gate_slam",              "steel_grate_slam",      "steel_gate_release"};

datakit::LevelObject switchObject(float x, uint8_t id, uint16_t flags)
{
    datakit::LevelObject object = placedObject("SWITCH_OBJ", x, kSwitchOnTheFloor);
    object.p0 = id;
    object.p3 = flags;
    return object;
}

} // namespace

SampleVolume doorVolume()
{
    return animVolume("Door", 24, 96, doorClips(), BoxSet{{-12, 12, 48, 0}, {}, {}});
}

WorksGroup switchWorks()
{
    WorksGroup group;
    // From the start (x 3) the switch (x 6) opens the wall of switch blocks (x 9 and
    // 10) to the door back (x 12). Beyond it a permanent switch, a chest with the lab
    // key before the lab door (x 20, under an overhang), and a battle area with one bat
    // and an ambush grate at either side; a second door back at the far end.
    std::vector<std::string> map = plainFoeMap();
    for (std::string& row : map)
        row = row.substr(0, 17) + std::string(12, row[1]) + row.substr(17);
    // The wall's cells ('S', which the play field leaves empty: the blocks draw the wall).
    for (size_t row = 1; row <= 9; ++row)
        map[row].replace(9, 2, "SS");
    for (size_t row = 1; row <= 5; ++row)
        map[row].replace(20, 2, "##");
    group.room = foeRoom("LHI_SWITCHES",
                         "a switch opening a wall of switch blocks before the door back, a permanent switch, a "
                         "lab door whose key lies in a chest before it, and a battle area with a bat between two "
                         "ambush grates",
                         map);
    group.room.tiles = {{'S', kSwitchBlockCode}};
    group.doorsBack = {{12.0f, 13.5f, 3.0f, 6.0f}, {42.0f, 43.5f, 3.0f, 6.0f}};
    datakit::LevelObject chest = placedObject("CHEST_PICKUPSPAWN_OBJ", 17.0f, kSwitchOnTheFloor);
    chest.p0 = kLabKeyContent;
    chest.p2 = kKeyChestId;
    datakit::LevelObject labDoor = placedObject("LABDOOR_OBJ", 20.0f, kSwitchOnTheFloor);
    labDoor.p0 = kLabDoorNumber;
    labDoor.p1 = kLabKeyCode;
    datakit::LevelObject bat = placedObject("ENEMY_BAT_OBJ", 32.0f, 6.0f);
    bat.group = 0;
    group.room.objects = {switchObject(6.0f, 1, kFlagBlocks),
                          switchObject(15.0f, 2, kFlagPermanent),
                          chest,
                          labDoor,
                          bat,
                          placedObject("AMBUSH_DOOR_OBJ", 25.0f, kSwitchOnTheFloor),
                          placedObject("AMBUSH_DOOR_OBJ", 40.0f, kSwitchOnTheFloor)};
    datakit::LevelSceneRect area = sceneRectOverTiles(kSceneBattleArea, 26, 38, 3, 9);
    area.sceneName = "AMBUSH";
    area.data[2] = kAmbushAreaId;
    group.room.sceneRects = {area};

    const BoxSet switchBoxes{{-8, 8, 32, 0}, {}, {-8, 8, 32, 0}};
    group.volumes = {
        {"ANIM_Switch.vol",
         {{"Switch.anim", [] { return enemyAnim(16, 64, switchClips()); }},
          {"Switch.kxab", [switchBoxes] { return enemyCollision(switchClips(), switchBoxes); }},
          {"windButton.anim", [] { return enemyAnim(16, 64, windButtonClips()); }},
          {"windButton.kxab", [switchBoxes] { return enemyCollision(windButtonClips(), switchBoxes); }},
          {"WindElectricity.anim", [] { return enemyAnim(16, 16, sparkClips()); }},
          {"WindElectricity.kxab",
           [] { return enemyCollision(sparkClips(), BoxSet{{-4, 4, 8, -8}, {-4, 4, 8, -8}, {}}); }}}},
        enemyVolume("ANIM_SwitchBlock.vol", "SwitchBlock", 48, 48, switchBlockClips(), switchBlockBoxes),
        animVolume("LabDoor", 64, 128, labDoorClips(), BoxSet{{0, 32, 64, 0}, {}, {}}),
        animVolume("BossDoor", 48, 128, bossDoorClips(), BoxSet{{-24, 24, 64, 0}, {}, {}}),
        animVolume("AmbushDoor", 64, 128, grateClips(verticalGrate, "Closed", "Closing", "Opening"),
                   BoxSet{{-16, 16, 64, 0}, {}, {}}),
        animVolume("AmbushDoorHorz", 96, 64, grateClips(horizontalGrate, "Idle", "Shut", "Active"),
                   BoxSet{{0, 48, 0, -32}, {}, {}}),
    };
    for (const char* sound : kSwitchSounds)
    {
        const std::string name = sound;
        group.files.push_back({name + ".wave", [name] { return switchSound(name); }});
        group.mix.push_back({name, 0.7f, 0.05f});
    }
    return group;
}

} // namespace sample_data
