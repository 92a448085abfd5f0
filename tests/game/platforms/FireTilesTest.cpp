// The fire and spike tiles: the fire's own burn, the hits it shrugs off, its reseeded
// start frame, and the spike art's still clips.
#include "engine/Core/Random.h"
#include "game/platforms/FireTile.h"
#include "game/platforms/PlatformRegistry.h"
#include "game/platforms/SpikeTile.h"
#include "game/world/EntityFactory.h"
#include "game/world/TileCodes.h"
#include "tests/game/platforms/BlockFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// The art is written in the constructor, and again by the reseed test after each useLevel.
class FireTilesTest : public block_test::BlockTest
{
protected:
    FireTilesTest() { writeArt(); }

    void writeArt()
    {
        // The flames burn over their cell and the one above.
        const enemy_test::Boxes one{box(0, 16, 32, 0), box(0, 16, 32, 0), {}};
        const enemy_test::Boxes two{box(0, 32, 32, 0), box(0, 32, 32, 0), {}};
        writeAnim("Fire16.anim", {{"Fire16", 8}}, one);
        writeAnim("Fire32.anim", {{"Fire32", 8}}, two);
        std::vector<enemy_test::Clip> spikes;
        // There are fourteen clips of one frame each, with "All" last at index 13, which the spike
        // test expects to be shown.
        for (const char* clip : {"Up", "Right", "Left", "Down", "Up_Right", "Up_Left", "Up_Down", "Down_Right",
                                 "Down_Left", "Up_Right_Left", "Up_Right_Down", "Up_Left_Down", "Down_Right_Left", "All"})
            spikes.push_back({clip, 1});
        writeAnim("SpikeTile.anim", spikes, {box(0, 16, 16, 0), {}, {}});
    }

    // A fire record over a lava run at (x, y), spawned as the factory does.
    FireTile* fireAt(float x, float y, uint8_t p0)
    {
        // Creators are registered so that spawn goes through the factory. Each test ends by
        // setting both creators back to empty, so no later test finds them registered.
        registerPlatformCreators();
        AutoStart& r = record(FireTile::kEntityType, x, y);
        // p0 is set after the record is made and before spawning. The tests use 0 and 1, which get
        // art, and 2, which gets none.
        r.p0 = p0;
        r.spawn();
        return dynamic_cast<FireTile*>(r.entity);
    }
};

TEST_F(FireTilesTest, TheFireStandsOnItsRecordBurnsHerAndShrugsOffHits)
{
    fillCells(*map, 10, 12, 3, 4, kTile_Lava);
    FireTile* fire = fireAt(10.0f, 4.0f, 1);
    ASSERT_NE(fire, nullptr);
    EXPECT_STREQ(fire->name, "kEntityType_FireTile");
    EXPECT_FLOAT_EQ(fire->getPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(fire->getPosition().y, 4.0f);
    // The spawn position sits half a tile right of and one tile below the record's (10, 4), while
    // the drawn position stays at the record.
    EXPECT_FLOAT_EQ(fire->getSpawnPosition().x, 10.5f);
    EXPECT_FLOAT_EQ(fire->getSpawnPosition().y, 5.0f);
    EXPECT_FLOAT_EQ(fire->getAlpha(), 0.85f);
    EXPECT_EQ(fire->hurtCategory, 0u) << "no attack can reach it";

    // Her in the flames: their own attack lands on her.
    placeHeroine(11.0f, 4.0f);
    frame(2);
    bool burnt = false;
    // She counts as burnt only if a remembered hit carries the fire's own attack id and still has
    // lifetime left.
    for (const HitInfo& remembered : heroine->hitMemory)
        burnt = burnt || (remembered.attackId == fire->attack.attackId && remembered.lifetime > 0);
    EXPECT_TRUE(burnt);

    // A hit handed to it anyway neither hurts nor pushes it.
    const int16_t hp = fire->hp;
    // The hit carries 5 damage and a push of (0.5, 0.5), yet hp, velocity and position are all
    // unchanged a frame later.
    fire->receiveHit(hitOf(5, 0, 0, 0, {0.5f, 0.5f}));
    frame();
    EXPECT_EQ(fire->hp, hp);
    EXPECT_FLOAT_EQ(fire->getVelocityX(), 0.0f);
    EXPECT_FLOAT_EQ(fire->getVelocityY(), 0.0f);
    EXPECT_FLOAT_EQ(fire->getPosition().x, 10.0f);
    EXPECT_TRUE(alive(fire));
    registerEntityCreator(FireTile::kEntityType, {});
    registerEntityCreator(SpikeTile::kEntityType, {});
}

TEST_F(FireTilesTest, AfterTheReseedEveryLoadStartsTheFlamesAndLaterDrawsAlike)
{
    struct Load
    {
        int32_t frame;
        std::vector<int32_t> draws;
    };
    std::vector<Load> loads;
    for (int32_t seedBefore : {1, 12345})
    {
        useLevel("LHI_CRUSHERS");
        writeArt();
        // The two loads seed the generator differently before spawning, yet the start frame and
        // the next four draws must match. That holds only if spawning leaves the generator in one
        // state, whatever the seed before it.
        Zentrel::seedRandom(seedBefore);
        FireTile* fire = fireAt(10.0f, 4.0f, 0);
        ASSERT_NE(fire, nullptr);
        frame();
        Load load{fire->getAnimSequencer().getFrameInSegment(), {}};
        for (int i = 0; i < 4; ++i)
            load.draws.push_back(Zentrel::randomIntRange(0, 1000));
        loads.push_back(load);
    }
    EXPECT_EQ(loads[0].frame, loads[1].frame);
    EXPECT_EQ(loads[0].draws, loads[1].draws);
    registerEntityCreator(FireTile::kEntityType, {});
    registerEntityCreator(SpikeTile::kEntityType, {});
}

TEST_F(FireTilesTest, AFireOfAnotherWidthHasNoLookAndNoBurn)
{
    FireTile* fire = fireAt(10.0f, 4.0f, 2);
    ASSERT_NE(fire, nullptr);
    // With p0 of 2 the fire gets no anim, and its attack never lands in her hit memory even when
    // she stands in its cell.
    EXPECT_EQ(fire->getAnim(), nullptr);
    placeHeroine(10.5f, 4.0f);
    frame(2);
    for (const HitInfo& remembered : heroine->hitMemory)
        EXPECT_NE(remembered.attackId, fire->attack.attackId);
    registerEntityCreator(FireTile::kEntityType, {});
    registerEntityCreator(SpikeTile::kEntityType, {});
}

TEST_F(FireTilesTest, TheSpikeArtShowsAllItsSpikesStillAndLivesWithTheRoom)
{
    registerPlatformCreators();
    AutoStart& r = record(SpikeTile::kEntityType, 6.0f, 4.0f);
    r.spawn();
    auto* spikes = dynamic_cast<SpikeTile*>(r.entity);
    ASSERT_NE(spikes, nullptr);
    // despawns is 0, so the spike art stays for as long as the room does.
    EXPECT_EQ(spikes->despawns, 0);
    frame();
    EXPECT_EQ(spikes->getAnimSequencer().getState(), SpikeTile::kAllState);
    // "All", the fourteenth clip, held on its one frame.
    EXPECT_EQ(spikes->getAnimSequencer().getShownFrame(), 13);
    frame(10);
    EXPECT_EQ(spikes->getAnimSequencer().getShownFrame(), 13);
    // Asking the factory for state 14, one past the last clip index 13, aborts with this message.
    EXPECT_DEATH(spikes->animStateFactory(&spikes->getAnimSequencer(), 14),
                 "SpikeTile::animStateFactory\\(\\) - can't create state 14");
    registerEntityCreator(FireTile::kEntityType, {});
    registerEntityCreator(SpikeTile::kEntityType, {});
}

} // namespace
