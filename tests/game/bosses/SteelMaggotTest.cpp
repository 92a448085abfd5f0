// The steel maggot on a 60-tile floor with its four markers: the switch puzzle struck
// by cannon balls through the world's own hit delivery, the tail, the hurt boxes of
// the wrong-order state, the bullet fan, the crawl step and the machine's hold on its
// segments.
#include "game/bosses/SteelMaggot.h"
#include "game/bosses/SteelMaggotPart.h"
#include "game/effects/EffectPlayer.h"
#include "game/effects/EnemySummon.h"
#include "game/world/TileCodes.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace
{

constexpr float kMaggotFloorY = 3.0f;
constexpr float kMaggotMiddleX = 30.0f;
// Slots 0 and 1 are the outer left and right markers, slots 2 and 3 the inner ones; the crawl-step
// cases move slots 0 and 2 as the left stretch's outer and inner ends, and the middle lies between
// 14 and 46.
const Drawable::Position kMaggotMarkers[4] = {{6.0f, 3.0f}, {54.0f, 3.0f}, {14.0f, 3.0f}, {46.0f, 3.0f}};

// A ball of the given attacker type whose half-tile attack box strikes, in the frame
// after it is made, whatever hurt box of the hit list it overlaps.
class MaggotTestBall : public Collidable
{
public:
    // With no anim of its own, the ball's boxes come only from the two overrides below;
    // addToHitList puts it where the world's hit delivery finds it.
    MaggotTestBall(Plane* plane, Position at, int16_t type, int32_t damage) : Collidable(plane, at, nullptr)
    {
        setEntityType(type);
        setAttack(HitInfo{60, damage, 2, 0x2, 0, 0, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1}, true);
        addToHitList();
    }
    void getLocalCollisionBox(Rect& out, uint32_t box) override
    {
        // Only the attack box has area, 0.5 tiles square, so the ball can strike but has nothing
        // to be struck on.
        out = box == kBoxAttack ? Rect{-0.25f, 0.25f, 0.25f, -0.25f} : Rect();
    }
    void getCollisionBox(Rect& out, uint32_t box) override
    {
        getLocalCollisionBox(out, box);
        const Position& p = getPosition();
        // The local box shifted by the position, with top above bottom: a ball at (30, 3.5)
        // strikes over x 29.75 to 30.25 and y 3.25 to 3.75.
        out = box == kBoxAttack ? Rect{out.left + p.x, out.right + p.x, out.top + p.y, out.bottom + p.y} : Rect();
    }
};

class SteelMaggotTest : public enemy_test::EnemyTest
{
protected:
    SteelMaggotTest()
    {
        // Solid blocks over columns 0 to 60 and rows 0 to 3 make the floor the anchor stands on.
        fillCells(*map, 0, 60, 0, 3, kTile_Block);
        // Copied slot for slot into the world's markers, which the crawl step and the open tail's
        // timer read.
        for (size_t i = 0; i < 4; ++i)
            world->levelMarkers[i] = {kMaggotMarkers[i].x, kMaggotMarkers[i].y};
        writeMaggotAnim();
        writeAnim("Soldier_Bullet.anim", {{"Idle", 2}}, {box(-2, 2, 2, -2), box(-2, 2, 2, -2), {}});
        writeAnim("RunPuff.anim", {{"Idle", 4}}, {});
        writeAnim("bossExplosion.anim", {{"Idle", 2}}, {});
        // High above the body: its contact attack never reaches her.
        placeHeroine(kMaggotMiddleX, 20.0f);
        startFight();
    }

    // A new machine whose fight has started: its segments are in the hit list.
    void startFight()
    {
        maggot = new SteelMaggot(main, kMaggotMiddleX, kMaggotFloorY, nullptr);
        // The frame between construction and the state change lets the new machine run once in the
        // room before its fight is entered.
        frame();
        maggot->setState(SteelMaggot::kStateFightStart, true);
        frame();
    }

    // "MaggotMain"": twelve frames with a 2-tile hurt box and an attack box whose centre
    // lies half a tile right of and above the origin, except the three struck-out-of-
    // order frames (9 to 11), which have no attack box.
    void writeMaggotAnim()
    {
        datakit::CollisionFrame boxes{};
        // Box units are 16 to a tile: slot 0 spans -16 to 16 (2 tiles) and slot 1 spans -8 to 24,
        // its centre at 8, half a tile off the origin.
        boxes[0] = box(-16, 16, 16, -16);
        boxes[1] = box(-8, 24, 24, -8);
        boxes[2] = box(-16, 16, 16, -16);
        std::vector<datakit::CollisionFrame> frames(12, boxes);
        // Clearing slot 1 in frames 9 to 11 leaves a segment shown in any of them with no attack
        // box, the case the muzzle test relies on.
        for (size_t f = 9; f < 12; ++f)
            frames[f][1] = {};
        write("SteelMaggot.anim", entity_test::anim(12, {{"MaggotMain", 0, 12}}));
        write("SteelMaggot.kxab", datakit::writeAnimCollision({{"MaggotMain", frames, 0}}));
    }

    // A new machine in the middle of the floor (the old one goes with its segments).
    void freshMaggot()
    {
        // Killing the old machine and running a frame before the new one is made keeps one machine
        // and one set of segments in the room.
        maggot->kill();
        frame();
        startFight();
    }

    // The anchor at x on the floor, in the state (entered this frame).
    void fightAt(float x, int32_t state)
    {
        maggot->setPosition({x, kMaggotFloorY});
        // The state is set after the move, so anything the state takes from the anchor's place
        // sees the new x.
        maggot->setState(state, true);
        frame();
    }

    SteelMaggotPart& part(int32_t index) { return *maggot->segments[size_t(index)]; }

    Rect boxOf(int32_t index, uint32_t which)
    {
        Rect r;
        part(index).getCollisionBox(r, which);
        return r;
    }

    // A ball made at the centre of the segment's hurt box; it strikes in the next frame
    // and is gone after the one after.
    void strike(int32_t index, int16_t attackerType, int32_t damage = 3)
    {
        SteelMaggotPart& target = part(index);
        Rect hurt;
        target.getCollisionBox(hurt, Collidable::kBoxHurt);
        // A segment with no hurt box, such as a lit switch or any switch while the body shakes,
        // still gets a ball at its own position; that ball then strikes nothing.
        const Vec2 at = hurt.isZero() ? Vec2{target.getPosition().x, target.getPosition().y} : hurt.getCenter();
        auto* ball = new MaggotTestBall(main, {at.x, at.y}, attackerType, damage);
        // Two frames per strike: the first delivers the hit, the second removes the killed ball so
        // it cannot strike again.
        frame();
        ball->kill();
        frame();
    }

    // Damage 3 from a cannon ball, for calls to onPartHit that bypass the hit list.
    static HitInfo cannonHit() { return heroineHit(3, kEntityType_CannonBall); }

    SteelMaggot* maggot = nullptr;
};

} // namespace

TEST_F(SteelMaggotTest, SwitchStrikesMoveThePuzzleLightTheSwitchesAndClank)
{
    // The hidden order is set to 2, 3, 1 for every row.
    struct Case
    {
        const char* name;
        int32_t progress;
        int32_t state;
        int32_t segment;
        int16_t attacker;
        bool direct; // told to the machine directly (a switch that has no hurt box then)
        int32_t wantProgress;
        std::set<int32_t> wantLit;
        int32_t wantState;
        int32_t wantFrame; // of the struck segment
        const char* sound; // played by the strike, or null
    };
    constexpr int16_t kBall = kEntityType_CannonBall;
    // With order 2, 3, 1, progress counts matched switches: at 0 segment 2 is next, at 1 segment 3
    // is, so segment 1 there resets progress to 0 and unlights all; at 2 segment 1 is third and
    // lights all three.
    const Case cases[] = {
        {"right", 0, SteelMaggot::kStateCrawlRight, 2, kBall, false, 1, {2}, SteelMaggot::kStateStruckInOrder, 4,
         "ui_techy_confirm"},
        {"third in order", 2, SteelMaggot::kStateCrawlRight, 1, kBall, false, 3, {1, 2, 3},
         SteelMaggot::kStateStruckInOrder, 2, "env_latch_open"},
        {"wrong", 1, SteelMaggot::kStateCrawlRight, 1, kBall, false, 0, {}, SteelMaggot::kStateWrongOrder, 9,
         "action_denied"},
        {"repeated: the lit switch has no hurt box", 1, SteelMaggot::kStateCrawlRight, 2, kBall, false, 1, {2},
         SteelMaggot::kStateCrawlRight, 4, nullptr},
        {"not a cannon ball", 0, SteelMaggot::kStateCrawlRight, 2, 0, false, 0, {}, SteelMaggot::kStateCrawlRight, 3,
         "impact_bounce_metal"},
        {"a cannon ball on the front", 0, SteelMaggot::kStateCrawlRight, 0, kBall, false, 0, {},
         SteelMaggot::kStateCrawlRight, 0, "boss_tank_hatch"},
        {"a ball in 16 finds no hurt box", 0, SteelMaggot::kStateWrongOrder, 2, kBall, false, 0, {},
         SteelMaggot::kStateWrongOrder, 3, nullptr},
        {"right, told in 16", 0, SteelMaggot::kStateWrongOrder, 2, kBall, true, 0, {}, SteelMaggot::kStateWrongOrder,
         3, nullptr},
        {"wrong, told in 17", 1, SteelMaggot::kStateBulletFan, 1, kBall, true, 1, {2}, SteelMaggot::kStateBulletFan,
         1, nullptr},
        {"told at progress 3", 3, SteelMaggot::kStateCrawlRight, 2, kBall, true, 3, {1, 2, 3},
         SteelMaggot::kStateCrawlRight, 4, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each row starts from a new machine so lit switches, progress and state from the previous
        // row do not carry over.
        freshMaggot();
        maggot->order = {2, 3, 1};
        maggot->progress = c.progress;
        fightAt(kMaggotMiddleX, c.state);
        if (c.state == SteelMaggot::kStateBulletFan)
            maggot->setState(c.state, true); // its one tick has passed: told before the next
        // Counts are taken after endSounds, so only sounds the strike itself plays raise them.
        endSounds();
        const size_t hatch = soundCount("boss_tank_hatch");
        const size_t bounce = soundCount("impact_bounce_metal");
        const size_t sound = c.sound ? soundCount(c.sound) : 0;
        if (c.direct)
        {
            HitInfo hit = cannonHit();
            // Progress and state are checked straight after the call, before a frame can move the
            // state on.
            maggot->onPartHit(c.segment, hit);
            EXPECT_EQ(maggot->progress, c.wantProgress);
            EXPECT_EQ(maggot->getState(), c.wantState);
            // The frame lets the segments take up their lit state and frame before the checks
            // below.
            frame();
        }
        else
        {
            strike(c.segment, c.attacker);
            EXPECT_EQ(maggot->progress, c.wantProgress);
            EXPECT_EQ(maggot->getState(), c.wantState);
        }
        // Segments 1 to 3 are the switches; each must be lit exactly when the row lists it.
        for (int32_t s = 1; s <= 3; ++s)
            EXPECT_EQ(part(s).getState() == SteelMaggotPart::kStateLit, c.wantLit.count(s) == 1) << "segment " << s;
        EXPECT_EQ(part(c.segment).getFrame(), c.wantFrame);
        if (c.sound)
        {
            EXPECT_GT(soundCount(c.sound), sound) << c.sound;
        }
        const std::string played = c.sound ? c.sound : "";
        // Beyond the row's own sound, the hatch and the metal bounce each rise by exactly one when
        // they are the row's sound and by zero otherwise, so no stray clank passes.
        EXPECT_EQ(soundCount("boss_tank_hatch") - hatch, played == "boss_tank_hatch" ? 1u : 0u);
        EXPECT_EQ(soundCount("impact_bounce_metal") - bounce, played == "impact_bounce_metal" ? 1u : 0u);
    }
}

TEST_F(SteelMaggotTest, TheThirdSwitchOpensTheTailWhichAloneTakesDamage)
{
    maggot->order = {2, 3, 1};
    fightAt(kMaggotMiddleX, SteelMaggot::kStateCrawlRight);
    // Segment 5 is the tail; while closed, a 10-damage ball at its place leaves the machine's hit
    // points whole.
    strike(5, 0, 10);
    EXPECT_EQ(maggot->getHp(), SteelMaggot::kHitPoints) << "the closed tail is out of the hit list";
    EXPECT_FALSE(part(5).isInHitList());

    for (int32_t s : {2, 3, 1})
        strike(s, kEntityType_CannonBall);
    ASSERT_EQ(maggot->tailMode, SteelMaggot::kTailOpen);
    // The tail joins the hit list one frame after it opens.
    frame();
    EXPECT_TRUE(part(5).isInHitList());
    EXPECT_FLOAT_EQ(maggot->crawlStep(), SteelMaggot::kOpenStep) << "it slows while open";

    const size_t numbers = world->getFloatingNumberCount();
    // Once open, the tail passes the 10 damage to the machine: its hit points fall by 10, it
    // enters the hurt state and one floating number of -10 appears.
    strike(5, 0, 10);
    EXPECT_EQ(maggot->getHp(), SteelMaggot::kHitPoints - 10);
    EXPECT_EQ(maggot->getState(), SteelMaggot::kStateHurt);
    ASSERT_EQ(world->getFloatingNumberCount(), numbers + 1);
    EXPECT_EQ(world->getFloatingNumbers().back().value, -10);
    EXPECT_EQ(part(0).getHp(), 1) << "a segment's own hit points never drop";
    EXPECT_EQ(part(5).getHp(), 1);
}

TEST_F(SteelMaggotTest, TheOpenTailsTimeRunsOnlyInsideTheArenaAndItsClosingReshufflesTheOrder)
{
    // The wrong-order state holds the machine in place for 81 ticks.
    fightAt(kMaggotMiddleX, SteelMaggot::kStateWrongOrder);
    maggot->tailMode = SteelMaggot::kTailOpen;
    frame();
    // More than 300 ticks left, so the five-frame counts below cannot run the timer out.
    ASSERT_GT(maggot->tailOpenTimer, 300);

    // The tail follows the anchor in the frame after it moves.
    const float outside[] = {kMaggotMarkers[0].x + 5.0f, kMaggotMarkers[1].x + 20.0f};
    for (float x : outside)
    {
        maggot->setPosition({x, kMaggotFloorY});
        // This frame lets the tail catch up with the moved anchor before the timer is read.
        frame();
        const int32_t left = maggot->tailOpenTimer;
        frame(5);
        EXPECT_EQ(maggot->tailOpenTimer, left) << "anchor at " << x;
    }
    maggot->setPosition({kMaggotMiddleX, kMaggotFloorY});
    frame();
    const int32_t left = maggot->tailOpenTimer;
    frame(5);
    // Back at the middle, five frames take five ticks off the timer.
    EXPECT_EQ(maggot->tailOpenTimer, left - 5);

    maggot->progress = 3;
    // With one tick left, the next frame closes the tail; the second frame gives the closing its
    // effects.
    maggot->tailOpenTimer = 1;
    endSounds();
    const size_t splats = soundCount("foley_splat_small");
    frame(2);
    EXPECT_EQ(maggot->tailMode, SteelMaggot::kTailClosed);
    // Closing resets progress from 3 to 0 and plays one splat.
    EXPECT_EQ(maggot->progress, 0);
    EXPECT_EQ(soundCount("foley_splat_small"), splats + 1);
    frame();
    // The tail leaves the hit list a frame after it closes.
    EXPECT_FALSE(part(5).isInHitList());
    // Only the contents are checked: after the reshuffle the order still holds 1, 2 and 3.
    const std::set<int32_t> order(maggot->order.begin(), maggot->order.end());
    EXPECT_EQ(order, (std::set<int32_t>{1, 2, 3}));
}

TEST_F(SteelMaggotTest, OnlyTheFrontKeepsAHurtBoxWhileTheWrongOrderShakesTheBody)
{
    // Progress 1 with order 2, 3, 1 means segment 2 is lit.
    maggot->order = {2, 3, 1};
    maggot->progress = 1;
    fightAt(kMaggotMiddleX, SteelMaggot::kStateCrawlRight);
    for (int32_t i = 0; i < SteelMaggot::kSegmentCount; ++i)
        EXPECT_EQ(boxOf(i, Collidable::kBoxHurt).hasArea(), i != 2) << "crawling: only the lit switch has none, " << i;

    // Entering the wrong-order state takes every hurt box but the front's; the attack boxes stay.
    fightAt(kMaggotMiddleX, SteelMaggot::kStateWrongOrder);
    for (int32_t i = 0; i < SteelMaggot::kSegmentCount; ++i)
    {
        EXPECT_EQ(boxOf(i, Collidable::kBoxHurt).hasArea(), i == 0) << "segment " << i;
        EXPECT_TRUE(boxOf(i, Collidable::kBoxAttack).hasArea()) << "it still hurts on contact, " << i;
    }
}

TEST_F(SteelMaggotTest, TheWrongOrderEndsInThirteenBulletsFannedUpFromTheMiddleSegment)
{
    fightAt(kMaggotMiddleX, SteelMaggot::kStateWrongOrder);
    // framesUntil counts 80 frames after the one fightAt ran, so the bullet fan starts on the
    // state's 81st tick.
    EXPECT_EQ(framesUntil(200, [&] { return maggot->getState() == SteelMaggot::kStateBulletFan; }), 80)
        << "the 81st tick of the state";
    // No bullet exists before the fan's own tick.
    EXPECT_TRUE(objectsOf<EnemySummon>().empty());
    const Drawable::Position muzzle = maggot->getSegmentMuzzle(2);
    EXPECT_FLOAT_EQ(muzzle.x, part(2).getPosition().x - 0.5f) << "its attack box's centre, mirrored as it faces right";
    EXPECT_FLOAT_EQ(muzzle.y, part(2).getPosition().y + 1.5f);
    // The fan's tick fires the bullets.
    frame();

    const std::vector<EnemySummon*> bullets = objectsOf<EnemySummon>();
    ASSERT_EQ(bullets.size(), 13u);
    std::set<int32_t> degrees;
    for (EnemySummon* bullet : bullets)
    {
        const Drawable::Position v = bullet->getVelocity();
        // Each bullet moves 5/16 of a tile a tick.
        EXPECT_NEAR(std::hypot(v.x, v.y), 5.0f / 16.0f, 1e-5f);
        EXPECT_GE(v.y, -1e-6f) << "never downward";
        // Each direction rounded to whole degrees, collected to compare with the expected fan.
        degrees.insert(int32_t(std::lround(std::atan2(v.y, v.x) * 180.0 / 3.14159265358979)));
        // It left from the muzzle along its velocity.
        const Drawable::Position d{bullet->getPosition().x - muzzle.x, bullet->getPosition().y - muzzle.y};
        // A zero cross product puts the bullet on the line through the muzzle along its velocity;
        // the non-negative dot product puts it ahead of the muzzle, not behind.
        EXPECT_NEAR(d.x * v.y - d.y * v.x, 0.0f, 1e-4f);
        EXPECT_GE(d.x * v.x + d.y * v.y, -1e-5f);
        // Every bullet hits for 4.
        EXPECT_EQ(bullet->getOwnAttack().damage, 4);
        EXPECT_EQ(bullet->offscreenGrace, SteelMaggot::kBulletOffscreenTicks - 1) << "one tick off screen so far";
    }
    std::set<int32_t> fan;
    // 0 to 180 in steps of 15 gives 13 angles, one for each of the 13 bullets, so no two bullets
    // share a direction.
    for (int32_t a = 0; a <= 180; a += 15)
        fan.insert(a);
    EXPECT_EQ(degrees, fan) << "from +x through +y to -x";
    // One tick after the fan, the machine crawls right again.
    EXPECT_EQ(maggot->getState(), SteelMaggot::kStateCrawlRight) << "crawling on the way it faces";
}

TEST_F(SteelMaggotTest, WithoutAnAttackBoxTheMiddleSegmentsOwnPlaceTakesTheMuzzleAndTheDamageNumber)
{
    fightAt(kMaggotMiddleX, SteelMaggot::kStateStruckInOrder);
    // flashWrong shows segment 2 in a frame with no attack box, as the assert confirms.
    part(2).flashWrong();
    ASSERT_TRUE(boxOf(2, Collidable::kBoxAttack).isZero());
    const Drawable::Position at = part(2).getPosition();
    const Drawable::Position muzzle = maggot->getSegmentMuzzle(2);
    // With no attack box to centre on, the muzzle sits at the segment's own x and 1.5 tiles above
    // it.
    EXPECT_FLOAT_EQ(muzzle.x, at.x);
    EXPECT_FLOAT_EQ(muzzle.y, at.y + 1.5f);

    HitInfo hit = heroineHit(7);
    // The machine's own takeDamage puts its floating number at segment 2's place, holding the
    // damage as a negative value.
    maggot->takeDamage(hit);
    const World::FloatingNumber& number = world->getFloatingNumbers().back();
    EXPECT_FLOAT_EQ(number.x, at.x);
    EXPECT_FLOAT_EQ(number.y, at.y);
    EXPECT_EQ(number.value, -7);
}

TEST_F(SteelMaggotTest, TheCrawlStepSpeedsUpOverTheEdgeStretchesOnlyWhereTheyHaveALength)
{
    struct Case
    {
        const char* name;
        float outerLeft;
        float innerLeft;
        float x;
        bool open;
        float step;
    };
    const Case cases[] = {
        {"middle", 6.0f, 14.0f, 30.0f, false, 0.1875f},
        {"middle, tail open", 6.0f, 14.0f, 30.0f, true, 0.0625f},
        {"halfway over the left stretch", 6.0f, 14.0f, 10.0f, false, 0.1875f + 0.140625f},
        {"past the outer marker", 6.0f, 14.0f, 0.0f, false, 0.1875f + 0.28125f},
        {"halfway over the right stretch", 6.0f, 14.0f, 50.0f, false, 0.1875f + 0.140625f},
        {"a stretch of length 0", 14.0f, 14.0f, 10.0f, false, 0.1875f},
        {"crossed markers", 20.0f, 14.0f, 10.0f, true, 0.0625f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // All rows set slots 0 and 2, so one row's markers never leak into the next.
        world->levelMarkers[0].x = c.outerLeft;
        world->levelMarkers[2].x = c.innerLeft;
        maggot->tailMode = c.open ? SteelMaggot::kTailOpen : SteelMaggot::kTailClosed;
        maggot->setPosition({c.x, kMaggotFloorY});
        // crawlStep is read without a frame: it works from the anchor's current x, the markers and
        // the tail mode.
        EXPECT_FLOAT_EQ(maggot->crawlStep(), c.step);
    }
}

TEST_F(SteelMaggotTest, RunPuffsFlyEveryOtherFrameOverTheEdgesAndNeverInTheMiddle)
{
    fightAt(kMaggotMiddleX, SteelMaggot::kStateCrawlRight);
    const int32_t counter = maggot->puffCounter;
    frame(20);
    // Twenty frames in the middle add no puff.
    EXPECT_EQ(maggot->puffCounter, counter) << "the middle";
    // At x 47, one past the inner right marker, the anchor is over the right edge stretch.
    fightAt(kMaggotMarkers[3].x + 1.0f, SteelMaggot::kStateCrawlRight);
    const int32_t atEdge = maggot->puffCounter;
    frame(20);
    // Twenty frames over the edge add ten puffs: one every other frame.
    EXPECT_EQ(maggot->puffCounter, atEdge + 10);
    bool puffed = false;
    for (EffectPlayer* effect : objectsOf<EffectPlayer>())
        puffed = puffed || effect->getScale() == 2.0f;
    EXPECT_TRUE(puffed);
}

TEST_F(SteelMaggotTest, TheMachineCrawlsOutPastAnEdgeByFourTilesAndTurns)
{
    // Starting on the outer right marker, crawling right.
    fightAt(kMaggotMarkers[1].x, SteelMaggot::kStateCrawlRight);
    ASSERT_LT(framesUntil(400, [&] { return maggot->getState() == SteelMaggot::kStateCrawlLeft; }), 401);
    // At the turn the tail, segment 5, stands between 4 and 5 tiles past the outer marker.
    EXPECT_GT(part(5).getPosition().x, kMaggotMarkers[1].x + 4.0f);
    EXPECT_LT(part(5).getPosition().x, kMaggotMarkers[1].x + 5.0f);
    frame();
    // The frame after the turn has the front left of segment 4.
    EXPECT_LT(part(0).getPosition().x, part(4).getPosition().x) << "the front leads to the left now";
    EXPECT_EQ(part(0).getFacing(), 1.0f);
}

TEST_F(SteelMaggotTest, TheMachineHoldsItsSegmentsAndLetsThemGoWithIt)
{
    // Far from the heroine, the segments stay: they are not despawned by distance.
    moveHeroine(kMaggotMiddleX, 3.0f);
    // The anchor at x -40, far from the heroine at the middle.
    fightAt(-40.0f, SteelMaggot::kStateWrongOrder);
    // One update and cleanup pass, so any object killed in it is deleted before the checks.
    world->update();
    world->deleteKilledObjects();
    for (int32_t i = 0; i < SteelMaggot::kSegmentCount; ++i)
        EXPECT_TRUE(alive(maggot->segments[size_t(i)])) << i;

    // A segment the room removes leaves its slot empty; the machine goes on without it.
    SteelMaggotPart* front = maggot->segments[0];
    front->kill();
    frame(3);
    // After the removed front is gone, its slot reads null.
    EXPECT_EQ(maggot->segments[0], nullptr);

    // The machine's end takes its segments with it.
    const auto parts = maggot->segments;
    maggot->kill();
    frame();
    maggot = nullptr;
    for (SteelMaggotPart* p : parts)
    {
        // Slot 0 is already null here and is skipped.
        if (p)
        {
            EXPECT_FALSE(alive(p));
        }
    }

    // A segment without a machine does nothing: no boxes, no reaction to hits.
    auto* orphan = new SteelMaggotPart(main, 20.0f, kMaggotFloorY, nullptr);
    orphan->addToHitList();
    frame();
    Rect hurt;
    orphan->getCollisionBox(hurt, Collidable::kBoxHurt);
    EXPECT_TRUE(hurt.isZero());
    // The hit is accepted yet changes nothing: its hit points stay at 1 after the frame.
    EXPECT_EQ(orphan->receiveHit(cannonHit()), Collidable::kHitAccepted);
    frame();
    EXPECT_EQ(orphan->getHp(), 1);
}

TEST_F(SteelMaggotTest, TheDefeatOpensTheTailOutOfReachAndTakesTheSegmentsOutOfTheHitList)
{
    maggot->order = {2, 3, 1};
    fightAt(kMaggotMiddleX, SteelMaggot::kStateCrawlRight);
    for (int32_t s : {2, 3, 1})
        strike(s, kEntityType_CannonBall);
    // A frame for the open tail to join the hit list.
    frame();
    // A single hit for all the machine's hit points.
    strike(5, 0, SteelMaggot::kHitPoints);
    ASSERT_LE(maggot->getHp(), 0);
    // Forty frames for the defeat to take hold.
    frame(40);
    EXPECT_EQ(maggot->getState(), Boss::kStageDefeated);
    EXPECT_EQ(maggot->tailMode, SteelMaggot::kTailOpen);
    for (int32_t i = 0; i < SteelMaggot::kSegmentCount; ++i)
        EXPECT_FALSE(part(i).isInHitList()) << i;
    HitInfo late = heroineHit(5);
    maggot->onPartHit(SteelMaggot::kTail, late);
    frame();
    // The late hit on the tail, told to the machine directly, does not restart or leave the
    // defeat.
    EXPECT_EQ(maggot->getState(), Boss::kStageDefeated) << "a late hit on the open tail leaves the defeat running";
}
