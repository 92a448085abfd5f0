// The switch block: its cells follow the room's event bit after their delays, its look
// blends toward the state, and its attack kills what it closes on.
#include "game/platforms/PlatformRegistry.h"
#include "game/platforms/SwitchBlock.h"
#include "game/world/EntityFactory.h"
#include "tests/game/platforms/PlatformFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace switch_block_test
{

using namespace platform_test;

// A body that takes hits: its hurt box one tile square on its position.
class Victim : public Collidable
{
public:
    // It is added to the hit list so the block's attack box can reach it. Fifty hp is less than
    // the block's crush damage, since the crush test expects it killed.
    Victim(Plane* plane, Position at) : Collidable(plane, at, nullptr)
    {
        loadAnim("Victim.anim", {}, AnimSequencer::StateFactory::bind<&Victim::factory>(this), {});
        getAnimSequencer().requestState(0, 0);
        hurtCategory = 1;
        hp = 50;
        addToHitList();
    }
    void factory(AnimSequencer* sequencer, int32_t)
    {
        // A single Idle segment is its only look.
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", 0.25f, -1), 0);
    }
    void onKilled(HitInfo hit) override
    {
        // Records the damage of the killing hit, then lets the base class finish the kill. 0 means
        // it was never killed.
        killedBy = hit.damage;
        Collidable::onKilled(hit);
    }
    int32_t killedBy = 0;
};

class SwitchBlockTest : public PlatformTest
{
protected:
    SwitchBlockTest()
    {
        // Every clip a 2 x 2 tile attack box on the block's centre.
        std::vector<datakit::AnimClip> clips;
        std::vector<datakit::CollisionClip> collision;
        datakit::CollisionFrame frame{};
        frame[1] = box(-16, 16, 16, -16);
        const char* names[] = {"block16x16", "block16x32", "block32x16", "block32x32",
                               "block32x48", "block48x32", "block48x48"};
        for (uint32_t i = 0; i < 7; ++i)
        {
            clips.push_back({names[i], i, i + 1});
            collision.push_back({names[i], {frame}, 0});
        }
        write("SwitchBlock.anim", entity_test::anim(7, clips));
        write("SwitchBlock.kxab", datakit::writeAnimCollision(collision));
        writeAnim("Victim.anim", {"Idle"}, box(-8, 8, 8, -8), box(-8, 8, 8, -8));
    }

    // A block of the variant centred as the level parser centres it over the cell
    // (x, y), its cells already solid as the parser leaves them.
    SwitchBlock* place(uint8_t variant, int32_t x, int32_t y)
    {
        // Example: variant 4 (2 x 2) on cell (10, 5) is centred at (11, 5.9375), which is 1/16 of
        // a tile below the middle.
        const float cx = float(x) + float(SwitchBlock::widthOf(variant)) * 0.5f;
        const float cy = float(y) + float(SwitchBlock::heightOf(variant)) * 0.5f - 0.0625f;
        AutoStart& r = AutoStart::create(*world, SwitchBlock::kEntityType, cx, cy, World::kMainPlane, false);
        // Marks the block's cells solid, as the parser leaves them.
        for (int32_t j = 0; j < SwitchBlock::heightOf(variant); ++j)
            for (int32_t i = 0; i < SwitchBlock::widthOf(variant); ++i)
                map->setTile(x + i, y + j, kTile_Block);
        return new SwitchBlock(main, {cx, cy}, &r, variant);
    }

    // Counts every block cell on the map, so stray neighbours are counted too.
    int32_t solidCells() const
    {
        int32_t n = 0;
        for (int32_t y = 0; y < map->getHeight(); ++y)
            for (int32_t x = 0; x < map->getWidth(); ++x)
                n += map->getTile(x, y) == kTile_Block ? 1 : 0;
        return n;
    }
};

TEST_F(SwitchBlockTest, EachVariantOpensItsOwnCellsOnTheFirstTickWhenTheRoomStartsOpen)
{
    // The open bit is set before placing, so each block starts open.
    world->setEventFlags(SwitchBlock::kOpenFlag);
    struct Case
    {
        uint8_t variant;
        int32_t width, height;
    };
    const Case cases[] = {{1, 1, 1}, {2, 1, 2}, {3, 2, 1}, {4, 2, 2}, {5, 2, 3}, {6, 3, 2}, {7, 3, 3}};
    for (const Case& c : cases)
    {
        SwitchBlock* b = place(c.variant, 10, 5);
        // Three solid cells just outside the block, to its left, to its right and above it. Once
        // the block clears only its own cells, these three are all that remain.
        map->setTile(9, 5, kTile_Block); // a neighbour's cells are left alone
        map->setTile(10 + c.width, 5, kTile_Block);
        map->setTile(10, 5 + c.height, kTile_Block);
        EXPECT_TRUE(b->isOpen());
        EXPECT_EQ(b->getDepth(), SwitchBlock::kOpenDepth);
        EXPECT_LE(b->getAlpha(), 0.5f) << "it starts with the open look, a faint ghost";
        frame();
        EXPECT_EQ(solidCells(), 3) << int(c.variant) << ": only its own cells are cleared";
        // An open block is not in the hit list, so it hurts nothing.
        EXPECT_FALSE(b->isInHitList());
        // The block is removed and its neighbours cleared so the next variant starts on an empty
        // map.
        b->remove();
        frame();
        map->setTile(9, 5, 0);
        map->setTile(10 + c.width, 5, 0);
        map->setTile(10, 5 + c.height, 0);
    }
}

TEST_F(SwitchBlockTest, AVariantOutsideTheTableHasNoSizeNoCellsAndNoLook)
{
    world->setEventFlags(SwitchBlock::kOpenFlag);
    map->setTile(10, 5, kTile_Block);
    // Variant 9 is outside the table and has no record. Its cell stays solid and it gets no
    // animation segment.
    SwitchBlock* b = new SwitchBlock(main, {10.5f, 5.4f}, nullptr, 9);
    frame(3);
    EXPECT_EQ(map->getTile(10, 5), kTile_Block);
    EXPECT_EQ(b->getAnimSequencer().getSegmentCount(), 0u);
}

TEST_F(SwitchBlockTest, ClosingWritesTheCellsAfterSixTicksAndTwoTogglesWriteOnlyTheLast)
{
    world->setEventFlags(SwitchBlock::kOpenFlag);
    SwitchBlock* b = place(4, 10, 5);
    frame();
    ASSERT_EQ(solidCells(), 0);

    // After the bit clears there are five frames with no cells, while the block is in the hit
    // list. The cells are written on the sixth frame, when it leaves the hit list.
    world->clearEventFlags(SwitchBlock::kOpenFlag);
    frame(5);
    EXPECT_EQ(solidCells(), 0);
    EXPECT_TRUE(b->isInHitList()) << "deadly while it closes";
    frame();
    EXPECT_EQ(solidCells(), 4) << "six ticks after the bit cleared";
    EXPECT_FALSE(b->isInHitList());

    world->setEventFlags(SwitchBlock::kOpenFlag);
    frame();
    EXPECT_EQ(solidCells(), 0) << "opening reaches the cells in the tick that sees it";
    world->clearEventFlags(SwitchBlock::kOpenFlag);
    frame(3);
    // Reopened three ticks into a close, so the pending close is dropped and never writes its
    // cells.
    world->setEventFlags(SwitchBlock::kOpenFlag);
    for (int i = 0; i < 10; ++i)
    {
        frame();
        EXPECT_EQ(solidCells(), 0) << "the closing never reached the cells";
    }
}

TEST_F(SwitchBlockTest, TheLookReachesItsStateInSeventeenFrames)
{
    SwitchBlock* b = place(1, 10, 5);
    EXPECT_EQ(b->getSolidity(), 1.0f);
    EXPECT_EQ(b->getDepth(), SwitchBlock::kClosedDepth);
    world->setEventFlags(SwitchBlock::kOpenFlag);
    // Solidity keeps a quarter of its distance from the target each frame: 0.75^16 is about 0.010,
    // and the 17th frame snaps it to the target.
    frame(16);
    EXPECT_GT(b->getSolidity(), 0.0f);
    EXPECT_NEAR(b->getSolidity(), 0.01f, 0.001f) << "three quarters of the distance left each frame";
    frame();
    EXPECT_EQ(b->getSolidity(), 0.0f) << "snapped";
    // Fully open is a grey of 191 in each channel.
    EXPECT_EQ(b->getGreyTint(), 0xBFBFBFu);
    EXPECT_EQ(b->getTint(), 0xBFBFBFu);
    EXPECT_LE(b->getAlpha(), 0.5f) << "a faint ghost, plainly open";
    EXPECT_EQ(b->getDepth(), SwitchBlock::kOpenDepth);

    world->clearEventFlags(SwitchBlock::kOpenFlag);
    frame();
    EXPECT_EQ(b->getGreyTint(), 0xCFCFCFu) << "191 + 64 x 0.25";
    frame(16);
    EXPECT_EQ(b->getSolidity(), 1.0f);
    EXPECT_EQ(b->getTint(), 0xFFFFFFu);
    EXPECT_FLOAT_EQ(b->getAlpha(), 1.0f);
    EXPECT_EQ(b->getDepth(), SwitchBlock::kClosedDepth);
}

TEST_F(SwitchBlockTest, ABodyInsideTheClosingBlockIsKilled)
{
    world->setEventFlags(SwitchBlock::kOpenFlag);
    place(4, 10, 5);
    // The block's box spans x 10 to 12, so the victim at (11, 6) is inside it, while the one at
    // (14, 6) is clear of it.
    Victim* inside = new Victim(main, {11.0f, 6.0f});
    Victim* beside = new Victim(main, {14.0f, 6.0f});
    frame(3);
    EXPECT_EQ(inside->killedBy, 0) << "an open block hurts nothing";
    world->clearEventFlags(SwitchBlock::kOpenFlag);
    // The open block stayed out of the hit list. Closing puts it in, and within two frames it
    // kills what it covers.
    frame(2);
    EXPECT_EQ(inside->killedBy, SwitchBlock::kCrushDamage);
    EXPECT_EQ(beside->killedBy, 0);
}

TEST_F(SwitchBlockTest, TheFactoryBuildsItWithItsVariant)
{
    // The variant comes from the record's p0. init and spawn build the entity through the
    // registered creator.
    registerPlatformCreators();
    AutoStart& r = AutoStart::create(*world, SwitchBlock::kEntityType, 11.0f, 6.0f, World::kMainPlane, false);
    r.p0 = 4;
    r.init();
    r.spawn();
    auto* b = dynamic_cast<SwitchBlock*>(r.entity);
    ASSERT_NE(b, nullptr);
    frame();
    EXPECT_EQ(b->getAnimSequencer().getSegmentCount(), 1u);
    // Every creator is cleared afterwards, since the registry is global and would otherwise carry
    // into other tests.
    for (int32_t type = 0; type <= kHighestEntityType; ++type)
        registerEntityCreator(type, {});
}

} // namespace switch_block_test
