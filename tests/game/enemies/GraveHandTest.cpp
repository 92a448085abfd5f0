/*
 * Tests the grave-hand enemy by stepping the fixture's world frame by frame and reading its state,
 * hit-list membership, sounds and loot. The fixture writes a four-clip animation whose frame
 * counts set the timings checked here. risenHand brings a hand through its hidden and pop-up
 * states to the up state before a case moves the heroine. The cases run from placement and
 * starting values, through the pop-up, outer and swipe ranges, to death by hits with loot and a
 * new hand from the same AutoStart record.
 */
#include "game/app/LootTable.h"
#include "game/effects/EffectPlayer.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/GraveHand.h"
#include "game/entity/EntityServices.h"
#include "game/world/AutoStart.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

class GraveHandTest : public enemy_test::EnemyTest
{
protected:
    // The services are built over the loot recorder, so loot must stay declared before scoped,
    // since members are constructed in declaration order.
    GraveHandTest() : scoped(loot)
    {
        const datakit::CollisionBox hand = box(-8, 8, 32, 0);
        // Retract's eight frames are the 32 ticks awaited in the range test, so each animation
        // frame is four ticks; all three boxes are the same hand box.
        writeAnim("GraveHand.anim", {{"Idle", 4}, {"Reach", 20}, {"PopUp", 4}, {"Retract", 8}}, {hand, hand, hand});
    }
    ~GraveHandTest() override { LootTable::unloadAll(); }

    GraveHand* handAt(float x, float y, AutoStart* record = nullptr) { return new GraveHand(main, {x, y}, record); }

    // A hand at (10, 4) that has popped up and waits, the heroine far to its side.
    GraveHand* risenHand()
    {
        placeHeroine(15.0f, 4.0f);
        GraveHand* hand = handAt(10.0f, 4.0f);
        framesUntil(100, [&] { return hand->getState() == GraveHand::kStateUp; });
        return hand;
    }

    enemy_test::LootRecorder loot;
    ScopedEntityServices scoped;
};

} // namespace

TEST_F(GraveHandTest, StandsOnTheNearestWholeTileHiddenAndUnhittable)
{
    struct Case
    {
        float y, stands;
    };
    // Heights round to the nearest whole tile with halves going up: 3.4 stands at 3 and 3.5 at 4,
    // while x is kept exactly as given.
    for (const Case& c : {Case{3.4f, 3.0f}, Case{3.5f, 4.0f}, Case{3.0f, 3.0f}})
    {
        GraveHand* hand = handAt(10.25f, c.y);
        EXPECT_EQ(hand->getPosition().y, c.stands) << c.y;
        EXPECT_EQ(hand->getPosition().x, 10.25f);
        delete hand;
    }
    AutoStart& record = AutoStart::create(*world, GraveHand::kEntityType, 10.0f, 4.0f, World::kMainPlane, false);
    // Zeroed so that the check below shows constructing the hand with this record raising its
    // respawns from 0 to 1.
    record.respawns = 0;
    placeHeroine(40.0f, 4.0f);
    GraveHand* hand = handAt(10.0f, 4.0f, &record);
    EXPECT_STREQ(hand->name, "kEntityType_GraveHand");
    EXPECT_EQ(record.respawns, 1) << "the record brings a new hand";
    EXPECT_EQ(hand->getState(), GraveHand::kStateHidden);
    EXPECT_EQ(hand->hp, 30);
    EXPECT_EQ(hand->hurtStateEnabled, 0);
    EXPECT_EQ(hand->touchMask, 0x103);
    EXPECT_EQ(hand->knockbackCooldown, -1);
    EXPECT_EQ(hand->getOwnAttack().damage, 1);
    frame();
    EXPECT_FALSE(hand->isInHitList());
    EXPECT_EQ(hand->hideTimer, GraveHand::kHideTicks - 1);
}

TEST_F(GraveHandTest, PopsUpInsideItsRangeAfterTheHideTimeAndSinksBackBeyondTheOuterRange)
{
    // d is measured to a point one tile above her feet.
    placeHeroine(16.875f, 3.0f);
    GraveHand* hand = handAt(10.0f, 4.0f);
    // By frame 40 the hide timer has run out, since one frame later it pops up, so only distance
    // keeps it down: (10, 4) to (16.875, 4) is exactly 6.875, and the pop-up range is strictly
    // below that.
    frame(40);
    EXPECT_EQ(hand->getState(), GraveHand::kStateHidden) << "exactly 6.875";
    moveHeroine(16.87f, 3.0f);
    frame();
    EXPECT_EQ(hand->getState(), GraveHand::kStatePopUp);
    frame();
    EXPECT_TRUE(hand->isInHitList());
    EXPECT_EQ(framesUntil(10, [&] { return soundCount("enemy_large_jump") == 1; }), 4) << "frame 1 of PopUp";
    framesUntil(30, [&] { return hand->getState() == GraveHand::kStateUp; });
    ASSERT_EQ(hand->getState(), GraveHand::kStateUp);

    // At 8.125 tiles it is past the pop-up range but within the outer one; at 8.2 tiles it is
    // beyond the outer range.
    moveHeroine(18.125f, 3.0f);
    frame(10);
    EXPECT_EQ(hand->getState(), GraveHand::kStateUp) << "between the ranges it stays up";
    moveHeroine(18.2f, 3.0f);
    frame();
    EXPECT_EQ(hand->getState(), GraveHand::kStateRetract);
    frame();
    // It leaves the hit list one frame into Retract, and the 32 frames until hidden are eight
    // Retract frames at four ticks each.
    EXPECT_FALSE(hand->isInHitList());
    EXPECT_EQ(framesUntil(40, [&] { return hand->getState() == GraveHand::kStateHidden; }), 32)
        << "eight Retract frames";

    moveHeroine(12.0f, 3.0f);
    EXPECT_EQ(framesUntil(40, [&] { return hand->getState() == GraveHand::kStatePopUp; }), 15)
        << "hidden for fifteen ticks first";
}

TEST_F(GraveHandTest, SwipesTowardAHeroineNearAndNotBelowIt)
{
    struct Case
    {
        float x, y;
        int32_t state;
    };
    // Reaching straight up covers less than 1.5 tiles to either side (11.49 reaches up, 11.5
    // reaches right), any swipe needs under 5 tiles along each axis, and a heroine even slightly
    // lower than the hand draws none.
    const Case cases[] = {
        {10.0f, 4.0f, GraveHand::kStateReachUp},     // straight above (same height counts)
        {11.49f, 6.0f, GraveHand::kStateReachUp},
        {11.5f, 4.0f, GraveHand::kStateReachRight},
        {6.0f, 8.9f, GraveHand::kStateReachLeft},
        {10.0f, 3.99f, GraveHand::kStateUp},         // lower than the hand, even beside it
        {14.99f, 4.0f, GraveHand::kStateReachRight},
        {15.0f, 4.0f, GraveHand::kStateUp},          // 5 tiles away along x
        {10.0f, 9.0f, GraveHand::kStateUp},          // 5 tiles above
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        GraveHand* hand = risenHand();
        moveHeroine(c.x, c.y);
        frame();
        EXPECT_EQ(hand->getState(), c.state);
        // Freeing the hand and heroine and clearing the world's player lets the next risenHand
        // place a fresh pair.
        delete hand;
        delete heroine;
        world->setPlayer(nullptr);
    }
}

TEST_F(GraveHandTest, ASwipeSoundsThreeTimesInOneVoiceAndHitsDoNotInterruptIt)
{
    GraveHand* hand = risenHand();
    moveHeroine(10.0f, 5.0f);
    frame();
    ASSERT_EQ(hand->getState(), GraveHand::kStateReachUp);
    frame(30);
    hand->receiveHit(heroineHit(5));
    EXPECT_EQ(hand->getState(), GraveHand::kStateReachUp);
    EXPECT_EQ(soundCount("strike_enemy_01") + soundCount("strike_enemy_02"), 0u) << "no hit sound";
    EXPECT_EQ(hand->hurtFlag, 0);
    framesUntil(60, [&] { return hand->getState() != GraveHand::kStateReachUp; });
    EXPECT_EQ(hand->getState(), GraveHand::kStateUp);
    const auto swipes = voicesOf("enemy_attack_swipe");
    ASSERT_EQ(swipes.size(), 3u);
    EXPECT_TRUE(swipes[0].stopped) << "each new sound stops the one still playing";
    EXPECT_TRUE(swipes[1].stopped);
}

TEST_F(GraveHandTest, ThirtyPointsDestroyItInAPuffWithLootAndItsRecordSpawnsANewHand)
{
    // The config points the hand at loot table 7, and the loaded table text is what yields the
    // single kind 57 checked on death.
    const char cfg[] = "GraveHand_lootTable = 7\n";
    Global::loadConfigText(cfg, std::strlen(cfg));
    const char table[] = "1 7 1 57 100";
    LootTable::loadFromText(table, std::strlen(table));
    registerEnemyCreators();
    placeHeroine(12.0f, 4.0f);
    AutoStart& record = AutoStart::create(*world, GraveHand::kEntityType, 10.0f, 4.0f, World::kMainPlane, false);
    record.spawn();
    auto* hand = dynamic_cast<GraveHand*>(record.entity);
    ASSERT_NE(hand, nullptr);
    // A hidden hand is not in the hit list, so the hits wait until it has popped up.
    framesUntil(100, [&] { return hand->isInHitList(); });

    const GraveHand::Position at = hand->getPosition();
    EXPECT_EQ(hand->receiveHit(heroineHit(29)), Collidable::kHitAccepted);
    EXPECT_TRUE(loot.kinds.empty());
    HitInfo last = heroineHit(1);
    last.flags = HitInfo::kFlagKnockbackOnDeath;
    last.knockback = {3.0f, 3.0f};
    EXPECT_EQ(hand->receiveHit(last), Collidable::kHitKilled);
    EXPECT_EQ(loot.kinds, std::vector<uint8_t>{57});
    EXPECT_EQ(hand->getVelocityX(), 0.0f) << "never knocked back";
    EXPECT_FALSE(hand->isInHitList());
    EXPECT_FALSE(alive(hand)) << "removed at once";
    EXPECT_EQ(soundCount("strike_enemy_01") + soundCount("strike_enemy_02"), 0u);
    EffectPlayer* puff = nullptr;
    // Walks the world's drawables for a live EffectPlayer, the puff left at the hand's x.
    for (Drawable* d = world->getFirstDrawable(); d; d = d->getDrawableNext())
        if (auto* e = dynamic_cast<EffectPlayer*>(d); e && alive(e))
            puff = e;
    ASSERT_NE(puff, nullptr);
    EXPECT_EQ(puff->getPosition().x, at.x);

    frame();
    EXPECT_EQ(record.entity, nullptr);
    EXPECT_EQ(record.done, 0);
    record.spawn();
    EXPECT_NE(dynamic_cast<GraveHand*>(record.entity), nullptr) << "the record makes a new hand";
}
