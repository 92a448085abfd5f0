// The skull, steel and whip blocks: their block memory in the save slot, their decals
// in the decal layer, which hits break them and the hit-list gate of the impacts.
#include "game/app/Global.h"
#include "game/effects/BreakParticles.h"
#include "game/platforms/SkullBlock.h"
#include "game/platforms/SteelBlock.h"
#include "game/platforms/WhipBlock.h"
#include "game/world/TileCodes.h"
#include "tests/game/platforms/BlockFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace
{

using block_test::BlockTest;

// Which block, of which size, made at a record at (x, y).
struct BlockKind
{
    // Shown in each case's SCOPED_TRACE, so a failure names the kind it came from.
    const char* name;
    int32_t type;
    bool large;
    // Side in tiles of the square of cells the block stamps from its record's cell; square() and
    // the reload loop use it.
    int32_t size;
};

// Sizes 2, 4, 1, 1 and 2 tiles a side; the large whip block has a type of its own but still passes
// large to the WhipBlock constructor.
const BlockKind kSkull{"skull", kEntityType_SkullBlock, false, 2};
const BlockKind kLargeSkull{"large skull", kEntityType_SkullBlock, true, 4};
const BlockKind kSteel{"steel", kEntityType_SteelBlock, false, 1};
const BlockKind kWhip{"whip", kEntityType_WhipBlock, false, 1};
const BlockKind kLargeWhip{"large whip", kEntityType_WhipBlock32, true, 2};

class RememberedBlockTest : public BlockTest
{
protected:
    // The record is placed first so the block is built with its AutoStart; the default branch
    // serves both whip types, and any other type would also become a WhipBlock.
    RememberedBlock* make(const BlockKind& kind, float x, float y)
    {
        AutoStart& r = record(kind.type, x, y);
        switch (kind.type)
        {
        case kEntityType_SkullBlock: return new SkullBlock(main, {x, y}, &r, kind.large);
        case kEntityType_SteelBlock: return new SteelBlock(main, {x, y}, &r);
        default: return new WhipBlock(main, {x, y}, &r, kind.large);
        }
    }

    // Breaks the block as each kind allows: the charged run for a skull block, the
    // impact timer for the others; then runs the frames until it is deleted.
    void breakAndDelete(RememberedBlock* block)
    {
        // A heroine is placed away from the blocks when the test has none, since a skull block's
        // deletion rewards her.
        if (!heroine)
            placeHeroine(40.0f, 10.0f);
        // Only a skull block needs the charged run to break; the state is cleared right after so
        // later hits in the same test are not taken as charged.
        if (block->getEntityType() == kEntityType_SkullBlock)
            Global::setChargeState(Tavessa::kChargeStateChargedRun);
        block->onKilled(hitOf(1, 0, 0, 0));
        Global::setChargeState(0);
        EXPECT_LE(framesUntilGone(block, 40), 40) << "the break clip ends and the block goes";
    }

    // Counts the BreakParticles on the given plane, to tell decal chips, which fly in the decal
    // layer, from others.
    size_t burstsOn(const Plane& plane) const
    {
        size_t n = 0;
        for (BreakParticles* b : objectsOf<BreakParticles>())
            n += b->getPlane() == &plane ? 1 : 0;
        return n;
    }
};

// The file name carries the block's centre in pixels at 16 to a tile: a whip block at (10, 5), one
// tile wide, has its centre at (10.5, 5.5), so 168 and 88; a large skull block, four wide, has
// (12, 7), so 192 and 112.
TEST_F(RememberedBlockTest, DecalsAreNamedAndPlacedByTheBlocksCentreInPixels)
{
    struct Case
    {
        BlockKind kind;
        const char* file;
        float x, y;
    };
    const Case cases[] = {
        {kSkull, "IW_04_176_96.image", 11.0f, 6.0f},      {kLargeSkull, "IW_04_192_112.image", 12.0f, 7.0f},
        {kSteel, "IW_04_176_96.image", 11.0f, 6.0f},      {kWhip, "IW_04_168_88.image", 10.5f, 5.5f},
        {kLargeWhip, "IW_04_176_96.image", 11.0f, 6.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind.name);
        // A fresh slot for each case, so the entry the previous case wrote does not make this
        // block load as already destroyed.
        SaveData::getCurrentSlot() = SaveSlot();
        useLevel("IW_04");
        // A memory area covering every block the test makes.
        area(0.0f, 30.0f, 0.0f, 20.0f);
        writeDecal(c.file);
        RememberedBlock* block = make(c.kind, 10.0f, 5.0f);
        EXPECT_STREQ(block->getDecalName(), c.file);
        ASSERT_GE(block->getDecalSlot(), 0);
        EXPECT_TRUE(decalPlane().isImageShown(block->getDecalSlot()));
        EXPECT_EQ(decalPlane().getImagePosition(block->getDecalSlot()).x, c.x);
        EXPECT_EQ(decalPlane().getImagePosition(block->getDecalSlot()).y, c.y);
        EXPECT_EQ(block->getAlpha(), 0.0f) << "the decal shows the block";

        // Kept before the break, since the block is deleted afterwards.
        const int32_t slot = block->getDecalSlot();
        breakAndDelete(block);
        EXPECT_FALSE(decalPlane().isImageUsed(slot));
        EXPECT_EQ(burstsOn(decalPlane()), 1u) << "decal chips fly in the decal layer";
    }
}

TEST_F(RememberedBlockTest, DecalsAreOnlyTakenWhereTheyFitAndTheLayerExists)
{
    // A missing file, a name too long for its buffer, and a world without a decal layer:
    // the block shows its own sprite and breaks without decal chips.
    const std::string longLevel(24, 'L');
    struct Case
    {
        const char* about;
        std::string level;
        bool decalPlane;
        const char* file;
    };
    const Case cases[] = {
        {"no file", "IW_04", true, "other.image"},
        {"name too long", longLevel, true, nullptr},
        {"no decal layer", "IW_04", false, "IW_04_168_88.image"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.about);
        SaveData::getCurrentSlot() = SaveSlot();
        useLevel(c.level, c.decalPlane);
        area(0.0f, 30.0f, 0.0f, 20.0f);
        // With a file given it is written under that name; otherwise a file is written under the
        // cut-off name, so taking no decal there cannot come from a missing file.
        if (c.file)
            writeDecal(c.file);
        else
            // The name that does not fit, cut to the buffer, would name this file.
            writeDecal((longLevel + "_168_88.im").substr(0, 33));
        RememberedBlock* block = make(kWhip, 10.0f, 5.0f);
        // With no decal taken its own sprite is fully shown.
        EXPECT_EQ(block->getDecalSlot(), RememberedBlock::kNoDecal);
        EXPECT_EQ(block->getAlpha(), 1.0f);
        breakAndDelete(block);
        // Memory does not depend on the decal: block 0 of the level is still recorded as
        // destroyed.
        EXPECT_TRUE(SaveData::getCurrentSlot().isBlockDestroyed((c.level + ".kxlb").c_str(), 0));
        // Without a decal layer there is no plane to count chips on.
        if (c.decalPlane)
        {
            EXPECT_EQ(burstsOn(decalPlane()), 0u);
        }
    }
}

TEST_F(RememberedBlockTest, BlocksInAMemoryAreaAreWrittenOnceAndGoneAtTheNextLoad)
{
    for (const BlockKind& kind : {kSkull, kLargeSkull, kSteel, kWhip, kLargeWhip})
    {
        SCOPED_TRACE(kind.name);
        useLevel("IW_04");
        area(8.0f, 9.0f, 0.0f, 0.0f, 12); // another kind over the block changes nothing
        // The kind-32 area that makes the block remembered; the kind-12 area above has no effect.
        area(0.0f, 30.0f, 0.0f, 20.0f);
        RememberedBlock* block = make(kind, 10.0f, 5.0f);
        EXPECT_TRUE(square(10, 5, kind.size, kTile_Block));
        EXPECT_TRUE(block->isInHitList());
        breakAndDelete(block);
        EXPECT_TRUE(square(10, 5, kind.size, kTile_Empty));
        EXPECT_TRUE(SaveData::getCurrentSlot().isBlockDestroyed("IW_04.kxlb", 0));
        // A copy to compare the whole slot against once the block loads again.
        const SaveSlot written = SaveData::getCurrentSlot();

        // The next load: the parser stamped the cells again; the block empties them and
        // goes without its animation, a sound or a second entry.
        useLevel("IW_04");
        area(0.0f, 30.0f, 0.0f, 20.0f);
        // Stamps the block's cells back as a fresh load would.
        for (int32_t dy = 0; dy < kind.size; ++dy)
            for (int32_t dx = 0; dx < kind.size; ++dx)
                map->setTile(10 + dx, 5 + dy, kTile_Block);
        // The voice count before, to prove the remembered block starts none.
        const size_t voices = audio.playOrder.size();
        RememberedBlock* again = make(kind, 10.0f, 5.0f);
        EXPECT_TRUE(again->isKilled());
        EXPECT_EQ(again->getAnim(), nullptr);
        EXPECT_FALSE(again->isInHitList());
        EXPECT_TRUE(square(10, 5, kind.size, kTile_Empty));
        frame();
        EXPECT_FALSE(alive(again));
        EXPECT_EQ(audio.playOrder.size(), voices);
        // Byte-equal over kSize: the second load wrote no second entry.
        EXPECT_EQ(std::memcmp(SaveData::getCurrentSlot().data(), written.data(), SaveSlot::kSize), 0);
        // Cleared so the next kind starts with no memory.
        SaveData::getCurrentSlot() = SaveSlot();
    }
}

TEST_F(RememberedBlockTest, BlocksOutsideAMemoryAreaOrPastAFullListAreNotRemembered)
{
    // Outside every kind-32 area.
    useLevel("IW_04");
    area(20.0f, 30.0f, 0.0f, 20.0f);
    RememberedBlock* outside = make(kSteel, 10.0f, 5.0f);
    EXPECT_FALSE(outside->isRemembered());
    breakAndDelete(outside);
    EXPECT_FALSE(SaveData::getCurrentSlot().isBlockDestroyed("IW_04.kxlb", 0));

    // Inside one, with all 128 entries in use.
    for (int i = 0; i < SaveSlot::kDestroyedBlockRecords; ++i)
        SaveData::getCurrentSlot().addDestroyedBlock("OTHER.kxlb", i);
    // The full list, to prove the break below leaves the slot unchanged.
    const SaveSlot full = SaveData::getCurrentSlot();
    useLevel("IW_04");
    area(0.0f, 30.0f, 0.0f, 20.0f);
    RememberedBlock* inside = make(kSteel, 10.0f, 5.0f);
    // Inside the area it is still remembered; only the full list keeps it from being written.
    EXPECT_TRUE(inside->isRemembered());
    breakAndDelete(inside);
    EXPECT_EQ(std::memcmp(SaveData::getCurrentSlot().data(), full.data(), SaveSlot::kSize), 0);
}

TEST_F(RememberedBlockTest, LeavingTheRoomWritesNothingForAStandingBlock)
{
    useLevel("IW_04");
    area(0.0f, 30.0f, 0.0f, 20.0f);
    make(kWhip, 10.0f, 5.0f);
    // Reloading without a break: a standing block leaves no entry.
    useLevel("IW_04");
    EXPECT_FALSE(SaveData::getCurrentSlot().isBlockDestroyed("IW_04.kxlb", 0));
}

TEST_F(RememberedBlockTest, SkullBlocksRefuseEverythingButTheChargedRunAndScriptedBreaks)
{
    Tavessa& h = placeHeroine(40.0f, 10.0f);
    SkullBlock* block = static_cast<SkullBlock*>(make(kSkull, 10.0f, 5.0f));

    // Outside the charged run an ordinary hit is refused.
    EXPECT_EQ(block->receiveHit(hitOf(1, 0, 0, 0)), Collidable::kHitInvalid);
    // A break outside the run does nothing: the anim state stays 0 and the block is not destroyed.
    block->onKilled(hitOf(1, 0, 0, 0));
    frame();
    EXPECT_EQ(block->getAnimSequencer().getState(), 0);
    EXPECT_FALSE(block->isDestroyed());

    // In the charged run: a pike ball is refused, a bullet is ignored unless its flags
    // are exactly 2.
    Global::setChargeState(Tavessa::kChargeStateChargedRun);
    EXPECT_EQ(block->registerHit(hitOf(1, 0, 0, kEntityType_PBallPowerUp)), Collidable::kHitInvalid);
    // These two differ from the breaking hit only in the third argument, 0 and 6 instead of 2; the
    // onHurt path with 2 does not break it either.
    block->onKilled(hitOf(1, 2, 0, 239));
    block->onKilled(hitOf(1, 2, 6, 239));
    block->onHurt(hitOf(0, 2, 2, 239));
    frame();
    EXPECT_FALSE(block->isDestroyed());
    EXPECT_EQ(block->getAnimSequencer().getState(), 0);

    // Her tick keeps the charge state: the run is set again after each frame.
    Global::setChargeState(Tavessa::kChargeStateChargedRun);
    // The break direction is taken from the hit's vector, here (0.5, 0).
    block->onKilled(hitOf(1, 2, 2, 239, {0.5f, 0.0f}));
    EXPECT_TRUE(block->isDestroyed());
    EXPECT_TRUE(block->isBrokenByChargedRun());
    EXPECT_EQ(block->getBreakDirection().x, 0.5f);
    EXPECT_EQ(block->getState(), Collidable::kStateKilled);
    Global::setChargeState(0);
    frame();
    // After a frame the break clip (state 1) runs and the 2 by 2 cells are emptied.
    EXPECT_EQ(block->getAnimSequencer().getState(), 1);
    EXPECT_TRUE(square(10, 5, 2, kTile_Empty));

    // Its deletion rewards her with a small magic.
    const int32_t damage = h.getOwnAttack().damage;
    EXPECT_LE(framesUntilGone(block, 40), 40);
    EXPECT_EQ(h.getOwnAttack().damage, damage + 1);
    EXPECT_EQ(soundCount("collect_magic_small"), 1u);
}

TEST_F(RememberedBlockTest, ASkullBlockBrokenInTheChargedRunWithoutAHeroineAtUnloadStillSaves)
{
    useLevel("IW_04");
    area(0.0f, 30.0f, 0.0f, 20.0f);
    Tavessa& h = placeHeroine(40.0f, 10.0f);
    SkullBlock* block = static_cast<SkullBlock*>(make(kSkull, 10.0f, 5.0f));
    Global::setChargeState(Tavessa::kChargeStateChargedRun);
    block->onKilled(hitOf(1, 0, 0, 0));
    Global::setChargeState(0);
    ASSERT_TRUE(block->isBrokenByChargedRun());
    // The room unloads: she goes first, then the block.
    world->setPlayer(nullptr);
    h.kill();
    world->deleteKilledObjects();
    heroine = nullptr;
    useLevel("IW_04");
    EXPECT_TRUE(SaveData::getCurrentSlot().isBlockDestroyed("IW_04.kxlb", 0));
    // No heroine, no magic sound, yet the entry was still written.
    EXPECT_EQ(soundCount("collect_magic_small"), 0u);
}

TEST_F(RememberedBlockTest, AScriptedBreakTakesSkullAndWhipBlocksInReachButNotSteel)
{
    // Positions within radius + 1 = 3 tiles of (10, 10) on both axes, and one beyond.
    RememberedBlock* skull = make(kSkull, 7.0f, 13.0f);
    RememberedBlock* whip = make(kWhip, 13.0f, 10.0f);
    RememberedBlock* largeWhip = make(kLargeWhip, 10.0f, 7.0f);
    RememberedBlock* steel = make(kSteel, 11.0f, 11.0f);
    // Four tiles from (10, 10) on x, one beyond the reach of 3.
    RememberedBlock* far = make(kWhip, 14.0f, 10.0f);
    // Called through one block, it takes the others in reach too.
    skull->breakBlocksInRadius(10.0f, 10.0f, 2);
    for (RememberedBlock* b : {skull, whip, largeWhip})
        EXPECT_TRUE(b->isDestroyed()) << b->name;
    EXPECT_FALSE(steel->isDestroyed());
    EXPECT_FALSE(far->isDestroyed());
    // One voice for the class: the second break stopped the first one's sound.
    const std::vector<sound_test::FakeAudio::Voice> rubble = voicesOf("break_rubble");
    ASSERT_EQ(rubble.size(), 2u);
    EXPECT_TRUE(rubble[0].stopped);
    EXPECT_FALSE(rubble[1].stopped);
}

TEST_F(RememberedBlockTest, SteelAndWhipBlocksAreInTheHitListEveryOtherTickOnlyWhileTheirGateIsOpen)
{
    struct Case
    {
        BlockKind kind;
        std::function<void(bool)> gate;
    };
    const Case cases[] = {
        {kSteel, [](bool on) { Global::updateImpactTimer(on); }},
        {kWhip, [](bool on) { Global::updateImpactTimer(on); }},
        {kWhip, [](bool on) {
             // Changes the count only when the wanted state differs from the present one, so
             // opening every frame does not stack sources.
             if (on != Global::hasImpactSources())
                 Global::changeImpactSourceCount(on);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind.name);
        RememberedBlock* block = make(c.kind, 10.0f, 5.0f);
        frame();
        EXPECT_FALSE(block->isInHitList()) << "out at its first tick while the gate is shut";
        std::vector<bool> inList;
        for (int i = 0; i < 4; ++i)
        {
            // The gate is opened before each frame; the block still joins the hit list only every
            // other tick.
            c.gate(true);
            frame();
            inList.push_back(block->isInHitList());
        }
        EXPECT_EQ(inList, (std::vector<bool>{true, false, true, false}));
        c.gate(false);
        // Drained until inactive so the timer is shut for the checks below and for the next case.
        while (Global::isImpactTimerActive())
            Global::updateImpactTimer(false);
        for (int i = 0; i < 3; ++i)
        {
            frame();
            EXPECT_FALSE(block->isInHitList());
        }
        // Removed so the next case's block at the same place starts alone.
        block->kill();
        frame();
    }
}

TEST_F(RememberedBlockTest, SteelAndWhipBreaksPlayTheirSoundsAndSteelShowsItsSprite)
{
    useLevel("IW_04");
    area(0.0f, 30.0f, 0.0f, 20.0f);
    writeDecal("IW_04_176_96.image");
    RememberedBlock* steel = make(kSteel, 10.0f, 5.0f);
    ASSERT_TRUE(steel->hasDecal());
    steel->onKilled(hitOf(1, 0, 0, 0, {0.75f, 0.25f}));
    EXPECT_EQ(steel->getAlpha(), 1.0f) << "the killed steel block shows itself while it breaks";
    EXPECT_EQ(steel->getBreakDirection().x, 0.75f);
    EXPECT_EQ(soundCount("break_stones"), 1u);

    // Made at (20, 5), away from the steel block; it has no decal file written for it.
    RememberedBlock* whip = make(kWhip, 20.0f, 5.0f);
    whip->onHurt(hitOf(0, 0, 0, 0));
    EXPECT_EQ(soundCount("break_rubble"), 1u);
    EXPECT_EQ(soundCount("secret_block_destroy"), 1u);
    frame();
    // Its cell is emptied only after a frame has run.
    EXPECT_EQ(cell(20, 5), kTile_Empty);
}

TEST_F(RememberedBlockTest, ALargeWhipBlockOverNothingInAnIslandLevelHasALowerHurtBox)
{
    for (const char* level : {"IS_04", "IW_04"})
    {
        SCOPED_TRACE(level);
        useLevel(level);
        WhipBlock* over = static_cast<WhipBlock*>(make(kLargeWhip, 10.0f, 5.0f));
        // Placed after the first block is made, under the second one only, so just that one stands
        // on something.
        map->setTile(21, 4, kTile_Block);
        WhipBlock* standing = static_cast<WhipBlock*>(make(kLargeWhip, 20.0f, 5.0f));
        frame();
        Rect body, hurt;
        over->getCollisionBox(body, Collidable::kBoxBody);
        over->getCollisionBox(hurt, Collidable::kBoxHurt);
        // Only the island level, "IS_04" here, lowers the hurt box of an unsupported block.
        const bool island = std::string(level) == "IS_04";
        EXPECT_EQ(over->isUnsupported(), island);
        // The lowered hurt top sits a quarter tile (4 pixels) past the body's.
        EXPECT_FLOAT_EQ(hurt.top, body.top - (island ? 0.25f : 0.0f));
        over->getLocalCollisionBox(hurt, Collidable::kBoxHurt);
        // The same quarter tile shows in the local box, whose top is 2 tiles otherwise.
        EXPECT_FLOAT_EQ(hurt.top, 2.0f - (island ? 0.25f : 0.0f));
        EXPECT_FALSE(standing->isUnsupported());
    }
}

} // namespace
