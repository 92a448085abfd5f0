// The eye plant's arena of the bosses' wing, played in the real room loop with the
// island's own files: the plant wakes as she arrives, drops from the ceiling to its
// spawn point, shows its title and starts the fight with its beam, while its switches,
// platforms and markers are where the fight needs them.
#include "game/bosses/EyePlant.h"
#include "game/bosses/EyePlantLaser.h"
#include "game/bosses/EyePlantPlatform.h"
#include "game/bosses/EyePlantSwitch.h"
#include "game/world/LevelRecords.h"
#include "tests/game/session/ArenaRoomFixture.h"

#include <gtest/gtest.h>

namespace
{

constexpr const char* kEyePlantRoom = "LHI_EYEPLANT";

class EyePlantRoomTest : public session_test::ArenaRoomTest
{
protected:
    EyePlantRoomTest() : ArenaRoomTest(kEyePlantRoom) {}
};

} // namespace

TEST_F(EyePlantRoomTest, ThePlantDropsInShowsItsTitleAndFiresItsBeam)
{
    EyePlant* plant = nullptr;
    float highest = 0.0f;
    float restY = 0.0f;
    bool sealed = false;
    bool titled = false;
    int fightFrame = 0;
    int firingFrame = 0;
    bool switchesInWalls = false;
    bool platformsOnMarkers = false;
    bool sparkLinesOnFaces = false;
    script = [&](World& world, int frame) {
        if (!plant)
        {
            const auto plants = all<EyePlant>(world);
            if (!plants.empty())
                plant = plants[0];
        }
        if (plant && world.isObjectAlive(plant))
        {
            highest = std::max(highest, plant->getPosition().y);
            sealed = sealed || world.isArenaLocked();
            titled = titled || plant->getState() == Boss::kStageTitle;
            if (fightFrame == 0 && plant->getState() == EyePlant::kStateLaser)
            {
                fightFrame = frame;
                restY = plant->getPosition().y;
                const Tilemap& map = *world.getMainPlane()->getTilemap();
                switchesInWalls = map.getTile(1, 18) != 0 && map.getTile(28, 18) != 0 &&
                                  plant->switch1->getPosition().x == 3.0f && plant->switch2->getPosition().x == 26.0f;
                platformsOnMarkers = plant->platform1->getPosition().x == world.levelMarkers[6].x &&
                                     plant->platform2->getPosition().x == world.levelMarkers[7].x;
                // The beam's sparks land a tile in from rect 0's sides and bottom: there
                // the walls' and the floor's faces must be.
                if (const LevelRect* room = world.findRect(0))
                {
                    const int left = int(room->left) + 1;
                    const int right = int(room->right) - 1;
                    const int floor = int(room->bottom) + 1;
                    sparkLinesOnFaces = map.getTile(left - 1, 10) != 0 && map.getTile(left, 10) == 0 &&
                                        map.getTile(right, 10) != 0 && map.getTile(right - 1, 10) == 0 &&
                                        map.getTile(14, floor - 1) != 0 && map.getTile(14, floor) == 0;
                }
            }
            if (firingFrame == 0 && plant->laser && plant->laser->isFiring())
                firingFrame = frame;
        }
        if (firingFrame != 0 || frame == 1500)
            world.endingRequest = 1;
    };
    play(kEyePlantRoom);
    ASSERT_NE(plant, nullptr) << "the plant is placed";
    EXPECT_TRUE(sealed) << "the arena's walls are up";
    EXPECT_GE(highest, restY + 9.9f) << "it started ten tiles up";
    EXPECT_TRUE(titled);
    ASSERT_GT(fightFrame, 160) << "the descent takes 160 ticks";
    EXPECT_TRUE(switchesInWalls);
    EXPECT_TRUE(platformsOnMarkers);
    EXPECT_TRUE(sparkLinesOnFaces);
    EXPECT_GT(firingFrame, fightFrame + 130) << "it aims, then charges its beam";
}
