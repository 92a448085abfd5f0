// The magic tile: any attack breaks it, its cell empties as the break starts, its
// particle cloud keeps within the game's budget and leaves the count as it found it.
#include "game/app/Global.h"
#include "game/platforms/BreakableTile.h"
#include "game/world/TileCodes.h"
#include "tests/game/platforms/BlockFixture.h"
#include "tests/support/ErrorText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace
{

class BreakableTileTest : public block_test::BlockTest
{
protected:
    // Sets the cell to a block first, because the tile keeps the level's code until its break
    // starts.
    BreakableTile* tileAt(int32_t x, int32_t y)
    {
        map->setTile(x, y, kTile_Block);
        return new BreakableTile(main, {float(x), float(y)}, &record(kEntityType_BreakableMagicTile, x, y), true);
    }
};

TEST_F(BreakableTileTest, AHurtOrAKillingHitEmptiesTheCellAtTheStartAndSpraysParticles)
{
    // A zero-damage hurt and a killing hit both start the same break.
    const std::function<void(BreakableTile&)> hits[] = {
        [](BreakableTile& t) { t.onHurt(hitOf(0, 0, 0, 0)); },
        [](BreakableTile& t) { t.onKilled(hitOf(1, 0, 0, 0)); },
    };
    for (const auto& hit : hits)
    {
        BreakableTile* tile = tileAt(10, 5);
        EXPECT_TRUE(tile->isInHitList());
        EXPECT_EQ(cell(10, 5), kTile_Block) << "the tile keeps the level's code";
        hit(*tile);
        // Right after the hit the cell is still solid; it empties on the next frame, when the
        // break clip starts.
        EXPECT_EQ(cell(10, 5), kTile_Block);
        frame();
        EXPECT_EQ(cell(10, 5), kTile_Empty) << "emptied as the break clip starts";
        EXPECT_TRUE(tile->isEmitting());
        // Each tile's particles are added to the global count, so with one tile both read 10.
        EXPECT_EQ(tile->getLiveParticles(), 10);
        EXPECT_EQ(Global::getParticleCount(), 10);
        EXPECT_TRUE(alive(tile));
        EXPECT_LE(framesUntilGone(tile, 80), 80) << "gone once the clip and the particles are";
        EXPECT_EQ(Global::getParticleCount(), 0);
    }
    // One break sound for each of the two cases.
    EXPECT_EQ(soundCount("break_stones"), 2u);
}

TEST_F(BreakableTileTest, WithoutKnockbackParticlesDriftBetweenMinusAHundredthAndNothing)
{
    BreakableTile* tile = tileAt(10, 5);
    // A zero knockback leaves each particle's velocity between -0.01 and 0 on both axes.
    tile->onKilled(hitOf(1, 0, 0, 0, {0.0f, 0.0f}));
    frame(3);
    ASSERT_GT(tile->getParticles().getCount(), 0u);
    tile->getParticles().forEachSpan([](const BreakableTile::Particle* p, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i)
        {
            EXPECT_GE(p[i].vx, -0.01f);
            EXPECT_LE(p[i].vx, 0.0f);
            EXPECT_GE(p[i].vy, -0.01f);
            EXPECT_LE(p[i].vy, 0.0f);
        }
    });
}

TEST_F(BreakableTileTest, WithTheBudgetUsedItBreaksBareAndGoesWhenItsClipEnds)
{
    // Using up the whole budget first leaves the tile no particles, so it ends with its clip and
    // the count is left unchanged.
    for (int i = 0; i < BreakableTile::kParticleBudget; ++i)
        Global::incrementParticleCount();
    BreakableTile* tile = tileAt(10, 5);
    tile->onKilled(hitOf(1, 0, 0, 0));
    // Two frames at a quarter frame a tick, after the tick that starts the clip.
    EXPECT_LE(framesUntilGone(tile, 10), 10);
    EXPECT_EQ(Global::getParticleCount(), BreakableTile::kParticleBudget);
}

TEST_F(BreakableTileTest, DeletedMidBurstItGivesItsParticlesBack)
{
    // Five particles belonging to no tile, so the check shows the tile gives back only its own.
    for (int i = 0; i < 5; ++i)
        Global::incrementParticleCount();
    BreakableTile* tile = tileAt(10, 5);
    tile->onKilled(hitOf(1, 0, 0, 0));
    frame(3);
    EXPECT_EQ(Global::getParticleCount(), 5 + tile->getLiveParticles());
    tile->kill();
    frame();
    EXPECT_EQ(Global::getParticleCount(), 5);
}

TEST_F(BreakableTileTest, ItsParticlesAreDrawnInOneBatch)
{
    BreakableTile* tile = tileAt(10, 5);
    tile->onKilled(hitOf(1, 0, 0, 0));
    frame(2);
    Zentrel::Magic::ParticleRenderer& r = tile->getRenderer();
    // Ending the frame first clears earlier batches, so the one batch counted is this draw's, with
    // one quad for each particle.
    r.endFrame();
    tile->drawParticles(Zentrel::Render::Camera2());
    ASSERT_EQ(r.getBatches().size(), 1u);
    EXPECT_EQ(r.getBatches()[0].quadCount, tile->getParticles().getCount());
}

TEST_F(BreakableTileTest, WithoutItsParticleTextureItIsNotMadeAndTheErrorNamesTheFile)
{
    // With the texture deleted, building the tile fails, and the error text must name the file in
    // quotes.
    std::filesystem::remove(dir / "FX_crushblock_particle.texture");
    const std::string error = zentrel_test::errorOf([&] { tileAt(10, 5); });
    EXPECT_NE(error.find("\"FX_crushblock_particle.texture\""), std::string::npos) << error;
}

} // namespace
