/*
 * Checks the generic ParticleEffect base through Probe, a minimal effect whose scaled Puff records
 * each lose one life a tick. The tests cover game-wide counting, refusal by budget or by a full
 * buffer, slot order when records retire and wrap, the batch transform, the tint, and that an
 * effect is never moved by its velocity. Probe adds each requested life at construction through
 * add(), which checks the budget before it pushes a record. Its tickParticles() retires a puff
 * when its life reaches zero.
 */
#include "game/app/Geometry.h"
#include "game/effects/ParticleEffect.h"
#include "tests/game/effects/EffectsFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

// A scaled record with a life, as the puffs have.
struct Puff
{
    // Selects the scaled record layout for this record type.
    static constexpr ParticleLayout kLayout = ParticleLayout::Scaled;
    float x, y, z;
    uint8_t alpha;
    float scale;
    uint8_t life;
};

// Creates n puffs with the given lives at construction (while the budget allows) and
// retires each puff whose life runs out.
class Probe : public ParticleEffect<Puff>
{
public:
    Probe(Plane* plane, Position at, uint32_t capacity, std::vector<uint8_t> lives, ParticleStyle style = {})
        : ParticleEffect<Puff>(plane, at, nullptr, capacity, kEntityType_DustParticles, style)
    {
        for (uint8_t life : lives)
            add(life, float(life), 0.0f);
    }
    Puff* add(uint8_t life, float x, float y)
    {
        // The budget is checked first, so a refused puff is never pushed and never counted.
        if (!underBudget())
            return nullptr;
        Puff* p = pushParticle();
        if (p)
        {
            p->life = life;
            p->x = x;
            p->y = y;
        }
        return p;
    }
    void tickParticles() override
    {
        forEachParticle(
            [&](Puff& p)
            {
                // The decrement comes first, so a puff added with life 1 retires on its first
                // tick.
                if (--p.life == 0)
                    retireParticle(p);
            });
    }
    using ParticleEffect<Puff>::pushParticle;
};

class ParticleEffectTest : public effects_test::EffectsTest
{
};

} // namespace

TEST_F(ParticleEffectTest, ParticlesAreCountedGameWideAndGivenBackAsTheyRetireOrTheEffectGoes)
{
    setParticleCount(10);
    // Four puffs take the count from 10 to 14, and the puff with life 1 retires on the first step.
    auto* probe = new Probe(main, {3.0f, 4.0f}, 8, {1, 2, 3, 3});
    EXPECT_EQ(probe->getLiveCount(), 4u);
    EXPECT_EQ(Global::getParticleCount(), 14);
    step();
    EXPECT_EQ(probe->getLiveCount(), 3u);
    EXPECT_EQ(Global::getParticleCount(), 13);
    // The one that retired left its slot to the oldest record: the others remain.
    std::vector<uint8_t> lives;
    probe->forEachParticle([&](Puff& p) { lives.push_back(p.life); });
    // The remaining lives 2, 3 and 3 have each dropped by one.
    EXPECT_EQ(lives, (std::vector<uint8_t>{1, 2, 2}));

    probe->kill();
    world->deleteKilledObjects();
    // Removing the effect gives back its last three puffs.
    EXPECT_EQ(Global::getParticleCount(), 10);
}

TEST_F(ParticleEffectTest, TheBudgetOfAHundredAndAFullBufferRefuseParticlesWithoutCountingThem)
{
    setParticleCount(98);
    auto* probe = new Probe(main, {}, 8, {5, 5, 5});
    // With 98 counted, only two of the three puffs fit.
    EXPECT_EQ(probe->getLiveCount(), 2u);
    EXPECT_EQ(Global::getParticleCount(), 100);

    setParticleCount(0);
    auto* full = new Probe(main, {}, 2, {5, 5});
    // A capacity of 2 is already full, so the push fails and the count stays at 2.
    EXPECT_EQ(full->pushParticle(), nullptr);
    EXPECT_EQ(full->getLiveCount(), 2u);
    EXPECT_EQ(Global::getParticleCount(), 2);
}

TEST_F(ParticleEffectTest, AnEffectWithoutLiveParticlesDrawsNothing)
{
    auto* probe = new Probe(main, {}, 4, {});
    EXPECT_EQ(drawnQuads(*probe), 0u);
    EXPECT_TRUE(probe->getRenderer().getBatches().empty());
}

TEST_F(ParticleEffectTest, MovingAnEffectLeavesItsParticlesWhereTheyAreInTheRoom)
{
    auto* probe = new Probe(main, {3.0f, 4.0f}, 4, {1, 2});
    probe->setPosition({5.0f, 1.0f});
    std::vector<float> room;
    probe->forEachParticle(
        [&](Puff& p)
        {
            room.push_back(p.x + 5.0f);
            room.push_back(p.y + 1.0f);
        });
    // The puffs keep their room positions, 4 and 5 across at height 4. Moving the effect to (5, 1)
    // made their relative x -1 and 0.
    EXPECT_EQ(room, (std::vector<float>{1.0f + 3.0f, 4.0f, 2.0f + 3.0f, 4.0f}));
    EXPECT_EQ(probe->getPosition().x, 5.0f);
    // The particle visible stays where the effect was made.
    EXPECT_EQ(probe->getParticleVisible().getTransform().tx, 3.0f);
}

TEST_F(ParticleEffectTest, RecordsWrappingTheStorageAreDrawnInOneBatchAtTheEffectsPosition)
{
    auto* probe = new Probe(main, {3.0f, 4.0f}, 4, {1, 1, 9});
    // With capacity 4 and lives 1, 1 and 9, two puffs retire. The three adds then fill slot 3 and
    // wrap into slots 0 and 1.
    step(); // two retire: head moves on
    probe->add(9, 0.0f, 0.0f);
    probe->add(9, 0.0f, 0.0f);
    probe->add(9, 0.0f, 0.0f); // wraps to slots 0 and 1
    ASSERT_EQ(probe->getParticles().getCount(), 4u);
    EXPECT_EQ(drawnQuads(*probe), 4u);
    const auto& batch = probe->getRenderer().getBatches()[0];
    // Entries 9 to 11 carry the effect's position (3, 4, 0).
    EXPECT_EQ(batch.transform[9], 3.0f);
    EXPECT_EQ(batch.transform[10], 4.0f);
    EXPECT_EQ(batch.transform[11], 0.0f);
    EXPECT_EQ(batch.transform[8], 0.0f); // z has no weight

    auto* offset = new Probe(main, {3.0f, 4.0f}, 4, {1}, ParticleStyle{false, true});
    EXPECT_EQ(drawnQuads(*offset), 1u);
    // This style adds 0.5 to both translation entries.
    EXPECT_EQ(offset->getRenderer().getBatches()[0].transform[9], 3.5f);
    EXPECT_EQ(offset->getRenderer().getBatches()[0].transform[10], 4.5f);
}

TEST_F(ParticleEffectTest, BatchTransformKeepsTheLinearBlockAndDropsTheThirdAxis)
{
    float m[12];
    // The input is a 2×3 affine: linear part 2, 3, 4, 5 and translation 6, 7. The 0.5 is added to
    // the translation, and every entry of the third axis stays 0.
    ParticleEffectBase::batchTransform({2, 3, 4, 5, 6, 7}, 0.5f, m);
    const float expected[12] = {2, 3, 0, 4, 5, 0, 0, 0, 0, 6.5f, 7.5f, 0};
    EXPECT_EQ(std::memcmp(m, expected, sizeof m), 0);
}

TEST_F(ParticleEffectTest, ATintedEffectHandsTheRendererTheColourWithRedAndBlueSwapped)
{
    auto* tinted = new Probe(main, {}, 4, {5}, ParticleStyle{true, false});
    tinted->setTint(0x112233);
    drawnQuads(*tinted);
    const auto& batch = tinted->getRenderer().getBatches()[0];
    // Vertex colour bytes are R, G, B, A: the renderer was given 0x332211.
    EXPECT_EQ(batch.vertices[0].colour & 0xFFFFFFu, 0x112233u);
    // swapRedBlue exchanges the low and high bytes of the colour.
    EXPECT_EQ(swapRedBlue(0x112233), 0x332211u);

    auto* plain = new Probe(main, {}, 4, {5});
    plain->setTint(0x112233);
    drawnQuads(*plain);
    EXPECT_EQ(plain->getRenderer().getBatches()[0].vertices[0].colour & 0xFFFFFFu, 0xFFFFFFu);
    // Without the tinted style the colour is still stored, but it is not used when drawing.
    EXPECT_EQ(plain->getTint(), 0x112233u);
}

TEST_F(ParticleEffectTest, TheDrawableStepNeverMovesAnEffect)
{
    auto* probe = new Probe(main, {3.0f, 4.0f}, 4, {9});
    probe->setVelocity({1.0f, 1.0f});
    step(3);
    EXPECT_EQ(probe->getPosition().x, 3.0f);
    // Three steps with a velocity of (1, 1) leave the position at (3, 4).
    EXPECT_EQ(probe->getPosition().y, 4.0f);
}
