// The spider's fight: its phases, its choice of attacks and markers, its moves on the
// ceiling, its drops and the cameo's hold of the shared countdown.
#include "game/bosses/SpiderBossFirePlume.h"
#include "game/player/TavessaIds.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityTypes.h"
#include "tests/game/bosses/SpiderFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using boss_test::kSpiderFloorY;
using boss_test::SpiderTest;
using boss_test::TestSpider;

// Each call takes a new attack id from Collidable::nextAttackId, so no two strikes share one; only
// the damage varies between calls.
HitInfo strike(int32_t damage)
{
    HitInfo hit{60, damage, 0, 0x2, 0, 0, {0.0f, 0.0f}, {0.25f, 0.5f}, 0, 0, -1};
    hit.attackId = Collidable::nextAttackId();
    return hit;
}

} // namespace

// While the heroine's state is dead, a strike leaves HP and state untouched. Once her state is
// cleared, the same 5 points land and the spider turns to hurt.
TEST_F(SpiderTest, AHitWhileTheHeroineIsDeadChangesNothing)
{
    TestSpider& s = spider();
    heroine->state = kTavessaState_Dead;
    s.setState(SpiderBoss::kStateMove, true);
    frame();
    s.receiveHit(strike(5));
    frame();
    EXPECT_EQ(s.getHp(), SpiderBoss::kHitPoints);
    EXPECT_EQ(s.getState(), SpiderBoss::kStateMove);
    heroine->state = 0;
    s.receiveHit(strike(5));
    EXPECT_EQ(s.getHp(), SpiderBoss::kHitPoints - 5);
    EXPECT_EQ(s.getState(), SpiderBoss::kStateHurt);
    // With 5 points lost, the default speed is 1 + 5/375, about 1.0133.
    EXPECT_FLOAT_EQ(s.getMultiAnim()->getDefaultSpeed(), 1.0f + 5.0f / 375.0f) << "faster as it weakens";
}

// From the cases: 281 stays in phase 0 and 280 enters phase 1, 93 stays in phase 1 and 92 enters
// phase 2, and a fall from phase 0 straight to 50 only reaches phase 1.
TEST_F(SpiderTest, OnePhasePerHitAtTheThresholdsAndAPhaseChangeStartsWithEggs)
{
    struct Case
    {
        int32_t phaseBefore;
        int16_t hpAfter;
        int32_t phaseAfter;
    };
    const Case cases[] = {{0, 281, 0}, {0, 280, 1}, {0, 50, 1}, {1, 93, 1}, {1, 92, 2}, {2, 10, 2}};
    TestSpider& s = spider();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hpAfter);
        s.phase = c.phaseBefore;
        s.attackKind = SpiderBoss::kAttackDrop;
        s.dropCount = 2;
        // HP starts one above the target, so strike(1) leaves exactly hpAfter; for example, 281
        // falls to 280.
        s.setHp(int16_t(c.hpAfter + 1));
        HitInfo hit = strike(1);
        s.takeDamage(hit);
        EXPECT_EQ(s.phase, c.phaseAfter);
        const bool changed = c.phaseAfter != c.phaseBefore;
        // A phase change resets the kind to minions and the drop count to 0, and the next choice
        // is an egg. Without a change, the preset drop kind and count of 2 survive the hit.
        EXPECT_EQ(s.attackKind, changed ? SpiderBoss::kAttackMinions : SpiderBoss::kAttackDrop);
        EXPECT_EQ(s.dropCount, changed ? 0 : 2);
        if (changed)
        {
            s.chooseNextAttack();
            EXPECT_EQ(s.getState(), SpiderBoss::kStateEgg);
        }
    }
}

// Cycles read off the cases: phase 0 only drops; phase 1 does three drops, one fireball and two
// eggs; phase 2 does three drops, two fireballs and four eggs. Each cycle then restarts with
// drops.
TEST_F(SpiderTest, CyclesOfDropsFireballsAndEggsByPhase)
{
    struct Case
    {
        int32_t phase;
        const char* order; // D drop, F fireball, E egg
    };
    const Case cases[] = {{0, "DDDDDDD"}, {1, "DDDFEEDDDF"}, {2, "DDDFFEEEEDDD"}};
    TestSpider& s = spider();
    for (const Case& c : cases)
    {
        s.phase = c.phase;
        s.attackKind = SpiderBoss::kAttackDrop;
        // Zeroed counters and the drop kind start each phase at the head of its cycle, whatever
        // the previous case left.
        s.dropCount = s.fireCount = s.minionCount = 0;
        std::string seen;
        for (size_t i = 0; c.order[i]; ++i)
        {
            s.chooseNextAttack();
            const int32_t state = s.getState();
            seen += state == SpiderBoss::kStateDrop ? 'D' : state == SpiderBoss::kStateFireball ? 'F' : 'E';
        }
        EXPECT_EQ(seen, c.order) << c.phase;
    }
}

// For each marker the spider may hang over, 200 shuffles must never put that marker first in the
// list.
TEST_F(SpiderTest, AFreshDropListNeverStartsUnderTheSpider)
{
    TestSpider& s = spider();
    for (const int32_t under : {3, 4, 1, 5, 6})
    {
        s.setPosition({world->levelMarkers[size_t(under)].x, s.getPosition().y});
        for (int i = 0; i < 200; ++i)
        {
            s.shuffleDropMarkers();
            ASSERT_NE(s.dropMarkers[0], under);
        }
    }
}

// A plume with a long delay stays out of the hit list, stays invisible and lets the spider leave
// its move. One with no delay joins the hit list within two frames and holds the spider at move
// step 1 until it is killed.
TEST_F(SpiderTest, NoAttackIsChosenWhileAFireballOrARisenPlumeIsInTheHitList)
{
    TestSpider& s = spider();
    enter(SpiderBoss::kStateMove);
    // Step 1 is the point of the move after which, in this test, the spider leaves the move state.
    framesUntil(300, [&] { return s.stateStep == 1; });
    ASSERT_EQ(s.stateStep, 1);
    auto* waiting = new SpiderBossFirePlume(main, 12.0f, kSpiderFloorY, nullptr);
    waiting->setDelay(500, 0);
    frame();
    EXPECT_FALSE(waiting->isInHitList()) << "a waiting plume is harmless";
    EXPECT_EQ(waiting->getAlpha(), 0.0f);
    EXPECT_NE(s.getState(), SpiderBoss::kStateMove) << "a waiting plume does not hold the spider";

    // A plume burning long, risen before the spider arrives.
    auto* risen = new SpiderBossFirePlume(main, 12.0f, kSpiderFloorY, nullptr);
    risen->setDelay(0, 50);
    frame(2);
    EXPECT_TRUE(risen->isInHitList());
    s.setState(SpiderBoss::kStateMove, true);
    framesUntil(300, [&] { return s.stateStep == 1; });
    frame(3);
    EXPECT_EQ(s.getState(), SpiderBoss::kStateMove);
    EXPECT_EQ(s.stateStep, 1);
    risen->kill();
    frame(2);
    EXPECT_NE(s.getState(), SpiderBoss::kStateMove);
}

// Marker 6 lies at x 30 and the spider at marker 1's x of 20, so this is a 10-tile move. Entering
// it clears the flag and plays no scream, yet the tween still gets a positive duration.
TEST_F(SpiderTest, TheLongMoveAfterAScreamIsSilent)
{
    TestSpider& s = spider();
    s.attackKind = SpiderBoss::kAttackDrop;
    s.dropCount = 0;
    s.dropMarkers = {6, 3, 1, 4, 5}; // 10 tiles from marker 1
    s.screamed = true;
    enter(SpiderBoss::kStateMove);
    EXPECT_FALSE(s.screamed);
    EXPECT_EQ(soundCount("spider_scream"), 0u);
    EXPECT_GT(s.moveTween.duration, 0.0f);
}

// The rise comes after more than 30 and at most 400 frames, with one stomp and the spider on the
// floor. Once the move starts again, it is back at the ceiling.
TEST_F(SpiderTest, ADropStompsOnceThenTheSpiderClimbsBack)
{
    TestSpider& s = spider();
    enter(SpiderBoss::kStateDrop);
    const int ticks = framesUntil(400, [&] { return s.getState() == SpiderBoss::kStateRise; });
    ASSERT_LE(ticks, 400);
    EXPECT_GT(ticks, 30) << "the anticipation holds it on the floor after the 0.4 s drop";
    EXPECT_EQ(soundCount("foley_stomp_med"), 1u);
    EXPECT_NEAR(s.getPosition().y, s.floorY, 0.01f);
    framesUntil(400, [&] { return s.getState() == SpiderBoss::kStateMove; });
    EXPECT_NEAR(s.getPosition().y, s.ceilingY, 0.01f);
}

// The spider spawns at marker 1's x, so a list led by marker 1 reaches step 1 in the frame that
// enters the move.
TEST_F(SpiderTest, AMoveToItsOwnXOrOverAnEmptySpanTakesNoTime)
{
    TestSpider& s = spider();
    s.attackKind = SpiderBoss::kAttackDrop;
    s.dropCount = 0;
    s.dropMarkers = {1, 3, 4, 5, 6};
    enter(SpiderBoss::kStateMove);
    EXPECT_EQ(s.stateStep, 1) << "already there";
    // Markers 3 and 6 on one x: every move is instant, none divides by the span.
    world->levelMarkers[6].x = world->levelMarkers[3].x;
    // Marker 5, at x 25, now leads. With markers 3 and 6 sharing an x, the spider still stands at
    // x 25 with step 1 after a single frame.
    s.dropMarkers = {5, 3, 4, 1, 6};
    s.setState(SpiderBoss::kStateMove, true);
    frame();
    EXPECT_EQ(s.stateStep, 1);
    EXPECT_EQ(s.getPosition().x, world->levelMarkers[5].x);
}

// The cameo's intro runs without a cutscene. It waits at step 1 on the global countdown and goes
// to step 6 once that is zeroed. A second zeroing takes it to step 2 with a scream, then it climbs
// over 16 tiles above its spawn to step 3, still in battle start.
TEST_F(SpiderTest, TheCameoHoldsTheCountdownThenClimbsOut)
{
    // A record with p0 of 1 gives the cameo spider, with a trigger distance of 10.
    AutoStart& record = AutoStart::create(*world, kEntityType_SpiderBoss, 20.0f, 14.0f, World::kMainPlane, false);
    record.p0 = 1;
    TestSpider& s = spider(&record);
    ASSERT_TRUE(s.cameo);
    EXPECT_EQ(s.triggerDistance, 10.0f);
    heroine->setPosition({s.getPosition().x - 2.0f, kSpiderFloorY});
    framesUntil(200, [&] { return s.introIdle; });
    ASSERT_TRUE(s.introIdle);
    EXPECT_EQ(world->cutsceneCount, 0);
    frame(100);
    EXPECT_NE(Global::getFrameCountdown(), 0) << "held against the world's decrement";
    EXPECT_EQ(s.introStep, 1);
    Global::setFrameCountdown(0);
    frame(2);
    EXPECT_EQ(s.introStep, 6) << "on to its fire";
    framesUntil(300, [&] { return s.introIdle; });
    Global::setFrameCountdown(0);
    frame();
    EXPECT_EQ(s.introStep, 2);
    EXPECT_GT(soundCount("spider_scream"), 0u);
    const float start = s.spawnPosition.y;
    framesUntil(600, [&] { return s.introStep == 3; });
    EXPECT_EQ(s.introStep, 3);
    EXPECT_GT(s.getPosition().y, start + 16.0f) << "out of sight above";
    EXPECT_EQ(s.getState(), SpiderBoss::kStageBattleStart);
}

namespace
{

// Plane 8 brightens by 2 a step and Plane 7 by 4, the spider by 1: all of them are at
// full light while the intro still holds the fight.
class SpiderIntroLightTest : public boss_test::SpiderTest
{
protected:
    // Plane 8 is set white first to show that creating the spider darkens it. The loop then
    // watches the low byte of the spider's tint until the whole tint is white, within 2000 frames
    // and before the fight starts.
    void expectFullLightBeforeTheFight(bool withPlane7)
    {
        world->setPlaneAt(8, std::make_unique<Plane>(world.get(), 8));
        world->setPlaneAt(7, withPlane7 ? std::make_unique<Plane>(world.get(), 7) : nullptr);
        world->getPlane(8)->tint = 0xFFFFFF;
        boss_test::TestSpider& s = spider();
        EXPECT_EQ(world->getPlane(8)->tint, 0x000000u) << "unlit at the start";
        EXPECT_EQ(s.getMultiAnim()->getTint(), 0x000000u);
        heroine->setPosition({s.getPosition().x - 2.0f, boss_test::kSpiderFloorY});
        uint32_t lastBody = 0;
        bool oneStepAtATime = true;
        const int frames = framesUntil(2000, [&] {
            const uint32_t body = s.getMultiAnim()->getTint() & 0xFF;
            // In unsigned arithmetic, a fall from 5 to 4 gives 4 - 5, a huge value above 1. So the
            // check catches any dimming as well as any jump of more than 1.
            oneStepAtATime = oneStepAtATime && body - lastBody <= 1;
            lastBody = body;
            return s.getMultiAnim()->getTint() == 0xFFFFFFu;
        });
        ASSERT_LT(frames, 2000) << "it came to full light";
        EXPECT_TRUE(oneStepAtATime);
        EXPECT_EQ(s.getState(), SpiderBoss::kStageBattleStart) << "before the fight";
        EXPECT_EQ(world->getPlane(8)->tint, 0xFFFFFFu);
        if (withPlane7)
        {
            EXPECT_EQ(world->getPlane(7)->tint, 0xFFFFFFu);
        }
    }
};

} // namespace

TEST_F(SpiderIntroLightTest, TheIntroBrightensItAndBothBackgroundsFromBlackBeforeTheFight)
{
    expectFullLightBeforeTheFight(true);
}

TEST_F(SpiderIntroLightTest, ARoomWithoutPlane7BrightensTheRest)
{
    expectFullLightBeforeTheFight(false);
}

// With rect 0 built from 18, 22, 5 and 7, the spider spawned at (20, 14) should end on (20, 6): 8
// tiles at 0.0625 a tick takes 128 ticks. Without the rect, it stays put.
TEST_F(SpiderTest, DefeatedItDriftsToTheCentreOfRect0OrStaysWithoutIt)
{
    for (const bool withRect : {true, false})
    {
        SCOPED_TRACE(withRect ? "rect 0" : "no rect 0");
        world->rects.clear();
        if (withRect)
            world->rects.push_back(std::make_unique<LevelRect>(LevelRect{0, -1, 18.0f, 22.0f, 5.0f, 7.0f}));
        TestSpider& s = spider();
        const Drawable::Position start = s.getPosition();
        s.setState(SpiderBoss::kStageDefeated, false);
        frame();
        const Drawable::Position first = s.getPosition();
        if (!withRect)
        {
            frame(100);
            EXPECT_EQ(s.getPosition().x, start.x);
            EXPECT_EQ(s.getPosition().y, start.y);
        }
        else
        {
            EXPECT_NEAR(std::hypot(first.x - start.x, first.y - start.y), 0.0625f, 1e-4f) << "a sixteenth a tick";
            framesUntil(400, [&] { return s.getPosition().x == 20.0f && s.getPosition().y == 6.0f; });
            EXPECT_EQ(s.getPosition().x, 20.0f) << "it lands on the centre";
            EXPECT_EQ(s.getPosition().y, 6.0f);
        }
        s.kill();
        frame();
    }
}

TEST_F(SpiderTest, RemovedInAnyStateItTakesNoStepWithoutItsPuppet)
{
    // Its removal releases the puppet at once; the frame it goes in still runs its steps.
    for (const int32_t state : {int32_t(SpiderBoss::kStageDefeated), int32_t(SpiderBoss::kStateHurt),
                                int32_t(SpiderBoss::kStateDrop), int32_t(SpiderBoss::kStateMove),
                                int32_t(SpiderBoss::kStateRise)})
    {
        SCOPED_TRACE(state);
        TestSpider& s = spider();
        s.setState(state, false);
        frame();
        // The address is kept to ask the world, after the frame, whether the object is still
        // alive.
        Object* const removed = &s;
        s.remove();
        EXPECT_EQ(s.getMultiAnim(), nullptr);
        frame();
        EXPECT_EQ(world->isObjectAlive(removed), nullptr) << "gone at the end of the frame";
    }
}
