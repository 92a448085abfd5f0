/*
 * Tests the octo enemies on the shared enemy fixture, with one body box for each kind and clips
 * for their effects. The blue helmet wakes when she comes close enough, then alternates hovers and
 * darts at a goal, each dart a little faster up to a cap. When killed it bursts in a run of
 * explosions and sounds until its death clip ends. The turban drops bombs both while idle and
 * while dying, and the green helmet drifts while a conversation runs only in level ID_16 with its
 * story flag clear. count<T> tallies live objects of one type from the world's drawable list.
 */
#include "game/app/SaveSlot.h"
#include "game/effects/EffectPlayer.h"
#include "game/effects/OctoBomb.h"
#include "game/enemies/OctoHelmetBlue.h"
#include "game/enemies/OctoHelmetGreen.h"
#include "game/enemies/OctoTurban.h"
#include "game/sound/Snd.h"
#include "game/world/World.h"
#include "tests/game/effects/LevelWorld.h"
#include "tests/game/enemies/EnemyFixture.h"
#include "tests/support/ObjectKey.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class OctoTest : public enemy_test::EnemyTest
{
protected:
    OctoTest()
    {
        const datakit::CollisionBox body = box(-8, 8, 16, 0);
        for (const char* name : {"OctoHelmetBlue.anim", "OctoHelmetGreen.anim", "OctoTurban.anim"})
            writeAnim(name, {{"Idle", 4}, {"Die", 8}}, {body, body, body});
        writeAnim("PopcornExplosion.anim", {{"Idle", 4}}, {});
        writeAnim("OctoBomb.anim", {{"Fall", 2}, {"Land", 2}, {"Idle", 2}}, {});
    }

    // Walks the world's whole drawable list and counts only objects the world still holds alive,
    // so anything removed but still listed is skipped.
    template <typename T>
    size_t count()
    {
        size_t n = 0;
        for (Drawable* d = world->getFirstDrawable(); d; d = d->getDrawableNext())
            n += dynamic_cast<T*>(d) != nullptr && world->isObjectAlive(d);
        return n;
    }
};

} // namespace

TEST_F(OctoTest, AnIdleHunterWakesOnlyStrictlyInsideTwelveAndAHalfTiles)
{
    // Her point is one tile above her feet.
    placeHeroine(32.5f, 9.0f);
    // With her point at (32.5, 10) and the octo at (20, 10) the distance is exactly 12.5, which
    // must not wake it.
    auto* blue = new OctoHelmetBlue(main, {20.0f, 10.0f}, nullptr);
    frame(5);
    EXPECT_EQ(blue->getState(), Octo::kStateIdle) << "exactly 12.5 tiles";
    moveHeroine(32.49f, 9.0f);
    frame();
    EXPECT_EQ(blue->getState(), Octo::kStateHover);
    // She is to its right, so facing -1 turns it away from her.
    EXPECT_EQ(blue->getFacing(), -1.0f) << "faces away from her";
}

TEST_F(OctoTest, EachHoverLastsAHundredTicksAndMakesTheNextDartFasterUpToAnEighthOfATile)
{
    placeHeroine(26.0f, 9.0f);
    auto* blue = new OctoHelmetBlue(main, {20.0f, 10.0f}, nullptr);
    frame();
    // Dart speeds of 5/64, 6/64, 7/64 and 8/64 tiles per tick, each hover adding 1/64 until the
    // cap of 1/8 holds.
    const float expected[] = {0.078125f, 0.09375f, 0.109375f, 0.125f, 0.125f};
    for (float speed : expected)
    {
        SCOPED_TRACE(speed);
        ASSERT_EQ(blue->getState(), Octo::kStateHover);
        EXPECT_EQ(framesUntil(150, [&] { return blue->getState() == Octo::kStateDart; }), 100);
        EXPECT_EQ(blue->goal.x, 26.0f);
        EXPECT_EQ(blue->goal.y, 10.5f);
        frame();
        const Octo::Position v = blue->getVelocity();
        EXPECT_NEAR(std::hypot(v.x, v.y), speed, 1e-6f);
        // Back where it started for the next round.
        framesUntil(200, [&] { return blue->getState() == Octo::kStateHover; });
        blue->setPosition({20.0f, 10.0f});
    }
}

TEST_F(OctoTest, ADartFromItsVeryGoalHasNoDirectionAndEndsAtOnce)
{
    placeHeroine(20.0f, 8.5f);
    auto* blue = new OctoHelmetBlue(main, {20.0f, 10.0f}, nullptr);
    frame();
    // With the goal at its own place the direction has zero length: the dart must give zero speed,
    // not a NaN position, and end on the same frame.
    blue->goal = blue->getPosition();
    blue->setState(Octo::kStateDart, false);
    frame();
    EXPECT_EQ(blue->getVelocityX(), 0.0f);
    EXPECT_EQ(blue->getVelocityY(), 0.0f);
    EXPECT_FALSE(std::isnan(blue->getPosition().x));
    EXPECT_EQ(blue->getState(), Octo::kStateHover);
}

TEST_F(OctoTest, KilledMidDartItKeepsPartOfTheKnockbackAndBurstsUntilItsClipEnds)
{
    placeHeroine(26.0f, 9.0f);
    auto* blue = new OctoHelmetBlue(main, {20.0f, 10.0f}, nullptr);
    // An explosion made as it goes may take its memory.
    const zentrel_test::ObjectKey blueKey(*blue);
    framesUntil(300, [&] { return blue->getState() == Octo::kStateDart; });
    frame();
    HitInfo hit = heroineHit(1);
    hit.knockback = {0.5f, 0.25f};
    ASSERT_EQ(blue->receiveHit(hit), Collidable::kHitKilled);
    // It keeps 0.4 of the knockback: 0.4 × 0.5 = 0.2 across, and 0.4 × 0.25 = 0.1 up plus another
    // 0.125.
    EXPECT_FLOAT_EQ(blue->getVelocityX(), 0.2f);
    EXPECT_FLOAT_EQ(blue->getVelocityY(), 0.1f + 0.125f);

    // Explosions every 2 or 3 ticks, a sound on the 1st, 3rd, 5th, ...
    int lastBlast = 0, blasts = 0;
    // Stays true only while every gap between explosions is 2 or 3 ticks.
    bool gaps = true;
    // At most 40 ticks, stopping early once the octo is gone.
    for (int t = 1; t <= 40 && blueKey.aliveIn(*world); ++t)
    {
        const int before = blue->explosionCount;
        frame();
        Snd::update(); // the stopped voices give back their slots
        if (!blueKey.aliveIn(*world))
            break;
        if (blue->explosionCount != before)
        {
            if (blasts == 0)
                EXPECT_EQ(t, 1) << "on the first update after the kill";
            else
                gaps = gaps && (t - lastBlast == 2 || t - lastBlast == 3);
            lastBlast = t;
            ++blasts;
        }
        if (t == 1)
        {
            EXPECT_EQ(blue->getGravity(), world->getGravity());
            // From the first tick after the kill its gravity is the world's, it has no hurt
            // category, and its touch mask is 1.
            EXPECT_EQ(blue->hurtCategory, 0u);
            EXPECT_EQ(blue->touchMask, 1);
        }
        if (t == 17)
        {
            EXPECT_EQ(blue->getGravity(), 0.0f) << "stopped by the clip's event";
            EXPECT_EQ(blue->getVelocityX(), 0.0f);
        }
    }
    EXPECT_TRUE(gaps);
    EXPECT_GE(blasts, 10);
    EXPECT_FALSE(blueKey.aliveIn(*world)) << "gone once \"Die\" has played";
    // The event's bang and one for every odd explosion (the last, on the tick it
    // went, uncounted above); each odd one stopped the one before.
    const size_t blastSounds = soundCount("explode_brief") - 1;
    // Either count is accepted, since the explosion on the tick it was removed may or may not have
    // added a sound.
    EXPECT_TRUE(blastSounds == size_t((blasts + 1) / 2) || blastSounds == size_t((blasts + 2) / 2)) << blastSounds;
    EXPECT_EQ(audio.stops.size(), blastSounds - 1);
}

TEST_F(OctoTest, TheTurbanBombsWhileIdleAndWhileDying)
{
    placeHeroine(50.0f, 9.0f);
    auto* turban = new OctoTurban(main, {20.0f, 10.0f}, nullptr);
    // The first bomb delay lies in [kBombMin, kBombMax).
    EXPECT_GE(turban->bombTicks, OctoTurban::kBombMin);
    EXPECT_LT(turban->bombTicks, OctoTurban::kBombMax);
    // The bomb shows up one frame after its delay runs out.
    const int first = turban->bombTicks + 1;
    EXPECT_EQ(framesUntil(500, [&] { return count<OctoBomb>() == 1; }), first);
    EXPECT_EQ(turban->getState(), Octo::kStateIdle);
    EXPECT_EQ(soundCount("enemy_attack_projectile_ring"), 1u);

    turban->hp = 1;
    turban->receiveHit(heroineHit(1));
    frame();
    ASSERT_EQ(turban->getState(), Octo::kStateKilled);
    // A zero delay makes it drop another bomb on the next frame, though it is already killed.
    turban->bombTicks = 0;
    frame();
    EXPECT_EQ(count<OctoBomb>(), 2u);
}

TEST_F(OctoTest, TheGreenOneDriftsAgainstItsFacingAndOnlyInID16BeforeFlag78MovesOnInAConversation)
{
    struct Case
    {
        const char* level;
        bool flag78;
        bool movesOn;
    };
    for (const Case& c : {Case{"ID_16", false, true}, Case{"ID_16", true, false}, Case{"ID_15", false, false}})
    {
        SCOPED_TRACE(testing::Message() << c.level << " flag " << c.flag78);
        // Each case opens its own level world and a 60 by 30 map, so flag and level are set up
        // afresh.
        effects_test::openLevelWorld(world, main, c.level);
        makeMap(60, 30);
        placeHeroine(50.0f, 9.0f);
        // The story flag is set before the octo is made.
        SaveData::getCurrentSlot().setStoryFlag(OctoHelmetGreen::kUngatedStoryFlag, c.flag78);
        auto* green = new OctoHelmetGreen(main, {20.0f, 10.0f}, nullptr);
        frame(2);
        EXPECT_EQ(green->getVelocityX(), -OctoHelmetGreen::kDriftSpeed) << "unmirrored: drifts left";
        // A cutscene count of 1 stands for a conversation going on; it drifts on only in ID_16
        // with the flag clear, and its wave stays still in every case.
        world->cutsceneCount = 1;
        const float x = green->getPosition().x;
        const uint32_t wave = green->wave;
        frame(10);
        EXPECT_EQ(green->getPosition().x != x, c.movesOn);
        EXPECT_EQ(green->wave, wave) << "its own update still waits";
        // Cleared before the next case opens its world.
        world->cutsceneCount = 0;
    }
}
