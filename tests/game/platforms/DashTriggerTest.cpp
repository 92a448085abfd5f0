// The dash triggers: only the heroine's dash sets one off, and only while it is armed;
// the secret triggers wake the room's dormant spawner records.
#include "game/platforms/DashTrigger.h"
#include "tests/game/platforms/HeroineRoomFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace dash_trigger_test
{

using namespace platform_test;

// A trigger that counts what it was set off for.
class CountingTrigger : public DashTrigger
{
public:
    using DashTrigger::DashTrigger;
    void onDashTriggered() override { ++fired; }
    int fired = 0;
};

class DashTriggerTest : public HeroineRoomTest
{
protected:
    // A strike of the heroine's sword on the trigger.
    static int32_t dashStrike(Collidable* target)
    {
        HitInfo hit{10, 1, 0, DashTrigger::kHurtCategory, 0, 0, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0,
                    Collidable::nextAttackId()};
        return target->receiveHit(hit);
    }
    void dash(bool on) { heroine->state = on ? kTavessaState_WallBonk : 0; }
};

TEST_F(DashTriggerTest, TheBaseIsAnIdleInvisibleTargetThatLivesAsLongAsTheRoom)
{
    DashTrigger* t = new DashTrigger(main, {10.0f, 5.0f}, &record(DashTrigger::kEntityType, 10.0f, 5.0f));
    frame();
    EXPECT_EQ(t->getEntityType(), kEntityType_DashTrigger);
    EXPECT_STREQ(t->name, "kEntityType_DashTrigger");
    EXPECT_EQ(t->getState(), DashTrigger::kStateIdle);
    EXPECT_TRUE(t->isInHitList());
    EXPECT_EQ(t->despawns, 0);
    EXPECT_TRUE(t->isCarryOff());
    EXPECT_EQ(t->getCollisionCategory(), DashTrigger::kCategory);
    EXPECT_FLOAT_EQ(t->getDepth(), DashTrigger::kDepthBase + float(t->getId() % 10));
    dash(true);
    EXPECT_EQ(dashStrike(t), Collidable::kHitAccepted) << "a dash hit reaches the idle base";
    EXPECT_EQ(t->getHp(), 1);
}

TEST_F(DashTriggerTest, OnlyADashHitOnAnArmedTriggerSetsItOff)
{
    CountingTrigger* t = new CountingTrigger(main, {10.0f, 5.0f}, nullptr);
    frame();
    t->setState(DashTrigger::kStateArmed, false);
    frame();

    dash(false);
    EXPECT_EQ(dashStrike(t), Collidable::kHitRemembered) << "refused as if already registered";
    EXPECT_EQ(t->fired, 0);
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
    world->setPlayer(nullptr);
    EXPECT_EQ(dashStrike(t), Collidable::kHitRemembered);
    EXPECT_EQ(t->fired, 0);
    world->setPlayer(heroine);
}

} // namespace dash_trigger_test
