#include "tools/make-sample-data/EnemyArtKit.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/Synth.h"
#include "tools/make-sample-data/WorksRooms.h"

#include <string>
#include <vector>

namespace sample_data
{
namespace
{

constexpr float kCageOnTheFloor = 2.0f;
// The cage's switch: an id no other room uses.
constexpr uint8_t kCageSwitch = 11;
// A maw that spits upward. Her flight up ends at the first tile over her head, one-way
// ledges too, so the maw stands beside the ledge: she flies up to the ceiling and comes
// down onto the ledge, steering right as she falls.
constexpr uint8_t kMawUp = 1;
constexpr float kMawX = 22.0f;

const Rgba kCageIron = rgb(0x3E4450);
const Rgba kCageIronLight = rgb(0x9AA3B3);
const Rgba kCageBlade = rgb(0xD8DEE9);
const Rgba kCageWood = rgb(0x8A5A2B);
const Rgba kWoodDark = rgb(0x5A3A1B);
const Rgba kCageFlesh = rgb(0x9E2F4F);
const Rgba kMouth = rgb(0x3A0A1A);
const Rgba kTooth = rgb(0xF1E9D2);
const Rgba kBelt = rgb(0x2B2B33);

// ---- The chain: links over 1 to 4 cells, centred in frames 16 x 64 ----

void links(Canvas& c, int cells)
{
    const int top = 32 - cells * 8;
    for (int y = top; y < top + cells * 16; y += 8)
    {
        const bool across = (y / 8) % 2 == 0;
        if (across)
            c.strokeRoundRect(4.0f, float(y), 8.0f, 9.0f, 3.0f, 2.0f, kCageIronLight);
        else
            c.fillRect(7, y, 2, 9, kCageIronLight);
    }
}

std::vector<ClipArt> chainClips()
{
    const auto linksOf = [](int cells) { return [cells](Canvas& c, int, int) { links(c, cells); }; };
    return {{"anchor_bottom", 1,
             [](Canvas& c, int, int) {
                 c.fillRect(7, 24, 2, 6, kCageIronLight);
                 c.ring(8.0f, 34.0f, 5.0f, 3.0f, kCageIronLight);
             }},
            {"link_01", 1, linksOf(1)},
            {"link_02", 1, linksOf(2)},
            {"link_03", 1, linksOf(3)},
            {"link_04", 1, linksOf(4)},
            {"anchor_top", 1,
             [](Canvas& c, int, int) {
                 c.fillRect(2, 24, 12, 5, kCageIron);
                 c.fillRect(7, 29, 2, 11, kCageIronLight);
             }},
            {"link_00", 1, [](Canvas& c, int, int) { c.ring(8.0f, 32.0f, 4.0f, 2.0f, kCageIronLight); }}};
}

// ---- The belt: its ends and spans of 1 to 4 cells, centred in frames 64 x 16 ----

void belt(Canvas& c, int cells, int f)
{
    const int left = 32 - cells * 8;
    c.fillRect(left, 4, cells * 16, 8, kBelt);
    for (int x = left + (f * 4) % 8; x < left + cells * 16; x += 8)
        c.fillRect(x, 5, 2, 6, kGrey);
}

std::vector<ClipArt> beltClips()
{
    const auto spanOf = [](int cells) { return [cells](Canvas& c, int f, int) { belt(c, cells, f); }; };
    return {{"start", 2,
             [](Canvas& c, int f, int) {
                 belt(c, 1, f);
                 c.fillCircle(26.0f, 8.0f, 5.0f, kCageIronLight);
             }},
            {"span16", 2, spanOf(1)},
            {"span32", 2, spanOf(2)},
            {"span48", 2, spanOf(3)},
            {"span64", 2, spanOf(4)},
            {"end", 2,
             [](Canvas& c, int f, int) {
                 belt(c, 1, f);
                 c.fillCircle(38.0f, 8.0f, 5.0f, kCageIronLight);
             }}};
}

// ---- The cage (3 tiles wide, its top 3 tiles over its position, where its chain starts) and the six pieces of
// its rail (running 7 tiles right of it), frames 240 x 160 about the position ----

std::vector<ClipArt> cageClips()
{
    return {{"cage", 1,
             [](Canvas& c, int, int) {
                 c.fillRect(96, 76, 48, 4, kCageIron);
                 c.fillRect(96, 36, 48, 4, kCageIron);
                 for (int x = 96; x <= 140; x += 8)
                     c.fillRect(x, 40, 3, 36, kCageIronLight);
                 c.fillPolygon({{108.0f, 36.0f}, {132.0f, 36.0f}, {120.0f, 30.0f}}, kCageIron);
             }},
            {"track", 6, [](Canvas& c, int f, int) {
                 switch (f)
                 {
                 case 0:
                     c.fillRect(112, 76, 128, 8, kCageIron);
                     break;
                 case 1:
                     c.fillRect(112, 76, 128, 2, kCageIronLight);
                     break;
                 default:
                     for (int x = 116 + (f - 2) * 4; x < 240; x += 32)
                         c.fillCircle(float(x), 80.0f, 2.0f, kRust);
                     break;
                 }
             }}};
}

// ---- The blade platform: a plank over its position's cell with blades below or above
// it, frames 32 x 64 ----

void bladePlank(Canvas& c, int top)
{
    c.fillRect(0, top, 32, 16, kCageIron);
    c.fillRect(0, top, 32, 3, kCageIronLight);
}

void blades(Canvas& c, int baseY, int length)
{
    for (int x = 0; x < 32; x += 8)
        c.fillPolygon({{float(x), float(baseY)}, {float(x + 8), float(baseY)}, {float(x + 4), float(baseY + length)}},
                      kCageBlade);
}

std::vector<ClipArt> bladeClips()
{
    return {{"IdleDown", 1,
             [](Canvas& c, int, int) {
                 bladePlank(c, 16);
                 blades(c, 32, 14);
             }},
            {"ExtendUp", 2,
             [](Canvas& c, int f, int) {
                 bladePlank(c, 16);
                 blades(c, 16, -7 * (f + 1));
             }},
            {"IdleUp", 1,
             [](Canvas& c, int, int) {
                 bladePlank(c, 16);
                 blades(c, 16, -14);
             }},
            {"ExtendDown", 2, [](Canvas& c, int f, int) {
                 bladePlank(c, 16);
                 blades(c, 32, 7 * (f + 1));
             }}};
}

BoxSet bladeBoxes(const std::string& clip)
{
    const bool up = clip == "IdleUp" || clip == "ExtendUp";
    return {{-16, 16, 16, 0}, up ? datakit::CollisionBox{-16, 16, 30, 16} : datakit::CollisionBox{-16, 16, 0, -14},
            {-16, 16, 16, 0}};
}

// ---- The flip platform: a plank half a tile about its position, its spikes up while it
// hangs reversed, frames 32 x 32 ----

std::vector<ClipArt> flipClips()
{
    return {{"Idle", 1,
             [](Canvas& c, int, int) {
                 c.fillRect(0, 8, 32, 16, kCageWood);
                 c.fillRect(0, 8, 32, 3, kGold);
             }},
            {"IdleReverse", 1, [](Canvas& c, int, int) {
                 c.fillRect(0, 8, 32, 16, kWoodDark);
                 blades(c, 8, -8);
             }}};
}

// ---- The mine ledge pieces: planks of one cell about their position, frames 16 x 16 ----

std::vector<ClipArt> mineClips(int nails)
{
    return {{"Idle", 1, [nails](Canvas& c, int, int) {
                 c.fillRect(0, 0, 16, 16, kCageWood);
                 c.fillRect(0, 0, 16, 3, mix(kCageWood, kCream, 0.3f));
                 c.line({0.0f, 10.0f}, {16.0f, 9.0f}, 1.0f, kWoodDark);
                 for (int i = 0; i < nails; ++i)
                     c.fillCircle(3.0f + 5.0f * float(i), 6.0f, 1.0f, kCageIronLight);
             }}};
}

// ---- The maw: a mouth on the floor, open to the side (free) or up (directed), frames
// 32 x 48 about its position ----

void maw(Canvas& c, float open, bool up)
{
    c.fillEllipse(16.0f, 16.0f, 14.0f, 9.0f, kCageFlesh);
    if (up)
        c.fillEllipse(16.0f, 10.0f, 9.0f, 2.0f + 5.0f * open, kMouth);
    else
        c.fillEllipse(16.0f, 16.0f, 11.0f, 1.0f + 5.0f * open, kMouth);
    for (int x = 8; x <= 24; x += 4)
        c.fillPolygon({{float(x) - 1.5f, 12.0f}, {float(x) + 1.5f, 12.0f}, {float(x), 15.0f}}, kTooth);
}

std::vector<ClipArt> mawClips()
{
    // A free maw's clips, then a directed one's.
    constexpr const char* kNames[2][3] = {{"Idle", "Chew", "Spit"}, {"Alt_Idle", "Alt_Chew", "Alt_Spit"}};
    std::vector<ClipArt> clips;
    for (const bool up : {false, true})
    {
        const auto& names = kNames[up ? 1 : 0];
        clips.push_back({names[0], 2, [up](Canvas& c, int f, int) { maw(c, 0.2f + 0.1f * float(f), up); }});
        clips.push_back({names[1], 8, [up](Canvas& c, int f, int) { maw(c, f % 4 < 2 ? 0.0f : 0.3f, up); }});
        clips.push_back({names[2], 4, [up](Canvas& c, int f, int) { maw(c, 0.25f * float(f + 1), up); }});
    }
    return clips;
}

const BoxSet kMawBoxes{{-12, 12, 20, 0}, {}, {-12, 12, 20, 0}, {-12, 12, 20, 0}};

// ---- Sounds ----

Bytes clank(float base, float seconds)
{
    return makeWave(mixTones({tone(0, seconds * 0.3f, base * 4.0f, Timbre::Noise, 0.35f, base),
                              tone(0, seconds, base, Timbre::Triangle, 0.5f, base * 0.8f)},
                             seconds + 0.1f));
}

Bytes creak()
{
    return makeWave(mixTones({tone(0, 0.8f, 180, Timbre::Pulse, 0.3f, 140), tone(0.1f, 0.6f, 420, Timbre::Noise, 0.1f)},
                             1.0f));
}

} // namespace

WorksGroup cagesWorks()
{
    WorksGroup group;
    // Left of a pit (x 10 to 19) a switch stands at its edge; in the pit a cage hangs
    // level with the floor, that the switch swings seven tiles to the far edge. Beyond,
    // a maw on the floor spits her up past a one-way ledge (x 23 to 27, top at 9) that
    // holds the door back. Further right a flip platform, a blade platform, a decoy
    // cage hanging high, and three mine planks on a ledge over the floor.
    std::vector<std::string> map;
    map.push_back(std::string(40, '#'));
    for (int y = 14; y >= 2; --y)
    {
        std::string row = "#" + std::string(38, '.') + "#";
        if (y == 8)
            row.replace(23, 5, std::string(5, '='));
        if (y == 5)
            row.replace(34, 3, "###");
        map.push_back(row);
    }
    for (int y = 1; y >= 0; --y)
        map.push_back(std::string(10, '#') + std::string(10, 'p') + std::string(20, '#'));
    group.room = foeRoom("LHI_CAGES",
                         "a switch swinging a cage across a pit, a maw spitting up to the ledge with the door "
                         "back, a flip and a blade platform, a decoy cage and a mine ledge",
                         map);
    group.room.tiles = {{'p', kPitCode}};
    // From where she stands on the ledge, a tile over its top: the door's picture and
    // its doorway stand on the plank.
    group.doorsBack = {{24.0f, 27.5f, 10.0f, 13.0f}};

    datakit::LevelObject lever = placedObject("SWITCH_OBJ", 8.5f, kCageOnTheFloor);
    lever.p0 = kCageSwitch;
    datakit::LevelObject cage = placedObject("PLATFORM_CAGE_OBJ", 11.0f, kCageOnTheFloor);
    cage.p4 = kCageSwitch;
    datakit::LevelObject mouth = placedObject("PLATFORM_MAW_OBJ", kMawX, kCageOnTheFloor);
    mouth.p0 = kMawUp;
    group.room.objects = {
        lever,
        cage,
        mouth,
        placedObject("PLATFORM_FLIP_OBJ", 28.0f, 5.0f),
        placedObject("PLATFORM_BLADE_OBJ", 31.0f, 4.0f),
        placedObject("PLATFORM_CAGEDECOY_OBJ", 29.0f, 10.0f),
        placedObject("PLATFORM_MINELFT_OBJ", 34.5f, 5.5f),
        placedObject("PLATFORM_MINEMID_OBJ", 35.5f, 5.5f),
        placedObject("PLATFORM_MINERGT_OBJ", 36.5f, 5.5f),
    };

    const BoxSet none{{}, {}, {}};
    const BoxSet flipBoxes{{-16, 16, 8, -8}, {-16, 16, 16, 8}, {-16, 16, 8, -8}};
    const BoxSet mineBoxes{{-8, 8, 8, -8}, {}, {-8, 8, 8, -8}};
    group.volumes = {
        enemyVolume("ANIM_VerticalChain.vol", "VerticalChain", 16, 64, chainClips(), none),
        enemyVolume("ANIM_ConveyorBelt.vol", "ConveyorBelt", 64, 16, beltClips(), none),
        enemyVolume("ANIM_CagePlatform.vol", "CagePlatform", 240, 160, cageClips(), none),
        enemyVolume("ANIM_FlipPlatform.vol", "Flip_Platform", 32, 32, flipClips(), flipBoxes),
        enemyVolume("ANIM_Maw.vol", "Maw", 32, 48, mawClips(), kMawBoxes),
    };
    group.files = {
        {"Blade_Platform.anim", [] { return enemyAnim(32, 64, bladeClips()); }},
        {"Blade_Platform.kxab", [] { return enemyCollision(bladeClips(), ClipBoxSets(bladeBoxes)); }},
        {"Platform_mineLft.anim", [] { return enemyAnim(16, 16, mineClips(1)); }},
        {"Platform_mineLft.kxab", [mineBoxes] { return enemyCollision(mineClips(1), mineBoxes); }},
        {"Platform_mineMid.anim", [] { return enemyAnim(16, 16, mineClips(2)); }},
        {"Platform_mineMid.kxab", [mineBoxes] { return enemyCollision(mineClips(2), mineBoxes); }},
        {"Platform_mineRgt.anim", [] { return enemyAnim(16, 16, mineClips(3)); }},
        {"Platform_mineRgt.kxab", [mineBoxes] { return enemyCollision(mineClips(3), mineBoxes); }},
        {"cage_platform_move.wave", creak},
        {"cage_decoy_collapse.wave", [] { return clank(90.0f, 0.6f); }},
        {"chain_snap.wave", [] { return clank(520.0f, 0.25f); }},
        {"platform_change_direction.wave", [] { return clank(260.0f, 0.2f); }},
        {"flip_platform.wave", [] { return clank(160.0f, 0.3f); }},
        {"env_latch_open.wave", [] { return clank(700.0f, 0.12f); }},
    };
    group.config = "\n; The cages' room\n"
                   "Maw_mass = 4.0\nMaw_friction = 0.5\nMaw_hp = 1\nMaw_lootTable = -1\n";
    group.mix = {{"cage_platform_move", 0.7f, 0.05f},        {"cage_decoy_collapse", 0.8f, 0.05f},
                 {"chain_snap", 0.8f, 0.1f},                 {"platform_change_direction", 0.5f, 0.1f},
                 {"flip_platform", 0.7f, 0.1f},              {"env_latch_open", 0.7f, 0.1f}};
    // The maw's "maw_chew" is the grove's.
    return group;
}

} // namespace sample_data
