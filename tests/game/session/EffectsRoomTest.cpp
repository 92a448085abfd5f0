// The sample room with placed smoke and waterfall mist, played in-process with the
// island's own files, while bursts, debris and following emitters come and go.
#include "engine/Core/Random.h"
#include "game/effects/BoneExplosion.h"
#include "game/effects/BreakParticles.h"
#include "game/effects/BubbleEmitter.h"
#include "game/effects/DustParticles.h"
#include "game/effects/FogEmitter.h"
#include "game/effects/GenericParticles.h"
#include "game/effects/RockExplosion.h"
#include "game/effects/SlimeParticles.h"
#include "game/effects/SmokeEmitter.h"
#include "game/effects/SparkEmitter.h"
#include "tests/game/session/IslandRoomFiles.h"
#include "tests/game/session/SessionFixture.h"
#include "tests/support/sample/BuiltSample.h"
#include "tools/datakit/VolumeWriter.h"
#include "tools/make-sample-data/EffectArt.h"
#include "tools/make-sample-data/Island.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

constexpr const char* kEffectsRoom = "LHI_02";
// Two rounds of the script's effects.
constexpr int kFrames = 600;
constexpr int kRound = 300;

class EffectsRoomTest : public session_test::SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // The room's own volume and the effects' files, as the sample data holds them.
        session_test::writeIslandRoom(resourceDir, kEffectsRoom);
        std::vector<sample_data::SampleFile> effects;
        sample_data::appendEffectFiles(effects);
        for (const sample_data::SampleFile& file : effects)
            sample_test::writeFile(resourceDir.path(), sample_test::kGlobalVolume, file);
        // The room's real level object file, read after the session's own hooks.
        World::setLevelDataParser([this](World& world, const Zentrel::File& file, TilemapHolder& tilemap) {
            onLevel(world, tilemap);
            world.parseLevelData(file.getData(), file.getSize(), file.getName(), tilemap, &Zentrel::randomInt);
        });
    }
};

} // namespace

TEST_F(EffectsRoomTest, PlacedSmokeAndMistRunCleanWithBurstsDebrisAndFollowingEmitters)
{
    int smokes = 0, fogs = 0, peak = 0;
    script = [&](World& world, int frame) {
        Plane* main = world.getMainPlane();
        if (frame == 1)
        {
            // The entity factory's rows for the placed smoke and fog records.
            for (const auto& record : world.getRecords())
            {
                Plane* plane = world.getPlane(record->planeIndex);
                if (record->entityType == kEntityType_SmokeEmitter)
                    smokes += SmokeEmitter::fromRecord(plane, *record) != nullptr;
                if (record->entityType == kEntityType_FogEmitter)
                    fogs += FogEmitter::fromRecord(plane, *record) != nullptr;
            }
        }
        Tavessa& heroine = heroineOf(world);
        const Drawable::Position at = heroine.getPosition();
        switch (frame % kRound)
        {
        case 10: spawnBoneExplosion(main, {at.x + 2, at.y + 1}, {0.1f, 0.2f}); break;
        case 30: spawnRockExplosion(main, {at.x + 4, at.y + 3}, {-0.1f, 0.1f}); break;
        case 50: new BreakParticles(main, at.x, at.y + 2, 0.5f, 0.2f, 0.3f, 12, uint8_t(frame / kRound % 6), 1.0f); break;
        case 70: new SlimeParticles(main, at.x + 1, at.y + 4, 0.5f, -0.2f, 0.3f, 10, uint8_t(frame / kRound % 4), 6100); break;
        case 90:
            new DustParticles(main, at.x, at.y, 0.5f, 0.25f, 0.0f, 1.0f, 16, 1.0f);
            new GenericParticles(main, at.x, at.y, 0.5f, 0.25f, 0.5f, 0.5f, 16, "FX_Sparks.texture", 4, 0.5f, 6200);
            break;
        case 110:
            // Emitters that follow an object that goes before they do.
        {
            auto* carrier = new Drawable(main, {at.x + 3, at.y + 5}, nullptr, 0, 1.0f);
            carrier->setVelocity({0.05f, 0.0f});
            new SparkEmitter(main, carrier, 0, 0, 0xFFC080, 0.0f, 2, true);
            new SmokeEmitter(main, carrier, 0, 0, {0.04f, 0.04f}, 40, 7, 80, 0, 1.0f, 0);
            new BubbleEmitter(main, carrier, 0, 0, 30, 5, {0.25f, 0.125f}, 10, 300, 0.25f, 0.5f);
            new FogEmitter(main, carrier, 0, 0, 0xFFFFFF, 0.02f, 0, -1);
            break;
        }
        case 280:
            for (Drawable* d = world.getFirstDrawable(); d; d = d->getDrawableNext())
                if (d->entityType == -1 && d != &heroine)
                    d->kill();
            break;
        default: break;
        }
        peak = std::max(peak, Global::getParticleCount());
        EXPECT_LE(Global::getParticleCount(), 100);
        if (frame == kFrames - 1)
            world.creditsRequested = 1;
    };
    play(kEffectsRoom);
    EXPECT_EQ(worldFrame, kFrames - 1);
    EXPECT_EQ(smokes, 1);
    EXPECT_EQ(fogs, 1);
    EXPECT_GT(peak, 50);
    // Every particle was given back when the room went.
    EXPECT_EQ(Global::getParticleCount(), 0);
}
