// The traps' sample room, played in the real room loop with the island's own files
// and tunables: the spike pieces thrust and retract in their two rows, the rope
// spike slides up and down its ladder, and snakes drop in once the heroine comes
// near their spot, never more than four, and go once killed.
#include "engine/Core/Volume.h"
#include "game/app/Global.h"
#include "game/app/Transition.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/RopeSpike.h"
#include "game/enemies/Snake.h"
#include "game/enemies/SnakeSpawner.h"
#include "game/enemies/SpikeTrapPiece.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "tests/game/session/FoeRoomFixture.h"
#include "tests/support/ObjectKey.h"
#include "tools/make-sample-data/EnemyArt.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/HeroineData.h"
#include "tools/make-sample-data/PickupArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace
{

// Level name of the traps' sample room, handed to play() in both tests.
constexpr const char* kTrapsRoom = "LHI_TRAPS";

// The fixture from FoeRoomTest, given the trap foes' room data and the enemy files added to the
// run-wide list.
class TrapsRoomTest : public session_test::FoeRoomTest
{
protected:
    void SetUp() override
    {
        FoeRoomTest::SetUp();
        // The lambda adds the enemy files to the list of run-wide files before they are written,
        // so the snakes' and spikes' data is present when the room loads.
        useFoeRoom(sample_data::trapFoes(), [](std::vector<sample_data::SampleFile>& shared) {
            sample_data::appendEnemyFiles(shared);
        });
    }

    // None of the traps is of the types the room loop counts as enemies.
    bool spawns(const AutoStart& record) const override
    {
        // Returns true exactly for records of the snake spawner, the rope spike and the spike trap
        // piece.
        return record.entityType == SnakeSpawner::kEntityType || record.entityType == RopeSpike::kEntityType ||
               record.entityType == SpikeTrapPiece::kEntityType;
    }
};

} // namespace

// Samples the world each frame and checks the results only after play() returns, so each
// expectation covers the whole run.
TEST_F(TrapsRoomTest, TheSpikesCycleTheRopeSpikeSlidesAndSnakesDropNearTheHeroine)
{
    size_t floorPieces = 0, ceilingPieces = 0, ropeSpikes = 0, spawners = 0, mostSnakes = 0;
    bool floorOut = false, ceilingIn = false, opposite = false;
    // The starting values lie outside any real height, so the first sample replaces both. The
    // checks below, low under 4 and high over 8, pass only if the spike really travelled that
    // span.
    float ropeLow = 100.0f, ropeHigh = -100.0f;
    std::set<int32_t> snakeStates;
    script = [&](World& world, int frame) {
        // The count stays negative until the fixture has seen the traps spawn, and the script
        // ignores those frames.
        const int since = framesSinceSpawn(world, frame);
        if (since < 0)
            return;
        if (since == 0)
        {
            // The pieces are counted once, on the spawn frame. pointsUp sorts each piece into the
            // floor row or the ceiling row, and 3 of each are expected.
            for (SpikeTrapPiece* piece : all<SpikeTrapPiece>(world))
                ++(piece->pointsUp ? floorPieces : ceilingPieces);
            ropeSpikes = all<RopeSpike>(world).size();
            spawners = all<SnakeSpawner>(world).size();
        }
        for (SpikeTrapPiece* piece : all<SpikeTrapPiece>(world))
        {
            if (piece->pointsUp && piece->extended)
                floorOut = true;
            // Since the ceiling row starts extended, seeing one of its pieces retracted and in
            // kStateRest shows it has pulled back in.
            if (!piece->pointsUp && !piece->extended && piece->getState() == SpikeTrapPiece::kStateRest)
                ceilingIn = true;
        }
        // The two rows move in turn: one is out while the other is in.
        const auto pieces = all<SpikeTrapPiece>(world);
        const bool anyFloorOut = std::any_of(pieces.begin(), pieces.end(),
                                             [](SpikeTrapPiece* p) { return p->pointsUp && p->extended; });
        const bool anyCeilingOut = std::any_of(pieces.begin(), pieces.end(),
                                               [](SpikeTrapPiece* p) { return !p->pointsUp && p->extended; });
        // Once latched, this stays true. One frame with a floor piece out and no ceiling piece out
        // is enough.
        opposite = opposite || (anyFloorOut && !anyCeilingOut);
        for (RopeSpike* spike : all<RopeSpike>(world))
        {
            ropeLow = std::min(ropeLow, spike->getPosition().y);
            ropeHigh = std::max(ropeHigh, spike->getPosition().y);
        }
        // Out of the traps' way, within reach of the snakes' spot.
        if (since == 10)
            world.getPlayer()->setPosition({22.0f, 2.1f});
        // Keeps the peak snake count. Expecting exactly 4 checks both that the spawner reaches its
        // limit and that it never goes past it.
        mostSnakes = std::max(mostSnakes, all<Snake>(world).size());
        for (Snake* snake : all<Snake>(world))
            snakeStates.insert(snake->getState());
        // Setting creditsRequested 700 frames after spawn gives the run its end point, after a
        // full trap cycle and the snakes' arrival.
        if (since == 700)
            world.creditsRequested = 1;
    };
    play(kTrapsRoom);
    // Without a spawn frame, no sample was ever taken, so the other expectations would say
    // nothing.
    ASSERT_GE(spawnedAt, 0);
    EXPECT_EQ(floorPieces, 3u);
    EXPECT_EQ(ceilingPieces, 3u);
    EXPECT_EQ(ropeSpikes, 1u);
    EXPECT_EQ(spawners, 1u);
    EXPECT_TRUE(floorOut) << "the floor spikes thrust out";
    EXPECT_TRUE(ceilingIn) << "the ceiling spikes, which start out, pulled in";
    EXPECT_TRUE(opposite) << "the rows alternate";
    EXPECT_LT(ropeLow, 4.0f);
    EXPECT_GT(ropeHigh, 8.0f) << "up the ladder and back";
    EXPECT_EQ(mostSnakes, 4u) << "snakes dropped up to the limit";
    EXPECT_TRUE(snakeStates.count(Snake::kStateCrawl));
}

TEST_F(TrapsRoomTest, AKilledSnakeBurstsAndGoes)
{
    // Stays empty until a snake is hit. Its bool test is what limits the hit to one snake.
    zentrel_test::ObjectKey first;
    bool killed = false, gone = false;
    script = [&](World& world, int frame) {
        const int since = framesSinceSpawn(world, frame);
        if (since < 0)
            return;
        if (since == 10)
            world.getPlayer()->setPosition({22.0f, 2.1f});
        const auto snakes = all<Snake>(world);
        // The hit is dealt only once a snake is crawling, and only to the first one. After that,
        // first is set and this branch never runs again.
        if (!first && !snakes.empty() && snakes[0]->getState() == Snake::kStateCrawl)
        {
            first = zentrel_test::ObjectKey(*snakes[0]);
            HitInfo hit{60, 5, 0, 0x2, 0, 0, {0.0f, 0.0f}, {0.5f, 0.5f}, 0, 0, -1};
            // Each hit takes a fresh id from nextAttackId.
            hit.attackId = Collidable::nextAttackId();
            killed = snakes[0]->receiveHit(hit) == Collidable::kHitKilled;
        }
        // gone becomes true on the first frame the hit snake is no longer in the world.
        if (first && !first.aliveIn(world))
            gone = true;
        // The run ends as soon as the snake is gone, with frame 600 after spawn as a cap in case
        // it lingers.
        if (gone || since == 600)
            world.creditsRequested = 1;
    };
    play(kTrapsRoom);
    EXPECT_TRUE(killed);
    EXPECT_TRUE(gone) << "no loot to wait for: removed after its burst";
}
