// The steel maggot's arena of the bosses' wing, played in the real room loop with the
// island's own files: the machine crawls in as she arrives and shows its title; cannon
// balls struck on its switches in the hidden order open its tail, and hits on the open
// tail end it: the story flag is set and its exit warps to the room beyond.
#include "game/app/SaveSlot.h"
#include "game/bosses/SteelMaggot.h"
#include "game/bosses/SteelMaggotPart.h"
#include "tests/game/session/ArenaRoomFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{

constexpr const char* kMaggotRoom = "LHI_MAGGOT";
constexpr const char* kMaggotExit = "LAB_IF_BOSS2";

class MaggotRoomTest : public session_test::ArenaRoomTest
{
protected:
    MaggotRoomTest() : ArenaRoomTest(kMaggotRoom) {}

    void SetUp() override
    {
        ArenaRoomTest::SetUp();
        writeSampleRoom(kMaggotExit);
    }

    // A hit of the attacker type with a fresh attack id.
    static HitInfo maggotRoomHit(int32_t attackerType, int32_t damage)
    {
        HitInfo hit{60, damage, 2, 0x2, 0, attackerType, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};
        hit.attackId = Collidable::nextAttackId();
        return hit;
    }
};

bool maggotCrawls(const SteelMaggot& maggot)
{
    return maggot.getState() == SteelMaggot::kStateCrawlRight || maggot.getState() == SteelMaggot::kStateCrawlLeft;
}

} // namespace

TEST_F(MaggotRoomTest, CannonBallsInOrderOpenTheTailAndItsDefeatSetsTheFlagAndWarpsOn)
{
    SaveData::getCurrentSlot().setStoryFlag(int32_t(SteelMaggot::kDefeatFlag), false);
    SteelMaggot* maggot = nullptr;
    bool titled = false;
    bool tailOpened = false;
    int struck = 0;
    int crawlFrame = 0;
    bool exitLoaded = false;
    script = [&](World& world, int frame) {
        if (world.getLevelName() == std::string(kMaggotExit))
        {
            exitLoaded = true;
            world.endingRequest = 1;
            return;
        }
        // She is kept out of the machine's way: its contact would wear her down first.
        heroineOf(world).setInvulnerable(60);
        if (!maggot)
        {
            const auto found = all<SteelMaggot>(world);
            if (!found.empty())
                maggot = found[0];
        }
        if (!maggot || !world.isObjectAlive(maggot))
            return;
        titled = titled || maggot->getState() == Boss::kStageTitle;
        if (crawlFrame == 0 && maggotCrawls(*maggot))
            crawlFrame = frame;
        // A cannon ball on the next switch of the order whenever the machine crawls.
        if (struck < 3 && maggotCrawls(*maggot) && frame > crawlFrame + 20)
        {
            SteelMaggotPart* target = maggot->segments[size_t(maggot->order[size_t(maggot->progress)])];
            ASSERT_NE(target, nullptr);
            if (target->receiveHit(maggotRoomHit(kEntityType_CannonBall, 3)) == Collidable::kHitAccepted)
                ++struck;
        }
        if (maggot->tailMode == SteelMaggot::kTailOpen && maggot->getHp() > 0)
        {
            tailOpened = true;
            SteelMaggotPart* tail = maggot->segments[SteelMaggot::kTail];
            if (tail && tail->isInHitList())
                tail->receiveHit(maggotRoomHit(0, 150));
        }
    };
    play(kMaggotRoom);
    ASSERT_NE(maggot, nullptr) << "the machine is placed";
    EXPECT_TRUE(titled);
    EXPECT_GT(crawlFrame, 130) << "it crawled in before its title";
    EXPECT_EQ(struck, 3);
    EXPECT_TRUE(tailOpened);
    EXPECT_TRUE(SaveData::getCurrentSlot().getStoryFlag(int32_t(SteelMaggot::kDefeatFlag)));
    EXPECT_TRUE(exitLoaded);
    EXPECT_EQ(levels, (std::vector<std::string>{kMaggotRoom, kMaggotExit}));
    EXPECT_NE(std::find(achievements.unlocked.begin(), achievements.unlocked.end(), "HunkOfJunk"),
              achievements.unlocked.end());
}
