/*
 * Checks MagicEmitter's particle patterns (box, spiral, ring and converge), the fade-in and
 * fade-out of each particle's alpha, how a duration or stop() ends the emitter, gravity, texture
 * cells by kind, and the emitter built from a healing-area record. make() places an emitter at
 * (10, 5) on the main layer with the given half sizes and sets its pattern before the first step.
 * followFirst() steps until the first particle exists, then holds off further spawns so that every
 * read sees that one particle until it dies.
 */
#include "game/effects/MagicEmitter.h"
#include "game/player/Tavessa.h"
#include "game/world/AutoStart.h"
#include "tests/game/effects/EffectsFixture.h"
#include "tools/datakit/AnimCollisionWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

class MagicEmitterTest : public effects_test::EffectsTest
{
protected:
    MagicEmitter* make(uint8_t pattern, float halfWidth = 3.0f, float halfHeight = 2.0f)
    {
        auto* e = new MagicEmitter(main, {10.0f, 5.0f}, halfWidth, halfHeight, 0xFF8040, 0.0f, 2);
        // The pattern is set before any step, so even the first particle spawned uses it.
        e->pattern = pattern;
        return e;
    }

    // The first particle's values, tick by tick, while it lives.
    template <typename Read>
    void followFirst(MagicEmitter& e, int ticks, Read&& read)
    {
        // After this first step exactly one particle must be live, or the reads below would mix
        // particles.
        step();
        ASSERT_EQ(e.getLiveCount(), 1);
        // A long interval, and a spawn timer set to its maximum before every step, keep a second
        // particle from appearing during the follow.
        e.interval = 1000;
        e.spawnTimer = 255;
        // Ends early once the particle has died, so callers get one read per tick of its life.
        for (int i = 0; i < ticks && e.getLiveCount() > 0; ++i)
        {
            e.forEachParticle([&](MagicParticle& p) { read(p); });
            e.spawnTimer = 255;
            step();
        }
    }
};

} // namespace

TEST_F(MagicEmitterTest, ABoxParticleStaysPutFadesInTo127AndOutOverItsLast63Ticks)
{
    MagicEmitter* e = make(MagicEmitter::kBox);
    std::vector<uint8_t> alphas;
    std::vector<uint16_t> lives;
    // NaN marks the first read, which records the spawn point that every later read must match.
    float x = NAN, y = NAN;
    followFirst(*e, 200, [&](MagicParticle& p) {
        if (std::isnan(x))
        {
            x = p.x;
            y = p.y;
            // The particle starts inside the box given by the half sizes 3 and 2.
            EXPECT_LE(std::fabs(p.x), 3.0f);
            EXPECT_LE(std::fabs(p.y), 2.0f);
        }
        EXPECT_EQ(p.x, x);
        EXPECT_EQ(p.y, y);
        alphas.push_back(p.alpha);
        lives.push_back(p.life);
    });
    ASSERT_GE(alphas.size(), 80u);
    // New at startAlpha 0; the first walk comes in the next tick.
    EXPECT_EQ(alphas[0], 0);
    // The alpha climbs 8 a tick, 0, 8, and so on up to 120 at read 15; the next step would give
    // 128, which is held at 127.
    EXPECT_EQ(alphas[1], 8) << "by 8 a tick";
    EXPECT_EQ(alphas[15], 120);
    EXPECT_EQ(alphas[16], 127) << "held at maxAlpha";
    for (size_t i = 0; i < lives.size(); ++i)
        if (lives[i] < 63)
        {
            // In the last 63 ticks the alpha is the life times 4, capped at 127. For example, life
            // 20 gives 80, and life 40 gives 160, capped to 127.
            EXPECT_EQ(alphas[i], std::min(lives[i] * 4, 127)) << i;
        }
    // The first read already comes one tick into a life drawn from 80 to 99.
    EXPECT_GE(lives.front(), 80 - 1);
    EXPECT_LT(lives.front(), 100);
    // The follow ended because the particle died, not because the 200 reads ran out.
    EXPECT_EQ(e->getLiveCount(), 0);
}

TEST_F(MagicEmitterTest, ADurationOf150StopsItAndItGoesWithItsLastParticle)
{
    MagicEmitter* e = make(MagicEmitter::kBox);
    e->duration = 150;
    step(149);
    // A duration of 150 leaves stopping at 0 through tick 149 and sets it at tick 150.
    EXPECT_EQ(e->stopping, 0);
    step();
    EXPECT_EQ(e->stopping, 1);
    const uint16_t live = e->getLiveCount();
    ASSERT_GT(live, 0);
    int ticks = 0;
    while (alive(e) && ticks < 200)
    {
        // While stopping, the live count can only fall.
        EXPECT_LE(e->getLiveCount(), live) << "no new particle";
        step();
        ++ticks;
    }
    EXPECT_FALSE(alive(e));
    // The emitter outlives the stop by more than one tick, since it waits until its last particle
    // has gone.
    EXPECT_GT(ticks, 1);
    // Every particle the emitter took from the game-wide count has been given back.
    EXPECT_EQ(Global::getParticleCount(), 0);

    // stop() does the same for an emitter without a duration.
    MagicEmitter* stopped = make(MagicEmitter::kRing);
    step(30);
    stopped->stop();
    step(200);
    EXPECT_FALSE(alive(stopped));
}

TEST_F(MagicEmitterTest, ASpiralOpensFor64TicksThenClosesAndCutsTheLife)
{
    // A half width of 4 is the radius the spiral opens to.
    MagicEmitter* e = make(MagicEmitter::kSpiral, 4.0f);
    e->baseLife = 512;
    e->randomLife = 0;
    e->spin = 0.01f;
    std::vector<float> reach; // |x| / |sin(angle)|: the radius
    uint16_t lifeWhenSmall = 0;
    followFirst(*e, 600, [&](MagicParticle& p) {
        const float s = std::fabs(std::sin(p.angle));
        // Reads where sin(angle) is near zero would blow up the ratio, so they are stored as -1.
        if (s > 0.2f)
            reach.push_back(std::fabs(p.x) / s);
        else
            reach.push_back(-1.0f);
        // Closing radius after tick 64, shrinking by 4/150 a tick. For example, at age 177 it is
        // (1 - 113/150) * 4 ≈ 0.99, the first age below one tile.
        const float r = (1.0f - float(p.age - 64) / 150.0f) * 4.0f;
        if (p.age > 64 && r < 1.0f && lifeWhenSmall == 0)
            lifeWhenSmall = p.life;
        if (p.age <= 64 && s > 0.2f)
        {
            // While opening, the radius grows linearly with age: at age 32 it is 32 / 64 * 4 = 2.
            EXPECT_NEAR(std::fabs(p.x) / s, float(p.age) / 64.0f * 4.0f, 1e-3f) << p.age;
        }
    });
    ASSERT_GT(reach.size(), 150u);
    EXPECT_GT(lifeWhenSmall, 0);
    EXPECT_LE(lifeWhenSmall, 64) << "once the radius falls below a tile the life is at most 64";
    EXPECT_LT(reach.size(), 350u) << "the cut life ends it long before 512 ticks";
}

TEST_F(MagicEmitterTest, NegativeGravityLiftsRingParticlesEverFaster)
{
    MagicEmitter* e = make(MagicEmitter::kRing);
    // Each tick's rise must be larger than the last one, meaning the particle is accelerating
    // upward.
    e->gravity = -0.0003f;
    std::vector<float> ys;
    followFirst(*e, 60, [&](MagicParticle& p) { ys.push_back(p.y); });
    ASSERT_GE(ys.size(), 50u);
    for (size_t i = 2; i < ys.size(); ++i)
        EXPECT_GT(ys[i] - ys[i - 1], ys[i - 1] - ys[i - 2]) << i;
}

TEST_F(MagicEmitterTest, ConvergingParticlesStartOnTheBorderAndAreAbsorbedByTheHeroine)
{
    // The heroine with a body box of one tile either way.
    datakit::CollisionFrame frame{};
    frame[0] = {-16, 16, -16, 16};
    write("Tavessa.anim", entity_test::anim(1, {{"Standing_Idle", 0, 1}}));
    write("Tavessa.kxab", datakit::writeAnimCollision({{"Standing_Idle", {frame}, 0}}));
    auto* heroine = new Tavessa(*world, main, 20.0f, 8.0f);
    // Healthy enough for her plain idle, the one clip she has.
    heroine->setHp(5);
    Global::setHealth(5, false); // her tick mirrors the game state's health
    // Without gravity she stays at (20, 8), the point the emitter is expected to move onto.
    heroine->disableGravity();
    world->setPlayer(heroine);
    // Level rectangle 0 spans x from 2 to 42, so the converge box, relative to the heroine at x
    // 20, starts at 2 - 20 = -18.
    auto rect = std::make_unique<LevelRect>();
    rect->left = 2.0f;
    rect->right = 42.0f;
    rect->bottom = 0.0f;
    rect->top = 16.0f;
    world->rects.push_back(std::move(rect));

    MagicEmitter* e = make(MagicEmitter::kConverge);
    e->baseLife = 500;
    e->randomLife = 0;
    step();
    ASSERT_EQ(e->getLiveCount(), 1);
    EXPECT_EQ(e->getPosition().x, 20.0f) << "moved onto the heroine's body";
    EXPECT_EQ(e->getPosition().y, 8.0f);
    EXPECT_EQ(e->boxRelative, 1);
    EXPECT_EQ(e->box[0], 2.0f - 20.0f);
    e->forEachParticle([](MagicParticle& p) { EXPECT_EQ(p.x, -20.0f) << "segment 0: the left edge"; });
    e->interval = 1000;
    e->spawnTimer = 255;
    int ticks = 0;
    while (e->getLiveCount() > 0 && ticks < 200)
    {
        e->spawnTimer = 255;
        step();
        ++ticks;
    }
    EXPECT_EQ(e->getLiveCount(), 0);
    // The particle is removed on reaching her, well inside its 500-tick life.
    EXPECT_LT(ticks, 100) << "absorbed long before its 500 ticks";
    // Losing its particle does not end the emitter.
    EXPECT_TRUE(alive(e));
}

TEST_F(MagicEmitterTest, TexturesByKindAndTheBoxOfLevelRectangleZero)
{
    struct Case
    {
        uint8_t kind;
        uint8_t cells;
    };
    // Kind to cell count: 0 gives 4, 1 gives 8, 4 gives 2, 7 gives 8, 8 gives 4, and 255 gives 4.
    for (const Case& c : {Case{0, 4}, Case{1, 8}, Case{4, 2}, Case{7, 8}, Case{8, 4}, Case{255, 4}})
    {
        auto* e = new MagicEmitter(main, {1.0f, 1.0f}, 1.0f, 1.0f, 0x123456, 0.0f, -1, c.kind);
        EXPECT_EQ(e->cells, c.cells) << int(c.kind);
        EXPECT_EQ(e->getParticleVisible().getRadius(), 20.0f);
        EXPECT_EQ(e->getParticleVisible().getDepth(), 6001);
        // Without a level rectangle 0 the box is all zero.
        EXPECT_EQ(e->box[0], 0.0f);
        EXPECT_EQ(e->box[2], 0.0f);
        // Each emitter is killed before the next is made, and the step after the loop runs the
        // world once more with all of them killed.
        e->kill();
    }
    step();
}

TEST_F(MagicEmitterTest, AHealingAreaRecordMakesARingOfItsColour)
{
    // p0 picks between the two healing colours and their alpha caps.
    for (uint8_t p0 : {0, 1})
    {
        AutoStart& record = AutoStart::create(*world, kEntityType_HealingMagicEmitter, 6.0f, 4.0f,
                                              World::kMainPlane, false);
        record.p0 = p0;
        record.areaSize[0] = 3.0f;
        record.areaSize[1] = 1.5f;
        // The half sizes come from the record's areaSize and the position from the record, as the
        // checks below show.
        MagicEmitter* e = MagicEmitter::createHealingArea(main, record);
        EXPECT_EQ(e->halfWidth, 3.0f);
        EXPECT_EQ(e->halfHeight, 1.5f);
        EXPECT_EQ(e->colour, p0 == 0 ? 0x3BFFE2u : 0xFFFFFFu);
        EXPECT_EQ(e->maxAlpha, p0 == 0 ? 96 : 160);
        EXPECT_EQ(e->pattern, MagicEmitter::kRing);
        EXPECT_EQ(e->baseLife, 512);
        EXPECT_EQ(e->randomLife, 0);
        EXPECT_EQ(e->startAlpha, 64);
        EXPECT_EQ(e->interval, 20);
        EXPECT_EQ(e->gravity, -0.000125f);
        EXPECT_EQ(e->getPosition().x, 6.0f);
        step(100);
        EXPECT_TRUE(alive(e)) << "it never stops by itself";
        // Even after 100 ticks, no particle's alpha exceeds the cap p0 chose.
        e->forEachParticle([&](MagicParticle& p) { EXPECT_LE(p.alpha, e->maxAlpha); });
    }
}

TEST_F(MagicEmitterTest, AlphaRisesToAMaxAlphaOf255WithoutWrapping)
{
    MagicEmitter* e = make(MagicEmitter::kBox);
    // At 8 a tick, 31 steps reach 248 and the next would reach 256, one past what a byte holds;
    // the alpha must stop at 255 rather than wrap to 0.
    e->maxAlpha = 255;
    // A fixed life of 200 keeps all 60 reads before the last 63 ticks, so no fade-out shows.
    e->baseLife = 200;
    e->randomLife = 0;
    std::vector<uint8_t> alphas;
    followFirst(*e, 60, [&](MagicParticle& p) { alphas.push_back(p.alpha); });
    ASSERT_EQ(alphas.size(), 60u);
    for (size_t i = 1; i < alphas.size(); ++i)
        EXPECT_GE(alphas[i], alphas[i - 1]) << i;
    EXPECT_EQ(alphas.back(), 255);
}
