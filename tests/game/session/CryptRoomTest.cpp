// The sample crypt, played in the real room loop with the island's own files: the bat
// girl throws her ball and chain, the fake graves wake and walk, the harem guard keeps
// its watch, and a heroine it catches is sent to the guards' quarters.
#include "engine/Core/Volume.h"
#include "game/app/Transition.h"
#include "game/enemies/BatGal.h"
#include "game/enemies/FakeGrave.h"
#include "game/enemies/HaremGuard.h"
#include "game/world/AutoStart.h"
#include "tests/game/session/SampleRoomFixture.h"
#include "tools/make-sample-data/EnemyArt.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{

constexpr const char* kCrypt = "LHI_CRYPT";

class CryptRoomTest : public session_test::SampleRoomTest
{
protected:
    void SetUp() override
    {
        SampleRoomTest::SetUp();
        registerEnemyCreators();
        useSampleRoom(kCrypt, sample_data::appendEnemyFiles);
        writeSampleRoom(HaremGuard::kCaughtLevel);
    }

    // Once the room is shown and its volumes are in, every record of the crypt's foes
    // spawns (the record pass does the same; a record with a live entity spawns nothing more).
    static bool spawnWhenShown(World& world)
    {
        if (!Transition::isFullyVisible() || Zentrel::Volume::isAnyLoading())
            return false;
        for (const auto& record : world.getRecords())
            if (record->entityType == BatGal::kEntityType || record->entityType == FakeGrave::kEntityType ||
                record->entityType == HaremGuard::kEntityType)
                record->spawn();
        return true;
    }
};

} // namespace

TEST_F(CryptRoomTest, TheBatGirlThrowsTheGravesWakeAndTheGuardKeepsItsWatch)
{
    constexpr int kFrames = 900;
    bool spawned = false;
    size_t gals = 0, graves = 0, guards = 0;
    int mostLinks = 0;
    std::set<int32_t> galStates, graveStates, guardStates;
    script = [&](World& world, int frame) {
        if (!spawned && (spawned = spawnWhenShown(world)))
        {
            gals = all<BatGal>(world).size();
            graves = all<FakeGrave>(world).size();
            guards = all<HaremGuard>(world).size();
        }
        for (BatGal* gal : all<BatGal>(world))
        {
            galStates.insert(gal->getState());
            mostLinks = std::max<int>(mostLinks, gal->linkCount);
        }
        for (FakeGrave* grave : all<FakeGrave>(world))
            graveStates.insert(grave->getState());
        for (HaremGuard* guard : all<HaremGuard>(world))
            guardStates.insert(guard->getState());
        const bool seen = mostLinks > 1 && graveStates.count(FakeGrave::kStateWalk) &&
                          guardStates.count(HaremGuard::kStateTurning);
        if (frame == kFrames || seen)
            world.creditsRequested = 1;
    };
    play(kCrypt);
    ASSERT_TRUE(spawned);
    EXPECT_LT(worldFrame, kFrames);
    EXPECT_EQ(gals, 1u);
    EXPECT_EQ(graves, 2u);
    EXPECT_EQ(guards, 1u);
    EXPECT_TRUE(galStates.count(BatGal::kStateWalk)) << "she walked to the heroine";
    EXPECT_GT(mostLinks, 1) << "and threw her ball, its chain growing";
    EXPECT_TRUE(graveStates.count(FakeGrave::kStatePopUp)) << "the grave near the door woke";
    EXPECT_TRUE(guardStates.count(HaremGuard::kStateTurning));
    EXPECT_FALSE(guardStates.count(HaremGuard::kStateCaught)) << "the heroine by the door is out of its sight";
}

TEST_F(CryptRoomTest, TheGuardCatchesAHeroineWhoWalksIntoItAndSendsHerToTheQuarters)
{
    constexpr int kFrames = 600;
    bool spawned = false;
    // Frames counted across both rooms.
    int frames = 0;
    int caughtAt = 0;
    int arrivedAt = 0;
    script = [&](World& world, int) {
        const int frame = ++frames;
        if (!spawned && (spawned = spawnWhenShown(world)))
        {
            // Out of the bat girl's way, she stands against the guard.
            for (BatGal* gal : all<BatGal>(world))
                gal->removeSelf();
            heroineOf(world).setPosition({29.5f, 2.0f});
        }
        for (HaremGuard* guard : all<HaremGuard>(world))
            if (!caughtAt && guard->getState() == HaremGuard::kStateCaught)
                caughtAt = frame;
        if (!arrivedAt && world.getLevelName() == std::string(HaremGuard::kCaughtLevel))
            arrivedAt = frame;
        if (frame == kFrames || (arrivedAt && frame > arrivedAt + 10))
            world.creditsRequested = 1;
    };
    play(kCrypt);
    ASSERT_TRUE(spawned);
    EXPECT_EQ(levels, (std::vector<std::string>{kCrypt, HaremGuard::kCaughtLevel}));
    ASSERT_GT(caughtAt, 0);
    EXPECT_GE(arrivedAt - caughtAt, 100) << "held for the catch's hundred ticks, then sent";
}
