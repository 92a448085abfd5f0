// The second form's weapons on their own, drawn from the sample arena's files: where a
// cannonball leaves the arena, its bounces and its harmless flight; a sword's wait, the
// states it hurts in, its drop and sinking; a pistol's orbit, shots, homing cap, trail
// and fade; and that the heroine's blows stop none of them.
#include "game/bosses/GloamlordBall.h"
#include "game/bosses/GloamlordBullet.h"
#include "game/bosses/GloamlordPistol.h"
#include "game/bosses/GloamlordSword.h"
#include "game/effects/AfterImage.h"
#include "game/effects/EffectPlayer.h"
#include "game/world/CameraShake.h"
#include "tests/game/enemies/EnemyFixture.h"
#include "tests/support/sample/BuiltSample.h"
#include "tools/make-sample-data/ArenaRooms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace
{

// Marker 0's x; a ball rolling left or in cannon flight leaves 8 tiles left of it.
constexpr float kWeaponsM0X = 5.0f;
// Marker 2's x; a ball rolling right leaves 8 tiles right of it.
constexpr float kWeaponsM2X = 25.0f;
constexpr float kWeaponsFloor = 2.0f;
// Degrees to radians, for checking the angles that the ball and the pistol use.
constexpr float kWeaponsRadians = 3.14159265f / 180.0f;

class GloamlordWeaponsTest : public enemy_test::EnemyTest
{
protected:
    // Writes only the sample files whose names begin with one of the four weapon prefixes; rfind
    // at position 0 tests for a prefix. The run puff and smoke effects get plain four-frame Idle
    // clips. The heroine starts far right at x 40 and is put on the hit list so the weapons can
    // strike her.
    GloamlordWeaponsTest()
    {
        for (const sample_data::SampleFile& file : sample_data::gloamArena().files)
            for (const char* prefix : {"GloamlordBall.", "GloamlordSword.", "GloamlordPistol.", "Gloamlord_Fireball."})
                if (file.name.rfind(prefix, 0) == 0)
                    write(file.name, sample_test::bytesOf(sample_test::kGlobalVolume, file));
        writeAnim("RunPuff.anim", {{"Idle", 4}}, {});
        writeAnim("Smoke.anim", {{"Idle", 4}}, {});
        world->levelMarkers[0] = {kWeaponsM0X, kWeaponsFloor};
        world->levelMarkers[2] = {kWeaponsM2X, kWeaponsFloor};
        placeHeroine(40.0f, kWeaponsFloor);
        heroine->addToHitList();
    }

    // One frame with her whole, hittable and her feet a tile below the point: the
    // damage of what struck her, 0 for nothing.
    int32_t damageToHerAt(Drawable::Position point)
    {
        // Her feet go one tile below the point, so the point lies inside her body.
        moveHeroine(point.x, point.y - 1.0f);
        heroine->hp = 100;
        heroine->state = 0;
        heroine->invulnerableTicks = 0;
        heroine->hitMemory = {};
        frame();
        int32_t damage = 0;
        for (const HitInfo& hit : heroine->hitMemory)
            if (hit.lifetime > 0)
                damage = hit.damage;
        return damage;
    }

    // Makes a ball at x on the floor with the given volley index and calls one sender on it, such
    // as rollRight or launch.
    GloamlordBall& sentBall(float x, void (GloamlordBall::*send)(), int32_t index = 0)
    {
        auto* ball = new GloamlordBall(main, x, kWeaponsFloor, index, nullptr);
        (ball->*send)();
        return *ball;
    }

    // Kills every effect and runs one frame, so later counts see only new effects.
    void clearEffects()
    {
        for (EffectPlayer* effect : objectsOf<EffectPlayer>())
            effect->kill();
        frame();
    }
};

// The length of the velocity; (0.4, 0) gives 0.4.
float speedOf(const Drawable& d)
{
    return std::hypot(d.getVelocity().x, d.getVelocity().y);
}

} // namespace

// ---- The cannonball ----

TEST_F(GloamlordWeaponsTest, ABallLeavesOnlyPastTheEdgeItRollsTowardAndAFlyingOnePastTheLeft)
{
    struct Case
    {
        const char* what;
        void (GloamlordBall::*send)();
        float x;
        // framesUntil returns 41 here when the ball never goes within 40 frames.
        int gone; // frames until removed; 41: never within 40
    };
    const Case cases[] = {
        {"rolling right past m2.x + 8", &GloamlordBall::rollRight, kWeaponsM2X + 5.0f, 9},
        {"rolling left past m0.x - 8", &GloamlordBall::rollLeft, kWeaponsM0X - 5.0f, 9},
        {"in cannon flight past m0.x - 8", &GloamlordBall::launch, kWeaponsM0X - 5.0f, 5},
        {"rolling right far left of m0", &GloamlordBall::rollRight, kWeaponsM0X - 20.0f, 41},
        {"rolling left far right of m2", &GloamlordBall::rollLeft, kWeaponsM2X + 20.0f, 41},
    };
    for (const Case& c : cases)
    {
        GloamlordBall& ball = sentBall(c.x, c.send);
        EXPECT_EQ(framesUntil(40, [&] { return !alive(&ball); }), c.gone) << c.what;
        if (alive(&ball))
            ball.kill();
        frame();
    }
}

TEST_F(GloamlordWeaponsTest, AVolleysBallsStartAQuarterTurnApartSoTheLastTwoBounceOnTheirFirstTick)
{
    // Ball index n starts n quarter turns along its bounce angle, so its first bounce comes
    // sooner. Indexes 2 and 3 bounce on their first tick.
    const int firstBounce[] = {37, 19, 1, 1};
    CameraShake& shake = *world->getCameraShake();
    for (int32_t index = 0; index < 4; ++index)
    {
        // Clears earlier puffs, so the count of nine below is this ball's row.
        clearEffects();
        const size_t thuds = soundCount("explosion_deep");
        GloamlordBall& ball = sentBall(15.0f, &GloamlordBall::rollRight, index);
        const int bounced = framesUntil(40, [&] { return soundCount("explosion_deep") > thuds; });
        EXPECT_EQ(bounced, firstBounce[index]) << index;
        EXPECT_EQ(objectsOf<EffectPlayer>().size(), 9u) << "a row of puffs, " << index;
        EXPECT_EQ(shake.dx, 0.0f);
        EXPECT_FLOAT_EQ(shake.dy, 0.2f);
        // The height is floorY plus 12 times the sine of the angle before the step. For index 0 on
        // tick 37 the angle is 36×5° = 180°, giving floorY, which is 5. For index 3 on tick 1 the
        // angle is 270°, giving 5 − 12 = −7.
        EXPECT_NEAR(ball.getPosition().y, ball.floorY + 12.0f * std::sin(float(bounced - 1) * 5.0f * kWeaponsRadians +
                                                                       float(index) * 90.0f * kWeaponsRadians),
                    1e-4f)
            << "the height of the angle before the step";
        // The bounce floor sits 3 above the arena floor.
        EXPECT_FLOAT_EQ(ball.floorY, kWeaponsFloor + 3.0f);
        ball.kill();
    }
}

TEST_F(GloamlordWeaponsTest, ABallInCannonFlightHurtsNothingAndCannotBeHitWhileARollingOneHurts)
{
    GloamlordBall& flying = sentBall(15.0f, &GloamlordBall::launch);
    // The first frame also makes the muzzle smoke and the shake checked next.
    EXPECT_EQ(damageToHerAt(flying.getPosition()), 0);
    EXPECT_EQ(objectsOf<EffectPlayer>().size(), 19u) << "the smoke ring at the muzzle";
    const CameraShake& shake = *world->getCameraShake();
    EXPECT_FLOAT_EQ(shake.dx, 0.6f);
    EXPECT_FLOAT_EQ(shake.dy, 0.6f);
    EXPECT_EQ(shake.randomSign, 1);
    // Four more frames on the flying ball, each with her moved onto it, still do no damage.
    for (int tick = 0; tick < 4; ++tick)
        EXPECT_EQ(damageToHerAt(flying.getPosition()), 0) << tick;
    EXPECT_FALSE(flying.isInHitList()) << "no blow can find it";
    EXPECT_EQ(flying.getActiveTouchMask(), 0);
    EXPECT_EQ(flying.getCollisionCategory(), 0);
    flying.kill();
    frame();

    GloamlordBall& rolling = sentBall(15.0f, &GloamlordBall::rollLeft);
    // One frame into rolling, the ball hurts her for 8.
    frame();
    EXPECT_EQ(damageToHerAt(rolling.getPosition()), 8);
}

// ---- The sword ----

TEST_F(GloamlordWeaponsTest, ASwordWaitsItsTimerThenFadesInAndHoversWhereverTheBossSlidesIt)
{
    // For a timer of d, the first visible alpha comes on frame d + 2, so a delay of 5 shows on
    // frame 7. The full alpha and the hover state follow 19 frames later, and the hum plays once.
    for (const int32_t delay : {0, 5, 35})
    {
        auto* sword = new GloamlordSword(main, 15.0f, kWeaponsFloor + 12.0f, nullptr);
        sword->timer = delay;
        const size_t hums = soundCount("env_energy_lowhum");
        EXPECT_EQ(framesUntil(60, [&] { return sword->getAlpha() > 0.0f; }), delay + 2) << delay;
        EXPECT_EQ(soundCount("env_energy_lowhum"), hums + 1);
        EXPECT_EQ(framesUntil(30, [&] { return sword->getState() == GloamlordSword::kStateHover; }), 19);
        EXPECT_FLOAT_EQ(sword->getAlpha(), 1.0f);
        // Once the sword hovers, moving it is enough to set where it hangs. Its x then holds
        // exactly, and its y bobs within 0.5 of its spawn height.
        sword->setPosition({17.8f, sword->getPosition().y});
        for (int tick = 0; tick < 30; ++tick)
        {
            frame();
            EXPECT_FLOAT_EQ(sword->getPosition().x, 17.8f);
            EXPECT_NEAR(sword->getPosition().y, kWeaponsFloor + 12.0f, 0.5f + 1e-5f) << "it bobs";
        }
        sword->kill();
        frame();
    }
}

TEST_F(GloamlordWeaponsTest, ASwordHurtsOnlyFromItsHoverUntilItStartsToFadeThenGoes)
{
    auto* sword = new GloamlordSword(main, 15.0f, kWeaponsFloor + 12.0f, nullptr);
    std::set<int32_t> hurtingStates;
    std::set<int32_t> seen;
    // Each pass runs one frame through damageToHerAt with her placed on the sword, over the
    // sword's whole life, capped at 600 ticks.
    for (int tick = 0; tick < 600 && alive(sword); ++tick)
    {
        const int32_t state = sword->getState();
        seen.insert(state);
        const int32_t damage = damageToHerAt(sword->getPosition());
        if (damage != 0)
        {
            hurtingStates.insert(state);
            EXPECT_EQ(damage, 10);
        }
    }
    EXPECT_FALSE(alive(sword)) << "it fades out and goes";
    // The sword passes through states 9 to 14, and only 11, 12 and 13 do damage, always 10.
    EXPECT_EQ(seen, (std::set<int32_t>{9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(hurtingStates, (std::set<int32_t>{11, 12, 13}));
}

TEST_F(GloamlordWeaponsTest, ADropStopsAtTheMarkerAndSinksByItsLeftoverSpeedBeforeTheStuckTime)
{
    struct Case
    {
        float above; // the drop's start above m0.y + 2.5
        float sink;
    };
    // At full speed the leftover 0.5, 0.3 and 0.1; two slow ticks leave nothing.
    for (const Case c : {Case{20.0f, 0.9f}, Case{0.1f, 0.0f}})
    {
        // The stuck height is the floor plus 2.5, so 4.5.
        const float stuckY = kWeaponsFloor + 2.5f;
        auto* sword = new GloamlordSword(main, 15.0f, stuckY + c.above, nullptr);
        sword->setState(GloamlordSword::kStateDrop, true);
        // The drop stops exactly on the stuck height, then sinks as its fall speed runs out. From
        // 20 above, it sinks 0.5 + 0.3 + 0.1 = 0.9. From 0.1 above it never gains speed and does
        // not sink.
        framesUntil(100, [&] { return sword->getState() == GloamlordSword::kStateStuck; });
        EXPECT_FLOAT_EQ(sword->getPosition().y, stuckY) << c.above;
        framesUntil(10, [&] { return sword->fallSpeed == 0.0f; });
        EXPECT_NEAR(sword->getPosition().y, stuckY - c.sink, 1e-5f) << c.above;
        // Counting from the tick its fall speed hits 0, the sword vanishes on frame 101, and its y
        // does not move meanwhile.
        EXPECT_EQ(framesUntil(200, [&] { return sword->getState() == GloamlordSword::kStateVanish; }), 101)
            << "then 100 ticks stuck";
        EXPECT_NEAR(sword->getPosition().y, stuckY - c.sink, 1e-5f);
        sword->kill();
        frame();
    }
    // One slice sound for each of the two drops.
    EXPECT_EQ(soundCount("scorpgal_slice"), 2u);
}

TEST_F(GloamlordWeaponsTest, TheHeroinesBlowsNeitherStopABallNorASword)
{
    // The ball starts at x 0, 3 tiles short of the edge it rolls toward.
    GloamlordBall& ball = sentBall(kWeaponsM0X - 5.0f, &GloamlordBall::rollLeft);
    auto* sword = new GloamlordSword(main, 15.0f, kWeaponsFloor + 12.0f, nullptr);
    sword->setState(GloamlordSword::kStateHover, true);
    frame();
    for (Collidable* target : std::initializer_list<Collidable*>{&ball, sword})
        EXPECT_EQ(target->receiveHit(heroineHit(10)), Collidable::kHitAccepted);
    frame();
    EXPECT_EQ(ball.getState(), GloamlordBall::kStateRollLeft);
    EXPECT_EQ(sword->getState(), GloamlordSword::kStateHover);
    // Unhit, this ball would go on frame 9. Two frames have already run, which leaves 7.
    EXPECT_EQ(framesUntil(20, [&] { return !alive(&ball); }), 7) << "it rolls on and leaves as an unhit one would";
    EXPECT_LE(framesUntil(300, [&] { return sword->getState() == GloamlordSword::kStateStuck; }), 300)
        << "it drops as ever";
}

// ---- The pistol ----

TEST_F(GloamlordWeaponsTest, AnOrbitingPistolFiresAlongItsBarrelLeadingTheSpinAndAThrownOneNever)
{
    // Pistol index 1 with a spin angle of 30 and a spin speed of 4.
    auto* pistol = new GloamlordPistol(main, 15.0f, 10.0f, 1);
    pistol->spinAngle = 30.0f;
    pistol->spinSpeed = 4.0f;
    frame();
    const float r = 120.0f * kWeaponsRadians;
    // After one frame the barrel points at 120°, and the pistol sits 1.5 from (15, 10) along that
    // angle. y is taken with the sine subtracted, so angles measured up from the x axis point
    // toward smaller y.
    EXPECT_FLOAT_EQ(pistol->getRotation(), r);
    EXPECT_NEAR(pistol->getPosition().x, 15.0f + 1.5f * std::cos(r), 1e-5f);
    EXPECT_NEAR(pistol->getPosition().y, 10.0f - 1.5f * std::sin(r), 1e-5f);

    pistol->fire();
    std::vector<GloamlordBullet*> shots = objectsOf<GloamlordBullet>();
    ASSERT_EQ(shots.size(), 1u);
    const GloamlordBullet& shot = *shots.front();
    // The shot appears 1.2 further along the barrel.
    EXPECT_NEAR(shot.getPosition().x, pistol->getPosition().x + 1.2f * std::cos(r), 1e-5f);
    EXPECT_NEAR(shot.getPosition().y, pistol->getPosition().y - 1.2f * std::sin(r), 1e-5f);
    const float lead = r + 4.0f * kWeaponsRadians;
    // The shot flies at speed 0.1375 along the barrel turned one spin step further, 124° here.
    EXPECT_NEAR(shot.getVelocity().x, 0.1375f * std::cos(lead), 1e-5f);
    EXPECT_NEAR(shot.getVelocity().y, -0.1375f * std::sin(lead), 1e-5f);
    EXPECT_FLOAT_EQ(shot.collisionScale, 0.5f);
    EXPECT_FLOAT_EQ(shot.getScale(), 0.5f);
    EXPECT_EQ(shot.getOwnAttack().attackerType, kEntityType_Gloamlord);

    // Every pistol's shot takes the one shared voice: a new shot ends the last one's.
    auto* other = new GloamlordPistol(main, 15.0f, 10.0f, 3);
    other->fire();
    const auto flanges = voicesOf("explode_small_flange");
    ASSERT_EQ(flanges.size(), 2u);
    EXPECT_TRUE(flanges[0].stopped);
    EXPECT_FALSE(flanges[1].stopped);

    // A thrown pistol's fire makes no bullet and no flange voice. By then, one whoosh has been
    // counted.
    pistol->setState(GloamlordPistol::kStateThrown, false);
    frame();
    const size_t before = objectsOf<GloamlordBullet>().size();
    pistol->fire();
    EXPECT_EQ(objectsOf<GloamlordBullet>().size(), before);
    EXPECT_EQ(voicesOf("explode_small_flange").size(), 2u);
    EXPECT_EQ(soundCount("whoosh_muted_short"), 1u);
}

TEST_F(GloamlordWeaponsTest, APistolHurtsOnContactButItsHitsAreAllInvalid)
{
    auto* pistol = new GloamlordPistol(main, 15.0f, 10.0f, 0);
    frame();
    // The hit is rejected as invalid, and hp stays at 1000.
    EXPECT_EQ(pistol->receiveHit(heroineHit(50)), Collidable::kHitInvalid);
    EXPECT_EQ(pistol->getHp(), 1000);
    // Touching the pistol still hurts her for 8.
    EXPECT_EQ(damageToHerAt(pistol->getPosition()), 8);
}

TEST_F(GloamlordWeaponsTest, AThrownPistolsVelocityOfLengthPointFourBecomesPointOneFiveThenGrowsAgain)
{
    auto* pistol = new GloamlordPistol(main, 15.0f, 10.0f, 0);
    pistol->setState(GloamlordPistol::kStateThrown, false);
    pistol->setVelocity({0.4f, 0.0f});
    // Her aim point is where the pistol stands after this tick's move: no pull.
    moveHeroine(15.4f, 10.0f - GloamlordPistol::kAimAbove);
    frame();
    EXPECT_NEAR(speedOf(*pistol), 0.15f, 1e-5f);
    // With her far to the right at x 60, the speed grows on each of the next two ticks.
    moveHeroine(60.0f, 10.0f);
    float last = speedOf(*pistol);
    for (int tick = 0; tick < 2; ++tick)
    {
        frame();
        EXPECT_GT(speedOf(*pistol), last) << tick;
        last = speedOf(*pistol);
    }
}

TEST_F(GloamlordWeaponsTest, AThrownPistolLeavesAPinkCopyEveryThirdTick)
{
    auto* pistol = new GloamlordPistol(main, 15.0f, 10.0f, 0);
    pistol->setState(GloamlordPistol::kStateThrown, false);
    std::vector<int> madeAt;
    size_t copies = 0;
    for (int tick = 1; tick <= 8; ++tick)
    {
        frame();
        // A tick counts as a copy tick when the number of copies grows; copies come on ticks 1, 4
        // and 7.
        if (objectsOf<AfterImage>().size() > copies)
            madeAt.push_back(tick);
        copies = objectsOf<AfterImage>().size();
    }
    EXPECT_EQ(madeAt, (std::vector<int>{1, 4, 7}));
    const AfterImage& copy = *objectsOf<AfterImage>().front();
    EXPECT_EQ(copy.initialTint, GloamlordPistol::kTrailTint);
    EXPECT_EQ(copy.noWorldTint, 1);
    EXPECT_FLOAT_EQ(copy.getDepth(), GloamlordPistol::kTrailDepth);
    // The newest copy begins at most 0.75 alpha, with the pistol's trail tint and depth and no
    // world tint.
    EXPECT_LE(copy.getAlpha(), 0.75f);
}

TEST_F(GloamlordWeaponsTest, ADismissedPistolKeepsSpinningAtItsLastSpeedAndFadesOutInTwentyTicks)
{
    auto* pistol = new GloamlordPistol(main, 15.0f, 10.0f, 2);
    pistol->spinAngle = 10.0f;
    pistol->spinSpeed = 3.0f;
    frame();
    pistol->dismiss();
    EXPECT_FALSE(pistol->isInHitList());
    frame(5);
    // Five frames after dismissal the rotation is (180 + 10 + 15)°. The 15 is five frames at its
    // last speed of 3.
    EXPECT_NEAR(pistol->getRotation(), (180.0f + 10.0f + 15.0f) * kWeaponsRadians, 1e-5f);
    // The pistol goes 15 frames later, 20 ticks after dismissal in all.
    EXPECT_EQ(framesUntil(40, [&] { return !alive(pistol); }), 15) << "twenty ticks of fading in all";
}
