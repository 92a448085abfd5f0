// After-images: the fade and its removal, the clip's end against the fade, the tint
// rule, the start frame and the world's hide request.
#include "game/effects/AfterImage.h"
#include "game/effects/GameEntityServices.h"
#include "tests/game/effects/EffectsFixture.h"

namespace
{

class AfterImageTest : public effects_test::EffectsTest
{
protected:
    AfterImageTest()
    {
        // "Run": frames 2..5 of the file.
        write("Runner.anim", entity_test::anim(8, {{"Idle", 0, 2}, {"Run", 2, 6}}));
    }
    AfterImage* make(int32_t loops = -1, bool destroy = true, float speed = 1.0f, int32_t startFrame = 0)
    {
        // Each image is placed at (3, 4) and plays the "Run" clip; the arguments let tests choose
        // loop count, removal when done, playback speed and start frame.
        return new AfterImage(main, 3.0f, 4.0f, "Runner.anim", loops, -1.0f, destroy, speed, "Run", startFrame);
    }
};

TEST_F(AfterImageTest, FadesByItsStepAndGoesOnTheTickItReachesZero)
{
    AfterImage* image = make();
    EXPECT_EQ(image->entityType, kEntityType_AfterImage);
    EXPECT_EQ(image->despawns, 0);
    EXPECT_EQ(image->getFacing(), -1.0f);
    // With alphaStep 0.25, alpha goes 1 → 0.75 → 0.5 → 0.25. The tick that reaches 0 also removes
    // the image, so only three values are drawn.
    image->alphaStep = 0.25f;
    std::vector<float> drawn;
    for (int i = 0; i < 10 && alive(image); ++i)
    {
        step();
        if (alive(image))
            drawn.push_back(image->getAlpha());
    }
    EXPECT_EQ(drawn, (std::vector<float>{0.75f, 0.5f, 0.25f}));
    EXPECT_FALSE(alive(image));

    // Without destroyWhenDone, the alpha bottoms out at 0 and the image stays in the world.
    AfterImage* kept = make(-1, false);
    step(100);
    ASSERT_TRUE(alive(kept)) << "never removed without destroyWhenDone";
    EXPECT_EQ(kept->getAlpha(), 0.0f);
}

TEST_F(AfterImageTest, TheClipsEndRemovesItUnlessItWaitsForTheFade)
{
    // Four frames at one frame per tick, far shorter than the default fade of 20.
    AfterImage* once = make(1, true);
    AfterImage* faded = make(1, true);
    // keepUntilFaded stops the clip's end from removing this one; it goes only once the default
    // 20-tick fade runs out, after the other image has been removed with its alpha still above
    // 0.5.
    faded->keepUntilFaded = true;
    int goneAt = 0;
    for (int i = 1; i <= 30 && !goneAt; ++i)
    {
        step();
        if (!alive(once))
            goneAt = i;
        else
            EXPECT_GT(once->getAlpha(), 0.5f);
    }
    EXPECT_GE(goneAt, 4);
    EXPECT_LE(goneAt, 6);
    EXPECT_TRUE(alive(faded));
    step(20);
    EXPECT_FALSE(alive(faded));
}

TEST_F(AfterImageTest, ATintApartFromItsTargetChangesEveryTickAndAnEqualOneStays)
{
    AfterImage* shifting = make();
    AfterImage* steady = make();
    // Setting the tint equal to the target keeps the colour at 0xFFFFFF. make's default tint
    // differs from the target, so that image's colour changes on every tick.
    steady->tint = steady->getTargetTint();
    std::vector<uint32_t> colours;
    for (int i = 0; i < 3; ++i)
    {
        step();
        colours.push_back(shifting->getVisible().getColour());
        EXPECT_EQ(steady->getVisible().getColour(), 0xFFFFFFu);
    }
    // 0x0000FF + 10 x (0x0000FF - 0xFFFFFF), wrapping.
    EXPECT_EQ(colours[0], 0x0000FFu + 10u * (0x0000FFu - 0xFFFFFFu));
    EXPECT_NE(colours[1], colours[0]);
    EXPECT_NE(colours[2], colours[1]);
}

TEST_F(AfterImageTest, StartsAtTheClipsFirstFrameOrTheGivenOne)
{
    // Speed 0 holds the frame still. Start frame 0 shows file frame 2, the first of "Run"; start
    // frame 2 counts from the clip's start and shows file frame 4.
    AfterImage* first = make(-1, true, 0.0f, 0);
    AfterImage* third = make(-1, true, 0.0f, 2);
    step();
    EXPECT_EQ(first->getAnimSequencer().getShownFrame(), 2);
    EXPECT_EQ(third->getAnimSequencer().getShownFrame(), 4);
    EXPECT_TRUE(first->hasClipState());
}

TEST_F(AfterImageTest, TheHideRequestClearsOnlyHideableImages)
{
    GameEntityServices services;
    ScopedEntityServices scope(services);
    // With these services scoped in, makeAfterImage returns an object that casts to AfterImage.
    auto* hideable = dynamic_cast<AfterImage*>(
        EntityServices::get().makeAfterImage(main, 1.0f, 1.0f, "Runner.anim", -1, 1.0f, true, 0.125f, "Run", 0));
    ASSERT_NE(hideable, nullptr);
    hideable->isHideable = true;
    AfterImage* other = make();
    // hideAfterImages zeroes the alpha only of images flagged isHideable; the flagged one is then
    // removed on its next tick.
    world->hideAfterImages();
    EXPECT_EQ(hideable->getAlpha(), 0.0f);
    EXPECT_EQ(other->getAlpha(), 1.0f);
    step();
    EXPECT_FALSE(alive(hideable)) << "it removes itself on its next tick";
}

} // namespace
