/*
 * Exercises the water dragon spawned from an AutoStart record. It covers the strict range at which
 * it rears up from hiding, the fade-in during the emerge, the bite, sink and a 200 tick rest from
 * its return, the lava variant picked for an "IP_" level with its shorter emerge clip, and a
 * switch that freezes it, timers included. kX, kY is its spawn point, and heroineAt places her
 * relative to it. Both anims differ only in the emerge clip's frame count, 20 against 2.
 */
#include "game/app/Global.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/WaterDragon.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"
#include "tests/game/effects/LevelWorld.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

constexpr float kX = 20.0f;
constexpr float kY = 5.0f;

class WaterDragonTest : public enemy_test::EnemyTest
{
protected:
    WaterDragonTest()
    {
        dragonAnim("WaterDragon.anim", 20);
        // The lava dragon's rises faster.
        dragonAnim("LavaDragon.anim", 2);
    }
    void dragonAnim(const char* file, uint32_t emergeFrames)
    {
        const datakit::CollisionBox body = box(-8, 8, 48, 0);
        writeAnim(file, {{"Emerge", emergeFrames}, {"Bite", 4}, {"Submerge", 4}}, {body, body, {}});
    }
    // Creators are registered so that spawn() can build the dragon. The switch id goes in p0, and
    // the cast returns null if the record made something else.
    WaterDragon* dragon(uint8_t switchId = 0)
    {
        registerEnemyCreators();
        AutoStart& record = AutoStart::create(*world, WaterDragon::kEntityType, kX, kY, World::kMainPlane, false);
        record.p0 = switchId;
        record.spawn();
        return dynamic_cast<WaterDragon*>(record.entity);
    }
    // Her target point (+1 up) at distance d straight right of the dragon.
    void heroineAt(float d) { placeHeroine(kX + d, kY - 1.0f); }
};

} // namespace

TEST_F(WaterDragonTest, RearsUpOnlyStrictlyWithinItsRangeAndFadesInAsItComesForward)
{
    // 6.25 is just outside the range, so it stays hidden, while 6.24 brings it up on the next
    // tick.
    heroineAt(6.25f);
    WaterDragon* d = dragon();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getAlpha(), 0.0f);
    EXPECT_EQ(d->despawns, 0);
    frame(5);
    EXPECT_EQ(d->getState(), WaterDragon::kStateHidden);
    moveHeroine(kX + 6.24f, kY - 1.0f);
    frame();
    EXPECT_EQ(d->getState(), WaterDragon::kStateEmerge);
    // Blend reaches 1 on the rise's 17th tick, and with it full alpha and the top depth.
    EXPECT_EQ(framesUntil(40, [&] { return d->blend == 1.0f; }), 17) << "the 17th tick of the rise";
    EXPECT_EQ(d->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(d->getDepth(), WaterDragon::kDepthLow + WaterDragon::kDepthRise);
    EXPECT_EQ(soundCount("w_dragon_emerge"), 1u);
}

TEST_F(WaterDragonTest, BitesSinksAndRestsTwoHundredTicksFromItsReturnEvenBesideHer)
{
    heroineAt(1.0f);
    WaterDragon* d = dragon();
    framesUntil(200, [&] { return d->getState() == WaterDragon::kStateBite; });
    framesUntil(200, [&] { return d->getState() == WaterDragon::kStateSink; });
    EXPECT_EQ(d->biteDone, 1);
    EXPECT_EQ(soundCount("gesture_heartbeat"), 2u) << "the clip plays twice";
    framesUntil(200, [&] { return d->getState() == WaterDragon::kStateHidden; });
    EXPECT_EQ(d->getAlpha(), 0.0f);
    EXPECT_EQ(d->biteDone, 0);
    // The 200 tick rest counts from its return to hidden, and it rises again on the 200th tick
    // even with her still 1 tile away.
    EXPECT_EQ(framesUntil(400, [&] { return d->getState() == WaterDragon::kStateEmerge; }), 200);
}

TEST_F(WaterDragonTest, AnEmergeClipThatEndsEarlyBitesAndSinksAtTheAlphaReached)
{
    // The level's name is what picks the lava anim, whose emerge clip is only 2 frames long.
    effects_test::openLevelWorld(world, main, "IP_03");
    makeMap(60, 30);
    heroineAt(1.0f);
    WaterDragon* d = dragon();
    EXPECT_NE(std::string(d->getAnim()->getName()).find("LavaDragon.anim"), std::string::npos)
        << "\"IP_\" in the level's data file";
    framesUntil(100, [&] { return d->getState() == WaterDragon::kStateBite; });
    // The short clip ends before the fade is done, leaving alpha somewhere between 0.8 and 1.
    const float reached = d->getAlpha();
    EXPECT_LT(reached, 1.0f);
    EXPECT_GT(reached, 0.8f);
    frame();
    EXPECT_EQ(d->blend, 1.0f) << "biting, it is fully up";
    EXPECT_EQ(d->getAlpha(), reached);
    framesUntil(100, [&] { return d->getState() == WaterDragon::kStateSink; });
    EXPECT_EQ(d->getAlpha(), reached);
    frame();
    // One tick after the sink begins, alpha has dropped by 0.07 from the level reached.
    EXPECT_NEAR(d->getAlpha(), reached - 0.07f, 1e-6f) << "fading once the bite is done";
}

TEST_F(WaterDragonTest, OtherLevelsUseTheWaterDragon)
{
    heroineAt(10.0f);
    WaterDragon* d = dragon();
    EXPECT_NE(std::string(d->getAnim()->getName()).find("WaterDragon.anim"), std::string::npos);
}

TEST_F(WaterDragonTest, ASwitchThatIsOffFreezesItTimersIncluded)
{
    heroineAt(1.0f);
    Global::setSwitch(7, false);
    WaterDragon* d = dragon(7);
    // The rest is set to 30 by hand so the unfreezing below can be timed against it.
    d->restTicks = 30;
    frame(100);
    EXPECT_EQ(d->getState(), WaterDragon::kStateHidden);
    EXPECT_EQ(d->restTicks, 30);
    Global::setSwitch(7, true);
    // Exactly 30 ticks after the switch turns on it emerges, which shows the rest did not count
    // down while frozen.
    EXPECT_EQ(framesUntil(40, [&] { return d->getState() == WaterDragon::kStateEmerge; }), 30);
    frame(3);
    Global::setSwitch(7, false);
    const float blend = d->blend;
    frame(10);
    EXPECT_EQ(d->blend, blend) << "frozen mid-rise";
    // Switches are global, so they are cleared to keep switch 7 from carrying into later tests.
    Global::clearSwitches();
}
