/*
 * Drives Swaglog objects through their climb, slide-down and wait cycle in a test world with a
 * two-row floor, checking timings, sounds, dust and camera shake. The fixture writes a short
 * animation with a two-tile body, and each test builds a log, advances frames and reads its state
 * and position back. Tests that build several logs delete each log and the heroine themselves
 * before building the next.
 */
#include "game/effects/DustParticles.h"
#include "game/enemies/Swaglog.h"
#include "game/world/World.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

namespace
{

class SwaglogTest : public enemy_test::EnemyTest
{
protected:
    SwaglogTest()
    {
        // Two tiles tall on its position.
        const datakit::CollisionBox body = box(-8, 8, 32, 0);
        // The same body box fills all three collision slots, so the log has the same extent
        // whichever slot is read.
        writeAnim("Swaglog.anim", {{"Climb", 4}, {"SlideDown", 2}}, {body, body, body});
        // The floor: rows 0 and 1, its top at y 2.
        fillCells(*map, 0, 60, 0, 2, kTile_Block);
    }

    Swaglog* logAt(float x, float y) { return new Swaglog(main, {x, y}, nullptr); }

    size_t dustCount()
    {
        size_t n = 0;
        // A failed dynamic_cast yields null, so each drawable adds 1 if it is dust and 0
        // otherwise.
        for (Drawable* d = world->getFirstDrawable(); d; d = d->getDrawableNext())
            n += dynamic_cast<DustParticles*>(d) != nullptr;
        return n;
    }
};

} // namespace

TEST_F(SwaglogTest, TheStompShakesByTheHeroinesDistanceNeverHarderThanAtOneTile)
{
    struct Case
    {
        float distance;
        float shake;
    };
    // The expected shakes are equal at distances 0, 0.5 and 1 and fall to a tenth at 10. That fits
    // a shake of one over the distance, with anything under one tile counted as one.
    for (const Case& c : {Case{0.0f, 0.5714286f}, Case{0.5f, 0.5714286f}, Case{1.0f, 0.5714286f},
                          Case{10.0f, 0.0571429f}})
    {
        SCOPED_TRACE(c.distance);
        placeHeroine(10.0f + c.distance, 2.0f);
        heroine->hurtCategory = 0; // the log lands on her unharmed
        *world->getCameraShake() = CameraShake{};
        // The shake is reset just above so the value read after landing comes from this stomp
        // alone. Starting at y 4, two tiles above the floor top, gives the log room to slide
        // before it lands.
        Swaglog* log = logAt(10.0f, 4.0f);
        frame();
        // Forced straight into the slide so the test does not wait out a climb.
        log->setState(Swaglog::kStateSlideDown, false);
        const size_t dust = dustCount();
        // A result past 30 counts as the log never reaching its wait state.
        ASSERT_LE(framesUntil(30, [&] { return log->getState() == Swaglog::kStateWait; }), 30);
        EXPECT_NEAR(world->getCameraShake()->dx, c.shake, 1e-5f);
        EXPECT_NEAR(world->getCameraShake()->dy, c.shake, 1e-5f);
        EXPECT_EQ(log->getPosition().y, 2.0f) << "on the floor";
        // Exactly one new dust effect appears per landing.
        EXPECT_EQ(dustCount(), dust + 1);
        delete log;
        delete heroine;
        // Clearing the player lets the next case's placeHeroine start with no heroine.
        world->setPlayer(nullptr);
    }
    // One stomp sound per case, four in all.
    EXPECT_EQ(soundCount("enemy_stomp"), 4u);
}

TEST_F(SwaglogTest, AFreeClimbLastsItsDrawThenSlidesLandsWaitsAndClimbsAgain)
{
    placeHeroine(30.0f, 2.0f);
    // Heard all the way up.
    listener.x = 10.0f;
    listener.y = 35.0f;
    Swaglog* log = logAt(10.0f, 2.0f);
    frame();
    ASSERT_EQ(log->getState(), Swaglog::kStateClimb);
    EXPECT_EQ(log->getVelocityY(), Swaglog::kClimbSpeed);
    // stateTimer is read one tick into the climb, so adding one gives back the drawn length. For a
    // draw of 400 it reads 399, and the slide comes 399 frames later.
    const int drawn = log->stateTimer + 1;
    EXPECT_GE(drawn, 300);
    EXPECT_LT(drawn, 500);
    EXPECT_EQ(framesUntil(600, [&] { return log->getState() == Swaglog::kStateSlideDown; }), drawn - 1);
    // One whoosh as the climb ends.
    EXPECT_EQ(soundCount("whoosh_very_short"), 1u);
    framesUntil(600, [&] { return log->getState() == Swaglog::kStateWait; });
    // The listener moves back down to the floor so the whoosh of the next climb is heard.
    listener.y = 2.0f;
    frame();
    const int wait = log->stateTimer + 1;
    EXPECT_GE(wait, 70);
    EXPECT_LT(wait, 75);
    EXPECT_EQ(framesUntil(100, [&] { return log->getState() == Swaglog::kStateClimb; }), wait - 1);
    EXPECT_EQ(soundCount("whoosh_very_short"), 2u);
}

TEST_F(SwaglogTest, ASolidTileAtItsTopOnTheFirstTickSlidesItAtOnce)
{
    placeHeroine(30.0f, 2.0f);
    // The ceiling row 6: the log's top at 4 + 2 is in it.
    fillCells(*map, 0, 60, 6, 7, kTile_Block);
    Swaglog* log = logAt(10.0f, 4.0f);
    frame();
    // Checked after the very first tick: no climbing happens at all.
    EXPECT_EQ(log->getState(), Swaglog::kStateSlideDown);
}

TEST_F(SwaglogTest, HitsAndTheSceneNeverChangeItsCourse)
{
    placeHeroine(30.0f, 2.0f);
    Swaglog* log = logAt(10.0f, 2.0f);
    // Enough hp that a 1-point blow leaves it alive.
    log->hp = 5;
    frame(3);
    EXPECT_EQ(log->receiveHit(heroineHit(1)), Collidable::kHitAccepted);
    frame();
    EXPECT_EQ(log->getState(), Swaglog::kStateClimb);
    EXPECT_EQ(log->getVelocityY(), Swaglog::kClimbSpeed);

    const uint16_t timer = log->stateTimer;
    const float y = log->getPosition().y;
    // While a cutscene runs the log holds still: neither its timer nor its height moves across 50
    // frames.
    world->cutsceneCount = 1;
    frame(50);
    EXPECT_EQ(log->stateTimer, timer);
    EXPECT_EQ(log->getPosition().y, y);
    world->cutsceneCount = 0;
    frame();
    EXPECT_GT(log->getPosition().y, y) << "climbs on";
}
