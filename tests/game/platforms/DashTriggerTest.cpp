// The dash triggers: only the heroine's dash sets one off, and only while it is armed;
// the secret triggers wake the room's dormant spawner records.
#include "game/entity/EntityServices.h"
#include "game/platforms/DashTrigger.h"
#include "game/platforms/DashTriggerSpawn.h"
#include "game/platforms/PlatformRegistry.h"
#include "game/platforms/Switch.h"
#include "game/world/GameCamera.h"
#include "tests/game/platforms/HeroineRoomFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dash_trigger_test
{

using namespace platform_test;

// A trigger that counts what it was set off for.
class CountingTrigger : public DashTrigger
{
public:
    using DashTrigger::DashTrigger;
    // Each call the base makes for a dash on an armed trigger adds one here, so the tests read how
    // often it reacted by comparing fired before and after a strike.
    void onDashTriggered() override { ++fired; }
    int fired = 0;
};

// Adds two helpers to the room fixture: one that strikes a target and one that switches the
// heroine's dash on or off.
class DashTriggerTest : public HeroineRoomTest
{
protected:
    // A strike of the heroine's sword on the trigger.
    static int32_t dashStrike(Collidable* target)
    {
        // Each strike takes a new id from Collidable::nextAttackId(), so back-to-back strikes
        // count as separate attacks. The category is the trigger's own hurt category, so only the
        // trigger's rules decide whether the hit is taken.
        HitInfo hit{10, 1, 0, DashTrigger::kHurtCategory, 0, 0, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0,
                    Collidable::nextAttackId()};
        // Returns what receiveHit reports, which the tests compare with kHitAccepted or
        // kHitRemembered.
        return target->receiveHit(hit);
    }
    // With dash(true) the heroine is in kTavessaState_WallBonk, which isDashing() counts as a
    // dash, as the second test checks. With dash(false) her state is cleared to 0.
    void dash(bool on) { heroine->state = on ? kTavessaState_WallBonk : 0; }
};

// The base class alone never calls onDashTriggered. It starts idle, sits in the hit list, never
// despawns and takes dash hits without losing hit points.
TEST_F(DashTriggerTest, TheBaseIsAnIdleInvisibleTargetThatLivesAsLongAsTheRoom)
{
    DashTrigger* t = new DashTrigger(main, {10.0f, 5.0f}, &record(DashTrigger::kEntityType, 10.0f, 5.0f));
    // One frame runs the trigger's first update before its state and flags are read.
    frame();
    EXPECT_EQ(t->getEntityType(), kEntityType_DashTrigger);
    EXPECT_STREQ(t->name, "kEntityType_DashTrigger");
    EXPECT_EQ(t->getState(), DashTrigger::kStateIdle);
    EXPECT_TRUE(t->isInHitList());
    EXPECT_EQ(t->despawns, 0);
    EXPECT_TRUE(t->isCarryOff());
    EXPECT_EQ(t->getCollisionCategory(), DashTrigger::kCategory);
    // The last digit of the id shifts the depth. With an id of 23 the depth is kDepthBase + 3, so
    // triggers made one after another are spread over ten depths.
    EXPECT_FLOAT_EQ(t->getDepth(), DashTrigger::kDepthBase + float(t->getId() % 10));
    dash(true);
    EXPECT_EQ(dashStrike(t), Collidable::kHitAccepted) << "a dash hit reaches the idle base";
    EXPECT_EQ(t->getHp(), 1);
}

TEST_F(DashTriggerTest, OnlyADashHitOnAnArmedTriggerSetsItOff)
{
    // No record is given, so this trigger exists only as the object the test creates.
    CountingTrigger* t = new CountingTrigger(main, {10.0f, 5.0f}, nullptr);
    frame();
    // The state change is followed by a frame so the armed state is in force before the first
    // strike.
    t->setState(DashTrigger::kStateArmed, false);
    frame();

    dash(false);
    // A refused hit is reported as kHitRemembered, the same result as a hit already taken, so the
    // attacker gets no accepted hit.
    EXPECT_EQ(dashStrike(t), Collidable::kHitRemembered) << "refused as if already registered";
    EXPECT_EQ(t->fired, 0);
    // A down-thrust is an attack but not a dash, so it is refused just like no attack state at
    // all.
    heroine->state = kTavessaState_DownThrust;
    EXPECT_EQ(dashStrike(t), Collidable::kHitRemembered);
    EXPECT_EQ(t->fired, 0);

    dash(true);
    EXPECT_TRUE(heroine->isDashing());
    EXPECT_EQ(dashStrike(t), Collidable::kHitAccepted);
    EXPECT_EQ(t->fired, 1);
    EXPECT_EQ(t->getHp(), 1) << "hits never wear it down";
    EXPECT_EQ(dashStrike(t), Collidable::kHitAccepted) << "it stays armed";
    EXPECT_EQ(t->fired, 2);

    // Back to idle: the strike below is still taken, but fired must stay at 2.
    t->setState(DashTrigger::kStateIdle, false);
    frame();
    dashStrike(t);
    EXPECT_EQ(t->fired, 2) << "an idle trigger takes the hit and does nothing";
}

TEST_F(DashTriggerTest, WithoutAHeroineEveryHitIsRefused)
{
    CountingTrigger* t = new CountingTrigger(main, {10.0f, 5.0f}, nullptr);
    t->setState(DashTrigger::kStateArmed, false);
    frame();
    dash(true);
    // With no player the trigger cannot confirm a dash, so the strike is refused even though the
    // heroine's dash state is set.
    world->setPlayer(nullptr);
    EXPECT_EQ(dashStrike(t), Collidable::kHitRemembered);
    EXPECT_EQ(t->fired, 0);
    // The heroine is put back as the player so the fixture has her again for the rest of its run.
    world->setPlayer(heroine);
}

// The pickups the factory asks for: where and of which loot kind.
struct RecordingPickups : EntityServices
{
    // One entry for each pickup the factory asked for: where it was placed and which loot kind.
    struct Made
    {
        float x, y;
        uint8_t kind;
    };
    // Records the request and returns nullptr, so no pickup object is made; the tests only look at
    // made.
    Drawable* spawnPickupByLootId(Plane*, float x, float y, uint8_t lootKind, Creature*) override
    {
        made.push_back({x, y, lootKind});
        return nullptr;
    }
    std::vector<Made> made;
};

class DashTriggerSpawnTest : public DashTriggerTest
{
protected:
    DashTriggerSpawnTest()
    {
        // The factory's triggers load kClip from kAnimFile, so this file must exist before any
        // record is spawned.
        writeAnim(DashTriggerSpawn::kAnimFile, {DashTriggerSpawn::kClip});
        // After this, spawn() on a dash-trigger record builds a DashTriggerSpawn through the
        // factory.
        registerPlatformCreators();
        // The spawners' objects: plain bodies standing for the bat and the squid.
        for (const int32_t type : {kEntityType_DashSpawnerCursedBat, kEntityType_DashSpawnerHeartSquid})
            registerEntityCreator(type, [](const EntitySpawn& spawn) -> Drawable* {
                // Each woken spawner record gets a body at the record's own position, so the tests
                // can read entity->getPosition() after a release.
                return new DungeonCollidable(spawn.plane, spawn.position, &spawn.record);
            });
        // Switches are global, so they are cleared to keep a switch set by one test from stopping
        // a release in the next.
        Global::clearSwitches();
        // Every strike in these tests is made while dashing.
        dash(true);
    }

    // A trigger of the type made by the factory from its record.
    DashTriggerSpawn* place(int32_t type, uint8_t p0 = 0, float x = 10.0f)
    {
        // The record is placed at height 5 and carries p0, which the factory reads as the
        // trigger's switch id.
        AutoStart& r = record(type, x, 5.0f, p0);
        r.spawn();
        // The cast yields nullptr if the factory built some other class, which the factory test
        // checks for.
        return dynamic_cast<DashTriggerSpawn*>(r.entity);
    }
    // A spawner record as the level leaves it: dormant.
    AutoStart& dormant(int32_t type, float x, float y, uint8_t p0 = 0)
    {
        AutoStart& r = record(type, x, y, p0);
        // A record marked dormant is one the secret triggers may wake; it spawns nothing until
        // then.
        r.dormant = 1;
        return r;
    }
    int jingles() const { return soundCount(DashTriggerSpawn::kSound); }

    // pickups is declared before services, so it is built before the scope that installs it and
    // destroyed after it.
    RecordingPickups pickups;
    ScopedEntityServices services{pickups};
};

TEST_F(DashTriggerSpawnTest, TheFactoryBuildsAnArmedInvisibleTriggerOfEachMode)
{
    struct Case
    {
        int32_t type;
        int32_t mode;
        int32_t switchId;
    };
    // Each case passes p0 = 7. Only the pickup type keeps it as switch 7; the bat and squid types
    // report -1, with modes 0 and 2.
    for (const Case& c : {Case{kEntityType_DashTriggerCursedBat, 0, -1}, Case{kEntityType_DashTriggerPickup, 1, 7},
                          Case{kEntityType_DashTriggerHeartSquid, 2, -1}})
    {
        DashTriggerSpawn* t = place(c.type, 7);
        ASSERT_NE(t, nullptr) << c.type;
        frame();
        EXPECT_EQ(t->getMode(), c.mode) << c.type;
        EXPECT_EQ(t->getSwitchId(), c.switchId) << c.type;
        EXPECT_EQ(t->getState(), DashTrigger::kStateArmed) << c.type;
        EXPECT_EQ(t->getEntityType(), kEntityType_DashTrigger) << "it keeps the base's type";
        // Alpha 0 keeps it unseen, though it still takes hits.
        EXPECT_FLOAT_EQ(t->getAlpha(), 0.0f);
        EXPECT_FLOAT_EQ(t->getDepth(), DashTriggerSpawn::kDepth);
        // Each case removes its trigger and runs a frame, so the next case's trigger is alone in
        // the room.
        t->remove();
        frame();
    }
}

TEST_F(DashTriggerSpawnTest, APickupTriggerReleasesItsGemOncePerSwitch)
{
    // The record's p0 of 60 is the loot kind that reaches spawnPickupByLootId.
    AutoStart& gem = dormant(kEntityType_DashSpawnerPickup, 12.0f, 4.0f, 60);
    // p0 of 5 becomes the switch that marks this gem as already released.
    DashTriggerSpawn* t = place(kEntityType_DashTriggerPickup, 5);
    frame();

    // The first strike makes one pickup at the record's place, sets switch 5, puts the record back
    // to sleep, plays one jingle and freezes the heroine for 20 frames.
    dashStrike(t);
    ASSERT_EQ(pickups.made.size(), 1u);
    EXPECT_FLOAT_EQ(pickups.made[0].x, 12.0f);
    EXPECT_FLOAT_EQ(pickups.made[0].y, 4.0f) << "a pickup keeps its record's place";
    EXPECT_EQ(pickups.made[0].kind, 60);
    EXPECT_TRUE(Global::isSwitchOn(5));
    EXPECT_EQ(gem.dormant, 1) << "the released record sleeps again at once";
    EXPECT_EQ(jingles(), 1);
    EXPECT_EQ(heroine->getFreezeFrames(), 20);

    // Her freeze is cleared so the next check shows whether the second strike froze her again.
    heroine->freezeFrames = 0;
    dashStrike(t);
    EXPECT_EQ(pickups.made.size(), 1u) << "the switch keeps it from a second release";
    EXPECT_EQ(jingles(), 1);
    EXPECT_EQ(heroine->getFreezeFrames(), 0);

    // Clearing switch 5 by hand lets the same trigger release the gem once more.
    Global::setSwitch(5, false);
    dashStrike(t);
    EXPECT_EQ(pickups.made.size(), 2u) << "with the switch off again it releases again";
}

TEST_F(DashTriggerSpawnTest, APickupTriggerWithoutAStorableSwitchReleasesNothing)
{
    dormant(kEntityType_DashSpawnerPickup, 12.0f, 4.0f, 60);
    // Switch ids 64 and 200 release nothing and play nothing, even on two strikes each, while ids
    // 5 and 7 work in the other tests.
    for (const uint8_t id : {64, 200})
    {
        DashTriggerSpawn* t = place(kEntityType_DashTriggerPickup, id);
        frame();
        dashStrike(t);
        dashStrike(t);
        EXPECT_TRUE(pickups.made.empty()) << int(id);
        EXPECT_EQ(jingles(), 0) << int(id);
        t->remove();
        frame();
    }
    DashTriggerSpawn* unset = new DashTriggerSpawn(main, {10.0f, 5.0f}, nullptr);
    // A switch id of -1 can only be set directly like this; the record path gives a uint8_t p0.
    unset->setMode(DashTriggerSpawn::kModePickup, -1);
    frame();
    dashStrike(unset);
    EXPECT_TRUE(pickups.made.empty()) << "a negative id";
}

TEST_F(DashTriggerSpawnTest, BatTriggersShareTheDormantRecordsInListOrderAndFreezeTheGameEachTime)
{
    // The woken bat's height is taken from this camera's view, so the camera must be set before
    // any strike.
    GameCamera camera(world.get(), heroine, 0.0f, 0.0f, 60.0f, 17.0f);
    world->setCamera(&camera);
    AutoStart& first = dormant(kEntityType_DashSpawnerCursedBat, 20.0f, 4.0f);
    AutoStart& second = dormant(kEntityType_DashSpawnerCursedBat, 24.0f, 4.0f);
    DashTriggerSpawn* a = place(kEntityType_DashTriggerCursedBat, 0, 10.0f);
    DashTriggerSpawn* b = place(kEntityType_DashTriggerCursedBat, 0, 30.0f);
    frame();

    // b is struck first, yet the record at x 20 wakes. The records are taken in list order,
    // whichever trigger is struck.
    dashStrike(b);
    EXPECT_EQ(first.dormant, 0);
    EXPECT_NE(first.entity, nullptr) << "the first dormant record is made at once";
    EXPECT_FLOAT_EQ(first.y, camera.getMaxY()) << "the bat enters from the top of the view";
    EXPECT_EQ(second.entity, nullptr);
    EXPECT_EQ(heroine->getFreezeFrames(), 20);

    dashStrike(a);
    EXPECT_NE(second.entity, nullptr);
    EXPECT_EQ(jingles(), 2);

    // Her freeze is cleared so a freeze caused by the next strikes would show.
    heroine->freezeFrames = 0;
    dashStrike(a);
    dashStrike(b);
    EXPECT_EQ(jingles(), 2) << "no dormant record left: no sound";
    EXPECT_EQ(heroine->getFreezeFrames(), 0) << "and no freeze";
    // The camera lives on this test's stack, so the world must stop pointing at it before the test
    // ends.
    world->setCamera(nullptr);
}

TEST_F(DashTriggerSpawnTest, ASquidTriggerWithoutACameraLeavesTheRecordWhereItLies)
{
    AutoStart& squid = dormant(kEntityType_DashSpawnerHeartSquid, 20.0f, 4.0f);
    // A dormant bat record lies next to it; the test checks only that the squid record is the one
    // woken.
    dormant(kEntityType_DashSpawnerCursedBat, 22.0f, 4.0f);
    DashTriggerSpawn* t = place(kEntityType_DashTriggerHeartSquid);
    frame();
    ASSERT_EQ(world->getCamera(), nullptr);
    dashStrike(t);
    ASSERT_NE(squid.entity, nullptr);
    // With no camera there is no view to take a height from, so both the record and its body stay
    // at y 4.
    EXPECT_FLOAT_EQ(squid.y, 4.0f);
    EXPECT_FLOAT_EQ(squid.entity->getPosition().y, 4.0f);
}

TEST_F(DashTriggerSpawnTest, TheJingleSilencesTheEffectsStillPlaying)
{
    dormant(kEntityType_DashSpawnerPickup, 12.0f, 4.0f, 60);
    DashTriggerSpawn* t = place(kEntityType_DashTriggerPickup, 5);
    frame();
    Snd::VoiceHandle effect = 0;
    // An effect started before the strike, so there is a sound in play for the jingle to stop.
    Snd::playSound(&effect, Switch::kHitSound, 5, 1, 1.0f, 0.0f, -1.0f);
    ASSERT_EQ(soundCount(Switch::kHitSound), 1);
    dashStrike(t);
    // playOrder.front() is the earlier effect and playOrder.back() is the jingle, so only the
    // older voice is stopped.
    EXPECT_FALSE(audio.voices.at(audio.playOrder.front()).playing) << "the effect still playing was stopped";
    EXPECT_TRUE(audio.voices.at(audio.playOrder.back()).playing);
    EXPECT_EQ(audio.voices.at(audio.playOrder.back()).wave, std::string(DashTriggerSpawn::kSound) + ".wave");
}

} // namespace dash_trigger_test
