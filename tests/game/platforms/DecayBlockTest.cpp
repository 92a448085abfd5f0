// The crumbling ledge: the heroine standing on it wears it down turn by turn until it
// breaks, falls (slower in water) and fades; her return from a hazard restores it.
#include "game/app/Global.h"
#include "game/app/Transition.h"
#include "game/effects/EffectPlayer.h"
#include "game/platforms/DecayBlock.h"
#include "game/world/TileCodes.h"
#include "tests/game/platforms/BlockFixture.h"

#include <gtest/gtest.h>

namespace
{

// Adds the ledge's animation and collision files and a helper that stands the heroine on a ledge
// until it breaks.
class DecayBlockTest : public block_test::BlockTest
{
protected:
    DecayBlockTest()
    {
        // Each width's clip: five frames of one tile high, as wide as the ledge, its
        // box over the cells left of and at its position.
        std::vector<datakit::AnimClip> clips;
        std::vector<datakit::CollisionClip> collision;
        // Width w uses clip "block" followed by 16·w, covering frames 5(w−1) up to 5w. For width 3
        // that is "block48" with frames 10 to 15.
        for (uint32_t w = 1; w <= 4; ++w)
        {
            const std::string clip = "block" + std::to_string(16 * w);
            clips.push_back({clip, 5 * (w - 1), 5 * w});
            datakit::CollisionFrame f{};
            // The box starts 16·(w−1) to the left. For width 2 that is −16, so a ledge at x 11
            // covers cells 10 and 11.
            f[0] = box(int16_t(-16 * int(w - 1)), 16, 16, 0);
            collision.push_back({clip, std::vector<datakit::CollisionFrame>(5, f), 0});
        }
        write("DecayBlock.anim", entity_test::anim(20, clips));
        write("DecayBlock.kxab", datakit::writeAnimCollision(collision));
        // The splash effect in the water test loads this file.
        writeAnim("WaterSplash.anim", {{"Idle", 2}}, {});
        // The hazard-return test covers the screen with Transition::set, which needs the
        // transition to exist.
        Transition::create();
    }

    DecayBlock* ledge(float x, float y, uint8_t width, uint8_t variant = 0)
    {
        // The record carries the width in p0 and the variant in p1. The width is also passed to
        // the constructor.
        AutoStart& r = record(kEntityType_DecayBlock, x, y);
        r.p0 = width;
        r.p1 = variant;
        return new DecayBlock(main, {x, y}, &r, width);
    }

    // She stands on the ledge's top until it breaks; the frames from its first damage.
    int standUntilBroken(DecayBlock& block)
    {
        // Made with its touch test on, the ledge first settles while she is away.
        placeHeroine(40.0f, 20.0f);
        // Three frames with her away give the ledge time to settle before she steps on.
        frame(3);
        // Her position is just under a tile above the ledge's y, which puts her standing on its
        // top.
        moveHeroine(block.centreX(), block.getPosition().y + 0.9f);
        // The first frame on which hit points drop below full marks the first damage, and the
        // count below starts from there.
        const int first = framesUntil(30, [&] { return block.getHp() < DecayBlock::kHitPoints; });
        EXPECT_LE(first, 30);

        return framesUntil(30, [&] { return block.getAnimSequencer().getState() == DecayBlock::kBroken; });
    }
};

TEST_F(DecayBlockTest, TheLedgeHoldsTheOneWayFloorAndIgnoresTouchesFromBelowOrLevel)
{
    DecayBlock* block = ledge(11.0f, 5.0f, 2);
    // Width 2 at x 11 writes one-way cells at 10 and 11 and leaves cell 9 empty.
    EXPECT_EQ(cell(10, 5), kTile_OneWay);
    EXPECT_EQ(cell(11, 5), kTile_OneWay);
    EXPECT_EQ(cell(9, 5), kTile_Empty);
    Tavessa& h = placeHeroine(10.5f, 5.0f);
    // The first touch is at the ledge's own height; the second is from below. Neither wears it
    // down.
    block->onTouch(&h);
    h.setPosition({10.5f, 4.0f});
    block->onTouch(&h);
    frame(2);
    EXPECT_EQ(block->getHp(), DecayBlock::kHitPoints);
    // Neither hurt nor kill changes hit points, and the ledge is not in the hit list, so attacks
    // never reach it.
    block->onHurt(hitOf(5, 0, 0, 0));
    block->onKilled(hitOf(5, 0, 0, 0));
    EXPECT_EQ(block->getHp(), DecayBlock::kHitPoints) << "attacks do nothing";
    EXPECT_FALSE(block->isInHitList());
}

TEST_F(DecayBlockTest, StandingOnItBreaksItTwelveTicksAfterTheFirstDamageAndEmptiesItsCellsAtOnce)
{
    DecayBlock* block = ledge(11.0f, 5.0f, 2);
    EXPECT_EQ(standUntilBroken(*block), 12);
    EXPECT_EQ(soundCount("platform_crumble_light"), 1u);
    EXPECT_EQ(soundCount("platform_crumble_heavy"), 1u);
    // Right after the break, the timer holds kFallTick, the value the fall counts from.
    EXPECT_EQ(block->getBreakTimer(), DecayBlock::kFallTick);
    EXPECT_EQ(cell(10, 5), kTile_Empty);
    EXPECT_EQ(cell(11, 5), kTile_Empty);
    // The y value drops over these frames, so falling means y going down.
    frame(10);
    EXPECT_LT(block->getPosition().y, 5.0f) << "it falls";
}

TEST_F(DecayBlockTest, BrokenInTheChargedRunItsCellsStayFourteenTicksMore)
{
    DecayBlock* block = ledge(11.0f, 5.0f, 1);
    placeHeroine(40.0f, 10.0f);
    // Four steps down, then the last in the run.
    for (int i = 0; i < 4; ++i)
    {
        moveHeroine(11.5f, 6.0f);
        block->onTouch(heroine);
    }
    Global::setChargeState(Tavessa::kChargeStateChargedRun);
    // The last touch comes in the charged-run state, which breaks the ledge with a longer timer
    // than a normal break.
    block->onTouch(heroine);
    // The charge state is global, so it is cleared before anything else runs.
    Global::setChargeState(0);
    ASSERT_EQ(block->getAnimSequencer().getState(), DecayBlock::kBroken);
    EXPECT_EQ(block->getBreakTimer(), DecayBlock::kChargedRunBreakTicks);
    int stood = 0;
    // The cap of 30 keeps the loop finite if the cells never clear.
    while (cell(11, 5) == kTile_OneWay && stood < 30)
    {
        frame();
        ++stood;
    }
    EXPECT_EQ(stood, 15) << "the tick of the break and fourteen more";
}

TEST_F(DecayBlockTest, InWaterItSplashesOnceAndFadesAtHalfSpeedAndIsRestoredByHerReturn)
{
    fillCells(*map, 0, 60, 0, 5, kTile_Water);
    // The water level is set at the ledge's height, so once broken it falls into water.
    world->waterLevel = 5.0f;
    DecayBlock* block = ledge(11.0f, 5.0f, 2);
    standUntilBroken(*block);
    EXPECT_LE(framesUntil(20, [&] { return block->hasSplashed(); }), 20);
    EXPECT_EQ(soundCount("player_splash_water"), 1u);
    // The one effect player is the splash.
    EXPECT_EQ(objectsOf<EffectPlayer>().size(), 1u);
    frame(10);
    EXPECT_TRUE(world->isInWaterList(block));
    const uint16_t before = block->getBreakTimer();
    frame(20);
    // Over 20 frames the timer drops by 10, so in water it counts down on one tick in two.
    EXPECT_EQ(before - block->getBreakTimer(), 10) << "one tick in two";
    frame(60);
    EXPECT_EQ(soundCount("player_splash_water"), 1u) << "once";

    // Her return from a hazard: the screen is covered.
    moveHeroine(30.0f, 10.0f);
    // The hazard-return state, together with the covered screen, sets off the restore.
    heroine->state = kTavessaState_HazardRespawn;
    Transition::set(0.0f, 0.0f);
    frame(2);
    // Two frames later the ledge is whole again: standing, full hit points, fully shown, back at y
    // 5, with both one-way cells rewritten.
    EXPECT_EQ(block->getAnimSequencer().getState(), DecayBlock::kStanding);
    EXPECT_EQ(block->getHp(), DecayBlock::kHitPoints);
    EXPECT_EQ(block->getAlpha(), 1.0f);
    EXPECT_EQ(block->getPosition().y, 5.0f);
    EXPECT_EQ(cell(10, 5), kTile_OneWay);
    EXPECT_EQ(cell(11, 5), kTile_OneWay);
}

TEST_F(DecayBlockTest, CentresWidthsAndVariantsOutsideTheirRangeAreHeld)
{
    struct Case
    {
        uint8_t width;
        uint8_t expected;
        float centre;
    };
    // Centre is x − (w−1) + w/2. For width 1 at x 10 that is 10.5; for width 4 it is 10 − 3 + 2 =
    // 9. Width 0 is held at 1 and width 9 at 4, and they take the same centres.
    for (const Case& c : {Case{1, 1, 10.5f}, Case{4, 4, 9.0f}, Case{0, 1, 10.5f}, Case{9, 4, 9.0f}})
    {
        DecayBlock* block = ledge(10.0f, 5.0f, c.width);
        EXPECT_EQ(block->getWidth(), c.expected);
        EXPECT_EQ(block->centreX(), c.centre);
        // Each ledge is killed and a frame run before the next, so no two ledges share cells.
        block->kill();
        frame();
    }
    // Variant 2 finds no animation, so the ledge has no clip and no segments.
    DecayBlock* unknown = ledge(10.0f, 5.0f, 1, 2);
    frame(2);
    EXPECT_EQ(unknown->getAnim(), nullptr);
    EXPECT_EQ(unknown->getAnimSequencer().getSegmentCount(), 0u);
}

} // namespace
