// The story room's quest and pickup props, played in the real room loop with the
// island's own files: the heart squid, the miner statue, the ham on its spit (shown by
// story flag 38, its spit at level marker 1) and the hiding pot come to life with the
// room; standing by the squid takes it, and a strike on the statue frees its ghost.
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/effects/EnemySummon.h"
#include "game/player/InventoryManager.h"
#include "game/player/TavessaIds.h"
#include "game/props/BrokenMinerStatue.h"
#include "game/props/GhostMiner.h"
#include "game/props/Ham.h"
#include "game/props/HeartSquid.h"
#include "game/props/HidingPot.h"
#include "tests/game/session/WorksRoomFixture.h"
#include "tests/support/ObjectKey.h"
#include "tools/make-sample-data/PickupArt.h"
#include "tools/make-sample-data/PuzzleRooms.h"

#include <gtest/gtest.h>

namespace
{

constexpr const char* kStoryPropsRoom = "LHI_STORY";
constexpr int kStoryPropsFrameLimit = 600;

class StoryPropsRoomTest : public session_test::WorksRoomTest
{
protected:
    void SetUp() override
    {
        WorksRoomTest::SetUp();
        setUpPuzzleRoom(kStoryPropsRoom);
    }
};

} // namespace

TEST_F(StoryPropsRoomTest, ThePropsComeToLifeTheSquidIsTakenAndTheStatueFreesItsGhost)
{
    SaveData::getCurrentSlot().setStoryFlag(Ham::kStoryFlagShown, true);
    bool allThere = false;
    bool spitAtMarker = false;
    bool squidTaken = false;
    bool ghostFreed = false;
    HeartSquid* squid = nullptr;
    zentrel_test::ObjectKey squidKey;
    BrokenMinerStatue* statue = nullptr;
    bool placedBySquid = false;
    script = [&](World& world, int frame) {
        if (frame == 1)
            waitForTheRecordsVolumes();
        if (frame > kStoryPropsFrameLimit || ghostFreed)
        {
            world.creditsRequested = 1;
            return;
        }
        if (!allThere)
        {
            const auto squids = all<HeartSquid>(world);
            const auto statues = all<BrokenMinerStatue>(world);
            const auto hams = all<Ham>(world);
            allThere = squids.size() == 1 && statues.size() == 1 && hams.size() == 1 &&
                       all<HidingPot>(world).size() == 1;
            if (!allThere)
                return;
            squid = squids[0];
            squidKey = zentrel_test::ObjectKey(*squid);
            statue = statues[0];
            Ham& ham = *hams[0];
            const auto marker = world.levelMarkers[Ham::kPartsMarker];
            EnemySummon* front = ham.getFrontPart();
            spitAtMarker = front && ham.getBackPart() && front->getPosition().x == marker.x &&
                           front->getPosition().y == marker.y;
        }
        Tavessa& heroine = heroineOf(world);
        if (!placedBySquid && Transition::isFullyVisible() && heroine.getState() == kTavessaState_Idle)
        {
            // Beside the squid on the floor (its top at 2): she takes it as she lands.
            heroine.setPosition({squid->getPosition().x - 0.25f, 2.5f});
            heroine.setVelocityXY(0.0f, 0.0f);
            heroine.havePreviousBox = 0;
            placedBySquid = true;
            return;
        }
        if (!squidTaken && SaveData::getCurrentSlot().isHeartSquidCollected(0))
        {
            squidTaken = true;
            EXPECT_FALSE(squidKey.aliveIn(world));
            EXPECT_TRUE(playerOf(world).getInventory().hasTreasure(HeartSquid::kTreasure));
            HitInfo strike{60, 1, 0, 0x2E, 0, kEntityType_Player, {0.0f, 0.0f}, {0.25f, 0.5f}, 0, 0, -1};
            strike.attackId = Collidable::nextAttackId();
            statue->receiveHit(strike);
        }
        ghostFreed = ghostFreed || (!all<GhostMiner>(world).empty() && SaveData::getCurrentSlot().isGhostFreed(0));
    };
    play(kStoryPropsRoom, 0);
    EXPECT_TRUE(allThere) << "the records near her start come to life";
    EXPECT_TRUE(spitAtMarker) << "the spit stands at level marker 1";
    EXPECT_TRUE(squidTaken) << "she takes the squid standing by it";
    EXPECT_TRUE(ghostFreed);
}
