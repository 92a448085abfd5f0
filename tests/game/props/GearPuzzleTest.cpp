// The gear and its peg: the peg's switch from the save slot, the gears it takes, the
// strikes that roll a gear, belts, decay every fifth frame and the stop on the ground.
#include "game/effects/BoneExplosion.h"
#include "game/props/GearPeg.h"
#include "game/props/GearPuzzle.h"
#include "tests/game/props/PushBlockFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

// A peg's record holds the peg id in p0 and the switch id in p1. Gears are built with no record.
class GearPuzzleTest : public push_test::PushBlockTest
{
protected:
    GearPeg* peg(float x, float y, uint8_t pegId, uint8_t switchId)
    {
        AutoStart& r = record(kEntityType_GearPeg, x, y);
        r.p0 = pegId, r.p1 = switchId;
        return new GearPeg(main, x, y, &r);
    }
    GearPuzzle* gear(float x, float y) { return new GearPuzzle(main, x, y, nullptr); }
};

// Switch 6 is turned on first. A peg whose slot bit 3 is clear turns it off as it is built. Once
// bit 3 is set, a second peg with the same ids turns the switch on and starts Activated.
TEST_F(GearPuzzleTest, APegTakesItsSwitchFromTheSaveSlot)
{
    Global::setSwitch(6, true);
    GearPeg* empty = peg(10.0f, kFloor, 3, 6);
    EXPECT_FALSE(Global::isSwitchOn(6));
    EXPECT_EQ(empty->getState(), GearPeg::kStateEmpty);
    SaveData::getCurrentSlot().setGearPegPlaced(3, true);
    GearPeg* placed = peg(14.0f, kFloor, 3, 6);
    EXPECT_TRUE(Global::isSwitchOn(6));
    EXPECT_TRUE(placed->isPlaced());
    EXPECT_EQ(placed->getState(), GearPeg::kStateActivated);
}

TEST_F(GearPuzzleTest, APegTakesEveryGearWithinReachInOneScan)
{
    GearPeg* p = peg(20.0f, kFloor, 2, 9);
    GearPuzzle* a = gear(20.5f, kFloor + 0.5f);
    GearPuzzle* b = gear(19.4f, kFloor - 0.2f);
    GearPuzzle* far = gear(20.8f, kFloor);
    // Zero gravity holds each gear at its set offset until the peg scans.
    for (GearPuzzle* g : {a, b, far})
        g->setGravity(0.0f);
    // Within two frames, the gears at offsets (0.5, 0.5) and (-0.6, -0.2) are taken together,
    // while the one at (0.8, 0) stays.
    frame(2);
    EXPECT_FALSE(alive(a));
    EXPECT_FALSE(alive(b));
    EXPECT_TRUE(alive(far));
    EXPECT_TRUE(p->isPlaced());
    EXPECT_TRUE(Global::isSwitchOn(9));
    EXPECT_TRUE(SaveData::getCurrentSlot().isGearPegPlaced(2));
    // A placed peg keeps turning, so its rotation changes from one frame to the next.
    const float turn = p->getAnimSequencer().getRotation();
    frame();
    EXPECT_NE(p->getAnimSequencer().getRotation(), turn);
}

TEST_F(GearPuzzleTest, AShatteredGearTurnsNoPegAndOneGearTurnsOnlyOne)
{
    // Shattered in the frame the peg scans: it is gone, not taken.
    GearPeg* lone = peg(10.0f, kFloor, 4, 11);
    GearPuzzle* shattered = gear(10.2f, kFloor);
    shattered->setGravity(0.0f);
    // The smasher breaks the gear before any frame runs. The peg's scan then finds nothing to
    // take: no placement, no switch, no slot bit.
    shattered->receiveHit(hitOf(1, 0, 0, kEntityType_ZSmasher));
    frame(2);
    EXPECT_FALSE(lone->isPlaced());
    EXPECT_FALSE(Global::isSwitchOn(11));
    EXPECT_FALSE(SaveData::getCurrentSlot().isGearPegPlaced(4));

    // Within reach of two pegs, a gear turns one of them.
    GearPeg* left = peg(20.0f, kFloor, 5, 12);
    GearPeg* right = peg(21.0f, kFloor, 6, 13);
    GearPuzzle* between = gear(20.5f, kFloor);
    between->setGravity(0.0f);
    // The two pegs are one apart with the gear midway. Exactly one of the two placements, switches
    // and slot bits ends up set.
    frame(2);
    EXPECT_FALSE(alive(between));
    EXPECT_NE(left->isPlaced(), right->isPlaced());
    EXPECT_NE(Global::isSwitchOn(12), Global::isSwitchOn(13));
    EXPECT_NE(SaveData::getCurrentSlot().isGearPegPlaced(5), SaveData::getCurrentSlot().isGearPegPlaced(6));
}

TEST_F(GearPuzzleTest, StrikesRollTheGearButNotHerDownThrustAndASmasherShattersIt)
{
    GearPuzzle* g = gear(20.0f, kFloor);
    HitInfo hit = hitOf(1, 0, 0, 0, {0.4f, 0.5f});
    heroine->state = kTavessaState_DownThrust;
    // In the down-thrust the hit is refused and the spin stays 0.
    g->receiveHit(hit);
    EXPECT_EQ(g->getSpin(), 0.0f);
    heroine->state = 0;
    // The second hit carries a new attack id, distinct from the refused one.
    hit.attackId = Collidable::nextAttackId();
    g->receiveHit(hit);
    // An accepted strike with vector (0.4, 0.5) sets spin to kSpinKick and the velocity to (0.1,
    // 0.2).
    EXPECT_EQ(g->getSpin(), GearPuzzle::kSpinKick);
    EXPECT_EQ(g->getVelocityX(), 0.1f);
    EXPECT_EQ(g->getVelocityY(), 0.2f);
    g->receiveHit(hitOf(1, 0, 0, kEntityType_ZSmasher));
    EXPECT_TRUE(g->isKilled());
    EXPECT_EQ(objectsOf<Bone>().size(), 15u);
}

TEST_F(GearPuzzleTest, BeltsCarryTheGearAndLetItGoWithThreeQuartersOfItsSpeed)
{
    // Left-running belt tiles go in the row just under the floor's top, beneath the gear.
    fillCells(*map, 18, 21, int32_t(kFloor) - 1, int32_t(kFloor), kTile_ConveyorLeft);
    GearPuzzle* g = gear(20.0f, kFloor + 0.5f);
    g->setGravity(0.0f);
    g->updateConveyor();
    EXPECT_EQ(g->getVelocityX(), -GearPuzzle::kBeltSpeed);
    // A right-running tile is added at column 21. At x 20.5 the gear touches both directions
    // (flags 3), and its belt speed cancels to 0.
    map->setTile(21, int32_t(kFloor) - 1, kTile_ConveyorRight);
    g->setPosition({20.5f, kFloor + 0.5f});
    g->updateConveyor();
    EXPECT_EQ(g->getConveyorFlags(), 3);
    EXPECT_EQ(g->getVelocityX(), 0.0f);
    // Off the belts, with vx 0.2, one update leaves 0.15. A second update keeps 0.15, so the
    // three-quarter cut comes once when the gear leaves the belt, not on every call.
    g->setPosition({30.0f, kFloor + 0.5f});
    g->setVelocityX(0.2f);
    g->updateConveyor();
    EXPECT_FLOAT_EQ(g->getVelocityX(), 0.15f);
    g->updateConveyor();
    EXPECT_FLOAT_EQ(g->getVelocityX(), 0.15f);
}

TEST_F(GearPuzzleTest, SpinAndSpeedDecayEveryFifthFrameAndSpinStopsOnTheGround)
{
    GearPuzzle* g = gear(20.0f, kFloor + 8.0f);
    g->setGravity(0.0f);
    g->receiveHit(hitOf(1, 0, 0, 0, {0.4f, 0.5f}));
    g->setVelocityXY(0.1f, 0.0f);
    // Over ten frames spin and speed each fall by 5 % twice, five frames apart.
    std::vector<int> decays;
    for (int i = 0; i < 10; ++i)
    {
        const float spin = g->getSpin();
        const float vx = g->getVelocityX();
        frame();
        // Frames without a spin change must leave vx untouched too, so spin and speed always decay
        // on the same frames.
        if (g->getSpin() != spin)
        {
            decays.push_back(i);
            EXPECT_FLOAT_EQ(g->getSpin(), spin * 0.95f);
            EXPECT_FLOAT_EQ(g->getVelocityX(), vx * 0.95f);
        }
        else
            EXPECT_EQ(g->getVelocityX(), vx);
    }
    ASSERT_EQ(decays.size(), 2u);
    EXPECT_EQ(decays[1] - decays[0], 5);
    // With gravity back, the gear falls until it touches a ground tile, and landing must zero its
    // spin.
    g->setGravity(world->getGravity());
    const int fall = framesUntil(400, [&] { return g->getGroundTile() != 0; });
    ASSERT_LT(fall, 400);
    EXPECT_EQ(g->getSpin(), 0.0f);
}

} // namespace
