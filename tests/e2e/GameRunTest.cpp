// The real program run as a child process, headless, on the sample data that the
// build made, with input from a script (ZENTREL_INPUT_SCRIPT): start-up, the boot
// logo and the maker's splash, the title, the file select and a new file's intro.
// What it leaves behind is read back here: "options.txt" beside the program and the
// store's "save" record, decoded without the engine's code.
#include "tests/e2e/GameRun.h"

namespace
{

// The runs that play in the hub, and those through its right exit into the room beside
// it: suites of their own beside the title's and the file select's, so they go side by side.
class HubRun : public GameRun
{
};
class NextRoomRun : public GameRun
{
};

// Halves of the wings' runs, each a suite of its own for the same reason: the works'
// switches and blocks, the village's talks, the puzzles' runs on a stored file, and the
// arenas whose intro talk is read.
class WorksSwitchRun : public GameRun
{
};
class VillageTalkRun : public GameRun
{
};
class PuzzlesStoredFileRun : public GameRun
{
};
// The story room's run goes on to the save room: a suite of its own.
class StoryRoomToSaveRoomRun : public GameRun
{
};
class ArenasIntroRun : public GameRun
{
};
// A New Game Plus file's run in the hub.
class NewGamePlusRun : public GameRun
{
};

} // namespace

TEST_F(GameRun, FirstRunFromTheTitleThroughTheFileSelectToANewFilesIntro)
{
    const std::string script = kToTheExitQuestion +
                               "# Escape again answers Cancel: the title stays.\n"
                               "press Escape\n"
                               "wait 30\n"
                               "press Enter\n"
                               "wait screen FileSelect\n"
                               "# The files slide in; the focus starts on the first file, empty: a new file.\n"
                               "wait 90\n"
                               "press Enter\n"
                               "wait screen IntroSequence\n"
                               "wait 20\n"
                               "close\n";
    const platform::ChildProcessResult result = run(script);
    expectQuietEnd(result);
    EXPECT_TRUE(contains(result.errorOutput, "script.txt: finished")) << result.errorOutput;

    // The first run's record: the initial image, three cleared slots. No file is in
    // use before its first save at a save point in play.
    const std::vector<uint8_t> image = readSave();
    ASSERT_EQ(image.size(), e2e::kImageBytes);
    for (size_t s = 0; s < e2e::kSlotCount; ++s)
    {
        const uint8_t* slot = e2e::slotOf(image, s);
        EXPECT_EQ(slot[0], e2e::kSlotMarker) << "slot " << s;
        EXPECT_EQ(slot[e2e::kSlotFlags] & e2e::kFlagInUse, 0) << "slot " << s;
        EXPECT_EQ(slot[e2e::kSlotHudLevel], 0xFF) << "slot " << s;
    }
}

TEST_F(HubRun, ANewFileStartsInTheIslandsFirstRoomAndQuitsThroughThePauseMenu)
{
    // Escape skips the intro; in the room Escape pauses. Up from Continue wraps to
    // Exit game, and Enter answers the exit question with OK.
    const std::string script = kIntoANewFilesFirstRoom +
                               "wait 120\n"
                               "press Escape\n"
                               "wait screen Pause\n"
                               "wait 30\n"
                               "press Up\n"
                               "wait 25\n"
                               "press Enter\n"
                               "wait 30\n"
                               "press Enter\n"
                               "wait 600\n"
                               "close\n";
    const platform::ChildProcessResult result = run(script);
    expectQuietEnd(result);
    EXPECT_TRUE(contains(result.errorOutput, "wait screen Level_LHI_01")) << result.errorOutput;
    EXPECT_TRUE(contains(result.errorOutput, "wait screen Pause")) << result.errorOutput;
    // The program ended at the answer, before the script did.
    EXPECT_FALSE(contains(result.errorOutput, "finished")) << result.errorOutput;
    EXPECT_FALSE(contains(result.errorOutput, "Cannot find file")) << result.errorOutput;
}

TEST_F(HubRun, InTheFirstRoomSheRunsJumpsAndClimbsForTenSeconds)
{
    // Right held from the start runs her to the ladder; a jump on the way, then Up
    // with Right still held climbs it. 600 frames of play, then the window closes.
    const std::string script = kIntoANewFilesFirstRoom +
                               "wait 60\n"
                               "down Right\n"
                               "wait 30\n"
                               "press Space\n"
                               "wait 40\n"
                               "down Up\n"
                               "wait 250\n"
                               "up Right\n"
                               "wait 220\n"
                               "up Up\n"
                               "close\n";
    const platform::ChildProcessResult result = run(script);
    expectQuietEnd(result);
    EXPECT_TRUE(contains(result.errorOutput, "wait screen Level_LHI_01")) << result.errorOutput;
    EXPECT_TRUE(contains(result.errorOutput, "script.txt: finished")) << result.errorOutput;
    EXPECT_FALSE(contains(result.errorOutput, "Cannot find file")) << result.errorOutput;
}

TEST_F(GameRun, ConfirmingTheExitOnTheTitleEndsTheProgramQuietly)
{
    // Enter answers OK: the program ends before the script does.
    const platform::ChildProcessResult result = run(kToTheExitQuestion + "press Enter\nwait 600\nclose\n");
    expectQuietEnd(result);
    EXPECT_TRUE(contains(result.errorOutput, "script.txt:5: press Enter")) << result.errorOutput;
    EXPECT_FALSE(contains(result.errorOutput, "finished")) << result.errorOutput;
}

TEST_F(GameRun, AFileCopiedInTheFileSelectIsSavedAtOnce)
{
    const std::vector<uint8_t> image = storeFileInUse();
    const uint8_t* file = e2e::slotOf(image, 0);

    // Up and Right reach Copy; Enter copies from the focused first file; Down and
    // Enter copy it into the second. Input counts 11 frames after each choice.
    const std::string script = "wait screen Title\n"
                               "wait 40\n"
                               "press Enter\n"
                               "wait screen FileSelect\n"
                               "wait 90\n"
                               "press Up\n"
                               "wait 25\n"
                               "press Right\n"
                               "wait 25\n"
                               "press Enter\n"
                               "wait 25\n"
                               "press Enter\n"
                               "wait 25\n"
                               "press Down\n"
                               "wait 25\n"
                               "press Enter\n"
                               "# The copy is written after half a second, under its busy popup.\n"
                               "wait 200\n"
                               "close\n";
    const platform::ChildProcessResult result = run(script);
    expectQuietEnd(result);

    const std::vector<uint8_t> saved = readSave();
    ASSERT_EQ(saved.size(), e2e::kImageBytes);
    const std::vector<uint8_t> source(file, file + e2e::kSlotBytes);
    EXPECT_EQ(std::vector<uint8_t>(e2e::slotOf(saved, 0), e2e::slotOf(saved, 0) + e2e::kSlotBytes), source);
    EXPECT_EQ(std::vector<uint8_t>(e2e::slotOf(saved, 1), e2e::slotOf(saved, 1) + e2e::kSlotBytes), source);
    EXPECT_EQ(e2e::slotOf(saved, 2)[e2e::kSlotFlags] & e2e::kFlagInUse, 0);
}

TEST_F(GameRun, TheOptionsMenuOfTheFileSelectAppliesAndWritesTheMusicVolume)
{
    storeFileInUse();
    // Up and Right twice reach Options. In the menu: Down twice to the music slider,
    // Left twice to 98, Down twice to Apply.
    const std::string script = "wait screen Title\n"
                               "wait 40\n"
                               "press Enter\n"
                               "wait screen FileSelect\n"
                               "wait 90\n"
                               "press Up\n"
                               "wait 25\n"
                               "press Right\n"
                               "wait 25\n"
                               "press Right\n"
                               "wait 25\n"
                               "press Enter\n"
                               "wait screen Options\n"
                               "wait 60\n"
                               "press Down\n"
                               "wait 25\n"
                               "press Down\n"
                               "wait 25\n"
                               "press Left\n"
                               "wait 10\n"
                               "press Left\n"
                               "wait 10\n"
                               "press Down\n"
                               "wait 25\n"
                               "press Down\n"
                               "wait 25\n"
                               "press Enter\n"
                               "wait 30\n"
                               "press Escape\n"
                               "wait 60\n"
                               "close\n";
    const platform::ChildProcessResult result = run(script);
    expectQuietEnd(result);
    EXPECT_TRUE(contains(result.errorOutput, "script.txt: finished")) << result.errorOutput;
    const std::vector<uint8_t> bytes = dir.read("bin/options.txt");
    const std::string options(bytes.begin(), bytes.end());
    EXPECT_TRUE(contains(options, "musicVol = 98.0\r\n")) << options;
    EXPECT_TRUE(contains(options, "sfxVol = 100.0\r\n")) << options;
}

TEST_F(GameRun, AMissingDataFileIsNamedAndTheRunFails)
{
    for (const char* missing : {"Startup.vol", "BootLogo.vol"})
    {
        SCOPED_TRACE(missing);
        const std::string data = dir / (std::string("data-without-") + missing);
        fs::create_directories(data);
        for (const fs::directory_entry& entry : fs::directory_iterator(ZENTREL_SAMPLE_DATA))
            if (entry.path().filename() != missing)
                fs::copy_file(entry.path(), fs::path(data) / entry.path().filename());

        const platform::ChildProcessResult result = run("wait screen Title\nclose\n", data);
        EXPECT_NE(result.exitCode, 0);
        EXPECT_EQ(result.signal, 0);
        EXPECT_TRUE(contains(result.errorOutput, std::string("/") + missing + "\" - No such file"))
            << result.errorOutput;
        EXPECT_TRUE(contains(result.errorOutput, "Looked in \"" + data + "\"")) << result.errorOutput;
        EXPECT_FALSE(contains(result.errorOutput, "wait screen Title")) << result.errorOutput;
    }
}

TEST_F(GameRun, AScriptWithABadLineIsRefusedAtStartUp)
{
    const platform::ChildProcessResult result = run("wait screen Title\npress Enter\nwait a moment\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(contains(result.errorOutput, "Input script \"" + (dir / "script.txt") + "\", line 3: "))
        << result.errorOutput;
    EXPECT_FALSE(fs::exists(optionsFile()));
}

TEST_F(GameRun, AScreenThatNeverComesEndsTheRunAtTheScriptsLimitNamingIt)
{
    const platform::ChildProcessResult result =
        run("wait screen Title\nscreen limit 30\nwait screen No Such Screen\nclose\n");
    EXPECT_EQ(result.exitCode, 1) << result.errorOutput;
    EXPECT_EQ(result.signal, 0);
    EXPECT_TRUE(contains(result.errorOutput, "Exception: Input script \"" + (dir / "script.txt") +
                                                 "\", line 3 (wait screen No Such Screen): the screen \"No Such "
                                                 "Screen\" did not come within 30 frames"))
        << result.errorOutput;
    EXPECT_TRUE(contains(result.errorOutput, ": wait screen Title (")) << result.errorOutput;
    EXPECT_FALSE(contains(result.errorOutput, "finished")) << result.errorOutput;
}

namespace
{

// A room a new file walks into and is left idle in, where she arrives, until its foes
// wear her down: the frames of Right from its hall's start to its door.
struct IdleRoom
{
    const char* level;
    int frames; // of Right, from the hall's start to the room's door
    // The frames from her arrival until the game is over: the foes' play sets it.
    uint32_t wornDownIn;
};

void PrintTo(const IdleRoom& room, std::ostream* out)
{
    *out << room.level;
}

std::string idleRoomName(const testing::TestParamInfo<IdleRoom>& info)
{
    return std::string(info.param.level).substr(4);
}

// One room's idle run, a suite of its own (its prefix) so that the rooms' runs go side by side.
#define IDLE_RUN(suite, prefix, level, frames, wornDownIn) \
    INSTANTIATE_TEST_SUITE_P(prefix, suite, testing::Values(IdleRoom{level, frames, wornDownIn}), idleRoomName)

class IdleRun : public GameRun, public testing::WithParamInterface<IdleRoom>
{
  protected:
    // The run of the script into the room, left there until the game is over and out:
    // up to minutes of play (the grove's foes take some 16700 frames).
    void expectWornDown(const std::string& intoTheRoom)
    {
        const platform::ChildProcessResult result =
            run(intoTheRoom + waitOnPlay("GameOver", GetParam().wornDownIn) + kFromTheGameOverOut);
        expectQuietEnd(result);
        EXPECT_TRUE(contains(result.errorOutput, std::string(": wait screen Level_") + GetParam().level + " ("))
            << result.errorOutput;
        expectGameOverThenExit(result);
    }
};

class FoesIdleRun : public IdleRun
{
};

} // namespace

TEST_P(FoesIdleRun, ANewFileLeftIdleByTheRoomsDoorIsWornDownUntilTheGameIsOver)
{
    expectWornDown(intoTheFoesRoom(GetParam().frames, GetParam().level));
}

// The muck pile beside the door rises and slaps her.
IDLE_RUN(FoesIdleRun, Bog, "LHI_BOG", 257, 3478);
// The wet gal reforms beside her under the vault and lashes her again and again.
IDLE_RUN(FoesIdleRun, Cistern, "LHI_CISTERN", 273, 1209);
// The reaper strikes her each time it dashes across the door.
IDLE_RUN(FoesIdleRun, Cove, "LHI_COVE", 289, 748);
// The mantis's claw sweeps past her and back on every throw, and the spider drops from its
// roof to fire at her.
IDLE_RUN(FoesIdleRun, Grove, "LHI_GROVE", 305, 16716);
// The zombies that rise near her walk into her, one after another.
IDLE_RUN(FoesIdleRun, Graveyard, "LHI_GRAVEYARD", 321, 1900);

TEST_F(NextRoomRun, TheHubsRightExitLeadsToTheNextRoomWhoseUpDoorLeadsBack)
{
    // Left takes her back to the up-door at the room's left wall; Up goes through it
    // into the hub.
    const std::string script = kIntoTheNextRoom +
                               "up Right\n"
                               "wait 90\n"
                               "down Left\n"
                               "wait 120\n"
                               "up Left\n"
                               "wait 10\n"
                               "press Up\n"
                               "wait screen Level_LHI_01\n"
                               "wait 30\n"
                               "close\n";
    const platform::ChildProcessResult result = run(script);
    expectQuietEnd(result);
    EXPECT_EQ(occurrences(result.errorOutput, ": wait screen Level_LHI_01 ("), 2u) << result.errorOutput;
    EXPECT_TRUE(contains(result.errorOutput, ": wait screen Level_LHI_02 (")) << result.errorOutput;
    EXPECT_TRUE(contains(result.errorOutput, "script.txt: finished")) << result.errorOutput;
}

TEST_F(NextRoomRun, UpWhereTheWalkInLeavesHerInTheNextRoomTakesHerBackToTheHub)
{
    // Right is let go as the next room shows: she walks in and stands in the up-door at
    // its left wall, where Up, pressed as a player presses it, takes her into the hub.
    const std::string script = kIntoTheNextRoom +
                               "up Right\n"
                               "wait 60\n"
                               "press Up\n"
                               "wait screen Level_LHI_01\n"
                               "wait 30\n"
                               "close\n";
    const platform::ChildProcessResult result = run(script);
    expectFinishedAfter(result, "Level_LHI_01", 2);
}

TEST_F(NextRoomRun, FallingIntoTheNextRoomsPitUntilTheGameIsOverThenQuitting)
{
    // With Right still held she runs from the door into the room's shallow pool and
    // stops at its far wall; a jump (X) takes her over it and on into the pit. Each fall
    // costs a new file's 8 health one 4-point heart and puts her back at the door, from
    // where she runs into the pool again: the second fall ends the game. Escape answers
    // the game over's question with Quit, then leaves the program from the title.
    const std::string script = kIntoTheNextRoom +
                               "wait 120\n"
                               "press X\n"
                               "wait 300\n"
                               "press X\n" +
                               // From the second jump the fall ends the game in some 130 frames.
                               waitOnPlay("GameOver", 131) +
                               "up Right\n" +
                               kFromTheGameOverOut;
    const platform::ChildProcessResult result = run(script);
    expectQuietEnd(result);
    expectGameOverThenExit(result);
}

TEST_F(WorksRun, ANewFileWalksToTheWorksRidesTheCloudOverThePitAndLeavesByTheFarDoor)
{
    // Right held for 61 frames runs her from the hub's start past the foes' door and the
    // ladder to the works' door; 17 frames take her from the hall's start to the rails
    // room's door. There she arrives at the pit's edge while the cloud rests at the far
    // side: it comes over (about 300 frames), rests at her edge for 140, and 14 frames of
    // Right put her on its middle. It rests 140 frames at the far edge too, where Right
    // takes her off it to the door against the far wall, which leads back to the hall.
    const std::string script = kIntoTheWorksHall +
                               "wait 60\n"
                               "down Right\n"
                               "wait 17\n"
                               "up Right\n"
                               "wait 20\n"
                               "press Up\n"
                               "wait screen Level_LHI_RAILS\n"
                               "wait 355\n"
                               "down Right\n"
                               "wait 14\n"
                               "up Right\n"
                               "wait 281\n"
                               "down Right\n"
                               "wait 80\n"
                               "up Right\n"
                               "wait 10\n"
                               "press Up\n"
                               "wait screen Level_LHI_WORKS\n"
                               "wait 30\n"
                               "close\n";
    const platform::ChildProcessResult result = run(script);
    expectFinishedAfter(result, "Level_LHI_WORKS", 2);
}

TEST_F(WorksRun, ANewFileStrikesAnElevatorSwitchRidesUpAndLeavesByTheTopDoor)
{
    // From the hub to the works as in the rails run; 67 frames of Right take her from the
    // hall's start to the lifts room's door. There 14 frames put her on the elevator
    // beside the start, where her whip (Z) reaches the elevator switch past it; the
    // elevator carries her up to the ledge (about 80 frames), where 14 frames of Right
    // take her to the door back to the hall.
    const std::string script = kIntoTheWorksHall +
                               "wait 60\n"
                               "down Right\n"
                               "wait 67\n"
                               "up Right\n"
                               "wait 20\n"
                               "press Up\n"
                               "wait screen Level_LHI_LIFTS\n"
                               "wait 60\n"
                               "down Right\n"
                               "wait 14\n"
                               "up Right\n"
                               "wait 10\n"
                               "press Z\n"
                               "wait 200\n"
                               "down Right\n"
                               "wait 14\n"
                               "up Right\n"
                               "wait 20\n"
                               "press Up\n"
                               "wait screen Level_LHI_WORKS\n"
                               "wait 30\n"
                               "close\n";
    const platform::ChildProcessResult result = run(script);
    expectFinishedAfter(result, "Level_LHI_WORKS", 2);
}

TEST_F(PuzzlesRun, ANewFileRunsThePuzzlesCrushersCorridorPastItsHazardsAndLeavesByTheFarDoor)
{
    // Right held for 78 frames runs her from the hub's start over the conveyors to the
    // puzzles' door; 17 frames take her from the hall's start to the crushers room's
    // door. There she runs right without stopping: under the crushing ceiling, which
    // falls behind her, under the rock, which shakes and drops after she has passed, by
    // the fire plume, over the fire on the lava (X held 15 frames), under the smasher
    // working high over the path, to the door against the far wall, which leads back
    // to the hall.
    const std::string script = intoThePuzzlesRoom(17, "LHI_CRUSHERS") +
                               "wait 60\n"
                               "down Right\n"
                               "wait 78\n"
                               "down X\n"
                               "wait 15\n"
                               "up X\n"
                               "wait 107\n"
                               "up Right\n"
                               "wait 20\n"
                               "press Up\n"
                               "wait screen Level_LHI_PUZZLES\n"
                               "wait 30\n"
                               "close\n";
    const platform::ChildProcessResult result = run(script);
    expectFinishedAfter(result, "Level_LHI_PUZZLES", 2);
}

TEST_F(WorksSwitchRun, ANewFileBreaksAJugWhipsTheWhipBlockAndLeavesByTheDoorBehindIt)
{
    // From the hub to the works as in the rails run; 35 frames of Right take her from the
    // hall's start to the blocks room's door. There 11 frames bring her to the first jug,
    // which her whip (Z) breaks; 90 frames run her on to the whip block walling off the
    // door back, where she stops, and her whip breaks it; 14 frames take her through the
    // opened way to the door, which leads back to the hall.
    const std::string script = kIntoTheWorksHall +
                               "wait 60\n"
                               "down Right\n"
                               "wait 35\n"
                               "up Right\n"
                               "wait 20\n"
                               "press Up\n"
                               "wait screen Level_LHI_BLOCKS\n"
                               "wait 60\n"
                               "down Right\n"
                               "wait 11\n"
                               "up Right\n"
                               "wait 10\n"
                               "press Z\n"
                               "wait 40\n"
                               "down Right\n"
                               "wait 90\n"
                               "up Right\n"
                               "wait 5\n"
                               "press Z\n"
                               "wait 40\n"
                               "down Right\n"
                               "wait 14\n"
                               "up Right\n"
                               "wait 10\n"
                               "press Up\n"
                               "wait screen Level_LHI_WORKS\n"
                               "wait 30\n"
                               "close\n";
    const platform::ChildProcessResult result = run(script);
    expectQuietEnd(result);
    EXPECT_FALSE(contains(result.errorOutput, "can't create state")) << result.errorOutput;
    EXPECT_EQ(occurrences(result.errorOutput, ": wait screen Level_LHI_WORKS ("), 2u) << result.errorOutput;
    EXPECT_TRUE(contains(result.errorOutput, "script.txt: finished")) << result.errorOutput;
}


TEST_F(HubRun, UpWhereSheArrivesInASideRoomTakesHerBackToTheHub)
{
    // A step left puts her in the embers room's door by the start; Up takes her
    // through. There she stands where the room places her, and Up takes her back.
    const std::string script = kInTheHub +
                               "down Left\n"
                               "wait 3\n"
                               "up Left\n"
                               "wait 10\n"
                               "press Up\n"
                               "wait screen Level_LHI_EMBERS\n"
                               "wait 60\n"
                               "press Up\n"
                               "wait screen Level_LHI_01\n"
                               "wait 30\n"
                               "close\n";
    const platform::ChildProcessResult result = run(script);
    expectQuietEnd(result);
    EXPECT_TRUE(contains(result.errorOutput, ": wait screen Level_LHI_EMBERS (")) << result.errorOutput;
    EXPECT_EQ(occurrences(result.errorOutput, ": wait screen Level_LHI_01 ("), 2u) << result.errorOutput;
    EXPECT_TRUE(contains(result.errorOutput, "script.txt: finished")) << result.errorOutput;
}

TEST_F(HubRun, AtTheLaddersTopSheStaysAndAJumpFromThereLandsHerByThePoolsWallAndOnIntoTheNextRoom)
{
    // Three short runs take her to the ladder; Up held climbs it to its top, where she
    // stays while it is held. A jump to the right carries her over the ledge and the
    // conveyors down by the pool's wall, where she is let go; she stands there, whole,
    // and Right takes her on into the hub's way right.
    const std::string script = kInTheHub +
                               "down Right\nwait 20\nup Right\nwait 40\n"
                               "down Right\nwait 20\nup Right\nwait 40\n"
                               "down Right\nwait 20\nup Right\nwait 40\n"
                               "down Up\n"
                               "wait 130\n"
                               "up Up\n"
                               "wait 5\n"
                               "down Right\n"
                               "down X\n"
                               "wait 25\n"
                               "up X\n"
                               "wait 30\n"
                               "up Right\n"
                               "wait 60\n"
                               "down Right\n"
                               "wait screen Level_LHI_02\n"
                               "up Right\n"
                               "wait 30\n"
                               "close\n";
    const platform::ChildProcessResult result = run(script);
    expectQuietEnd(result);
    EXPECT_TRUE(contains(result.errorOutput, ": wait screen Level_LHI_02 (")) << result.errorOutput;
    EXPECT_TRUE(contains(result.errorOutput, "script.txt: finished")) << result.errorOutput;
}

TEST_F(VillageRun, ANewFileWalksThroughTheVillageIntoTheFolkRoomAndUpTheScriptedDoor)
{
    // Right held for 43 frames runs her from the hub's start up the slope onto the
    // blocks, where the village's door stands beside the mines'; 17 frames take her from
    // the hall's start to the folk room's door. There 97 frames of Right run her past
    // the two villagers to door 3, which NPC 241's script leads to the second room.
    const std::string script = kIntoANewFilesFirstRoom +
                               "wait 60\n"
                               "down Right\n"
                               "wait 43\n"
                               "up Right\n"
                               "wait 20\n"
                               "press Up\n"
                               "wait screen Level_LHI_VILLAGE\n"
                               "wait 60\n"
                               "down Right\n"
                               "wait 17\n"
                               "up Right\n"
                               "wait 20\n"
                               "press Up\n"
                               "wait screen Level_LHI_FOLK\n"
                               "wait 60\n"
                               "down Right\n"
                               "wait 97\n"
                               "up Right\n"
                               "wait 20\n"
                               "press Up\n"
                               "wait screen Level_LHI_02\n"
                               "wait 30\n"
                               "close\n";
    const platform::ChildProcessResult result = run(script);
    expectQuietEnd(result);
    EXPECT_TRUE(contains(result.errorOutput, ": wait screen Level_LHI_FOLK (")) << result.errorOutput;
    EXPECT_TRUE(contains(result.errorOutput, ": wait screen Level_LHI_02 (")) << result.errorOutput;
    EXPECT_TRUE(contains(result.errorOutput, "script.txt: finished")) << result.errorOutput;
}

TEST_F(VillageTalkRun, ANewFileTalksTwiceToTheGemGiverInTheChatRoomAndReachesTheIslandSelect)
{
    // Into the village hall as in the folk run, on into the chat room and through the gem
    // giver's two talks, the second of which sends her to the island select.
    const std::string script = kToSeaFromTheChatRoom + "wait 20\nclose\n";
    const platform::ChildProcessResult result = run(script);
    expectQuietEnd(result);
    EXPECT_TRUE(contains(result.errorOutput, ": wait screen Level_LHI_CHAT (")) << result.errorOutput;
    EXPECT_TRUE(contains(result.errorOutput, ": wait screen IslandSelect (")) << result.errorOutput;
    EXPECT_TRUE(contains(result.errorOutput, "script.txt: finished")) << result.errorOutput;
}

TEST_F(WorksSwitchRun, ANewFileStrikesTheSwitchInTheWorksPassesTheOpenedWallAndLeavesByTheDoorBehindIt)
{
    // From the hub to the works as in the rails run; 51 frames of Right take her from the
    // hall's start to the switches room's door. There she arrives by her door facing
    // right: 10 frames of Right bring the switch into reach and Z strikes it, which opens
    // the wall of switch blocks behind it; 33 frames of Right take her through the wall
    // to the door beyond, which leads back to the hall.
    const std::string script = kIntoTheWorksHall +
                               "wait 60\n"
                               "down Right\n"
                               "wait 51\n"
                               "up Right\n"
                               "wait 20\n"
                               "press Up\n"
                               "wait screen Level_LHI_SWITCHES\n"
                               "wait 60\n"
                               "down Right\n"
                               "wait 10\n"
                               "up Right\n"
                               "wait 10\n"
                               "press Z\n"
                               "wait 60\n"
                               "down Right\n"
                               "wait 33\n"
                               "up Right\n"
                               "wait 20\n"
                               "press Up\n"
                               "wait screen Level_LHI_WORKS\n"
                               "wait 30\n"
                               "close\n";
    const platform::ChildProcessResult result = run(script);
    expectFinishedAfter(result, "Level_LHI_WORKS", 2);
}


TEST_F(WorksSwitchRun, ANewFilePushesTheBlockUnderTheLedgeClimbsItStrikesTheSwitchAndLeavesThroughTheGate)
{
    // From the hub to the works as in the rails run, then to the gears room's door.
    // There she arrives by her door facing right: seven times 8 frames of Right bring her
    // to the block and Z pushes it on, until the pillar stops it on its marker. A jump
    // with Right lands her on the block against the pillar; a second, with 4 frames of
    // Right near its top, on the pillar's top before the switch, which Z strikes: the
    // gate beyond opens, and 50 frames of Right take her down (she lands with a pause)
    // and through it to the door, which leads back to the hall.
    std::string pushes;
    for (int i = 0; i < 7; ++i)
        pushes += "down Right\n"
                  "wait 8\n"
                  "up Right\n"
                  "wait 5\n"
                  "press Z\n"
                  "wait 30\n";
    const std::string script = kIntoTheWorksHall +
                               "wait 60\n"
                               "down Right\n"
                               "wait " + std::to_string(framesToWorksDoor("LHI_GEARS")) + "\n"
                               "up Right\n"
                               "wait 20\n"
                               "press Up\n"
                               "wait screen Level_LHI_GEARS\n"
                               "wait 60\n" +
                               pushes +
                               "wait 30\n"
                               "down X\n"
                               "down Right\n"
                               "wait 30\n"
                               "up Right\n"
                               "up X\n"
                               "wait 30\n"
                               "down X\n"
                               "wait 14\n"
                               "down Right\n"
                               "wait 4\n"
                               "up Right\n"
                               "wait 20\n"
                               "up X\n"
                               "wait 20\n"
                               "press Z\n"
                               "wait 60\n"
                               "down Right\n"
                               "wait 50\n"
                               "up Right\n"
                               "wait 20\n"
                               "press Up\n"
                               "wait screen Level_LHI_WORKS\n"
                               "wait 30\n"
                               "close\n";
    const platform::ChildProcessResult result = run(script);
    expectQuietEnd(result);
    EXPECT_TRUE(contains(result.errorOutput, ": wait screen Level_LHI_GEARS (")) << result.errorOutput;
    EXPECT_EQ(occurrences(result.errorOutput, ": wait screen Level_LHI_WORKS ("), 2u) << result.errorOutput;
    EXPECT_TRUE(contains(result.errorOutput, "script.txt: finished")) << result.errorOutput;
}

TEST_F(PuzzlesStoredFileRun, AStoredFileStrikesTheFacesIntoTheCombinationAndLeavesThroughTheOpenedGate)
{
    // A file in use that has never saved at a save point (it opens with the intro, in the
    // hub): waterfall 1 flows, statues may move, every face block shows the lion and the
    // combination is monkey, snake, monkey (three bits a face, slot 1 lowest).
    std::vector<uint8_t> image = storeFileInUse();
    uint8_t* file = e2e::slotOf(image, 0);
    file[e2e::kSlotSavePoint] = 0;
    file[4442] = 0x01;
    file[4478] = 73;
    file[4479] = 0;
    file[4480] = 357 & 0xFF;
    file[4481] = 357 >> 8;
    file[6680] = 0x01;
    dir.write("store/remote/save", e2e::encodeSaveRecord(image));
    // To the puzzles' hall as in the crushers run; 33 frames of Right take her from the
    // hall's start to the riddles room's door. There 48 frames take her past the
    // waterfalls to stand before the face blocks; her standing whip (Z) turns the top two
    // blocks, her ducking whip the lower two, which brings the faces to the combination:
    // the gate opens, and 39 frames more take her through it to the door back.
    const std::string script = intoThePuzzlesRoom(33, "LHI_RIDDLES") +
                               "wait 60\n"
                               "down Right\n"
                               "wait 48\n"
                               "up Right\n"
                               "wait 20\n"
                               "press Z\n"
                               "wait 50\n"
                               "down Down\n"
                               "wait 6\n"
                               "press Z\n"
                               "wait 40\n"
                               "up Down\n"
                               "wait 90\n"
                               "down Right\n"
                               "wait 39\n"
                               "up Right\n"
                               "wait 20\n"
                               "press Up\n"
                               "wait screen Level_LHI_PUZZLES\n"
                               "wait 30\n"
                               "close\n";
    const platform::ChildProcessResult result = run(script);
    expectFinishedAfter(result, "Level_LHI_PUZZLES", 2);
}

TEST_F(FoesRun, ANewFileRunsIntoTheArmoryWhereTheGuardCatchesHerOnItsLitStretch)
{
    // Through the foes' hall to the armory's door, 241 frames of Right from the hall's
    // start. There she runs right and jumps the low block onto the guard's lit stretch,
    // where she stops: the guard patrolling it sees or touches her and sends her to the
    // quarters. (Run on, she would reach the dark corner, where it never finds her.)
    const std::string script = intoTheFoesRoom(241, "LHI_ARMORY") +
                               "down Right\n"
                               "wait 40\n"
                               "down X\n"
                               "wait 20\n"
                               "up X\n"
                               "up Right\n" +
                               // The guard's patrol finds her and takes her away in some 320 frames.
                               waitOnPlay("Level_LAB_DE_P5", 324) +
                               "wait 30\n"
                               "close\n";
    const platform::ChildProcessResult result = run(script);
    expectQuietEnd(result);
    EXPECT_TRUE(contains(result.errorOutput, ": wait screen Level_LHI_ARMORY (")) << result.errorOutput;
    EXPECT_TRUE(contains(result.errorOutput, ": wait screen Level_LAB_DE_P5 (")) << result.errorOutput;
    EXPECT_TRUE(contains(result.errorOutput, "script.txt: finished")) << result.errorOutput;
}


namespace
{

// An arena she stands still in where she arrives, until its boss wears her down.
class ArenasIdleRun : public IdleRun
{
};

} // namespace

TEST_P(ArenasIdleRun, ANewFileStandingStillInTheArenaIsWornDownUntilTheGameIsOver)
{
    expectWornDown(intoTheArena(GetParam().frames, GetParam().level));
}

// She arrives near enough to wake the plant, which drops from the ceiling, shows its title
// and turns its beam on her; the beam and the dripped slimes take a new file's 8 health.
IDLE_RUN(ArenasIdleRun, EyePlant, "LHI_EYEPLANT", 65, 2372);
// The spider's door is two doors on from the tank's: the spider's drops, its minions and its
// fire wave wear her down.
IDLE_RUN(ArenasIdleRun, Spider, "LHI_SPIDER", 49, 2609);
// The dragon's door is the fifth of the hall's. It wakes as she arrives, descends, shows its
// title and swoops; with no block standing it breathes fire, and where she arrives, under its
// first swoop, the fire and its tail wear her down.
IDLE_RUN(ArenasIdleRun, Dagron, "LHI_DAGRON", 81, 1367);
// The machine wakes as she arrives and crawls in from the left; after its title it crawls back
// and forth over the arena, out past its walls and back, and each pass over her takes her
// health.
IDLE_RUN(ArenasIdleRun, Maggot, "LHI_MAGGOT", 97, 1128);
// The final boss's second form, the hall's tenth door, shows its title as she arrives and
// starts its attack cycle: its cannonballs and swords wear her down.
IDLE_RUN(ArenasIdleRun, GloamBig, "LHI_GLOAM_BIG", 129, 886);

TEST_F(ArenasRun, ANewFileTalksWithTheSorcererThenStandsStillUntilItsFansAndBeamsWearHerDown)
{
    // The final boss's door is the hall's ninth. She arrives near enough to wake the
    // sorcerer, who talks first: each line is typed out a letter a frame, and Enter
    // first finishes the typing, then moves on, so the three lines take five presses
    // (the short second line is typed out before its press). The fight starts after
    // the talk; standing still, she is worn down by its fans and beams.
    std::string script = intoTheArena(113, "LHI_GLOAM") + "wait 90\n";
    for (int press = 0; press < 5; ++press)
        script += "press Enter\nwait 45\n";
    // The fans and beams take some 1320 frames to wear her down.
    script += waitOnPlay("GameOver", 1321) + kFromTheGameOverOut;
    const platform::ChildProcessResult result = run(script);
    expectQuietEnd(result);
    EXPECT_TRUE(contains(result.errorOutput, ": wait screen Level_LHI_GLOAM (")) << result.errorOutput;
    expectGameOverThenExit(result);
}

TEST_F(VillageRun, ANewFileIsGivenGemsBuysAPotionSavesWithTheScribeAndContinuesInTheSaveRoom)
{
    // Into the village hall as in the folk run; 49 frames of Right take her to the save
    // room's door. There 20 frames bring her to the innkeeper: Enter begins the talk,
    // six presses end its two lines and the box of the royal gate's key, and the pose
    // of the key holds her about 300 frames. 30 frames take her to the potion vendor:
    // Enter asks, the first answer buys (10 gems), two presses end the answer's line.
    // 40 frames take her to the scribe: Enter asks, the first answer saves, the second
    // thanks, two presses end the last line. Each answer waits until its question has
    // typed out. She quits through the pause menu.
    std::string script = kIntoANewFilesFirstRoom +
                         "wait 60\n"
                         "down Right\nwait 43\nup Right\nwait 20\n"
                         "press Up\n"
                         "wait screen Level_LHI_VILLAGE\n"
                         "wait 60\n"
                         "down Right\nwait 49\nup Right\nwait 20\n"
                         "press Up\n"
                         "wait screen Level_ST_SAVEROOM\n"
                         "wait 60\n"
                         "down Right\nwait 20\nup Right\nwait 30\n";
    // A press while a question still types only completes it, so the presses that
    // answer (the first ones) wait 75 frames, for the question to have typed out.
    const auto talk = [&script](int presses, int answers) {
        script += "press Enter\n";
        for (int press = 0; press < presses; ++press)
            script += "wait " + std::to_string(press < answers ? 75 : 45) + "\npress Enter\n";
    };
    talk(6, 0);
    script += "wait 300\ndown Right\nwait 30\nup Right\nwait 40\n";
    talk(3, 1);
    script += "wait 150\ndown Right\nwait 40\nup Right\nwait 40\n";
    talk(4, 2);
    script += "wait 120\n"
              "press Escape\n"
              "wait screen Pause\n"
              "wait 30\n"
              "press Up\n"
              "wait 25\n"
              "press Enter\n"
              "wait 30\n"
              "press Enter\n"
              "wait 600\n"
              "close\n";
    const platform::ChildProcessResult result = run(script);
    expectQuietEnd(result);
    EXPECT_TRUE(contains(result.errorOutput, ": wait screen Pause (")) << result.errorOutput;

    const std::vector<uint8_t> saved = readSave();
    ASSERT_EQ(saved.size(), e2e::kImageBytes);
    const uint8_t* file = e2e::slotOf(saved, 0);
    EXPECT_EQ(file[e2e::kSlotSavePoint], 5);
    EXPECT_NE(file[e2e::kSlotFlags] & e2e::kFlagInUse, 0);
    const uint32_t gems = uint32_t(file[4492]) | uint32_t(file[4493]) << 8 | uint32_t(file[4494]) << 16 |
                          uint32_t(file[4495]) << 24;
    EXPECT_EQ(gems, 90u) << "100 given, 10 spent";
    EXPECT_EQ(file[4360], 14) << "a major potion in the backpack's first slot";
    EXPECT_EQ(file[4372], 1);

    // Continued, the file starts at the scribe's save point.
    const platform::ChildProcessResult again = run(kIntoTheFirstFile + "wait screen Level_ST_SAVEROOM\n"
                                                                       "wait 30\n"
                                                                       "close\n");
    expectQuietEnd(again);
    EXPECT_TRUE(contains(again.errorOutput, "script.txt: finished")) << again.errorOutput;
}

// ---- The puzzles' story room ----

// Left held for the frames given takes her to the room's left wall, 6 frames of Right to
// the door beside it (x 3), and Up through it into the level given.
std::string outByTheDoorAtTheLeftWall(int frames, const std::string& level)
{
    return "down Left\nwait " + std::to_string(frames) +
           "\nup Left\nwait 10\ndown Right\nwait 6\nup Right\nwait 20\npress Up\nwait screen Level_" + level + "\n";
}

TEST_F(StoryRoomToSaveRoomRun, AStoredFileOwningTheBootsTakesTheSquidFreesTheGhostDashesOutTheGemAndSavesInTheSaveRoom)
{
    // A file in use that has never saved at a save point (it opens with the intro, in the
    // hub), owning the boots (treasure 4 and its ability bit).
    std::vector<uint8_t> image = storeFileInUse();
    uint8_t* file = e2e::slotOf(image, 0);
    file[e2e::kSlotSavePoint] = 0;
    file[4384] |= 0x10;
    file[6688] |= 0x01;
    dir.write("store/remote/save", e2e::encodeSaveRecord(image));
    // To the puzzles' hall as in the crushers run; 65 frames of Right take her from the
    // hall's start to the story room's door. From the story room's start by its door
    // back (x 3) 74 frames of Right run her past the tutorial trigger and the rope onto the
    // heart squid (x 21), which she takes: Enter ends its talk, and her pose holds until
    // its jingle ends. 6 frames of Right bring her within her whip's (Z) reach of the
    // miner statue (x 23). Right held again runs her on: after 101 frames her boots
    // charge, Z starts the charged run, and it ends against the far wall, on the dash
    // trigger, which releases the gem there. Left held takes her back over the gem to
    // the wall behind the door back, and 6 frames of Right to the door.
    std::string script = intoThePuzzlesRoom(65, "LHI_STORY") +
                         "wait 60\n"
                         "down Right\n"
                         "wait 74\n"
                         "up Right\n"
                         "wait 90\n"
                         "press Enter\n"
                         "wait 140\n"
                         "down Right\n"
                         "wait 6\n"
                         "up Right\n"
                         "wait 10\n"
                         "press Z\n"
                         "wait 40\n"
                         "down Right\n"
                         "wait 111\n"
                         "press Z\n"
                         "wait 40\n"
                         "up Right\n"
                         "wait 90\n"
                         + outByTheDoorAtTheLeftWall(250, "LHI_PUZZLES") +
                         // The story room has no scribe: she saves in the save room. Left
                         // held takes her along the hall to its wall, and 6 frames of Right
                         // to the door back to the hub. She comes out on the conveyor at the
                         // puzzles' door: Left held takes her against the blocks, and a jump
                         // (X) with Left held for 6 frames of it lands her on them at the
                         // village's door. In the village hall 49 frames of Right reach the
                         // save room's door, and there 70 frames of Right the scribe.
                         "wait 60\n" + outByTheDoorAtTheLeftWall(90, "LHI_01") +
                         "wait 20\n"
                         "down Left\n"
                         "wait 40\n"
                         "down X\n"
                         "wait 6\n"
                         "up Left\n"
                         "wait 2\n"
                         "up X\n"
                         "wait 40\n"
                         "press Up\n"
                         "wait screen Level_LHI_VILLAGE\n"
                         "wait 60\n"
                         "down Right\n"
                         "wait 49\n"
                         "up Right\n"
                         "wait 20\n"
                         "press Up\n"
                         "wait screen Level_ST_SAVEROOM\n"
                         "wait 60\n"
                         "down Right\n"
                         "wait 70\n"
                         "up Right\n"
                         "wait 30\n"
                         "press Enter\n";
    // Enter asks, the first answer saves, the second thanks (each once its question has
    // typed out), and presses 45 frames apart end the last line.
    for (int press = 0; press < 4; ++press)
        script += "wait " + std::to_string(press < 2 ? 75 : 45) + "\npress Enter\n";
    script += "wait 60\n"
              "close\n";
    const platform::ChildProcessResult result = run(script);
    expectQuietEnd(result);
    EXPECT_TRUE(contains(result.errorOutput, ": wait screen Level_LHI_STORY (")) << result.errorOutput;
    EXPECT_EQ(occurrences(result.errorOutput, ": wait screen Level_LHI_PUZZLES ("), 2u) << result.errorOutput;
    EXPECT_TRUE(contains(result.errorOutput, ": wait screen Level_ST_SAVEROOM (")) << result.errorOutput;
    EXPECT_TRUE(contains(result.errorOutput, "script.txt: finished")) << result.errorOutput;

    // The record saved at the save room's scribe: the squid's bit (id 0), treasure 49, the
    // freed ghost's bit and the gem, over a file that held none of them.
    const std::vector<uint8_t> saved = readSave();
    ASSERT_EQ(saved.size(), e2e::kImageBytes);
    const uint8_t* record = e2e::slotOf(saved, 0);
    EXPECT_NE(record[e2e::kSlotFlags] & e2e::kFlagInUse, 0);
    EXPECT_EQ(record[e2e::kSlotSavePoint], 5) << "the save room's save point";
    EXPECT_EQ(record[4422] & 0x01, 0x01) << "the heart squid's bit";
    EXPECT_EQ(record[4390] & 0x02, 0x02) << "treasure 49 (byte 4384 + 6, bit 1)";
    EXPECT_EQ(record[4384] & 0x10, 0x10) << "the boots kept";
    EXPECT_EQ(record[4392] & 0x01, 0x01) << "the freed ghost";
    const uint32_t gems = uint32_t(record[4492]) | uint32_t(record[4493]) << 8 | uint32_t(record[4494]) << 16 |
                          uint32_t(record[4495]) << 24;
    EXPECT_GT(gems, 0u) << "the gem the trigger released";
}

// ---- The works' cages room ----

TEST_F(WorksRun, ANewFileRidesTheCageAcrossThePitIsSpatUpByTheMawAndLeavesByTheLedgesDoor)
{
    // From the hub to the works as in the rails run, then to the cages room's door. There
    // 32 frames of Right take her from her start into the cage hanging in the pit; a tap
    // of Left turns her to the switch at the pit's edge, which her whip (Z) strikes: the
    // cage swings across with her. Right held takes her out of it into the maw beside
    // the ledge, which swallows her and spits her up to the ceiling; still held, it
    // steers her fall onto the ledge, where Up takes the door back.
    const std::string script = kIntoTheWorksHall +
                               "wait 60\n"
                               "down Right\n"
                               "wait " + std::to_string(framesToWorksDoor("LHI_CAGES")) + "\n"
                               "up Right\n"
                               "wait 20\n"
                               "press Up\n"
                               "wait screen Level_LHI_CAGES\n"
                               "wait 60\n"
                               "down Right\n"
                               "wait 32\n"
                               "up Right\n"
                               "wait 20\n"
                               "press Left\n"
                               "wait 10\n"
                               "press Z\n"
                               "wait 200\n"
                               "down Right\n"
                               "wait 67\n"
                               "up Right\n"
                               "wait 60\n"
                               "press Up\n"
                               "wait screen Level_LHI_WORKS\n"
                               "wait 30\n"
                               "close\n";
    const platform::ChildProcessResult result = run(script);
    expectQuietEnd(result);
    EXPECT_TRUE(contains(result.errorOutput, ": wait screen Level_LHI_CAGES (")) << result.errorOutput;
    EXPECT_EQ(occurrences(result.errorOutput, ": wait screen Level_LHI_WORKS ("), 2u) << result.errorOutput;
    EXPECT_TRUE(contains(result.errorOutput, "script.txt: finished")) << result.errorOutput;
}

TEST_F(VillageTalkRun, ANewFileTalksToTheCreditsTellerInTheScenesRoomAndReachesTheCredits)
{
    // Into the village hall as in the folk run; 65 frames of Right take her from the
    // hall's start to the scenes room's door. The town's name shows as she arrives; 10
    // frames of Right bring her within talking reach of NPC 248, Enter begins its talk
    // and Enter again ends its one line, after which the screen fades into the credits.
    const std::string script = kIntoANewFilesFirstRoom +
                               "wait 60\n"
                               "down Right\n"
                               "wait 43\n"
                               "up Right\n"
                               "wait 20\n"
                               "press Up\n"
                               "wait screen Level_LHI_VILLAGE\n"
                               "wait 60\n"
                               "down Right\n"
                               "wait 65\n"
                               "up Right\n"
                               "wait 20\n"
                               "press Up\n"
                               "wait screen Level_LHI_SCENES\n"
                               "wait 60\n"
                               "down Right\n"
                               "wait 10\n"
                               "up Right\n"
                               "wait 30\n"
                               "press Enter\n"
                               "wait 90\n"
                               "press Enter\n"
                               "wait screen Credits\n"
                               "wait 20\n"
                               "close\n";
    const platform::ChildProcessResult result = run(script);
    expectQuietEnd(result);
    EXPECT_TRUE(contains(result.errorOutput, ": wait screen Level_LHI_SCENES (")) << result.errorOutput;
    EXPECT_TRUE(contains(result.errorOutput, ": wait screen Credits (")) << result.errorOutput;
    EXPECT_TRUE(contains(result.errorOutput, "script.txt: finished")) << result.errorOutput;
}

TEST_F(ArenasIntroRun, ANewFileReadsTheSquidsIntroAndStandsStillUntilItsChargesAndLeapsWearHerDown)
{
    // The squid's door is the hall's second. Its intro talk starts as she arrives; Enter
    // shows each line whole and ends it, then the title card and its music come (the
    // arena mounts that music), and standing where she arrived its charges, leaps and
    // shock waves take her health until the game is over.
    const std::string script = intoTheArena(33, "LHI_SQUID") +
                               "wait 120\npress Enter\nwait 45\npress Enter\nwait 45\npress Enter\nwait 45\n"
                               "press Enter\n" +
                               // Its charges, leaps and waves take some 1150 frames.
                               waitOnPlay("GameOver", 1149) + kFromTheGameOverOut;
    const platform::ChildProcessResult result = run(script);
    expectQuietEnd(result);
    EXPECT_TRUE(contains(result.errorOutput, ": wait screen Level_LHI_SQUID (")) << result.errorOutput;
    expectGameOverThenExit(result);
}

namespace
{

// The frames at which the trace shows a script step carried out, in order.
std::vector<uint32_t> tankRunFramesOfStep(const std::string& output, const std::string& step)
{
    std::vector<uint32_t> frames;
    const std::string mark = ": " + step + " (frame ";
    for (size_t at = output.find(mark); at != std::string::npos; at = output.find(mark, at + 1))
        frames.push_back(uint32_t(std::stoul(output.substr(at + mark.size()))));
    return frames;
}

} // namespace

TEST_F(ArenasIntroRun, ANewFileCannotPauseTheTanksIntroTalkThenStandsStillUntilItsShotsWearHerDown)
{
    // The tank's door is the hall's first. Its intro talk starts by itself as she
    // arrives. The pause key (E: the pause binding, which does not skip a talk) pressed
    // during it is refused: 30 frames on the room is still on top. Enter moves the talk
    // on; its second line is still being typed at the second press, so three presses end
    // its two lines. Once the title card is fading out, the same key pauses the fight, and
    // again resumes it.
    // Standing where the intro left her, the volleys' balls and duds wear her down.
    const std::string script = intoTheArena(17, "LHI_TANK") +
                               "wait 90\npress E\nwait 30\nwait screen Level_LHI_TANK\n"
                               "press Enter\nwait 45\npress Enter\nwait 45\npress Enter\nwait 250\n"
                               "press E\nwait screen Pause\nwait 10\npress E\n" +
                               // Its volleys take some 1600 frames.
                               waitOnPlay("GameOver", 1601) + kFromTheGameOverOut;
    const platform::ChildProcessResult result = run(script);
    expectQuietEnd(result);
    const std::vector<uint32_t> pauseKeys = tankRunFramesOfStep(result.errorOutput, "press E");
    const std::vector<uint32_t> inTheRoom = tankRunFramesOfStep(result.errorOutput, "wait screen Level_LHI_TANK");
    ASSERT_EQ(pauseKeys.size(), 3u) << result.errorOutput;
    ASSERT_EQ(inTheRoom.size(), 2u) << result.errorOutput;
    EXPECT_EQ(inTheRoom[1], pauseKeys[0] + 30) << "a pause during the talk: " << result.errorOutput;
    EXPECT_TRUE(contains(result.errorOutput, ": wait screen Pause (")) << result.errorOutput;
    expectGameOverThenExit(result);
}

// ---- The puzzles' scenery room ----

namespace
{

// In the scenery room, Right held runs her from her start past the tower (which
// collapses behind her) and the crowd into the pool; she swims to its far wall, where
// she floats up until her head is out of the water. Jumps pressed every 6 frames meanwhile
// (those made with her head under water do nothing) lift her out onto the far bank the
// first time her head is clear, and Right held on runs her to the far wall, in the door
// back.
std::string acrossTheSceneryWalk()
{
    std::string steps = "wait 60\n"
                        "down Right\n"
                        "wait 100\n";
    for (int press = 0; press < 20; ++press)
        steps += "press X\n"
                 "wait 6\n";
    return steps + "wait 60\n"
                   "up Right\n"
                   "wait 20\n"
                   "press Up\n";
}

} // namespace

TEST_F(PuzzlesRun, ANewFileWalksPastTheFallingTowerAndTheCrowdSwimsThePoolAndLeavesByTheSceneryRoomsDoor)
{
    // To the puzzles' hall as in the crushers run; 49 frames of Right take her from the
    // hall's start to the scenery room's door.
    const std::string script = intoThePuzzlesRoom(49, "LHI_SCENERY") +
                               acrossTheSceneryWalk() +
                               "wait screen Level_LHI_PUZZLES\n"
                               "wait 30\n"
                               "close\n";
    const platform::ChildProcessResult result = run(script);
    expectQuietEnd(result);
    EXPECT_TRUE(contains(result.errorOutput, ": wait screen Level_LHI_SCENERY (")) << result.errorOutput;
    EXPECT_EQ(occurrences(result.errorOutput, ": wait screen Level_LHI_PUZZLES ("), 2u) << result.errorOutput;
    EXPECT_TRUE(contains(result.errorOutput, "script.txt: finished")) << result.errorOutput;
}

// A finished game left New Game Plus unlocked: the first (empty) file asks which game to
// start, Down and Enter choose New Game Plus, and in the hub the file's pistol fires
// with Space, on the ground and in a jump.
TEST_F(NewGamePlusRun, ANewGamePlusFileShootsItsPistolInTheHub)
{
    std::vector<uint8_t> image = emptySlots();
    // The New Game Plus unlock that the unlock screens leave in every slot.
    constexpr uint8_t kPirateModeUnlocked = 0x01;
    for (size_t s = 0; s < e2e::kSlotCount; ++s)
        e2e::slotOf(image, s)[e2e::kSlotFlags] = kPirateModeUnlocked;
    dir.write("store/remote/save", e2e::encodeSaveRecord(image));

    const std::string script = kIntoTheFirstFile +
                               "wait screen Difficulty\n"
                               "wait 90\n"
                               "press Down\n"
                               "wait 60\n"
                               "press Enter\n"
                               "wait screen IntroSequence\n"
                               "wait 20\n"
                               "press Escape\n"
                               "wait screen Level_LHI_01\n"
                               "wait 60\n"
                               "press Space\n"
                               "wait 50\n"
                               "down X\n"
                               "wait 8\n"
                               "press Space\n"
                               "wait 8\n"
                               "up X\n"
                               "wait 60\n"
                               "close\n";
    expectFinishedAfter(run(script), "Level_LHI_01", 1);
}
