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


// ---- The moving platforms: 64 x 24, their standing surface 4 pixels above the
// frame's middle and their box (0, and 2 for the path's anchors) 4 tiles by half a tile ----

const Rgba kCloudWhite = rgb(0xF4F7FF);
const Rgba kCloudShade = rgb(0xC9D4EA);
const Rgba kRailsStone = rgb(0x8E8A80);
const Rgba kPlankWood = rgb(0x9A6A3A);
const Rgba kRailsIron = rgb(0x5A6170);

// puff swells the cloud's bumps a little.
void cloud(Canvas& c, float puff)
{
    c.fillRoundRect(2, 9, 60, 9, 4.5f, kCloudShade);
    c.fillRoundRect(2, 8, 60, 7, 3.5f, kCloudWhite);
    for (const float x : {10.0f, 22.0f, 34.0f, 46.0f, 56.0f})
        c.fillCircle(x, 9.0f, 5.0f + puff, kCloudWhite);
    for (const float x : {16.0f, 30.0f, 44.0f})
        c.fillEllipse(x, 18.0f, 6.0f, 2.0f + puff * 0.5f, kCloudShade);
}

void stone(Canvas& c)
{
    c.fillRect(1, 8, 62, 10, kRailsStone);
    c.fillRect(1, 8, 62, 2, mix(kRailsStone, kCloudWhite, 0.35f));
    for (const int x : {15, 33, 48})
        c.line({float(x), 10.0f}, {float(x) - 2.0f, 17.0f}, 1.0f, mix(kRailsStone, kInk, 0.4f));
}

void plank(Canvas& c)
{
    c.fillRect(1, 8, 62, 6, kPlankWood);
    for (const int x : {1, 59})
        c.fillRect(x, 7, 4, 9, kRailsIron);
    for (const int x : {16, 32, 48})
        c.fillRect(x, 8, 1, 6, mix(kPlankWood, kInk, 0.4f));
    c.line({12.0f, 14.0f}, {32.0f, 20.0f}, 1.5f, kRailsIron);
    c.line({52.0f, 14.0f}, {32.0f, 20.0f}, 1.5f, kRailsIron);
}

const BoxSet kPlatformBoxes{{-32, 32, 4, -4}, {}, {-32, 32, 4, -4}};

// ---- The sliding block: 2 x 2 tiles standing on its position (the frame's middle) ----

const Rgba kRailsSand = rgb(0xD9B26A);

std::vector<ClipArt> blockClips()
{
    return {{"Idle", 1, [](Canvas& c, int, int) {
                 c.fillRect(0, 0, 32, 32, kRailsSand);
                 c.fillRect(0, 0, 32, 3, mix(kRailsSand, kCloudWhite, 0.4f));
                 // Courses of sandstone.
                 for (const int y : {10, 21})
                     c.fillRect(0, y, 32, 1, mix(kRailsSand, kInk, 0.35f));
                 const int joints[][2] = {{16, 0}, {8, 11}, {24, 11}, {16, 22}};
                 for (const auto& joint : joints)
                     c.fillRect(joint[0], joint[1], 1, 10, mix(kRailsSand, kInk, 0.35f));
             }}};
}

// ---- Sounds ----

Bytes railsSound()
{
    // "sand_block_slide": a grinding hiss over a low rumble.
    const std::vector<Tone> t = {tone(0, 0.45f, 900, Timbre::Noise, 0.35f, 250),
                                 tone(0, 0.4f, 70, Timbre::Sine, 0.35f, 50)};
    return makeWave(mixTones(t, 0.6f));
}

// A path-node record: path, node, anchored at its top-left corner.
datakit::LevelObject pathNode(uint8_t path, uint8_t node, float x, float y)
{
    datakit::LevelObject object = placedObject("PATH_TL_OBJ", x, y);
    object.p0 = path;
    object.p1 = node;
    return object;
}

// A record that travels path p0, easing over p1 tiles at p2 pixels a tick in mode p3.
datakit::LevelObject onPath(const char* className, float x, float y, uint8_t path, uint8_t ease, uint8_t speed,
                            uint16_t mode)
{
    datakit::LevelObject object = placedObject(className, x, y);
    object.p0 = path;
    object.p1 = ease;
    object.p2 = speed;
    object.p3 = mode;
    return object;
}

} // namespace

WorksGroup railsWorks()
{
    WorksGroup group;
    // The pit (x 13 to 28) is too wide to jump: a cloud crosses it on a path arching
    // over its middle, waiting at each end; the start (x 12) is at its edge and the way
    // back beyond it against the far wall. Behind the start a sand block slides back
    // and forth, resting at its ends.
    std::vector<std::string> map = plainFoeMap();
    for (std::string& row : map)
        row = row.substr(0, 17) + std::string(10, row[1]) + row.substr(17);
    for (const int row : {10, 11})
        map[size_t(row)].replace(13, 16, std::string(16, 'p'));
    group.room = foeRoom("LHI_RAILS",
                         "a pit too wide to jump, crossed by a cloud that waits at either edge, a door back beyond "
                         "it, and a sand block sliding back and forth behind the start",
                         map);
    group.room.startX = 12.0f;
    group.room.tiles = {{'p', kPitCode}};
    group.doorsBack = {{41.0f, 43.0f, 3.0f, 6.0f}};
    group.room.objects = {
        // Path 0, the cloud's: its top level with the floor at both edges, two tiles up
        // in the middle. The cloud starts at the far end.
        pathNode(0, 0, 13.0f, 2.0f),
        pathNode(0, 1, 19.0f, 4.0f),
        pathNode(0, 2, 25.0f, 2.0f),
        onPath("MOVINGPLAT_CLOUD_OBJ", 27.0f, 2.0f, 0, 1, 2, 4),
        // Path 1, the block's, on the floor from x 3 to x 8; it starts at the right end.
        pathNode(1, 0, 3.0f, 4.0f),
        pathNode(1, 1, 8.0f, 4.0f),
        onPath("PLATFORM_BLOCK_OBJ", 9.0f, 2.0f, 1, 2, 1, 4),
    };
    group.volumes = {
        animVolume("PlatformCloud", 64, 24,
                   {{"PlatformCloud", 4,
                     [](Canvas& c, int f, int n) { cloud(c,
                                                         0.6f * std::sin(kTurn * float(f) / float(n))); }}},
                   kPlatformBoxes),
        animVolume("PlatformStone", 64, 24, {{"PlatformStone", 1, [](Canvas& c, int, int) { stone(c); }}},
                   kPlatformBoxes),
        animVolume("PlatformMovingGeneric", 64, 24,
                   {{"PlatformMovingGeneric", 1, [](Canvas& c, int, int) { plank(c); }}}, kPlatformBoxes),
    };
    const BoxSet blockBoxes{{-16, 16, 32, 0}, {}, {}};
    group.files = {
        {"BlockPlatform.anim", [] { return enemyAnim(32, 64, blockClips()); }},
        {"BlockPlatform.kxab", [blockBoxes] { return enemyCollision(blockClips(), blockBoxes); }},
        {"sand_block_slide.wave", railsSound},
    };
    group.mix = {{"sand_block_slide", 0.7f, 0.1f}};
    return group;
}

} // namespace sample_data
