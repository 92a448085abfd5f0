/*
 * Tests a patrolling guard enemy that measures a stretch of floor when placed, stays within it,
 * blocks some incoming hits, and lunges at the heroine when she is in front of her. Each test
 * builds guards through galAt, which runs one frame so the floor scan has already set rightBound,
 * leftBound and centreX. The tests then drive more frames and read her public fields. Every guard
 * a test makes is its own to delete, and most tests delete one before making the next so no two
 * share the room.
 */
#include "game/enemies/ScorpGal.h"
#include "game/player/TavessaIds.h"
#include "game/world/EntityTypes.h"
#include "tests/game/enemies/WalkerFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

class ScorpGalGuardTest : public walker_test::WalkerTest
{
protected:
    ScorpGalGuardTest()
    {
        // A single box, from -8 to 8 across, serves as both the body box and the hurt box; the
        // attack box stays empty.
        const datakit::CollisionBox body = box(-8, 8, 16, 0);
        writeAnim("ScorpGal.anim", {{"Walk", 4}, {"Block", 4}, {"Attack", 10}, {"Turn", 4}, {"Death", 4}, {"Idle", 4}},
                  {body, {}, body});
        placeHeroine(45.0f, kFloorY);
        const char cfg[] = "ScorpGal_hp = 10\n";
        // Sets the hit points every guard here starts with; the block test relies on 10, where a
        // landed hit of 1 leaves 9.
        Global::loadConfigText(cfg, std::strlen(cfg));
    }

    ScorpGal* galAt(float x, float y = kFloorY)
    {
        // Made without a record; the frame that follows is what fills in her bounds, so callers
        // can read them straight away.
        auto* gal = new ScorpGal(main, {x, y}, nullptr);
        frame();
        return gal;
    }
};

} // namespace

TEST_F(ScorpGalGuardTest, SheMeasuresTheFloorUpToABlockOrItsEnd)
{
    // Blocks at body height five columns either side of her.
    wallAt(25);
    wallAt(15);
    ScorpGal* gal = galAt(20.0f);
    // With walls at 15 and 25 the right bound is 22.5 and the left 18.5, and the centre is their
    // midpoint: (22.5 + 18.5) / 2 = 20.5.
    EXPECT_FLOAT_EQ(gal->rightBound, 22.5f);
    EXPECT_FLOAT_EQ(gal->leftBound, 18.5f);
    EXPECT_FLOAT_EQ(gal->centreX, 20.5f);
    delete gal;
    // Empties the cells around both walls so the next guard, placed at 30, sees an open floor.
    fillCells(*map, 15, 16, 5, 8, kTile_Empty);
    fillCells(*map, 25, 26, 5, 8, kTile_Empty);
    // On an open floor the scans stop at 20 columns; the test room has no bounding
    // rectangle, and its missing edge sets no limit.
    gal = galAt(30.0f);
    // From 30 on the open floor the bounds come out as 30 + 16.5 and 30 - 15.5, so they are not
    // symmetric about her.
    EXPECT_FLOAT_EQ(gal->rightBound, 46.5f);
    EXPECT_FLOAT_EQ(gal->leftBound, 14.5f);
}

TEST_F(ScorpGalGuardTest, WithoutAFloorUnderHerSheIsHeldAtXMinus2Point5)
{
    // Placed at height 9 with no floor beneath her, the scan gives crossed bounds: the right bound
    // 17.5 is 20 - 2.5 and lies left of the left bound 23.5.
    ScorpGal* gal = galAt(20.0f, 9.0f);
    EXPECT_FLOAT_EQ(gal->rightBound, 17.5f);
    EXPECT_FLOAT_EQ(gal->leftBound, 23.5f);
    // Over three frames she is held at the right bound of 17.5, with boundHit set each time.
    for (int i = 0; i < 3; ++i)
    {
        frame();
        EXPECT_FLOAT_EQ(gal->getPosition().x, 17.5f);
        EXPECT_TRUE(gal->boundHit);
    }
}

TEST_F(ScorpGalGuardTest, SheBlocksByTheRollTheAttackAndHerPlace)
{
    // One row per hit: her state, the hit's attackKind and attacker type, whether she stands at
    // her left bound, whether the heroine is down-thrusting, the forced random draw, and whether
    // the hit should be blocked.
    struct Case
    {
        const char* what;
        int32_t state;
        int32_t kind;
        int32_t attackerType;
        bool cornered;
        bool downThrust;
        uint32_t roll;
        bool blocked;
    };
    // The rolls pin the thresholds: close hits are blocked on 94 and not on 95, cornered ones on
    // 19 and not on 20. A bullet while walking and a pike ball while idle are blocked even on 99,
    // while a down-thrust, an unknown kind, or any hit during the lunge lands even on a roll of 0.
    const Case cases[] = {
        {"close, 94", ScorpGal::kStateWalk, 0, 0, false, false, 94, true},
        {"close, 95", ScorpGal::kStateWalk, 0, 0, false, false, 95, false},
        {"cornered, 19", ScorpGal::kStateWalk, 0, 0, true, false, 19, true},
        {"cornered, 20", ScorpGal::kStateWalk, 0, 0, true, false, 20, false},
        {"down-thrust", ScorpGal::kStateWalk, 0, 0, false, true, 0, false},
        {"bullet", ScorpGal::kStateWalk, 2, kEntityType_Bullet, false, false, 99, true},
        {"pike ball", ScorpGal::kStateIdle, 5, kEntityType_PBallPowerUp, false, false, 99, true},
        {"other kind", ScorpGal::kStateWalk, 5, 0, false, false, 0, false},
        {"close in the lunge", ScorpGal::kStateAttack, 0, 0, false, false, 0, false},
        {"bullet in the lunge", ScorpGal::kStateAttack, 2, kEntityType_Bullet, false, false, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScorpGal* gal = galAt(30.0f);
        // Forces the case's state and runs a frame so she is in it before the hit.
        gal->setState(c.state, true);
        frame();
        // Cornered at her left end with the heroine on the inner side.
        gal->setPosition({c.cornered ? gal->leftBound : 30.0f, kFloorY});
        // The heroine stands two units right of her, which in the cornered case is the inner side
        // of the left bound.
        moveHeroine(gal->getPosition().x + 2.0f, kFloorY);
        heroine->setState(c.downThrust ? kTavessaState_DownThrust : 0, true);
        // Saved so a blocked bullet can be checked to leave her speed as it was.
        const float before = gal->getVelocityX();
        // Forces the next random draw to the case's roll, which the block decision reads.
        nextDraw(c.roll);
        HitInfo hit = heroineHit(1, c.attackerType);
        hit.attackKind = c.kind;
        gal->receiveHit(hit);
        // A blocked hit costs nothing; a landed one takes exactly one point and leaves her state
        // unchanged.
        EXPECT_EQ(gal->getHp(), c.blocked ? 10 : 9);
        EXPECT_EQ(gal->getState(), c.blocked ? ScorpGal::kStateBlock : c.state) << "she never flinches";
        if (c.blocked)
        {
            // Blocking anything but a bullet sets her x speed to minus kBlockSlide.
            EXPECT_EQ(gal->getVelocityX(), c.attackerType == kEntityType_Bullet ? before : -ScorpGal::kBlockSlide)
                << "a bullet does not push her";
        }
        delete gal;
    }
}

TEST_F(ScorpGalGuardTest, HerCountdownRunsOnlyWhileSheIsInFront)
{
    struct Case
    {
        float dx, dy;
        bool counts;
    };
    // Facing right, she counts down only with the heroine ahead and within 0.5 vertically: 3 ahead
    // at 0 or 0.5 counts, while 3 behind, 0.6 above or below, or 10.5 ahead do not.
    for (const Case& c : {Case{3.0f, 0.0f, true}, Case{3.0f, 0.5f, true}, Case{-3.0f, 0.0f, false},
                          Case{3.0f, 0.6f, false}, Case{3.0f, -0.6f, false}, Case{10.5f, 0.0f, false}})
    {
        SCOPED_TRACE(testing::Message() << c.dx << " " << c.dy);
        ScorpGal* gal = galAt(30.0f);
        gal->setFacing(1.0f);
        moveHeroine(30.0f + c.dx, kFloorY + c.dy);
        // After five frames the countdown reads 95 if it ran and stays at 100 if it did not.
        gal->attackCountdown = 100;
        frame(5);
        EXPECT_EQ(gal->attackCountdown, c.counts ? 95 : 100);
        delete gal;
    }
}

TEST_F(ScorpGalGuardTest, HerLungeSlowsToAnEighthOfATile)
{
    ScorpGal* gal = galAt(30.0f);
    gal->setFacing(1.0f);
    moveHeroine(40.0f, kFloorY + 5.0f);
    gal->setState(ScorpGal::kStateAttack, true);
    std::vector<float> speeds;
    // Collects lungeSpeed on the first 16 frames spent in the lunge phase, giving up after 200
    // frames.
    for (int i = 0; i < 200 && speeds.size() < 16; ++i)
    {
        frame();
        if (gal->attackPhase == ScorpGal::kPhaseLunge)
            speeds.push_back(gal->lungeSpeed);
    }
    ASSERT_GE(speeds.size(), 16u);
    EXPECT_FLOAT_EQ(speeds[0], 0.375f) << "the wind-up's last tick";
    // Each tick takes 0.01875 off: 0.375, 0.35625, 0.3375, and after 13 steps 0.375 - 13 × 0.01875
    // = 0.13125. One more step would reach 0.1125, so the speed is held at its floor of 0.125.
    EXPECT_FLOAT_EQ(speeds[1], 0.35625f);
    EXPECT_FLOAT_EQ(speeds[2], 0.3375f);
    EXPECT_FLOAT_EQ(speeds[13], 0.13125f);
    EXPECT_FLOAT_EQ(speeds[14], 0.125f);
    EXPECT_FLOAT_EQ(speeds[15], 0.125f) << "held there";
}

TEST_F(ScorpGalGuardTest, SheAttacksInsteadOfPausingAtHerCentre)
{
    for (const bool ready : {false, true})
    {
        SCOPED_TRACE(ready);
        ScorpGal* gal = galAt(30.0f);
        gal->setFacing(1.0f);
        gal->setState(ScorpGal::kStateWalk, true);
        frame();
        // Just short of her centre while walking right with the countdown at 1, so the next frame
        // both reaches the centre and ends the countdown.
        gal->setPosition({gal->centreX - 0.05f, kFloorY});
        moveHeroine(gal->centreX + 3.0f, ready ? kFloorY : kFloorY + 3.0f);
        gal->attackCountdown = 1;
        frame();
        // With the heroine 3 ahead at her height she attacks; with the heroine 3 above, she pauses
        // in idle instead.
        EXPECT_EQ(gal->getState(), ready ? ScorpGal::kStateAttack : ScorpGal::kStateIdle);
        delete gal;
    }
}

TEST_F(ScorpGalGuardTest, HerWallProbeLeftOfTheMapReadsNothingThere)
{
    // Six tiles wide: walking left near the map's edge, her probe (half her width and
    // half a tile ahead of her) lies just left of column 0, where a block overhangs
    // the floor at her probe's row.
    const datakit::CollisionBox wide = box(-48, 48, 16, 0);
    writeAnim("ScorpGal.anim", {{"Walk", 4}, {"Block", 4}, {"Attack", 10}, {"Turn", 4}, {"Death", 4}, {"Idle", 4}},
              {wide, {}, wide});
    fillCells(*map, 0, 1, 6, 7, kTile_Block);
    ScorpGal* gal = galAt(3.2f);
    // Her left bound lies half a unit inside her start: 3.2 - 0.5 = 2.7.
    ASSERT_FLOAT_EQ(gal->leftBound, 2.7f);
    gal->setFacing(-1.0f);
    gal->setState(ScorpGal::kStateWalk, true);
    float turnedAt = -1.0f;
    for (int i = 0; i < 60 && turnedAt < 0.0f; ++i)
    {
        frame();
        if (gal->getState() == ScorpGal::kStateTurn)
            turnedAt = gal->getPosition().x;
    }
    // The probe falls left of column 0, so the block there does not turn her; she turns only on
    // reaching her bound at 2.7.
    EXPECT_FLOAT_EQ(turnedAt, 2.7f) << "she walks on to her bound";
}
