// Level object files (".kxlb"): class names, objects, rectangles, scene rectangles
// and the collision grid, read into a world as a room load does.
#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/GameState.h"

#include "engine/Core/ByteReader.h"
#include "game/world/EntityTypes.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"
#include "tools/datakit/LevelWriter.h"

#include <cstring>
#include <string>

namespace
{

// Where a NUL-terminated name of at most 31 characters at the offset ends (past its
// zero), or 0 when it does not end in time (the reader raises there).
size_t nameEnd(const uint8_t* data, size_t size, size_t at, size_t maxLength)
{
    if (at >= size)
        return 0;
    const void* zero = std::memchr(data + at, 0, std::min(size - at, maxLength + 1));
    return zero ? size_t(static_cast<const uint8_t*>(zero) - data) + 1 : 0;
}

// Whether the file stops on one of the editor mistakes the game ends on rather than
// raises for: a class name it does not know, or an endless spawn rectangle (kinds 52
// and 58), which is fatal without an enemy template inside it. The walk follows the
// reader's layout and stops where the reader would raise.
bool endsTheGame(const uint8_t* data, size_t size)
{
    if (size < 16)
        return false;
    const uint32_t objects = Zentrel::loadLE16(data);
    const uint32_t rects = Zentrel::loadLE16(data + 2);
    const uint32_t sceneRects = Zentrel::loadLE16(data + 4);
    const uint32_t classes = Zentrel::loadLE16(data + 6);
    size_t at = nameEnd(data, size, 16, 31);
    for (uint32_t i = 0; i < classes && at != 0; ++i)
    {
        const size_t end = nameEnd(data, size, at, 31);
        if (end != 0 && EntityIndexFromVeskoName(reinterpret_cast<const char*>(data + at)) == kEntityType_Unknown)
            return true;
        at = end;
    }
    if (at == 0)
        return false;
    at = ((at + 3) & ~size_t{3}) + 20 * size_t(objects) + 20 * size_t(rects);
    for (uint32_t i = 0; i < sceneRects && at + 28 <= size; ++i)
    {
        const uint16_t kind = Zentrel::loadLE16(data + at + 20);
        if (kind == 52 || kind == 58)
            return true;
        const size_t end = nameEnd(data, size, at + 28, 33);
        if (end == 0)
            return false;
        at = (end + 3) & ~size_t{3};
    }
    return false;
}

} // namespace

ZENTREL_FUZZ_TARGET()
{
    if (endsTheGame(data, size))
        return;
    zentrel_fuzz::ensureGameState();
    World world{nullptr, "Harbour.kxlb", "Harbour", nullptr};
    TilemapHolder tilemap;
    // A fixed sequence, so that every run of an input places the same things.
    uint32_t draws = 0;
    const World::RandomInt random = [&draws](int32_t n) { return n > 0 ? int32_t(draws++ % uint32_t(n)) : 0; };
    world.parseLevelData(data, size, "fuzz.kxlb", tilemap, random);
}

ZENTREL_FUZZ_SEEDS()
{
    datakit::LevelDesc desc;
    const auto object = [](const char* className, int16_t tileX, int16_t tileY, uint8_t p0) {
        datakit::LevelObject o;
        o.className = className;
        o.x = int16_t(tileX * 16);
        o.y = int16_t(tileY * 16);
        o.p0 = p0;
        return o;
    };
    desc.objects = {object("PLAYER_START_OBJ", 1, 1, 0), object("ENEMY_CRAB_OBJ", 5, 2, 0),
                    object("CAMERA_PUSH_OBJ", 3, 3, 2), object("ENEMY_TARGET_OBJ", 4, 1, 3),
                    object("TILE_DEATHPIT_OBJ", 2, 0, 0)};
    desc.rects = {{0, 64, 96, 0, 7}};
    datakit::LevelSceneRect door;
    door.right = 32;
    door.top = 48;
    door.sceneName = "Harbour_02";
    datakit::LevelSceneRect battle = door;
    battle.data[0] = 78;
    battle.right = 128;
    battle.sceneName = "";
    desc.sceneRects = {door, battle};
    const std::vector<std::string> rows = {"   HwwL", "  >>Hww", "W  cccH", "##qq#T#"};
    desc.gridWidth = uint32_t(rows.front().size());
    desc.gridHeight = uint32_t(rows.size());
    desc.grid = datakit::levelGridFromRows(rows, {{'#', kTile_Block}, {'L', kTile_Lava}, {'>', kTile_ConveyorRight},
                                                  {'H', kTile_Ladder}, {'q', kTile_Quicksand}, {'w', kTile_Water},
                                                  {'W', 32}, {'c', 33}, {'T', 35}});
    return {datakit::writeLevel(desc)};
}
