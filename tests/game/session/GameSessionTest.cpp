/*
 * Runs whole sessions through the fixture's play loop and checks what each one leaves behind.
 * Per-frame scripts and onceVisible callbacks act on the live World. The tests check three things:
 * each way out of play yields its own session result and leaves no session, loot tables or volumes
 * behind; the start mode decides the starting health; a warp inside the same level reuses the
 * running context, while a warp to another level builds a new one.
 */
#include "game/app/Session.h"
#include "tests/game/session/SessionFixture.h"
#include "tools/datakit/LootTableWriter.h"

#include <gtest/gtest.h>

using session_test::SessionTest;

using GameSessionTest = SessionTest;

TEST_F(GameSessionTest, EachWayOutOfPlayGivesItsResult)
{
    writePlainRoom("Harbour");
    // One loot table is written, so LootTable::count() reads 1 while the room plays and must fall
    // back to 0 once the session has ended.
    resourceDir.write("LootTable.txt", datakit::writeLootTable({{7, {{57, 100}}}}));
    const struct
    {
        const char* name;
        std::function<void(World&)> end;
        int32_t result;
    } cases[] = {
        {"game over", [](World& world) { world.gameOverRequest = 1; }, kSessionGameOver},
        {"ending", [](World& world) { world.creditsRequested = 1; }, kSessionCredits},
        {"island exit", [](World& world) { world.islandExitRequest = 1; }, kSessionIslandSelect},
        {"quit from the pause menu", [this](World&) { input.pad = GameControls::PadStart; }, kSessionTitle},
        {"a scene fades out without a warp", [](World&) { Transition::fadeOut(); }, kSessionTitle},
    };
    // This is the fixture's answer to the pause menu. With it, the Start press in the quit case
    // leaves the session for the title.
    pauseChoice = 1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        int32_t tablesDuringPlay = -1;
        uint8_t inSession = 0;
        // These are sampled once the room is fully shown, so they read the state inside play
        // rather than before it starts.
        onceVisible([&](World& world) {
            tablesDuringPlay = LootTable::count();
            inSession = g_inGameSession;
            c.end(world);
        });
        EXPECT_EQ(play("Harbour"), c.result);
        EXPECT_EQ(tablesDuringPlay, 1);
        EXPECT_EQ(inSession, 1);
        EXPECT_EQ(g_inGameSession, 0);
        EXPECT_EQ(LootTable::count(), 0);
        EXPECT_EQ(GetGameVolumeCount(), 0u);
        EXPECT_EQ(GetMusicVolumeCount(), 0u);
        EXPECT_TRUE(Transition::isFadedOut());
    }
    // A door result below zero, such as -1 or -9, falls back to the title.
    EXPECT_EQ(sessionResultForDoor(-1), kSessionTitle);
    EXPECT_EQ(sessionResultForDoor(-9), kSessionTitle);
}

TEST_F(GameSessionTest, TheStartModeSetsTheHealth)
{
    writePlainRoom("Harbour");
    const struct
    {
        uint8_t mode;
        uint8_t heartContainers;
        uint8_t before;
        uint8_t expected;
    } cases[] = {
        {kSessionModeOther, 0, 0, 8},      // after a game over
        {kSessionModeOther, 0, 5, 5},
        {kSessionModeNewGame, 3, 17, 8},
        {kSessionModeContinue, 3, 2, 20},  // (3 + 2) x 4
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.mode));
        SaveData::getCurrentSlot().setU8(SaveSlot::HeartContainers, c.heartContainers);
        Global::setHealth(c.before, false);
        int health = -1;
        script = [&](World& world, int) {
            health = Global::getHealth();
            world.gameOverRequest = 1;
        };
        // Worked case: in continue mode with 3 containers, health becomes (3 + 2) x 4 = 20,
        // whatever it was before. A new game gives 8 regardless of containers.
        EXPECT_EQ(play("Harbour", 0, c.mode), kSessionGameOver);
        EXPECT_EQ(health, c.expected);
    }
}

TEST_F(GameSessionTest, AWarpWithinTheLevelKeepsTheContextAndAnotherLevelBuildsANewOne)
{
    writePlainRoom("Harbour");
    writePlainRoom("Cove");
    struct Arrival
    {
        std::string level;
        int32_t door;
        uint16_t marker; // left on the player part by the first room
        float x;
        float y;
    };
    std::vector<Arrival> arrivals;
    script = [&](World& world, int frame) {
        // The frame count starts over with each room, so frame 1 records one arrival per room
        // start, three in all.
        if (frame == 1)
            arrivals.push_back({world.getLevelName(), world.entryDoor, playerOf(world).savePointId, world.warp.x,
                                world.warp.y});
        // Waits while the room is fading, a warp is pending or an exit is already asked for, so
        // each room issues at most one request.
        if (!Transition::isFullyVisible() || world.warp.level[0] != '\0' || world.islandExitRequest)
            return;
        if (world.getLevelName() == "Cove")
            world.islandExitRequest = 1;
        else if (world.entryDoor == 0)
        {
            // This marker is set before the warp to door 2. It is still 77 on arrival only if that
            // player part was kept.
            playerOf(world).savePointId = 77;
            warpTo(world, "Harbour", 2);
        }
        else
            warpTo(world, "Cove", 1);
    };
    EXPECT_EQ(play("Harbour"), kSessionIslandSelect);
    ASSERT_EQ(arrivals.size(), 3u);
    EXPECT_EQ(arrivals[0].level, "Harbour");
    EXPECT_EQ(arrivals[0].door, 0);
    EXPECT_EQ(arrivals[1].level, "Harbour");
    EXPECT_EQ(arrivals[1].door, 2);
    EXPECT_EQ(arrivals[1].marker, 77) << "the same context runs the room again";
    EXPECT_EQ(arrivals[1].x, 3.0f);
    EXPECT_EQ(arrivals[1].y, 4.0f);
    EXPECT_EQ(arrivals[2].level, "Cove");
    EXPECT_EQ(arrivals[2].door, 1);
    EXPECT_EQ(arrivals[2].marker, 0) << "another level gets a new context";
}
