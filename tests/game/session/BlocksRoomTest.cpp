// The works' blocks room, played in the real room loop with the island's own files:
// every block, ledge, jug and prop of the room stands where the room puts it, and the
// whip block walling off the door back breaks, opens the way and is remembered.
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/effects/Shards.h"
#include "game/platforms/Breakable.h"
#include "game/platforms/DecayBlock.h"
#include "game/platforms/SkullBlock.h"
#include "game/platforms/SteelBlock.h"
#include "game/platforms/WhipBlock.h"
#include "game/props/RespawnBlock.h"
#include "game/props/WhipExistsBlock.h"
#include "game/world/TileCodes.h"
#include "tests/game/session/WorksRoomFixture.h"
#include "tests/support/ObjectKey.h"

#include <gtest/gtest.h>


namespace
{

constexpr const char* kBlocksRoom = "LHI_BLOCKS";

// Fixture that clears the current save slot before the room is set up and again at teardown, so no
// block starts out recorded as destroyed and the whip block broken here does not carry over.
class BlocksRoomTest : public session_test::WorksRoomTest
{
protected:
    void SetUp() override
    {
        WorksRoomTest::SetUp();
        SaveData::getCurrentSlot() = SaveSlot();
        setUpRoom(kBlocksRoom);
    }

    void TearDown() override
    {
        SaveData::getCurrentSlot() = SaveSlot();
        WorksRoomTest::TearDown();
    }
};

} // namespace

// Waits until exactly one whip block exists and the transition is fully visible, checks each
// block, ledge, jug and tile once, then breaks a jug and the whip block. It then watches until the
// whip block is gone, the cap being 120 frames after the break.
TEST_F(BlocksRoomTest, EverythingStandsInPlaceAndTheWhipBlockOpensTheWayBackAndIsRemembered)
{
    bool counted = false;
    WhipBlock* whip = nullptr;
    // The shards of its break may take its memory.
    zentrel_test::ObjectKey whipKey;
    // The record index, used after the run to look the block up in the save slot.
    uint16_t whipRecord = 0;
    int brokenAt = 0;
    bool doorOpen = false;
    size_t shardsSeen = 0;
    script = [&](World& world, int frame) {
        if (frame == 1)
            waitForTheRecordsVolumes();
        if (!counted)
        {
            const auto whips = all<WhipBlock>(world);
            // Until the room shows with its single whip block, each frame returns here and nothing
            // is checked.
            if (whips.size() != 1 || !Transition::isFullyVisible())
                return;
            counted = true;
            whip = whips[0];
            whipKey = zentrel_test::ObjectKey(*whip);
            whipRecord = whip->getRecordIndex();
            EXPECT_TRUE(whip->isLarge());
            EXPECT_TRUE(whip->isRemembered()) << "it stands in the block-memory area";
            EXPECT_GE(whip->getDecalSlot(), 0) << "its decal shows it in the decal layer";
            EXPECT_EQ(whip->getAlpha(), 0.0f);
            EXPECT_EQ(all<SkullBlock>(world).size(), 1u);
            EXPECT_EQ(all<SteelBlock>(world).size(), 1u);
            EXPECT_EQ(all<RespawnBlock>(world).size(), 1u);
            const auto hidden = all<WhipExistsBlock>(world);
            ASSERT_EQ(hidden.size(), 1u);
            EXPECT_TRUE(hidden[0]->isRemembered());
            const auto ledges = all<DecayBlock>(world);
            ASSERT_EQ(ledges.size(), 1u);
            EXPECT_EQ(ledges[0]->getWidth(), 3);
            const auto jugs = all<Breakable>(world);
            ASSERT_EQ(jugs.size(), 2u);
            // The large whip block fills the four cells at columns 29 to 30 and rows 2 to 3.
            for (int x = 29; x <= 30; ++x)
                for (int y = 2; y <= 3; ++y)
                    EXPECT_EQ(world.getTile(x, y), kTile_Block);
            EXPECT_EQ(world.getTile(20, 9), kTile_Block) << "the skull block";
            EXPECT_EQ(world.getTile(24, 10), kTile_Block) << "the steel block";
            EXPECT_EQ(world.getTile(3, 1), kTile_OneWay) << "the ledge";

            // A jug breaks into shards; the whip block breaks while the impacts run.
            HitInfo hit{60, 1, 0, 0x2E, 0, 0, {0.0f, 0.0f}, {0.25f, 0.5f}, 0, 0, -1};
            hit.attackId = Collidable::nextAttackId();
            jugs[0]->receiveHit(hit);
            // onKilled is called directly with the jug's hit; brokenAt marks the frame so the
            // later checks start on the next one.
            whip->onKilled(hit);
            brokenAt = frame;
            return;
        }
        shardsSeen = std::max(shardsSeen, all<Shards>(world).size());
        // Uses the saved key instead of the whip pointer, which is not read again after the break.
        if (!doorOpen && frame > brokenAt && !whipKey.aliveIn(world))
        {
            // Two opposite corners of the block's four cells must now be empty.
            doorOpen = world.getTile(29, 2) == kTile_Empty && world.getTile(30, 3) == kTile_Empty;
            world.creditsRequested = 1;
        }
        if (frame > brokenAt + 120)
            world.creditsRequested = 1;
    };
    play(kBlocksRoom);

    ASSERT_TRUE(counted) << "the room came up with its blocks";
    EXPECT_TRUE(doorOpen) << "the whip block's cells are open once it has gone";
    // At least two Shards alive on one frame.
    EXPECT_GE(shardsSeen, 2u);
    // The destruction is stored under the level file name and the block's record index.
    EXPECT_TRUE(SaveData::getCurrentSlot().isBlockDestroyed("LHI_BLOCKS.kxlb", whipRecord));
}
