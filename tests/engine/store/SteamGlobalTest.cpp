#include "engine/Core/Language.h"
#include "engine/store/SteamGlobal.h"

#include "engine/store/StoreLanguage.h"
#include "tests/engine/store/StoreTestSupport.h"

#include "engine/Core/Environment.h"
#include "engine/Core/Exception.h"
#include "engine/Core/MessagePump.h"
#include "platform/Store.h"
#include "tests/support/ErrorText.h"

#include <gtest/gtest.h>

using Zentrel::Steam::Global;
namespace store = platform::store;
using zentrel_test::errorOf;

namespace
{

constexpr uint32_t kAppId = 480;

using AchievementList = std::vector<std::pair<std::string, bool>>;

class StoreClient : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(store::writeAchievementFile({{"FIRST_STEP", false}, {"HEART", true}, {"BOSS", false}}));
    }

    // One frame of the game thread.
    static void pump()
    {
        Zentrel::MessagePump* context = Zentrel::MessagePump::getThreadContext();
        ASSERT_NE(context, nullptr);
        Zentrel::MessagePump::pump(context);
        Zentrel::MessagePump::releaseThreadContext();
    }

    zentrel_test::StoreDirectory directory;
};

} // namespace

TEST_F(StoreClient, AcquireBeforeCreateIsEmptyAndRefusedInitialisationThrows)
{
    EXPECT_FALSE(Global::acquire());
    store::Faults faults;
    faults.initFails = true;
    store::setFaults(faults);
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
    EXPECT_EQ(global->getAchievement(9).name, "");

    global->unlockAchievement("FIRST_STEP");
    global->unlockAchievement("NO_SUCH_THING");
    global->unlockAchievement("HEART"); // already achieved: nothing goes out
    EXPECT_EQ(store::setAchievementCount(), 1u);
    EXPECT_EQ(store::storeStatsCount(), 0u);
    pump();
    EXPECT_EQ(store::storeStatsCount(), 1u);
    EXPECT_EQ(store::readAchievementFile(), (AchievementList{{"FIRST_STEP", true}, {"HEART", true}, {"BOSS", false}}));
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
    global->unlockAchievement("BOSS");
    global->unlockAchievement("BOSS");
    global->unlockAchievement("HEART");
    pump();
    EXPECT_EQ(store::setAchievementCount(), 0u);

    store::setFaults({}); // the user logs on: statistics are requested and arrive
    pump();
    EXPECT_TRUE(global->isLoggedOn());
    EXPECT_EQ(global->getAchievementCount(), 3u);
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
    EXPECT_EQ(errorOf([] { pump(); }), "ISteamUserStats::StoreStats() failed");
    faults = {};
    faults.requestStatsFails = true;
    faults.loggedOff = true;
    store::setFaults(faults);
    EXPECT_EQ(errorOf([] { pump(); }), "ISteamUserStats::RequestCurrentStats() failed");
}

TEST_F(StoreClient, OverlayBigScreenModeAndUserId)
{
    Zentrel::setEnvironmentVariable("SteamTenfoot", "1");
    {
        Global global = Global::create(kAppId);
        EXPECT_TRUE(global->isBigPicture());
        EXPECT_FALSE(global->isOverlayActive());
        store::simulateOverlay(true);
        pump();
        EXPECT_TRUE(global->isOverlayActive());
        EXPECT_NE(Zentrel::Steam::getUserId(), 0u);
        EXPECT_EQ(Zentrel::Steam::getUserId() & 0x000FFFFF00000000ull, 0u);
    }
    for (const char* value : {"10", "", static_cast<const char*>(nullptr)})
    {
        Zentrel::setEnvironmentVariable("SteamTenfoot", value);
        Global global = Global::create(kAppId);
        EXPECT_FALSE(global->isBigPicture()) << (value ? value : "unset");
    }
    EXPECT_EQ(Zentrel::Steam::getUserId(), 0u); // no store client any more
}

TEST(StoreLanguage, TableLookupIgnoresCaseAndUnknownNamesGiveNothing)
{
    EXPECT_EQ(Zentrel::Steam::findStoreLanguageCode("KoReAnA"), ('k' << 8) | 'o');
    EXPECT_EQ(Zentrel::Steam::findStoreLanguageCode("korean"), ('k' << 8) | 'o');
    EXPECT_EQ(Zentrel::Steam::findStoreLanguageCode("brazilian"), ('p' << 8) | 't');
    EXPECT_EQ(Zentrel::Steam::findStoreLanguageCode("ukrainian"), ('u' << 8) | 'k');
    EXPECT_EQ(Zentrel::Steam::findStoreLanguageCode("klingon"), 0);
    EXPECT_EQ(Zentrel::Steam::findStoreLanguageCode(""), 0);
}

TEST_F(StoreClient, StoreLanguageIsHandedOnOnlyWhenKnown)
{
    store::setCurrentGameLanguage("TCHINESE");
    Global::create(kAppId);
    EXPECT_EQ(Zentrel::Steam::getStoreLanguageCode(), ('z' << 8) | 'h');
}

TEST_F(StoreClient, StoreLanguageSelectsTheGameLanguage)
{
    Zentrel::Language::setSupported({('e' << 8) | 'n', ('d' << 8) | 'e'});
    store::setCurrentGameLanguage("German");
    Global::create(kAppId);
    EXPECT_STREQ(Zentrel::Language::getCode(), "de");
    EXPECT_STREQ(Zentrel::Language::getName(), "German");
}

TEST(StoreUserId, InstanceBitsAreCleared)
{
    const uint64_t storeId = (uint64_t{1} << 56) | (uint64_t{4} << 52) | (uint64_t{0xABCDE} << 32) | 0x12345678u;
    EXPECT_EQ(Zentrel::Steam::userIdFromStoreId(storeId), (uint64_t{1} << 56) | (uint64_t{4} << 52) | 0x12345678u);
}
