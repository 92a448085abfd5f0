// The sample room of the first enemies, played in the real room loop with the
// island's own files: the placed bats wake and attack the idle heroine, and the
// heroine's blows clear the room.
#include "engine/Core/Volume.h"
#include "game/app/Transition.h"
#include "game/enemies/Bat.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/Ghost.h"
#include "game/enemies/GraveHand.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "tests/game/session/SampleRoomFixture.h"
#include "tools/make-sample-data/EnemyArt.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{

constexpr const char* kEnemyRoom = "LHI_BATS";
constexpr int kEnemyRoomFrames = 300;

class EnemyRoomTest : public session_test::SampleRoomTest
{
protected:
    void SetUp() override
    {
        SampleRoomTest::SetUp();
        registerEnemyCreators();
        useSampleRoom(kEnemyRoom, sample_data::appendEnemyFiles);
    }

    // Once the room is shown and its volumes are in, every enemy record spawns (the
    // record pass does the same; a record with a live entity spawns nothing more).
    static void spawnEnemies(World& world)
    {
        for (const auto& record : world.getRecords())
            if (World::isEnemyType(record->entityType) && hasEntityCreator(record->entityType))
                record->spawn();
    }
};

} // namespace

TEST_F(EnemyRoomTest, TheBatsWakeAndAttackTheIdleHeroine)
{
    bool spawned = false;
    size_t bats = 0, ghosts = 0, hands = 0;
    std::set<int32_t> batStates;
    script = [&](World& world, int frame) {
        if (!spawned && Transition::isFullyVisible() && !Zentrel::Volume::isAnyLoading())
        {
            spawned = true;
            spawnEnemies(world);
            bats = all<Bat>(world).size();
            ghosts = all<Ghost>(world).size();
            hands = all<GraveHand>(world).size();
        }
        for (Bat* bat : all<Bat>(world))
            batStates.insert(bat->getState());
        // Played until a bat has bitten, or to the end.
        if (frame == kEnemyRoomFrames || batStates.count(Bat::kStateRetreat) || batStates.count(Bat::kStateLunge))
            world.creditsRequested = 1;
    };
    play(kEnemyRoom);
    EXPECT_LT(worldFrame, kEnemyRoomFrames);
    EXPECT_EQ(bats, 2u);
    EXPECT_EQ(ghosts, 1u);
    EXPECT_EQ(hands, 1u);
    EXPECT_TRUE(batStates.count(Bat::kStateChase)) << "a bat woke";
    EXPECT_TRUE(batStates.count(Bat::kStateBite)) << "and bit";
}

TEST_F(EnemyRoomTest, TheHeroinesBlowsClearTheRoom)
{
    bool spawned = false;
    int killedAt = 0;
    size_t left = 99;
    script = [&](World& world, int frame) {
        if (!spawned && Transition::isFullyVisible() && !Zentrel::Volume::isAnyLoading())
        {
            spawned = true;
            spawnEnemies(world);
            killedAt = frame + 30;
        }
        if (spawned && frame == killedAt)
        {
            HitInfo blow{60, 100, 0, 0x2, 0, 0, {0.0f, 0.0f}, {0.5f, 0.5f}, 0, 0, -1};
            for (Bat* bat : all<Bat>(world))
            {
                blow.attackId = Collidable::nextAttackId();
                bat->receiveHit(blow);
            }
            for (GraveHand* hand : all<GraveHand>(world))
            {
                blow.attackId = Collidable::nextAttackId();
                hand->receiveHit(blow);
            }
            for (Ghost* ghost : all<Ghost>(world))
            {
                blow.attackId = Collidable::nextAttackId();
                ghost->receiveHit(blow);
            }
        }
        if (spawned && frame == killedAt + 100)
        {
            left = all<Bat>(world).size() + all<Ghost>(world).size() + all<GraveHand>(world).size();
            world.creditsRequested = 1;
        }
    };
    play(kEnemyRoom);
    ASSERT_TRUE(spawned);
    EXPECT_EQ(left, 0u) << "every enemy played its death and went";
}
