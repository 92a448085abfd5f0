// The fixture of the real program's runs: the program run as a child process, headless,
// on the sample data that the build made, with input from a script
// (ZENTREL_INPUT_SCRIPT), and the scripts' shared steps into the island's halls and rooms.
#pragma once

#include "game/app/InputScript.h"
#include "platform/ChildProcess.h"
#include "tests/e2e/SaveRecord.h"
#include "tests/engine/Core/ResourceTestSupport.h"
#include "tools/make-sample-data/WorksRooms.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// A script's wait for a screen that never comes ends the run by itself once its screen
// limit has passed (a "screen limit" line, or the input script's default of a minute of
// play): this limit only stops a program that hangs otherwise, such as one whose frames
// stop.
constexpr uint32_t kRunTimeoutMs = 600000;

class GameRun : public testing::Test
{
protected:
    void SetUp() override
    {
        // The program writes "options.txt" beside itself: a copy of its own.
        fs::create_directories(dir / "bin");
        fs::copy_file(ZENTREL_GAME_PROGRAM, program());
        fs::create_directories(dir / "store");
    }

    std::string program() const { return dir / "bin/TavessaMoorn"; }
    std::string optionsFile() const { return dir / "bin/options.txt"; }
    std::string saveFile() const { return dir / "store/remote/save"; }

    platform::ChildProcessResult run(const std::string& script, const std::string& resources = ZENTREL_SAMPLE_DATA)
    {
        dir.write("script.txt", script);
        platform::ChildProcessOptions options;
        options.program = program();
        options.workingDirectory = dir.path();
        options.setEnvironment = {
            {"SDL_VIDEODRIVER", "offscreen"},
            {"SDL_AUDIODRIVER", "dummy"},
            {"LP_NUM_THREADS", "0"},
            {"ZENTREL_RESOURCE_PATH", resources},
            {"TAVESSAMOORN_STORE_DIR", dir / "store"},
            {"ZENTREL_INPUT_SCRIPT", dir / "script.txt"},
        };
        options.setEnvironment.insert(options.setEnvironment.end(), extraEnvironment.begin(),
                                      extraEnvironment.end());
        options.timeoutMs = kRunTimeoutMs;
        platform::ChildProcessResult result = platform::runChildProcess(options);
        EXPECT_TRUE(result.started) << result.startError;
        EXPECT_FALSE(result.timedOut) << "the program did not end; its output:\n" << result.errorOutput;
        return result;
    }

    // The image of the store's record, checked as the game checks it.
    std::vector<uint8_t> readSave() const
    {
        std::vector<uint8_t> image;
        std::string fault;
        EXPECT_TRUE(fs::exists(saveFile())) << saveFile();
        EXPECT_TRUE(e2e::decodeSaveRecord(dir.read("store/remote/save"), image, fault)) << fault;
        return image;
    }

    // A run that ended the way a player ends it: exit code 0, no message, options saved.
    void expectQuietEnd(const platform::ChildProcessResult& result) const
    {
        EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.errorOutput.find("Exception"), std::string::npos) << result.errorOutput;
        EXPECT_EQ(result.errorOutput.find("Error"), std::string::npos) << result.errorOutput;
        ASSERT_TRUE(fs::exists(optionsFile()));
        const std::vector<uint8_t> bytes = dir.read("bin/options.txt");
        EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("control_key_cancel = "), std::string::npos);
    }

    // A quiet end after the script ran to its last line, having waited for the screen the
    // given number of times.
    void expectFinishedAfter(const platform::ChildProcessResult& result, const std::string& screen,
                             size_t times) const;

    // The image of a save whose three slots are empty.
    static std::vector<uint8_t> emptySlots()
    {
        std::vector<uint8_t> image(e2e::kImageBytes, 0);
        for (size_t s = 0; s < e2e::kSlotCount; ++s)
        {
            e2e::slotOf(image, s)[0] = e2e::kSlotMarker;
            e2e::slotOf(image, s)[e2e::kSlotHudLevel] = 0xFF;
        }
        return image;
    }

    // Stores a save whose slot 0 holds a file in use (written here: the game must
    // accept the record), with the other two slots empty; returns its image.
    std::vector<uint8_t> storeFileInUse() const
    {
        std::vector<uint8_t> image = emptySlots();
        uint8_t* file = e2e::slotOf(image, 0);
        file[e2e::kSlotFlags] = e2e::kFlagInUse;
        file[e2e::kSlotPlayFrames + 1] = 0x4A; // 18944 frames: a little over five minutes
        file[e2e::kSlotSavePoint] = 5;
        dir.write("store/remote/save", e2e::encodeSaveRecord(image));
        return image;
    }

    resource_test::TempDir dir;
    // Set in the program's environment too, after the fixture's own.
    std::vector<std::pair<std::string, std::string>> extraEnvironment;
};

// The runs through each wing of the island, each wing a suite of its own so that the
// wings' runs go side by side.
class FoesRun : public GameRun
{
};
class WorksRun : public GameRun
{
};
class VillageRun : public GameRun
{
};
class PuzzlesRun : public GameRun
{
};

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// From the title into the file select's first file: a new file's intro, or the room a
// stored file continues in.
const std::string kIntoTheFirstFile = "wait screen Title\n"
                                      "wait 40\n"
                                      "press Enter\n"
                                      "wait screen FileSelect\n"
                                      "wait 90\n"
                                      "press Enter\n";

// From the title through the file select's first (empty) file, skipping the intro, to
// the island's first room.
const std::string kIntoANewFilesFirstRoom = kIntoTheFirstFile + "wait screen IntroSequence\n"
                                                                "wait 20\n"
                                                                "press Escape\n"
                                                                "wait screen Level_LHI_01\n";

// From a new file's first room to the works' hall: Right held for 61 frames runs her from
// the hub's start past the foes' door and the ladder to the works' door.
const std::string kIntoTheWorksHall = kIntoANewFilesFirstRoom +
                                      "wait 60\n"
                                      "down Right\n"
                                      "wait 61\n"
                                      "up Right\n"
                                      "wait 20\n"
                                      "press Up\n"
                                      "wait screen Level_LHI_WORKS\n";

// From a new file's first room to the island select that the chat room's gem giver
// sends her to: 43 frames of Right take her from the hub's start to the village hall's
// door, and 33 from the hall's start to the chat room's door. There 10 frames of Right
// bring her within talking reach of NPC 242, and Enter begins the talk that gives the
// gems. Escape during it skips the talk, and no pause comes: were the pause menu open,
// Down and Enter would open its options and the island select would never come. Enter
// begins the second talk, and Enter again ends its one line, which sends her to sea.
const std::string kToSeaFromTheChatRoom = kIntoANewFilesFirstRoom +
                                          "wait 60\n"
                                          "down Right\nwait 43\nup Right\nwait 20\n"
                                          "press Up\n"
                                          "wait screen Level_LHI_VILLAGE\n"
                                          "wait 60\n"
                                          "down Right\nwait 33\nup Right\nwait 20\n"
                                          "press Up\n"
                                          "wait screen Level_LHI_CHAT\n"
                                          "wait 60\n"
                                          "down Right\nwait 10\nup Right\nwait 30\n"
                                          "press Enter\n"
                                          "wait 90\n"
                                          "press Escape\n"
                                          "wait 20\n"
                                          "press Down\n"
                                          "wait 20\n"
                                          "press Enter\n"
                                          "wait 90\n"
                                          "press Enter\n"
                                          "wait screen IslandSelect\n";

// The steps to the title: it appears after start-up, the boot logo and the splash;
// its logo halves meet within about 30 frames, then Escape asks whether to leave.
const std::string kToTheExitQuestion = "wait screen Title\n"
                                       "wait 40\n"
                                       "press Escape\n"
                                       "wait 20\n";

} // namespace
namespace
{

// From a new file's first room: Right held runs her through the hub's walk-through exit
// by the pool into the next room, where she walks in from its left door.
const std::string kIntoTheNextRoom = kIntoANewFilesFirstRoom +
                                     "wait 60\n"
                                     "down Right\n"
                                     "wait screen Level_LHI_02\n";

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// From a new file's first room into a room of a hall: Right held for the frames given
// runs her from the hub's start to the hall's door, where she settles before Up; then the
// frames given from the hall's start to the room's door.
std::string intoAHallsRoom(int toHallDoor, int settle, const std::string& hall, int frames,
                           const std::string& level)
{
    return kIntoANewFilesFirstRoom + "wait 60\ndown Right\nwait " + std::to_string(toHallDoor) +
           "\nup Right\nwait " + std::to_string(settle) + "\npress Up\nwait screen Level_" + hall +
           "\nwait 60\ndown Right\nwait " + std::to_string(frames) +
           "\nup Right\nwait 20\npress Up\nwait screen Level_" + level + "\n";
}

// Into a room of the puzzles' hall: 78 frames run her over the conveyors to its door.
std::string intoThePuzzlesRoom(int frames, const std::string& level)
{
    return intoAHallsRoom(78, 4, "LHI_PUZZLES", frames, level);
}

// Into a room of the foes' hall: 49 frames take her to its door.
std::string intoTheFoesRoom(int frames, const std::string& level)
{
    return intoAHallsRoom(49, 20, "LHI_FOES", frames, level);
}

// A wait for a screen that play brings, not one that comes right after the steps that
// call it: the foes wear her down, she falls, a guard catches her. Such a wait has its
// own limit: the frames it takes (measured, and the same in every run: the frames are
// stepped) and as many again, so that a run whose play goes wrong ends soon after the
// screen should have come. The waits after it have the default limit again.
std::string waitOnPlay(const std::string& screen, uint32_t takesFrames)
{
    return "screen limit " + std::to_string(2 * takesFrames) + "\nwait screen " + screen + "\nscreen limit " +
           std::to_string(InputScript::kDefaultScreenLimit) + "\n";
}

// From the game over: Escape answers its question with Quit, and the program is left
// from the title.
const std::string kFromTheGameOverOut = "wait 60\n"
                                        "press Escape\n" +
                                        kToTheExitQuestion + "press Enter\nwait 600\nclose\n";

void GameRun::expectFinishedAfter(const platform::ChildProcessResult& result, const std::string& screen,
                                  size_t times) const
{
    expectQuietEnd(result);
    EXPECT_EQ(occurrences(result.errorOutput, ": wait screen " + screen + " ("), times) << result.errorOutput;
    EXPECT_TRUE(contains(result.errorOutput, "script.txt: finished")) << result.errorOutput;
}

// The run reached the game over and ended at the exit question's answer on the title
// it went back to, before the script did.
void expectGameOverThenExit(const platform::ChildProcessResult& result)
{
    EXPECT_TRUE(contains(result.errorOutput, ": wait screen GameOver (")) << result.errorOutput;
    EXPECT_EQ(occurrences(result.errorOutput, ": wait screen Title ("), 2u) << result.errorOutput;
    EXPECT_FALSE(contains(result.errorOutput, "finished")) << result.errorOutput;
}

} // namespace
namespace
{

// A new file's first room, settled: she stands on the floor at the hub's start.
const std::string kInTheHub = kIntoANewFilesFirstRoom + "wait 60\n";

} // namespace
namespace
{

// Frames of Right that take her from the works' hall start to the up-door of the room:
// the first is 17 frames away, and at her full speed each next one, 4 tiles on, 16 more.
int framesToWorksDoor(const std::string& room)
{
    const std::vector<sample_data::WorksGroup>& groups = sample_data::worksGroups();
    for (size_t i = 0; i < groups.size(); ++i)
        if (room == groups[i].room.level)
            return 17 + 16 * int(i);
    ADD_FAILURE() << room << " is no works room";
    return 0;
}

} // namespace
namespace
{

// The runs into the bosses' arenas, a suite of their own.
class ArenasRun : public GameRun
{
};

// From a new file's first room to an arena: along the hub and up its ladder to the
// ledge, a jump to the higher ledge, up the short ladder at its end and a jump right
// into the bosses' hall; there the frames of Right from the hall's start reach the
// arena's door (17 to the first, 16 more for each next one at her full speed).
std::string intoTheArena(int frames, const std::string& level)
{
    return kIntoANewFilesFirstRoom +
           "wait 60\n"
           "down Right\nwait 20\nup Right\nwait 40\n"
           "down Right\nwait 20\nup Right\nwait 40\n"
           "down Right\nwait 20\nup Right\nwait 40\n"
           "down Up\nwait 130\nup Up\nwait 5\n"
           "down Right\ndown X\nwait 8\nup Right\nwait 6\nup X\nwait 60\n"
           "down Right\nwait 25\nup Right\nwait 3\ndown Up\nwait 60\nup Up\n"
           "down Right\ndown X\nwait 14\nup X\nwait 2\nup Right\nwait 60\n"
           "press Up\n"
           "wait screen Level_LHI_ARENAS\n"
           "wait 40\n"
           "down Right\nwait " +
           std::to_string(frames) +
           "\nup Right\nwait 20\n"
           "press Up\n"
           "wait screen Level_" +
           level + "\n";
}

} // namespace
