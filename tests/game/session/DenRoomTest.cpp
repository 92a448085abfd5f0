// The den's sample room, played in the real room loop with the island's own files and
// tunables: the lobster man and the naga pace their pens and the wolf waits until the
// heroine comes near, then runs; her blows bring all three down, the naga in bones and
// the other two in their chains of explosions.
#include "engine/Core/Volume.h"
#include "game/app/Global.h"
#include "game/app/Transition.h"
#include "game/effects/BoneExplosion.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/LobsterMan.h"
#include "game/enemies/Naga.h"
#include "game/enemies/Wolf.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "tests/game/session/FoeRoomFixture.h"
#include "tools/make-sample-data/EffectArt.h"
#include "tools/make-sample-data/EnemyArt.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/HeroineData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace
{

// Every room file, marker and foe of this test is looked up under this level name; both tests
// below play it.
constexpr const char* kDenRoom = "LHI_DEN";

class DenRoomTest : public session_test::FoeRoomTest
{
protected:
    void SetUp() override
    {
        FoeRoomTest::SetUp();
        // The den's own foe list is combined with the shared enemy and effect files, so the beasts
        // and the bones and explosions they leave on death all have their art in the room.
        useFoeRoom(sample_data::denFoes(), [](std::vector<sample_data::SampleFile>& shared) {
            sample_data::appendEnemyFiles(shared);
            sample_data::appendEffectFiles(shared);
        });
    }
};

} // namespace

TEST_F(DenRoomTest, TheBeastsPaceTheirPensAndTheWolfRunsWhenTheHeroineComesNear)
{
    // The heroine is moved into the wolf's pen this many frames after the foes spawn. Wolf states
    // seen before this frame and after it are kept in separate sets.
    constexpr int kApproachAt = 120;
    size_t lobsters = 0, nagas = 0, wolves = 0;
    float lobsterFrom = 0.0f, nagaFrom = 0.0f, lobsterMoved = 0.0f, nagaMoved = 0.0f;
    std::set<int32_t> wolfStatesBefore, wolfStatesAfter;
    script = [&](World& world, int frame) {
        const int since = framesSinceSpawn(world, frame);
        // Before the foes have spawned, the helper gives a negative count and nothing is recorded.
        if (since < 0)
            return;
        // On the spawn frame the foes are counted and the start x of each walker is taken. With
        // more than one of a kind, the last one's x would win, so the counts are checked to be
        // exactly one.
        if (since == 0)
        {
            lobsters = all<LobsterMan>(world).size();
            nagas = all<Naga>(world).size();
            wolves = all<Wolf>(world).size();
            for (LobsterMan* l : all<LobsterMan>(world))
                lobsterFrom = l->getPosition().x;
            for (Naga* n : all<Naga>(world))
                nagaFrom = n->getPosition().x;
        }
        // This keeps the largest distance from the start seen over the whole run, not the distance
        // at the end. A walker that turns back at the end of its pen still counts.
        for (LobsterMan* l : all<LobsterMan>(world))
            lobsterMoved = std::max(lobsterMoved, std::abs(l->getPosition().x - lobsterFrom));
        for (Naga* n : all<Naga>(world))
            nagaMoved = std::max(nagaMoved, std::abs(n->getPosition().x - nagaFrom));
        for (Wolf* w : all<Wolf>(world))
            (since < kApproachAt ? wolfStatesBefore : wolfStatesAfter).insert(w->getState());
        // She steps into the wolf's pen.
        if (since == kApproachAt)
            if (Creature* heroine = world.getPlayer())
                heroine->setPosition({25.0f, 2.0f});
        // The run ends sixty frames after the approach, which gives the wolf time to leave its
        // idle state.
        if (since == kApproachAt + 60)
            world.creditsRequested = 1;
    };
    play(kDenRoom);
    ASSERT_GE(spawnedAt, 0);
    EXPECT_EQ(lobsters, 1u);
    EXPECT_EQ(nagas, 1u);
    EXPECT_EQ(wolves, 1u);
    EXPECT_GT(lobsterMoved, 1.0f) << "the lobster man walks";
    EXPECT_GT(nagaMoved, 1.0f) << "the naga walks";
    // Before she came near, the set must hold the idle state and nothing else. A single frame of
    // walking would fail the check.
    EXPECT_EQ(wolfStatesBefore, std::set<int32_t>{PatrolEnemy::kStateIdle}) << "the wolf waits";
    EXPECT_TRUE(wolfStatesAfter.count(PatrolEnemy::kStateWalk)) << "and runs once she is near";
}

TEST_F(DenRoomTest, TheHeroinesBlowsBringEachBeastDown)
{
    constexpr int kHitAt = 30;
    size_t bones = 0;
    uint16_t explosions = 0;
    bool gone = false;
    script = [&](World& world, int frame) {
        const int since = framesSinceSpawn(world, frame);
        if (since < 0)
            return;
        // Each beast takes one blow on a single frame, so every death starts from the same moment.
        if (since == kHitAt)
        {
            for (LobsterMan* l : all<LobsterMan>(world))
                l->receiveHit(blow(100));
            for (Naga* n : all<Naga>(world))
                n->receiveHit(blow(100));
            for (Wolf* w : all<Wolf>(world))
                w->receiveHit(blow(100));
        }
        // Bones, like explosions below, are kept as the most seen in any one frame. They scatter
        // and vanish, so the count at the end would not do.
        bones = std::max(bones, all<Bone>(world).size());
        for (LobsterMan* l : all<LobsterMan>(world))
            explosions = std::max(explosions, l->deathChain.count);
        for (Wolf* w : all<Wolf>(world))
            explosions = std::max(explosions, w->deathChain.count);
        gone = all<LobsterMan>(world).empty() && all<Naga>(world).empty() && all<Wolf>(world).empty();
        // The test ends at the cap of 300 frames after the blow, or as soon as all three kinds are
        // gone. The check that the blow has already been dealt keeps an empty room from ending the
        // run before the blow is dealt.
        if (since == kHitAt + 300 || (since > kHitAt && gone))
            world.creditsRequested = 1;
    };
    play(kDenRoom);
    ASSERT_GE(spawnedAt, 0);
    EXPECT_TRUE(gone) << "every beast went";
    EXPECT_GE(bones, 4u) << "the naga's bones";
    EXPECT_GE(explosions, 1u) << "a chain of explosions ran over a body";
}
