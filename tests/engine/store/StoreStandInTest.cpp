/*
 * Checks the store client through its free functions: how the data directory is chosen from
 * environment variables, how remote files are written and read, how statistics and achievements
 * reach registered callbacks and the achievement text file, how a refused start-up behaves, and
 * what start-up removes from the directory. Every test after the first opens a StoreDirectory
 * first, so the store works in a fresh directory with no injected faults. Faults set through
 * setFaults stay in force until the next setFaults call. Remote storage is only usable after a
 * successful init, so each test calls init before it writes records.
 */
#include "tests/engine/store/StoreTestSupport.h"

#include "platform/Store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace store = platform::store;

namespace
{

// Collects every callback delivery so a test can check their order and contents after
// runCallbacks.
struct Recorder
{
    std::vector<store::CallbackData> seen;
    // Static so it can be registered as a plain function pointer; object is the pointer given to
    // registerCallback, cast back to the Recorder.
    static void record(void* object, const store::CallbackData& data)
    {
        static_cast<Recorder*>(object)->seen.push_back(data);
    }
};

} // namespace

// The test changes process-wide variables, so all three are saved first and restored at the end to
// keep later tests unaffected.
TEST(StoreStandIn, DirectoryFollowsTheOverrideThenXdgThenHome)
{
    const char* saved = std::getenv(store::kDirectoryVariable);
    // Copies the value, because the pointer from getenv may be overwritten by later changes to the
    // environment; saved stays null when the variable was unset.
    std::string savedOverride = saved ? saved : "";
    const char* savedXdgRaw = std::getenv("XDG_DATA_HOME");
    std::string savedXdg = savedXdgRaw ? savedXdgRaw : "";
    const char* savedHomeRaw = std::getenv("HOME");
    std::string savedHome = savedHomeRaw ? savedHomeRaw : "";

    // The override wins over every other variable and comes back with a trailing slash.
    store::setEnvironment(store::kDirectoryVariable, "/tmp/override-dir");
    EXPECT_EQ(store::directory(), "/tmp/override-dir/");
    // With the override removed, XDG_DATA_HOME decides, with an application folder appended.
    store::setEnvironment(store::kDirectoryVariable, nullptr);
    store::setEnvironment("XDG_DATA_HOME", "/tmp/xdg");
    EXPECT_EQ(store::directory(), "/tmp/xdg/TavessaMoorn/");
    // With neither variable set, the directory falls back to .local/share under HOME.
    store::setEnvironment("XDG_DATA_HOME", nullptr);
    store::setEnvironment("HOME", "/home/someone");
    EXPECT_EQ(store::directory(), "/home/someone/.local/share/TavessaMoorn/");

    // Passing nullptr when a variable was originally unset removes it instead of leaving it set to
    // an empty string.
    store::setEnvironment(store::kDirectoryVariable, saved ? savedOverride.c_str() : nullptr);
    store::setEnvironment("XDG_DATA_HOME", savedXdgRaw ? savedXdg.c_str() : nullptr);
    store::setEnvironment("HOME", savedHomeRaw ? savedHome.c_str() : nullptr);
}

TEST(StoreStandIn, RemoteFilesAreReplacedWholeAndSurviveAFailedWrite)
{
    zentrel_test::StoreDirectory dir;
    // Before init, remote storage reports unavailable and writes are refused.
    EXPECT_FALSE(store::remoteStorageAvailable());
    EXPECT_FALSE(store::fileWrite("save", "x", 1));
    ASSERT_TRUE(store::init(7));
    ASSERT_TRUE(store::remoteStorageAvailable());
    // A record that does not exist has size 0, and reading it fails with a negative result.
    EXPECT_EQ(store::fileSize("save"), 0);
    EXPECT_LT(store::fileRead("save", nullptr, 0), 0);

    ASSERT_TRUE(store::fileWrite("save", "first record", 12));
    // The shorter second write replaces the whole record: the size is 6, not 12, so no tail of
    // "first record" remains.
    ASSERT_TRUE(store::fileWrite("save", "second", 6));
    EXPECT_EQ(store::fileSize("save"), 6);
    char buffer[16] = {};
    EXPECT_EQ(store::fileRead("save", buffer, 6), 6);
    EXPECT_EQ(std::string(buffer, 6), "second");

    // Each fault flag refuses one operation on its own; faults is reset to {} between cases so
    // only one flag is set at a time.
    store::Faults faults;
    faults.writeFails = true;
    store::setFaults(faults);
    EXPECT_FALSE(store::fileWrite("save", "third", 5));
    faults = {};
    faults.readFails = true;
    store::setFaults(faults);
    EXPECT_LT(store::fileRead("save", buffer, 6), 0);
    faults = {};
    faults.storageUnavailable = true;
    store::setFaults(faults);
    EXPECT_FALSE(store::remoteStorageAvailable());
    // While storage is marked unavailable, fileSize reports 0 even though the record still exists.
    EXPECT_EQ(store::fileSize("save"), 0);
    store::setFaults({});

    std::string stored;
    // Remote records live under the "remote/" folder of the store directory with their names
    // unchanged; the refused third write and the refused read left "second" in place.
    ASSERT_TRUE(store::readWholeFile(dir.path() + "remote/save", stored));
    EXPECT_EQ(stored, "second");
    // No temporary file is left behind.
    EXPECT_EQ(store::listDirectory(dir.path() + "remote/"), std::vector<std::string>{"save"});
    // A name that climbs out of the remote folder is refused.
    EXPECT_FALSE(store::fileWrite("../escape", "x", 1));
}

TEST(StoreStandIn, StatisticsAndAchievementsGoThroughCallbacksAndTheTextFile)
{
    zentrel_test::StoreDirectory dir;
    // The achievement file is written before init so that init loads these two entries, in this
    // order.
    ASSERT_TRUE(store::writeAchievementFile({{"FIRST_STEP", false}, {"HEART", true}}));
    Recorder recorder;
    // Callbacks are registered before init; each call returns a handle that is used to unregister
    // at the end.
    int received = store::registerCallback(store::CallbackKind::UserStatsReceived, &Recorder::record, &recorder);
    int stored = store::registerCallback(store::CallbackKind::UserStatsStored, &Recorder::record, &recorder);
    int one = store::registerCallback(store::CallbackKind::UserAchievementStored, &Recorder::record, &recorder);
    ASSERT_TRUE(store::init(4242));

    ASSERT_TRUE(store::requestCurrentStats());
    EXPECT_TRUE(recorder.seen.empty()); // only delivered by runCallbacks
    store::runCallbacks();
    ASSERT_EQ(recorder.seen.size(), 1u);
    // gameId carries the value passed to init (4242), and a successful request reports result 1.
    EXPECT_EQ(recorder.seen[0].gameId, 4242u);
    EXPECT_EQ(recorder.seen[0].result, 1);

    // Achievements keep the order of the file, so index 1 is "HEART".
    ASSERT_EQ(store::achievementCount(), 2u);
    EXPECT_EQ(store::achievementName(1), "HEART");
    bool achieved = true;
    ASSERT_TRUE(store::getAchievement("FIRST_STEP", achieved));
    EXPECT_FALSE(achieved);
    EXPECT_TRUE(store::setAchievement("FIRST_STEP"));
    // Only names loaded from the file can be set.
    EXPECT_FALSE(store::setAchievement("UNKNOWN"));
    // storeStats queues a UserStatsStored delivery followed by a UserAchievementStored delivery
    // that names the achievement set since the last store, so runCallbacks raises the count from 1
    // to 3.
    ASSERT_TRUE(store::storeStats());
    store::runCallbacks();
    ASSERT_EQ(recorder.seen.size(), 3u);
    EXPECT_EQ(recorder.seen[1].kind, store::CallbackKind::UserStatsStored);
    EXPECT_EQ(recorder.seen[2].name, "FIRST_STEP");
    // The text file is rewritten with FIRST_STEP now achieved and HEART unchanged.
    EXPECT_EQ(store::readAchievementFile(),
              (std::vector<std::pair<std::string, bool>>{{"FIRST_STEP", true}, {"HEART", true}}));

    store::Faults faults;
    faults.storeStatsFails = true;
    faults.requestStatsFails = true;
    faults.getAchievementFails = true;
    store::setFaults(faults);
    EXPECT_FALSE(store::storeStats());
    EXPECT_FALSE(store::requestCurrentStats());
    EXPECT_FALSE(store::getAchievement("HEART", achieved));

    // The store holds a pointer to recorder, so the handles are released before recorder goes out
    // of scope.
    store::unregisterCallback(received);
    store::unregisterCallback(stored);
    store::unregisterCallback(one);
}

TEST(StoreStandIn, InitialisationCanBeRefused)
{
    zentrel_test::StoreDirectory dir;
    store::Faults faults;
    faults.initFails = true;
    store::setFaults(faults);
    // With initFails set, init returns false and the client reports neither initialisation nor a
    // user.
    EXPECT_FALSE(store::init(1));
    EXPECT_FALSE(store::isInitialised());
    EXPECT_FALSE(store::userAvailable());
}

TEST(StoreStandIn, StartUpRemovesTheTemporariesOfWritesCutShortAndNothingElse)
{
    // A write killed between making its temporary and the rename leaves the temporary
    // whole beside the record; the next start removes it. Names that only look alike,
    // and folders, stay.
    zentrel_test::StoreDirectory dir;
    const std::string remote = dir.path() + "remote/";
    // Only a ".tmp-" suffix followed by exactly six letters or digits counts as a write cut short;
    // the kept names have an empty suffix, five or seven characters, or an underscore.
    const std::vector<std::string> stale = {"save.tmp-Ab12Cd", "save.tmp-000000"};
    const std::vector<std::string> kept = {"save", "save.tmp-", "save.tmp-abc12", "save.tmp-abc1234", "save.tmp-ab_12c",
                                           "notes.txt"};
    // A folder whose name matches the pattern must survive, along with the file inside it.
    std::filesystem::create_directories(remote + "folder.tmp-abcdef");
    for (const std::string& name : stale)
        ASSERT_TRUE(store::writeFileAtomically(remote + name, "complete record", 15));
    for (const std::string& name : kept)
        ASSERT_TRUE(store::writeFileAtomically(remote + name, name.data(), name.size()));
    ASSERT_TRUE(store::writeFileAtomically(dir.path() + "achievements.txt.tmp-q1W2e3", "HEART 1\n", 8));
    ASSERT_TRUE(store::writeFileAtomically(remote + "folder.tmp-abcdef/inside", "x", 1));
    ASSERT_TRUE(store::writeFileAtomically(dir.path() + "notes.txt", "kept", 4));

    ASSERT_TRUE(store::init(7));

    std::vector<std::string> expected = kept;
    expected.push_back("folder.tmp-abcdef");
    // listDirectory returns names sorted, so the expected list is sorted before the comparison.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(store::listDirectory(remote), expected);
    EXPECT_EQ(store::listDirectory(dir.path()), (std::vector<std::string>{"notes.txt", "remote"}));
    std::string record;
    ASSERT_TRUE(store::readWholeFile(remote + "save", record));
    // Each kept file was written with its own name as contents, so the real record still reads
    // "save".
    EXPECT_EQ(record, "save");
}
