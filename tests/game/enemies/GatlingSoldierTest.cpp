/*
 * Checks the gatling gunner hanging at (30, 12) with no gravity and out of the hit list. Each
 * cycle it places three marks on an aim plane, 7.5 tiles left, straight below and 7.5 tiles right,
 * 3 tiles beneath it. It then turns to and fires at each mark in order, and each mark becomes a
 * strike in the main plane 4 tiles beneath it. The gunner holds a slot for each mark, cleared when
 * the mark goes, and removing the gunner removes its marks. A cutscene holds the cycle and the
 * strikes. Unknown anim states end the process.
 */
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/GatlingReticle.h"
#include "game/enemies/GatlingSoldier.h"
#include "game/world/AutoStart.h"
#include "game/world/Plane.h"
#include "game/world/TileCodes.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace
{

constexpr float kGunX = 30.0f;
// The floor fills rows 0 and 1, so the gunner hangs ten tiles above its top at y 2.
constexpr float kGunY = 12.0f;

class GatlingSoldierTest : public enemy_test::EnemyTest
{
protected:
    GatlingSoldierTest()
    {
        const datakit::CollisionBox body = box(-8, 8, 32, 0);
        writeAnim("Soldier_Gatling.anim", {{"Idle", 2}, {"Turn_Side", 2}, {"Turn_Back", 2}, {"Fire_Side", 2}, {"Fire", 2}},
                  {body, {}, body});
        writeAnim("GatlingSoldier_Reticle.anim", {{"Idle", 2}, {"Attack", 4}}, {body, body, body});
        // The aim plane has to exist before the gunner places marks in it.
        world->setPlaneAt(GatlingReticle::kAimPlane, std::make_unique<Plane>(world.get(), GatlingReticle::kAimPlane));
        fillCells(*map, 0, 60, 0, 2, kTile_Block);
        placeHeroine(5.0f, 2.0f);
    }

    // Built with no record; the tests never delete it themselves.
    GatlingSoldier* gunner() { return new GatlingSoldier(main, {kGunX, kGunY}, nullptr); }

    // Runs frames until the gunner's state is s (at most limit).
    void runUntilState(GatlingSoldier* g, int32_t s, int limit = 400)
    {
        ASSERT_LE(framesUntil(limit, [&] { return g->getState() == s; }), limit) << "state " << s;
    }
};

} // namespace

TEST_F(GatlingSoldierTest, IsBuiltFromItsRecordOutOfTheHitListWithoutGravity)
{
    registerEnemyCreators();
    AutoStart& record = AutoStart::create(*world, GatlingSoldier::kEntityType, kGunX, kGunY, World::kMainPlane, false);
    record.spawn();
    auto* g = dynamic_cast<GatlingSoldier*>(record.entity);
    ASSERT_NE(g, nullptr);
    EXPECT_STREQ(g->name, "kEntityType_GatlingSoldier");
    EXPECT_EQ(record.respawns, 0);
    EXPECT_FALSE(g->isInHitList()) << "the heroine's blows pass through it";
    EXPECT_EQ(g->getGravity(), 0.0f);
    frame(10);
    EXPECT_FLOAT_EQ(g->getPosition().y, kGunY) << "it hangs where it is placed";
}

TEST_F(GatlingSoldierTest, OneCycleMarksThenTurnsAndFiresAtEachMarkInOrder)
{
    GatlingSoldier* g = gunner();
    // The states at the end of each frame, as runs of (state, frames).
    std::vector<std::pair<int32_t, int>> runs;
    // Records the state at the end of each frame as runs. Twelve runs reach the start of the
    // second cycle.
    for (int i = 0; i < 400 && runs.size() < 12; ++i)
    {
        frame();
        if (runs.empty() || runs.back().first != g->getState())
            runs.push_back({g->getState(), 0});
        ++runs.back().second;
    }
    ASSERT_EQ(runs.size(), 12u);
    using S = GatlingSoldier::State;
    // A length of -1 means only that the state lasts a frame or more, since turns last as long as
    // their clips. Marks take 20 frames each, firing 25, and idle a single frame before the next
    // cycle's first mark.
    const std::pair<int32_t, int> expected[] = {
        {S::kStateMarkLeft, 20},  {S::kStateMarkMiddle, 20},   {S::kStateMarkRight, 20},   {S::kStateTurnLeft, -1},
        {S::kStateFireLeft, 25},  {S::kStateTurnBackLeft, -1}, {S::kStateFireMiddle, 25},  {S::kStateTurnRight, -1},
        {S::kStateFireRight, 25}, {S::kStateTurnBackRight, -1}, {S::kStateIdle, 1},        {S::kStateMarkLeft, -1},
    };
    for (size_t i = 0; i < runs.size(); ++i)
    {
        EXPECT_EQ(runs[i].first, expected[i].first) << "run " << i;
        if (expected[i].second > 0)
            EXPECT_EQ(runs[i].second, expected[i].second) << "run " << i;
        else
            EXPECT_GT(runs[i].second, 0) << "run " << i << ": a turn clip plays";
    }
}

TEST_F(GatlingSoldierTest, MarksLieThreeBelowNeverFollowHerAndStrikeFourBelowInThePlayLayer)
{
    GatlingSoldier* g = gunner();
    runUntilState(g, GatlingSoldier::kStateTurnLeft);
    ASSERT_NE(g->reticleRight, nullptr);
    struct Mark
    {
        GatlingReticle* reticle;
        float x;
    };
    // The marks are spaced 7.5 tiles apart and hang at y 9, three below the gunner.
    const Mark marks[] = {{g->reticleLeft, kGunX - 7.5f}, {g->reticleMiddle, kGunX}, {g->reticleRight, kGunX + 7.5f}};
    for (const Mark& m : marks)
    {
        ASSERT_NE(m.reticle, nullptr);
        EXPECT_FLOAT_EQ(m.reticle->getPosition().x, m.x);
        EXPECT_FLOAT_EQ(m.reticle->getPosition().y, kGunY - 3.0f);
        EXPECT_EQ(m.reticle->getPlane(), world->getPlane(GatlingReticle::kAimPlane));
        EXPECT_EQ(m.reticle->owner, g);
    }
    // She runs about under it; the marks stay put.
    moveHeroine(kGunX + 2.0f, 2.0f);
    GatlingReticle* middle = g->reticleMiddle;
    runUntilState(g, GatlingSoldier::kStateFireMiddle);
    frame();
    EXPECT_EQ(middle->getState(), GatlingReticle::kStateStrike);
    EXPECT_FLOAT_EQ(middle->getPosition().x, kGunX);
    // The strike drops to y 8, four below the gunner, on the play plane, where it can hit her.
    EXPECT_FLOAT_EQ(middle->getPosition().y, kGunY - 4.0f);
    EXPECT_EQ(middle->getPlane(), main);
    EXPECT_TRUE(middle->isInHitList()) << "the strike hurts her where it lands";
    EXPECT_EQ(g->reticleRight->getState(), GatlingReticle::kStateAim) << "the right mark waits its turn";
}

TEST_F(GatlingSoldierTest, EachShotStopsTheLastShotSoundSoTheyNeverOverlap)
{
    GatlingSoldier* g = gunner();
    runUntilState(g, GatlingSoldier::kStateTurnBackRight);
    // Each play of the shot sound is one voice. Every voice but the last was stopped before the
    // next began.
    const auto shots = voicesOf("explode_small_flange");
    // Each firing state restarts the sound on its loops: more than one shot in each.
    ASSERT_GE(shots.size(), 6u);
    for (size_t i = 0; i + 1 < shots.size(); ++i)
        EXPECT_TRUE(shots[i].stopped) << "shot " << i << " was still playing when the next began";
}

TEST_F(GatlingSoldierTest, ASceneHoldsTheCycleAndTheStrikes)
{
    GatlingSoldier* g = gunner();
    runUntilState(g, GatlingSoldier::kStateFireLeft);
    frame();
    GatlingReticle* left = g->reticleLeft;
    ASSERT_NE(left, nullptr);
    ASSERT_EQ(left->getState(), GatlingReticle::kStateStrike);
    const uint16_t countdown = g->stateTimer;
    // For 200 frames of cutscene, the gunner's state and countdown do not move, and the left
    // strike keeps its slot and stays alive.
    world->cutsceneCount = 1;
    frame(200);
    EXPECT_EQ(g->getState(), GatlingSoldier::kStateFireLeft);
    EXPECT_EQ(g->stateTimer, countdown);
    EXPECT_EQ(g->reticleLeft, left) << "the strike waits with it";
    EXPECT_TRUE(alive(left));
    world->cutsceneCount = 0;
    // Afterwards the cycle goes on to the next turn.
    runUntilState(g, GatlingSoldier::kStateTurnBackLeft);
}

TEST_F(GatlingSoldierTest, AFinishedStrikeClearsItsSlotAndTheNextCycleMakesAFreshMark)
{
    GatlingSoldier* g = gunner();
    runUntilState(g, GatlingSoldier::kStateTurnBackLeft);
    // The strike clip is four frames, so the left mark is gone and its slot cleared before the
    // turn back. The right mark, not yet fired at, remains.
    EXPECT_EQ(g->reticleLeft, nullptr) << "the strike's four frames are over before the turn";
    EXPECT_NE(g->reticleRight, nullptr);
    runUntilState(g, GatlingSoldier::kStateIdle);
    EXPECT_EQ(g->reticleLeft, nullptr);
    EXPECT_EQ(g->reticleMiddle, nullptr);
    runUntilState(g, GatlingSoldier::kStateMarkLeft);
    // The new cycle's left mark exists one frame after it enters the marking state, and it is
    // aiming, not striking.
    frame();
    ASSERT_NE(g->reticleLeft, nullptr);
    EXPECT_EQ(g->reticleLeft->getState(), GatlingReticle::kStateAim);
}

TEST_F(GatlingSoldierTest, GunnerAndMarksGoInEitherOrderAndWithTheRoom)
{
    // The gunner first: its marks are told and removed.
    GatlingSoldier* g = gunner();
    runUntilState(g, GatlingSoldier::kStateTurnLeft);
    std::vector<GatlingReticle*> marks = {g->reticleLeft, g->reticleMiddle, g->reticleRight};
    // Removing the gunner takes its three marks with it within one frame.
    g->remove();
    frame();
    for (GatlingReticle* m : marks)
        EXPECT_FALSE(alive(m));

    // A mark first: the gunner's slot is cleared, the others stay.
    g = gunner();
    runUntilState(g, GatlingSoldier::kStateTurnLeft);
    GatlingReticle* middle = g->reticleMiddle;
    // Removing one mark clears only that slot in the gunner.
    middle->remove();
    frame();
    EXPECT_FALSE(alive(middle));
    EXPECT_EQ(g->reticleMiddle, nullptr);
    EXPECT_NE(g->reticleLeft, nullptr);
    // Both on the same frame.
    GatlingReticle* left = g->reticleLeft;
    // With the left mark and the gunner removed on the same frame, no mark is left afterwards.
    left->remove();
    g->remove();
    frame();
    EXPECT_FALSE(alive(left));
    EXPECT_TRUE(objectsOf<GatlingReticle>().empty());

    // The room goes with a gunner and its marks alive: the sanitizers watch.
    g = gunner();
    runUntilState(g, GatlingSoldier::kStateFireLeft);
    // Drops the whole world in the middle of a strike, with the gunner and its marks still alive.
    world.reset();
}

TEST_F(GatlingSoldierTest, UnknownAnimStatesAreFatal)
{
    // The threadsafe style runs each death check in a fresh copy of the test process, replaying
    // the test up to that point.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    GatlingSoldier* g = gunner();
    runUntilState(g, GatlingSoldier::kStateMarkMiddle);
    GatlingReticle* r = g->reticleLeft;
    ASSERT_NE(r, nullptr);
    // Each call must end the process with the message on its error output. State 3 is checked for
    // the gunner and state 6 for a live mark.
    EXPECT_DEATH(g->animStateFactory(&g->getAnimSequencer(), 3),
                 "GatlingSoldier::animStateFactory\\(\\) - can't create state 3");
    EXPECT_DEATH(r->animStateFactory(&r->getAnimSequencer(), 6),
                 "GatlingReticle::animStateFactory\\(\\) - can't create state 6");
}
