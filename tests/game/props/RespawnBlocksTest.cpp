// The respawning rubble tile and the hidden tile: the impact gate, the decal hidden and
// shown again, the return with the heroine's, and the hidden tile's one hit and memory.
#include "game/app/Global.h"
#include "game/app/Transition.h"
#include "game/effects/BreakParticles.h"
#include "game/props/PropRegistry.h"
#include "game/props/RespawnBlock.h"
#include "game/props/WhipExistsBlock.h"
#include "game/world/EntityFactory.h"
#include "game/world/TileCodes.h"
#include "tests/game/platforms/BlockFixture.h"

#include <gtest/gtest.h>

namespace
{

class RespawnBlocksTest : public block_test::BlockTest
{
protected:
    RespawnBlocksTest()
    {
        Transition::create();
        placeHeroine(40.0f, 20.0f);
    }

    RespawnBlock* respawnBlock(float x, float y)
    {
        // The block gets the main plane, its position and a spawn record made for the same type
        // and spot, so each test sees a freshly registered rubble block at the tile it names.
        return new RespawnBlock(main, {x, y}, &record(kEntityType_RespawnBlock, x, y));
    }
    WhipExistsBlock* hiddenBlock(float x, float y)
    {
        return new WhipExistsBlock(main, {x, y}, &record(kEntityType_WhipExistsBlock, x, y));
    }
    // Her return from a hazard with the screen covered.
    void coverHerReturn()
    {
        heroine->state = kTavessaState_HazardRespawn;
        Transition::set(0.0f, 0.0f);
    }
    // Starts the impact timer and waits two frames so the block joins the hit list; a single point
    // of damage then has to kill it outright. The ASSERT only leaves this helper, so the calling
    // test carries on after a failure here.
    void breakWithImpact(RespawnBlock& block)
    {
        Global::updateImpactTimer(true);
        frame(2);
        ASSERT_TRUE(block.isInHitList());
        EXPECT_EQ(block.receiveHit(hitOf(1, 0, 0, 0)), Collidable::kHitKilled);
    }
};

TEST_F(RespawnBlocksTest, TheFactoryMakesBothBlocks)
{
    registerPropCreators();
    EXPECT_TRUE(hasEntityCreator(kEntityType_RespawnBlock));
    EXPECT_TRUE(hasEntityCreator(kEntityType_WhipExistsBlock));
    // Resets both creators to empty so the registrations made here do not carry over into other
    // tests.
    registerEntityCreator(kEntityType_RespawnBlock, {});
    registerEntityCreator(kEntityType_WhipExistsBlock, {});
}

TEST_F(RespawnBlocksTest, ARespawnBlockIsHittableOnlyWhileTheImpactTimerRuns)
{
    RespawnBlock* block = respawnBlock(10.0f, 5.0f);
    EXPECT_EQ(cell(10, 5), kTile_Block);
    // Without the impact timer the block stays out of the hit list however many frames pass; four
    // frames are checked.
    for (int i = 0; i < 4; ++i)
    {
        frame();
        EXPECT_FALSE(block->isInHitList());
    }
    // Once the timer runs, a single frame is enough to put the block in the hit list.
    Global::updateImpactTimer(true);
    frame();
    EXPECT_TRUE(block->isInHitList());
}

TEST_F(RespawnBlocksTest, ItsDecalHidesWhileItIsBrokenAndShowsAgainWhenItComesBack)
{
    writeDecal("Harbour_168_88.image");
    RespawnBlock* block = respawnBlock(10.0f, 5.0f);
    // With a decal image written first, the block claims a decal slot whose image sits at x 10.5,
    // half a tile into its tile. Its own alpha stays 0 because the decal draws it.
    const int32_t slot = block->getDecalSlot();
    ASSERT_GE(slot, 0);
    EXPECT_EQ(decalPlane().getImagePosition(slot).x, 10.5f);
    EXPECT_EQ(block->getAlpha(), 0.0f);

    breakWithImpact(*block);
    // One frame after the killing hit the tile is empty. The decal slot stays in use but hidden,
    // so it can be shown again later without loading the image a second time.
    frame();
    EXPECT_EQ(cell(10, 5), kTile_Empty);
    EXPECT_TRUE(decalPlane().isImageUsed(slot));
    EXPECT_FALSE(decalPlane().isImageShown(slot));
    size_t decalBursts = 0;
    // Only bursts on the decal plane are counted; exactly one must come from breaking the decal.
    for (BreakParticles* b : objectsOf<BreakParticles>())
        decalBursts += b->getPlane() == &decalPlane() ? 1 : 0;
    EXPECT_EQ(decalBursts, 1u);
    // Twelve frames on, the broken block is out of the hit list but still alive, waiting for her
    // return.
    frame(12);
    EXPECT_FALSE(block->isInHitList());
    EXPECT_TRUE(alive(block));

    // After two frames of her covered return the block is whole again: animation state 0, a solid
    // tile, the same slot shown and its alpha still 0. The break sound was played only once.
    coverHerReturn();
    frame(2);
    EXPECT_EQ(block->getAnimSequencer().getState(), 0);
    EXPECT_EQ(cell(10, 5), kTile_Block);
    EXPECT_EQ(block->getDecalSlot(), slot);
    EXPECT_TRUE(decalPlane().isImageShown(slot)) << "the same image, not loaded again";
    EXPECT_EQ(block->getAlpha(), 0.0f);
    EXPECT_EQ(soundCount("break_rubble"), 1u);
}

TEST_F(RespawnBlocksTest, BrokenWhileHerReturnCoversTheScreenItComesBackAtOnceWithItsSprite)
{
    RespawnBlock* block = respawnBlock(10.0f, 5.0f);
    // Broken and then covered in the same frame, the tile comes back after a single frame and the
    // sprite's return is already requested.
    breakWithImpact(*block);
    coverHerReturn();
    frame();
    EXPECT_EQ(cell(10, 5), kTile_Block);
    EXPECT_EQ(block->getAnimSequencer().getRequestedState(), 0);
    // Her state is cleared so the return is over. With no decal written, the block's own sprite
    // ends fully opaque.
    heroine->state = 0;
    frame(12);
    EXPECT_EQ(block->getAnimSequencer().getState(), 0);
    EXPECT_EQ(block->getAlpha(), 1.0f) << "without a decal its own sprite shows it";
}

TEST_F(RespawnBlocksTest, AHiddenBlockAppearsAtOneHitAndStays)
{
    // Damage 0, 1 and 20 must all reveal the block, so a zero-damage hit counts as a hit.
    for (int32_t damage : {0, 1, 20})
    {
        SCOPED_TRACE(damage);
        // The x of 10.4 is snapped to the tile's whole x of 10. The hidden block starts invisible,
        // leaves the cell empty, and is hittable straight away.
        WhipExistsBlock* block = hiddenBlock(10.4f, 5.0f);
        EXPECT_EQ(block->getPosition().x, 10.0f);
        EXPECT_EQ(block->getAlpha(), 0.0f);
        EXPECT_EQ(cell(10, 5), kTile_Empty);
        EXPECT_TRUE(block->isInHitList());
        block->receiveHit(hitOf(damage, 0, 0, 0));
        EXPECT_TRUE(block->hasAppeared());
        EXPECT_EQ(block->getAlpha(), 1.0f);
        EXPECT_EQ(cell(10, 5), kTile_Block);
        frame();
        EXPECT_FALSE(block->isInHitList()) << "it takes exactly one hit";
        EXPECT_TRUE(alive(block));
        // Kills the block and clears its tile so the next damage value starts from an empty cell.
        block->kill();
        map->setTile(10, 5, kTile_Empty);
        frame();
    }
}

TEST_F(RespawnBlocksTest, AHiddenBlockThatAppearedInAMemoryAreaIsGoneAtTheNextLoadElseHiddenAgain)
{
    for (bool inArea : {true, false})
    {
        SCOPED_TRACE(inArea);
        // A fresh save slot for each pass, so a destroyed mark from the first pass cannot carry
        // into the second.
        SaveData::getCurrentSlot() = SaveSlot();
        useLevel("IW_04");
        placeHeroine(40.0f, 20.0f);
        if (inArea)
            area(0.0f, 30.0f, 0.0f, 20.0f);
        hiddenBlock(10.0f, 5.0f)->receiveHit(hitOf(1, 0, 0, 0));
        useLevel("IW_04"); // the room unloads
        // After the reload the save slot marks block 0 of the level file as destroyed only when
        // the hit happened inside the area.
        EXPECT_EQ(SaveData::getCurrentSlot().isBlockDestroyed("IW_04.kxlb", 0), inArea);

        // The area is declared again for the new load before the block is remade.
        if (inArea)
            area(0.0f, 30.0f, 0.0f, 20.0f);
        WhipExistsBlock* again = hiddenBlock(10.0f, 5.0f);
        // Inside the area the remade block is killed at once. Outside it, the block is hidden and
        // hittable again. Both leave the cell empty.
        EXPECT_EQ(again->isKilled(), inArea);
        EXPECT_EQ(cell(10, 5), kTile_Empty);
        if (!inArea)
        {
            EXPECT_EQ(again->getAlpha(), 0.0f) << "hidden again";
            EXPECT_TRUE(again->isInHitList());
        }
    }
}

} // namespace
