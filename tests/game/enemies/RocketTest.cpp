/*
 * Tests the Rocket marker, which locks on when the heroine passes beneath it within half a tile in
 * x. Each lock-on fires one upward Projectile and moves the marker to the front plane. It hides
 * once "Locked" ends and, in the cases tested, re-arms only during a pit fall or hazard respawn
 * with a low Transition fade. The constructor creates the front plane, sets the fade to 1 and puts
 * the heroine at x 5, away from the marker at 20. hiddenMarker passes her under it and back,
 * leaving a marker that is hidden.
 */
#include "game/app/Global.h"
#include "game/app/Transition.h"
#include "game/effects/Projectile.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/Rocket.h"
#include "game/player/TavessaIds.h"
#include "game/world/AutoStart.h"
#include "game/world/Plane.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

constexpr float kMarkerX = 20.0f;
constexpr float kMarkerY = 20.0f;

class RocketTest : public enemy_test::EnemyTest
{
protected:
    RocketTest()
    {
        // The body's centre is half a tile above the position.
        writeAnim("TutorialRocket.anim", {{"Idle", 2}, {"Locked", 2}}, {box(-8, 8, 16, 0), {}, {}});
        writeAnim("Soldier_Rocket.anim", {{"Idle", 2}}, {box(-4, 4, 8, -8), box(-4, 4, 8, -8), {}});
        world->setPlaneAt(Rocket::kFrontPlane, std::make_unique<Plane>(world.get(), Rocket::kFrontPlane));
        // Transition is set through a static call, so the destructor restores it for the next
        // test.
        Transition::set(1.0f, 1.0f);
        placeHeroine(5.0f, 2.0f);
    }
    ~RocketTest() override { Transition::set(1.0f, 1.0f); }

    Rocket* marker() { return new Rocket(main, {kMarkerX, kMarkerY}, nullptr); }

    // Locks on and plays "Locked" to its end: the marker is hidden.
    Rocket* hiddenMarker()
    {
        Rocket* r = marker();
        frame();
        // One frame beneath it locks it. Moving her back to 5 means the wait below only watches
        // the Locked clip play out to alpha 0.
        moveHeroine(kMarkerX, 2.0f);
        frame();
        moveHeroine(5.0f, 2.0f);
        EXPECT_LE(framesUntil(200, [&] { return r->getAlpha() == 0.0f; }), 200);
        return r;
    }
};

} // namespace

TEST_F(RocketTest, IsBuiltFromItsRecordWithoutHitPointsOrHitList)
{
    registerEnemyCreators();
    AutoStart& record = AutoStart::create(*world, Rocket::kEntityType, kMarkerX, kMarkerY, World::kMainPlane, false);
    record.spawn();
    auto* r = dynamic_cast<Rocket*>(record.entity);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->name, "kEntityType_Rocket");
    EXPECT_EQ(record.respawns, 0);
    EXPECT_FALSE(r->isInHitList());
    EXPECT_EQ(r->getCollisionCategory(), 0);
    EXPECT_EQ(r->touchMask, Rocket::kArmedMask);
    EXPECT_EQ(r->showDamageNumbers, 0);
}

TEST_F(RocketTest, OnlyTheDistanceAcrossArmsIt)
{
    struct Case
    {
        float dx, y;
        bool locks;
    };
    // Lock-on depends on dx alone. At 0.49 it locks even 40 tiles above the marker at y 60. At 0.5
    // it misses at the marker's own height.
    for (const Case& c : {Case{0.0f, 2.0f, true}, Case{0.49f, 2.0f, true}, Case{-0.49f, 60.0f, true},
                          Case{0.5f, kMarkerY, false}, Case{-0.5f, kMarkerY, false}, Case{3.0f, kMarkerY, false}})
    {
        Rocket* r = marker();
        moveHeroine(kMarkerX + c.dx, c.y);
        frame();
        EXPECT_EQ(r->getState() == Rocket::kStateLocked, c.locks) << c.dx << " " << c.y;
        // Each case removes its marker and runs a frame, so the next case starts with one marker.
        r->remove();
        frame();
    }
}

TEST_F(RocketTest, OneRocketPerLockOnFromFifteenBelowTheBodyCentre)
{
    Rocket* r = marker();
    frame();
    moveHeroine(kMarkerX, 2.0f);
    // Thirty frames beneath it still yield one projectile, because a single lock-on fires once.
    frame(30);
    ASSERT_EQ(r->getState(), Rocket::kStateLocked);
    const auto rockets = objectsOf<Projectile>();
    ASSERT_EQ(rockets.size(), 1u) << "she stays under it: still one";
    EXPECT_FLOAT_EQ(rockets[0]->getSpawnPosition().x, kMarkerX);
    // Worked through: 20 plus the 0.5 body-centre offset minus 15 gives a spawn y of 5.5.
    EXPECT_FLOAT_EQ(rockets[0]->getSpawnPosition().y, kMarkerY + 0.5f - 15.0f);
    EXPECT_GT(rockets[0]->getVelocityY(), 0.0f) << "straight up";
    EXPECT_EQ(rockets[0]->getVelocityX(), 0.0f);
    EXPECT_EQ(rockets[0]->getOwnAttack().targetMask, 0x14u) << "aimed at the breakables, not at her";
    EXPECT_EQ(rockets[0]->waterOn, 0);
    EXPECT_EQ(r->getPlane(), world->getPlane(Rocket::kFrontPlane));
}

TEST_F(RocketTest, ItReArmsOnlyInAPitFallOrRespawnUnderACoveredScreen)
{
    struct Case
    {
        int32_t herState;
        float fade;
        bool rearms;
    };
    for (const Case& c : {Case{kTavessaState_PitFall, 0.1f, true}, Case{kTavessaState_HazardRespawn, 0.0f, true},
                          Case{kTavessaState_PitFall, 0.5f, false}, Case{0, 0.0f, false}})
    {
        Rocket* r = hiddenMarker();
        // A hidden marker has a touch mask of 0, so nothing locks it until it re-arms.
        EXPECT_EQ(r->touchMask, 0);
        heroine->state = c.herState;
        Transition::set(c.fade, c.fade);
        frame();
        EXPECT_EQ(r->getState() == Rocket::kStateArmed, c.rearms) << c.herState << " " << c.fade;
        EXPECT_EQ(r->touchMask, c.rearms ? Rocket::kArmedMask : 0);
        EXPECT_EQ(r->getAlpha(), c.rearms ? 1.0f : 0.0f) << "shown again once armed";
        // Resets her state and the fade, and removes the marker and every projectile, so each case
        // counts from zero.
        heroine->state = 0;
        Transition::set(1.0f, 1.0f);
        r->remove();
        for (Projectile* p : objectsOf<Projectile>())
            p->remove();
        frame();
    }
    // Re-armed, it launches again.
    Rocket* r = hiddenMarker();
    heroine->state = kTavessaState_PitFall;
    Transition::set(0.0f, 0.0f);
    frame();
    heroine->state = 0;
    // Once re-armed, passing beneath it locks it again and adds exactly one projectile.
    moveHeroine(kMarkerX, 2.0f);
    const size_t before = objectsOf<Projectile>().size();
    frame(2);
    EXPECT_EQ(r->getState(), Rocket::kStateLocked);
    EXPECT_EQ(objectsOf<Projectile>().size(), before + 1);
}

TEST_F(RocketTest, TheImpactTimerKeepsRunningWhileHiddenAndInAScene)
{
    hiddenMarker();
    // With a cutscene running, 20 manual updates run the impact timer down. One frame with the
    // hidden marker present turns it back on.
    world->cutsceneCount = 1;
    for (int i = 0; i < 20; ++i)
        Global::updateImpactTimer(false);
    ASSERT_FALSE(Global::isImpactTimerActive());
    frame();
    EXPECT_TRUE(Global::isImpactTimerActive());
    world->cutsceneCount = 0;
}

TEST_F(RocketTest, AnUnknownAnimStateIsFatal)
{
    // The threadsafe death-test style re-runs the test binary for the child process instead of
    // forking the current one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Rocket* r = marker();
    // State 9 is not one the factory can build, so the call must abort with this message.
    EXPECT_DEATH(r->animStateFactory(&r->getAnimSequencer(), 9), "Rocket::animStateFactory\\(\\) - can't create state 9");
}
