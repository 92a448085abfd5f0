#include "engine/Core/Random.h"
#include "game/app/LootTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace
{

void load(const char* text)
{
    LootTable::loadFromText(text, std::strlen(text));
}

// Sets the generator so that its next value is exactly r, and so randomInt(100) returns r.
void seedForRoll(int r)
{
    Zentrel::globalRandom().z = 0;
    Zentrel::globalRandom().w = static_cast<uint32_t>(r) << 16;
}

} // namespace

TEST(LootTable, ThresholdsChooseTheFirstEntryAboveTheRoll)
{
    load("1 7 3 57 50 60 80 61 100");
    const std::map<int, int> expected{{0, 57}, {49, 57}, {50, 60}, {79, 60}, {80, 61}, {99, 61}};
    for (const auto& [r, item] : expected)
    {
        seedForRoll(r);
        EXPECT_EQ(LootTable::roll(7), item) << r;
    }
}

TEST(LootTable, NoEntryAboveTheRollOrNoTableGivesNothing)
{
    load("2 4 1 57 30 4 1 58 100");
    seedForRoll(30);
    EXPECT_EQ(LootTable::roll(4), 0); // the first table with the id wins

    Zentrel::seedRandom(0);
    const Zentrel::Random before = Zentrel::globalRandom();
    EXPECT_EQ(LootTable::roll(99), 0);
    EXPECT_EQ(Zentrel::globalRandom().z, before.z); // no number drawn

    LootTable::unloadAll();
    EXPECT_EQ(LootTable::count(), 0);
    EXPECT_EQ(LootTable::roll(4), 0);
}

TEST(LootTable, DamagedTextsStopAtTheEndOfTheData)
{
    const struct
    {
        const char* text;
        int32_t tables;
    } cases[] = {
        {"", 0}, {"3", 1}, {"2 1 2 57", 2}, {"1 5 -4", 1}, {"999 1", 3}, {"-3 1 1 57 100", 0},
        // 2^32 + 1: a count past the integers is no wrapped small count.
        {"4294967297 1", 7},
    };
    for (const auto& c : cases)
    {
        load(c.text);
        EXPECT_EQ(LootTable::count(), c.tables) << c.text; // a count is capped by what the data could hold
        seedForRoll(10);
        EXPECT_EQ(LootTable::roll(1), 0) << c.text;
    }
}

TEST(LootTable, FreeEntriesNeverDrop)
{
    load("1 2 2 -1 100 58 100");
    seedForRoll(5);
    EXPECT_EQ(LootTable::roll(2), 58);

    // A free pair leaves its entry for the next pair, so later pairs move up a place
    // and the entries left over at the end stay free.
    load("1 3 4 -1 10 57 50 -1 70 60 90");
    const std::map<int, int> expected{{0, 57}, {49, 57}, {50, 60}, {89, 60}, {90, 0}};
    for (const auto& [r, item] : expected)
    {
        seedForRoll(r);
        EXPECT_EQ(LootTable::roll(3), item) << r;
    }
}
