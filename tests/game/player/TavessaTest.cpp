/*
 * Spawns the heroine through the shared fixture and checks what her construction reads and sets
 * up: footstep names, config tunables, first-session gifts, dungeon and level-name rules,
 * save-slot variants and upgrades, and a few state queries and commands. Every test arranges
 * globals, config text or the save slot first and then calls spawn(). The order matters, because
 * changes made after spawning reach her only through explicit calls such as refreshUpgrades or
 * syncAbilities.
 */
#include "game/player/InventoryManager.h"
#include "tests/game/player/HeroineFixture.h"
#include "tests/support/ErrorText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

using TavessaTest = heroine_test::HeroineTest;

// Loot id under which the inventory counts the potions given on a session's first spawn.
constexpr int32_t kLootMajorPotion = 14;

} // namespace

TEST_F(TavessaTest, FootstepsComeFromTheLevelsRowElseTheGenericNames)
{
    // LHI_01 has its own footstep row, so index 0 gives a sand name and index 11 a reed name
    // instead of the generic list.
    Tavessa& inRow = spawn("LHI_01.kxlb", "LHI_01");
    const std::string normal = inRow.getFootstepName(0);
    // rfind at position 0 only matches at the start, so this is a prefix test that leaves the
    // numbered suffix open.
    EXPECT_EQ(normal.rfind("footstep_sand_", 0), 0u) << normal;
    EXPECT_EQ(inRow.getFootstepName(11), "footstep_reed_03");
    EXPECT_NE(std::find(audio.loads.begin(), audio.loads.end(), normal + ".wave"), audio.loads.end())
        << "each name is loaded as a wave";

    // Harbour has no row of its own, so the indices fall back to the generic names below, three
    // each of grass, gravel, wood and leaves in that order.
    Tavessa& generic = spawn("Harbour.kxlb", "Harbour");
    const char* const expected[] = {"footstep_grass_01",  "footstep_grass_02",  "footstep_grass_03",
                                    "footstep_gravel_01", "footstep_gravel_02", "footstep_gravel_03",
                                    "footstep_wood_01",   "footstep_wood_02",   "footstep_wood_03",
                                    "footstep_leaves_01", "footstep_leaves_02", "footstep_leaves_03"};
    for (uint32_t i = 0; i < Tavessa::kFootstepCount; ++i)
        EXPECT_EQ(generic.getFootstepName(i), expected[i]) << i;
}

TEST_F(TavessaTest, TunablesReadPixelsAsTilesAndDefaultToZeroWithIdleHurtFour)
{
    // With no config text loaded, each speed reads as zero, IdleHurt is 4 and the body's gravity
    // stays zero.
    const Tavessa::Tunables& none = spawn().getTunables();
    EXPECT_EQ(none.RunSpeed, 0.0f);
    EXPECT_EQ(none.WalkSpeed, 0.0f);
    EXPECT_EQ(none.DashSpeed, 0.0f);
    EXPECT_EQ(none.JumpVelocity, 0.0f);
    EXPECT_EQ(none.IdleHurt, 4);
    EXPECT_EQ(heroine->getGravity(), 0.0f);

    const char config[] = "Tavessa_RunSpeed = 4.0\nTavessa_Gravity = -0.4\nTavessa_StickRun = 0.8\n"
                          "Tavessa_SlowFall_MaxRisingVel = 0.2\nTavessa_IdleHurt = 6\nTavessa_BackDashTimeout = 20\n";
    // sizeof counts the array's terminating zero, so one is taken off to pass only the text.
    Global::loadConfigText(config, sizeof config - 1);
    Tavessa& tuned = spawn();
    // Distances are divided by 16, so RunSpeed 4.0 becomes 0.25 and Gravity -0.4 becomes -0.025,
    // while StickRun, SlowFall_MaxRisingVel and the integer values pass through unchanged.
    EXPECT_FLOAT_EQ(tuned.getTunables().RunSpeed, 0.25f);
    EXPECT_FLOAT_EQ(tuned.getTunables().Gravity, -0.025f);
    EXPECT_FLOAT_EQ(tuned.getGravity(), -0.025f) << "the body falls with her own gravity";
    EXPECT_FLOAT_EQ(tuned.getTunables().StickRun, 0.8f) << "stick thresholds are used as read";
    EXPECT_FLOAT_EQ(tuned.getTunables().SlowFall_MaxRisingVel, 0.2f);
    EXPECT_EQ(tuned.getTunables().IdleHurt, 6);
    EXPECT_EQ(tuned.backdashTimeout, 20);
}

TEST_F(TavessaTest, OnlyTheFirstHeroineOfASessionAddsAHeartContainerAndFourPotions)
{
    // Clearing the session flag makes the next spawn count as the first heroine of the session.
    Global::setHeroineInitialised(0);
    SaveSlot& slot = SaveData::getCurrentSlot();
    slot.setU8(SaveSlot::HeartContainers, 2);
    EXPECT_EQ(spawn().healedOnSpawn, 1);
    EXPECT_EQ(slot.u8(SaveSlot::HeartContainers), 3);
    EXPECT_EQ(player->getInventory().getLootCount(kLootMajorPotion), 4);
    EXPECT_TRUE(Global::isHeroineInitialised());

    // The flag stays set after the first spawn, so a second spawn heals nothing and adds neither a
    // container nor potions; the count stays 4 rather than growing to 8.
    EXPECT_EQ(spawn().healedOnSpawn, 0);
    EXPECT_EQ(slot.u8(SaveSlot::HeartContainers), 3);
    EXPECT_EQ(player->getInventory().getLootCount(kLootMajorPotion), 4);

    // A full count of containers stays full rather than wrap to none.
    Global::setHeroineInitialised(0);
    slot.setU8(SaveSlot::HeartContainers, 255);
    spawn();
    EXPECT_EQ(slot.u8(SaveSlot::HeartContainers), 255);
}

TEST_F(TavessaTest, DungeonLevelsKeepRememberedDeathsOnlyWithinOneDungeon)
{
    // Each case seeds a remembered death at (4, 9) under a previous dungeon id, spawns on a level,
    // then checks whether the death survived and which dungeon id the level set.
    const struct
    {
        uint8_t previousId;
        const char* dataFile;
        const char* level;
        bool kept;
        uint8_t id;
    } cases[] = {
        {3, "LAB_DE_P1.kxlb", "LAB_DE_P1", true, 3},      // same dungeon
        {1, "LAB_DE_P1.kxlb", "LAB_DE_P1", false, 3},     // another dungeon
        {4, "LAB_DE2_UW.kxlb", "LAB_DE2_UW", false, 5},   // the last match wins
        {0, "LAB_XX.kxlb", "LAB_XX", true, 0},            // a lab of no known dungeon
        {7, "TOWN_PSEWER.kxlb", "TOWN_PSEWER", true, 7},  // the sewer by its level name
        {3, "LAB_DE_P1.kxlb", "OUTRO_DE_P1", false, 0},   // an outro always clears
        {2, "Harbour.kxlb", "Harbour", false, 0},         // outside dungeons
    };
    for (const auto& c : cases)
    {
        // Clearing first keeps one case's remembered death from leaking into the next.
        Global::clearRememberedDeaths();
        Global::setDungeonId(c.previousId);
        Global::rememberDeath(4, 9);
        spawn(c.dataFile, c.level);
        EXPECT_EQ(Global::isDeathRemembered(4, 9), c.kept) << c.level << " after " << int(c.previousId);
        EXPECT_EQ(Global::getDungeonId(), c.id) << c.level;
    }
}

TEST_F(TavessaTest, LevelNamesSetTheWaterOffsetLavaDeathAndFinalLevels)
{
    const struct
    {
        const char* dataFile;
        const char* level;
        float waterOffset;
        uint8_t lava;
        uint8_t finalLab;
        uint8_t finalIsland;
    } cases[] = {
        {"INTRO_SECTIONB.kxlb", "INTRO_SECTIONB", 0.4375f, 1, 0, 0},
        {"IW_09.kxlb", "IW_09", -0.0625f, 0, 0, 0},
        {"LAB_DE_P5.kxlb", "LAB_DE_P5", 0.0f, 0, 1, 0},
        {"II_10.kxlb", "II_10", 0.0f, 0, 0, 1},
        {"II_10B.kxlb", "II_10B", 0.0f, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        Tavessa& t = spawn(c.dataFile, c.level);
        // 0.4375 is 7/16 and -0.0625 is -1/16, both exact in binary floats, so plain equality is
        // enough.
        EXPECT_EQ(t.waterSurfaceOffset, c.waterOffset) << c.level;
        EXPECT_EQ(t.lavaDeath, c.lava) << c.level;
        EXPECT_EQ(t.onFinalLab, c.finalLab) << c.level;
        // II_10B is not the final island although it starts with II_10, so that level is matched
        // by its whole name.
        EXPECT_EQ(t.onFinalIsland, c.finalIsland) << c.level;
    }
}

TEST_F(TavessaTest, ConstructionSetsHerUpAsThePlayersBody)
{
    // Health is set before spawning so the constructor can take it: the body starts with 7 hit
    // points.
    Global::setHealth(7, false);
    Tavessa& t = spawn();
    EXPECT_EQ(t.getEntityType(), kEntityType_Player);
    EXPECT_EQ(t.getHp(), 7);
    EXPECT_EQ(t.getState(), kTavessaState_Idle);
    EXPECT_EQ(t.collisionCategory, 2);
    EXPECT_EQ(t.touchMask, 93);
    EXPECT_TRUE(t.isInHitList());
    EXPECT_EQ(t.hurtCategory & 1u, 1u);
    EXPECT_EQ(t.m_TreasureToDisplay, 57);
    EXPECT_EQ(t.savedMusic, -1);
    EXPECT_EQ(t.queuedState, -1);
    EXPECT_EQ(t.inputHistory[29][10], -1);
    EXPECT_EQ(t.whipRepeatTicks[3], 10);
    EXPECT_EQ(t.freezeBase, 20);
    // Depths layer her body at 6000, the charge overlay above at 6200 and the fireworks at 8000,
    // and both overlays start fully transparent.
    EXPECT_EQ(t.getVisible().getDepth(), 6000);
    EXPECT_EQ(t.chargeSequencer.getVisible().getAlpha(), 0.0f);
    EXPECT_EQ(t.chargeSequencer.getVisible().getDepth(), 6200);
    EXPECT_EQ(t.fireworks.getDepth(), 8000);
    EXPECT_EQ(t.fireworks.getAlpha(), 0.0f);
}

TEST_F(TavessaTest, EachOfHerFilesMissingStopsHerConstructionNamingIt)
{
    // Each file is removed in turn, the spawn's error must name it in quotes, and its bytes are
    // written back before the next one, so only one file is ever missing.
    for (const char* name : {"Fireworks.anim", "Tavessa.anim", "Tavessa_Charge.anim", "FootStepSoundInfo.text"})
    {
        const std::vector<uint8_t> bytes = dir.read(name);
        std::filesystem::remove(dir / name);
        const std::string error = zentrel_test::errorOf([&] { spawn(); });
        EXPECT_NE(error.find(std::string("\"") + name + "\""), std::string::npos) << name << ": " << error;
        dir.write(name, bytes);
    }
    // Once every file is restored a spawn succeeds, which shows the rewritten bytes are complete.
    EXPECT_EQ(zentrel_test::errorOf([&] { spawn(); }), "no error");
}

TEST_F(TavessaTest, ClipVariantsAndUpgradesComeFromTheSaveSlot)
{
    SaveSlot& slot = SaveData::getCurrentSlot();
    // Each row lists up to two story flags, with 0 meaning none, and the expected clip switches:
    // 51 turns on N clips and 52 cancels them, 71 turns on G clips and 76 cancels them, and both
    // can be on together.
    const struct
    {
        int flagsOn[2];
        uint8_t n;
        uint8_t g;
    } variants[] = {
        {{51, 0}, 1, 0}, {{51, 52}, 0, 0}, {{71, 0}, 0, 1}, {{71, 76}, 0, 0}, {{51, 71}, 1, 1},
    };
    for (const auto& v : variants)
    {
        // Erasing between rows keeps the flags of one row from carrying into the next.
        slot.erase(true);
        for (int flag : v.flagsOn)
            if (flag)
                slot.setStoryFlag(flag, true);
        Tavessa& t = spawn();
        EXPECT_EQ(t.useNClips, v.n) << v.flagsOn[0] << "," << v.flagsOn[1];
        EXPECT_EQ(t.useGClips, v.g) << v.flagsOn[0] << "," << v.flagsOn[1];
    }

    slot.erase(true);
    // Bits: whip 0-1 = 3, power 2-3 = 2, down thrust 4, shot 5-6 = 1, back dash 8,
    // recover 9, heavy kick 10.
    slot.setU16(SaveSlot::ShopUpgrades, 0x3 | 0x8 | 0x10 | 0x20 | 0x100 | 0x200 | 0x400);
    Tavessa& t = spawn();
    // 0x3 | 0x8 gives whip level 3 from bits 0-1 and power level 2 from bits 2-3 (0x8 >> 2).
    EXPECT_EQ(t.whipLevel, 3);
    EXPECT_EQ(t.whipPowerLevel, 2);
    EXPECT_EQ(t.shotLevel, 1);
    EXPECT_EQ(t.upgradeA, 1);
    EXPECT_EQ(t.backdashUnlocked, 1);
    EXPECT_EQ(t.upgradeB, 1);
    EXPECT_EQ(t.heavyKickUnlocked, 1);
    // With only 0x2 left, refreshUpgrades rereads the slot: whip level 2, with the shot and heavy
    // kick cleared. Without the call the fields would keep the values read at spawn.
    slot.setU16(SaveSlot::ShopUpgrades, 0x2);
    t.refreshUpgrades();
    EXPECT_EQ(t.whipLevel, 2);
    EXPECT_EQ(t.shotLevel, 0);
    EXPECT_EQ(t.heavyKickUnlocked, 0);
}

TEST_F(TavessaTest, SmallMagicFreezesLessWithTheStreakAndRaisesThePitch)
{
    const struct
    {
        uint8_t streak;
        uint8_t freeze;
    } cases[] = {{0, 20}, {10, 10}, {20, 0}, {30, 0}, {255, 0}};
    for (const auto& c : cases)
    {
        Tavessa& t = spawn();
        audio.playOrder.clear();
        // The streak is set after spawning and before the pickup, since the pickup reads it and
        // then adds 2.
        Global::setMagicStreak(c.streak);
        const int32_t damage = t.getOwnAttack().damage;
        t.collectSmallMagic(false);
        EXPECT_EQ(t.getFreezeFrames(), c.freeze) << int(c.streak);
        // 255 + 2 would leave the u8 range, so std::min holds the expected value at 255.
        EXPECT_EQ(Global::getMagicStreak(), std::min(c.streak + 2, 255)) << int(c.streak);
        EXPECT_EQ(t.getOwnAttack().damage, damage + 1);
        EXPECT_EQ(Global::getMagic(), uint8_t(damage + 1));
        ASSERT_EQ(audio.playOrder.size(), 1u);
        const auto& voice = audio.voices.at(audio.playOrder[0]);
        EXPECT_NE(voice.wave.find("collect_magic_small"), std::string::npos);
        // Pitch rises by 0.1 per streak point read before the pickup, so streak 10 plays at 2.0.
        EXPECT_FLOAT_EQ(voice.params.pitch, 1.0f + float(c.streak) * 0.1f) << int(c.streak);
    }
}

TEST_F(TavessaTest, FacingTurnsOnlyForANonZeroChange)
{
    Tavessa& t = spawn();
    // Zero is no direction: setFacing(0) keeps the old facing of 1 and counts no turn, and setting
    // the same facing again is no turn either.
    t.setFacing(1.0f);
    t.turned = 0;
    t.setFacing(0.0f);
    EXPECT_EQ(t.getFacing(), 1.0f);
    EXPECT_EQ(t.turned, 0);
    t.setFacing(1.0f);
    EXPECT_EQ(t.turned, 0) << "the same facing is no turn";
    t.setFacing(-1.0f);
    EXPECT_EQ(t.getFacing(), -1.0f);
    EXPECT_EQ(t.turned, 1);
    // alongFacing multiplies by the facing, so 0.5 while facing left is -0.5.
    EXPECT_EQ(t.alongFacing(0.5f), -0.5f);
    EXPECT_EQ(t.alongFacing(0.0f), 0.0f);
}

TEST_F(TavessaTest, TheChargeOverlayBuildsItsTwoStates)
{
    Tavessa& t = spawn();
    AnimSequencer& overlay = t.chargeSequencer;
    // The overlay's state 0 has three segments, state 1 has one looping segment and state 2 has
    // none.
    overlay.setState(0, 0);
    EXPECT_EQ(overlay.getSegmentCount(), 3u);
    overlay.setState(1, 0);
    EXPECT_EQ(overlay.getSegmentCount(), 1u);
    // A hundred updates give a finite clip time to end, yet the glow must still not report
    // finished.
    for (int i = 0; i < 100; ++i)
        overlay.update();
    EXPECT_FALSE(overlay.isFinished()) << "the idle glow loops";
    overlay.setState(2, 0);
    EXPECT_EQ(overlay.getSegmentCount(), 0u);
}

TEST_F(TavessaTest, StateQueriesAndCommands)
{
    Tavessa& t = spawn();
    const struct
    {
        int32_t state;
        bool receives;
    } receive[] = {{kTavessaState_Idle, true},         {kTavessaState_Hurt, false},
                   {kTavessaState_HazardRespawn, false}, {kTavessaState_Knockdown, false},
                   {kTavessaState_Run, true}};
    // Idle and Run accept an item, while Hurt, HazardRespawn and Knockdown refuse it.
    for (const auto& r : receive)
    {
        t.state = r.state;
        EXPECT_EQ(t.canReceiveItem(), r.receives) << r.state;
    }

    t.state = kTavessaState_Idle;
    // The interact flag alone is not enough: it counts only with a ground tile under her and
    // outside EnterRun.
    t.interactPressed = 1;
    EXPECT_FALSE(t.isInteractPressed()) << "not on the ground";
    t.groundTile = kTile_Block;
    EXPECT_TRUE(t.isInteractPressed());
    t.state = kTavessaState_EnterRun;
    EXPECT_FALSE(t.isInteractPressed());

    SaveSlot& slot = SaveData::getCurrentSlot();
    // Flag 3 is odd, so only 2 and 60 are counted.
    slot.setCursedBatDefeated(2, true);
    slot.setCursedBatDefeated(60, true);
    slot.setCursedBatDefeated(3, true);
    EXPECT_EQ(t.getMagicCount(), 2) << "the even flags 2 to 60";

    // Pickup 3 queues the heart container conversation and leaves the treasure to display at its
    // constructed 57.
    t.setSpecialPickup(3);
    EXPECT_STREQ(t.pendingConversation, "gotHeartContainer");
    EXPECT_EQ(t.m_TreasureToDisplay, 57);

    Zentrel::Render::Vec2 direction;
    t.stickX = -0.9f;
    t.stickY = 0.2f;
    // In these samples the stronger stick axis gives 0.4375 along its sign and zero on the other
    // axis. A horizontal result also turns her to face it, and a centred stick gives a zero
    // vector.
    t.getStickLaunchDirection(direction);
    EXPECT_EQ(direction, (Zentrel::Render::Vec2{-0.4375f, 0.0f}));
    EXPECT_EQ(t.getFacing(), -1.0f);
    t.stickX = 0.1f;
    t.stickY = -0.7f;
    t.getStickLaunchDirection(direction);
    EXPECT_EQ(direction, (Zentrel::Render::Vec2{0.0f, -0.4375f}));
    t.stickX = t.stickY = 0.0f;
    t.getStickLaunchDirection(direction);
    EXPECT_EQ(direction, (Zentrel::Render::Vec2{0.0f, 0.0f}));

    slot.setU8(SaveSlot::HeartContainers, 0); // 8 at most
    // setHealth clamps to the maximum the container count allows and writes both the global health
    // and her hit points.
    t.setHealth(200);
    EXPECT_EQ(Global::getHealth(), 8);
    EXPECT_EQ(t.getHp(), 8);
}

TEST_F(TavessaTest, AbilitiesNeedTheirTreasures)
{
    Tavessa& t = spawn();
    SaveSlot& slot = SaveData::getCurrentSlot();
    // Toggle flags are set and every action bit is forced on while none of the matching treasures
    // is owned.
    slot.setToggleFlags(0x1 | 0x8 | 0x10 | 0x200 | 0x40, true);
    t.actionMask = 0xFFFFFFFFu;
    Global::setChargeState(3);
    // syncAbilities clears each action whose treasure is missing, clears toggles 0x1, 0x8, 0x10
    // and 0x200 with them, drops the charge state to 0 and allows no air jumps.
    t.syncAbilities();
    EXPECT_EQ(t.actionMask & (kTavessaAction_Lamp | kTavessaAction_DownThrust | kTavessaAction_Hat |
                              kTavessaAction_Pistol),
              0u);
    EXPECT_EQ(slot.u32(SaveSlot::ToggleFlags) & (0x1 | 0x8 | 0x10 | 0x200), 0u);
    EXPECT_EQ(Global::getChargeState(), 0);
    EXPECT_EQ(t.airJumpsMax, 0);

    // Owning items 1 to 5 and the lamp story flag keeps every action bit and allows three air
    // jumps.
    for (int id = 1; id <= 5; ++id)
        slot.setItemOwned(id, true);
    slot.setStoryFlag(kLampStoryFlag, true);
    t.actionMask = 0xFFFFFFFFu;
    t.syncAbilities();
    EXPECT_EQ(t.actionMask, 0xFFFFFFFFu);
    EXPECT_EQ(t.airJumpsMax, 3);
    t.useGClips = 1;
    t.syncAbilities();
    EXPECT_EQ(t.airJumpsMax, 0) << "no cannon jumps in a clip variant";
}
