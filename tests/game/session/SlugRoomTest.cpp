// The slugs' room of the foes' wing, played in the real room loop with the island's
// own files: the slugs rest and creep, the one on the ledge and the one between the
// low walls turn back at their ends, and the heroine's blows clear the room.
#include "engine/Core/Volume.h"
#include "game/app/Transition.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/Slug.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "tests/game/session/SampleRoomFixture.h"
#include "tests/support/ObjectKey.h"
#include "tools/make-sample-data/EnemyArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <map>
#include <set>

namespace
{

constexpr const char* kSlugRoom = "LHI_SLUGS";
constexpr int kSlugRoomFrames = 700;

class SlugRoomTest : public session_test::SampleRoomTest
{
  protected:
    void SetUp() override
    {
        SampleRoomTest::SetUp();
        registerEnemyCreators();
        useSampleRoom(kSlugRoom, sample_data::appendEnemyFiles);
    }

    // Once the room is shown and its volumes are in, every slug record spawns.
    static bool spawnSlugsWhenReady(World& world)
    {
        if (!Transition::isFullyVisible() || Zentrel::Volume::isAnyLoading())
            return false;
        for (const auto& record : world.getRecords())
            if (record->entityType == Slug::kEntityType)
                record->spawn();
        return true;
    }
};

// Where one slug has been: its lowest and highest x and y, and its facings.
struct SlugTrack
{
    float minX = FLT_MAX, maxX = -FLT_MAX, minY = FLT_MAX, maxY = -FLT_MAX;
    std::set<float> facings;
    std::set<int32_t> states;
};

} // namespace

TEST_F(SlugRoomTest, TheSlugsCreepAndTurnBackAtTheLedgeAndTheLowWalls)
{
    bool spawned = false;
    size_t slugs = 0;
    // Keyed by where each slug was placed.
    std::map<int, SlugTrack> tracks;
    std::map<zentrel_test::ObjectKey, int> placedAt;
    script = [&](World& world, int frame) {
        if (!spawned && (spawned = spawnSlugsWhenReady(world)))
        {
            slugs = all<Slug>(world).size();
            for (Slug* slug : all<Slug>(world))
                placedAt[zentrel_test::ObjectKey(*slug)] = int(slug->getPosition().x);
        }
        for (Slug* slug : all<Slug>(world))
        {
            const auto placed = placedAt.find(zentrel_test::ObjectKey(*slug));
            if (placed == placedAt.end())
            {
                ADD_FAILURE() << "a slug not placed at the start, at x " << slug->getPosition().x;
                continue;
            }
            SlugTrack& t = tracks[placed->second];
            const auto& p = slug->getPosition();
            t.minX = std::min(t.minX, p.x);
            t.maxX = std::max(t.maxX, p.x);
            t.minY = std::min(t.minY, p.y);
            t.maxY = std::max(t.maxY, p.y);
            t.facings.insert(slug->getFacing());
            t.states.insert(slug->getState());
        }
        if (frame == kSlugRoomFrames)
            world.creditsRequested = 1;
    };
    play(kSlugRoom);
    ASSERT_EQ(slugs, 4u);
    ASSERT_EQ(tracks.size(), 4u);
    for (const auto& [x, t] : tracks)
    {
        SCOPED_TRACE(x);
        EXPECT_TRUE(t.states.count(Slug::kStateWalk)) << "it crept";
        EXPECT_EQ(t.facings.size(), 2u) << "and turned back";
        EXPECT_GT(t.maxX - t.minX, 1.0f);
    }
    // The ledge (x 13 to 22, its top at y 5) holds its slug.
    const SlugTrack& ledge = tracks.at(17);
    EXPECT_GE(ledge.minY, 4.9f);
    EXPECT_GE(ledge.minX, 13.0f);
    EXPECT_LE(ledge.maxX, 22.0f);
    // The low walls at x 25 and 31 keep theirs between them.
    const SlugTrack& pen = tracks.at(28);
    EXPECT_GE(pen.minX, 26.0f);
    EXPECT_LE(pen.maxX, 31.0f);
}

TEST_F(SlugRoomTest, TheHeroinesBlowsClearTheRoom)
{
    bool spawned = false;
    int killedAt = 0;
    size_t before = 0, left = 99;
    script = [&](World& world, int frame) {
        if (!spawned && (spawned = spawnSlugsWhenReady(world)))
            killedAt = frame + 30;
        if (spawned && frame == killedAt)
        {
            HitInfo blow{60, 100, 0, 0x2, 0, 0, {0.0f, 0.0f}, {0.5f, 0.5f}, 0, 0, -1};
            before = all<Slug>(world).size();
            for (Slug* slug : all<Slug>(world))
            {
                blow.attackId = Collidable::nextAttackId();
                EXPECT_EQ(slug->receiveHit(blow), Collidable::kHitKilled);
            }
        }
        if (spawned && frame == killedAt + 100)
        {
            left = all<Slug>(world).size();
            world.creditsRequested = 1;
        }
    };
    play(kSlugRoom);
    ASSERT_TRUE(spawned);
    EXPECT_EQ(before, 4u);
    EXPECT_EQ(left, 0u) << "every slug played its death and went";
}
