/*
 * Tests the reaper, spawned from a start record whose p0 indexes the world's enemy target table
 * for the marker where its dash ends. recordWith writes a marker only when p0 lies inside the
 * table, so the out-of-range cases fall back to a target six tiles ahead of home in the facing
 * direction. The cycle runs from Hidden through Appear to a dash that WindUp directly precedes,
 * then through Disappear back to Hidden at home; reaperIn builds a reaper and runs it to its first
 * tick in a chosen state. Further tests cover flinch ticks, the dash speed curve, freezing while a
 * cutscene runs, the fading death and the respawn through the record, and box 3 standing in for
 * the attack box.
 */
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/Reaper.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"
#include "tests/game/enemies/EnemyFixture.h"
#include "tests/support/ObjectKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

constexpr float kHomeX = 20.0f;
constexpr float kHomeY = 10.0f;

class ReaperTest : public enemy_test::EnemyTest
{
protected:
    ReaperTest()
    {
        const datakit::CollisionBox tile = box(-8, 8, 16, 0);
        writeAnim("Reaper.anim", {{"Attack", 23}}, {tile, tile, tile});
        writeAnim("PopcornExplosion.anim", {{"Idle", 4}}, {});
        registerEnemyCreators();
    }

    // A record at home with marker p0; the marker, when given, at x.
    AutoStart& recordWith(uint8_t p0, float markerX, bool mirrored = false)
    {
        AutoStart& record = AutoStart::create(*world, Reaper::kEntityType, kHomeX, kHomeY, World::kMainPlane, false);
        record.p0 = p0;
        // Flag bit 1 makes the record mirrored, so the reaper faces left.
        record.flags = mirrored ? 1u : 0u;
        // A p0 outside the table writes no marker, which the dash target test relies on.
        if (p0 < World::kEnemyTargetCount)
            world->enemyTargets[p0] = {markerX, kHomeY};
        return record;
    }
    Reaper* spawned(AutoStart& record)
    {
        record.spawn();
        return dynamic_cast<Reaper*>(record.entity);
    }
    // A reaper made from its record, brought to its first tick in the state.
    Reaper* reaperIn(int32_t state, float markerX = 50.0f)
    {
        Reaper* reaper = spawned(recordWith(3, markerX));
        // Stops at the first tick in the state, or after 400 frames if it never gets there.
        framesUntil(400, [&] { return reaper->getState() == state; });
        return reaper;
    }
    std::vector<Reaper*> liveReapers()
    {
        std::vector<Reaper*> out;
        // Walks the drawable list and skips killed objects that have not yet been deleted.
        for (Drawable* d = world->getFirstDrawable(); d; d = d->getDrawableNext())
            if (auto* r = dynamic_cast<Reaper*>(d); r && world->isObjectAlive(r))
                out.push_back(r);
        return out;
    }
};

} // namespace

TEST_F(ReaperTest, TheDashEndsAtTheMarkerOrSixTilesAheadWithoutOne)
{
    placeHeroine(40.0f, 2.0f);
    struct Case
    {
        const char* what;
        uint8_t p0;
        float markerX;
        bool mirrored;
        float target;
    };
    // A marker x of 0 counts as no marker; p0 values of 40 and 255 lie past the table and behave
    // the same way.
    for (const Case& c : {Case{"no marker: the table's x is 0", 5, 0.0f, false, kHomeX + 6.0f},
                          Case{"no marker, facing left", 5, 0.0f, true, kHomeX - 6.0f},
                          Case{"a marker", 5, 31.5f, false, 31.5f},
                          Case{"a marker behind", 5, 12.0f, false, 12.0f},
                          Case{"p0 past the table", 40, 0.0f, false, kHomeX + 6.0f},
                          Case{"p0 far past the table", 255, 0.0f, true, kHomeX - 6.0f}})
    {
        SCOPED_TRACE(c.what);
        Reaper* reaper = spawned(recordWith(c.p0, c.markerX, c.mirrored));
        ASSERT_NE(reaper, nullptr);
        EXPECT_EQ(reaper->targetX, c.target);
        // Removed, then a frame run, so that the next case starts with no reaper left over.
        reaper->remove();
        frame();
    }
}

TEST_F(ReaperTest, CyclesFromHiddenThroughItsDashBackHome)
{
    placeHeroine(40.0f, 2.0f);
    Reaper* reaper = spawned(recordWith(3, 24.0f));
    frame();
    EXPECT_EQ(reaper->getState(), Reaper::kStateHidden);
    // While hidden it cannot be hit and it is fully transparent.
    EXPECT_FALSE(reaper->isInHitList());
    EXPECT_EQ(reaper->getAlpha(), 0.0f);
    const int hidden = framesUntil(200, [&] { return reaper->getState() == Reaper::kStateAppear; });
    // It stays hidden for 100 to 150 frames.
    EXPECT_GE(hidden, 100);
    EXPECT_LE(hidden, 150);
    frame();
    EXPECT_TRUE(reaper->isInHitList());
    EXPECT_EQ(soundCount("reaper_appear"), 1u);
    framesUntil(200, [&] { return reaper->getState() == Reaper::kStateDash; });
    EXPECT_EQ(reaper->getAlpha(), 1.0f);
    framesUntil(400, [&] { return reaper->getState() == Reaper::kStateDisappear; });
    EXPECT_GT(reaper->getPosition().x, 24.0f) << "strictly past the marker";
    frame();
    EXPECT_FALSE(reaper->isInHitList());
    EXPECT_EQ(framesUntil(40, [&] { return reaper->getState() == Reaper::kStateHidden; }), 15)
        << "0.05 on entry, then 0.06 a tick: gone on the 16th tick";
    frame();
    // Once hidden again it is back at its record's home.
    EXPECT_EQ(reaper->getPosition().x, kHomeX);
    EXPECT_EQ(reaper->getPosition().y, kHomeY);
}

TEST_F(ReaperTest, AMarkerBehindEndsTheDashAtOnceOneExactlyThereOnlyOnceItIsPassed)
{
    placeHeroine(40.0f, 2.0f);
    // A marker at 19, behind a home of 20, ends the dash on its very first tick.
    Reaper* behind = reaperIn(Reaper::kStateWindUp, 19.0f);
    framesUntil(100, [&] { return behind->getState() != Reaper::kStateWindUp; });
    ASSERT_EQ(behind->getState(), Reaper::kStateDash);
    frame();
    EXPECT_EQ(behind->getState(), Reaper::kStateDisappear) << "its first dash tick";
    behind->remove();
    frame();

    // A marker exactly at home does not end the dash; only a position past it does, one tick
    // later.
    Reaper* exact = reaperIn(Reaper::kStateWindUp, kHomeX);
    framesUntil(100, [&] { return exact->getState() != Reaper::kStateWindUp; });
    frame();
    ASSERT_EQ(exact->getPosition().x, kHomeX);
    EXPECT_EQ(exact->getState(), Reaper::kStateDash) << "at the marker, not past it";
    frame();
    EXPECT_GT(exact->getPosition().x, kHomeX);
    EXPECT_EQ(exact->getState(), Reaper::kStateDisappear);
}

TEST_F(ReaperTest, AHitBeforeTheDashCostsItsFirstTenTicksAndASecondHitRestartsThem)
{
    placeHeroine(40.0f, 2.0f);
    Reaper* reaper = reaperIn(Reaper::kStateAppear);
    // Ten hit points, so the one-damage hits flinch it without killing it.
    reaper->hp = 10;
    frame();
    EXPECT_EQ(reaper->receiveHit(heroineHit(1)), Collidable::kHitAccepted);
    EXPECT_EQ(reaper->flinchTicks, Reaper::kFlinchTicks);
    EXPECT_EQ(reaper->getState(), Reaper::kStateAppear) << "no hurt state";
    // A flinching hit plays neither strike sound.
    EXPECT_EQ(soundCount("strike_enemy_01") + soundCount("strike_enemy_02"), 0u);
    framesUntil(200, [&] { return reaper->getState() == Reaper::kStateDash; });
    EXPECT_EQ(reaper->flinchTicks, Reaper::kFlinchTicks) << "counted down only in the dash";
    frame();
    EXPECT_EQ(reaper->flinchTicks, Reaper::kFlinchTicks - 1);
    const float x = reaper->getPosition().x;
    const float y = reaper->getPosition().y;
    frame(4);
    // The flinch ticks count down only during the dash: 10 - 1 - 4 = 5.
    EXPECT_EQ(reaper->flinchTicks, 5);
    reaper->receiveHit(heroineHit(1));
    EXPECT_EQ(reaper->flinchTicks, Reaper::kFlinchTicks) << "restarted";
    frame(10);
    EXPECT_EQ(reaper->flinchTicks, 0);
    // While flinching it neither moves nor bobs.
    EXPECT_EQ(reaper->getPosition().x, x) << "still, and no bob";
    EXPECT_EQ(reaper->getPosition().y, y);
    frame(2);
    EXPECT_GT(reaper->getPosition().x, x);
}

TEST_F(ReaperTest, TheDashSpeedFallsFromJustUnderFourToTwoAndStaysThere)
{
    placeHeroine(40.0f, 2.0f);
    Reaper* reaper = reaperIn(Reaper::kStateDash, 58.0f);
    frame();
    // The first dash tick runs at 3.95, moving 3.95 / 16 per tick.
    EXPECT_FLOAT_EQ(reaper->dashSpeed, 3.95f);
    EXPECT_FLOAT_EQ(reaper->getVelocityX(), 3.95f / 16.0f);
    float low = 4.0f, high = 0.0f;
    for (int i = 0; i < 80 && reaper->getState() == Reaper::kStateDash; ++i)
    {
        frame();
        low = std::min(low, reaper->dashSpeed);
        high = std::max(high, reaper->dashSpeed);
        // The vertical bob never exceeds 0.0125 in either direction.
        EXPECT_LE(std::abs(reaper->getVelocityY()), 0.0125f + 1e-6f) << "the bob";
    }
    EXPECT_EQ(low, Reaper::kDashLowSpeed);
    EXPECT_LT(high, Reaper::kDashTopSpeed);
}

TEST_F(ReaperTest, WhileInactiveNoCountdownRunsAndTheVelocityStays)
{
    placeHeroine(40.0f, 2.0f);
    Reaper* hidden = reaperIn(Reaper::kStateHidden);
    frame();
    // A running cutscene freezes it, so neither the hidden wait nor the dash moves on.
    world->cutsceneCount = 1;
    const uint16_t wait = hidden->stateTimer;
    frame(300);
    EXPECT_EQ(hidden->stateTimer, wait);
    EXPECT_EQ(hidden->getState(), Reaper::kStateHidden);
    world->cutsceneCount = 0;
    hidden->remove();
    frame();

    Reaper* dashing = reaperIn(Reaper::kStateDash);
    frame(3);
    // A flinch count set mid-dash must also stay frozen while the cutscene runs.
    dashing->flinchTicks = 4;
    const float vx = dashing->getVelocityX();
    const float x = dashing->getPosition().x;
    world->cutsceneCount = 1;
    frame(20);
    EXPECT_EQ(dashing->flinchTicks, 4);
    EXPECT_EQ(dashing->getVelocityX(), vx);
    EXPECT_EQ(dashing->getPosition().x, x) << "the enemy base holds its body";
}

TEST_F(ReaperTest, AKilledReaperFadesInPuffsAndItsRecordHoldsOneFreshReaperAfterAWalkAwayAndBack)
{
    placeHeroine(24.0f, kHomeY);
    AutoStart& record = recordWith(3, 50.0f);
    Reaper* first = spawned(record);
    // The fresh one may take its memory.
    const zentrel_test::ObjectKey firstKey(*first);
    framesUntil(200, [&] { return first->getState() == Reaper::kStateWindUp; });
    // Five damage kills it during WindUp.
    EXPECT_EQ(first->receiveHit(heroineHit(5)), Collidable::kHitKilled);
    frame();
    ASSERT_EQ(first->getState(), Reaper::kStateKilled);
    EXPECT_EQ(soundCount("reaper_die"), 1u);
    // Each puff's sound ends at once, so that every one finds a free voice.
    const int fade = framesUntil(80, [&] {
        for (auto& [handle, voice] : audio.voices)
            voice.playing = false;
        Snd::update();
        return !firstKey.aliveIn(*world);
    });
    // The fade lasts 49 to 51 frames.
    EXPECT_GE(fade, 49);
    EXPECT_LE(fade, 51);
    EXPECT_EQ(soundCount("explode_brief"), 6u) << "the first tick, then every 9 ticks";

    // Its record has already built exactly one fresh reaper, hidden at home.
    std::vector<Reaper*> live = liveReapers();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(record.entity, live[0]);
    EXPECT_EQ(live[0]->getState(), Reaper::kStateHidden);
    EXPECT_EQ(live[0]->getPosition().x, kHomeX);

    // Beyond the record's spawn range and back, the fresh one still within despawn range.
    const auto worldFrame = [&] {
        world->update();
        world->deleteKilledObjects();
    };
    // 31 tiles from home is the far point of the walk away; after it, the record must still hold
    // the same single reaper.
    moveHeroine(kHomeX + 31.0f, kHomeY);
    for (int i = 0; i < 5; ++i)
        worldFrame();
    moveHeroine(24.0f, kHomeY);
    for (int i = 0; i < 5; ++i)
        worldFrame();
    live = liveReapers();
    EXPECT_EQ(live.size(), 1u);
    ASSERT_FALSE(live.empty());
    EXPECT_EQ(record.entity, live[0]);
}

TEST_F(ReaperTest, Box3StandsInForTheAttackBoxSoAnAnimWithOnlyBox3StillStrikes)
{
    // Every frame: the body, no attack box, and box 3 over the body.
    datakit::CollisionFrame boxes{};
    // Box 0 is the body.
    boxes[0] = box(-8, 8, 16, 0);
    boxes[2] = box(-8, 8, 16, 0);
    // Box 3 reaches 12 pixels each side, so its right edge sits at 12 / 16 = 0.75 from the reaper.
    boxes[3] = box(-12, 12, 20, 0);
    write("Reaper.kxab", datakit::writeAnimCollision({{"Attack", std::vector<datakit::CollisionFrame>(23, boxes), 0}}));
    placeHeroine(kHomeX, kHomeY);
    heroine->hp = 10;
    const int16_t hp = heroine->hp;
    Reaper* reaper = reaperIn(Reaper::kStateAppear);

    Rect r;
    // Read outside the collision step, the attack box is box 1 itself, which is empty.
    reaper->getLocalCollisionBox(r, Collidable::kBoxAttack);
    EXPECT_TRUE(r.isZero()) << "box 1 itself, outside the collision step";
    // With primaryAttackBox at 0, box 3 is returned in place of the attack box.
    reaper->primaryAttackBox = 0;
    reaper->getLocalCollisionBox(r, Collidable::kBoxAttack);
    EXPECT_FLOAT_EQ(r.right, 0.75f) << "box 3 in its place";
    reaper->getCollisionBox(r, Collidable::kBoxAttack);
    // The world box adds the home x of 20.
    EXPECT_FLOAT_EQ(r.right, kHomeX + 0.75f);
    // Restored so that the frames below run the normal collision step.
    reaper->primaryAttackBox = 1;

    frame(3);
    EXPECT_LT(heroine->hp, hp) << "struck from box 3";
    // After the three frames primaryAttackBox is back at 1.
    EXPECT_EQ(reaper->primaryAttackBox, 1) << "set again after the two runs";
}
