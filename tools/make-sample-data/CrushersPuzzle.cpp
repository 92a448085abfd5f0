#include "tools/make-sample-data/EnemyArtKit.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/PuzzleRooms.h"
#include "tools/make-sample-data/Synth.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace sample_data
{
namespace
{

constexpr uint8_t kLavaCode = 2;

const Rgba kSlab = rgb(0x7D7A74);
const Rgba kSlabLight = rgb(0xA7A39A);
const Rgba kSlabRed = rgb(0x9C4A3C);
const Rgba kRockBrown = rgb(0x80664A);
const Rgba kFlameRed = rgb(0xE2442B);
const Rgba kFlameOrange = rgb(0xF49A2C);
const Rgba kFlameYellow = rgb(0xFFE27A);
const Rgba kCrusherIronDark = rgb(0x4A505C);
const Rgba kCrusherSpikeSteel = rgb(0xC8CED8);

// ---- The crushing ceilings: stone slabs standing on their position (the frame's
// middle), the frame twice as tall as the slab ----

void crusherSlab(Canvas& c, int width, int height, Rgba face)
{
    c.fillRect(0, 0, width, height, face);
    c.fillRect(0, height - 4, width, 4, mix(face, kInk, 0.35f));
    c.fillRect(0, 0, width, 3, mix(face, kCream, 0.35f));
    for (int x = 6; x < width; x += 8)
        c.line({float(x), float(height - 4)}, {float(x) - 3.0f, float(height)}, 1.0f, mix(face, kInk, 0.5f));
    c.line({4.0f, 8.0f}, {float(width) - 6.0f, float(height) / 2.0f}, 1.0f, mix(face, kInk, 0.25f));
}

std::vector<ClipArt> crusherCeilingClips()
{
    return {{"Idle", 1, [](Canvas& c, int, int) { crusherSlab(c, 32, 48, kSlab); }}};
}

std::vector<ClipArt> timedCeilingClips()
{
    return {{"Idle", 1, [](Canvas& c, int, int) { crusherSlab(c, 32, 32, kSlabLight); }},
            {"Idle_Red", 1, [](Canvas& c, int, int) { crusherSlab(c, 32, 32, kSlabRed); }}};
}

// ---- The Z smasher: an iron ram 6 tiles wide and 4 high over its position ----

std::vector<ClipArt> smasherClips()
{
    return {{"Idle", 2, [](Canvas& c, int f, int) {
                 c.fillRect(4, 0, 88, 64, kCrusherIronDark);
                 c.fillRect(8, 4, 80, 56, kIronLight);
                 for (const int x : {16, 40, 64})
                     c.fillRect(x, 4, 16, 56, mix(kIronLight, kCrusherIronDark, f == 0 ? 0.3f : 0.45f));
                 for (const float x : {12.0f, 84.0f})
                     for (const float y : {10.0f, 54.0f})
                         c.fillCircle(x, y, 3.0f, kCrusherIronDark);
             }}};
}

// ---- The fire plume: a jet 1 tile wide and 3 high over its position ----

void jet(Canvas& c, float height, float sway)
{
    const float base = 48.0f;
    c.fillEllipse(8.0f + sway, base - height / 2.0f, 7.0f, height / 2.0f, kFlameRed);
    c.fillEllipse(8.0f - sway * 0.5f, base - height / 2.5f, 5.0f, height / 2.5f, kFlameOrange);
    c.fillEllipse(8.0f, base - height / 4.0f, 3.0f, height / 4.0f, kFlameYellow);
}

std::vector<ClipArt> plumeClips()
{
    return {{"Start", 2, [](Canvas& c, int f, int) { jet(c, f == 0 ? 12.0f : 30.0f, 0.0f); }},
            {"Loop", 2, [](Canvas& c, int f, int) { jet(c, 46.0f, f == 0 ? 1.5f : -1.5f); }},
            {"End", 2, [](Canvas& c, int f, int) { jet(c, f == 0 ? 26.0f : 10.0f, 0.0f); }}};
}

// ---- The falling rock: a boulder 2 tiles wide standing on its position ----

void boulder(Canvas& c, Rgba face, int cracks)
{
    c.fillEllipse(16.0f, 17.0f, 15.0f, 14.0f, face);
    c.fillEllipse(12.0f, 11.0f, 7.0f, 5.0f, mix(face, kCream, 0.3f));
    for (int i = 0; i < cracks; ++i)
        c.line({10.0f + 5.0f * float(i), 18.0f}, {14.0f + 5.0f * float(i), 27.0f}, 1.0f, mix(face, kInk, 0.5f));
}

std::vector<ClipArt> crusherRockClips()
{
    std::vector<ClipArt> clips;
    static const char* const kNames[] = {"ver_00", "ver_01", "ver_02", "ver_03", "ver_04"};
    for (int v = 0; v < 5; ++v)
        clips.push_back({kNames[v], 1, [v](Canvas& c, int, int) {
                             boulder(c, mix(kRockBrown, kSlab, 0.2f * float(v)), v + 1);
                         }});
    return clips;
}

// ---- Fire over lava: flames over a run's first cell (the frame's middle is the
// cell's bottom-left corner), 1 or 2 tiles wide ----

void flames(Canvas& c, int left, int width, int f, int n)
{
    const float phase = kTurn * float(f) / float(n);
    for (int x = 0; x < width; x += 8)
    {
        const float h = 10.0f + 4.0f * std::sin(phase + 1.3f * float(x));
        c.fillEllipse(float(left + x) + 4.0f, 16.0f - h / 2.0f, 4.5f, h / 2.0f, kFlameRed);
        c.fillEllipse(float(left + x) + 4.0f, 16.0f - h / 3.0f, 2.5f, h / 3.0f, kFlameYellow);
    }
}

std::vector<ClipArt> fireClips(const char* name, int width)
{
    return {{name, 4, [width](Canvas& c, int f, int n) { flames(c, width, width, f, n); }}};
}

// ---- Spike art: a spike cluster per direction set, a tile standing on its position ----

std::vector<ClipArt> crusherSpikeClips()
{
    std::vector<ClipArt> clips;
    static const char* const kNames[] = {"Up",       "Right",         "Left",         "Down",           "Up_Right",
                                         "Up_Left",  "Up_Down",       "Down_Right",   "Down_Left",      "Up_Right_Left",
                                         "Up_Right_Down", "Up_Left_Down", "Down_Right_Left", "All"};
    for (const char* name : kNames)
        clips.push_back({name, 1, [name](Canvas& c, int, int) {
                             const std::string n = name;
                             c.fillRect(4, 4, 8, 8, kCrusherIronDark);
                             if (n.find("Up") != std::string::npos || n == "All")
                                 c.fillPolygon({{4, 4}, {8, 0}, {12, 4}}, kCrusherSpikeSteel);
                             if (n.find("Down") != std::string::npos || n == "All")
                                 c.fillPolygon({{4, 12}, {8, 16}, {12, 12}}, kCrusherSpikeSteel);
                             if (n.find("Left") != std::string::npos || n == "All")
                                 c.fillPolygon({{4, 4}, {0, 8}, {4, 12}}, kCrusherSpikeSteel);
                             if (n.find("Right") != std::string::npos || n == "All")
                                 c.fillPolygon({{12, 4}, {16, 8}, {12, 12}}, kCrusherSpikeSteel);
                         }});
    return clips;
}

// ---- Sounds ----

Bytes thudSound()
{
    // "impact_large_thud": a deep drop in pitch under a short burst of grit.
    return makeWave(mixTones({tone(0, 0.35f, 90, Timbre::Sine, 0.7f, 35), tone(0, 0.12f, 500, Timbre::Noise, 0.4f, 150)},
                             0.6f));
}

Bytes heavyStoneSound()
{
    // "env_heavystone_move_long": stone grinding on stone over a low rumble.
    return makeWave(mixTones({tone(0, 1.1f, 300, Timbre::Noise, 0.3f, 220), tone(0, 1.1f, 55, Timbre::Triangle, 0.35f, 60)},
                             1.3f));
}

Bytes longFallSound()
{
    // "whoosh_long_fall": air rushing past, falling away.
    return makeWave(mixTones({tone(0, 0.7f, 1400, Timbre::Noise, 0.3f, 300)}, 0.9f));
}

Bytes ceilingLoopSound()
{
    // "crushing_ceiling_LOOP": a steady grinding that repeats without a seam.
    return makeWave(mixTones({tone(0, 0.5f, 260, Timbre::Noise, 0.25f, 260), tone(0, 0.5f, 70, Timbre::Square, 0.12f, 70)},
                             0.5f, true));
}

} // namespace

WorksGroup crushersPuzzle()
{
    WorksGroup group;
    // A corridor 46 tiles long (floor top at 2): a timed ceiling in the corner behind
    // the start (x 8); ahead a proximity ceiling that climbs home after 60 ticks, a rock
    // over the path, a fire plume, fire over a lava run two cells wide, a Z smasher
    // working high over the path, and the door back at the far end.
    std::vector<std::string> map = plainFoeMap();
    for (std::string& row : map)
        row = row.substr(0, 17) + std::string(12, row[1]) + row.substr(17);
    map[10].replace(30, 2, "ll");
    group.room = foeRoom("LHI_CRUSHERS",
                         "crushing ceilings, a falling rock, a fire plume, fire over lava and a Z smasher along a "
                         "corridor to a door back",
                         map);
    group.room.startX = 8.0f;
    group.room.tiles = {{'l', kLavaCode}};
    // The door back stands against the far wall.
    group.doorsBack = {{43.25f, 44.75f, 3.0f, 6.0f}};
    group.room.objects = {
        placedObject("TIMED_CRUSHING_CEILING_OBJ", 3.0f, 7.0f, 0, 0, 2),
        placedObject("CRUSHING_CEILING_OBJ", 13.0f, 6.0f, 0, 0, 4),
        placedObject("CRUSHABLE_BLOCK_OBJ", 19.0f, 8.0f),
        // Short burns (one pass of its loop) and long pauses (150 ticks).
        placedObject("FIREPLUME_OBJ", 25.5f, 2.0f, 0, 1, 0, 1, 5),
        placedObject("ZSMASHER_OBJ", 37.0f, 6.0f, 0, 0, 1),
    };
    const BoxSet ceilingBoxes{{-16, 16, 48, 0}, {}, {}};
    const BoxSet timedBoxes{{-16, 16, 32, 0}, {}, {}};
    const BoxSet smasherBoxes{{-48, 48, 64, 0}, {-48, 48, 64, 0}, {-48, 48, 64, 0}};
    const BoxSet rockBoxes{{-16, 16, 32, 0}, {-16, 16, 32, 0}, {-16, 16, 32, 0}};
    const BoxSet plumeBoxes{{-8, 8, 48, 0}, {-6, 6, 44, 0}, {-8, 8, 48, 0}};
    const BoxSet fire16Boxes{{0, 16, 24, 0}, {0, 16, 24, 0}, {}};
    const BoxSet fire32Boxes{{0, 32, 24, 0}, {0, 32, 24, 0}, {}};
    const BoxSet spikeBoxes{{-8, 8, 16, 0}, {}, {}};
    group.volumes = {
        enemyVolume("ANIM_CeilingCrush.vol", "CrushingCeiling", 32, 96, crusherCeilingClips(), ceilingBoxes),
        animVolume("ZSmasher", 96, 128, smasherClips(), smasherBoxes),
        animVolume("CrushableBlock", 32, 64, crusherRockClips(), rockBoxes),
        animVolume("SpikeTile", 16, 32, crusherSpikeClips(), spikeBoxes),
    };
    group.files = {
        {"TimedCrushingCeiling.anim", [] { return enemyAnim(32, 64, timedCeilingClips()); }},
        {"TimedCrushingCeiling.kxab", [timedBoxes] { return enemyCollision(timedCeilingClips(), timedBoxes); }},
        {"FirePlume.anim", [] { return enemyAnim(16, 96, plumeClips()); }},
        {"FirePlume.kxab", [plumeBoxes] { return enemyCollision(plumeClips(), plumeBoxes); }},
        {"Fire16.anim", [] { return enemyAnim(32, 32, fireClips("Fire16", 16)); }},
        {"Fire16.kxab", [fire16Boxes] { return enemyCollision(fireClips("Fire16", 16), fire16Boxes); }},
        {"Fire32.anim", [] { return enemyAnim(64, 32, fireClips("Fire32", 32)); }},
        {"Fire32.kxab", [fire32Boxes] { return enemyCollision(fireClips("Fire32", 32), fire32Boxes); }},
        {"impact_large_thud.wave", thudSound},
        {"env_heavystone_move_long.wave", heavyStoneSound},
        {"whoosh_long_fall.wave", longFallSound},
        {"crushing_ceiling_LOOP.wave", ceilingLoopSound},
    };
    group.config = "CrushableBlock_mass = 4.0\n"
                   "CrushableBlock_friction = 0.5\n"
                   "CrushableBlock_hp = 1\n"
                   "ZSmasher_mass = 4.0\n"
                   "ZSmasher_friction = 0.5\n"
                   "ZSmasher_hp = 1\n";
    group.mix = {{"impact_large_thud", 0.9f, 0.05f},
                 {"env_heavystone_move_long", 0.7f, 0.05f},
                 {"whoosh_long_fall", 0.6f, 0.1f},
                 {"crushing_ceiling_LOOP", 0.6f, 0.0f}};
    return group;
}

} // namespace sample_data
