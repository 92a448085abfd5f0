// The puzzles' scenery room, played in the real room loop with the island's own files:
// every piece of scenery comes to life, the tower collapses as she walks by, and she
// crosses the pool of fish to the door back.
#include "game/app/Transition.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/player/TavessaIds.h"
#include "game/props/AnimatedQuickSand.h"
#include "game/props/AnimatedWater.h"
#include "game/props/BackgroundBoat.h"
#include "game/props/BackgroundCrowd.h"
#include "game/props/BackgroundFan.h"
#include "game/props/BackgroundFlag.h"
#include "game/props/BackgroundMiniTower.h"
#include "game/props/BackgroundProp.h"
#include "game/props/BackgroundTorch.h"
#include "game/props/BackgroundTower.h"
#include "game/props/BackgroundWeathervane.h"
#include "game/props/FluffFish.h"
#include "game/props/Seagull.h"
#include "tests/game/session/WorksRoomFixture.h"
#include "tests/support/ObjectKey.h"
#include "tools/make-sample-data/PuzzleRooms.h"

#include <gtest/gtest.h>

namespace
{

// The room's name, used both to write its puzzle files in SetUp and to start the session.
constexpr const char* kSceneryRoom = "LHI_SCENERY";
// Past this many updates of the room the script requests the credits, so a stuck run ends on
// failed expectations well before the fixture's default cap of 3000 world updates.
constexpr int kSceneryFrameLimit = 1500;
// Once she reaches this x while on the ground, the frame is taken as her arrival at the door.
constexpr float kSceneryDoorX = 47.5f;

class SceneryRoomTest : public session_test::WorksRoomTest
{
protected:
    void SetUp() override
    {
        WorksRoomTest::SetUp();
        registerEnemyCreators();
        // This runs after the base setup and the enemy creators, so the room is set up with those
        // already in place.
        setUpPuzzleRoom(kSceneryRoom);
    }
};

} // namespace

TEST_F(SceneryRoomTest, TheSceneryLivesTheTowerFallsAndSheSwimsThePoolToTheDoor)
{
    // Latched: it needs only one frame in which every count matched.
    bool allThere = false;
    bool towerFell = false;
    bool swam = false;
    // The frame she reached the door; 0 means not yet, which is why it doubles as a flag.
    int atDoor = 0;
    // Collected for the failure messages.
    std::string trace;
    // Kept as a key: what the fall makes may take the tower's memory.
    zentrel_test::ObjectKey tower;
    script = [&](World& world, int frame) {
        if (frame == 1)
            waitForTheRecordsVolumes();
        // The session ends once she is at the door and the tower has fallen, or when the frame
        // limit passes.
        if (frame > kSceneryFrameLimit || (atDoor && towerFell))
        {
            world.creditsRequested = 1;
            return;
        }
        // The counts are of live drawables only, so they must all match in some frame before the
        // tower falls.
        allThere = allThere || (all<BackgroundFan>(world).size() == 2 && all<BackgroundProp>(world).size() == 1 &&
                                all<BackgroundWeathervane>(world).size() == 1 &&
                                all<BackgroundTorch>(world).size() == 1 && all<BackgroundBoat>(world).size() == 1 &&
                                !all<AnimatedWater>(world).empty() && all<BackgroundFlag>(world).size() == 2 &&
                                all<BackgroundTower>(world).size() == 1 &&
                                all<BackgroundMiniTower>(world).size() == 1 &&
                                all<BackgroundCrowd>(world).size() == 5 && all<Seagull>(world).size() == 1 &&
                                !all<FluffFish>(world).empty() && all<AnimatedQuickSand>(world).size() == 1);
        // The key is taken once, in the first frame a tower exists.
        if (!tower && !all<BackgroundTower>(world).empty())
            tower = zentrel_test::ObjectKey(*all<BackgroundTower>(world)[0]);
        // The fall is noted once, in the first frame the keyed tower is no longer alive.
        if (tower && !towerFell && !tower.aliveIn(world))
        {
            towerFell = true;
            trace += "the tower fell at " + std::to_string(frame) + "\n";
        }
        Tavessa& heroine = heroineOf(world);
        const Zentrel::Render::Vec2 at = heroine.getPosition();
        const int32_t state = heroine.getState();
        // A snapshot every tenth frame (10, 20, 30…) keeps the trace short.
        if (frame % 10 == 0)
            trace += std::to_string(frame) + ": state " + std::to_string(state) + " at " + std::to_string(at.x) +
                     ", " + std::to_string(at.y) + "\n";
        // She stands still through frame 59 and once she is at the door, so right is first held on
        // frame 60.
        if (frame < 60 || atDoor)
        {
            input.pad = 0;
            return;
        }
        // Right all the way; in the pool a jump each second frame carries her out.
        input.pad = GameControls::PadRight;
        // The flag is latched, so one frame in the swim state is enough.
        swam = swam || state == kTavessaState_Swim;
        // The hook clears the pad before each update, so A is down on even frames and up on odd
        // ones, giving a fresh jump every other frame while she is low.
        if (at.y < 6.5f && frame % 2 == 0)
            input.pad |= GameControls::PadA;
        // From the next frame the check above stops her input, and the end check closes the
        // session as soon as the tower has also fallen.
        if (at.x >= kSceneryDoorX && heroine.isOnGround())
        {
            atDoor = frame;
            trace += "at the door at " + std::to_string(frame) + "\n";
        }
    };
    play(kSceneryRoom, 0);
    EXPECT_TRUE(allThere) << "every piece of scenery is made";
    EXPECT_TRUE(swam) << trace;
    EXPECT_GT(atDoor, 0) << trace;
    EXPECT_TRUE(towerFell) << "the tower came down as she passed\n" << trace;
}
