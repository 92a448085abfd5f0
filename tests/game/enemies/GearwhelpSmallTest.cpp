/*
 * Checks the small gearwhelp walker by stepping WalkerTest frames. The fixture writes an animation
 * file whose three clips share one body box. whelpAt builds the enemy on the floor and runs one
 * frame, so the first state's entry and one tick have already happened when it returns. Tests
 * steer random draws with nextDraw before the frame that uses them, and load tunables from config
 * text before construction.
 */
#include "game/enemies/GearwhelpSmall.h"
#include "tests/game/enemies/WalkerFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

class GearwhelpSmallTest : public walker_test::WalkerTest
{
protected:
    // Every clip gets the same box, 8 pixels either side and 16 up, so the body's centre sits half
    // a tile above the feet. writeWhelp can be called again before whelpAt to replace it.
    GearwhelpSmallTest() { writeWhelp(box(-8, 8, 16, 0)); }

    void writeWhelp(datakit::CollisionBox body)
    {
        writeAnim("GearwhelpSmall.anim", {{"Idle", 4}, {"Die", 4}, {"Walk", 4}}, {body, body, body});
    }

    GearwhelpSmall* whelpAt(float x)
    {
        auto* whelp = new GearwhelpSmall(main, {x, kFloorY}, nullptr);
        // This single step is why stateTimer already shows one tick spent on a fresh whelp.
        frame();
        return whelp;
    }
};

} // namespace

TEST_F(GearwhelpSmallTest, StandsThenWalksByTurnsOnItsDrawnCountdowns)
{
    const char cfg[] = "gearwhelpsmall_hp = 3\ngearwhelpsmall_lootTable = 2\n";
    Global::loadConfigText(cfg, std::strlen(cfg));
    // With a draw of 0, the idle entry starts its countdown at kPhaseMin, and whelpAt's frame
    // spends one tick of it.
    nextDraw(0);
    GearwhelpSmall* whelp = whelpAt(20.0f);
    EXPECT_EQ(whelp->hp, 3);
    EXPECT_EQ(whelp->lootTable, 2);
    EXPECT_EQ(whelp->getState(), GearwhelpSmall::kStateIdle);
    EXPECT_EQ(whelp->stateTimer, GearwhelpSmall::kPhaseMin - 1) << "its entry's tick counted";
    whelp->setFacing(-1.0f);
    // The walk begins 99 frames on, when the countdown left after the entry's tick runs out. The
    // facing set just before decides its direction.
    EXPECT_EQ(framesUntil(300, [&] { return whelp->getState() == GearwhelpSmall::kStateWalk; }), 99);
    frame();
    // Facing -1 gives the walk speed negated, so the speed takes its sign from the facing.
    EXPECT_EQ(whelp->getVelocityX(), -GearwhelpSmall::kWalkSpeed);
}

TEST_F(GearwhelpSmallTest, AtAWallItTurnsAndStandsOn49AndWalksOn50)
{
    struct Case
    {
        uint32_t roll;
        int32_t next;
    };
    // A wall in column 23 stands right ahead of a whelp at x 22, so a single walking frame reaches
    // it and starts the turn.
    wallAt(23);
    for (const Case& c : {Case{49, GearwhelpSmall::kStateIdle}, Case{50, GearwhelpSmall::kStateWalk}})
    {
        SCOPED_TRACE(c.roll);
        GearwhelpSmall* whelp = whelpAt(22.0f);
        whelp->setFacing(1.0f);
        // Forced, so the walk entry runs even if it was already walking.
        whelp->setState(GearwhelpSmall::kStateWalk, true);
        frame();
        ASSERT_EQ(whelp->getState(), GearwhelpSmall::kStateTurn);
        // The roll is consumed as the turn ends. 49 leads to idle and 50 to walk, which puts the
        // boundary between them, and either way the facing has flipped.
        nextDraw(c.roll);
        frame();
        EXPECT_EQ(whelp->getFacing(), -1.0f);
        EXPECT_EQ(whelp->getState(), c.next);
        // Deleted so that each case starts with a single fresh whelp against the same wall.
        delete whelp;
    }
}

TEST_F(GearwhelpSmallTest, KilledItPopsUpFromItsBodysCentreAlongTheBlow)
{
    struct Case
    {
        float knockbackX;
        bool inWater;
    };
    // A camera is needed so that falling off screen can remove the dead whelp at the end of each
    // case.
    useCamera();
    for (const Case& c : {Case{0.0f, false}, Case{0.5f, false}, Case{-0.5f, true}})
    {
        SCOPED_TRACE(testing::Message() << c.knockbackX << " " << c.inWater);
        GearwhelpSmall* whelp = whelpAt(20.0f);
        whelp->inWater = c.inWater ? 1 : 0;
        const float y = whelp->getPosition().y;
        // The third argument of hitOfKind is the knockback that drives the death spin and drift.
        // For example, 0.5 gives a spin of 0.125 and an x speed of 0.5 × 0.625 × 0.125 =
        // 0.0390625, while 0 leaves both at 0.
        whelp->receiveHit(hitOfKind(5, 0, c.knockbackX));
        ASSERT_EQ(whelp->getState(), GearwhelpSmall::kStateDie);
        EXPECT_EQ(whelp->getPosition().y, y + 0.5f) << "the body's centre";
        frame();
        EXPECT_EQ(whelp->touchMask, 0);
        EXPECT_EQ(whelp->hurtCategory, 0u);
        EXPECT_EQ(whelp->getOwnAttack().targetMask, 0);
        EXPECT_EQ(whelp->getSpin(), c.knockbackX * 0.25f);
        EXPECT_FLOAT_EQ(whelp->getVelocityX(), c.knockbackX * 0.625f * 0.125f);
        if (c.inWater)
            EXPECT_LE(whelp->getVelocityY(), 0.0f) << "no upward speed in water";
        else
            EXPECT_GT(whelp->getVelocityY(), 0.2f);
        EXPECT_LT(framesUntil(300, [&] { return !alive(whelp); }), 300) << "gone once it has fallen off screen";
    }
}

TEST_F(GearwhelpSmallTest, KilledOnAFrameWithoutABodyBoxItKeepsItsPlace)
{
    // An empty box on every clip leaves no body centre to move to, so the kill keeps x and y
    // exactly as they were.
    writeWhelp({});
    GearwhelpSmall* whelp = whelpAt(20.0f);
    const float x = whelp->getPosition().x;
    const float y = whelp->getPosition().y;
    whelp->receiveHit(hitOfKind(5, 0));
    EXPECT_EQ(whelp->getPosition().x, x);
    EXPECT_EQ(whelp->getPosition().y, y);
}
