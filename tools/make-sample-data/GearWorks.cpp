#include "tools/make-sample-data/EnemyArtKit.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/Synth.h"
#include "tools/make-sample-data/WorksRooms.h"

#include <cmath>
#include <string>

namespace sample_data
{
namespace
{

// A placed object stands on the floor from here.
constexpr float kGearOnTheFloor = 2.0f;
// The block's target: level marker 1, remembered in garbage-block bit 1.
constexpr uint8_t kMarkerIndex = 1;
constexpr uint8_t kBlockSaveBit = 1;
// Pushable both ways.
constexpr uint8_t kPushBothWays = 2;
// The high ledge's switch opens the first gate; the gear peg's the second and shuts
// the horizontal gate (inverted) on the block under it.
constexpr uint8_t kLedgeSwitch = 11;
constexpr uint8_t kPegSwitch = 12;
constexpr uint8_t kPegId = 1;

const Rgba kGearRust = rgb(0x9C5A2E);
const Rgba kRustDark = rgb(0x5E3418);
const Rgba kGearOlive = rgb(0x6B7F3A);
const Rgba kIce = rgb(0x9FD8F5);
const Rgba kGearIron = rgb(0x5B6470);
const Rgba kGearIronLight = rgb(0x98A3B0);

// ---- The garbage block: two tiles square standing on its position (frames 32 x 64),
// four frames per look ----

void garbage(Canvas& c, Rgba body, int f)
{
    c.fillRect(0, 0, 32, 32, body);
    c.fillRect(2, 2, 28, 28, mix(body, kInk, 0.25f));
    // Each frame its own dents and rivets.
    for (int i = 0; i < 4; ++i)
        c.fillCircle(float(5 + ((i * 9 + f * 7) % 22)), float(5 + ((i * 13 + f * 5) % 22)), 2.0f,
                     mix(body, kCream, 0.3f));
    c.fillRect(0, 15, 32, 2, mix(body, kInk, 0.45f));
}

std::vector<ClipArt> garbageClips()
{
    return {{"Idle", 4, [](Canvas& c, int f, int) { garbage(c, kGearRust, f); }},
            {"Soldier", 4,
             [](Canvas& c, int f, int) {
                 garbage(c, kGearOlive, f);
                 c.fillCircle(16.0f, 10.0f, 5.0f, mix(kGearOlive, kCream, 0.4f));
             }},
            {"IceBlock", 4, [](Canvas& c, int f, int) {
                 garbage(c, kIce, f);
                 c.line({6.0f, 26.0f}, {14.0f, 8.0f}, 1.0f, kCream);
             }}};
}

std::vector<ClipArt> iceShardClips()
{
    std::vector<ClipArt> clips;
    for (const char* name : {"A", "B", "C", "D", "E"})
        clips.push_back({name, 1, [name](Canvas& c, int, int) {
                             const float k = float(name[0] - 'A');
                             c.fillPolygon({{1.0f, 7.0f}, {4.0f + k * 0.5f, 0.0f}, {7.0f, 5.0f - k * 0.5f}}, kIce);
                         }});
    return clips;
}

// ---- The spawner: a hopper two tiles wide over its position (frames 32 x 64) ----

std::vector<ClipArt> spawnerClips()
{
    return {{"Idle", 4, [](Canvas& c, int f, int) {
                 c.fillPolygon({{0.0f, 0.0f}, {32.0f, 0.0f}, {24.0f, 30.0f}, {8.0f, 30.0f}}, kGearIron);
                 c.fillRect(8, 26, 16, 6, kGearIronLight);
                 c.fillCircle(16.0f, 12.0f, 4.0f, f % 2 == 0 ? kBrass : mix(kBrass, kInk, 0.4f));
             }}};
}

// ---- The gear and its peg: one tile standing on the position (frames 16 x 32) ----

void gear(Canvas& c, Rgba colour)
{
    for (int i = 0; i < 8; ++i)
    {
        const float a = float(i) * 0.785398f;
        c.fillCircle(8.0f + 6.0f * std::cos(a), 8.0f + 6.0f * std::sin(a), 2.0f, colour);
    }
    c.fillCircle(8.0f, 8.0f, 5.5f, colour);
    c.fillCircle(8.0f, 8.0f, 2.0f, kInk);
}

std::vector<ClipArt> gearClips()
{
    return {{"Idle", 1, [](Canvas& c, int, int) { gear(c, kBrass); }}};
}

std::vector<ClipArt> pegClips()
{
    const auto post = [](Canvas& c) {
        c.fillRect(6, 8, 4, 8, kGearIron);
        c.fillCircle(8.0f, 8.0f, 2.5f, kGearIronLight);
    };
    return {{"Empty", 1, [post](Canvas& c, int, int) { post(c); }},
            {"Activated", 1, [post](Canvas& c, int, int) {
                 gear(c, kBrass);
                 post(c);
             }}};
}

// ---- The gates. The vertical one: two tiles wide about its position, four high
// (frames 32 x 128). The horizontal one: four tiles right of its position, two deep
// below it (frames 128 x 64). ----

void bars(Canvas& c, float open)
{
    const int lift = int(std::lround(open * 56.0f));
    c.fillRect(0, 0, 32, 4, kGearIron);
    for (const int x : {3, 11, 19, 27})
        c.fillRect(x, 4 - lift, 3, 60, kGearIronLight);
    c.fillRect(1, 30 - lift, 30, 4, kGearIron);
}

void slats(Canvas& c, float open)
{
    const int slide = int(std::lround(open * 40.0f));
    for (int y = 34; y < 64; y += 7)
        c.fillRect(64 - slide, y, 64, 3, kGearIronLight);
    c.fillRect(64 - slide, 32, 4, 32, kGearIron);
}

std::vector<ClipArt> gateClips(void (*gate)(Canvas&, float))
{
    return {{"Idle", 1, [gate](Canvas& c, int, int) { gate(c, 0.0f); }},
            {"Active", 9, [gate](Canvas& c, int f, int n) { gate(c, float(f + 1) / float(n)); }},
            {"Open", 1, [gate](Canvas& c, int, int) { gate(c, 1.0f); }},
            {"Shut", 4, [gate](Canvas& c, int f, int n) { gate(c, 1.0f - float(f + 1) / float(n)); }}};
}

Bytes deepExplosion()
{
    return makeWave(mixTones({tone(0, 0.45f, 600, Timbre::Noise, 0.5f, 60), tone(0, 0.5f, 55, Timbre::Sine, 0.6f, 30)},
                             0.55f));
}

datakit::LevelObject garbageBlock(float x, uint8_t gearInside, uint8_t saveBit, uint16_t marker)
{
    datakit::LevelObject block = placedObject("GARBAGE_BLOCK_OBJ", x, kGearOnTheFloor);
    block.p0 = gearInside;
    block.p1 = kPushBothWays;
    block.p2 = saveBit;
    block.p3 = marker;
    return block;
}

datakit::LevelObject gateObject(const char* className, float x, float y, uint8_t id, uint8_t inverted)
{
    datakit::LevelObject object = placedObject(className, x, y);
    object.p0 = id;
    object.group = inverted;
    return object;
}

} // namespace

WorksGroup gearWorks()
{
    WorksGroup group;
    // From the start (x 3) a garbage block (x 7) is pushed right against a pillar (x 16
    // to 18) onto its marker (x 15); climbed, it reaches the pillar's top and the switch
    // there, which opens the gate (x 22, walled above) before the door back (x 24).
    // Beyond, a block holding a gear (x 30) is broken and the gear knocked into its
    // peg (x 37), opening a second gate (x 41) before a second door back (x 43) and
    // shutting a horizontal gate (x 46) on the block under it (x 48). A spawner over the
    // way drops a block now and then (x 27).
    std::vector<std::string> map = plainFoeMap();
    for (std::string& row : map)
        row = row.substr(0, 17) + std::string(18, row[1]) + row.substr(17);
    for (int y = 2; y <= 6; ++y)
        for (int x = 16; x <= 18; ++x)
            setCell(map, x, y, '#');
    for (int y = 6; y <= 10; ++y)
        for (const int x : {21, 22, 40, 41})
            setCell(map, x, y, '#');
    group.room = foeRoom("LHI_GEARS",
                         "a garbage block to push onto its marker and climb to a switch opening a gate, a "
                         "block holding a gear for a gear peg behind a second gate, a block spawner and a "
                         "horizontal gate over a block",
                         map);
    group.doorsBack = {{24.0f, 25.5f, 3.0f, 6.0f}, {43.0f, 44.5f, 3.0f, 6.0f}};
    datakit::LevelObject marker = placedObject("LEVEL_MARKER_OBJ", 15.0f, kGearOnTheFloor);
    marker.p0 = kMarkerIndex;
    datakit::LevelObject ledgeSwitch = placedObject("SWITCH_OBJ", 17.0f, 7.0f);
    ledgeSwitch.p0 = kLedgeSwitch;
    datakit::LevelObject peg = placedObject("GEARPEG_OBJ", 37.0f, kGearOnTheFloor);
    peg.p0 = kPegId;
    peg.p1 = kPegSwitch;
    datakit::LevelObject spawner = placedObject("BLOCKSPAWNER_OBJ", 27.0f, 8.0f);
    spawner.p0 = 1;
    spawner.p1 = 3;
    spawner.p2 = 16;
    group.room.objects = {
        garbageBlock(7.0f, 0, kBlockSaveBit, kMarkerIndex),
        marker,
        ledgeSwitch,
        gateObject("GATE_OBJ", 22.0f, kGearOnTheFloor, kLedgeSwitch, 0),
        garbageBlock(30.0f, 1, 0, 0),
        peg,
        gateObject("GATE_OBJ", 41.0f, kGearOnTheFloor, kPegSwitch, 0),
        gateObject("GATEHORZ_OBJ", 46.0f, 4.0f, kPegSwitch, 1),
        garbageBlock(48.0f, 0, 0, 0),
        spawner,
    };

    const BoxSet blockBoxes{{-16, 16, 32, 0}, {}, {-16, 16, 32, 0}};
    const BoxSet gearBoxes{{-8, 8, 16, 0}, {}, {-8, 8, 16, 0}};
    const std::vector<ClipArt> blocks = garbageClips();
    const std::vector<ClipArt> shards = iceShardClips();
    const std::vector<ClipArt> gears = gearClips();
    SampleVolume garbageVolume = enemyVolume("ANIM_GarbageBlock.vol", "GarbageBlock", 32, 64, blocks, blockBoxes);
    // The ice block's shards and the gear a block gives come out of garbage blocks: no
    // placed record makes a gear, so the gears' own volume would never be mounted.
    garbageVolume.files.push_back({"IceBlockShards.anim", [shards] { return enemyAnim(8, 8, shards); }});
    garbageVolume.files.push_back(
        {"IceBlockShards.kxab", [shards] { return enemyCollision(shards, BoxSet{{-2, 2, 2, -2}, {}, {}}); }});
    garbageVolume.files.push_back({"GearPuzzle.anim", [gears] { return enemyAnim(16, 32, gears); }});
    garbageVolume.files.push_back(
        {"GearPuzzle.kxab", [gears, gearBoxes] { return enemyCollision(gears, gearBoxes); }});
    group.volumes = {
        garbageVolume,
        animVolume("BlockSpawner", 32, 64, spawnerClips(), BoxSet{}),
        animVolume("GearPeg", 16, 32, pegClips(), gearBoxes),
        animVolume("Gate", 32, 128, gateClips(bars), BoxSet{{-16, 16, 64, 0}, {}, {}}),
        animVolume("GateHorz", 128, 64, gateClips(slats), BoxSet{{0, 64, 0, -32}, {}, {}}),
    };
    group.files = {{"explosion_deep.wave", deepExplosion}};
    group.mix = {{"explosion_deep", 0.8f, 0.1f}};
    return group;
}

} // namespace sample_data
