// The spider's minions, fireball and fire plumes: the early kills it counts, how a
// killed egg flies off, the fire wave's extent and its sounds.
#include "game/bosses/SpiderBossFirePlume.h"
#include "game/bosses/SpiderBossMinion.h"
#include "game/bosses/SpiderFireball.h"
#include "tests/game/bosses/SpiderFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

using boss_test::kSpiderFloorY;
using boss_test::SpiderTest;
using boss_test::TestSpider;

// Only the knockback x and the attacker's x vary between calls; each hit takes a new attack id.
HitInfo killingHit(float knockbackX, float attackerX)
{
    HitInfo hit{60, 5, 0, 0x2, 0, 0, {attackerX, kSpiderFloorY}, {knockbackX, 0.5f}, 0, 0, -1};
    hit.attackId = Collidable::nextAttackId();
    return hit;
}

} // namespace

// From the cases: a kill while the egg falls, lies or hatches counts toward minionKills, while a
// kill while walking or after the spider's HP reaches 0 does not. Ten counted kills unlock
// PestControl once, at the tenth.
TEST_F(SpiderTest, EarlyKillsCountTowardPestControlWalkingOrAfterTheSpidersDeathNot)
{
    struct Case
    {
        int32_t state;
        bool spiderDead;
        bool counts;
    };
    const Case cases[] = {
        {SpiderBossMinion::kStateFalling, false, true}, {SpiderBossMinion::kStateLying, false, true},
        {SpiderBossMinion::kStateHatching, false, true}, {SpiderBossMinion::kStateWalk, false, false},
        {SpiderBossMinion::kStateFalling, true, false},
    };
    TestSpider& s = spider();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        // HP 0 is how the test makes the spider dead.
        s.setHp(c.spiderDead ? 0 : SpiderBoss::kHitPoints);
        s.minionKills = 0;
        auto* minion = new SpiderBossMinion(main, 12.0f, kSpiderFloorY, &s, nullptr);
        minion->setState(c.state, true);
        minion->onKilled(killingHit(0.0f, 0.0f));
        EXPECT_EQ(s.minionKills, c.counts ? 1u : 0u);
        minion->kill();
        frame();
    }
    s.setHp(SpiderBoss::kHitPoints);
    s.minionKills = 0;
    const auto pestControl = [&] {
        return std::count(achievements.unlocked.begin(), achievements.unlocked.end(), "PestControl");
    };
    // Each minion is killed in the state it is created in, and every one of these kills counts.
    for (int i = 1; i <= 10; ++i)
    {
        auto* minion = new SpiderBossMinion(main, 12.0f, kSpiderFloorY, &s, nullptr);
        minion->onKilled(killingHit(0.0f, 0.0f));
        minion->kill();
        EXPECT_EQ(pestControl(), i == 10 ? 1 : 0) << i;
    }
}

// After its spider is killed and a frame has passed, killing the minion still leaves it in the
// killed state.
TEST_F(SpiderTest, AMinionWhoseSpiderIsGoneCountsItAsDead)
{
    TestSpider& s = spider();
    auto* minion = new SpiderBossMinion(main, 12.0f, kSpiderFloorY + 2.0f, &s, nullptr);
    frame();
    s.kill();
    frame();
    minion->onKilled(killingHit(0.0f, 0.0f));
    frame();
    EXPECT_EQ(minion->getState(), Collidable::kStateKilled);
}

// From the cases, only a lying egg keeps its y. The direction points away from the attacker: -1
// with the attacker at 20 and +1 at 5, against an egg at 12. A nonzero knockback x is taken whole
// instead, as with 0.3.
TEST_F(SpiderTest, AnEggKilledLyingKeepsItsPlaceOthersAreCentredAndThrownAwayFromTheAttacker)
{
    struct Case
    {
        int32_t state;
        float knockbackX;
        float attackerX;
        bool keepsPlace;
        float direction;
    };
    const Case cases[] = {
        {SpiderBossMinion::kStateLying, 0.0f, 20.0f, true, -1.0f},
        {SpiderBossMinion::kStateFalling, 0.0f, 5.0f, false, 1.0f},
        {SpiderBossMinion::kStateFalling, 0.3f, 20.0f, false, 0.3f},
    };
    TestSpider& s = spider();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        // A falling egg in the air, a lying one on the floor.
        const float above = c.state == SpiderBossMinion::kStateFalling ? 3.0f : 0.0f;
        auto* minion = new SpiderBossMinion(main, 12.0f, kSpiderFloorY + above, &s, nullptr);
        minion->setState(c.state, true);
        frame(2);
        ASSERT_EQ(minion->getState(), c.state);
        const float y = minion->getPosition().y;
        minion->onKilled(killingHit(c.knockbackX, c.attackerX));
        EXPECT_EQ(minion->getPosition().y == y, c.keepsPlace);
        EXPECT_EQ(minion->deathDirection, c.direction);
        frame();
        // On the next frame, the x velocity is the direction times 0.078125: -0.078125, 0.078125
        // and 0.0234375 for the three cases, with collisions off.
        EXPECT_EQ(minion->getVelocity().x, c.direction * 0.078125f);
        EXPECT_EQ(minion->getCollisionCategory(), 0);
        minion->kill();
        frame();
    }
}

// An egg 3 tiles up falls, hatches and walks within 300 frames. Two frames after the spider's kind
// turns to fire it flees, and it is gone within 2000 frames.
TEST_F(SpiderTest, AMinionHatchesWalksAndFleesOffScreenOnceTheSpiderTurnsToFire)
{
    TestSpider& s = spider();
    auto* minion = new SpiderBossMinion(main, 12.0f, kSpiderFloorY + 3.0f, &s, nullptr);
    minion->enableGravity();
    framesUntil(300, [&] { return minion->getState() == SpiderBossMinion::kStateWalk; });
    ASSERT_EQ(minion->getState(), SpiderBossMinion::kStateWalk);
    s.attackKind = SpiderBoss::kAttackFire;
    frame(2);
    EXPECT_TRUE(minion->fleeing);
    EXPECT_EQ(framesUntil(2000, [&] { return !alive(minion); }) <= 2000, true) << "it runs off the screen";
}

// From the cases: a burst at 38 lies past the last plume at 37, so no plume stands at its floored
// x, while at 37.9 and 20.5 one does. Every other plume waits 70 plus 2 per tile from the impact,
// so one at 23 after an impact at 20 waits 76.
TEST_F(SpiderTest, TheBurstSpreadsFromBeyondMarker0ToBeyondMarker2AndNotPastIt)
{
    struct Case
    {
        float x;
        size_t plumes;
        bool impact;
    };
    // Markers 0 and 2 stand at 4 and 36: plumes run from 3 up to 37.
    const Case cases[] = {{20.5f, 35, true}, {38.0f, 35, false}, {37.9f, 35, true}, {4.0f, 34, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        auto* fireball = new SpiderFireball(main, c.x, kSpiderFloorY, 0.0f, -1.0f, SpiderFireball::spiderParams(), 0, "", 0);
        // explode() bursts the fireball where it was made, without waiting for it to fall.
        fireball->explode();
        std::vector<SpiderBossFirePlume*> plumes = objectsOf<SpiderBossFirePlume>();
        EXPECT_EQ(plumes.size(), c.plumes);
        // Plumes stand on whole x values, so the impact plume is the one at the floored burst x.
        const float fx = std::floor(c.x);
        bool impact = false;
        for (SpiderBossFirePlume* plume : plumes)
        {
            EXPECT_LT(plume->getPosition().x, 38.0f);
            EXPECT_GT(plume->getPosition().x, 2.0f);
            if (plume->getPosition().x == fx)
            {
                impact = true;
                EXPECT_EQ(plume->delay, 0);
                EXPECT_EQ(plume->repeats, 2);
            }
            else
            {
                EXPECT_EQ(plume->delay, 70 + 2 * int32_t(std::fabs(plume->getPosition().x - fx)));
                EXPECT_EQ(plume->repeats, 0);
            }
            plume->kill();
        }
        EXPECT_EQ(impact, c.impact);
        fireball->kill();
        frame();
    }
}

// Falling from y 10, the fireball is gone within 120 frames with one slam sound. The plumes stand
// at marker 1's y of 3 and all burn out within 600 frames, with the fire wave and rocket sounds
// played once in all.
TEST_F(SpiderTest, AFallingFireballBurstsOnTheFloorAndOnlyTheImpactPlumePlaysTheWaveOnce)
{
    auto* fireball = new SpiderFireball(main, 20.5f, 10.0f, 0.0f, -1.0f, SpiderFireball::spiderParams(), 0, "", 0);
    framesUntil(120, [&] { return !alive(fireball); });
    EXPECT_FALSE(alive(fireball));
    EXPECT_EQ(soundCount("env_slam_sweep"), 1u);
    ASSERT_FALSE(objectsOf<SpiderBossFirePlume>().empty());
    EXPECT_EQ(objectsOf<SpiderBossFirePlume>().front()->getPosition().y, world->levelMarkers[1].y);
    framesUntil(600, [&] { return objectsOf<SpiderBossFirePlume>().empty(); });
    EXPECT_TRUE(objectsOf<SpiderBossFirePlume>().empty()) << "every plume burns out";
    EXPECT_EQ(soundCount("explode_fire_wave"), 1u);
    EXPECT_EQ(soundCount("whoosh_rocket_launch"), 1u);
}
