/*
 * Tests Global, the game-state singleton, together with the save slots it reads from. SetUp
 * creates Global, erases every slot and selects slot 0, so each test starts from reset values and
 * an empty current slot. resetSession takes effect only after endSession, and some values, such as
 * the frame count and health, outlast it. The id setters accept only ids in their own set, timed
 * power-ups expire against play frames, and the counters clamp at their limits.
 */
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/player/Player.h"

#include <gtest/gtest.h>

namespace
{

struct GlobalTest : testing::Test
{
    void SetUp() override
    {
        Global::create();
        for (SaveSlot& slot : SaveData::getSlots())
            slot.erase(true);
        SaveData::selectSlot(0);
    }
};

} // namespace

TEST_F(GlobalTest, ResetValuesAndOncePerSession)
{
    EXPECT_TRUE(Global::exists());
    EXPECT_EQ(Global::getHudPage(), 4);
    EXPECT_EQ(Global::getRandomBattleLootTable(), 110);
    EXPECT_EQ(Global::getLoadedMusicTrack(), -1);
    EXPECT_EQ(Global::getArrivalSide(), 1);
    EXPECT_TRUE(Global::isHeroineInitialised());
    EXPECT_EQ(Global::getMagic(), 5);
    EXPECT_EQ(Global::getSessionMark(), -1);

    Global::setHudPage(2);
    Global::incrementFrameCount();
    Global::setHealth(12, false);
    // resetSession without a preceding endSession changes nothing.
    Global::resetSession();
    EXPECT_EQ(Global::getHudPage(), 2); // no reset without endSession

    Global::endSession();
    Global::resetSession();
    EXPECT_EQ(Global::getHudPage(), 4);
    EXPECT_EQ(Global::getFrameCount(), 1u); // kept
    EXPECT_EQ(Global::getHealth(), 12);      // kept
}

TEST_F(GlobalTest, SessionSwitchesStartFromTheCurrentSlot)
{
    // A switch stored in slot 1 becomes a session switch once that slot is selected and the
    // session is reset.
    SaveData::getSlot(1).setSwitchOn(40);
    SaveData::selectSlot(1);
    Global::endSession();
    Global::resetSession();
    EXPECT_TRUE(Global::isSwitchOn(40));
    EXPECT_FALSE(Global::isSwitchOn(39));

    // Id 64 falls outside the switch set and is ignored; -1 is also ignored, without any error.
    Global::setSwitch(64, true);
    EXPECT_FALSE(Global::isSwitchOn(64));
    Global::setSwitch(-1, true);
    Global::setSwitch(40, false);
    EXPECT_FALSE(Global::isSwitchOn(40));
}

TEST_F(GlobalTest, SpawnerZeroIsNeverUsed)
{
    // Only ids 1 to 63 are accepted: 0 and 64 are dropped.
    Global::setSpawnerUsed(0);
    Global::setSpawnerUsed(64);
    Global::setSpawnerUsed(63);
    EXPECT_FALSE(Global::isSpawnerUsed(0));
    EXPECT_FALSE(Global::isSpawnerUsed(64));
    EXPECT_TRUE(Global::isSpawnerUsed(63));
}

TEST_F(GlobalTest, TimedPowerUps)
{
    Global::setPlayFrames(0);
    // Started at frame 0 for 100 frames, the power-up is still active at frame 99 and ends at
    // frame 100, with its level back to 0.
    Global::startAngryFood(5, 100);
    Global::setPlayFrames(99);
    EXPECT_TRUE(Global::isAngryFoodActive());
    Global::setPlayFrames(100);
    EXPECT_FALSE(Global::isAngryFoodActive());
    EXPECT_EQ(Global::getAngryFoodLevel(), 0);

    // An expiry inside the first minute is only tested while play time is inside it too.
    Global::setPlayFrames(0);
    Global::startAngryFood(10, 50);
    Global::setPlayFrames(5000);
    EXPECT_TRUE(Global::isAngryFoodActive());

    Global::setPlayFrames(10);
    // Started at frame 10, the shield lasts 3600 frames: it is active at 3609 and gone at 3610.
    Global::startBubbleShield();
    Global::setPlayFrames(3609);
    EXPECT_TRUE(Global::isBubbleShieldActive());
    Global::setPlayFrames(3610);
    EXPECT_FALSE(Global::isBubbleShieldActive());

    Global::startPBall(3);
    EXPECT_TRUE(Global::isPBallActive());
    Global::clearTimedPowerUps();
    EXPECT_EQ(Global::getPBallLevel(), 0);
}

TEST_F(GlobalTest, CountersAndTimers)
{
    // Decrementing a counter that is already zero leaves it at zero instead of wrapping.
    Global::decrementParticleCount();
    EXPECT_EQ(Global::getParticleCount(), 0);
    Global::decrementRandomBattleCount();
    EXPECT_EQ(Global::getRandomBattleCount(), 0);
    // The start and 14 further updates keep the timer active; the 15th update ends it.
    Global::updateImpactTimer(true);
    for (int i = 0; i < 14; ++i)
        Global::updateImpactTimer(false);
    EXPECT_TRUE(Global::isImpactTimerActive());
    Global::updateImpactTimer(false);
    EXPECT_FALSE(Global::isImpactTimerActive());
    // 300 increments followed by 255 decrements empty the count, so it stops at 255.
    for (int i = 0; i < 300; ++i)
        Global::changeImpactSourceCount(true);
    for (int i = 0; i < 254; ++i)
        Global::changeImpactSourceCount(false);
    EXPECT_TRUE(Global::hasImpactSources());
    Global::changeImpactSourceCount(false);
    EXPECT_FALSE(Global::hasImpactSources());
}

TEST_F(GlobalTest, RememberedDeaths)
{
    Global::rememberDeath(3, 7);
    EXPECT_TRUE(Global::isDeathRemembered(3, 7));
    EXPECT_FALSE(Global::isDeathRemembered(7, 3));
    // Only the entries in use count: a free entry is no death of room 0's record 0.
    EXPECT_FALSE(Global::isDeathRemembered(0, 0));
    Global::rememberDeath(0, 0);
    EXPECT_TRUE(Global::isDeathRemembered(0, 0));
    // (3,7) and (0,0) already fill two entries, so records 0 to 253 of room 1 fill the 256-entry
    // table and record 254 is dropped.
    for (int i = 0; i < 300; ++i)
        Global::rememberDeath(1, static_cast<uint8_t>(i));
    EXPECT_TRUE(Global::isDeathRemembered(1, 253));
    EXPECT_FALSE(Global::isDeathRemembered(1, 254)); // the table was full
    Global::setDungeonId(4);
    // Clearing the remembered deaths also sets the dungeon id back to 0.
    Global::clearRememberedDeaths();
    EXPECT_FALSE(Global::isDeathRemembered(3, 7));
    EXPECT_FALSE(Global::isDeathRemembered(0, 0));
    EXPECT_EQ(Global::getDungeonId(), 0);
}

TEST_F(GlobalTest, LevelNameIsCutToThirtyThreeCharacters)
{
    // A 40-character name is cut to its first 33 characters.
    Global::setLevelName("0123456789012345678901234567890123456789");
    EXPECT_STREQ(Global::getLevelName(), "012345678901234567890123456789012");
}

TEST_F(GlobalTest, HealthReachesTheRegisteredPlayer)
{
    {
        // A Player registers itself with Global when constructed and unregisters when destroyed;
        // setHealth with true passes the value on to it.
        Player player(nullptr);
        EXPECT_EQ(Global::getPlayer(), &player);
        Global::setHealth(9, true);
        EXPECT_EQ(player.getHealth(), 9);
        SaveData::getCurrentSlot().setU8(SaveSlot::HeartContainers, 3);
        EXPECT_EQ(Player::getMaxHealth(), 20);
    }
    EXPECT_EQ(Global::getPlayer(), nullptr);
}

TEST_F(GlobalTest, TunablesFallBackToTheCallersDefault)
{
    // Parsing takes LF line ends, a final line without an ending, and keys without spaces around
    // the equals sign.
    const char text[] = "gravity = -0.5\nbat_hp=3";
    Global::loadConfigText(text, sizeof text - 1);
    EXPECT_FLOAT_EQ(Global::getConfigFloat("Gravity", -0.4f), -0.5f);
    EXPECT_EQ(Global::getConfigInt("BAT_hp", 1), 3);
    EXPECT_EQ(Global::getConfigInt("snake_hp", 1), 1);
}
