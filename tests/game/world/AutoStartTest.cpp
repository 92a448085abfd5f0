/*
 * Tests AutoStart records created in a World and what their init derives from type, flags and
 * parameters. Each test starts from a fresh Global, an erased save slot 0 and a new World. The
 * made helper creates a record at (10, 4), sets its flag and parameter fields, then runs init.
 * init is checked for the behaviour flags of each type, the stored player start, cage placement,
 * room draining for switches and waking spawners from the save. The last two tests cover the
 * world's camera shake and its level music lookup.
 */
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/world/AutoStart.h"
#include "game/world/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

class AutoStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Global::create();
        SaveData::selectSlot(0);
        // The slot is erased before the World is built, so save entries such as defeated cursed
        // bats start clear in each test.
        SaveData::getCurrentSlot().erase(true);
        world = std::make_unique<World>(nullptr, "Harbour.kxlb", "Harbour", nullptr);
    }

    // Fields are set before init, which reads them.
    AutoStart& made(int32_t type, uint32_t flags = 0, uint8_t p0 = 0, uint8_t p1 = 0, uint16_t p3 = 0)
    {
        AutoStart& record = AutoStart::create(*world, type, 10.0f, 4.0f, 18, false);
        record.flags = flags;
        record.p0 = p0;
        record.p1 = p1;
        record.p3 = p3;
        record.init();
        return record;
    }

    std::unique_ptr<World> world;
};

// spawnAtStart, respawns, despawns, dormant, snapsToFloor.
std::vector<int> flagsOf(const AutoStart& r)
{
    return {r.spawnAtStart, r.respawns, r.despawns, r.dormant, r.snapsToFloor};
}

} // namespace

TEST_F(AutoStartTest, ANewRecordTakesTheWorldsRunningNumberAndItsDefaults)
{
    AutoStart& first = AutoStart::create(*world, kEntityType_Crab, 1.0f, 2.0f, 7, false);
    AutoStart& second = AutoStart::create(*world, kEntityType_Crab, 1.0f, 2.0f, 7, false);
    // Indexes count up from 0 in creation order within one world.
    EXPECT_EQ(first.index, 0);
    EXPECT_EQ(second.index, 1);
    EXPECT_EQ(first.respawns, 1);
    EXPECT_EQ(first.despawns, 1);
    EXPECT_EQ(first.tint, 0xFFFFFFu);
    EXPECT_EQ(first.sceneRectId, 0);
    EXPECT_EQ(first.entity, nullptr);
    EXPECT_EQ(&first.getWorld(), world.get());
    // Removing the entity for good finishes a record only when it does not respawn.
    first.onEntityRemoved();
    EXPECT_EQ(first.done, 0);
    first.respawns = 0;
    first.onEntityRemoved();
    EXPECT_EQ(first.done, 1);
}

TEST_F(AutoStartTest, InitSetsTheFlagsOfEachType)
{
    const struct
    {
        int32_t type;
        std::vector<int> flags; // spawnAtStart, respawns, despawns, dormant, snapsToFloor
    } cases[] = {
        {kEntityType_Crab, {0, 1, 1, 0, 1}},
        {kEntityType_Bat, {0, 1, 1, 0, 0}},
        {kEntityType_AmbientSoundPlayer, {1, 0, 0, 0, 0}},
        {242, {1, 0, 0, 0, 0}},
        {134, {0, 0, 1, 0, 0}},
        {153, {0, 0, 1, 0, 0}},
        {172, {0, 0, 0, 0, 0}},
        {253, {0, 0, 0, 0, 1}},
        {kEntityType_DashSpawnerPickup, {0, 0, 0, 1, 1}},
        {kEntityType_DashSpawnerCursedBat, {0, 0, 0, 1, 1}},
        {kEntityType_HaremGuard, {0, 1, 1, 0, 1}},
    };
    // Each case gets its own record in the same world, and its flags are read right after init.
    for (const auto& c : cases)
        EXPECT_EQ(flagsOf(made(c.type)), c.flags) << c.type;
}

TEST_F(AutoStartTest, ThePlayerStartIsStoredAndItsRecordIsDone)
{
    const AutoStart& start = made(kEntityType_Player);
    EXPECT_EQ(world->getPlayerStart(), (Zentrel::Render::Vec2{10.0f, 4.0f}));
    EXPECT_EQ(start.done, 1);
    EXPECT_EQ(start.respawns, 0);
}

TEST_F(AutoStartTest, CagesMoveByTheirMirrorFlag)
{
    const AutoStart& mirrored = made(kEntityType_CageDecoy, 1);
    // Mirror flag 1 moves the record from x 10 to 2.5, puts it in group 1 and clears its flags.
    // Flag 2 keeps the flags and only shifts x by half a tile, to 10.5.
    EXPECT_FLOAT_EQ(mirrored.x, 2.5f);
    EXPECT_EQ(mirrored.group, 1);
    EXPECT_EQ(mirrored.flags, 0u);
    const AutoStart& plain = made(206, 2);
    EXPECT_FLOAT_EQ(plain.x, 10.5f);
    EXPECT_EQ(plain.group, 0);
    EXPECT_EQ(plain.flags, 2u);
}

TEST_F(AutoStartTest, ASwitchInItsDrainingStateDrainsTheRoom)
{
    const struct
    {
        bool on;
        uint8_t p1;
        uint16_t p3;
        uint16_t events;
    } cases[] = {{true, 0, 2, 2}, {false, 1, 2, 2}, {true, 1, 2, 0}, {false, 0, 2, 0}, {true, 0, 1, 0}};
    for (const auto& c : cases)
    {
        // Reset for each case so that each check sees only what that case's record adds.
        world->eventFlags = 0;
        Global::setSwitch(3, c.on);
        made(kEntityType_Switch, 0, 3, c.p1, c.p3);
        EXPECT_EQ(world->eventFlags, c.events) << c.on << " " << int(c.p1) << " " << c.p3;
    }
}

TEST_F(AutoStartTest, ACursedBatSpawnerWakesOnceItsBatIsDefeated)
{
    SaveData::getCurrentSlot().setCursedBatDefeated(5, true);
    EXPECT_EQ(made(kEntityType_DashSpawnerCursedBat, 0, 0, 0, 5).dormant, 0);
    EXPECT_EQ(made(kEntityType_DashSpawnerCursedBat, 0, 0, 0, 6).dormant, 1);
    // Numbers past the save's bats are never looked up.
    EXPECT_EQ(made(kEntityType_DashSpawnerCursedBat, 0, 0, 0, 61).dormant, 1);
}

TEST_F(AutoStartTest, TheWorldOwnsItsCameraShakeWhichSwingsBackAndDecays)
{
    CameraShake& shake = *world->getCameraShake();
    EXPECT_EQ(shake.dx, 0.0f);
    shake.dx = 1.0f;
    shake.dy = -0.5f;
    shake.step();
    // Each step flips the sign and keeps 0.8 of the size: 1 becomes -0.8 and -0.5 becomes 0.4.
    EXPECT_FLOAT_EQ(shake.dx, -0.8f);
    EXPECT_FLOAT_EQ(shake.dy, 0.4f);
    shake.randomSign = 1;
    shake.step();
    // With randomSign set the sign is not fixed, so only the size, 0.8 × 0.8 = 0.64, is checked.
    EXPECT_FLOAT_EQ(std::fabs(shake.dx), 0.64f);
}

TEST_F(AutoStartTest, TheRoomsMusicComesFromTheTablesUnlessSet)
{
    const char text[] = "LHI_01_music = 7\nID_01_music = 4";
    // The length leaves out the string's terminating null.
    Global::loadConfigText(text, sizeof text - 1);
    EXPECT_EQ(World(nullptr, "LHI_01.kxlb", "LHI_01", nullptr).getLevelMusic(), 7);
    // The area's entry room is silent until the story opens it.
    EXPECT_EQ(World(nullptr, "ID_01.kxlb", "ID_01", nullptr).getLevelMusic(), -1);
    // No music entry for Harbour was loaded, so it reads -1 until setLevelMusic sets a value.
    EXPECT_EQ(world->getLevelMusic(), -1);
    world->setLevelMusic(3);
    EXPECT_EQ(world->getLevelMusic(), 3);
}
