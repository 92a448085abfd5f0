/*
 * Tests the pincher, spawned from its start record, whose p0 byte becomes its rest ticks and whose
 * p1 byte sets its jump height, over a floor with a two-deep gap. One test follows a whole leap
 * frame by frame: the rise that slows and stops short of the apex, the hang, the turn, the fall,
 * the landing, and the rest until the next jump. The others count particle bursts during the jump,
 * check that lava and pit tiles leave it alive, and check that an unknown anim state ends the
 * process.
 */
#include "game/effects/GenericParticles.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/Pincher.h"
#include "game/world/AutoStart.h"
#include "game/world/TileCodes.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

constexpr float kPincherSpawnY = 4.0f;

class PincherTest : public enemy_test::EnemyTest
{
protected:
    PincherTest()
    {
        // A floor whose top is y 4, with a gap two tiles deep at x 9 to 12.
        fillCells(*map, 0, 60, 0, 4, kTile_Block);
        // Clears columns 9 to 12 in rows 2 to 4, right under the spawn at x 10.5.
        fillCells(*map, 9, 12, 2, 4, kTile_Empty);
        const datakit::CollisionBox body = box(-6, 6, 12, 0);
        // The Jump clip is four frames long; the last box of each frame is left empty.
        writeAnim("Pincher.anim", {{"Jump", 4}, {"Turn", 2}, {"Fall", 2}, {"Land", 2}}, {body, body, {}});
        // Needed so that record.spawn can build a Pincher from its entity type.
        registerEnemyCreators();
    }

    Pincher* pincherFrom(uint8_t p0, uint8_t p1)
    {
        AutoStart& record =
            AutoStart::create(*world, Pincher::kEntityType, 10.5f, kPincherSpawnY, World::kMainPlane, false);
        record.p0 = p0;
        record.p1 = p1;
        record.spawn();
        // The cast yields null if the record built something else, which the tests assert against.
        return dynamic_cast<Pincher*>(record.entity);
    }

    int framesUntilState(Pincher* p, int32_t state, int limit = 600)
    {
        return framesUntil(limit, [&] { return p->getState() == state; });
    }
};

} // namespace

TEST_F(PincherTest, LeapsToItsHeightHangsFallsAndRestsForItsRecordsTicks)
{
    struct Case
    {
        uint8_t p0, p1;
        float height;
        int rest;
        bool hangs; // the rise ends before the jump clip's three plays
    };
    // The default record gives height 5.4 and a rest of 16; p0 44 with p1 3 gives height 3 and a
    // rest of 44 + 16 = 60.
    for (const Case& c : {Case{0, 0, 5.4f, 16, false}, Case{44, 3, 3.0f, 60, true}})
    {
        SCOPED_TRACE(int(c.p1));
        Pincher* p = pincherFrom(c.p0, c.p1);
        ASSERT_NE(p, nullptr);
        EXPECT_FLOAT_EQ(p->jumpHeight, c.height);
        EXPECT_EQ(p->restTicks, c.p0);
        // The rise: it slows as it nears the apex and stops short of it, then hangs.
        float top = 0.0f;
        std::vector<float> hanging;
        ASSERT_LE(framesUntil(300,
                              [&] {
                                  // The highest y of the whole rise, compared with the apex
                                  // afterwards.
                                  top = std::max(top, p->getPosition().y);
                                  // Each frame spent in Jump with zero vertical speed counts as
                                  // hanging; the first and last must sit at the same height.
                                  if (p->getState() == Pincher::kStateJump && p->getVelocityY() == 0.0f)
                                      hanging.push_back(p->getPosition().y);
                                  return p->getState() == Pincher::kStateTurn;
                              }),
                  300);
        const float apex = kPincherSpawnY + c.height;
        EXPECT_LT(top, apex);
        // It stops once a sixteenth of the way left, less a tick of gravity, is 0.02 or less.
        EXPECT_GT(top, apex - 16.0f * (Pincher::kHangSpeed - world->getGravity()) - 0.01f);
        if (c.hangs)
        {
            ASSERT_GE(hanging.size(), 2u);
            EXPECT_FLOAT_EQ(hanging.front(), hanging.back()) << "it hangs still until the jump clip has played out";
        }
        // By the Turn it has no gravity of its own.
        EXPECT_EQ(p->getGravity(), 0.0f);
        ASSERT_LE(framesUntilState(p, Pincher::kStateLand), 600);
        EXPECT_LE(p->getPosition().y, kPincherSpawnY);
        const int rest = framesUntilState(p, Pincher::kStateJump);
        // The frames from Land back to Jump equal restTicks plus 16, within one frame.
        EXPECT_NEAR(rest, c.rest, 1) << "rest ticks + 16 counted from the landing clip";
        p->kill();
        frame();
    }
}

TEST_F(PincherTest, SparklesOnTheSixthJumpingTickAndEverySixthAfter)
{
    Pincher* p = pincherFrom(0, 0);
    std::vector<int> bursts;
    size_t seen = 0;
    // A frame counts as a burst when the number of GenericParticles objects has grown since the
    // previous frame.
    for (int i = 1; i <= 18; ++i)
    {
        frame();
        const size_t now = objectsOf<GenericParticles>().size();
        if (now > seen)
            bursts.push_back(i);
        seen = now;
    }
    EXPECT_EQ(p->getState(), Pincher::kStateJump);
    EXPECT_EQ(bursts, (std::vector<int>{6, 12, 18}));
}

TEST_F(PincherTest, PitsAndLavaLeaveIt)
{
    fillCells(*map, 9, 12, 0, 4, kTile_Lava);
    Pincher* p = pincherFrom(0, 1);
    // Called directly over lava, it leaves the pincher in its Jump state.
    p->onDeathTile();
    EXPECT_EQ(p->getState(), Pincher::kStateJump);
    fillCells(*map, 9, 12, 0, 4, kTile_Pit);
    // 200 frames over pit tiles also leave it alive with hit points.
    frame(200);
    EXPECT_TRUE(alive(p));
    EXPECT_NE(p->getState(), Collidable::kStateKilled);
    EXPECT_GT(p->getHp(), 0);
}

using PincherDeathTest = PincherTest;

TEST_F(PincherDeathTest, AnUnknownAnimStateIsFatal)
{
    Pincher* p = pincherFrom(0, 0);
    // EXPECT_EXIT runs the call in a child process, which must exit with code 1 and print the
    // factory's message for state 3.
    EXPECT_EXIT(p->getAnimSequencer().setState(3, 0), testing::ExitedWithCode(1),
                "Pincher::animStateFactory\\(\\) - can't create state 3");
}
