// The real program played from a new file through the halls' doors: the crumbling
// ledge of the blocks room gives way into a hole she lands in, and an up input held
// through a door takes her through once.
#include "tests/e2e/GameRun.h"

namespace
{

// The runs through the halls' doors and ledges, a suite of their own.
class HallsRun : public GameRun
{
};

} // namespace

TEST_F(HallsRun, ANewFileStandsOnTheCrumblingLedgeLandsInItsHoleJumpsOutAndLeavesByTheDoorSheCameIn)
{
    // From the hub to the works' hall and on into the blocks room. There 22 frames of
    // Left take her from the start onto the ledge left of it, where she stands until it
    // gives way; she lands in the hole under it. A running jump (X) to the right takes
    // her out, and 24 frames of Right in all back to the start's door, which leads to
    // the hall. Lost below the room, she would never reach it.
    const std::string script = kIntoTheWorksHall + "wait 60\ndown Right\nwait " +
                               std::to_string(framesToWorksDoor("LHI_BLOCKS")) +
                               "\nup Right\n"
                               "wait 20\n"
                               "press Up\n"
                               "wait screen Level_LHI_BLOCKS\n"
                               "wait 60\n"
                               "down Left\n"
                               "wait 22\n"
                               "up Left\n"
                               "wait 90\n"
                               "down Right\n"
                               "down X\n"
                               "wait 12\n"
                               "up X\n"
                               "wait 12\n"
                               "up Right\n"
                               "wait 30\n"
                               "press Up\n"
                               "wait screen Level_LHI_WORKS\n"
                               "wait 10\n"
                               "close\n";
    const platform::ChildProcessResult result = run(script);
    expectFinishedAfter(result, "Level_LHI_WORKS", 2);
}

TEST_F(HallsRun, UpHeldThroughTheWorksDoorTakesHerThroughOnceAndShePlaysOnInTheHall)
{
    // Up goes down at the hub's door to the works' hall and stays down for 150 frames
    // after she arrives at the hall's start, where the door back to the hub stands: she
    // stays in the hall. Let go, Right takes her on to the blocks room's door and a new
    // press through it, which only works from the hall.
    const std::string script = kIntoANewFilesFirstRoom +
                               "wait 60\n"
                               "down Right\n"
                               "wait 61\n"
                               "up Right\n"
                               "wait 20\n"
                               "down Up\n"
                               "wait screen Level_LHI_WORKS\n"
                               "wait 150\n"
                               "up Up\n"
                               "wait 10\n"
                               "down Right\n"
                               "wait " +
                               std::to_string(framesToWorksDoor("LHI_BLOCKS")) +
                               "\nup Right\n"
                               "wait 20\n"
                               "press Up\n"
                               "wait screen Level_LHI_BLOCKS\n"
                               "wait 10\n"
                               "close\n";
    const platform::ChildProcessResult result = run(script);
    expectQuietEnd(result);
    EXPECT_TRUE(contains(result.errorOutput, ": wait screen Level_LHI_BLOCKS (")) << result.errorOutput;
    EXPECT_TRUE(contains(result.errorOutput, "script.txt: finished")) << result.errorOutput;
}
