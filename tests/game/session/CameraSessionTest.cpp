#include "engine/Core/Random.h"
#include "game/player/Player.h"
#include "game/world/GameCamera.h"
#include "tests/game/session/SessionFixture.h"
#include "tools/make-sample-data/Island.h"
#include "tools/make-sample-data/SampleData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using CameraSessionTest = session_test::SessionTest;

// The camera's lines of the sample "Global.cfg".
std::string sampleCameraTunables()
{
    std::string lines;
    for (const sample_data::SampleVolume& volume : sample_data::sampleVolumes())
        for (const sample_data::SampleFile& file : volume.files)
            if (file.name == "Global.cfg")
            {
                const sample_data::Bytes bytes = file.make();
                std::istringstream in(std::string(bytes.begin(), bytes.end()));
                for (std::string line; std::getline(in, line);)
                    if (line.rfind("camera_", 0) == 0)
                        lines += line + "\n";
            }
    return lines;
}

} // namespace

TEST_F(CameraSessionTest, InTheFirstRoomTheCameraRestsOnTheMagnetClampedToTheRoom)
{
    // The sample's room: its level object file, scene file and pictures.
    writeSampleRoom("LHI_01");
    const std::string tunables = sampleCameraTunables();
    ASSERT_NE(tunables.find("camera_3ds_speed"), std::string::npos);
    Global::loadConfigText(tunables.c_str(), tunables.size());
    // The fixture's hooks, then the room's own level object file with its map.
    World::setLevelDataParser([this](World& world, const Zentrel::File& file, TilemapHolder& tilemap) {
        onLevel(world, tilemap);
        world.parseLevelData(file.getData(), file.getSize(), file.getName(), tilemap, &Zentrel::randomInt);
    });
    std::vector<Zentrel::Render::Vec2> positions;
    size_t magnets = 0;
    size_t pushes = 0;
    Zentrel::Render::Vec2 magnet;
    float bounds[4] = {};
    script = [&](World& world, int frame) {
        magnets = world.cameraMagnets.size();
        pushes = world.cameraPushes.size();
        if (magnets != 0)
            magnet = {world.cameraMagnets[0]->x, world.cameraMagnets[0]->y};
        std::copy_n(world.getMainPlane()->getBounds(), 4, bounds);
        const GameCamera& camera = *playerOf(world).getCamera();
        positions.push_back({camera.getTransform().tx, camera.getTransform().ty});
        if (frame == 10)
            world.endingRequest = 1;
    };
    play("LHI_01");
    Global::loadConfigText("", 0);

    ASSERT_EQ(magnets, 1u);
    EXPECT_EQ(pushes, 1u);
    EXPECT_EQ((std::vector<float>(bounds, bounds + 4)), (std::vector<float>{0.0f, 0.0f, 48.0f, 20.0f}));
    // The magnet lies left of the room's first full view: its x is clamped, its y held.
    EXPECT_LT(magnet.x, 12.5f);
    ASSERT_GE(positions.size(), 10u);
    for (const Zentrel::Render::Vec2& at : positions)
    {
        EXPECT_FLOAT_EQ(at.x, 12.5f);
        EXPECT_FLOAT_EQ(at.y, magnet.y);
    }
}
