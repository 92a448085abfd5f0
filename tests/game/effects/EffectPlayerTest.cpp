/*
 * Tests EffectPlayer, a drawable that plays one anim file at a point. A one-shot clip removes
 * itself when done unless told to stay, and an endless clip never finishes. A fade takes alpha off
 * on even frames, movement is twice the velocity with the scales applied each frame, and a
 * water-floating effect stays on the water line and goes when no water is under it. The fixture's
 * frame advances the global frame count before each world update, and framesUntilGone counts
 * frames until removal.
 */
#include "game/effects/EffectPlayer.h"
#include "game/world/TileCodes.h"
#include "tests/game/world/EntityFixture.h"

#include <gtest/gtest.h>

namespace
{

class EffectPlayerTest : public entity_test::EntityTest
{
protected:
    EffectPlayerTest()
    {
        write("Poof.anim", entity_test::anim(4, {{"Idle", 0, 4}}));
        write("Blink.anim", entity_test::anim(1, {{"Idle", 0, 1}}));
    }

    // The defaults give a one-shot, self-removing "Poof" at (5, 6) with unit scales, not floating.
    EffectPlayer* make(const char* file = "Poof.anim", int32_t loops = 1, bool destroy = true, bool water = false)
    {
        return new EffectPlayer(main, 5.0f, 6.0f, file, loops, 1.0f, destroy, 1.0f, water);
    }

    // One game frame: the frame count moves on, then the world updates.
    void frame()
    {
        Global::incrementFrameCount();
        world->update();
    }

    bool alive(EffectPlayer* effect) const { return world->isObjectAlive(effect) != nullptr; }

    // Frames until the effect is gone, at most limit (limit + 1 when it never goes).
    int framesUntilGone(EffectPlayer* effect, int limit)
    {
        for (int i = 1; i <= limit; ++i)
        {
            frame();
            if (!alive(effect))
                return i;
        }
        return limit + 1;
    }
};

} // namespace

TEST_F(EffectPlayerTest, IsAPlainDrawableThatIsNeverDespawned)
{
    EffectPlayer* effect = make();
    EXPECT_EQ(effect->entityType, kEntityType_EffectPlayer);
    EXPECT_STREQ(effect->name, "kEntityType_EffectPlayer");
    EXPECT_EQ(effect->despawns, 0);
    EXPECT_EQ(effect->velocityScale, 1.0f);
    EXPECT_EQ(effect->scaleFactor, 1.0f);
    EXPECT_EQ(effect->getPosition().x, 5.0f);
}

TEST_F(EffectPlayerTest, AOneShotClipRemovesItselfWhenItEndsButAnEndlessOneNever)
{
    EffectPlayer* once = make("Poof.anim", 1, true);
    EffectPlayer* endless = make("Poof.anim", -1, true);
    EffectPlayer* kept = make("Poof.anim", 1, false);
    // Four frames at one frame per tick.
    const int gone = framesUntilGone(once, 20);
    // Four frames of clip at one per tick, with two frames of slack for when the sequencer starts.
    EXPECT_GE(gone, 4);
    EXPECT_LE(gone, 6);
    for (int i = 0; i < 200; ++i)
        frame();
    EXPECT_TRUE(alive(endless));
    EXPECT_FALSE(endless->isFinished());
    // With destroyWhenDone false, the finished effect is kept and reports isFinished.
    ASSERT_TRUE(alive(kept)) << "without destroyWhenDone it stays for its creator to poll";
    EXPECT_TRUE(kept->isFinished());
}

TEST_F(EffectPlayerTest, IsNotFinishedBeforeTheSequencerBuildsItsState)
{
    EffectPlayer* effect = make("Blink.anim", 1, false);
    // The sequencer builds its state on the first update, so even a one-frame clip isn't finished
    // before that.
    EXPECT_FALSE(effect->isFinished()) << "even a one-frame clip has no state before the first update";
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_TRUE(effect->isFinished());
}

TEST_F(EffectPlayerTest, FadingTakesAlphaOffOnEvenFramesAndRemovesItAtZero)
{
    struct Case
    {
        uint32_t startFrame; // parity of the global frame count before the first frame (which counts on)
        int frames;          // frames until removal
    };
    // From 1.0 in steps of 0.25: four even frames, so seven or eight frames in all.
    for (const Case& c : {Case{0, 8}, Case{1, 7}})
    {
        while (Global::getFrameCount() % 2 != c.startFrame)
            Global::incrementFrameCount();
        EffectPlayer* effect = make("Poof.anim", -1, true);
        effect->setFadeOut(true, 0.25f);
        std::vector<float> alphas;
        int gone = 0;
        for (int i = 1; i <= 10 && !gone; ++i)
        {
            frame();
            if (!alive(effect))
                gone = i;
            else
                alphas.push_back(effect->getAlpha());
        }
        EXPECT_EQ(gone, c.frames) << "start parity " << c.startFrame;
        ASSERT_FALSE(alphas.empty());
        // The last alpha seen while alive is 0.25; the next drop reaches 0 and removes it.
        EXPECT_EQ(alphas.back(), 0.25f);
    }
}

TEST_F(EffectPlayerTest, AFadeWithStepZeroNeverRemovesIt)
{
    EffectPlayer* effect = make("Poof.anim", -1, true);
    effect->setFadeOut(true, 0.0f);
    // A step of 0 never brings alpha to 0, so the effect outlives all 100 frames.
    EXPECT_EQ(framesUntilGone(effect, 100), 101);
    EXPECT_EQ(effect->getAlpha(), 1.0f);
}

TEST_F(EffectPlayerTest, MovesByTwiceItsVelocityScaledAndGrowingEveryFrame)
{
    EffectPlayer* effect = make("Poof.anim", -1, true);
    effect->setVelocityXY(0.1f, 0.0f);
    frame();
    // Starting at 5, each frame adds twice vx = 0.1.
    EXPECT_NEAR(effect->getPosition().x, 5.2f, 1e-5f);
    frame();
    EXPECT_NEAR(effect->getPosition().x, 5.4f, 1e-5f);

    EffectPlayer* slowing = make("Poof.anim", -1, true);
    slowing->setVelocityXY(0.0f, 1.0f);
    slowing->velocityScale = 0.5f;
    slowing->scaleFactor = 2.0f;
    frame();
    // From 6, the first frame adds 2 × 1.0 = 8; then the velocity is halved to 0.5 and the scale
    // doubled, so the second frame adds 2 × 0.5 to reach 9.
    EXPECT_NEAR(slowing->getPosition().y, 8.0f, 1e-5f) << "both steps move by the velocity before scaling";
    EXPECT_EQ(slowing->getVelocityY(), 0.5f);
    EXPECT_EQ(slowing->getScale(), 2.0f);
    frame();
    EXPECT_NEAR(slowing->getPosition().y, 9.0f, 1e-5f);
    EXPECT_EQ(slowing->getScale(), 4.0f);
}

TEST_F(EffectPlayerTest, OnTheWaterSurfaceItFloatsOnTheWaterLineAndGoesWithoutWater)
{
    TilemapHolder holder;
    // Water fills rows 0..3, matching the water level of 4.
    holder.tilemap = Tilemap::create(10, 10);
    for (int32_t x = 0; x < 10; ++x)
        for (int32_t y = 0; y < 4; ++y)
            holder.tilemap->setTile(x, y, kTile_Water);
    main->setTilemap(holder);
    world->waterLevel = 4.0f;

    EffectPlayer* splash = new EffectPlayer(main, 2.5f, 7.0f, "Poof.anim", -1, 1.0f, true, 1.0f, true);
    frame();
    EXPECT_TRUE(alive(splash));
    // Moved from y = 7 down to the water line at 4, with x unchanged.
    EXPECT_EQ(splash->getPosition().y, 4.0f);
    EXPECT_EQ(splash->getPosition().x, 2.5f);
    frame();
    EXPECT_TRUE(alive(splash));
    // The water drains from under it.
    holder.tilemap->setTile(2, 3, kTile_Empty);
    frame();
    EXPECT_FALSE(alive(splash));
}

TEST_F(EffectPlayerTest, WithoutWaterUnderItAFloatingEffectGoesOnItsFirstTick)
{
    // The float flag is set but this room has no water map, so the first tick removes it.
    EffectPlayer* effect = make("Poof.anim", -1, false, true);
    frame();
    EXPECT_FALSE(alive(effect));
}

TEST_F(EffectPlayerTest, AnUnknownAnimationStateIsFatal)
{
    EffectPlayer* effect = make();
    // The anchored pattern requires exactly this one-line error message.
    EXPECT_EXIT(effect->animStateFactory(&effect->getAnimSequencer(), 3), testing::ExitedWithCode(1),
                "^Error: EffectPlayer::animStateFactory\\(\\) - can't create state 3\n$");
}
