// A room whose water NPC 22 raises, loaded by the room loader from its own files: the
// level file's pool gives the room its water area, the NPC comes from its record, and
// the start step 65 of its routine swaps a layer's picture and raises the water a row.
#include "game/npc/NPC.h"
#include "game/npc/NpcRegistry.h"
#include "game/world/EntityFactory.h"
#include "game/world/Plane.h"
#include "game/world/TileCodes.h"
#include "game/world/Tilemap.h"
#include "tests/game/session/SampleHeroineFixture.h"
#include "tools/datakit/LevelWriter.h"
#include "tools/datakit/NpcScriptWriter.h"
#include "tools/make-sample-data/Pictures.h"

#include <gtest/gtest.h>

namespace
{

constexpr const char* kPond = "POND";
constexpr uint16_t kWaterRaiser = 22;

class PondRoomTest : public session_test::SampleHeroineTest
{
  protected:

    // The room: a floor two rows deep, on it a pool three rows deep in columns 20 to
    // 29, the heroine's start and NPC 22 left of the pool.
    void writePond()
    {
        std::vector<std::string> rows(12, std::string(40, '.'));
        for (int y = 0; y < 2; ++y)
            rows[size_t(11 - y)] = std::string(40, '#');
        for (int y = 2; y < 5; ++y)
            rows[size_t(11 - y)].replace(20, 10, 10, 'w');
        datakit::LevelDesc level;
        level.gridWidth = 40;
        level.gridHeight = 12;
        level.grid = datakit::levelGridFromRows(rows, {{'#', kTile_Block}, {'w', kTile_Water}});
        datakit::LevelObject start;
        start.className = "PLAYER_START_OBJ";
        start.x = 6 * 16;
        start.y = 2 * 16;
        datakit::LevelObject npc;
        npc.className = "GENERIC_NPC_OBJ";
        npc.x = 10 * 16;
        npc.y = 2 * 16;
        npc.p0 = kWaterRaiser;
        level.objects = {start, npc};
        resourceDir.write(std::string("SCENE_") + kPond + ".vol",
                          datakit::writeVolume({{std::string(kPond) + ".kxlb", datakit::writeLevel(level), {}},
                                                {std::string(kPond) + "_BG3.image", image(64), {}},
                                                {std::string(kPond) + "_PF.image", image(640), {}},
                                                {"PondFlooded.image", image(64), {}}})
                              .file);

        // Its routine swaps the picture of layer 0 as it starts.
        datakit::NpcScriptStep swap;
        swap.id = 65;
        swap.param = 0;
        swap.text = "PondFlooded";
        datakit::NpcScriptStep idle;
        idle.id = 1;
        datakit::NpcScriptFile script;
        script.routines.resize(1);
        script.routines[0].steps = {swap, idle};
        resourceDir.write(std::to_string(kWaterRaiser) + ".kxnb", datakit::writeNpcScript(script));
        resourceDir.write("ControllerButtons.anim", sample_data::controllerButtonsAnim());
    }
};

} // namespace

TEST_F(PondRoomTest, Npc22RaisesThePoolOfItsRoomARow)
{
    registerNpcCreators();
    writePond();
    bool seen = false;
    World::WaterArea area;
    std::vector<float> levels;
    std::string picture;
    std::vector<int> raisedRow;
    std::vector<int> rowAbove;
    script = [&](World& world, int)
    {
        if (!NPC::findNpc(world, kWaterRaiser))
            return;
        seen = true;
        area = world.waterArea;
        levels = {world.waterSurfaceY, world.waterLevel, world.waterBaseLevel};
        picture = world.getPlane(0)->getBackgroundName();
        const Tilemap& map = *world.getMainPlane()->getTilemap();
        for (int32_t x = 19; x <= 30; ++x)
        {
            raisedRow.push_back(map.getTile(x, 5));
            rowAbove.push_back(map.getTile(x, 6));
        }
        world.creditsRequested = 1;
    };
    play(kPond);

    ASSERT_TRUE(seen) << "NPC 22 never came";
    EXPECT_EQ(area, (World::WaterArea{20.0f, 2.0f, 30.0f, 5.0f}));
    EXPECT_EQ(levels, (std::vector<float>{6.0f, 6.0f, 2.0f})) << "surface and level a row up, the bottom kept";
    EXPECT_EQ(picture, "PondFlooded");
    std::vector<int> water(12, kTile_Water);
    water.front() = water.back() = kTile_Empty;
    EXPECT_EQ(raisedRow, water);
    EXPECT_EQ(rowAbove, std::vector<int>(12, kTile_Empty));
}
