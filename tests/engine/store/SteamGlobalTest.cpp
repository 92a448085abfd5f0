/*
 * Checks the store client wrapper Global against the simulated store from platform/Store.h. It
 * covers start failures shown as message boxes when the save folder cannot be written, downloading
 * achievements, unlocks sent on later frames, retries after a failed store, errors from refused
 * requests, overlay and big screen flags, user ids and the store's language. Before each test the
 * fixture writes a three-achievement file, and a store directory object gives each test its own
 * folder. pump runs one frame of the game thread's message pump, where queued unlocks and store
 * callbacks are handled. The simulated store counts its calls, and faults are switched on through
 * setFaults.
 */
#include "engine/Core/Language.h"
#include "engine/store/SteamGlobal.h"

#include "engine/store/StoreLanguage.h"
#include "tests/engine/store/StoreTestSupport.h"

#include "engine/Core/Environment.h"
#include "engine/Core/Exception.h"
#include "engine/Core/MessagePump.h"
#include "platform/Store.h"
#include "tests/support/ErrorText.h"
#include "tests/support/MessageBoxRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>

using Zentrel::Steam::Global;
namespace store = platform::store;
using zentrel_test::errorOf;

namespace
{

// The id passed to each Global::create here.
constexpr uint32_t kAppId = 480;

using AchievementList = std::vector<std::pair<std::string, bool>>;

class StoreClient : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // FIRST_STEP and BOSS start locked, and HEART is already achieved.
        ASSERT_TRUE(store::writeAchievementFile({{"FIRST_STEP", false}, {"HEART", true}, {"BOSS", false}}));
    }

    // One frame of the game thread.
    static void pump()
    {
        // A context must exist for this thread; it is pumped once and then handed back.
        Zentrel::MessagePump* context = Zentrel::MessagePump::getThreadContext();
        ASSERT_NE(context, nullptr);
        Zentrel::MessagePump::pump(context);
        Zentrel::MessagePump::releaseThreadContext();
    }

    zentrel_test::StoreDirectory directory;
};

// The program's start of the store client under its guarded run, on a thread that file
// permissions bind even when the tests run as root: its result and the boxes it showed.
int guardedStart(std::vector<zentrel_test::MessageBoxCall>& boxes)
{
    // The recorder is live before the thread starts, so boxes shown from that thread are captured.
    zentrel_test::MessageBoxRecorder recorder;
    int result = -1;
    std::thread start([&result] {
        store::obeyFilePermissions();
        // runGuarded catches what create throws, shows it in a box and returns the exit status, 1
        // in these tests.
        result = Zentrel::runGuarded([] { Global::create(kAppId); });
    });
    // Joined before result is read, since the thread writes it.
    start.join();
    boxes = recorder.calls();
    return result;
}

// Whether a thread bound by file permissions still writes in the folder (a file system
// that ignores them).
bool writesDespitePermissions(const std::string& folder)
{
    bool wrote = false;
    std::thread probe([&] {
        store::obeyFilePermissions();
        wrote = store::writeFileAtomically(folder + "probe", "x", 1);
    });
    probe.join();
    // The probe file is removed whether or not it was written, and any error is ignored.
    std::error_code ignored;
    std::filesystem::remove(folder + "probe", ignored);
    return wrote;
}

} // namespace

TEST_F(StoreClient, AStoreThatCannotBeWrittenStopsTheStartWithABoxNamingTheFolder)
{
    // The program shows the box and ends with status 1, as for a missing data file.
    namespace fs = std::filesystem;
    const std::string dir = directory.path();
    // Every box ends with this line, naming the folder and the variable that chose it.
    const std::string named = "\nThe store's folder is \"" + dir + "\" (named by TAVESSAMOORN_STORE_DIR).";
    struct Case
    {
        const char* name;
        std::function<void()> spoil;
        std::string reason;
    };
    // Each case spoils the folder in its own way; reason is the line the box must show between the
    // init failure and the folder line.
    const Case cases[] = {
        {"the store's folder is read-only", [&] { fs::permissions(dir, fs::perms(0555)); },
         "Cannot create the folder \"" + dir + "remote/\" for the saves: Permission denied."},
        {"its remote folder is read-only",
         [&] {
             fs::create_directory(dir + "remote");
             fs::permissions(dir + "remote", fs::perms(0555));
         },
         "Cannot write in the folder \"" + dir + "remote/\" for the saves: Permission denied."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.spoil();
        // If a write still gets through, the expected failure cannot happen, so the test is
        // skipped.
        if (writesDespitePermissions(dir) || writesDespitePermissions(dir + "remote/"))
            GTEST_SKIP() << "file permissions do not bind here (" << c.name << ")";
        std::vector<zentrel_test::MessageBoxCall> boxes;
        EXPECT_EQ(guardedStart(boxes), 1);
        EXPECT_EQ(boxes, (std::vector<zentrel_test::MessageBoxCall>{
                             {"Exception", "SteamAPI_Init() failed\n" + c.reason + named}}));
        // A failed start leaves no client to acquire.
        EXPECT_FALSE(Global::acquire());
        // Permissions are restored and remote is removed so that the next case starts from a
        // writable folder.
        fs::permissions(dir, fs::perms(0755));
        std::error_code ignored;
        fs::permissions(dir + "remote", fs::perms(0755), ignored);
        fs::remove(dir + "remote", ignored);
    }
}

TEST_F(StoreClient, AStoreFolderBelowAFileStopsTheStartWithABoxNamingTheFolder)
{
    // Unlike read-only folders, this refuses root as well.
    const std::string file = directory.path() + "file";
    // A plain file where a folder is needed, so creating the store folder beneath it fails with
    // Not a directory.
    ASSERT_TRUE(store::writeFileAtomically(file, "x", 1));
    std::filesystem::permissions(directory.path(), std::filesystem::perms(0755));
    // The directory variable now names a folder under that file.
    store::setEnvironment(store::kDirectoryVariable, (file + "/store").c_str());
    std::vector<zentrel_test::MessageBoxCall> boxes;
    EXPECT_EQ(guardedStart(boxes), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "SteamAPI_Init() failed\nCannot create the folder \"" + file +
                                 "/store/\" for the saves: Not a directory.\nThe store's folder is \"" + file +
                                 "/store/\" (named by TAVESSAMOORN_STORE_DIR).");
}

TEST_F(StoreClient, AcquireBeforeCreateIsEmptyAndRefusedInitialisationThrows)
{
    EXPECT_FALSE(Global::acquire());
    store::Faults faults;
    faults.initFails = true;
    store::setFaults(faults);
    // errorOf returns the text of the exception thrown by create.
    EXPECT_EQ(errorOf([] { Global::create(kAppId); }), "SteamAPI_Init() failed");
    EXPECT_FALSE(Global::acquire());
}

TEST_F(StoreClient, DownloadsAchievementsAndStoresAnUnlockOnTheNextFrame)
{
    Global global = Global::create(kAppId);
    ASSERT_TRUE(global);
    EXPECT_TRUE(Global::acquire());
    // The first update asked for the statistics and delivered them.
    EXPECT_TRUE(global->isLoggedOn());
    ASSERT_EQ(global->getAchievementCount(), 3u);
    EXPECT_EQ(global->getAchievement(1).name, "HEART");
    EXPECT_EQ(global->getAchievement(1).achieved, 1);
    // Index 9 is past the three achievements and gives an empty name.
    EXPECT_EQ(global->getAchievement(9).name, "");

    global->unlockAchievement("FIRST_STEP");
    global->unlockAchievement("NO_SUCH_THING");
    global->unlockAchievement("HEART"); // already achieved: nothing goes out
    // Only FIRST_STEP is set: the unknown name and the already achieved HEART send nothing, and
    // the store itself waits for the next frame.
    EXPECT_EQ(store::setAchievementCount(), 1u);
    EXPECT_EQ(store::storeStatsCount(), 0u);
    pump();
    EXPECT_EQ(store::storeStatsCount(), 1u);
    EXPECT_EQ(store::readAchievementFile(), (AchievementList{{"FIRST_STEP", true}, {"HEART", true}, {"BOSS", false}}));
    // A second frame with nothing new stores nothing more.
    pump();
    EXPECT_EQ(store::storeStatsCount(), 1u);
    global.release();
    EXPECT_FALSE(Global::acquire());
}

TEST_F(StoreClient, UnlocksBeforeTheStatisticsArriveAreSentOnceTheyDo)
{
    store::Faults faults;
    faults.loggedOff = true;
    store::setFaults(faults);
    Global global = Global::create(kAppId);
    EXPECT_FALSE(global->isLoggedOn());
    EXPECT_EQ(global->getAchievementCount(), 0u);
    // While logged off, unlocks are only held; the repeated BOSS is later sent once.
    global->unlockAchievement("BOSS");
    global->unlockAchievement("BOSS");
    global->unlockAchievement("HEART");
    pump();
    // Nothing is set before the statistics arrive.
    EXPECT_EQ(store::setAchievementCount(), 0u);

    store::setFaults({}); // the user logs on: statistics are requested and arrive
    pump();
    EXPECT_TRUE(global->isLoggedOn());
    EXPECT_EQ(global->getAchievementCount(), 3u);
    // One more frame sends the held unlocks.
    pump();
    // BOSS once; HEART was already achieved.
    EXPECT_EQ(store::setAchievementCount(), 1u);
    EXPECT_EQ(store::storeStatsCount(), 1u);
    EXPECT_EQ(store::readAchievementFile(), (AchievementList{{"FIRST_STEP", false}, {"HEART", true}, {"BOSS", true}}));
}

TEST_F(StoreClient, AFailedStoreIsTriedAgainAndUnlocksWaitForTheRequestInFlight)
{
    Global global = Global::create(kAppId);
    store::Faults faults;
    faults.statsWriteFails = true;
    store::setFaults(faults);
    global->unlockAchievement("FIRST_STEP");
    pump(); // stores; "stored" arrives with a failure
    EXPECT_EQ(store::storeStatsCount(), 1u);
    store::setFaults({});
    pump(); // tried again
    EXPECT_EQ(store::storeStatsCount(), 2u);
    EXPECT_EQ(store::readAchievementFile()[0], (std::pair<std::string, bool>{"FIRST_STEP", true}));

    // The failure has been retried, so this unlock goes out on the next frame as the third store.
    global->unlockAchievement("BOSS");
    pump();
    EXPECT_EQ(store::storeStatsCount(), 3u);
    EXPECT_EQ(store::readAchievementFile()[2], (std::pair<std::string, bool>{"BOSS", true}));
}

TEST_F(StoreClient, RefusedStoreRequestsThrowFromTheFrame)
{
    Global global = Global::create(kAppId);
    global->unlockAchievement("BOSS");
    store::Faults faults;
    faults.storeStatsFails = true;
    store::setFaults(faults);
    // The refusal comes out as an exception from the frame, not from unlockAchievement.
    EXPECT_EQ(errorOf([] { pump(); }), "ISteamUserStats::StoreStats() failed");
    faults = {};
    faults.requestStatsFails = true;
    // While logged off, the next frame asks for statistics, and that request is refused.
    faults.loggedOff = true;
    store::setFaults(faults);
    EXPECT_EQ(errorOf([] { pump(); }), "ISteamUserStats::RequestCurrentStats() failed");
}

TEST_F(StoreClient, OverlayBigScreenModeAndUserId)
{
    // SteamTenfoot set to 1 turns big screen mode on for the next client.
    Zentrel::setEnvironmentVariable("SteamTenfoot", "1");
    {
        Global global = Global::create(kAppId);
        EXPECT_TRUE(global->isBigPicture());
        EXPECT_FALSE(global->isOverlayActive());
        store::simulateOverlay(true);
        pump();
        EXPECT_TRUE(global->isOverlayActive());
        EXPECT_NE(Zentrel::Steam::getUserId(), 0u);
        // The bits that userIdFromStoreId clears must be zero in the id handed out.
        EXPECT_EQ(Zentrel::Steam::getUserId() & 0x000FFFFF00000000ull, 0u);
    }
    // Any other value, an empty one or none at all leaves big screen mode off.
    for (const char* value : {"10", "", static_cast<const char*>(nullptr)})
    {
        Zentrel::setEnvironmentVariable("SteamTenfoot", value);
        Global global = Global::create(kAppId);
        EXPECT_FALSE(global->isBigPicture()) << (value ? value : "unset");
    }
    // Once every Global is gone, the user id reads 0.
    EXPECT_EQ(Zentrel::Steam::getUserId(), 0u); // no store client any more
}

TEST(StoreLanguage, TableLookupIgnoresCaseAndUnknownNamesGiveNothing)
{
    // Codes pack two letters with the first in the high byte; lookup ignores case, and unknown or
    // empty names give 0.
    EXPECT_EQ(Zentrel::Steam::findStoreLanguageCode("KoReAnA"), ('k' << 8) | 'o');
    EXPECT_EQ(Zentrel::Steam::findStoreLanguageCode("korean"), ('k' << 8) | 'o');
    EXPECT_EQ(Zentrel::Steam::findStoreLanguageCode("brazilian"), ('p' << 8) | 't');
    EXPECT_EQ(Zentrel::Steam::findStoreLanguageCode("ukrainian"), ('u' << 8) | 'k');
    EXPECT_EQ(Zentrel::Steam::findStoreLanguageCode("klingon"), 0);
    EXPECT_EQ(Zentrel::Steam::findStoreLanguageCode(""), 0);
}

TEST_F(StoreClient, StoreLanguageIsHandedOnOnlyWhenKnown)
{
    // The store's name for the language maps to zh, which is then handed on.
    store::setCurrentGameLanguage("TCHINESE");
    Global::create(kAppId);
    EXPECT_EQ(Zentrel::Steam::getStoreLanguageCode(), ('z' << 8) | 'h');
}

TEST_F(StoreClient, StoreLanguageSelectsTheGameLanguage)
{
    // With English and German supported, the store's German selects the game language.
    Zentrel::Language::setSupported({('e' << 8) | 'n', ('d' << 8) | 'e'});
    store::setCurrentGameLanguage("German");
    Global::create(kAppId);
    EXPECT_STREQ(Zentrel::Language::getCode(), "de");
    EXPECT_STREQ(Zentrel::Language::getName(), "German");
}

TEST(StoreUserId, InstanceBitsAreCleared)
{
    // Bits 32 to 51 are cleared, while bits 52 and up and the low 32 bits are kept.
    const uint64_t storeId = (uint64_t{1} << 56) | (uint64_t{4} << 52) | (uint64_t{0xABCDE} << 32) | 0x12345678u;
    EXPECT_EQ(Zentrel::Steam::userIdFromStoreId(storeId), (uint64_t{1} << 56) | (uint64_t{4} << 52) | 0x12345678u);
}
