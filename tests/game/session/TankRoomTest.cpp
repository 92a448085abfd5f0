// The tank's arena of the bosses' wing, played in the real room loop with the island's
// own files: the tank waits at the right, the encounter starts as she arrives, seals
// the arena, walks her toward the tank and starts the intro conversation.
#include "game/bosses/TankBoss.h"
#include "game/bosses/AmmoVarlot.h"
#include "game/effects/EnemySummon.h"
#include "game/player/TavessaIds.h"
#include "engine/Core/Random.h"
#include "game/conversation/ConversationManager.h"
#include "game/world/GameCamera.h"
#include "tests/game/session/ArenaRoomFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr const char* kTankRoom = "LHI_TANK";

class TankRoomTest : public session_test::ArenaRoomTest
{
protected:
    TankRoomTest() : ArenaRoomTest(kTankRoom) {}

    // What a player does in the tank's arena, judged from what the screen shows: she reads
    // the talks through; she stands a step ahead of where the intro left her and jumps as
    // the barrel glows, so the black shots roll under her; she backs off to that spot while
    // the tank winds up a charge; she keeps two tiles short of the grey dud and whips it back
    // as it comes down into reach (ducking for a low one); and she whips the driver while he
    // sulks on the floor.
    static uint32_t playerKeys(World& world, TankBoss& tank, int frame)
    {
        Tavessa& her = *world.getPlayer();
        const float x = her.getPosition().x;
        const int32_t state = tank.getState();
        if (state != TankBoss::kStateIdle && (state < TankBoss::kStateCharge || state > TankBoss::kStateAwaitDud))
            return 0;
        const AnimSequencer& anim = tank.getAnimSequencer();
        if (state == TankBoss::kStateVolley && anim.getState() == TankBoss::kAnimRevUp && anim.getStateTicks() == 8)
            return GameControls::PadA;
        float goal = tank.home.x - 9.5f;
        if (state == TankBoss::kStateWindUp || state == TankBoss::kStateCharge || state == TankBoss::kStateCrash)
            goal = tank.home.x - 10.0f;
        bool strike = false;
        bool duck = false;
        for (AmmoVarlot* driver : all<AmmoVarlot>(world))
            if (driver->getState() == AmmoVarlot::kStateLanded || driver->getState() == AmmoVarlot::kStateTantrum)
            {
                const float dx = driver->getPosition().x - x;
                goal = driver->getPosition().x - 1.0f;
                strike = dx > 0.2f && dx < 1.6f;
            }
        if (EnemySummon* dud = tank.cannonball; dud && world.isObjectAlive(dud) && dud->getVelocity().x < 0.0f)
        {
            const float dx = dud->getPosition().x - x;
            const float dy = dud->getPosition().y - her.getPosition().y;
            goal = std::min(goal, std::max(dud->getPosition().x - 2.0f, 3.0f));
            if (dx > 1.2f && dx < 2.6f && dy > -0.75f && dy < 1.75f)
            {
                strike = true;
                duck = dy < 0.5f;
            }
        }
        uint32_t pad = 0;
        if (strike)
            pad = (duck ? uint32_t(GameControls::PadDown) : 0u) | (frame % 6 == 0 ? uint32_t(GameControls::PadX) : 0u);
        else if (goal > x + 0.3f)
            pad = GameControls::PadRight;
        else if (goal < x - 0.3f)
            pad = GameControls::PadLeft;
        else if (her.getFacing() < 0.0f)
            pad = GameControls::PadRight;
        return pad;
    }
};

} // namespace

TEST_F(TankRoomTest, TheEncounterStartsOnArrivalSealsTheArenaAndStartsTheIntroTalk)
{
    TankBoss* tank = nullptr;
    bool sealed = false;
    bool talking = false;
    float heroineX = 0.0f;
    float tankX = 0.0f;
    int32_t stage = 0;
    script = [&](World& world, int frame) {
        if (!tank)
        {
            const auto tanks = all<TankBoss>(world);
            if (!tanks.empty())
                tank = tanks[0];
        }
        if (tank && world.isObjectAlive(tank))
        {
            stage = tank->getState();
            tankX = tank->getPosition().x;
            sealed = sealed || world.isArenaLocked();
            const ConversationManager* talk = world.conversationManager;
            if (talk && talk->isRunning() && std::strcmp(talk->getConversationKey(), "ammoIntroBoss") == 0)
            {
                talking = true;
                heroineX = heroineOf(world).getPosition().x;
                world.creditsRequested = 1;
            }
        }
        if (frame == 900)
            world.creditsRequested = 1;
    };
    play(kTankRoom);
    ASSERT_NE(tank, nullptr) << "the tank is placed";
    EXPECT_EQ(stage, Boss::kStageBattleStart);
    EXPECT_TRUE(sealed) << "the arena's walls are up";
    ASSERT_TRUE(talking) << "the intro conversation started by itself";
    EXPECT_NEAR(heroineX, tankX - 10.0f, 1.0f) << "she walked to 10 left of the tank first";
}

TEST_F(TankRoomTest, StandingWhereTheIntroLeftHerSheIsStruckByTheVolleysShots)
{
    // Her body box is wider than her hurt box, and a ball ends when it touches her
    // body: its attack has to reach past its body for a shot to hurt her at all.
    Zentrel::seedRandom(7);
    TankBoss* tank = nullptr;
    int volleys = 0;
    int shotHits = 0;
    int32_t lastState = -1;
    int lastHealth = -1;
    script = [&](World& world, int frame) {
        if (!tank)
        {
            const auto tanks = all<TankBoss>(world);
            if (!tanks.empty())
                tank = tanks[0];
        }
        input.pad = 0;
        const ConversationManager* talk = world.conversationManager;
        if (talk && talk->isRunning() && frame % 4 == 0)
            input.pad = GameControls::PadA;
        if (!tank || !world.isObjectAlive(tank))
            return;
        const int health = playerOf(world).getHealth();
        const int32_t state = tank->getState();
        if (state == TankBoss::kStateVolley && lastState != TankBoss::kStateVolley)
            ++volleys;
        if (state == TankBoss::kStateVolley && lastHealth >= 0 && health < lastHealth)
            ++shotHits;
        lastState = state;
        lastHealth = health;
        if (shotHits >= 2 || frame == 2400)
            world.creditsRequested = 1;
    };
    play(kTankRoom);
    ASSERT_GE(volleys, 1) << "the tank fired";
    EXPECT_GE(shotHits, 2) << "its shots struck her where she stood";
}

TEST_F(TankRoomTest, ACrashShakesTheCameraWithinTheRoomButLeavesItRestingOnTheSealedArena)
{
    // The sample camera's follow step is below the output pixel: a shake that moved it
    // for good would leave it off the arena, where the balls leave the screen and end.
    // The shake shows the map's margin around the arena, never what lies beyond the map.
    Zentrel::seedRandom(7);
    Zentrel::Render::Vec2 lowest{1e9f, 1e9f};
    Zentrel::Render::Vec2 highest{-1e9f, -1e9f};
    TankBoss* tank = nullptr;
    int crashes = 0;
    int32_t lastState = -1;
    bool settled = false;
    Zentrel::Render::Vec2 rest{};
    script = [&](World& world, int frame) {
        if (!tank)
        {
            const auto tanks = all<TankBoss>(world);
            if (!tanks.empty())
                tank = tanks[0];
        }
        input.pad = 0;
        const ConversationManager* talk = world.conversationManager;
        if (talk && talk->isRunning() && frame % 4 == 0)
            input.pad = GameControls::PadA;
        if (frame == 4000)
            world.creditsRequested = 1;
        if (!tank || !world.isObjectAlive(tank))
            return;
        // The view the last frame showed.
        const Zentrel::Render::Vec2 shown{world.getCamera()->getTransform().tx, world.getCamera()->getTransform().ty};
        lowest = {std::min(lowest.x, shown.x), std::min(lowest.y, shown.y)};
        highest = {std::max(highest.x, shown.x), std::max(highest.y, shown.y)};
        const int32_t state = tank->getState();
        if (state == TankBoss::kStateCrash && lastState != TankBoss::kStateCrash)
            ++crashes;
        lastState = state;
        const CameraShake& shake = *world.getCameraShake();
        // Far below what the camera shows, this frame and the last.
        if (crashes > 0 && state == TankBoss::kStateIdle && std::fabs(shake.dx) < 0.001f &&
            std::fabs(shake.dy) < 0.001f)
        {
            settled = true;
            rest = {world.getCamera()->getTransform().tx, world.getCamera()->getTransform().ty};
            world.creditsRequested = 1;
        }
    };
    play(kTankRoom);
    ASSERT_GE(crashes, 1) << "the tank charged into the wall";
    ASSERT_TRUE(settled);
    // The sealed rect takes in the walls' inner tiles and the floor: the camera rests
    // within its limits, at their lowest (her feet are on the floor).
    EXPECT_GE(rest.x, 1.0f + 12.5f - 1.0f / 72.0f);
    EXPECT_LE(rest.x, 28.0f - 12.5f + 1.0f / 72.0f);
    EXPECT_NEAR(rest.y, 7.5f, 1.0f / 72.0f);
    // The map is 29 x 17 tiles: the view's centre keeps half a screen (25 x 15) inside it.
    EXPECT_GE(lowest.x, 12.5f);
    EXPECT_GE(lowest.y, 7.5f);
    EXPECT_LE(highest.x, 29.0f - 12.5f);
    EXPECT_LE(highest.y, 17.0f - 7.5f);
    EXPECT_GT(highest.y, rest.y) << "the crash still shakes the view";
}


TEST_F(TankRoomTest, APlayerWinsWithTheKeysAloneAndTheOutroLeavesForTheNextRoom)
{
    // From the hall's door: the keys only (no call hurts the tank or moves her), until
    // the tank is beaten, its outro has run and its warp has taken her on.
    Zentrel::seedRandom(7);
    writeSampleRoom("LHI_02");
    maxWorldUpdates = 8000;
    TankBoss* tank = nullptr;
    int driverHits = 0;
    int seenHits = 0;
    int dudReturns = 0;
    int lowestHealth = 8;
    int32_t lastState = -1;
    int16_t lastHp = TankBoss::kHitPoints;
    bool defeated = false;
    bool treasure = false;
    std::vector<std::string> talks;
    script = [&](World& world, int frame) {
        if (world.getLevelName() == "LHI_02")
        {
            world.creditsRequested = 1;
            return;
        }
        if (!tank)
        {
            const auto tanks = all<TankBoss>(world);
            tank = tanks.empty() ? nullptr : tanks[0];
        }
        if (!tank || !world.isObjectAlive(tank))
            return;
        lowestHealth = std::min(lowestHealth, int(playerOf(world).getHealth()));
        const int32_t state = tank->getState();
        if (lastState == TankBoss::kStateAwaitDud && (state == TankBoss::kStateEmpty || state == TankBoss::kStateKilled))
            ++dudReturns;
        if (tank->getHp() < lastHp)
        {
            ++driverHits;
            // The driver shows the hit: he blinks and a number rises from him.
            for (AmmoVarlot* driver : all<AmmoVarlot>(world))
                if (driver->damageBlinkTicks > 0 && world.getFloatingNumberCount() > 0)
                    ++seenHits;
        }
        lastState = state;
        lastHp = tank->getHp();
        defeated = defeated || state == Boss::kStageDefeated;
        treasure = treasure || heroineOf(world).getState() == kTavessaState_ItemGet;
        const ConversationManager* talk = world.conversationManager;
        if (talk && talk->isRunning())
            advanceTalk(world, talks, frame);
        else
            input.pad = playerKeys(world, *tank, frame);
    };
    play(kTankRoom, 1);
    ASSERT_NE(tank, nullptr);
    EXPECT_GE(dudReturns, 3) << "each driver came out of a dud she struck back";
    EXPECT_GE(driverHits, 20) << "a hundred hit points, five to a blow";
    EXPECT_EQ(seenHits, driverHits) << "every blow on the driver showed";
    EXPECT_GT(lowestHealth, 0);
    EXPECT_TRUE(defeated);
    EXPECT_TRUE(treasure) << "the outro gave her the summons";
    EXPECT_EQ(levels.back(), "LHI_02") << "the exit warp took her on";
    EXPECT_NE(std::find(talks.begin(), talks.end(), "TankBossComplete_TavessaLament"), talks.end())
        << "the outro ran to its last talk";
}
