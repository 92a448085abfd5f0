#include "tools/make-sample-data/EnemyArtKit.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/Synth.h"
#include "tools/make-sample-data/WorksRooms.h"

#include <string>

namespace sample_data
{
namespace
{

constexpr const char* kLevel = "LHI_BLOCKS";

// Map cells of the room's own: the editor's block stamps.
constexpr char kWhipCell = 'W';
constexpr char kLedgeCell = 'c';
constexpr char kSkullCell = 'S';
constexpr char kSteelCell = 'T';

const Rgba kRubble = rgb(0x8A7A66);
const Rgba kBlockBone = rgb(0xE8E0C8);
const Rgba kBlockSteel = rgb(0x7E8A96);
const Rgba kLedgeStone = rgb(0xA58E6B);
const Rgba kClay = rgb(0xB8643A);
const Rgba kMagic = rgb(0x9B6BFF);

void rubble(Canvas& c, int x0, int side, int f)
{
    c.fillRect(x0, 0, side, side, kRubble);
    for (int i = 0; i < side / 4; ++i)
        c.fillCircle(float(x0 + (i * 7 + f) % side), float((i * 5) % side), 2.5f, mix(kRubble, kInk, 0.35f));
    c.fillRect(x0, 0, side, 2, mix(kRubble, kBlockBone, 0.4f));
}

void skulls(Canvas& c, int x0, int side)
{
    c.fillRect(x0, 0, side, side, mix(kBlockBone, kInk, 0.25f));
    for (int y = 0; y < side; y += 16)
        for (int x = 0; x < side; x += 16)
        {
            c.fillCircle(float(x0 + x + 8), float(y + 7), 6.0f, kBlockBone);
            c.fillCircle(float(x0 + x + 5), float(y + 7), 1.6f, kInk);
            c.fillCircle(float(x0 + x + 11), float(y + 7), 1.6f, kInk);
            c.fillRect(x0 + x + 6, y + 12, 5, 2, kBlockBone);
        }
}

void steel(Canvas& c, int x0)
{
    c.fillRect(x0, 0, 16, 16, kBlockSteel);
    c.fillRect(x0, 0, 16, 2, mix(kBlockSteel, kBlockBone, 0.5f));
    for (const int x : {2, 12})
        for (const int y : {3, 12})
            c.fillCircle(float(x0 + x + 1), float(y), 1.2f, mix(kBlockSteel, kInk, 0.5f));
}

// A block clip "Idle" of side pixels. A block's art stands up and right of its
// position, the frame's middle: the frame is twice the block's side, the block in its
// upper right quarter (painted from x = side, y = 0, the top).
ClipArt blockClip(int side, void (*paint)(Canvas&, int, int))
{
    return {"Idle", 1, [side, paint](Canvas& c, int, int) { paint(c, side, side); }};
}

BoxSet blockBoxes(int side)
{
    const auto s = int16_t(side);
    return {{0, s, s, 0}, {}, {0, s, s, 0}};
}

// The anim and collision table of a block of the side, under the name.
std::vector<SampleFile> blockFiles(const std::string& name, int side, void (*paint)(Canvas&, int, int))
{
    const std::vector<ClipArt> clips = {blockClip(side, paint)};
    const BoxSet boxes = blockBoxes(side);
    return {{name + ".anim", [side, clips] { return enemyAnim(2 * side, 2 * side, clips); }},
            {name + ".kxab", [clips, boxes] { return enemyCollision(clips, boxes); }}};
}

// The crumbling ledge: one clip per width (1 to 4 tiles), five stages of cracks, the
// ledge left of and over its position (its rightmost cell), in a frame of 128 x 32.
std::vector<ClipArt> ledgeClips()
{
    std::vector<ClipArt> clips;
    static const char* const kNames[4] = {"block16", "block32", "block48", "block64"};
    for (int w = 1; w <= 4; ++w)
        clips.push_back({kNames[w - 1], 5, [w](Canvas& c, int f, int) {
                             const int x0 = 64 - (w - 1) * kPixelsPerTile;
                             // A slab flush with the cell's top.
                             c.fillRect(x0, 0, w * kPixelsPerTile, 9, kLedgeStone);
                             c.fillRect(x0, 0, w * kPixelsPerTile, 2, mix(kLedgeStone, kBlockBone, 0.4f));
                             for (int k = 0; k < f * w; ++k)
                                 c.line({float(x0 + 3 + (k * 11) % (w * kPixelsPerTile - 4)), 1.0f},
                                        {float(x0 + 1 + (k * 7) % (w * kPixelsPerTile - 2)), 8.0f}, 1.0f,
                                        mix(kLedgeStone, kInk, 0.6f));
                         }});
    return clips;
}

ClipBoxSets ledgeBoxes()
{
    return [](const std::string& clip) {
        const int w = std::stoi(clip.substr(5)) / kPixelsPerTile;
        return BoxSet{{int16_t(-(w - 1) * kPixelsPerTile), 16, 16, 0}, {}, {}};
    };
}

// The small jug: a round clay pot, nearly two tiles tall, standing on its position; its
// "Die" clip cracks it.
std::vector<ClipArt> jugClips()
{
    const auto pot = [](Canvas& c, int crack) {
        c.fillEllipse(16.0f, 20.0f, 9.0f, 11.0f, kClay);
        c.fillRect(11, 4, 10, 6, mix(kClay, kInk, 0.2f));
        c.fillEllipse(12.0f, 17.0f, 2.5f, 4.0f, mix(kClay, kBlockBone, 0.4f));
        for (int k = 0; k < crack; ++k)
            c.line({14.0f + 2.0f * float(k), 10.0f}, {18.0f - float(k), 29.0f}, 1.0f, kInk);
    };
    return {{"Idle", 1, [pot](Canvas& c, int, int) { pot(c, 0); }},
            {"Die", 2, [pot](Canvas& c, int f, int) { pot(c, f + 1); }}};
}

// Five pieces of clay, A to E.
std::vector<ClipArt> blockShardClips()
{
    std::vector<ClipArt> clips;
    static const char* const kNames[5] = {"A", "B", "C", "D", "E"};
    for (int i = 0; i < 5; ++i)
        clips.push_back({kNames[i], 1, [i](Canvas& c, int, int) {
                             c.line({2.0f, 2.0f + float(i % 3)}, {6.0f, 6.0f - float(i % 2)}, 2.0f, kClay);
                         }});
    return clips;
}

// The hand-painted rubble the large whip block shows in the decal layer: 32 x 32,
// centred on the block's middle.
Bytes whipDecal()
{
    Canvas c(32, 32);
    rubble(c, 0, 32, 3);
    for (const float x : {6.0f, 16.0f, 26.0f})
        c.fillCircle(x, 24.0f, 3.0f, mix(kRubble, kMagic, 0.3f));
    return datakit::writeImage(makeCentredImage(c, 1));
}

// The decal layer's own picture: clear, as large as the room.
Bytes decalLayer(const IslandRoom& room)
{
    const Canvas c(int(room.map.front().size()) * kPixelsPerTile, int(room.map.size()) * kPixelsPerTile);
    return datakit::writeImage(makeImage(c, 1, 0, 0, false));
}

Bytes blockSound(float low, float high, float seconds)
{
    const std::vector<Tone> t = {tone(0, seconds, high, Timbre::Noise, 0.4f, low),
                                 tone(0, seconds * 0.8f, low, Timbre::Sine, 0.3f, low * 0.6f)};
    return makeWave(mixTones(t, seconds + 0.05f));
}

// Sets the map cell of tile (x, y), y up from the bottom row.
} // namespace

WorksGroup blocksWorks()
{
    WorksGroup group;
    // Left of the start a crumbling ledge spans a hole in the floor's top row, a tile
    // deep: she lands in it when the ledge gives way and jumps out. On her way right
    // two small jugs stand on the floor, a respawning rubble tile floats overhead, and a
    // skull block and a steel block hang from the ceiling. At the far end a wall comes
    // down to a large whip block, which walls off the door back; the block and a hidden
    // tile above the way to it stand in a block-memory area.
    std::vector<std::string> map = plainFoeMap();
    for (int x = 2; x <= 4; ++x)
        setCell(map, x, 1, kLedgeCell);
    for (int y = 9; y <= 10; ++y)
        for (int x = 20; x <= 21; ++x)
            setCell(map, x, y, kSkullCell);
    setCell(map, 24, 10, kSteelCell);
    for (int y = 4; y <= 10; ++y)
        for (int x = 29; x <= 30; ++x)
            setCell(map, x, y, y == 4 ? '.' : '#');
    for (int y = 2; y <= 3; ++y)
        for (int x = 29; x <= 30; ++x)
            setCell(map, x, y, kWhipCell);
    group.room = foeRoom(kLevel,
                         "a crumbling ledge over a hole, two jugs, a respawning rubble tile, a skull and a steel "
                         "block, and a whip block walling off the door back with a hidden tile before it",
                         map);
    group.room.startX = 9.0f;
    group.room.tiles = {{kWhipCell, 32}, {kLedgeCell, 33}, {kSkullCell, 34}, {kSteelCell, 35}};
    group.doorsBack = {{31.0f, 32.5f, 3.0f, 6.0f}};
    group.room.objects = {
        placedObject("BREAK_JUG_SML_OBJ", 12.0f, 2.0f),
        placedObject("BREAK_JUG_SML_OBJ", 14.0f, 2.0f),
        placedObject("RESPAWN_BLOCK_OBJ", 17.0f, 5.0f),
        placedObject("PLATFORM_WHIPEXISTS_OBJ", 27.0f, 6.0f),
    };
    group.room.sceneRects = {sceneRectOverTiles(32, 26, 32, 2, 8)};

    const auto whip = [](Canvas& c, int side, int) { rubble(c, side, side, 0); };
    const auto skull = [](Canvas& c, int side, int) { skulls(c, side, side); };
    const auto steelArt = [](Canvas& c, int side, int) { steel(c, side); };
    const auto hidden = [](Canvas& c, int side, int) {
        rubble(c, side, side, 1);
        c.fillRect(side + 6, 6, 4, 4, kMagic);
    };
    const auto respawn = [](Canvas& c, int side, int) {
        rubble(c, side, side, 2);
        c.fillRect(side, side - 3, side, 3, mix(kRubble, kMagic, 0.5f));
    };
    std::vector<SampleFile> skullFiles = blockFiles("SkullBlock", 32, skull);
    for (const SampleFile& f : blockFiles("SkullBlock64", 64, skull))
        skullFiles.push_back(f);
    std::vector<SampleFile> whipFiles = blockFiles("WhipBlock", 16, whip);
    for (const SampleFile& f : blockFiles("WhipBlock32", 32, whip))
        whipFiles.push_back(f);
    const std::vector<ClipArt> ledges = ledgeClips();
    group.volumes = {
        {"ANIM_SkullBlock.vol", skullFiles},
        {"ANIM_SteelBlock.vol", blockFiles("SteelBlock", 16, steelArt)},
        {"ANIM_WhipBlock.vol", whipFiles},
        {"ANIM_WhipExistsBlock.vol", blockFiles("WhipExistsBlock", 16, hidden)},
        {"ANIM_DecayBlock.vol",
         {{"DecayBlock.anim", [ledges] { return enemyAnim(128, 32, ledges); }},
          {"DecayBlock.kxab", [ledges] { return enemyCollision(ledges, ledgeBoxes()); }}}},
    };
    const std::vector<ClipArt> jug = jugClips();
    const std::vector<ClipArt> shards = blockShardClips();
    const BoxSet jugBoxes{{-9, 9, 28, 0}, {}, {-9, 9, 28, 0}};
    const IslandRoom room = group.room;
    group.files = blockFiles("RespawnBlock", 16, respawn);
    group.files.insert(
        group.files.end(),
        {
            {"Jug_Sml.anim", [jug] { return enemyAnim(32, 64, jug); }},
            {"Jug_Sml.kxab", [jug, jugBoxes] { return enemyCollision(jug, jugBoxes); }},
            {"Jug_Shards.anim", [shards] { return enemyAnim(8, 8, shards); }},
            {"Jug_Shards.kxab", [shards] { return enemyCollision(shards, BoxSet{{-2, 2, 2, -2}, {}, {}}); }},
            // The large whip block at (29, 2) is centred on (30, 3): 480 and 48 pixels.
            {"LHI_BLOCKS_480_48.image", whipDecal},
            {"LHI_BLOCKS_PFF.image", [room] { return decalLayer(room); }},
            {"break_stones.wave", [] { return blockSound(120.0f, 2400.0f, 0.35f); }},
            {"secret_block_destroy.wave",
             [] {
                 const std::vector<Tone> t = {tone(0, 0.12f, noteFrequency("E5"), Timbre::Bell, 0.35f),
                                              tone(0.1f, 0.12f, noteFrequency("G5"), Timbre::Bell, 0.35f),
                                              tone(0.2f, 0.3f, noteFrequency("C6"), Timbre::Bell, 0.35f)};
                 return makeWave(mixTones(t, 0.55f));
             }},
            {"platform_crumble_light.wave", [] { return blockSound(200.0f, 1200.0f, 0.25f); }},
            {"platform_crumble_heavy.wave", [] { return blockSound(90.0f, 900.0f, 0.45f); }},
            {"clay_jug_shatter_small.wave", [] { return blockSound(400.0f, 3200.0f, 0.3f); }},
        });
    group.mix = {{"break_stones", 0.7f, 0.1f},
                 {"secret_block_destroy", 0.6f, 0.0f},
                 {"platform_crumble_light", 0.6f, 0.1f},
                 {"platform_crumble_heavy", 0.7f, 0.1f},
                 {"clay_jug_shatter_small", 0.7f, 0.15f}};
    return group;
}

} // namespace sample_data
