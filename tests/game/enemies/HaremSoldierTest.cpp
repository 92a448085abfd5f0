/*
 * Tests the harem soldier, which runs along, turns at walls, jumps off ledges, grabs ladders in
 * mid-air, climbs, reacts to hits and dies in a rising chain of explosions. The fixture writes the
 * soldier's animation and collision files itself so box 3, its hand, can be left out. It also
 * builds a floor, a ladder at column 30 and a ledge at y 8. Cases step the world and read state,
 * velocity, sounds and effects.
 */
#include "game/effects/EffectPlayer.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/HaremSoldier.h"
#include "game/world/AutoStart.h"
#include "game/world/TileCodes.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Clips are laid back to back in this order, so each clip's first frame is the sum of the frame
// counts before it.
const std::vector<enemy_test::Clip> kClips = {{"Hurt", 2}, {"Run", 4}, {"Turn", 2}, {"Jump", 6}, {"Climb_Up", 2},
                                              {"Climb_Down", 2}};

class HaremSoldierTest : public enemy_test::EnemyTest
{
protected:
    HaremSoldierTest()
    {
        writeSoldier(true);
        writeAnim("PopcornExplosion.anim", {{"Idle", 4}}, {});
        // A floor up to y 2, and a ladder at column 30 from the floor up to y 8 onto a
        // ledge (columns 31 to 40) at that height.
        fillCells(*map, 0, 60, 0, 2, kTile_Block);
        fillCells(*map, 30, 31, 2, 8, kTile_Ladder);
        fillCells(*map, 31, 41, 7, 8, kTile_Block);
    }

    // "HaremSoldier.anim": a body two tiles tall, with or without box 3 (its hand,
    // a tile above its feet and a little ahead).
    void writeSoldier(bool hand)
    {
        std::vector<datakit::AnimClip> clips;
        std::vector<datakit::CollisionClip> table;
        datakit::CollisionFrame frame{};
        frame[0] = frame[1] = frame[2] = box(-8, 8, 32, 0);
        if (hand)
            frame[3] = box(2, 6, 20, 12);
        uint32_t first = 0;
        // Hurt takes frames 0 to 2, Run 2 to 6, Turn 6 to 8, Jump 8 to 14, Climb_Up 14 to 16 and
        // Climb_Down 16 to 18, leaving first at 18, the total frame count passed to anim.
        for (const enemy_test::Clip& c : kClips)
        {
            clips.push_back({c.name, first, first + c.frames});
            // Every frame of every clip carries the same collision frame.
            table.push_back({c.name, std::vector<datakit::CollisionFrame>(c.frames, frame), 0});
            first += c.frames;
        }
        write("HaremSoldier.anim", entity_test::anim(first, clips));
        write("HaremSoldier.kxab", datakit::writeAnimCollision(table));
    }

    // In the air by the ladder, facing away from it (the hand probe looks half a tile
    // behind box 3's centre): whether it starts climbing.
    bool grabsTheLadder()
    {
        placeHeroine(55.0f, 20.0f);
        // At x 30.2, y 5 it is inside the ladder column and well above the floor top at y 2.
        HaremSoldier* soldier = soldierAt(30.2f, 5.0f);
        soldier->setFacing(-1.0f);
        soldier->setState(HaremSoldier::kStateJump, true);
        frame(2);
        return soldier->getState() == HaremSoldier::kStateClimbUp;
    }

    HaremSoldier* soldierAt(float x, float y) { return new HaremSoldier(main, {x, y}, nullptr); }
    static void loadConfig(const char* cfg) { Global::loadConfigText(cfg, std::strlen(cfg)); }
};

} // namespace

TEST_F(HaremSoldierTest, AlwaysHasTenHitPointsAndStaysGoneOnceRemoved)
{
    loadConfig("HaremSoldier_hp = 3\n");
    registerEnemyCreators();
    placeHeroine(55.0f, 2.0f);
    AutoStart& record = AutoStart::create(*world, HaremSoldier::kEntityType, 10.0f, 2.0f, World::kMainPlane, false);
    record.spawn();
    auto* soldier = dynamic_cast<HaremSoldier*>(record.entity);
    ASSERT_NE(soldier, nullptr);
    EXPECT_EQ(soldier->hp, 10) << "the tunable does not hold";
    // Spawned from a record, it adds no respawn to it and starts out running.
    EXPECT_EQ(record.respawns, 0);
    EXPECT_EQ(soldier->despawns, 0);
    EXPECT_EQ(soldier->getState(), HaremSoldier::kStateRun);
    loadConfig("");
}

TEST_F(HaremSoldierTest, RunsTurnsAtWallsAndHopsOffLedges)
{
    placeHeroine(55.0f, 20.0f);
    // A wall at column 20 from the floor up to y 6 lies in its path from x 16.
    fillCells(*map, 20, 21, 2, 6, kTile_Block);
    HaremSoldier* soldier = soldierAt(16.0f, 2.0f);
    soldier->setFacing(1.0f);
    frame(2);
    EXPECT_FLOAT_EQ(soldier->getVelocityX(), HaremSoldier::kRunSpeed);
    ASSERT_LE(framesUntil(60, [&] { return soldier->getState() == HaremSoldier::kStateTurn; }), 60);
    ASSERT_LE(framesUntil(60, [&] { return soldier->getState() == HaremSoldier::kStateRun; }), 60);
    EXPECT_LT(soldier->getFacing(), 0.0f);
    // Off the end of the ledge the jump is the low one.
    soldier->remove();
    // On the ledge top at y 8, running right takes it past the ledge's last column, 40, where it
    // jumps.
    HaremSoldier* hopper = soldierAt(38.0f, 8.0f);
    hopper->setFacing(1.0f);
    ASSERT_LE(framesUntil(60, [&] { return hopper->getState() == HaremSoldier::kStateJump; }), 60);
    frame();
    EXPECT_NEAR(hopper->getVelocityY(), HaremSoldier::kJumpVelocity, 0.05f);
}

TEST_F(HaremSoldierTest, BoxThreeGrabsALadderInTheAir)
{
    EXPECT_TRUE(grabsTheLadder());
}

TEST_F(HaremSoldierTest, AnEmptyBoxThreeNeverGrabsALadder)
{
    writeSoldier(false);
    EXPECT_FALSE(grabsTheLadder());
}

TEST_F(HaremSoldierTest, ClimbsPastTheTopThenDownToTheBottomAndJumpsHigh)
{
    placeHeroine(55.0f, 20.0f);
    HaremSoldier* soldier = soldierAt(30.5f, 2.2f);
    soldier->setState(HaremSoldier::kStateClimbUp, true);
    float highest = 0.0f;
    std::vector<int32_t> states;
    // Stops once it jumps or after 300 frames, recording a state only when it differs from the
    // last one, so the list keeps the order of states.
    for (int i = 0; i < 300 && soldier->getState() != HaremSoldier::kStateJump; ++i)
    {
        frame();
        highest = std::max(highest, soldier->getPosition().y);
        if (states.empty() || states.back() != soldier->getState())
            states.push_back(soldier->getState());
    }
    EXPECT_EQ(states, (std::vector<int32_t>{HaremSoldier::kStateClimbUp, HaremSoldier::kStateClimbDown,
                                            HaremSoldier::kStateJump}));
    // Its body is two tiles tall, so a foot height above 6 puts its head past the ladder top at y
    // 8.
    EXPECT_GT(highest + 2.0f, 8.0f) << "its head went past the top";
    frame();
    EXPECT_NEAR(soldier->getVelocityY(), HaremSoldier::kLadderJumpVelocity, 0.05f);
}

TEST_F(HaremSoldierTest, AHitBouncesItAwayFromTheHeroine)
{
    placeHeroine(8.0f, 2.0f);
    // With the heroine to its left at x 8, the blow pushes it right and up while it turns to face
    // her.
    HaremSoldier* soldier = soldierAt(10.0f, 2.0f);
    frame();
    HitInfo blow = heroineHit(1);
    blow.knockback = {0.5f, 0.5f};
    EXPECT_EQ(soldier->receiveHit(blow), Collidable::kHitAccepted);
    frame();
    EXPECT_EQ(soldier->getState(), Collidable::kStateHurt);
    EXPECT_EQ(soldier->lastKnockbackX, 0.5f);
    EXPECT_LT(soldier->getFacing(), 0.0f) << "it faces her";
    EXPECT_GT(soldier->getVelocityX(), 0.0f) << "pushed away from her";
    EXPECT_GT(soldier->getVelocityY(), 0.0f);
    EXPECT_LE(framesUntil(60, [&] { return soldier->getState() == HaremSoldier::kStateRun; }), 60);
}

TEST_F(HaremSoldierTest, DyingItRisesInAChainOfExplosionsFromTwoAndAHalfAboveAndGoesOnTheFortiethTick)
{
    placeHeroine(8.0f, 2.0f);
    HaremSoldier* soldier = soldierAt(10.0f, 2.0f);
    frame();
    // Twenty points is more than its ten hit points, so this one hit kills it.
    HitInfo blow = heroineHit(20);
    blow.knockback = {0.5f, 0.5f};
    EXPECT_EQ(soldier->receiveHit(blow), Collidable::kHitKilled);
    frame();
    // Counts frames since the kill, starting with the one just stepped.
    int ticks = 1;
    ASSERT_EQ(soldier->explosionCount, 1u);
    EXPECT_FLOAT_EQ(soldier->explosionPosition.x, soldier->getPosition().x);
    EXPECT_FLOAT_EQ(soldier->explosionPosition.y, soldier->getPosition().y + 2.5f);
    EXPECT_EQ(soldier->touchMask, 0) << "it falls through the floor";
    EXPECT_GT(soldier->getVelocityX(), 0.0f) << "away along the blow";
    const auto pops = objectsOf<EffectPlayer>();
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_FLOAT_EQ(pops[0]->getSpawnPosition().y, soldier->explosionPosition.y);

    // The first sound plays on through the next explosions; a new one starts only
    // when it has ended, at the lower priority.
    int n = framesUntil(20, [&] { return soldier->explosionCount >= 3; });
    ASSERT_LE(n, 20);
    ticks += n;
    // Only one explode sound has played by the third explosion; once it is ended, the next
    // explosion starts a second at priority 5 instead of 10.
    EXPECT_EQ(soundCount("explode_brief"), 1u);
    EXPECT_EQ(voicesOf("explode_brief")[0].params.priority, 10);
    endSounds();
    const uint16_t count = soldier->explosionCount;
    n = framesUntil(10, [&] { return soldier->explosionCount > count; });
    ASSERT_LE(n, 10);
    ticks += n;
    ASSERT_EQ(soundCount("explode_brief"), 2u);
    EXPECT_EQ(voicesOf("explode_brief")[1].params.priority, 5);

    // The frames to the third explosion, to the next one and to its removal add up to exactly 40.
    EXPECT_EQ(ticks + framesUntil(60, [&] { return !alive(soldier); }), 40);
}
