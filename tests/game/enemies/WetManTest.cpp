/*
 * Tests for WetMan's patrol bounds, guard, taunt-and-charge cycle and death, built on the walker
 * fixture. Each test makes him through manAt, which builds him on the floor and runs one frame
 * before the test reads his state. The fixture's constructor writes his anim, and writeMan or
 * giveHerAStrikeBox must run before the creature they shape is made. Block outcomes are steered by
 * feeding a roll through nextDraw before each receiveHit. Loops over cases end with clearRoom, so
 * each case starts in an empty room.
 */
#include "game/effects/EffectPlayer.h"
#include "game/enemies/WetMan.h"
#include "tests/game/enemies/WalkerFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class WetManTest : public walker_test::WalkerTest
{
protected:
    WetManTest()
    {
        // Every clip gets the same body: box(-8, 8, ...) is half a tile either side of his centre,
        // since box(-10, 10, ...) later gives a half width of 0.625, that is 10 / 16.
        writeMan(box(-8, 8, 32, 0));
    }

    void writeMan(datakit::CollisionBox body)
    {
        // Seven clips with their frame counts, and one set of three box slots that all carry the
        // same body.
        writeAnim("WetMan.anim",
                  {{"Idle", 4},
                   {"BlockHigh", 4},
                   {"BlockLow", 4},
                   {"Taunt", 6},
                   {"Attack", 4},
                   {"GetHitHigh", 4},
                   {"GetHitLow", 4}},
                  {body, body, body});
    }

    // On the floor, which is tile 18 under him: a platform of one-way tiles 10 wide.
    WetMan* manAt(float x)
    {
        // Made at kFloorY so he stands on the floor. The frame after lets his first update run
        // before the caller reads patrol bounds or state.
        auto* man = new WetMan(main, {x, kFloorY}, nullptr);
        frame();
        return man;
    }

    // Her anim with a strike box whose centre is a tile over her feet (before she is
    // made; the fixture's own has none).
    void giveHerAStrikeBox()
    {
        // One frame for each heroine clip name, so every clip has the strike box written below.
        std::vector<enemy_test::Clip> clips;
        for (const std::string& name : sample_data::heroineClipNames())
            clips.push_back({name, 1});
        // The second box runs from 8 to 24 across and from 12 to 20 up. Its centre is 16 in front
        // of her and 16 over her feet, which is the tile the note above speaks of.
        writeAnim("Tavessa.anim", clips, {box(-8, 8, 32, 0), box(8, 24, 20, 12), box(-8, 8, 32, 0)});
    }

    // Stopped voices of the sound.
    size_t stoppedCount(const std::string& name) const
    {
        // A voice still playing is not counted. The death test compares this count with how many
        // blasts were played.
        size_t n = 0;
        for (const auto& voice : voicesOf(name))
            n += voice.stopped ? 1u : 0u;
        return n;
    }
};

// Builds a platform of one-way tiles whose top is at kFloorY over columns [a, b).
void oneWayPlatform(Tilemap& map, int32_t a, int32_t b)
{
    // Row 4 is cleared across 60 columns first. Calling this again, as the patrol test does,
    // therefore replaces the previous platform instead of adding to it.
    for (int32_t x = 0; x < 60; ++x)
        map.setTile(x, 4, 0);
    // Columns a to b - 1 get tile 7. With a = 16 and b = 25, that is columns 16 to 24.
    for (int32_t x = a; x < b; ++x)
        map.setTile(x, 4, 7);
}

} // namespace

TEST_F(WetManTest, HisPatrolBoundsComeFromTheScanAsymmetricAndHoldHim)
{
    // The good columns are 16 to 24 around x 20.5: bounds x - 3 and x + 4.
    oneWayPlatform(*map, 16, 25);
    // From x 20.5 the expected bounds work out to 17.5 and 24.5.
    WetMan* man = manAt(20.5f);
    EXPECT_EQ(man->patrolLeft, 20.5f - 3.0f);
    EXPECT_EQ(man->patrolRight, 20.5f + 4.0f);
    // No good tile under him: both scans stop at k = 0 and he is held at x - 1.
    oneWayPlatform(*map, 40, 41);
    WetMan* stuck = manAt(30.5f);
    // The left bound, 32.5, lies right of the right bound, 29.5. The limits cross, and he is
    // pinned at 29.5, where the position check below finds him.
    EXPECT_EQ(stuck->patrolLeft, 32.5f);
    EXPECT_EQ(stuck->patrolRight, 29.5f);
    EXPECT_EQ(stuck->getPosition().x, 29.5f);
    // A push to the right is undone within one frame by the clamp.
    stuck->setVelocityX(1.0f);
    frame();
    EXPECT_EQ(stuck->getPosition().x, 29.5f);
    EXPECT_NE(stuck->getVelocityX(), 0.0f) << "the clamp leaves the velocity";
}

TEST_F(WetManTest, WithoutARoomRectangleTheRoomsEdgesSetNoLimit)
{
    // The whole floor is good ground (tile 18): no rectangle 0 in this room.
    ASSERT_EQ(world->findRect(0), nullptr);
    // With the whole floor good, the scans run to their reach: 18 columns right to 48.5 and 17
    // left to 13.5. The right side reaches one further, as with the first test's 4 and 3.
    WetMan* man = manAt(30.5f);
    EXPECT_EQ(man->patrolRight, 30.5f + 18.0f);
    EXPECT_EQ(man->patrolLeft, 30.5f - 17.0f);
}

TEST_F(WetManTest, HisGuardBlocksByTheStrikesHeightAndTheRoll)
{
    // One row of the guard table: his state before the hit, her strike's height over his feet, the
    // roll fed to nextDraw, and the expected block and height.
    struct Case
    {
        int32_t state;
        float above; // her strike's centre over his feet
        uint32_t roll;
        bool blocked;
        bool low;
    };
    giveHerAStrikeBox();
    // The cases read in pairs. A low strike (1.0 over) against the high guard blocks on roll 24
    // but not on 25, and so does a high strike (1.2) against the low guard. A high strike against
    // the high guard still blocks on 79. Idle, a strike 2.0 over blocks on 79 but not on 80. A
    // height of 1.0 counts as low; 1.2 and 2.0 count as high.
    for (const Case& c : {Case{WetMan::kStateBlockHigh, 1.0f, 24, true, true},
                          Case{WetMan::kStateBlockHigh, 1.0f, 25, false, true},
                          Case{WetMan::kStateBlockHigh, 1.2f, 79, true, false},
                          Case{WetMan::kStateBlockLow, 1.2f, 24, true, false},
                          Case{WetMan::kStateBlockLow, 1.2f, 25, false, false},
                          Case{WetMan::kStateIdle, 2.0f, 79, true, false},
                          Case{WetMan::kStateIdle, 2.0f, 80, false, false}})
    {
        SCOPED_TRACE(testing::Message() << c.state << " " << c.above << " " << c.roll);
        // He stands at 0.8 for the strike: 0.8 + 1.2 is exactly 2 in floats.
        placeHeroine(18.0f, 0.8f + c.above - 1.0f);
        WetMan* man = manAt(20.5f);
        // Put in the guard under test, with a frame to apply it, before his hp is read.
        man->setState(c.state, true);
        frame();
        // Read after the frame, so only this hit's damage is measured.
        const int16_t hp = man->hp;
        // Put back at y 0.8 after the frame, so the strike's height over his feet is exactly
        // c.above.
        man->setPosition({20.5f, 0.8f});
        nextDraw(c.roll);
        man->receiveHit(heroineHit(5));
        EXPECT_EQ(man->lastHitLow, c.low);
        if (c.blocked)
        {
            EXPECT_EQ(man->hp, hp);
            EXPECT_EQ(man->blockCount, 1);
            EXPECT_EQ(man->getVelocityX(), WetMan::kBlockPush) << "pushed away from her";
            // She stands at x 18, left of his 20.5, so a block turns him to face her.
            EXPECT_EQ(man->getFacing(), -1.0f);
            // The guard he ends in follows the strike's height, not the state he began in: in the
            // 1.0 case he moves from the high guard to the low one.
            EXPECT_EQ(man->getState(), c.low ? WetMan::kStateBlockLow : WetMan::kStateBlockHigh);
            EXPECT_EQ(soundCount("enemy_vo_med_hurt_2"), 1u);
        }
        else
        {
            EXPECT_EQ(man->hp, hp - 5);
            EXPECT_EQ(man->getState(), WetMan::kStateHurt);
        }
        // Removes him and her before the next case places both again.
        clearRoom();
    }
}

TEST_F(WetManTest, AStrikeFromAFrameWithoutAnAttackBoxIsLow)
{
    // She is placed 30 up, far over him. With no strike box in her frames, her height decides
    // nothing.
    placeHeroine(18.0f, 30.0f);
    WetMan* man = manAt(20.5f);
    // Roll 0 blocks, and the block comes out low.
    nextDraw(0);
    man->receiveHit(heroineHit(5));
    EXPECT_TRUE(man->lastHitLow);
    EXPECT_EQ(man->getState(), WetMan::kStateBlockLow);
}

TEST_F(WetManTest, ChargeTauntShotsAndTheDownThrustAlwaysHurt)
{
    placeHeroine(18.0f, kFloorY);
    WetMan* man = manAt(20.5f);
    // Both states take the hit at roll 0, a draw that blocks when he is idle, and both stay as
    // they were.
    for (int32_t state : {WetMan::kStateCharge, WetMan::kStateTaunt})
    {
        man->setState(state, true);
        frame();
        const int16_t hp = man->hp;
        nextDraw(0);
        man->receiveHit(heroineHit(2));
        EXPECT_EQ(man->hp, hp - 2);
        EXPECT_EQ(man->getState(), state) << "not interrupted";
    }
    // Back in idle, hitOfKind(3, 2) deals 3. It hurts even at roll 0 and leaves him idle.
    man->setState(WetMan::kStateIdle, true);
    frame();
    const int16_t hp = man->hp;
    nextDraw(0);
    man->receiveHit(hitOfKind(3, 2));
    EXPECT_EQ(man->hp, hp - 3) << "a shot";
    EXPECT_EQ(man->getState(), WetMan::kStateIdle) << "no hurt state from a shot";
    // One hurt voice per hit: the charge hit, the taunt hit and the shot.
    EXPECT_EQ(soundCount("enemy_vo_med_hurt"), 3u);
}

TEST_F(WetManTest, TheSixthBlockLeadsToTheTauntBeforeTheGuardTimeEnds)
{
    placeHeroine(18.0f, kFloorY);
    WetMan* man = manAt(20.5f);
    // Six heroine hits at roll 0, each blocked, with a frame after each.
    for (int i = 0; i < 6; ++i)
    {
        nextDraw(0);
        man->receiveHit(heroineHit(1));
        frame();
    }
    EXPECT_EQ(man->blockCount, 6);
    // The frame after the sixth block starts the taunt.
    frame();
    EXPECT_EQ(man->getState(), WetMan::kStateTaunt);
    // He goes from taunt to charge within 100 frames, and the kiss sound plays once over that
    // span.
    ASSERT_LT(framesUntil(100, [&] { return man->getState() == WetMan::kStateCharge; }), 100);
    EXPECT_EQ(soundCount("enemy_blow_kiss"), 1u);
    frame();
    // One frame into the charge, the block count is back to 0 and he runs left at kChargeSpeed
    // toward her at x 18.
    EXPECT_EQ(man->blockCount, 0);
    EXPECT_EQ(man->getVelocityX(), -WetMan::kChargeSpeed) << "at her";
    EXPECT_EQ(man->movingContactAttack(), 1);
}

TEST_F(WetManTest, LevelWithHerAndUnder30AwayHeTaunts)
{
    struct Case
    {
        float dx, dy;
        bool taunts;
    };
    // At dx -10, a dy of 2 either way taunts and 2.01 does not, so the vertical limit is 2
    // inclusive. Across, 29.9 taunts and 30 does not.
    for (const Case& c : {Case{-10.0f, 2.0f, true}, Case{-10.0f, -2.0f, true}, Case{-10.0f, 2.01f, false},
                          Case{-30.0f, 0.0f, false}, Case{-29.9f, 0.0f, true}})
    {
        SCOPED_TRACE(testing::Message() << c.dx << " " << c.dy);
        // She is placed before he is made: left of him by dx, and above or below by dy.
        placeHeroine(40.5f + c.dx, kFloorY + c.dy);
        WetMan* man = manAt(40.5f);
        // The check below counts a taunt reached within 80 frames as a taunt.
        const int ticks = framesUntil(80, [&] { return man->getState() == WetMan::kStateTaunt; });
        EXPECT_EQ(ticks <= 80, c.taunts);
        clearRoom();
    }
}

TEST_F(WetManTest, DyingHeFadesOver100TicksWithExplosionsAndCallsForHelpOnce)
{
    placeHeroine(18.0f, kFloorY);
    WetMan* man = manAt(20.5f);
    // Taunt is a state in which a heroine hit always hurts, so the 100-damage hit lands without a
    // block and kills him.
    man->setState(WetMan::kStateTaunt, true);
    frame();
    man->receiveHit(heroineHit(100));
    ASSERT_EQ(man->getState(), WetMan::kStateDie);
    // Snd::update runs every frame, so the voices' stopped flags stay current as the blasts follow
    // one another.
    const int gone = framesUntil(200, [&] {
        Snd::update();
        return !alive(man);
    });
    EXPECT_NEAR(gone, 100, 1);
    EXPECT_EQ(soundCount("enemy_vo_callhelp"), 1u);
    const size_t blasts = soundCount("explode_brief");
    EXPECT_GE(blasts, 10u);
    EXPECT_LE(blasts, 25u);
    EXPECT_GE(stoppedCount("explode_brief"), blasts - 1) << "each blast cuts the one before short";
    for (const auto& voice : voicesOf("explode_brief"))
    {
        // Every blast voice's pitch lies between 0.75 and 1.
        EXPECT_GE(voice.params.pitch, 0.75f);
        EXPECT_LE(voice.params.pitch, 1.0f);
    }
}

TEST_F(WetManTest, ABodyOfHalfWidth0Point6PutsTheSecondExplosionOnItsCentreColumn)
{
    writeMan(box(-10, 10, 32, 0)); // 0.625 half width: a = -1, b = 1
    placeHeroine(18.0f, kFloorY);
    WetMan* man = manAt(20.5f);
    // Roll 99 is above every cut in the guard table, so the killing hit is not blocked.
    nextDraw(99);
    man->receiveHit(heroineHit(100));
    // Waits for the second explosion, then compares its x with his body box.
    framesUntil(40, [&] { return man->explosions.count == 2; });
    ASSERT_EQ(man->explosions.count, 2);
    Rect body;
    man->getCollisionBox(body, Collidable::kBoxBody);
    // The body box is read after the hit, so the centre compared is that of the 0.625 body
    // wherever he ends up.
    EXPECT_EQ(man->explosions.position.x, (body.left + body.right) / 2.0f);
}
