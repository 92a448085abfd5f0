/*
 * Tests the guard that catches the heroine on sight. It covers how the sight range is read from a
 * placement record, the sight box and facing, walls and the tile map blocking sight, the room tint
 * hiding her, the catch that warps her to another level, and pursuit and return. The fixture lays
 * a floor, writes a three-tile body and clears the friendly story flag. Most tests start from
 * standingGuard, which leaves a guard patrolling at kGuardX facing right with her far out of
 * range. Tint results only change on ticks when the guard runs its tint test, so throughTintTest
 * advances to one of those before anything is read.
 */
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/UnknownGuard.h"
#include "game/world/AutoStart.h"
#include "game/world/TileCodes.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace
{

constexpr float kGuardX = 20.0f;

class UnknownGuardTest : public enemy_test::EnemyTest
{
protected:
    UnknownGuardTest()
    {
        // Three tiles tall: she is in its sight box when she stands on its floor.
        const datakit::CollisionBox body = box(-8, 8, 48, 0);
        writeAnim("UnknownGuard.anim", {{"Idle", 2}, {"Walk", 4}, {"Spotted", 6}, {"Die", 2}}, {body, body, body});
        fillCells(*map, 0, 60, 0, 2, kTile_Block);
        // The story flag lives in the current save slot, which outlasts a single test, so it is
        // cleared both before and after each test.
        SaveData::getCurrentSlot().setStoryFlag(UnknownGuard::kFriendlyFlag, false);
    }
    ~UnknownGuardTest() override { SaveData::getCurrentSlot().setStoryFlag(UnknownGuard::kFriendlyFlag, false); }

    // A guard patrolling in place at kGuardX facing right; she stands far off.
    UnknownGuard* standingGuard()
    {
        // At x 55 she is 35 tiles away, beyond any range used here.
        placeHeroine(55.0f, 2.0f);
        auto* guard = new UnknownGuard(main, {kGuardX, 2.0f}, nullptr);
        guard->setFacing(1.0f);
        // A zero walk speed keeps the patrol on the spot, so distances stay exact.
        guard->walkSpeed = 0.0f;
        frame(2);
        EXPECT_EQ(guard->getState(), UnknownGuard::kStatePatrol);
        return guard;
    }
    // Frames until the frame count is a multiple of three, then that frame: a tint test ran.
    void throughTintTest()
    {
        // At least one frame always runs, even when the count is already aligned, so a fresh tint
        // test follows every setAmbient call.
        frame();
        while (Global::getFrameCount() % UnknownGuard::kTintCheckPeriod != 1)
            frame();
    }
    // The room's colour, which her tint follows (the guard ignores it).
    void setAmbient(uint32_t colour)
    {
        // Each shift and cast keeps one byte: 0x505051 gives 0x50, 0x50 and 0x51.
        world->setAmbientColorRGB(uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour));
    }
    bool caught(const UnknownGuard* guard) const { return guard->getState() == UnknownGuard::kStateCaught; }
};

} // namespace

TEST_F(UnknownGuardTest, TheSightRangeComesFromTheRecordAndAZeroGivesTen)
{
    // Needed so record.spawn can build the guard's type.
    registerEnemyCreators();
    placeHeroine(55.0f, 2.0f);
    // A p0 of zero gives the default range of ten tiles; any other value is used as the range
    // directly.
    for (const auto& [p0, range] : {std::pair<uint8_t, float>{0, 10.0f}, {4, 4.0f}, {25, 25.0f}})
    {
        AutoStart& record = AutoStart::create(*world, UnknownGuard::kEntityType, 10.0f, 2.0f, World::kMainPlane, false);
        record.p0 = p0;
        record.spawn();
        auto* guard = dynamic_cast<UnknownGuard*>(record.entity);
        ASSERT_NE(guard, nullptr);
        EXPECT_EQ(guard->sightRange, range) << int(p0);
        EXPECT_EQ(guard->hp, 50);
        EXPECT_EQ(guard->walkMinTicks, 200);
        EXPECT_EQ(guard->idleMaxTicks, 70);
        // Removed so each record's guard is checked on its own.
        guard->remove();
    }
    auto* unplaced = new UnknownGuard(main, {10.0f, 2.0f}, nullptr);
    EXPECT_EQ(unplaced->sightRange, 10.0f);
    EXPECT_EQ(unplaced->returnX, 10.0f) << "it walks back to where it was placed";
}

TEST_F(UnknownGuardTest, SheIsSeenUpToTheRangeAndTheHalfHeightLimitInclusive)
{
    UnknownGuard* guard = standingGuard();
    const float gy = guard->getPosition().y;
    // Her raised position is compared: the limit is half its height less a sixteenth.
    const float limit = 1.5f - 0.0625f;
    struct Case
    {
        float dx, dy;
        bool seen;
    };
    // At 10 tiles ahead she is seen and at 10.0625 she is not. A height offset equal to the limit
    // is seen, while one sixteenth more is not, so both bounds are inclusive.
    for (const Case& c : {Case{10.0f, 0.0f, true}, Case{10.0625f, 0.0f, false}, Case{4.0f, limit, true},
                          Case{4.0f, limit + 0.0625f, false}})
    {
        // Forced back to patrol so a catch from the previous case does not carry over.
        guard->setState(UnknownGuard::kStatePatrol, true);
        frame();
        // The minus one offsets the raise, so dy is the height difference being compared.
        moveHeroine(kGuardX + c.dx, gy - 1.0f + c.dy);
        frame();
        EXPECT_EQ(caught(guard), c.seen) << c.dx << " " << c.dy;
        // Sent far off so she is not caught when the next case resets the guard.
        moveHeroine(55.0f, 2.0f);
    }
}

TEST_F(UnknownGuardTest, BehindItSheIsUnseenButWalkingIntoItIsACatch)
{
    UnknownGuard* guard = standingGuard();
    moveHeroine(kGuardX - 3.0f, guard->getPosition().y);
    frame(10);
    EXPECT_FALSE(caught(guard)) << "it looks the other way";
    // canSeePlayer only checks the line of sight; its facing is what spares her here.
    EXPECT_TRUE(guard->canSeePlayer()) << "nothing is in the way";
    // At half a tile she overlaps its body, and contact catches her even from behind.
    moveHeroine(kGuardX - 0.5f, guard->getPosition().y);
    frame();
    EXPECT_TRUE(caught(guard));
    EXPECT_LT(guard->getFacing(), 0.0f) << "it turns to her";
}

TEST_F(UnknownGuardTest, AWallBlocksItsSight)
{
    UnknownGuard* guard = standingGuard();
    // A wall at column 23, from the floor up to row 12, stands between the guard at 20 and her at
    // 26.
    fillCells(*map, 23, 24, 2, 12, kTile_Block);
    moveHeroine(kGuardX + 6.0f, guard->getPosition().y);
    frame(5);
    EXPECT_FALSE(guard->canSeePlayer());
    EXPECT_FALSE(caught(guard));
}

TEST_F(UnknownGuardTest, WithoutATileMapItSeesNothing)
{
    UnknownGuard* guard = standingGuard();
    moveHeroine(kGuardX + 3.0f, guard->getPosition().y);
    ASSERT_TRUE(guard->canSeePlayer()) << "in front, nothing in the way";
    // An empty holder stands for no tile map at all.
    main->setTilemap(TilemapHolder{});
    EXPECT_FALSE(guard->canSeePlayer());
}

TEST_F(UnknownGuardTest, TheWholeTintDecidesWhetherSheIsHidden)
{
    UnknownGuard* guard = standingGuard();
    // She is hidden exactly when the packed 0xRRGGBB value is at most 0x505050. 0x4FFFFF has
    // bright green and blue but is still below that value and hides her, while 0x505051 is above
    // it and does not, so the channels are not judged one by one.
    for (const auto& [tint, hidden] : {std::pair<uint32_t, bool>{0x505050, true}, {0x4FFFFF, true}, {0x505051, false},
                                       {0x000000, true}, {0xFFFFFF, false}})
    {
        setAmbient(tint);
        throughTintTest();
        EXPECT_EQ(guard->hidden, hidden) << std::hex << tint;
        EXPECT_EQ(guard->isInHitList(), !hidden) << std::hex << tint;
        // Hiding her also drops the guard from the hit list and changes its collision category.
        EXPECT_EQ(guard->getCollisionCategory(), hidden ? 0x40 : 0x4) << std::hex << tint;
    }
}

TEST_F(UnknownGuardTest, HiddenSheWalksThroughIt)
{
    UnknownGuard* guard = standingGuard();
    setAmbient(0x303030);
    throughTintTest();
    // She is walked a quarter tile per frame from three tiles in front, through its body, to three
    // tiles behind.
    for (float x = kGuardX + 3.0f; x > kGuardX - 3.0f; x -= 0.25f)
    {
        moveHeroine(x, guard->getPosition().y);
        frame();
        EXPECT_FALSE(caught(guard)) << x;
    }
    EXPECT_FALSE(guard->isInHitList());
}

TEST_F(UnknownGuardTest, ACatchHoldsHerAndSendsHerAwayOnTheHundredthTick)
{
    UnknownGuard* guard = standingGuard();
    moveHeroine(kGuardX + 3.0f, guard->getPosition().y);
    frame();
    ASSERT_TRUE(caught(guard));
    // The warp comes 100 frames after the catch frame, and the stab sound plays once.
    EXPECT_EQ(framesUntil(200, [&] { return std::string(world->warp.level) == UnknownGuard::kCaughtLevel; }), 100);
    EXPECT_EQ(soundCount("knight_blade_stab"), 1u);
    EXPECT_EQ(guard->getAnimSequencer().getState(), UnknownGuard::kAnimSpotted);
}

TEST_F(UnknownGuardTest, HitsTakeNothingAndNeverHurtIt)
{
    UnknownGuard* guard = standingGuard();
    // A blow of 100, twice its 50 hp, still leaves its hp unchanged.
    HitInfo blow = heroineHit(100);
    EXPECT_EQ(guard->receiveHit(blow), Collidable::kHitAccepted);
    frame();
    EXPECT_EQ(guard->hp, 50);
    EXPECT_EQ(guard->getState(), UnknownGuard::kStatePatrol);
}

TEST_F(UnknownGuardTest, AFriendlyGuardNeverCatchesHer)
{
    SaveData::getCurrentSlot().setStoryFlag(UnknownGuard::kFriendlyFlag, true);
    UnknownGuard* guard = standingGuard();
    EXPECT_TRUE(guard->friendly);
    // A dx of 0 puts her on the guard itself, so even contact does not make a friendly guard catch
    // her.
    for (const float dx : {3.0f, 0.0f})
    {
        moveHeroine(kGuardX + dx, guard->getPosition().y);
        frame(5);
        EXPECT_FALSE(caught(guard)) << dx;
    }
}

TEST_F(UnknownGuardTest, PursuitLosesAHiddenHeroineWaitsAndWalksBack)
{
    UnknownGuard* guard = standingGuard();
    guard->walkSpeed = 0.125f;
    // Twenty tiles ahead and eight above keeps her out of its sight box while it is forced to
    // pursue.
    moveHeroine(kGuardX + 20.0f, guard->getPosition().y + 8.0f);
    guard->setState(UnknownGuard::kStatePursue, false);
    frame();
    EXPECT_EQ(guard->getAnimSequencer().getRequestedState(), UnknownGuard::kAnimRun);
    // Darkening the room hides her, so the pursuit loses her.
    setAmbient(0x202020);
    // It runs on 3 tiles past where she hid, then stands for 100 ticks.
    const int lostAt = framesUntil(200, [&] { return guard->getState() == UnknownGuard::kStateGiveUp; });
    ASSERT_LE(lostAt, 200);
    EXPECT_GT(guard->getPosition().x, guard->hidingPosition.x + 3.0f);
    EXPECT_EQ(framesUntil(200, [&] { return guard->getState() == UnknownGuard::kStateReturn; }), 100);
    EXPECT_LE(framesUntil(400, [&] { return guard->getState() == UnknownGuard::kStatePatrol; }), 400);
    // At 0.125 a tick, it ends within two steps of its starting point.
    EXPECT_NEAR(guard->getPosition().x, kGuardX, 0.25f);
}
