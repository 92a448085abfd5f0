/*
 * Checks the slug enemy in the machine fixture's room: its spawn from a placement record with
 * tunables read from config text, setting off from idle or hurt, the wall its upper body meets,
 * and its death. The fixture writes Slug.anim and places the heroine before any slug exists.
 * slugAt puts a slug on the floor with a given facing and a forced state, then runs one frame, so
 * every check reads the slug after that state's entry has run.
 */
#include "game/enemies/Slug.h"
#include "tests/game/enemies/MachineFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace
{

class SlugTest : public machine_test::MachineTest
{
protected:
    SlugTest()
    {
        // Two tiles tall, so that its three wall probes meet three rows of cells.
        const datakit::CollisionBox body = box(-8, 8, 32, 0);
        // All three box slots of every clip hold the same tall body, so no clip has a shorter
        // shape than the wall probes expect.
        writeAnim("Slug.anim", {{"Idle", 4}, {"Walk", 4}, {"GetHit", 2}, {"Die", 4}}, {body, body, body});
        placeHeroine(2.0f, kFloorY);
    }

    Slug* slugAt(float x, int32_t state, float facing)
    {
        auto* slug = new Slug(main, {x, kFloorY}, nullptr);
        slug->setFacing(facing);
        slug->setState(state, true);
        frame();
        return slug;
    }
};

} // namespace

TEST_F(SlugTest, ComesFromItsRecordWithItsOwnRhythmAndTheSlugTunables)
{
    // Only some of these keys reach the slug. walkVel 2 becomes 2/16 = 0.125, while the idle and
    // walk tick ranges stay at 50..200 and 200..300 whatever the slug_*Ticks keys say.
    const char cfg[] = "slug_hp = 3\nslug_walkVel = 2\nslug_idleMinTicks = 1\nslug_idleMaxTicks = 2\n"
                       "slug_walkMinTicks = 1\nslug_walkMaxTicks = 2\nslug_lootTable = 4\n";
    Global::loadConfigText(cfg, std::strlen(cfg));
    std::set<int32_t> firstStates;
    // Twelve spawns, each one tile further right. The set of first states must end up holding
    // exactly Idle and Walk, so both must turn up across the twelve.
    for (int i = 0; i < 12; ++i)
    {
        AutoStart* record = nullptr;
        Slug* slug = spawnFromRecord<Slug>(record, 10.0f + float(i));
        ASSERT_NE(slug, nullptr);
        EXPECT_EQ(record->respawns, 0);
        firstStates.insert(slug->getState());
        EXPECT_EQ(slug->getEntityType(), Slug::kEntityType);
        EXPECT_EQ(slug->hp, 3);
        EXPECT_FLOAT_EQ(slug->walkSpeed, 2.0f / 16.0f);
        EXPECT_EQ(slug->lootTable, 4);
        EXPECT_EQ(slug->idleMinTicks, 50);
        EXPECT_EQ(slug->idleMaxTicks, 200);
        EXPECT_EQ(slug->walkMinTicks, 200);
        EXPECT_EQ(slug->walkMaxTicks, 300);
        EXPECT_EQ(slug->slopesEnabled, 1);
        EXPECT_EQ(slug->passCode26, 0);
    }
    EXPECT_EQ(firstStates, (std::set<int32_t>{Slug::kStateIdle, Slug::kStateWalk}));
}

TEST_F(SlugTest, EverySetOffReversesItExceptTheWalkBackFromAHurt)
{
    struct Case
    {
        int32_t from;
        float facingAfter;
    };
    for (const Case& c : {Case{Slug::kStateIdle, -1.0f}, Case{Slug::kStateHurt, 1.0f}})
    {
        SCOPED_TRACE(c.from);
        Slug* slug = slugAt(20.0f, c.from, 1.0f);
        ASSERT_EQ(slug->getFacing(), 1.0f);
        // Entered with the second argument false, unlike slugAt's entry, and the next frame's
        // velocity must equal the new facing times walkSpeed.
        slug->setState(Slug::kStateWalk, false);
        frame();
        EXPECT_EQ(slug->getFacing(), c.facingAfter);
        EXPECT_FLOAT_EQ(slug->getVelocityX(), c.facingAfter * slug->walkSpeed);
        delete slug;
    }
    // Placed walking, it first creeps against its placement facing.
    Slug* placed = slugAt(20.0f, Slug::kStateWalk, 1.0f);
    EXPECT_EQ(placed->getFacing(), -1.0f);
}

TEST_F(SlugTest, AWallOnlyItsUpperBodyMeetsTurnsItAtOnce)
{
    // Rows 6 and 7 blocked, row 5 (its feet) free: only the tall probe sees it.
    fillCells(*map, 24, 25, 6, 8, kTile_Block);
    Slug* slug = slugAt(20.0f, Slug::kStateWalk, -1.0f);
    ASSERT_EQ(slug->getFacing(), 1.0f);
    // The shorter reach of isWallAhead misses this wall, so the turn waited for below can only
    // come from the slug's taller probe.
    ASSERT_FALSE(slug->isWallAhead(PatrolEnemy::kWallReach));
    const int frames = framesUntil(200, [&] { return slug->getFacing() < 0.0f; });
    EXPECT_LT(frames, 200);
    // A turn at x below 23.5 is at least half a tile short of the blocked column at x 24.
    EXPECT_LT(slug->getPosition().x, 24.0f - 0.5f) << "turned short of the wall";
    EXPECT_EQ(slug->getState(), Slug::kStateWalk) << "no stop, no turn clip";
}

TEST_F(SlugTest, CreepsWithASoundEachIdlePassAndExplodesWhenKilled)
{
    useCamera();
    Slug* slug = slugAt(20.0f, Slug::kStateIdle, 1.0f);
    // A long idle timer keeps the 40 frames below in Idle. With a pass every 16 ticks starting at
    // entry, passes fall at ticks 0, 16 and 32, which gives three sounds.
    slug->stateTimer = 150;
    frame(40);
    // Four Idle frames at a quarter speed: a pass every 16 ticks, the first at entry.
    EXPECT_EQ(soundCount("enemy_move_jump_whimsical"), 3u);
    EXPECT_EQ(slug->receiveHit(heroineHit(1)), Collidable::kHitKilled);
    frame();
    EXPECT_EQ(soundCount("enemy_explode_generic"), 1u);
    // The Die clip has four frames, and the slug must be removed within 17 frames of the killing
    // hit.
    EXPECT_LE(framesUntil(40, [&] { return !alive(slug); }), 17) << "gone when its Die clip ends";
}
