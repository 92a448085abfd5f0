/*
 * Tests for the input script, which turns a text file into steps and plays them one frame at a
 * time. InputScript::parse reads each line into a Step that keeps its source line and text. A
 * Player walks those steps on each runFrame call, given the name of the screen on top and an
 * Output that takes keys, a close request and trace lines. Frames run while a SteppedTimeHold is
 * held are not counted and run no steps. startFromEnvironment reads the file named by
 * ZENTREL_INPUT_SCRIPT and turns stepped time on, and stop turns it off again.
 */
#include "game/app/InputScript.h"

#include "engine/Core/Environment.h"
#include "tests/support/ErrorText.h"
#include "tests/engine/Core/ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ScriptPlayer = InputScript::Player;
using InputScript::Step;
using zentrel_test::errorOf;

namespace
{

// Key ids the parser must produce. The parse test resolves "escape", "Escape", "0x1c" and "UP" to
// them, so key names ignore case and a hex id is accepted too.
constexpr uint32_t kEscape = 0x01;
constexpr uint32_t kEnter = 0x1C;
constexpr uint32_t kA = 0x1E;
constexpr uint32_t kUp = 0x148;

// What a script sent, one entry a frame.
struct RecordingOutput : InputScript::Output
{
    // Records a key as "down N" or "up N" with the id in decimal, so kEnter (0x1C) shows as "down
    // 28" and kA (0x1E) as "down 30". Returning accepts lets a test make the window refuse input.
    bool sendKey(uint32_t keyId, bool down) override
    {
        sent.push_back((down ? "down " : "up ") + std::to_string(keyId));
        return accepts;
    }
    // Goes into the same list as the keys, so a test sees the close in order after the keys sent
    // in the same frame.
    bool close() override
    {
        sent.push_back("close");
        return accepts;
    }
    // Traces are kept apart from sent, so clearing sent each frame still keeps the whole trace of
    // the run.
    void trace(const std::string& text) override { traces.push_back(text); }

    std::vector<std::string> sent;
    std::vector<std::string> traces;
    // Set to false to make every send and close fail, which the player turns into an error naming
    // the step.
    bool accepts = true;
};

} // namespace

TEST(InputScriptParse, ReadsEveryStepWithItsLineSkippingCommentsAndBlankLines)
{
    // The text mixes CRLF and LF endings and has a comment line, a blank line, indentation and a
    // trailing comment. Its nine lines give seven steps, and blank or comment lines still count
    // toward each step's line.
    const std::string text = "# start\r\n"
                             "wait 12\r\n"
                             "\n"
                             "  wait screen  Level ST_01   # the room\n"
                             "down escape\n"
                             "up Escape\n"
                             "press 0x1c\n"
                             "press UP\n"
                             "close";
    const std::vector<Step> steps = InputScript::parse(text, "run.txt");
    ASSERT_EQ(steps.size(), 7u);
    EXPECT_EQ(steps[0].kind, Step::WaitFrames);
    EXPECT_EQ(steps[0].frames, 12u);
    EXPECT_EQ(steps[0].line, 2u);
    EXPECT_EQ(steps[1].kind, Step::WaitScreen);
    // The screen name is the rest of the line after "screen", with the leading spaces and the
    // trailing comment trimmed but the inner space kept.
    EXPECT_EQ(steps[1].screen, "Level ST_01");
    EXPECT_EQ(steps[1].line, 4u);
    // The step's text is the line without its indentation and comment, keeping its inner double
    // space. The player quotes this text in traces and errors.
    EXPECT_EQ(steps[1].text, "wait screen  Level ST_01");
    EXPECT_EQ(steps[2].kind, Step::KeyDown);
    EXPECT_EQ(steps[2].keyId, kEscape);
    EXPECT_EQ(steps[3].kind, Step::KeyUp);
    EXPECT_EQ(steps[3].keyId, kEscape);
    EXPECT_EQ(steps[4].kind, Step::KeyPress);
    EXPECT_EQ(steps[4].keyId, kEnter);
    EXPECT_EQ(steps[5].keyId, kUp);
    EXPECT_EQ(steps[6].kind, Step::Close);
    // The last line has no newline and is still read.
    EXPECT_EQ(steps[6].line, 9u);
}

TEST(InputScriptParse, RefusesABadLineNamingTheFileTheLineAndTheFault)
{
    const struct
    {
        const char* line;
        const char* fault;
    } cases[] = {
        {"jump 3", "unknown step \"jump\""},
        {"wait", "\"wait\" takes a frame count"},
        {"wait ten", "\"wait\" takes a frame count"},
        {"wait -1", "\"wait\" takes a frame count"},
        {"wait 1234567890", "\"wait\" takes a frame count"},
        {"wait 3 4", "\"wait\" takes a frame count"},
        {"wait screen", "\"wait screen\" needs a screen name"},
        {"press", "\"press\" takes one key name"},
        {"down A B", "\"down\" takes one key name"},
        {"up Hyper", "unknown key \"Hyper\""},
        {"press 0x200", "unknown key \"0x200\""},
        {"press 0x100", "the key \"0x100\" cannot be sent"},
        {"close now", "\"close\" takes nothing"},
        {"screen", "\"screen\" takes \"limit\" and a frame count"},
        {"screen limit", "\"screen\" takes \"limit\" and a frame count"},
        {"screen limit ten", "\"screen\" takes \"limit\" and a frame count"},
        {"screen limit 1234567890", "\"screen\" takes \"limit\" and a frame count"},
        {"screen limit 3 4", "\"screen\" takes \"limit\" and a frame count"},
        {"screen wait 3", "\"screen\" takes \"limit\" and a frame count"},
    };
    for (const auto& c : cases)
    {
        const std::string error = errorOf([&] { InputScript::parse(std::string("wait 1\n\n") + c.line, "bad.txt"); });
        // rfind from position 0 returning 0 checks that the message starts with the file and line
        // prefix.
        EXPECT_EQ(error.rfind("Input script \"bad.txt\", line 3: ", 0), 0u) << c.line << " -> " << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.line << " -> " << error;
    }
}

TEST(InputScriptParse, AScreenWaitTakesTheLimitSetBeforeItOrTheDefault)
{
    // "screen limit N" sets the limit of every later "wait screen" until the next such line. A
    // wait with none before it takes kDefaultScreenLimit, 0 is a valid limit, and a later limit
    // replaces an earlier one. 999999999 is accepted here, while 1234567890 was refused in the
    // test above.
    const struct
    {
        const char* script;
        std::vector<uint32_t> limits;
    } cases[] = {
        {"wait screen Title", {InputScript::kDefaultScreenLimit}},
        {"screen limit 5\nwait screen Title\nwait 3\nwait screen Level ST_01", {5, 5}},
        {"wait screen A\nscreen limit 0\nwait screen B\n  screen \t limit 120  # the room\nwait screen C",
         {InputScript::kDefaultScreenLimit, 0, 120}},
        {"screen limit 999999999\nscreen limit 7\nwait screen Title", {7}},
    };
    for (const auto& c : cases)
    {
        std::vector<uint32_t> limits;
        // Only WaitScreen steps are gathered; their frames field holds the limit in force when
        // they were read.
        for (const Step& step : InputScript::parse(c.script, "run.txt"))
            if (step.kind == Step::WaitScreen)
                limits.push_back(step.frames);
        EXPECT_EQ(limits, c.limits) << c.script;
    }
    // The limit is no step of its own: the steps keep their lines.
    const std::vector<Step> steps = InputScript::parse("screen limit 4\nwait screen Level ST_01\nclose", "run.txt");
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].screen, "Level ST_01");
    EXPECT_EQ(steps[0].line, 2u);
    EXPECT_EQ(steps[1].kind, Step::Close);
}

TEST(InputScriptPlayer, WaitsFramesAndScreensAndReleasesAPressOneFrameLater)
{
    // Traced over six frames: frames 1 and 2 wait, and frame 3 ends "wait 2" and presses Enter.
    // Frame 4 releases Enter and finds PV_Splash instead of Title. Frame 5 meets Title and runs
    // down A, up A and close at once, since only press spreads over two frames.
    ScriptPlayer player("run.txt", InputScript::parse("wait 2\npress Enter\nwait screen Title\ndown A\nup A\nclose\n", "run.txt"));
    RecordingOutput output;
    std::vector<std::vector<std::string>> frames;
    // The first three frames pass no screen name at all.
    for (const char* screen : {"", "", "", "PV_Splash", "Title", "Title"})
    {
        output.sent.clear();
        player.runFrame(screen, output);
        frames.push_back(output.sent);
    }
    const std::vector<std::vector<std::string>> expected = {
        {},
        {},
        {"down 28"},
        {"up 28"},
        {"down 30", "up 30", "close"},
        {},
    };
    EXPECT_EQ(frames, expected);
    EXPECT_TRUE(player.isFinished());
    // getFrame counts all six runFrame calls, including the one after the script had finished.
    EXPECT_EQ(player.getFrame(), 6u);
    // Seven traces, one for each of the six steps and one when the script finishes, each naming
    // its frame. "wait 2" is traced in frame 3, where it ends, not in frame 1, where it began.
    ASSERT_EQ(output.traces.size(), 7u);
    EXPECT_EQ(output.traces[0], "input script run.txt:1: wait 2 (frame 3)");
    EXPECT_EQ(output.traces[2], "input script run.txt:3: wait screen Title (frame 5)");
    EXPECT_EQ(output.traces[6], "input script run.txt: finished (frame 5)");
}

TEST(InputScriptPlayer, FramesSpunWhileLoadingNeitherCountNorRunSteps)
{
    // The screen is on top from the first call, yet the five frames run under a nested hold must
    // change nothing.
    ScriptPlayer player("load.txt", InputScript::parse("wait screen Level_A\nwait 2\npress A\n", "load.txt"));
    RecordingOutput output;
    int spun = 0;
    Zentrel::stepFramesUntil([&] { return spun == 5; },
                             [&]
                             {
                                 const Zentrel::SteppedTimeHold nested;
                                 player.runFrame("Level_A", output);
                                 ++spun;
                             });
    // Each hold ends with its scope, so none is left once stepFramesUntil returns.
    EXPECT_FALSE(Zentrel::SteppedTimeHold::isHeld());
    EXPECT_EQ(player.getFrame(), 0u);
    EXPECT_TRUE(output.sent.empty());
    EXPECT_TRUE(output.traces.empty());
    // Once read, the screen is met and the wait counts from there.
    for (int i = 0; i < 3; ++i)
        player.runFrame("Level_A", output);
    // Three counted frames: frame 1 meets the screen and starts "wait 2", which ends in frame 3,
    // where A goes down.
    EXPECT_EQ(output.sent, (std::vector<std::string>{"down 30"}));
    EXPECT_EQ(player.getFrame(), 3u);
}

TEST(InputScriptPlayer, AScreenWaitGivesUpAtItsLimitWithoutCountingLoadingFrames)
{
    // The wait begins in frame 2, when "wait 1" is met: frames 3 and 4 wait on, and
    // frame 5, the limit's third, is the last in which the screen may come.
    const std::string script = "wait 1\nscreen limit 3\nwait screen Level ST_01\npress A\n";
    // The same run is played twice, once with the screen arriving in the last allowed frame and
    // once with it never arriving.
    for (const bool comes : {true, false})
    {
        SCOPED_TRACE(comes ? "the screen comes in the last frame" : "the screen never comes");
        ScriptPlayer player("run.txt", InputScript::parse(script, "run.txt"));
        RecordingOutput output;
        // Each pass runs one counted frame, then ten loading frames under a hold that lasts until
        // the end of the loop body.
        for (int frame = 1; frame <= 4; ++frame)
        {
            player.runFrame("PV_Splash", output);
            const Zentrel::SteppedTimeHold loading;
            for (int i = 0; i < 10; ++i)
                player.runFrame("PV_Splash", output);
        }
        // Only the four unheld frames are counted; the forty loading frames add nothing to the
        // frame count or the limit.
        EXPECT_EQ(player.getFrame(), 4u);
        EXPECT_TRUE(output.sent.empty());
        if (comes)
        {
            player.runFrame("Level ST_01", output);
            EXPECT_EQ(output.sent, std::vector<std::string>{"down 30"});
        }
        else
            EXPECT_EQ(errorOf([&] { player.runFrame("Title", output); }),
                      "Input script \"run.txt\", line 3 (wait screen Level ST_01): the screen \"Level ST_01\" did "
                      "not come within 3 frames");
        // The frame in which the wait fails is counted too, so both passes end on frame 5.
        EXPECT_EQ(player.getFrame(), 5u);
    }
}

TEST(InputScriptPlayer, WaitZeroAndAScreenAlreadyOnTopGoOnInTheSameFrame)
{
    // "wait 0" ends at once and Title is already on top, so all three steps start in frame 1.
    ScriptPlayer player("run.txt", InputScript::parse("wait 0\nwait screen Title\npress Escape\n", "run.txt"));
    RecordingOutput output;
    player.runFrame("Title", output);
    EXPECT_EQ(output.sent, std::vector<std::string>{"down 1"});
    EXPECT_FALSE(player.isFinished()); // the release is still to come
    player.runFrame("Title", output);
    EXPECT_TRUE(player.isFinished());
}

TEST(InputScriptPlayer, InputTheWindowRefusesEndsTheRunNamingTheLine)
{
    ScriptPlayer player("run.txt", InputScript::parse("wait 1\nclose\n", "run.txt"));
    RecordingOutput output;
    output.accepts = false;
    // The first frame only waits, so the refusal first shows in frame 2, when close is sent.
    player.runFrame("", output);
    EXPECT_EQ(errorOf([&] { player.runFrame("", output); }),
              "Input script \"run.txt\", line 2 (close): the window could not be asked to close");
}

TEST(InputScriptStart, ReadsTheFileTheVariableNamesOrRefusesIt)
{
    resource_test::TempDir dir;
    dir.write("good.txt", "wait 1\nclose\n");
    dir.write("bad.txt", "wait 1\npress Nothing\n");
    struct Restore
    {
        // Unsets the variable and stops any running script when the test leaves, however it
        // leaves, so later tests see neither.
        ~Restore()
        {
            Zentrel::setEnvironmentVariable("ZENTREL_INPUT_SCRIPT", nullptr);
            InputScript::stop();
        }
    } restore;

    // With the variable unset, startFromEnvironment starts nothing and raises no error.
    Zentrel::setEnvironmentVariable("ZENTREL_INPUT_SCRIPT", nullptr);
    InputScript::startFromEnvironment();
    EXPECT_FALSE(InputScript::isRunning());

    Zentrel::setEnvironmentVariable("ZENTREL_INPUT_SCRIPT", (dir / "good.txt").c_str());
    InputScript::startFromEnvironment();
    EXPECT_TRUE(InputScript::isRunning());
    // A running script turns stepped time on, and stop turns it off.
    EXPECT_TRUE(Zentrel::isTimeStepped());
    InputScript::stop();
    EXPECT_FALSE(Zentrel::isTimeStepped());

    Zentrel::setEnvironmentVariable("ZENTREL_INPUT_SCRIPT", (dir / "bad.txt").c_str());
    // A parse fault in the named file is reported with its full path and line, and no script is
    // left running.
    EXPECT_EQ(errorOf([] { InputScript::startFromEnvironment(); }),
              "Input script \"" + (dir / "bad.txt") + "\", line 2: unknown key \"Nothing\"");
    EXPECT_FALSE(InputScript::isRunning());

    Zentrel::setEnvironmentVariable("ZENTREL_INPUT_SCRIPT", (dir / "missing.txt").c_str());
    // A file that cannot be read is reported together with the variable's name.
    EXPECT_EQ(errorOf([] { InputScript::startFromEnvironment(); }),
              "Input script \"" + (dir / "missing.txt") + "\" (ZENTREL_INPUT_SCRIPT) cannot be read");
}
