// Rooms whose ways out lie in their lowest rows, loaded by the room loader from level
// files of their own: leaving by them takes her below the map's bottom row before the
// next room comes, which is no fall out of the map.
#include "game/app/Global.h"
#include "game/app/Transition.h"
#include "game/player/TavessaIds.h"
#include "game/world/TileCodes.h"
#include "tests/game/session/SampleHeroineFixture.h"
#include "tools/datakit/LevelWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

constexpr const char* kBottomExitRoom = "BOTTOM_EXIT";
constexpr const char* kBottomExitNext = "BOTTOM_EXIT_NEXT";
constexpr int32_t kBottomExitTile = 16;
constexpr uint16_t kBottomExitWalkThrough = 0x2;
constexpr uint16_t kBottomExitVertical = 0x4;

// A room of 20 x 12 tiles: its rows (top row first), where she starts and the exit
// rectangle (tiles) that leads on to the next room.
struct BottomExitRoom
{
    const char* name;
    std::vector<std::string> rows;
    float startX;
    float startY;
    int32_t exitLeft;
    int32_t exitRight;
    int32_t exitTop;
    uint16_t exitKind;
};

datakit::LevelObject bottomExitStart(float x, float y)
{
    datakit::LevelObject start;
    start.className = "PLAYER_START_OBJ";
    start.x = static_cast<int16_t>(x * kBottomExitTile);
    start.y = static_cast<int16_t>(y * kBottomExitTile);
    return start;
}

class BottomExitsTest : public session_test::SampleHeroineTest
{
protected:
    void writeLevel(const std::string& level, const std::vector<std::string>& rows, const datakit::LevelDesc& base)
    {
        datakit::LevelDesc desc = base;
        desc.gridWidth = static_cast<uint32_t>(rows.front().size());
        desc.gridHeight = static_cast<uint32_t>(rows.size());
        desc.grid = datakit::levelGridFromRows(
            rows, {{'#', kTile_Block}, {'H', kTile_Ladder}, {'w', kTile_Water}});
        resourceDir.write("SCENE_" + level + ".vol",
                          datakit::writeVolume({{level + ".kxlb", datakit::writeLevel(desc), {}},
                                                {level + "_PF.image", image(640), {}}})
                              .file);
    }

    void writeRooms(const BottomExitRoom& room)
    {
        datakit::LevelDesc desc;
        desc.objects = {bottomExitStart(room.startX, room.startY)};
        datakit::LevelSceneRect exit;
        exit.index = 2;
        exit.left = room.exitLeft * kBottomExitTile;
        exit.right = room.exitRight * kBottomExitTile;
        exit.bottom = 0;
        exit.top = room.exitTop * kBottomExitTile;
        exit.data[1] = 1; // the next room's door
        exit.data[3] = room.exitKind;
        exit.sceneName = kBottomExitNext;
        desc.sceneRects = {exit};
        writeLevel(kBottomExitRoom, room.rows, desc);

        // The next room: a floor, and its start.
        std::vector<std::string> next(12, std::string(20, '.'));
        next[11] = std::string(20, '#');
        datakit::LevelDesc nextDesc;
        nextDesc.objects = {bottomExitStart(5.0f, 1.0f)};
        writeLevel(kBottomExitNext, next, nextDesc);
    }
};

// Rows of a room 12 high, top row first: the given bottom rows under empty ones.
std::vector<std::string> bottomExitRows(const std::vector<std::string>& bottom)
{
    std::vector<std::string> rows(12 - bottom.size(), std::string(20, '.'));
    rows.insert(rows.end(), bottom.begin(), bottom.end());
    return rows;
}

} // namespace

TEST_F(BottomExitsTest, LeavingByAWayOutInTheRoomsLowestRowsIsNoFallOutOfTheMap)
{
    // The ladder in column 10 runs from row 8 down to row 0 through a floor three rows
    // deep; she grabs it where she starts and slides down it into the vertical exit in
    // rows 0 and 1. The walk-out: a ledge ends at column 12 and the walk-through exit
    // over rows 0 to 2 lies past it, so she runs off the ledge and falls into it. The
    // swim exit: a pool from column 12 down to row 0, the walk-through exit in its
    // right end.
    const std::string ladderRow = "..........H.........";
    const std::string shaftRow = "##########H#########";
    const std::string ledgeRow = "############........";
    const std::string poolRow = "############wwwwwwww";
    const BottomExitRoom rooms[] = {
        {"rope",
         bottomExitRows({ladderRow, ladderRow, ladderRow, ladderRow, ladderRow, ladderRow, shaftRow, shaftRow,
                         shaftRow}),
         10.5f, 7.0f, 9, 12, 2, kBottomExitVertical},
        {"walk-out", bottomExitRows({ledgeRow, ledgeRow, ledgeRow}), 5.5f, 3.0f, 12, 20, 3, kBottomExitWalkThrough},
        {"swim", bottomExitRows({"............wwwwwwww", poolRow, poolRow, poolRow}), 5.5f, 3.0f, 17, 20, 4,
         kBottomExitWalkThrough},
    };
    for (const BottomExitRoom& room : rooms)
    {
        SCOPED_TRACE(room.name);
        writeRooms(room);
        levels.clear();
        Global::setHealth(8, false);
        Transition::create(); // the room shows at once, as the first one did
        const bool rope = room.exitKind == kBottomExitVertical;
        bool grabbed = false;
        bool fell = false;
        bool exited = false;
        float belowBottom = 0.0f; // the most she went below the map's bottom row
        script = [&](World& world, int) {
            if (world.getLevelName() == kBottomExitNext)
            {
                world.creditsRequested = 1;
                return;
            }
            Tavessa& heroine = heroineOf(world);
            const int32_t state = heroine.getState();
            fell = fell || state == kTavessaState_PitFall;
            exited = exited || heroine.climbOutDown != 0 || state == kTavessaState_ExitRun;
            belowBottom = std::max(belowBottom, world.getMainPlane()->getBounds()[1] - heroine.getPosition().y);
            if (!rope)
                input.pad = GameControls::PadRight;
            else
            {
                // Up grabs the ladder, down slides her down it.
                grabbed = grabbed || state == kTavessaState_Rope;
                input.pad = grabbed ? GameControls::PadDown : GameControls::PadUp;
            }
        };
        play(kBottomExitRoom);

        EXPECT_TRUE(exited) << "she took the exit";
        if (rope)
        {
            EXPECT_GT(belowBottom, 1.0f) << "the rope carried her below the map's bottom row";
        }
        EXPECT_FALSE(fell);
        EXPECT_EQ(levels, (std::vector<std::string>{kBottomExitRoom, kBottomExitNext}));
        EXPECT_EQ(Global::getHealth(), 8);
        EXPECT_EQ(Global::getPendingPitDamage(), 0);
    }
}
