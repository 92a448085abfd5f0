/*
 * Tests the achievement path against a fake store. Each unlock goes to the store when one is set,
 * and while the store is logged off the unlock is also kept in a 128-slot ring. Each slot holds a
 * key built from the user id and the achievement name, and a name is kept once per user. The ring
 * goes to and from a 516-byte record and is replayed to its own user on resend. Armed ids and the
 * counter are checked at the end.
 */
#include "engine/Core/Hash.h"
#include "game/app/Achievements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// Keeps every id it is sent, in order, and marks the matching list entry achieved, so a test sees
// both what was sent and what the store already counts as done.
class FakeStore : public AchievementStore
{
public:
    void unlockAchievement(const char* id) override
    {
        unlocked.push_back(id);
        for (Entry& e : list)
            if (e.name == id)
                e.achieved = true;
    }
    bool isLoggedOn() const override { return loggedOn; }
    uint64_t userId() const override { return user; }
    std::vector<Entry> achievements() const override { return list; }

    bool loggedOn = false;
    // Non-zero bytes at both ends, so the byte order used in the key shows in the result.
    uint64_t user = 0x0110000100000001ull;
    std::vector<Entry> list{{"SpeedRunner", false}, {"TenTickles", false}, {"Ret2Go", false}};
    std::vector<std::string> unlocked;
};

struct AchievementsTest : testing::Test
{
    // An all-zero record empties the ring and sets its index to 0, and disarm clears any armed id,
    // so every test starts alike. The store is set last.
    void SetUp() override
    {
        std::vector<uint8_t> empty(Achievements::kRecordSize, 0);
        Achievements::readPastUnlocks(empty.data());
        Achievements::disarm();
        Achievements::setStore(&store);
    }
    void TearDown() override { Achievements::setStore(nullptr); }

    int ringEntries() const
    {
        // Slots holding zero count as empty.
        const uint32_t* ring = Achievements::pastUnlockRing();
        return static_cast<int>(std::count_if(ring, ring + Achievements::kRingSize, [](uint32_t k) { return k != 0; }));
    }

    FakeStore store;
};

} // namespace

TEST_F(AchievementsTest, WithoutAStoreNothingHappens)
{
    Achievements::setStore(nullptr);
    Achievements::unlock("SpeedRunner");
    EXPECT_EQ(ringEntries(), 0);
}

TEST_F(AchievementsTest, LoggedOffUnlocksAreRememberedOnce)
{
    // Two unlocks of one id reach the store twice but take one ring slot. The index moves from 0
    // to 1 before the key is stored, so the key lands in slot 1.
    Achievements::unlock("SpeedRunner");
    Achievements::unlock("SpeedRunner");
    EXPECT_EQ(store.unlocked.size(), 2u);
    EXPECT_EQ(ringEntries(), 1);
    EXPECT_EQ(Achievements::pastUnlockIndex(), 1u);

    // The key is the hash of the user id's eight bytes, lowest first, plus the hash of the
    // achievement name.
    uint8_t userBytes[8];
    for (int i = 0; i < 8; ++i)
        userBytes[i] = static_cast<uint8_t>(store.user >> (8 * i));
    EXPECT_EQ(Achievements::pastUnlockRing()[1],
              Zentrel::hashBytes(userBytes, 8) + Zentrel::hashString("SpeedRunner"));

    // Once logged on, unlocks still go to the store but no longer go into the ring.
    store.loggedOn = true;
    Achievements::unlock("TenTickles");
    EXPECT_EQ(ringEntries(), 1);
}

TEST_F(AchievementsTest, RingWrapsAfterEntry127)
{
    // Starting from index 0, id0 to id126 fill slots 1 to 127. The ring then wraps: id127 goes to
    // slot 0, id128 to slot 1 and id129 to slot 2, which leaves the index at 2.
    for (int i = 0; i < 130; ++i)
        Achievements::unlock(("id" + std::to_string(i)).c_str());
    EXPECT_EQ(Achievements::pastUnlockIndex(), 2u);
    EXPECT_EQ(Achievements::pastUnlockRing()[0], Achievements::pastUnlockKey(store.user, "id127"));
    EXPECT_EQ(Achievements::pastUnlockRing()[1], Achievements::pastUnlockKey(store.user, "id128"));
}

TEST_F(AchievementsTest, ResendDeliversOnlyThisUsersUnlocksOnce)
{
    // Two entries under two users. The store's own record is then cleared, so a resend is the only
    // way an unlock can reach it.
    Achievements::unlock("SpeedRunner");
    store.user = 99;
    Achievements::unlock("TenTickles");
    store.unlocked.clear();
    for (auto& e : store.list)
        e.achieved = false;

    Achievements::resendPastUnlocks(); // still logged off
    EXPECT_TRUE(store.unlocked.empty());

    store.loggedOn = true;
    store.user = 0x0110000100000001ull;
    Achievements::resendPastUnlocks();
    EXPECT_EQ(store.unlocked, (std::vector<std::string>{"SpeedRunner"}));
    EXPECT_EQ(ringEntries(), 1); // the other user's entry stays
    // A second resend sends nothing new.
    Achievements::resendPastUnlocks();
    EXPECT_EQ(store.unlocked.size(), 1u);
}

TEST_F(AchievementsTest, RecordRoundTripsAndTheStoredIndexIsKeptInRange)
{
    // The record is 128 four-byte keys (512 bytes) followed by the index, lowest byte first, so
    // one unlock makes byte 512 equal 1.
    Achievements::unlock("Ret2Go");
    std::vector<uint8_t> record;
    Achievements::writePastUnlocks(record);
    ASSERT_EQ(record.size(), 516u);
    EXPECT_EQ(record[512], 1);

    // An index of 0xFFFF read back must still fall inside the ring, and the key stored before
    // survives the read.
    record[512] = 0xFF;
    record[513] = 0xFF;
    Achievements::readPastUnlocks(record.data());
    EXPECT_LT(Achievements::pastUnlockIndex(), 128u);
    EXPECT_EQ(ringEntries(), 1);
}

TEST_F(AchievementsTest, ArmedIdCompletesWithoutRegardToCase)
{
    // The armed id is matched without regard to case and reaches the store spelled as it was
    // armed. A mismatch sends nothing but still disarms.
    store.loggedOn = true;
    Achievements::arm("NothingButAShade");
    Achievements::completeArmed("nothingbutashade");
    EXPECT_EQ(store.unlocked, (std::vector<std::string>{"NothingButAShade"}));
    EXPECT_EQ(Achievements::getArmed(), nullptr);

    Achievements::arm("FoolMeOnce");
    Achievements::completeArmed("Other");
    EXPECT_EQ(store.unlocked.size(), 1u);
    EXPECT_EQ(Achievements::getArmed(), nullptr);

    Achievements::resetCounter();
    EXPECT_EQ(Achievements::incrementCounter(), 1u);
    EXPECT_EQ(Achievements::incrementCounter(), 2u);
}
