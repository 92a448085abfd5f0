// The sample room of the soldier mine, played in the real room loop with the island's
// own files: a strike on the mine from its left sets off its row of blasts, which
// kills the two bats asleep in the row and leaves the heroine unhurt.
#include "engine/Core/Volume.h"
#include "game/app/Transition.h"
#include "game/effects/Explosion.h"
#include "game/effects/Mine.h"
#include "game/enemies/Bat.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/player/TavessaIds.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "tests/game/session/SampleRoomFixture.h"
#include "tools/make-sample-data/EnemyArt.h"
#include "tools/make-sample-data/ProjectileArt.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Name of the sample room, used both to load its files and to play it.
constexpr const char* kMineRoom = "LHI_MINES";
// Frames after the strike before her state is read and the session is ended.
constexpr int kIdleFrames = 1800;

class MineRoomTest : public session_test::SampleRoomTest
{
protected:
    void SetUp() override
    {
        SampleRoomTest::SetUp();
        // Creators are registered before the room is chosen, so the spawn step below finds a
        // creator for the mine and the bats.
        registerCreators();
        useSampleRoom(kMineRoom, [](std::vector<sample_data::SampleFile>& shared) {
            sample_data::appendEnemyFiles(shared);
        });
    }
};

} // namespace

TEST_F(MineRoomTest, AStrikeFromTheLeftSetsOffTheRowThatKillsBothBatsAndSparesTheHeroine)
{
    bool spawned = false;
    int struckAt = 0;
    // batsLeft starts at 99 so that, if the count at struckAt + 100 never runs, the zero check
    // fails instead of passing.
    size_t mines = 0, bats = 0, batsLeft = 99, blasts = 0;
    float firstBlastX = 0.0f, lastBlastX = 0.0f;
    int32_t heroineState = -1;
    script = [&](World& world, int frame) {
        // Spawning waits until the room is fully shown and no volume is loading, so its records
        // are there; spawned keeps it to once.
        if (!spawned && Transition::isFullyVisible() && !Zentrel::Volume::isAnyLoading())
        {
            spawned = true;
            for (const auto& record : world.getRecords())
                if (hasEntityCreator(record->entityType))
                    record->spawn();
            mines = all<Mine>(world).size();
            bats = all<Bat>(world).size();
            // The strike comes 10 frames after the spawn.
            struckAt = frame + 10;
        }
        if (spawned && frame == struckAt)
            for (Mine* mine : all<Mine>(world))
            {
                // Her blow, from her side of the mine.
                HitInfo blow{60, 1, 0, 0x2e, 0, 0, {mine->getPosition().x - 1.0f, mine->getPosition().y},
                             {0.5f, 0.0f}, 0, 0, Collidable::nextAttackId()};
                // The blow lands 1 to the left of the mine and pushes along +x, which is the
                // strike from her side.
                mine->receiveHit(blow);
            }
        if (spawned && frame > struckAt)
            for (Explosion* blast : all<Explosion>(world))
            {
                // While blasts is still 0, the first blast seen on the first frame with any gives
                // firstBlastX.
                if (blasts == 0)
                    firstBlastX = blast->getPosition().x;
                if (blast->getPosition().x > lastBlastX)
                    lastBlastX = blast->getPosition().x;
                // blasts keeps the most blasts alive at once, not how many were made, so 9 means
                // all nine overlapped.
                blasts = std::max(blasts, all<Explosion>(world).size());
            }
        if (spawned && frame == struckAt + 100)
            batsLeft = all<Bat>(world).size();
        if (spawned && frame == struckAt + kIdleFrames)
        {
            heroineState = heroineOf(world).getState();
            world.creditsRequested = 1;
        }
    };
    const int32_t result = play(kMineRoom);
    ASSERT_TRUE(spawned);
    EXPECT_EQ(mines, 1u);
    EXPECT_EQ(bats, 2u);
    EXPECT_EQ(blasts, 9u) << "nine blasts, each lasting longer than the row takes";
    EXPECT_FLOAT_EQ(firstBlastX, 14.0f);
    // Nine blasts 2.5 apart from x = 14: the last is 14 + 8 × 2.5 = 34.
    EXPECT_FLOAT_EQ(lastBlastX, 14.0f + 8 * 2.5f) << "towards +x from left of x = 26";
    EXPECT_EQ(batsLeft, 0u) << "both bats died in the row";
    EXPECT_NE(result, kSessionGameOver);
    EXPECT_NE(heroineState, int32_t(kTavessaState_Dead)) << "she idled unhurt";
}
