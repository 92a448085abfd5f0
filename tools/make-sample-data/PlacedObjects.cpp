/*
 * Builds the level objects of the hub and of the arena room, with positions given in tiles and
 * converted to pixels. object sets the class and position. placedBat also sets the group, which
 * here carries the bat's wave, 0 or 1. arenaRoom pairs its bats, chest and drip with one
 * battle-area scene rect named "ARENA".
 */
#include "tools/make-sample-data/PlacedObjects.h"

namespace sample_data
{

namespace
{

// The surf's index in the ambient sounds' table.
constexpr uint8_t kSurfSound = 5;

// The static_cast truncates toward zero, so a fractional tile keeps only whole pixels.
datakit::LevelObject object(const char* className, float x, float y)
{
    datakit::LevelObject o;
    o.className = className;
    o.x = static_cast<int16_t>(x * kPixelsPerTile);
    o.y = static_cast<int16_t>(y * kPixelsPerTile);
    return o;
}

datakit::LevelObject placedBat(float x, float y, uint8_t wave)
{
    datakit::LevelObject o = object("ENEMY_BAT_OBJ", x, y);
    o.group = wave;
    return o;
}

} // namespace

void appendHubObjects(std::vector<datakit::LevelObject>& objects)
{
    // Heard everywhere, looping, fairly loud, at one pitch.
    datakit::LevelObject surf = object("AMBIENT_SOUND_OBJ", 29.0f, 4.0f);
    surf.p0 = kSurfSound;
    surf.p3 = 200;
    objects.push_back(surf);
    datakit::LevelObject marker = object("LEVEL_MARKER_OBJ", 4.0f, 4.0f);
    marker.p0 = 0;
    objects.push_back(marker);
    datakit::LevelObject target = object("ENEMY_TARGET_OBJ", 44.0f, 4.0f);
    target.p0 = 0;
    objects.push_back(target);
}

IslandRoom arenaRoom()
{
    IslandRoom room{"LHI_ARENA",
                    "a closed hall: its battle area lets out two waves of bats, then shows a chest",
                    3.0f,
                    3.0f,
                    {
                        "##############################",
                        "#............................#",
                        "#............................#",
                        "#............................#",
                        "#............................#",
                        "#............................#",
                        "#............................#",
                        "#............................#",
                        "##############################",
                        "##############################",
                    },
                    {},
                    {}};
    // The first two bats are wave 0, the last two wave 1.
    room.objects = {placedBat(10.0f, 5.0f, 0), placedBat(14.0f, 6.0f, 0), placedBat(18.0f, 5.0f, 1),
                    placedBat(22.0f, 6.0f, 1),
                    object("CHEST_PICKUPSPAWN_OBJ", 26.0f, 2.0f), object("FLUFF_WATERDRIP_OBJ", 6.0f, 8.0f)};
    datakit::LevelSceneRect area = sceneRectOverTiles(kSceneBattleArea, 8, 28, 2, 8);
    area.sceneName = "ARENA";
    room.sceneRects = {area};
    return room;
}

} // namespace sample_data
