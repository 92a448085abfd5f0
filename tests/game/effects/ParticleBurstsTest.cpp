/*
 * Checks the four burst effects (break chips, slime, dust puffs and generic puffs): how many
 * particles each throws under the game-wide budget of 100; their starting spread, life, alpha and
 * direction; texture and tint choice; and how they move tick by tick, with chips bouncing on
 * tiles, chips slowing in water, slime sticking to surfaces and puffs losing speed. only() picks
 * out a burst's single record, and placeChip() puts it at the effect's origin with a chosen
 * velocity and life. sweep() runs the same box sweep against a tile map so a test can compare its
 * expected landing with where the effect put the chip. kBursts builds each of the four classes
 * from a plane and a count so that the budget tests run over every class.
 */
#include "game/effects/BreakParticles.h"
#include "game/effects/DustParticles.h"
#include "game/effects/GenericParticles.h"
#include "game/effects/SlimeParticles.h"
#include "tests/game/effects/EffectsFixture.h"
#include "tests/support/ErrorText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace
{

class ParticleBurstsTest : public effects_test::EffectsTest
{
protected:
    // The one record of a burst.
    template <typename Effect>
    static auto& only(Effect& effect)
    {
        // The record type is taken from the element type of the effect's particle buffer, so one
        // helper serves chips and puffs alike.
        std::remove_cvref_t<decltype(*effect.getParticles().getData())>* found = nullptr;
        // Keeps the last record visited, which is the only one when the count check below passes.
        effect.forEachParticle([&](auto& r) { found = &r; });
        EXPECT_EQ(effect.getLiveCount(), 1u);
        return *found;
    }

    // A chip burst of one record placed at the origin with the velocity and life.
    template <typename Effect>
    static ChipParticle& placeChip(Effect& effect, float vx, float vy, uint8_t life)
    {
        ChipParticle& r = only(effect);
        // Record coordinates are relative to the effect, so zero puts the chip exactly at the
        // effect's position.
        r.x = r.y = 0.0f;
        r.vx = vx;
        r.vy = vy;
        r.vz = 0.0f;
        r.life = life;
        return r;
    }

    // Where the chips' sweep puts a record moving from p by v.
    static TileHit sweep(const Tilemap& map, float x, float y, float vx, float vy)
    {
        TileHit hit;
        const Zentrel::Render::Vec2 half{0.1f, 0.1f};
        // Sweeps a box with 0.1 half sizes from (x, y) to (x + vx, y + vy) and requires it to hit
        // something.
        EXPECT_TRUE(Tilemap::collideBox(&map, {1, 1}, 0x1000021, 0, {x, y}, half, {x + vx, y + vy}, half, hit));
        return hit;
    }
};

using BurstMaker = std::function<ParticleEffectBase*(Plane*, uint8_t count)>;
const struct
{
    const char* name;
    BurstMaker make;
} kBursts[] = {
    {"break", [](Plane* p, uint8_t n) { return new BreakParticles(p, 5, 5, 0.5f, 0.1f, 0.2f, n, 1, 1.0f); }},
    {"slime", [](Plane* p, uint8_t n) { return new SlimeParticles(p, 5, 5, 0.5f, 0.1f, 0.2f, n, 0, 6100); }},
    {"dust", [](Plane* p, uint8_t n) { return new DustParticles(p, 5, 5, 0.5f, 0.5f, 0.1f, 0.2f, n, 1.0f); }},
    {"generic",
     [](Plane* p, uint8_t n) { return new GenericParticles(p, 5, 5, 0.5f, 0.5f, 0.1f, 0.2f, n, "FX_smoke.texture", 2, 0.5f, 10); }},
};

} // namespace

TEST_F(ParticleBurstsTest, ABurstWithNothingToThrowDrawsNothingAndRemovesItselfAtItsFirstTick)
{
    for (const auto& burst : kBursts)
    {
        for (const bool budgetFull : {false, true})
        {
            SCOPED_TRACE(std::string(burst.name) + (budgetFull ? " at the budget" : " with count 0"));
            // The two ways of throwing nothing: the budget already at 100, or a count of 0.
            setParticleCount(budgetFull ? 100 : 0);
            ParticleEffectBase* effect = burst.make(main, budgetFull ? 12 : 0);
            EXPECT_EQ(effect->getLiveCount(), 0u);
            EXPECT_EQ(drawnQuads(*effect), 0u);
            // A refused burst leaves the game-wide count where it was.
            EXPECT_EQ(Global::getParticleCount(), budgetFull ? 100 : 0);
            step();
            // The effect removes itself on its first step.
            EXPECT_FALSE(alive(effect));
        }
    }
}

TEST_F(ParticleBurstsTest, ABurstThrowsWhatTheBudgetAllowsAndGoesOnceTheLastHasDied)
{
    for (const auto& burst : kBursts)
    {
        SCOPED_TRACE(burst.name);
        // With 95 already counted, only 5 of the 12 requested fit under the 100 limit.
        setParticleCount(95);
        ParticleEffectBase* effect = burst.make(main, 12);
        EXPECT_EQ(effect->getLiveCount(), 5u);
        EXPECT_EQ(drawnQuads(*effect), 5u);
        int ticks = 0;
        while (effect->getLiveCount() != 0 && ticks < 200)
            step(), ++ticks;
        EXPECT_LE(ticks, 99); // lives are at most 99 (a chip in open air never gains any)
        // All 5 are given back once they die.
        EXPECT_EQ(Global::getParticleCount(), 95);
        // The effect stays one tick past its last particle and goes on the next step.
        EXPECT_TRUE(alive(effect));
        step();
        EXPECT_FALSE(alive(effect));
    }
}

TEST_F(ParticleBurstsTest, RecordsStartInTheSpreadWithTheClassesLifeAlphaAndDirection)
{
    // Spread of 0.5 by 0.25, direction (0.6, 0.8), 40 records and a size factor of 2.
    auto* chips = new BreakParticles(main, 5, 5, 0.5f, 0.25f, 0.6f, 0.8f, 40, 1, 2.0f);
    const uint16_t firstId = chips->getParticles().getData()[0].extra.objectId;
    uint16_t id = firstId;
    chips->forEachParticle(
        [&](ChipParticle& r)
        {
            EXPECT_LE(std::fabs(r.x), 0.5f);
            EXPECT_LE(std::fabs(r.y), 0.25f);
            EXPECT_GE(r.life, 80);
            EXPECT_LT(r.life, 100);
            EXPECT_EQ(r.alpha, 255);
            EXPECT_LT(r.frame, 4);
            EXPECT_GE(r.scale, 1.0f); // 0.5 to 1.5, times the size factor 2
            EXPECT_LE(r.scale, 3.0f);
            const float speed = std::hypot(r.vx, r.vy); // 0.5 * 1.0 * 0.8..1.2 * 2
            EXPECT_NEAR(speed, 1.0f, 0.2f + 1e-5f);
            // Within 45 degrees of (0.6, 0.8).
            EXPECT_GE((r.vx * 0.6f + r.vy * 0.8f) / speed, std::cos(3.1415927f / 4) - 1e-5f);
            // The depth speed starts equal to the size of the vertical speed.
            EXPECT_EQ(r.vz, std::fabs(r.vy));
            // Every chip starts at the depth that the sort key 6200 maps to.
            EXPECT_EQ(r.z, World::sortKeyToHalfDepth(6200.0f));
            EXPECT_EQ(r.extra.objectId, id++);
        });
    // The records took consecutive ids of the world's counter, which moved on.
    EXPECT_EQ(world->takeObjectId(), id);

    auto* dust = new DustParticles(main, 5, 5, 0.5f, 0.5f, 0.0f, 1.8f, 20, 1.0f);
    dust->forEachParticle(
        [&](PuffParticle& r)
        {
            EXPECT_EQ(r.alpha, 127);
            EXPECT_GE(r.life, 40);
            EXPECT_LT(r.life, 60);
            EXPECT_NEAR(std::hypot(r.vx, r.vy), 0.1f, 0.02f + 1e-5f); // 1.8 / 18
        });

    auto* still = new BreakParticles(main, 5, 5, 0.0f, 0.0f, 0.0f, 3, 1, 1.0f);
    still->forEachParticle([&](ChipParticle& r) { EXPECT_EQ(std::hypot(r.vx, r.vy), 0.0f); });
    // Gravity gets one step to act on records that start with no speed.
    step();
    // Without a collision map the chips at rest fall.
    still->forEachParticle([&](ChipParticle& r) { EXPECT_EQ(r.vy, world->getGravity()); });
}

TEST_F(ParticleBurstsTest, TexturesByChoiceAndTheTintOfTheRoom)
{
    // These textures are written first so that every textured choice below finds its file.
    for (const char* name : {"FX_crushblock_particle.texture", "FX_generic_break_particle.texture",
                             "FX_whipblock_particle.texture", "FX_towerfalling_particle.texture",
                             "FX_SpookyDirt.texture", "FX_slime.texture", "FX_slime_purple.texture",
                             "FX_slime_blue.texture"})
        writeTexture(name);
    world->setAmbientColor(0x102030);
    const struct
    {
        std::function<ParticleEffectBase*()> make;
        bool textured;
        uint32_t columnShift; // log2 of the cells per row
        bool tinted;
    } cases[] = {
        {[&] { return new BreakParticles(main, 5, 5, 0, 0, 0, 1, 0, 1.0f); }, true, 0, true},
        {[&] { return new BreakParticles(main, 5, 5, 0, 0, 0, 1, 4, 1.0f); }, true, 2, true},
        {[&] { return new BreakParticles(main, 5, 5, 0, 0, 0, 1, 5, 1.0f); }, false, 0, true},
        {[&] { return new SlimeParticles(main, 5, 5, 0, 0, 0, 1, 2, 6100); }, true, 3, true},
        {[&] { return new SlimeParticles(main, 5, 5, 0, 0, 0, 1, 3, 6100); }, false, 0, true},
        {[&] { return new DustParticles(main, 5, 5, 0, 0, 0, 0, 1, 1.0f); }, true, 0, false},
    };
    int i = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(i++);
        ParticleEffectBase* effect = c.make();
        // An opaque texture here means the effect draws without one.
        EXPECT_EQ(effect->getRenderer().isTextureOpaque(), !c.textured);
        EXPECT_EQ(effect->getRenderer().getColumnShift(), c.columnShift);
        // Drawing fills the batches that the colour check reads.
        drawnQuads(*effect);
        // Vertex colour bytes R, G, B: the room's colour with red and blue swapped.
        EXPECT_EQ(effect->getRenderer().getBatches()[0].vertices[0].colour & 0xFFFFFFu,
                  c.tinted ? 0x102030u : 0xFFFFFFu);
    }
}

TEST_F(ParticleBurstsTest, ANamedTextureTheFilesLackStopsTheEffectWithTheErrorNamingIt)
{
    // errorOf runs the constructor and returns the error it raised; the message must quote the
    // missing file name.
    const std::string error = zentrel_test::errorOf(
        [&] { new GenericParticles(main, 5, 5, 0, 0, 0, 1.8f, 1, "FX_unknown.texture", 2, 0.5f, 10); });
    EXPECT_NE(error.find("\"FX_unknown.texture\""), std::string::npos) << error;
}

TEST_F(ParticleBurstsTest, PuffsOfBothKindsAreTheSameEntityTypeAndDriftWithoutGravity)
{
    auto* dust = new DustParticles(main, 5, 5, 0, 0, 0, 1.8f, 1, 1.0f);
    auto* generic = new GenericParticles(main, 5, 5, 0, 0, 0, 1.8f, 1, "FX_smoke.texture", 2, 0.5f, 10);
    EXPECT_EQ(dust->entityType, 163);
    EXPECT_EQ(generic->entityType, 163);
    EXPECT_EQ(generic->getParticleVisible().getDepth(), 10);

    // One step moves y by the old speed 0.2, then scales vy and vz by 0.95 (0.2 to 0.19, 0.1 to
    // 0.095), and gravity adds nothing.
    PuffParticle& r = only(*dust);
    r.x = r.y = r.z = 0;
    r.vx = 0.0f, r.vy = 0.2f, r.vz = 0.1f;
    r.life = 17;
    step();
    EXPECT_FLOAT_EQ(r.y, 0.2f);
    EXPECT_FLOAT_EQ(r.vy, 0.19f);
    EXPECT_FLOAT_EQ(r.vz, 0.095f);
    EXPECT_EQ(r.alpha, 127);
    step();
    // Life 15 gives alpha 120 = 15 × 8, while at life 16 the value would be 128, so the alpha was
    // still held at 127 a tick earlier.
    EXPECT_EQ(r.life, 15);
    EXPECT_EQ(r.alpha, 120);
}

TEST_F(ParticleBurstsTest, ChipsBounceAtHalfSpeedAndDieWithinFortyTicksOnceAtRest)
{
    Tilemap& map = makeMap(10, 10);
    fillCells(map, 0, 10, 0, 2, kTile_Block); // floor top at y = 2
    auto* chips = new BreakParticles(main, 5.5f, 2.5f, 0, 0, 0, 1, 1, 1.0f);

    // A chip heading down and right into the floor.
    ChipParticle& r = placeChip(*chips, 0.3f, -0.6f, 90);
    const TileHit landing = sweep(map, 5.5f, 2.5f, 0.3f, -0.6f);
    ASSERT_EQ(landing.normalY, 1.0f);
    step();
    EXPECT_FLOAT_EQ(r.y + 2.5f, landing.y); // pushed out on top of the floor
    EXPECT_FLOAT_EQ(r.x + 5.5f, landing.x);
    // The bounce halves vx (0.3 to 0.15) and reverses and halves vy (-0.6 to 0.3).
    EXPECT_FLOAT_EQ(r.vx, 0.15f);
    EXPECT_FLOAT_EQ(r.vy, 0.3f);
    EXPECT_EQ(r.life, 89); // still bouncing: full life

    // A landing with 0.1 left after the bounce: at rest.
    r.x = 0.0f, r.y = -0.4f, r.vx = 0.0f, r.vy = -0.2f;
    step();
    EXPECT_FLOAT_EQ(r.y + 2.5f, sweep(map, 5.5f, 2.1f, 0.0f, -0.2f).y);
    // At rest, vy is zeroed and the life is cut to 40; 39 more steps leave 1, and the next step
    // retires the chip.
    EXPECT_EQ(r.vy, 0.0f);
    EXPECT_EQ(r.life, 40);
    step(39);
    EXPECT_EQ(r.life, 1);
    step();
    EXPECT_EQ(chips->getLiveCount(), 0u);

    // A chip that hits a wall bounces back in x.
    fillCells(map, 7, 8, 2, 10, kTile_Block);
    // A chip at x 6.5 heading right at 0.6 meets the wall face at x 7 and comes back at -0.3.
    auto* wall = new BreakParticles(main, 6.5f, 5.5f, 0, 0, 0, 1, 1, 1.0f);
    ChipParticle& w = placeChip(*wall, 0.6f, 0.0f, 90);
    step();
    EXPECT_FLOAT_EQ(w.vx, -0.3f);
}

TEST_F(ParticleBurstsTest, WaterSlowsChipsToThreeQuartersHalvesGravityAndStretchesTheirLives)
{
    Tilemap& map = makeMap(10, 10);
    // Water fills rows 0 through 5, so the chip at y 3.5 is under water.
    fillCells(map, 0, 10, 0, 5, kTile_Water);
    const float g = world->getGravity();
    for (const uint32_t frame : {0u, 1u})
    {
        SCOPED_TRACE(frame);
        // Sets the parity of the frame counter before the run. With parity 0 the life drops to 49;
        // with parity 1 it stays at 50.
        while ((Global::getFrameCount() & 1u) != frame)
            Global::incrementFrameCount();
        auto* chips = new BreakParticles(main, 5.5f, 3.5f, 0, 0, 0, 1, 1, 1.0f);
        ChipParticle& r = placeChip(*chips, 0.2f, -0.4f, 50);
        r.vz = 0.4f;
        world->getProcess()->run();
        // x moves by the full 0.2 before the speeds are cut to three quarters: vx 0.15, vz 0.3,
        // and vy -0.3 plus half of gravity.
        EXPECT_FLOAT_EQ(r.x, 0.2f);
        EXPECT_FLOAT_EQ(r.vx, 0.15f);
        EXPECT_FLOAT_EQ(r.vy, -0.3f + 0.5f * g);
        EXPECT_FLOAT_EQ(r.vz, 0.3f);
        EXPECT_EQ(r.life, frame ? 50 : 49);
        // Each parity's chips are removed so that the next pass starts with a single record.
        chips->kill();
        world->deleteKilledObjects();
    }
}

TEST_F(ParticleBurstsTest, SlimeSticksToTheSideItHitsWithThatSidesCell)
{
    Tilemap& map = makeMap(12, 12);
    fillCells(map, 0, 12, 0, 2, kTile_Block);   // floor, top at 2
    fillCells(map, 0, 12, 10, 12, kTile_Block); // ceiling, bottom at 10
    fillCells(map, 0, 2, 0, 12, kTile_Block);   // wall on the left, right face at 2
    fillCells(map, 10, 12, 0, 12, kTile_Block); // wall on the right, left face at 10
    const struct
    {
        float x, y, vx, vy;
        uint8_t frame;
        float shiftX, shiftY; // from the sweep's centre into the surface
    } cases[] = {
        {6.0f, 2.5f, 0.0f, -0.6f, 6, 0.0f, -0.125f},
        {6.0f, 9.5f, 0.0f, 0.6f, 7, 0.0f, 0.0f},
        {2.5f, 6.0f, -0.6f, 0.0f, 5, -0.0625f, 0.0f},
        {9.5f, 6.0f, 0.6f, 0.0f, 4, 0.0625f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.frame));
        const TileHit hit = sweep(map, c.x, c.y, c.vx, c.vy);
        const float restX = hit.x + c.shiftX, restY = hit.y + c.shiftY;
        auto* slime = new SlimeParticles(main, c.x, c.y, 0, 0, 0, 1, 0, 6100);
        ChipParticle& r = placeChip(*slime, c.vx, c.vy, 40);
        // Cleared so that the frame read after the step can only come from the side that was hit.
        r.frame = 0;
        step();
        EXPECT_EQ(r.frame, c.frame);
        EXPECT_FLOAT_EQ(r.x + c.x, restX);
        EXPECT_FLOAT_EQ(r.y + c.y, restY);
        EXPECT_EQ(r.vx, 0.0f);
        EXPECT_EQ(r.vy, 0.0f);
        step(10); // stays in place and fades in its last 30 ticks
        EXPECT_FLOAT_EQ(r.x + c.x, restX);
        EXPECT_FLOAT_EQ(r.y + c.y, restY);
        // Eleven steps take the life from 40 to 29, and the alpha is the life times 8, which is
        // 232.
        EXPECT_EQ(r.alpha, 29 * 8);
    }
}

TEST_F(ParticleBurstsTest, SlimeSplatsAtItsOriginAndFallsFreelyInARoomWithoutAMap)
{
    // The listener sits at the burst's origin.
    listener.x = 3.0f, listener.y = 4.0f;
    auto* slime = new SlimeParticles(main, 3, 4, 0, 0, 0, 2, 0, 6100);
    // A burst of two records still plays exactly one splat.
    const auto splats = voicesOf("splat");
    ASSERT_EQ(splats.size(), 1u);
    EXPECT_EQ(splats[0].params.priority, 5);
    EXPECT_GE(splats[0].params.pitch, 0.5f);
    EXPECT_LE(splats[0].params.pitch, 1.5f);
    EXPECT_EQ(slime->getParticleVisible().getDepth(), 6100);

    ChipParticle& r = placeChip(*new SlimeParticles(main, 3, 4, 0, 0, 0, 1, 0, 6100), 0.1f, 0.0f, 50);
    step();
    EXPECT_FLOAT_EQ(r.x, 0.1f);
    // With no map, the chip keeps its 0.1 of x speed and gains one tick of gravity from rest.
    EXPECT_EQ(r.vy, world->getGravity());
}
