// The front-end flow through its states with the screens of later work and the game
// session replaced by scripted stand-ins.
#include "engine/Core/Exception.h"
#include "engine/text/TextSheet.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/frontend/FrontEnd.h"
#include "game/widgets/FrontEndScreens.h"
#include "game/widgets/PauseMenu.h"
#include "tests/game/frontend/FrontEndApp.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

using frontend_test::FrontEndAppTest;
using frontend_test::isShown;

namespace
{

// Thrown by a stand-in to end a run of the flow where the test has seen enough.
struct StopFrontEndFlow
{
};

// A file select that answers with the next of its results.
class FakeFileSelect : public FrontEndScreen
{
public:
    // Construction and destruction each add a line to the test's log, so the log shows when the
    // flow opens a file select and when it lets go of it.
    explicit FakeFileSelect(std::vector<std::string>& log) : m_log(log) { m_log.push_back("file select"); }
    ~FakeFileSelect() override { m_log.push_back("file select destroyed"); }
    // Each run hands out the front of the shared queue. An empty queue throws StopFrontEndFlow,
    // and most tests end this way: with results {4}, the first file select answers 4 and the next
    // one throws.
    int32_t run(AppContext&) override
    {
        if (results.empty())
            throw StopFrontEndFlow();
        const int32_t result = results.front();
        results.pop_front();
        return result;
    }
    // Shared by every instance and every test, so SetUp clears it before each test; otherwise one
    // test's unused answers would carry into the next.
    static inline std::deque<int32_t> results;

private:
    std::vector<std::string>& m_log;
};

class FrontEndFlowTest : public FrontEndAppTest
{
protected:
    void SetUp() override
    {
        FrontEndAppTest::SetUp();
        FakeFileSelect::results.clear();
        for (int i = 0; i < SaveData::kSlotCount; ++i)
            SaveData::getSlot(i).erase(true);
        SaveData::selectSlot(0);
        FrontEndScreens& screens = frontEndScreens();
        screens = FrontEndScreens();
        screens.ensureSaveLoaded = [this](AppContext&) { log.push_back("save loaded"); };
        screens.applyLoadedSave = [this] { log.push_back("slots restored"); };
        screens.fileSelect = [this](AppContext&) { return std::make_unique<FakeFileSelect>(log); };
        screens.startGameAtSavePoint = [this](AppContext&, int32_t savePoint) {
            log.push_back("save point " + std::to_string(savePoint));
            return nextSession();
        };
        screens.gameSession = [this](AppContext&, const char* level, int32_t door, int32_t mode) {
            log.push_back(std::string("session ") + level + " " + std::to_string(door) + " " + std::to_string(mode));
            return nextSession();
        };
    }
    void TearDown() override
    {
        frontEndScreens() = FrontEndScreens();
        FrontEndAppTest::TearDown();
    }

    // Expects the mark to be -1 on entry and then sets it to 7. A second session therefore fails
    // the check unless the flow reset the mark after the first one ended.
    int32_t nextSession()
    {
        EXPECT_EQ(Global::getSessionMark(), -1) << "a session starts after the previous one's mark was reset";
        if (sessionResults.empty())
            throw StopFrontEndFlow();
        const int32_t result = sessionResults.front();
        sessionResults.pop_front();
        Global::setSessionMark(7);
        return result;
    }

    // Runs the flow from the state until a stand-in stops it.
    void runFlow(int32_t startState)
    {
        EXPECT_THROW(RunFrontEnd(*app, startState), StopFrontEndFlow);
    }

    std::vector<std::string> log;
    std::deque<int32_t> sessionResults;
};

TEST_F(FrontEndFlowTest, AGameOverOffersTryAgainFromTheSavePointOrQuitToTheTitle)
{
    // The pirate flag goes on slot 1 while the save point goes on the current slot 0, so the test
    // can check that the flag reaches all slots.
    SaveData::getSlot(1).setU8(SaveSlot::Flags, SaveSlot::PirateModeUnlocked);
    SaveData::getCurrentSlot().setU8(SaveSlot::SavePointId, 12);
    FakeFileSelect::results = {4};
    sessionResults = {2, 2};
    bool pirateModeAtFileSelect = false;
    frontEndScreens().fileSelect = [&](AppContext&) {
        pirateModeAtFileSelect = pirateModeAtFileSelect || Global::isPirateModeUnlocked();
        return std::make_unique<FakeFileSelect>(log);
    };
    int prompts = 0;
    bool wasShown = false;
    int since = 0;
    runScript(
        [&](int) {
            // Counting only the frame where "Game over" first appears gives one count per prompt,
            // however many frames the prompt stays up.
            const bool shown = isShown(app->getUiVisibleObjects(), "Game over");
            if (shown && !wasShown)
            {
                ++prompts;
                since = 0;
                EXPECT_TRUE(isShown(app->getUiVisibleObjects(), "Try again"));
                EXPECT_TRUE(isShown(app->getUiVisibleObjects(), "Quit"));
            }
            wasShown = shown;
            // Frames are counted from the prompt's first frame. The choice is tapped 30 frames
            // later, and Right at 30 followed by Enter at 31 moves to Quit before confirming.
            ++since;
            if (!shown)
                input.tapKey(GameControls::kKeyEnter); // start at the title
            else if (prompts == 1 && since == 30)
                input.tapKey(GameControls::kKeyEnter); // try again
            else if (prompts == 2 && since == 30)
                input.tapKey(GameControls::kKeyRight); // to quit
            else if (prompts == 2 && since == 31)
                input.tapKey(GameControls::kKeyEnter);
        },
        1200);
    runFlow(FrontEnd::kTitle);

    EXPECT_EQ(prompts, 2);
    // Quit went to the title, and the title to the file select, which the test stops.
    const std::vector<std::string> expected = {
        "save loaded", "file select", "file select destroyed", "slots restored", "save point 12",
        "slots restored", "save point 12", "file select", "file select destroyed"};
    // The first session ends in a game over, and Try again restores the slots and starts save
    // point 12 again. The second prompt's Quit goes back to the title, and from there to a file
    // select whose results are exhausted.
    EXPECT_EQ(log, expected);
    // The New Game Plus unlock of one slot went to all three.
    for (int i = 0; i < SaveData::kSlotCount; ++i)
        EXPECT_TRUE(SaveData::getSlot(i).u8(SaveSlot::Flags) & SaveSlot::PirateModeUnlocked) << i;
    EXPECT_TRUE(pirateModeAtFileSelect);
    EXPECT_EQ(Global::getSessionMark(), -1);
    // The title announcement plays once for each visit to the title: one at the start and one
    // after Quit.
    EXPECT_EQ(countSound("vo_f_title_announce"), 2);
}

TEST_F(FrontEndFlowTest, AGameOverLeftByAnExceptionLetsGoOfItsTextSheet)
{
    // The throw leaves the flow from inside a frame while the game-over screen is still running,
    // so that screen is unwound by an exception instead of closing normally.
    runScript([&](int) {
        if (isShown(app->getUiVisibleObjects(), "Game over"))
            throw StopFrontEndFlow();
    });
    runFlow(FrontEnd::kGameOver);
    // A sheet still held would keep its file, and the volume system's resource
    // directory with it, open past the test.
    Zentrel::Text::TextSheet* sheet = Zentrel::Text::TextSheet::load("SaveInfo.text");
    // A count of 1 means this load is the only holder. The release then balances the load.
    EXPECT_EQ(sheet->getRefCount(), 1);
    sheet->release();
}

TEST_F(FrontEndFlowTest, TheIslandSelectStartsTheIslandAndTheFirstIslandsOutroOnceReached)
{
    SaveData::getCurrentSlot().setStoryFlag(121, true);
    // Each island select answers with the next island: 0 first, then 3. The two sessions answer 4
    // and 1.
    std::deque<int32_t> islands = {0, 3};
    frontEndScreens().islandSelect = [&](AppContext&) {
        log.push_back("island select");
        const int32_t island = islands.front();
        islands.pop_front();
        return island;
    };
    sessionResults = {4, 1};
    runScript([&](int) { input.tapKey(GameControls::kKeyEnter); }, 400);
    runFlow(FrontEnd::kIslandSelect);
    // Island 0, with story flag 121 set, starts the outro level. Island 3 starts its own level.
    // After that the flow reaches a file select with no results, which stops the run.
    const std::vector<std::string> expected = {"save loaded",   "island select",     "session ST_01_OUTRO 0 0",
                                               "island select", "session IG_01 0 0", "file select",
                                               "file select destroyed"};
    EXPECT_EQ(log, expected);
}

TEST_F(FrontEndFlowTest, BackingOutOfTheNewGameOptionsGoesStraightToTheFileSelect)
{
    frontEndScreens().newGameOptions = [&](AppContext&, Zentrel::ExpiryTracker&) {
        log.push_back("new-game options");
        return 999999;
    };
    // With no step, each frame only ends the input's frame and counts toward the limit.
    runScript(nullptr, 200);
    runFlow(FrontEnd::kNewGameOptions);
    const std::vector<std::string> expected = {"save loaded", "new-game options", "file select",
                                               "file select destroyed"};
    EXPECT_EQ(log, expected);
    // The flow reaches the file select within a few frames, so no multi-frame fade ran between the
    // two screens.
    EXPECT_LT(script->frame(), 5); // no music fade in between
}

TEST_F(FrontEndFlowTest, TheEndingRunsCreditsTallyAndUnlocksAndANewFilesIntroPlaysFromZero)
{
    frontEndScreens().intro = [&](AppContext&) {
        log.push_back("intro");
        // Both counters were set to 5000 before the run, so zero here shows that the flow cleared
        // them before the intro.
        EXPECT_EQ(Global::getPlayFrames(), 0u);
        EXPECT_EQ(SaveData::getCurrentSlot().getPlayFrames(), 0u);
    };
    frontEndScreens().credits = [&](AppContext&) { log.push_back("credits"); };
    frontEndScreens().tally = [&](AppContext&) { log.push_back("tally"); };
    frontEndScreens().unlockScreens = [&](AppContext&) {
        log.push_back("unlocks");
        // Stopping here keeps the run from going on into the screens that follow the unlocks.
        throw StopFrontEndFlow(); // the boot logo follows
    };
    Global::setPlayFrames(5000);
    SaveData::getCurrentSlot().setU32(SaveSlot::PlayFrames, 5000);
    sessionResults = {3};
    runScript(nullptr, 200);
    runFlow(FrontEnd::kIntro);
    const std::vector<std::string> expected = {"save loaded", "intro",  "slots restored", "save point 0",
                                               "credits",     "tally", "unlocks"};
    EXPECT_EQ(log, expected);
}

TEST_F(FrontEndFlowTest, TheThankYouScreenIgnoresInputForItsFirstHundredFrames)
{
    int tookAt = 0;
    // Enter is tapped on every frame. tookAt keeps the first frame in which the start sound
    // appears; the ! check keeps later frames from overwriting it.
    runScript(
        [&](int frame) {
            if (!tookAt && countSound("menu_gamestart"))
                tookAt = frame;
            input.tapKey(GameControls::kKeyEnter);
        },
        400);
    // An empty queue makes the file select that follows the thank-you screen stop the run.
    FakeFileSelect::results = {};
    runFlow(FrontEnd::kThankYou);
    // One frame before the countdown, a hundred with it, then one more before the sound.
    EXPECT_EQ(tookAt, 1 + 100 + 2);
    const std::vector<std::string> expected = {"save loaded", "file select", "file select destroyed"};
    EXPECT_EQ(log, expected);
}

TEST_F(FrontEndFlowTest, QuittingFromThePauseMenuLeadsToTheTitleWhereTheExitEndsTheProgram)
{
    // The session pauses at once and returns what the pause menu answers.
    frontEndScreens().startGameAtSavePoint = [&](AppContext& session, int32_t) {
        log.push_back("paused");
        return RunPauseMenu(session);
    };
    int phase = 0;
    int since = 0;
    runScript(
        [&](int) {
            ++since;
            // The pause menu and its quit confirmation are looked for in the main visible tree,
            // while the exit confirmation is looked for in the UI tree.
            const bool paused = isShown(app->getVisibleObjects(), "Continue");
            const bool quitShown = isShown(app->getVisibleObjects(), "Back to the title?");
            const bool exitShown = isShown(app->getUiVisibleObjects(), "Leave the game?");
            // Two Up taps move from Continue to pause_main_menu, and Enter picks it. After the
            // confirmation has been up for 30 frames, Enter confirms. Once the title's
            // announcement is heard, Escape opens the exit confirmation, which is accepted 30
            // frames after it appears.
            if (phase == 0 && paused)
                input.tapKey(GameControls::kKeyUp), ++phase; // exit_game
            else if (phase == 1)
                input.tapKey(GameControls::kKeyUp), ++phase; // pause_main_menu
            else if (phase == 2)
                input.tapKey(GameControls::kKeyEnter), ++phase;
            else if (phase == 3 && quitShown)
                since = 0, ++phase;
            else if (phase == 4 && since == 30)
                input.tapKey(GameControls::kKeyEnter), ++phase; // ok: back to the title
            else if (phase == 5 && countSound("vo_f_title_announce"))
                input.tapKey(GameControls::kKeyEscape), ++phase;
            else if (phase == 6 && exitShown)
                since = 0, ++phase;
            else if (phase == 7 && since == 30)
                input.tapKey(GameControls::kKeyEnter); // ok: leave the game
        },
        600);
    EXPECT_THROW(RunFrontEnd(*app, FrontEnd::kPlay), Zentrel::ThreadCancellation);
    EXPECT_EQ(phase, 7);
    const std::vector<std::string> expected = {"save loaded", "slots restored", "paused"};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(Transition::isFadedOut());
}

TEST_F(FrontEndFlowTest, AScreenThatNothingRegisteredIsAFatalErrorNamingIt)
{
    // The threadsafe style runs the death test in a freshly started copy of the test program,
    // which avoids forking a process that already has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // SetUp left credits unregistered, so starting at credits must exit with code 1 and a message
    // naming the missing screen.
    EXPECT_EXIT(RunFrontEnd(*app, FrontEnd::kCredits), testing::ExitedWithCode(1), "The front end has no credits");
}

} // namespace
