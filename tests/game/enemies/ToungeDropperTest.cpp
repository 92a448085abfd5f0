/*
 * Tests the tongue dropper that hangs under a ceiling. It covers when the dropper notices the
 * heroine, the order of its states, its sounds and its death. The fixture builds a solid ceiling
 * and a dropper fixed at its underside, with the sound listener beside it so its sounds are
 * counted. Each test moves the heroine and counts frames until a state appears.
 */
#include "game/effects/EffectPlayer.h"
#include "game/enemies/ToungeDropper.h"
#include "game/world/TileCodes.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

class ToungeDropperTest : public enemy_test::EnemyTest
{
protected:
    ToungeDropperTest()
    {
        // A ceiling whose underside is y 20.
        fillCells(*map, 0, 60, 20, 30, kTile_Block);
        // The body hangs from 0 down to -12, below the anchor point on the ceiling.
        const datakit::CollisionBox body = box(-6, 6, 0, -12);
        writeAnim("TongueDropper.anim", {{"Idle", 2}, {"Drop", 5}, {"Tongue_Idle", 2}, {"Retract", 5}},
                  {body, body, body});
        listener.x = 30.0f;
        listener.y = 12.0f;
    }

    ToungeDropper* dropperAt(float x) { return new ToungeDropper(main, {x, 20.0f}, nullptr); }
};

} // namespace

TEST_F(ToungeDropperTest, DropsOnlyForAHeroineNearerThanFourAndAHalfTilesAcrossAtAnyHeight)
{
    struct Case
    {
        float dx, y;
        bool drops;
    };
    // At 4.5 tiles either side it does not drop, and at 4.4 it does, so the bound is strict. The
    // last case puts her at y 28, above the ceiling, and it still drops, so height is ignored.
    for (const Case& c : {Case{4.5f, 4.0f, false}, Case{-4.5f, 4.0f, false}, Case{4.4f, 4.0f, true},
                          Case{-4.4f, 4.0f, true}, Case{4.4f, 28.0f, true}})
    {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.y);
        ToungeDropper* d = dropperAt(30.0f);
        // The heroine is made once and only moved in later cases.
        if (!heroine)
            placeHeroine(30.0f + c.dx, c.y);
        moveHeroine(30.0f + c.dx, c.y);
        const int dropAt = framesUntil(160, [&] { return d->getState() == ToungeDropper::kStateDrop; });
        EXPECT_EQ(dropAt <= 160, c.drops);
        EXPECT_EQ(d->hurtStateEnabled, 0);
        EXPECT_EQ(d->getHp(), ToungeDropper::kHp);
        // Killed and cleared with one frame so the next case starts with a single dropper.
        d->kill();
        frame();
    }
}

TEST_F(ToungeDropperTest, StrikesOncePerCycleAfterAFullRestAndHitsNeverInterruptIt)
{
    placeHeroine(30.0f, 4.0f);
    ToungeDropper* d = dropperAt(30.0f);
    std::vector<int32_t> states;
    int firstDrop = 0;
    for (int i = 1; i <= 600; ++i)
    {
        frame();
        const int32_t s = d->getState();
        // Only transitions are recorded, so the vector holds the order of states, not their
        // durations.
        if (states.empty() || states.back() != s)
        {
            states.push_back(s);
            if (s == ToungeDropper::kStateDrop && firstDrop == 0)
                firstDrop = i;
        }
        // A blow in every state but idle: taken, never a hurt state.
        if (s != ToungeDropper::kStateIdle && i % 7 == 0 && d->getHp() > 1)
            d->receiveHit(heroineHit(1));
    }
    EXPECT_GE(firstDrop, 100) << "the first drop waits for a full rest too";
    EXPECT_LE(firstDrop, 151);
    ASSERT_GE(states.size(), 8u);
    // The first eight transitions must be the same four-state cycle twice, starting from idle.
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(states[i], (std::vector<int32_t>{0, 9, 10, 11, 0, 9, 10, 11})[i]) << i;
    const size_t drops = size_t(std::count(states.begin(), states.end(), int32_t(ToungeDropper::kStateDrop)));
    EXPECT_EQ(soundCount("gesture_rrrrrrrrip"), drops) << "one strike per cycle";
    // The last cycle may still be unfinished when the 600 frames end, so one gulp fewer is
    // allowed.
    EXPECT_GE(soundCount("gesture_gulp"), drops - 1);
    EXPECT_LT(d->getHp(), ToungeDropper::kHp);
    EXPECT_EQ(soundCount("strike_enemy_01") + soundCount("strike_enemy_02"), 0u) << "silent when hit";
}

TEST_F(ToungeDropperTest, AKilledDropperLeavesAPoofAndFadesAway)
{
    placeHeroine(50.0f, 4.0f);
    ToungeDropper* d = dropperAt(30.0f);
    frame();
    // A blow equal to its full hp kills it outright.
    d->receiveHit(heroineHit(ToungeDropper::kHp));
    frame();
    EXPECT_EQ(d->getState(), Collidable::kStateKilled);
    EXPECT_EQ(objectsOf<EffectPlayer>().size(), 1u) << "the small poof";
    const int gone = framesUntil(200, [&] { return !alive(d); });
    EXPECT_GE(gone, 19) << "a twentieth of its alpha a tick";
    EXPECT_LE(gone, 200);
}
