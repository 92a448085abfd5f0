/*
 * Tests the orc on the walker fixture, with the heroine on the floor at x 40 and ten hit points
 * loaded from config. orcAt makes an orc and runs one frame; orcWithMarkers makes one from a spawn
 * record whose two marker numbers pick entries from the world's enemy targets as its left and
 * right bounds. The tests follow its flight: take-off up to a set height, then chase, hover, dive
 * and land, with camera pushes on landing. They also cover which hurt clip a hit shows on the
 * ground or in the air, a turn decided by a random draw, and the bone burst once its dying blink
 * ends.
 */
#include "game/effects/BoneExplosion.h"
#include "game/enemies/Orc.h"
#include "game/world/CameraShake.h"
#include "tests/game/enemies/WalkerFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// The clips in file order: the first frame of each follows from the counts.
const std::vector<enemy_test::Clip> kOrcClips = {{"Idle", 4},       {"Walk", 4}, {"GetHit", 4}, {"GetHit_Fly", 4},
                                                 {"Turn", 8},       {"Fly", 8},  {"Land", 4}};
// Clips start where the ones before them end: Idle 4 + Walk 4 puts GetHit at frame 8.
constexpr int32_t kGetHitFirst = 8;
// GetHit_Fly follows GetHit's 4 frames, at 8 + 4 = 12.
constexpr int32_t kGetHitFlyFirst = 12;

class OrcFlightTest : public walker_test::WalkerTest
{
protected:
    OrcFlightTest()
    {
        const datakit::CollisionBox body = box(-8, 8, 24, 0);
        // The body box is given as the first and third boxes, with the second left empty.
        writeAnim("Orc.anim", kOrcClips, {body, {}, body});
        for (int i = 1; i <= 5; ++i)
            writeAnim("Bone_Bits" + std::to_string(i) + ".anim", {{"Idle", 1}}, {});
        placeHeroine(40.0f, kFloorY);
        // Ten points keep single hits of 1 from killing it, while the death test's hit of 10 does.
        const char cfg[] = "orc_hp = 10\n";
        Global::loadConfigText(cfg, std::strlen(cfg));
    }

    Orc* orcAt(float x, float y = kFloorY)
    {
        auto* orc = new Orc(main, {x, y}, nullptr);
        // One frame, so it has had its first update before the test starts.
        frame();
        return orc;
    }

    // The orc its record makes with the two marker numbers.
    Orc* orcWithMarkers(float x, uint8_t p0, uint8_t p1)
    {
        // The creators must be registered before the record can spawn an orc from its entity type.
        registerEnemyCreators();
        AutoStart& record = AutoStart::create(*world, Orc::kEntityType, x, kFloorY, World::kMainPlane, false);
        record.p0 = p0;
        record.p1 = p1;
        record.spawn();
        return dynamic_cast<Orc*>(record.entity);
    }
};

} // namespace

TEST_F(OrcFlightTest, ItsTakeOffEndsOnTheFirstTickAboveFourTilesOverItsPlace)
{
    Orc* orc = orcAt(20.0f);
    EXPECT_EQ(orc->spawnY, kFloorY);
    orc->setState(Orc::kStateTakeOff, true);
    float last = orc->getPosition().y;
    // last keeps the height from the final tick spent taking off, so both sides of the edge can be
    // checked.
    const int frames = framesUntil(100, [&] {
        if (orc->getState() != Orc::kStateTakeOff)
            return true;
        last = orc->getPosition().y;
        return false;
    });
    EXPECT_LT(frames, 100);
    EXPECT_EQ(orc->getState(), Orc::kStateChase);
    EXPECT_GT(orc->getPosition().y - orc->spawnY, Orc::kFlightHeight);
    EXPECT_LE(last - orc->spawnY, Orc::kFlightHeight) << "not a tick later";
    frame();
    EXPECT_TRUE(orc->flying);
    delete orc;

    // Already higher than that, it passes to the chase on its first tick.
    orc = orcAt(20.0f);
    // Six tiles up is already above the flight height, so the very first take-off tick passes to
    // the chase.
    orc->setPosition({20.0f, kFloorY + 6.0f});
    orc->setState(Orc::kStateTakeOff, true);
    frame();
    EXPECT_EQ(orc->getState(), Orc::kStateChase);
}

TEST_F(OrcFlightTest, ItsMarkersBoundItUnlessTheyAgreeOrAreMissing)
{
    // Targets 1 and 2 make a range from 15 to 25, while 2 and 3 share one x.
    world->enemyTargets[1] = {15.0f, kFloorY};
    world->enemyTargets[2] = {25.0f, kFloorY};
    world->enemyTargets[3] = {25.0f, kFloorY};
    struct Case
    {
        const char* what;
        uint8_t p0, p1;
        float left, right;
        bool clamped;
    };
    // Only two different markers bound it: the same x keeps 25 and 25 but does not clamp, and
    // unset or out-of-table numbers leave both bounds at 0 and no clamp.
    const Case cases[] = {
        {"a range", 1, 2, 15.0f, 25.0f, true},
        {"two markers at one x", 2, 3, 25.0f, 25.0f, false},
        {"two missing markers", 7, 8, 0.0f, 0.0f, false},
        {"a number past the table", 40, 255, 0.0f, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Orc* orc = orcWithMarkers(20.0f, c.p0, c.p1);
        ASSERT_NE(orc, nullptr);
        EXPECT_EQ(orc->leftBound, c.left);
        EXPECT_EQ(orc->rightBound, c.right);
        // x 30 is past the right bound, so a bounded orc is pulled back to 25 and marks boundHit.
        orc->setPosition({30.0f, kFloorY});
        frame();
        EXPECT_EQ(orc->getPosition().x, c.clamped ? 25.0f : 30.0f);
        EXPECT_EQ(orc->boundHit, c.clamped);
        delete orc;
    }
}

TEST_F(OrcFlightTest, ItsLandingPushesTheViewThreeTimesOnFramesDivisibleBy3)
{
    Orc* orc = orcAt(20.0f);
    orc->setState(Orc::kStateLand, true);
    CameraShake& shake = *world->getCameraShake();
    std::vector<uint32_t> pushFrames;
    for (int i = 0; i < 20; ++i)
    {
        // A drop in shakeCount marks a tick that pushed the view.
        const uint8_t before = orc->shakeCount;
        const float dy = shake.dy;
        // The frame count is read before the frame, so it is the count of the tick that pushes.
        const uint32_t tickFrame = Global::getFrameCount();
        frame();
        if (orc->shakeCount < before)
        {
            pushFrames.push_back(tickFrame);
            EXPECT_FLOAT_EQ(shake.dy - dy, Orc::kLandingPush);
        }
    }
    ASSERT_EQ(pushFrames.size(), 3u);
    for (uint32_t f : pushFrames)
        EXPECT_EQ(f % 3, 0u) << f;
    // This landing was forced straight from the ground, not reached by a dive.
    EXPECT_EQ(soundCount("break_stones"), 0u) << "only a dive's landing breaks stones";
}

TEST_F(OrcFlightTest, AHitInTheDiveFlinchesOnTheGroundAndInTheChaseInTheAir)
{
    struct Case
    {
        int32_t state;
        int32_t firstFrame;
        int32_t after;
    };
    // A hit in a dive or while walking shows the ground clip (frames 8 to 11) and then takes off
    // again; one in the chase or hover shows the flying clip (12 to 15) and goes back to the
    // chase.
    for (const Case& c : {Case{Orc::kStateDive, kGetHitFirst, Orc::kStateTakeOff},
                          Case{Orc::kStateChase, kGetHitFlyFirst, Orc::kStateChase},
                          Case{Orc::kStateHover, kGetHitFlyFirst, Orc::kStateChase},
                          Case{Orc::kStateWalk, kGetHitFirst, Orc::kStateTakeOff}})
    {
        SCOPED_TRACE(c.state);
        // Five tiles over the floor, so it starts in the air.
        Orc* orc = orcAt(20.0f, kFloorY + 5.0f);
        // The hover comes after the chase, which takes it into the air.
        if (c.state == Orc::kStateHover)
        {
            orc->setState(Orc::kStateChase, true);
            frame();
        }
        orc->setState(c.state, true);
        frame();
        HitInfo hit = heroineHit(1);
        // The no-hurt-state flag is set to show the orc enters its hurt state anyway.
        hit.flags |= HitInfo::kFlagNoHurtState;
        orc->receiveHit(hit);
        EXPECT_EQ(orc->getState(), Orc::kStateHurt) << "whatever the hit's flags";
        // Two frames, so the hurt clip is on screen.
        frame(2);
        const int32_t shown = orc->getAnimSequencer().getShownFrame();
        EXPECT_GE(shown, c.firstFrame);
        EXPECT_LT(shown, c.firstFrame + 4);
        EXPECT_LT(framesUntil(40, [&] { return orc->getState() != Orc::kStateHurt; }), 40);
        EXPECT_EQ(orc->getState(), c.after);
        delete orc;
        // Sounds are ended so each case has free voices; one damage sound per case makes the 4
        // counted at the end.
        endSounds();
    }
    EXPECT_EQ(soundCount("enemy_generic_damage"), 4u);
}

TEST_F(OrcFlightTest, ItChasesHerHoversSixtyTicksAndDivesOntoTheFloor)
{
    Orc* orc = orcAt(20.0f);
    moveHeroine(24.0f, kFloorY);
    orc->setFacing(1.0f);
    // A hit on the ground starts the sequence recorded below, beginning with the hurt state.
    orc->receiveHit(heroineHit(1));
    std::vector<int32_t> states{orc->getState()};
    const int frames = framesUntil(600, [&] {
        // A state is recorded only when it changes, so the list holds each state once, in order.
        if (states.back() != orc->getState())
            states.push_back(orc->getState());
        // The wings' flaps leave voices free for the landing.
        endSounds();
        return orc->getState() == Orc::kStateIdle;
    });
    EXPECT_LT(frames, 600);
    EXPECT_EQ(states, (std::vector<int32_t>{Orc::kStateHurt, Orc::kStateTakeOff, Orc::kStateChase, Orc::kStateHover,
                                            Orc::kStateDive, Orc::kStateLand, Orc::kStateIdle}));
    EXPECT_NEAR(orc->getPosition().x, 24.0f, 0.5f) << "over her";
    EXPECT_EQ(soundCount("break_stones"), 1u);
    EXPECT_GT(soundCount("wing_flap_01") + soundCount("wing_flap_02") + soundCount("wing_flap_03"), 4u);
}

TEST_F(OrcFlightTest, ATurnIdlesOn49AndWalksOn50AfterItsSecondPass)
{
    for (const auto& [roll, next] : {std::pair{49u, Orc::kStateIdle}, std::pair{50u, Orc::kStateWalk}})
    {
        SCOPED_TRACE(roll);
        Orc* orc = orcAt(20.0f);
        orc->setFacing(1.0f);
        orc->setState(Orc::kStateTurn, true);
        // Fixes the turn's next random draw: 49 leads to idling and 50 to walking.
        nextDraw(roll);
        const int frames = framesUntil(100, [&] { return orc->getState() != Orc::kStateTurn; });
        EXPECT_GT(frames, 32 + 24) << "the whole clip, then its first seven frames";
        EXPECT_EQ(orc->getState(), next);
        EXPECT_EQ(orc->getFacing(), -1.0f);
        delete orc;
    }
}

TEST_F(OrcFlightTest, ItSharesTheHaremSoldiersMassAndFriction)
{
    // The orc takes its mass and friction from the HaremSoldier keys.
    const char cfg[] = "HaremSoldier_mass = 7\nHaremSoldier_friction = 0.25\n";
    Global::loadConfigText(cfg, std::strlen(cfg));
    Orc* orc = orcAt(20.0f);
    EXPECT_EQ(orc->mass, 7.0f);
    EXPECT_EQ(orc->friction, 0.25f);
}

TEST_F(OrcFlightTest, KilledItBurstsIntoBonesOnceItsBlinkEnds)
{
    Orc* orc = orcAt(20.0f);
    HitInfo hit = heroineHit(10);
    // Even with knockback on death asked for, the killing blow leaves its speed at 0.
    hit.flags |= HitInfo::kFlagKnockbackOnDeath;
    orc->receiveHit(hit);
    ASSERT_EQ(orc->getState(), Orc::kStateDying);
    EXPECT_EQ(orc->getVelocityX(), 0.0f) << "a killing blow does not push it";
    const int frames = framesUntil(30, [&] { return !alive(orc); });
    // It lasts at least 9 frames, through its blink, and goes with one medium explosion and bones.
    EXPECT_GE(frames, 9) << "after its blink";
    EXPECT_LT(frames, 30);
    EXPECT_EQ(soundCount("explode_medium"), 1u);
    EXPECT_FALSE(objectsOf<Bone>().empty());
}
