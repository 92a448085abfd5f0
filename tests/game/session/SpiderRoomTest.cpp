// The spider's arena of the bosses' wing, played in the real room loop with the island's
// own files: a player wins it with the keys alone.
#include "game/bosses/SpiderBoss.h"
#include "game/app/GameControls.h"
#include "game/bosses/BossStages.h"
#include "game/bosses/SpiderBossFirePlume.h"
#include "game/bosses/SpiderBossMinion.h"
#include "game/bosses/SpiderFireball.h"
#include "game/world/MultiAnim.h"
#include "tests/game/session/ArenaRoomFixture.h"
#include "tests/support/sample/BuiltSample.h"
#include "tools/make-sample-data/PuzzleRooms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

constexpr const char* kSpiderRoom = "LHI_SPIDER";

class SpiderRoomTest : public session_test::ArenaRoomTest
{
protected:
    SpiderRoomTest() : ArenaRoomTest(kSpiderRoom) {}

    void SetUp() override
    {
        ArenaRoomTest::SetUp();
        writeSampleRoom("LAB_IS_BOSS2");
        // The fire wave's plumes are the crushers' room's, run-wide.
        std::vector<sample_data::SampleFile> puzzles;
        sample_data::appendPuzzleFiles(puzzles);
        for (const sample_data::SampleFile& file : puzzles)
            if (file.name.rfind("FirePlume.", 0) == 0)
                sample_test::writeFile(resourceDir.path(), sample_test::kGlobalVolume, file);
    }

    // The flag of a sprite drawn as a white silhouette.
    static constexpr uint32_t kSilhouette = 8u;

    // The fight as a player reads it: she keeps out from under the spider and whips its
    // body from beside it each time it drops; she ducks and whips the hatchlings that
    // come near (or jumps one at her feet); and when it spits fire she waits out the wave
    // at the nearer end of the floor, where the wave does not reach.
    int jumpHold = 0;

    uint32_t playerKeys(World& world, SpiderBoss& spider, int frame)
    {
        Tavessa& her = *world.getPlayer();
        const float x = her.getPosition().x;
        const float sx = spider.getPosition().x;
        const float sy = spider.getPosition().y;
        const int32_t s = spider.getState();
        if (s < 0 || s == BossStages::kStageWaiting || s == BossStages::kStageBattleStart || s == BossStages::kStageTitle)
            return 0;
        if (jumpHold > 0)
        {
            --jumpHold;
            return GameControls::PadA;
        }
        if (!her.isOnGround())
            return 0;
        // Hatchlings first: a jump over one at her feet, a ducking whip for one near.
        for (SpiderBossMinion* minion : all<SpiderBossMinion>(world))
        {
            if (minion->getState() == 2)
                continue;
            const float mx = minion->getPosition().x - x;
            if (std::fabs(mx) < 0.9f)
            {
                jumpHold = 10;
                return GameControls::PadA;
            }
            if (std::fabs(mx) < 2.6f)
            {
                if (her.getFacing() * mx < 0.0f)
                    return mx > 0.0f ? GameControls::PadRight : GameControls::PadLeft;
                return GameControls::PadDown | (frame % 2 == 0 ? uint32_t(GameControls::PadX) : 0u);
            }
        }
        // The fire: to the nearer cool end of the floor until the last plume is out.
        const bool fire = s == SpiderBoss::kStateFireball || !all<SpiderFireball>(world).empty() ||
                          !all<SpiderBossFirePlume>(world).empty();
        if (fire)
            return walkTo(her, x < 12.0f ? 3.0f : 21.5f);
        // A drop: out from under it, then beside it, at whip's reach, once it is low.
        if (s == SpiderBoss::kStateDrop || s == SpiderBoss::kStateHurt)
        {
            if (const uint32_t step = keepAtReach(her, sx, 2.4f, 3.2f))
                return step;
            return sy < 6.0f && frame % 2 == 0 ? uint32_t(GameControls::PadX) : 0u;
        }
        // Clear of where its next drop comes down.
        const float target = s == SpiderBoss::kStateMove ? spider.moveTargetX : sx;
        if (std::fabs(target - x) < 2.6f)
            return target > x ? GameControls::PadLeft : GameControls::PadRight;
        return 0;
    }
};

} // namespace

TEST_F(SpiderRoomTest, APlayerWinsWithTheKeysAloneAndEveryBlowShows)
{
    // From the hall's door, the keys only (no call hurts the spider or moves her), until
    // its exit warp has taken her on; every blow on its body makes it flash.
    Zentrel::seedRandom(7);
    maxWorldUpdates = 26000;
    int hits = 0;
    int flashes = 0;
    int watch = 0;
    bool flashed = false;
    int16_t lastHp = SpiderBoss::kHitPoints;
    int lowestHealth = 8;
    bool fireWave = false;
    bool brood = false;
    bool defeated = false;
    script = [&](World& world, int frame) {
        if (world.getLevelName() == "LAB_IS_BOSS2")
        {
            world.creditsRequested = 1;
            return;
        }
        const auto spiders = all<SpiderBoss>(world);
        if (spiders.empty())
            return;
        SpiderBoss& spider = *spiders[0];
        lowestHealth = std::min(lowestHealth, int(playerOf(world).getHealth()));
        fireWave = fireWave || !all<SpiderBossFirePlume>(world).empty();
        brood = brood || !all<SpiderBossMinion>(world).empty();
        defeated = defeated || spider.getState() == BossStages::kStageDefeated;
        // A blow shows within the frames after it: the body drawn as a white flash.
        if (spider.getHp() < lastHp)
        {
            ++hits;
            watch = 4;
            flashed = false;
        }
        lastHp = spider.getHp();
        if (watch > 0)
        {
            flashed = flashed || (spider.getMultiAnim()->getNode(0).sprite.getFlags() & kSilhouette) != 0;
            if (--watch == 0 && flashed)
                ++flashes;
        }
        input.pad = playerKeys(world, spider, frame);
    };
    play(kSpiderRoom, 1);
    EXPECT_GE(hits, SpiderBoss::kHitPoints / 5) << "five hit points to a blow";
    EXPECT_EQ(flashes, hits) << "every blow showed";
    EXPECT_TRUE(brood);
    EXPECT_TRUE(fireWave);
    EXPECT_GT(lowestHealth, 0);
    EXPECT_TRUE(defeated);
    EXPECT_EQ(levels.back(), "LAB_IS_BOSS2") << "its exit warp took her on";
}
