// The eye plant's parts on their own: the segment tests the beam is built on, the
// beam's hits and wall sparks, the wall switches, the platforms and the sparks' fall,
// in a room with a floor, two walls and the room's rect 0 around them.
#include "game/bosses/EyePlant.h"
#include "game/bosses/EyePlantLaser.h"
#include "game/bosses/EyePlantPlatform.h"
#include "game/bosses/EyePlantSwitch.h"
#include "game/bosses/EyePlantWallParticles.h"
#include "game/world/LevelRecords.h"
#include "game/world/TileCodes.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{

// Top of the floor filled below: rows 0 to 3 are solid, so the heroine stands at y 3 and sparks
// that fall onto the floor come to rest on this line.
constexpr float kPartsFloorY = 3.0f;

// The tests here share one room, set up before any part is made: a floor up to y 3, solid walls
// over x 0..2 and 28..30 with their faces at x 2 and 28, rect 0 spanning 1..29 by 2..29, the
// parts' animation files, and a hittable heroine at x 20 on the floor.
class EyePlantPartsTest : public enemy_test::EnemyTest
{
protected:
    EyePlantPartsTest()
    {
        fillCells(*map, 0, 60, 0, 3, kTile_Block);
        fillCells(*map, 0, 2, 0, 30, kTile_Block);
        fillCells(*map, 28, 30, 0, 30, kTile_Block);
        // The beam throws sparks only while the world has rect 0;
        // WithoutRectZeroTheBeamThrowsNoSparks clears it to show that.
        auto room = std::make_unique<LevelRect>();
        room->id = 0;
        room->left = 1.0f;
        room->right = 29.0f;
        room->bottom = 2.0f;
        room->top = 29.0f;
        world->rects.push_back(std::move(room));
        writeAnim("EyePlantLaser.anim", {{"Start", 2}, {"Idle", 2}, {"End", 2}}, {});
        // The switch clips and the platform clip share one file; box slots 0 and 2 get the same
        // box and slot 1 gets none.
        writeAnim("EyePlant.anim",
                  {{"EyeSwitch_Closed", 2}, {"EyeSwitch_Shrivel", 2}, {"EyeSwitch_Appear", 2},
                   {"EyeSwitch_Idle", 2}, {"EyePlant_Platform", 1}},
                  {box(-8, 8, 16, 0), {}, box(-8, 8, 16, 0)});
        placeHeroine(20.0f, kPartsFloorY);
        heroine->hp = 100;
        // These three settings are what the beam's hit test needs: in the hit list, touchable
        // through mask 0x4, and touch enabled. The struck lambda below shows that dropping the hit
        // list or the mask stops the hit.
        heroine->addToHitList();
        heroine->setCollisionMask(0x4);
        heroine->touchEnabled = 1;
    }

    // A beam firing from (x, y) along degrees (0 = +x, counter-clockwise).
    EyePlantLaser& firingLaser(float x, float y, float degrees)
    {
        auto* laser = new EyePlantLaser(main, x, y);
        // aim takes the direction negated and turned half a turn, so 0 degrees (+x) is passed as
        // -180 and 135 degrees as -315; the tests below call aim in the same form.
        laser->aim({x, y}, -(degrees + 180.0f));
        // Forcing the firing state skips the Start clip; the single frame then gives the beam its
        // first tick of contact, which is when its first spark burst comes.
        laser->setState(EyePlantLaser::kStateFiring, true);
        frame();
        return *laser;
    }

    // Counts the spark bursts alive in the world, whichever beam made them.
    size_t sparkBursts() const { return objectsOf<EyePlantWallParticles>().size(); }
};

} // namespace

// angleDifference(a, b) is the turn from a to b taken the short way: 350 to 10 is +20 rather than
// -340, and 10 to 350 is -20. A half turn comes out as +180 in either direction (0 to 180, 180 to
// 0, -90 to 90).
TEST_F(EyePlantPartsTest, AngleDifferenceIsTheSignedShortestTurn)
{
    struct Case
    {
        float a;
        float b;
        float turn;
    };
    const Case cases[] = {
        {10.0f, 50.0f, 40.0f},   {50.0f, 10.0f, -40.0f},  {350.0f, 10.0f, 20.0f}, {10.0f, 350.0f, -20.0f},
        {-90.0f, 90.0f, 180.0f}, {-10.0f, 10.0f, 20.0f},  {0.0f, 180.0f, 180.0f}, {180.0f, 0.0f, 180.0f},
        {90.0f, 90.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.a << " to " << c.b);
        EXPECT_FLOAT_EQ(EyePlant::angleDifference(c.a, c.b), c.turn);
    }
}

TEST_F(EyePlantPartsTest, SegmentTestsCountCrossingAndTouchingButNotLyingInside)
{
    struct Case
    {
        const char* what;
        Vec2 p1;
        Vec2 p2;
        bool crossesRect; // against the rectangle (0, 4) x (0, 4)
    };
    // Only meeting the rectangle's edges counts: "into" crosses the left edge at x 0 and counts,
    // while a segment or a point lying wholly inside meets no edge and does not.
    const Case cases[] = {
        {"through", {-1.0f, 2.0f}, {5.0f, 2.0f}, true},
        {"into", {-1.0f, 2.0f}, {2.0f, 2.0f}, true},
        {"touching a corner", {-1.0f, 5.0f}, {0.0f, 4.0f}, true},
        {"along an edge", {-1.0f, 4.0f}, {5.0f, 4.0f}, true},
        {"wholly inside", {1.0f, 1.0f}, {3.0f, 3.0f}, false},
        {"wholly outside", {5.0f, 5.0f}, {6.0f, 1.0f}, false},
        {"a point inside", {2.0f, 2.0f}, {2.0f, 2.0f}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(segmentCrossesRect(c.p1, c.p2, 0.0f, 4.0f, 4.0f, 0.0f), c.crossesRect);
    }

    struct Pair
    {
        const char* what;
        Vec2 p1, p2, p3, p4;
        bool meets;
        Vec2 at;
    };
    // The crossing and the end-touching pairs both meet at (2, 2), which is also the point written
    // back.
    const Pair pairs[] = {
        {"crossing", {0, 0}, {4, 4}, {0, 4}, {4, 0}, true, {2, 2}},
        {"touching at an end", {0, 0}, {2, 2}, {2, 2}, {4, 0}, true, {2, 2}},
        {"short of the other", {0, 0}, {1, 1}, {0, 4}, {4, 0}, false, {}},
        {"parallel", {0, 0}, {4, 0}, {0, 1}, {4, 1}, false, {}},
        {"collinear", {0, 0}, {4, 0}, {2, 0}, {6, 0}, false, {}},
    };
    for (const Pair& c : pairs)
    {
        SCOPED_TRACE(c.what);
        // The sentinel (-9, -9) shows whether intersectSegments wrote a point: it has to survive
        // every miss.
        Vec2 at{-9.0f, -9.0f};
        EXPECT_EQ(EyePlantLaser::intersectSegments(c.p1, c.p2, c.p3, c.p4, at), c.meets);
        if (c.meets)
        {
            EXPECT_FLOAT_EQ(at.x, c.at.x);
            EXPECT_FLOAT_EQ(at.y, c.at.y);
        }
        else
            EXPECT_EQ(at.x, -9.0f) << "no point is written";
    }
    // Both edge tests see a touch, and segments on one line count as meeting.
    EXPECT_TRUE(segmentsIntersect({0, 0}, {4, 0}, {2, 0}, {6, 0}));
    EXPECT_TRUE(segmentsIntersect({0, 0}, {2, 2}, {2, 2}, {4, 0}));
    EXPECT_FALSE(segmentsIntersect({0, 0}, {1, 1}, {0, 4}, {4, 0}));
}

TEST_F(EyePlantPartsTest, TheBeamSparksAtTheFloorBeforeAWallEveryElevenTicksOfContact)
{
    // From under the floor line up and to the left: the centre line crosses the floor
    // line (y 3) at x 8, then the left wall line (x 2) at y 9; the floor wins.
    EyePlantLaser& beam = firingLaser(10.0f, 1.0f, 135.0f);
    // firingLaser has already run one tick, so the floor contact at (8, 3) traced above has made
    // its burst.
    ASSERT_EQ(sparkBursts(), 1u) << "the first burst comes on the first tick of contact";
    EyePlantWallParticles* burst = objectsOf<EyePlantWallParticles>()[0];
    EXPECT_NEAR(burst->getPosition().x, 8.0f, 1e-4f);
    EXPECT_NEAR(burst->getPosition().y, 3.0f, 1e-4f);

    // Only the wall: the sparks go right, away from it.
    auto* wallBeam = new EyePlantLaser(main, 10.0f, 10.0f);
    // -(180 + 180) aims it along -x, straight at the left wall face from (10, 10).
    wallBeam->aim({10.0f, 10.0f}, -(180.0f + 180.0f));
    EyePlantWallParticles* wallBurst = nullptr;
    Vec2 at;
    // The beam's full length along its centre line has to reach the wall face x 2 between y 3 and
    // 28, or no wall burst could be made.
    ASSERT_TRUE(EyePlantLaser::intersectSegments({10, 10}, {10 - EyePlantLaser::kLength, 10}, {2, 3}, {2, 28}, at));
    wallBeam->sparkOnWalls();
    for (EyePlantWallParticles* b : objectsOf<EyePlantWallParticles>())
        if (b != burst)
            wallBurst = b;
    ASSERT_NE(wallBurst, nullptr);
    EXPECT_NEAR(wallBurst->getPosition().x, 2.0f, 1e-4f);
    EXPECT_NEAR(wallBurst->getPosition().y, 10.0f, 1e-4f);
    // Both are killed so the counts below see only the first beam's floor bursts.
    wallBeam->kill();
    wallBurst->kill();
    // The first burst came on tick 1 of contact; ten more ticks make none and the eleventh makes
    // the second, an interval of 11.
    frame(10);
    EXPECT_EQ(sparkBursts(), 1u);
    frame();
    EXPECT_EQ(sparkBursts(), 2u) << "the next one 11 ticks after the first";

    // Away from every surface the countdown holds; back on the floor it goes on.
    frame(4);
    const int32_t left = beam.sparkCountdown;
    ASSERT_GT(left, 0);
    // Pointing straight up from (15, 10) keeps the beam off the floor and the walls, so the
    // countdown has to hold its value for all 30 ticks.
    beam.aim({15.0f, 10.0f}, -(90.0f + 180.0f));
    frame(30);
    EXPECT_EQ(beam.sparkCountdown, left);
    // Back on the floor: left more ticks make no burst and the next one does, so a countdown of n
    // sparks on the (n+1)th tick of contact, which matches the 11-tick interval above.
    beam.aim({10.0f, 1.0f}, -(135.0f + 180.0f));
    const size_t before = sparkBursts();
    frame(left);
    EXPECT_EQ(sparkBursts(), before);
    frame();
    EXPECT_EQ(sparkBursts(), before + 1);
}

TEST_F(EyePlantPartsTest, WithoutRectZeroTheBeamThrowsNoSparks)
{
    // Clears every rect, rect 0 among them; the beam at (6, 7) aimed down-left at 225 degrees
    // would otherwise reach the floor or the left wall.
    world->rects.clear();
    firingLaser(6.0f, 7.0f, 225.0f);
    frame(30);
    EXPECT_EQ(sparkBursts(), 0u);
}

TEST_F(EyePlantPartsTest, TheBeamHitsHerOnEveryTickOfOverlapWithANewAttack)
{
    EyePlantLaser& beam = firingLaser(10.0f, 4.0f, 0.0f);
    // One tick of the hit test on her, hittable and alive; whether she took the beam's
    // current attack.
    const auto struck = [&](bool inHitList, uint16_t touchMask) {
        // Each call resets her state, health, invulnerability and hit memory, so an earlier tick's
        // hit cannot block this one; only the hit-list and mask arguments change the outcome.
        heroine->state = 0;
        heroine->hp = 100;
        heroine->touchEnabled = 1;
        heroine->setCollisionMask(touchMask);
        heroine->invulnerableTicks = 0;
        heroine->hitMemory = {};
        if (inHitList)
            heroine->addToHitList();
        else
            heroine->removeFromHitList();
        beam.hitHeroine();
        const int32_t id = beam.getOwnAttack().attackId;
        // She counts as struck only if her hit memory holds a live entry (lifetime above 0) for
        // the attack id the beam carries right now.
        return std::any_of(heroine->hitMemory.begin(), heroine->hitMemory.end(),
                           [id](const HitInfo& h) { return h.attackId == id && h.lifetime > 0; });
    };
    std::vector<int32_t> ids;
    // Three ticks in a row all strike and the id differs each time: the beam takes a new attack
    // every tick, so her memory of the last one never blocks the next.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(struck(true, 0x4)) << "tick " << i;
        ids.push_back(beam.getOwnAttack().attackId);
    }
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[1], ids[2]);

    // Out of the hit list, not touchable by enemies, or out of the beam: no hit.
    EXPECT_FALSE(struck(false, 0x4));
    EXPECT_FALSE(struck(true, 0));
    // -(90 + 180) points the beam straight up from (10, 4), away from her at x 20.
    beam.aim({10.0f, 4.0f}, -(90.0f + 180.0f));
    EXPECT_FALSE(struck(true, 0x4)) << "the beam points up, away from her";
    // Only an edge of the beam grazing her box is enough.
    beam.aim({10.0f, 2.7f}, -(0.0f + 180.0f));
    EXPECT_TRUE(struck(true, 0x4));
}

TEST_F(EyePlantPartsTest, OnlyTheOpenSwitchCanBeStruck)
{
    // The last argument is the global switch this eye sets when struck; it is read back with
    // Global::isSwitchOn(1).
    auto* eye = new EyePlantSwitch(main, 10.0f, 18.0f, 1);
    frame(20);
    EXPECT_EQ(eye->getState(), EyePlantSwitch::kStateShrivelled);
    EXPECT_EQ(eye->getAlpha(), 0.0f) << "it starts shrivelled and invisible";
    EXPECT_FALSE(eye->isInHitList());

    // reappear succeeds only from the shrivelled, invisible state, which the 20 frames above
    // reached.
    EXPECT_TRUE(eye->reappear(false));
    frame();
    EXPECT_EQ(eye->getState(), EyePlantSwitch::kStateAppearing);
    EXPECT_FALSE(eye->reappear(false)) << "only a shrivelled, invisible switch comes back";
    // A hurt while it is still appearing leaves global switch 1 off.
    eye->onHurt(heroineHit(1));
    EXPECT_FALSE(Global::isSwitchOn(1)) << "appearing";

    framesUntil(40, [&] { return eye->getState() == EyePlantSwitch::kStateOpen; });
    ASSERT_EQ(eye->getState(), EyePlantSwitch::kStateOpen);
    frame(); // the state's entry
    EXPECT_TRUE(eye->isInHitList());
    // A hit while open turns global switch 1 on, costs no hit points and plays one punchy impact.
    eye->receiveHit(heroineHit(3));
    EXPECT_TRUE(Global::isSwitchOn(1));
    EXPECT_EQ(eye->getHp(), EyePlantSwitch::kHitPoints) << "it never loses hit points";
    EXPECT_EQ(soundCount("impact_punchy"), 1u);
    frame(2);
    EXPECT_EQ(eye->getState(), EyePlantSwitch::kStateClosed) << "the switch on wins over the shrivel";
    EXPECT_FALSE(eye->isInHitList());
    // The closed switch plays nothing when hurt, so the impact count stays at 1.
    eye->onHurt(heroineHit(1));
    EXPECT_EQ(soundCount("impact_punchy"), 1u) << "closed";

    // Once the switch goes off it opens, remembers the strike and shrivels away.
    Global::setSwitch(1, false);
    frame(2);
    EXPECT_EQ(eye->getState(), EyePlantSwitch::kStateShrivelled);
    eye->onHurt(heroineHit(1));
    EXPECT_FALSE(Global::isSwitchOn(1)) << "shrivelled";
    delete eye;
}

TEST_F(EyePlantPartsTest, AReappearingSwitchIsHighOnlyWhenARandomHeightIsAsked)
{
    auto* eye = new EyePlantSwitch(main, 10.0f, 18.0f, 1);
    frame(20);
    int high = 0;
    for (int i = 0; i < 40; ++i)
    {
        // reappear needs a shrivelled, invisible switch, so each round puts it back there first.
        eye->setState(EyePlantSwitch::kStateShrivelled, true);
        eye->setAlpha(0.0f);
        // Even rounds ask for the fixed low height, odd rounds for a random one.
        ASSERT_TRUE(eye->reappear(i % 2 == 1));
        const float y = eye->getPosition().y;
        if (i % 2 == 0)
            EXPECT_EQ(y, EyePlantSwitch::kLowHeight);
        else
            high += y == EyePlantSwitch::kHighHeight ? 1 : 0;
    }
    // Between 1 and 19 of the 20 random rounds came out high, so both heights were picked.
    EXPECT_GT(high, 0);
    EXPECT_LT(high, 20);
}

TEST_F(EyePlantPartsTest, APlatformRisesHoldsAndSinksThenTurnsItsSwitchOff)
{
    auto* platform = new EyePlantPlatform(main, 10.0f, 8.0f, nullptr);
    // Index 2 ties this platform to global switch 2; the second platform below keeps the index it
    // was built with and does not move.
    platform->platformIndex = 2;
    frame(5);
    EXPECT_EQ(platform->getPosition().y, 8.0f) << "still while its switch is off";

    // Counted by the velocity each tick gives: 48 up, 175 held, 24 down.
    Global::setSwitch(2, true);
    int up = 0, held = 0, down = 0;
    // Runs until the platform has started rising and then stopped raising, at most 400 ticks,
    // sorting each tick by the sign of its vertical velocity.
    for (int i = 0; i < 400 && (up == 0 || platform->raising); ++i)
    {
        frame();
        const float vy = platform->getVelocityY();
        up += vy > 0.0f ? 1 : 0;
        // A tick counts as held only at the top with zero velocity, so the still ticks before
        // switch 2 came on are not counted.
        held += vy == 0.0f && platform->atTop ? 1 : 0;
        down += vy < 0.0f ? 1 : 0;
        if (platform->raising)
        {
            EXPECT_TRUE(Global::isSwitchOn(2)) << "on until it is back, tick " << i;
        }
    }
    // It ends back at y 8, so the 24 ticks down cover the same distance as the 48 up, twice as
    // fast on average.
    EXPECT_EQ(up, 48);
    EXPECT_EQ(held, 175);
    EXPECT_EQ(down, 24);
    EXPECT_FALSE(Global::isSwitchOn(2)) << "turned off once back";
    frame();
    EXPECT_FLOAT_EQ(platform->getPosition().y, 8.0f);
    EXPECT_FALSE(platform->raising);

    // A placed platform obeys no switch.
    auto* placed = new EyePlantPlatform(main, 20.0f, 8.0f, nullptr);
    // All 64 switches on, and the platform without an index still stays at y 8 for 60 ticks.
    for (int id = 0; id < 64; ++id)
        Global::setSwitch(id, true);
    frame(60);
    EXPECT_EQ(placed->getPosition().y, 8.0f);
    // Switches are global state, so they are cleared before the next test.
    Global::clearSwitches();
}

TEST_F(EyePlantPartsTest, ALandedSparkLiesStillBelowTheContactAndFadesAtTheEnd)
{
    // A burst of one spark at (15, 4), one tile above the floor.
    auto* burst = new EyePlantWallParticles(main, {15.0f, 4.0f}, {0.0f, 0.0f}, {0.0f, -0.25f}, 1, 6600);
    ASSERT_EQ(burst->getLiveCount(), 1);
    ChipParticle* spark = nullptr;
    // The burst holds one particle, so the callback leaves spark pointing at it.
    burst->forEachParticle([&](ChipParticle& r) { spark = &r; });
    const uint8_t life = spark->life;
    ASSERT_GE(life, 80);
    framesUntil(60, [&] { return spark->vy == 0.0f && spark->vx == 0.0f; });
    // A spark's position is relative to its burst, so its world height is the burst's y plus the
    // spark's.
    const float restY = burst->getPosition().y + spark->y;
    // At rest it sits on floor y 3, raised by half its size and sunk by kFloorSink.
    EXPECT_NEAR(restY, 3.0f + EyePlantWallParticles::kHalfSize - EyePlantWallParticles::kFloorSink, 0.005f);
    frame(10);
    EXPECT_NEAR(burst->getPosition().y + spark->y, restY, 1e-5f) << "it lies still";
    EXPECT_EQ(spark->alpha, 255);
    // Over its last ticks alpha is life times 8: 240 at life 30, then 8 at life 1 after 29 more
    // ticks.
    framesUntil(100, [&] { return spark->life == 30; });
    EXPECT_EQ(spark->alpha, 30 * 8);
    frame(29);
    EXPECT_EQ(spark->alpha, 8);
    // Two more ticks end its life, and the burst leaves the world once no spark of it is left.
    frame(2);
    EXPECT_FALSE(alive(burst)) << "gone once its sparks are";
}

TEST_F(EyePlantPartsTest, ABurstMadeWithAHundredParticlesLiveHasNoneAndGoes)
{
    // With the global particle count already at 100, the burst's 10 particles get none live and
    // the count does not grow; the empty burst is gone after one frame.
    setParticleCount(100);
    auto* burst = new EyePlantWallParticles(main, {15.0f, 10.0f}, {0.5f, 0.5f}, {0.0f, 0.34375f}, 10, 6600);
    EXPECT_EQ(burst->getLiveCount(), 0);
    EXPECT_EQ(Global::getParticleCount(), 100);
    frame();
    EXPECT_FALSE(alive(burst));
}
