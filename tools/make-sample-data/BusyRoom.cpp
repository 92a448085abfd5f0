#include "tools/make-sample-data/BusyRoom.h"

#include "tools/make-sample-data/PickupArt.h"

#include <string>

namespace sample_data
{

namespace
{

// Map characters of the hall's own beside the pit: spikes and lava in its floor.
constexpr uint8_t kLava = 2;
constexpr uint8_t kSpikes = 25;
// The hall's chests are emptied in the save apart from the chest room's.
constexpr uint8_t kTreasureChest = 3;
constexpr uint8_t kConsumableChest = 4;

} // namespace

IslandRoom busyRoom()
{
    IslandRoom room{"LHI_BUSY",
                    "a crowded hall: sixteen bats, eight ghosts and eight grave hands around the heroine, a mine on "
                    "a ledge under the ceiling, two chests, drips, bubbles, smoke, embers, sand, twenty falls of snow on three "
                    "layers, an updraft, a death pit and a healing area",
                    13.0f,
                    3.0f,
                    {
                        "##########################",
                        "#........................#",
                        "#===.....................#",
                        "#..................^^....#",
                        "#..................^^....#",
                        "#..................^^....#",
                        "#..................^^....#",
                        "#..................^^....#",
                        "#..................^^....#",
                        "#..................^^....#",
                        "#..................^^....#",
                        "#.....wwwww........^^....#",
                        "#ppp##wwwww#####SS#LL#####",
                        "##########################",
                    },
                    // A warm light over her start.
                    {{13.0f, 6.0f, 4.0f, 255, 196, 120}},
                    // Smoke from a chimney at (4, 3), embers and sand. (A waterfall's mist would
                    // bring its sound, which the island does not have.)
                    {"_PF_SMOKE_TINT:C0C0C8", "_PF_SMOKE_SCALE:1", "_PF_SMOKE_X:64", "_PF_SMOKE_Y:48", "_PF_EMBERS",
                     "_PF_SAND:1.0"}};
    // Snow stays out of the game-wide particle budget: twenty falls of it, on the play
    // field and both layers behind it, fill the view with flakes.
    for (const char* layer : {"_PF", "_MG", "_BG"})
        for (int i = 0; i < (layer[1] == 'P' ? 8 : 6); ++i)
            room.sceneLines.push_back(std::string(layer) + "_SNOW:0.5");
    room.tiles = {{'p', kPitCode}, {'S', kSpikes}, {'L', kLava}};

    std::vector<datakit::LevelObject>& objects = room.objects;
    for (int i = 0; i < 16; ++i)
        objects.push_back(placedObject("ENEMY_BAT_OBJ", 2.0f + 1.4f * float(i), 8.5f + 0.5f * float(i % 3)));
    for (int i = 0; i < 8; ++i)
        objects.push_back(placedObject("ENEMY_GHOST_OBJ", 3.0f + 2.6f * float(i), 5.0f + float(i % 2)));
    for (const float x : {4.5f, 5.5f, 11.2f, 14.8f, 18.5f, 21.5f, 23.0f, 24.3f})
        objects.push_back(placedObject("ENEMY_GRAVE_HAND_OBJ", x, 2.0f));
    // A bat that always drops a large gem.
    datakit::LevelObject gemBat = placedObject("ENEMY_BAT_OBJ", 12.0f, 10.5f);
    gemBat.p3 = kLargeGemLootTable;
    objects.push_back(gemBat);
    // The mine's row of blasts runs along the ceiling, over the enemies' heads.
    objects.push_back(placedObject("ENEMY_SOLDIERMINE_OBJ", 2.0f, 12.25f));
    datakit::LevelObject treasure = placedObject("CHEST_PICKUPSPAWN_OBJ", 11.5f, 3.0f);
    treasure.p0 = kChestRoomTreasure;
    treasure.p2 = kTreasureChest;
    datakit::LevelObject consumable = placedObject("CHEST_PICKUPSPAWN_OBJ", 15.0f, 3.0f);
    consumable.p0 = kChestRoomConsumable;
    consumable.p2 = kConsumableChest;
    objects.push_back(treasure);
    objects.push_back(consumable);
    for (const float x : {7.0f, 14.0f, 22.0f})
        objects.push_back(placedObject("FLUFF_WATERDRIP_OBJ", x, 12.0f, 20, 60));
    for (const float x : {7.0f, 9.5f})
        objects.push_back(placedObject("FLUFF_BUBBLES_OBJ", x, 1.5f, 30, 40));

    // She stands in a healing area.
    room.sceneRects = {sceneRectOverTiles(kSceneHealing, 11, 15, 2, 5)};
    return room;
}

} // namespace sample_data
