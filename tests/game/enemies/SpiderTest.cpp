/*
 * Checks the spider, which hangs from a fixed anchor and repeats Hang, Drop, Down, Fire, Hold,
 * Retract, Hang without its position ever changing; only its body box hangs below. On the sixtieth
 * tick of Down it fires or retracts, depending on how far above the body's centre the heroine is,
 * and its shot flies at her at a fixed slow speed. The fixture records damage numbers through the
 * world's damageNumberSink, loads spider_hp 10, and turns on the camera. A killed spider falls
 * spinning until it leaves the view.
 */
#include "game/effects/Projectile.h"
#include "game/enemies/Spider.h"
#include "tests/game/enemies/WalkerFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{

const std::vector<enemy_test::Clip> kSpiderClips = {{"Idle", 4},    {"Die", 4},           {"Stretch", 12},
                                                    {"Stretched_Attack", 8}, {"Stretched_Idle", 4}, {"Retract", 8}};

// One damage number as the world reported it.
struct ShownNumber
{
    float x, y;
    int32_t value;
    bool critical;
};

class SpiderCycleTest : public walker_test::WalkerTest
{
protected:
    // At 16 pixels per tile, the body box from -40 to -56 pixels spans y 12.5 down to 11.5, so the
    // body's centre is at kAnchorY - 3 = 12.
    static constexpr float kAnchorY = 15.0f;

    SpiderCycleTest()
    {
        // Its body hangs 3 tiles under its anchor; its shot leaves from the body's middle.
        writeSpider(box(-8, 8, -40, -56));
        writeAnim("Spider_Bullet.anim", {{"Idle", 2}}, {box(-2, 2, 2, -2), box(-2, 2, 2, -2), {}});
        placeHeroine(20.0f, kFloorY);
        useCamera();
        // Every number the world reports is appended here, so a test can read its place, value and
        // critical flag.
        world->damageNumberSink = [this](float x, float y, int32_t value, bool critical) {
            numbers.push_back({x, y, value, critical});
        };
        // With hp 10, a two-damage hit leaves 8 and a ten-damage hit kills.
        const char cfg[] = "spider_hp = 10\n";
        Global::loadConfigText(cfg, std::strlen(cfg));
    }

    void writeSpider(datakit::CollisionBox hangingBody)
    {
        // The body fills the first and third slots and the second stays empty. Passing {} empties
        // all of them.
        const enemy_test::Boxes boxes{hangingBody, {}, hangingBody};
        writeAnim("Spider.anim", kSpiderClips, boxes);
        writeWithSpot("Spider.anim", kSpiderClips, boxes, hangingBody);
    }

    Spider* spiderAt(float x)
    {
        auto* spider = new Spider(main, {x, kAnchorY}, nullptr);
        // One frame, so its first state has begun.
        frame();
        return spider;
    }

    // Into the state, and on until the animation state it plays has run t ticks.
    void holdIn(Spider* spider, int32_t state, int32_t animState, uint32_t t)
    {
        spider->setState(state, true);
        const AnimSequencer& anim = spider->getAnimSequencer();
        // Stops when the spider leaves the state on its own, once the animation state has run t
        // ticks, or after 300 frames.
        for (int i = 0; i < 300 && spider->getState() == state && (anim.getState() != animState || anim.getStateTicks() < t); ++i)
            frame();
    }

    std::vector<ShownNumber> numbers;
};

} // namespace

TEST_F(SpiderCycleTest, ItHangsDropsFiresHoldsAndRetracts)
{
    Spider* spider = spiderAt(20.0f);
    EXPECT_EQ(spider->getGravity(), 0.0f);
    std::vector<int32_t> states{spider->getState()};
    // Records each change of state. The seventh entry is the return to Hang, which closes one
    // cycle.
    const int frames = framesUntil(1000, [&] {
        if (states.back() != spider->getState())
            states.push_back(spider->getState());
        return states.size() == 7;
    });
    EXPECT_LT(frames, 1000);
    EXPECT_EQ(states, (std::vector<int32_t>{Spider::kStateHang, Spider::kStateDrop, Spider::kStateDown,
                                            Spider::kStateFire, Spider::kStateHold, Spider::kStateRetract,
                                            Spider::kStateHang}));
    EXPECT_EQ(soundCount("enemy_attack_popgun"), 1u) << "one shot";
    EXPECT_EQ(soundCount("enemy_move_skid"), 1u);
    EXPECT_EQ(soundCount("whoosh_very_short"), 1u);
    EXPECT_EQ(spider->getPosition().y, kAnchorY) << "it never moves";
}

TEST_F(SpiderCycleTest, DownItFiresOrRetractsOnItsSixtiethTick)
{
    struct Case
    {
        const char* what;
        float heroineAbove; // over the centre of its body
        int32_t next;
    };
    // Her y is the body's centre plus heroineAbove. Anything below 3 fires, and 3 or more
    // retracts; the floor case puts her at kFloorY.
    for (const Case& c : {Case{"on the floor", kFloorY - (kAnchorY - 3.0f), Spider::kStateFire},
                          Case{"just under 3 above", 2.99f, Spider::kStateFire},
                          Case{"exactly 3 above", 3.0f, Spider::kStateRetract}})
    {
        SCOPED_TRACE(c.what);
        Spider* spider = spiderAt(20.0f);
        moveHeroine(22.0f, kAnchorY - 3.0f + c.heroineAbove);
        // Held until StretchedIdle has run 59 ticks, one short of the decision.
        holdIn(spider, Spider::kStateDown, Spider::kAnimStretchedIdle, 59);
        EXPECT_EQ(spider->getState(), Spider::kStateDown) << "t = 59";
        frame();
        EXPECT_EQ(spider->getAnimSequencer().getStateTicks(), 60u);
        EXPECT_EQ(spider->getState(), c.next) << "t = 60";
        delete spider;
    }
}

TEST_F(SpiderCycleTest, ItsShotFliesSlowlyAtHerOrStraightDownWhenSheIsOnIt)
{
    // (4, -3) gives the unit vector (0.8, -0.6), so at 0.09375 the velocity is (0.075, -0.05625).
    // (0, 0) has no direction and falls back to straight down, (0, -0.09375).
    for (const auto& [dx, dy] : {std::pair{4.0f, -3.0f}, std::pair{0.0f, 0.0f}})
    {
        SCOPED_TRACE(testing::Message() << dx << " " << dy);
        Spider* spider = spiderAt(20.0f);
        moveHeroine(20.0f + dx, kAnchorY - 3.0f + dy);
        // The shot event is sent directly, so only the aim is checked and not when Fire plays.
        spider->onAnimEvent(Spider::kEventShot, 0);
        ASSERT_EQ(objectsOf<Projectile>().size(), 1u);
        Projectile* shot = objectsOf<Projectile>().front();
        const float length = std::hypot(dx, dy);
        const float ux = length > 0.0f ? dx / length : 0.0f;
        const float uy = length > 0.0f ? dy / length : -1.0f;
        EXPECT_NEAR(shot->getVelocityX(), ux * 0.09375f, 1e-5f);
        EXPECT_NEAR(shot->getVelocityY(), uy * 0.09375f, 1e-5f);
        EXPECT_EQ(shot->getOwnAttack().attackerType, Spider::kEntityType);
        delete shot;
        delete spider;
    }
}

TEST_F(SpiderCycleTest, AHitThatDoesNotKillKeepsItsTimingAndShowsItsNumberAtItsBody)
{
    Spider* spider = spiderAt(20.0f);
    moveHeroine(22.0f, kFloorY);
    holdIn(spider, Spider::kStateDown, Spider::kAnimStretchedIdle, 30);
    HitInfo hit = heroineHit(2);
    // The boosted flag must make the reported number critical.
    hit.flags |= HitInfo::kFlagBoosted;
    spider->receiveHit(hit);
    EXPECT_EQ(spider->getHp(), 8);
    EXPECT_EQ(spider->getState(), Spider::kStateDown);
    ASSERT_EQ(numbers.size(), 1u) << "its own number, not the body's";
    EXPECT_EQ(numbers[0].x, 20.0f);
    EXPECT_EQ(numbers[0].y, kAnchorY - 2.5f) << "the top of its hanging body";
    EXPECT_EQ(numbers[0].value, -2);
    EXPECT_TRUE(numbers[0].critical);
    EXPECT_EQ(soundCount("enemy_vo_med_hurt_2"), 1u);
    // The hit came 30 ticks into Down. Fire still follows 30 frames later, at tick 60, so the hit
    // left the timer alone.
    EXPECT_EQ(framesUntil(100, [&] { return spider->getState() == Spider::kStateFire; }), 30) << "on time";
}

TEST_F(SpiderCycleTest, WithoutABodyInTheFrameItShowsNoNumber)
{
    // Every box is empty, so the hit still takes hp but no number is reported.
    writeSpider({});
    Spider* spider = spiderAt(20.0f);
    spider->receiveHit(heroineHit(1));
    EXPECT_EQ(spider->getHp(), 9);
    EXPECT_TRUE(numbers.empty());
}

TEST_F(SpiderCycleTest, KilledItFallsSpinningWithTheBlowAndIsGoneOffScreen)
{
    // Velocity x is knockback × 0.625 × 0.125, which is 0.0390625 at 0.5. After four frames,
    // rotation is knockback × 0.25 × 4, which is 0.5 at 0.5.
    for (const float knockback : {0.0f, 0.5f})
    {
        SCOPED_TRACE(knockback);
        Spider* spider = spiderAt(20.0f);
        spider->receiveHit(hitOfKind(10, 0, knockback));
        ASSERT_EQ(spider->getState(), Spider::kStateDying);
        EXPECT_EQ(soundCount("enemy_lobs_out_1"), 1u);
        frame();
        EXPECT_EQ(spider->touchMask, 0) << "it falls through the floor";
        EXPECT_FLOAT_EQ(spider->getVelocityX(), knockback * 0.625f * 0.125f);
        frame(3);
        EXPECT_FLOAT_EQ(spider->getRotation(), knockback * 0.25f * 4.0f);
        EXPECT_LT(framesUntil(300, [&] { return !alive(spider); }), 300) << "removed once out of view";
        // Deleted here only if the 300-frame wait ran out.
        if (alive(spider))
            delete spider;
        // Sounds and their play order are cleared so the next round's count starts at zero.
        endSounds();
        audio.playOrder.clear();
    }
}

TEST_F(SpiderCycleTest, AnUnknownAnimStateIsFatal)
{
    Spider* spider = spiderAt(20.0f);
    // The threadsafe style runs the death test in a freshly started copy of the test binary.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Asking the factory for anim state 3 must end the process with this message.
    EXPECT_DEATH(spider->animStateFactory(&spider->getAnimSequencer(), 3),
                 "Spider::animStateFactory\\(\\) - can't create state 3");
}
