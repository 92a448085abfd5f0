/*
 * Checks that createAmbientEffect turns an AutoStart record into the effect its type names, placed
 * on the record's plane. The record's byte parameters and area sizes become the effect's settings.
 * A type outside the ambient set, or a plane the room lacks, yields null.
 */
#include "game/effects/AmbientEffects.h"
#include "game/effects/Bubbles.h"
#include "game/effects/SandEffect.h"
#include "game/effects/SnowEffect.h"
#include "game/effects/WaterDrip.h"
#include "game/effects/WindParticleSpawner.h"
#include "game/world/AutoStart.h"
#include "tests/game/effects/EffectsFixture.h"

#include <gtest/gtest.h>

namespace
{

class AmbientEffectsTest : public effects_test::EffectsTest
{
protected:
    // Every record sits at (4, 3) on the main plane; p0 to p2 are the byte parameters the factory
    // reads.
    AutoStart& record(int32_t type, uint8_t p0 = 0, uint8_t p1 = 0, uint8_t p2 = 0)
    {
        AutoStart& r = AutoStart::create(*world, type, 4.0f, 3.0f, World::kMainPlane, false);
        r.p0 = p0;
        r.p1 = p1;
        r.p2 = p2;
        return r;
    }
};

} // namespace

TEST_F(AmbientEffectsTest, EachAmbientRecordMakesItsEffectWithTheFactorysSettings)
{
    for (int32_t type : {kEntityType_Bubbles, kEntityType_WaterDrip, kEntityType_DeathPitEffect,
                         kEntityType_WindParticleSpawner, kEntityType_HealingMagicEmitter, kEntityType_EmberEffect,
                         kEntityType_SnowEffect, kEntityType_SandEffect})
    {
        Drawable* made = createAmbientEffect(*world, record(type));
        ASSERT_NE(made, nullptr) << type;
        EXPECT_EQ(made->entityType, type);
    }
    // A record of a non-ambient type makes no effect.
    EXPECT_EQ(createAmbientEffect(*world, record(kEntityType_EffectPlayer)), nullptr);
    AutoStart& elsewhere = record(kEntityType_Bubbles);
    // Moving the record to plane 3 makes the factory return null.
    elsewhere.planeIndex = 3;
    EXPECT_EQ(createAmbientEffect(*world, elsewhere), nullptr) << "a layer the room lacks";

    // Parameters of 0 stand for 60 and 255.
    auto* bubbles = static_cast<Bubbles*>(createAmbientEffect(*world, record(kEntityType_Bubbles)));
    EXPECT_EQ(bubbles->spawnRate, 60);
    EXPECT_EQ(bubbles->range, 16.0f);
    // Here p0 of 5 becomes the spawn rate, p1 of 15 gives a range of 1.0, and p2 of 1 turns the
    // drip sound on.
    auto* drip = static_cast<WaterDrip*>(createAmbientEffect(*world, record(kEntityType_WaterDrip, 5, 15, 1)));
    EXPECT_EQ(drip->spawnRate, 5);
    EXPECT_EQ(drip->range, 1.0f);
    EXPECT_TRUE(drip->soundOn);
    auto* wind = static_cast<WindParticleSpawner*>(
        createAmbientEffect(*world, record(kEntityType_WindParticleSpawner, 7)));
    EXPECT_EQ(wind->strength, 7);

    // The weather records carry their two strengths and the lock.
    AutoStart& snowRecord = record(kEntityType_SnowEffect, 1);
    snowRecord.areaSize[0] = 0.25f;
    snowRecord.areaSize[1] = 0.75f;
    auto* snow = static_cast<SnowEffect*>(createAmbientEffect(*world, snowRecord));
    EXPECT_EQ(snow->strength.strengthStart, 0.25f);
    EXPECT_EQ(snow->strength.strengthEnd, 0.75f);
    EXPECT_TRUE(snow->strength.keepMaximum);
    auto* sand = static_cast<SandEffect*>(createAmbientEffect(*world, record(kEntityType_SandEffect)));
    EXPECT_FALSE(sand->strength.keepMaximum);
}
