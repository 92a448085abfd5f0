/*
 * Tests Golem's choice between rolling and throwing while standing, its roll with a leash around
 * its home x, its rock throws and its death, using EnemyTest's frames and sound counters. The
 * fixture lays a two-tile floor and writes the golem, rock, explosion and rubble clips. lookAt
 * adds a camera so that a golem near its anchor is on screen. Tests either force a state with
 * setState or preset rollsInARow, throwsInARow and stateTimer, then step frames and check the
 * state, facing, attack fields and rocks. Rocks are linked both ways: addRock fills one of the
 * golem's slots and setOwner points the rock back, and deleting either side clears the link.
 */
#include "game/effects/EffectPlayer.h"
#include "game/effects/RockExplosion.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/Golem.h"
#include "game/enemies/Rock.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/GameCamera.h"
#include "game/world/TileCodes.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

// A floor two tiles deep, 60 tiles wide; the golem is a two-tile block.
class GolemTest : public enemy_test::EnemyTest
{
protected:
    GolemTest()
    {
        // Columns 0 to 60 and rows 0 to 2 are solid, so the floor top is at y 2, where golemAt
        // puts the golem's feet.
        fillCells(*map, 0, 60, 0, 2, kTile_Block);
        const datakit::CollisionBox body = box(-16, 16, 32, 0);
        writeAnim("Golem.anim",
                  {{"Idle", 4},
                   {"Walk", 4},
                   {"Exit_Roll", 4},
                   {"Open_Mouth", 4},
                   {"Idle_Mouth", 8},
                   {"Close_Mouth", 4},
                   {"Init_Roll", 4}},
                  {body, body, body});
        const datakit::CollisionBox pebble = box(-6, 6, 12, 0);
        writeAnim("enemy_Rock.anim", {{"Idle", 2}, {"Die", 2}, {"Transform", 2}, {"Roll", 2}, {"TransformOut", 2}},
                  {pebble, pebble, pebble});
        writeAnim("PopcornExplosion.anim", {{"Idle", 4}}, {});
        // Five rubble clips, Rocks1 to Rocks5, each with a single Idle frame.
        for (int i = 1; i <= 5; ++i)
            write("Rocks" + std::to_string(i) + ".anim", entity_test::anim(1, {{"Idle", 0, 1}}));
    }

    Golem* golemAt(float x) { return new Golem(main, {x, 2.0f}, nullptr); }

    // A camera over the point: what is near it is on screen.
    void lookAt(float x, float y)
    {
        // The camera needs an entity to follow, and a bare Collidable at the point serves as one.
        anchor = new Collidable(main, {x, y}, nullptr);
        camera = std::make_unique<GameCamera>(world.get(), anchor, 0.0f, 0.0f, 80.0f, 30.0f);
        world->setCamera(camera.get());
    }

    int framesUntilState(Golem* golem, int32_t state, int limit = 400)
    {
        return framesUntil(limit, [&] { return golem->getState() == state; });
    }

    Collidable* anchor = nullptr;
    std::unique_ptr<GameCamera> camera;
};

} // namespace

TEST_F(GolemTest, IsBuiltFromItsRecordStandingOnTheGroundWithItsTunables)
{
    const char cfg[] = "Golem_hp = 12\nGolem_damage = 3\n";
    Global::loadConfigText(cfg, std::strlen(cfg));
    registerEnemyCreators();
    // The record's y of 2.5 is above the floor top at 2. spawn builds the golem through the
    // creators registered just before.
    AutoStart& record = AutoStart::create(*world, Golem::kEntityType, 20.0f, 2.5f, World::kMainPlane, false);
    record.spawn();
    auto* golem = dynamic_cast<Golem*>(record.entity);
    ASSERT_NE(golem, nullptr);
    EXPECT_STREQ(golem->name, "kEntityType_Golem");
    EXPECT_EQ(golem->getState(), Golem::kStateStand);
    EXPECT_EQ(golem->hp, 12);
    EXPECT_EQ(golem->contactDamage, 3);
    EXPECT_EQ(golem->getOwnAttack().damage, 1) << "the damage tunable is the rolling attack's only";
    EXPECT_EQ(golem->hurtStateEnabled, 0);
    EXPECT_EQ(golem->slopesEnabled, 1);
    EXPECT_EQ(golem->floatsWhenKilled, 1);
    EXPECT_EQ(golem->getCollisionCategory(), 6);
    EXPECT_EQ(golem->touchMask, 0x107);
    EXPECT_EQ(record.respawns, 0);
    EXPECT_EQ(golem->homeX, 20.0f);
    EXPECT_LT(golem->getPosition().y, 2.5f) << "snapped to the ground";
    EXPECT_EQ(golem->rockCount(), 0u);
}

TEST_F(GolemTest, AGolemOffScreenNeverLeavesTheStandingState)
{
    lookAt(8.0f, 6.0f);
    placeHeroine(12.0f, 2.0f);
    // x 50 is far from the camera over x 8, while x 8 is right under it.
    Golem* far = golemAt(50.0f);
    Golem* near = golemAt(8.0f);
    bool farMoved = false;
    const int left = framesUntil(260, [&] {
        farMoved = farMoved || far->getState() != Golem::kStateStand;
        return near->getState() != Golem::kStateStand;
    });
    EXPECT_GE(left, 80) << "80 to 249 ticks of standing";
    EXPECT_LE(left, 251);
    // Runs out the rest of the 260 frames, so the far golem is watched for the full span. Its
    // timer staying at 0 shows that its standing countdown never ran off screen.
    frame(260 - left);
    EXPECT_FALSE(farMoved);
    EXPECT_EQ(far->getState(), Golem::kStateStand);
    EXPECT_EQ(far->stateTimer, 0);
}

TEST_F(GolemTest, ChoosesByTheFrameParityTheCountersAndItsRocks)
{
    struct Case
    {
        bool evenFrame;
        uint8_t rolls, throws;
        bool hasRock;
        int32_t chosen;
    };
    // Worked choices: on an even frame, 1 roll leads to a roll, and 2 rolls lead to a throw unless
    // a rock is already out. On an odd frame, 1 throw leads to a throw unless a rock is out, and 2
    // throws lead to a roll.
    const Case cases[] = {
        {true, 1, 0, false, Golem::kStateRoll},  {true, 2, 0, false, Golem::kStateThrow},
        {true, 2, 0, true, Golem::kStateRoll},   {false, 0, 1, false, Golem::kStateThrow},
        {false, 0, 1, true, Golem::kStateRoll},  {false, 0, 2, false, Golem::kStateRoll},
    };
    lookAt(8.0f, 6.0f);
    placeHeroine(12.0f, 2.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.evenFrame ? "even" : "odd") << " rolls " << int(c.rolls) << " throws "
                                        << int(c.throws) << (c.hasRock ? " with a rock" : ""));
        Golem* golem = golemAt(8.0f);
        frame();
        golem->rollsInARow = c.rolls;
        golem->throwsInARow = c.throws;
        Rock* rock = c.hasRock ? new Rock(main, {10.0f, 2.2f}, nullptr) : nullptr;
        if (rock)
        {
            // Both links are made, the golem's slot and the rock's owner, as a throw would make
            // them.
            ASSERT_TRUE(golem->addRock(rock));
            rock->setOwner(golem);
        }
        // A timer of 1 makes standing end and the choice happen on the next frame.
        golem->stateTimer = 1;
        // Bumps the global frame count by one when its parity differs from the case's.
        if ((Global::getFrameCount() % 2 == 0) != c.evenFrame)
            Global::incrementFrameCount();
        frame();
        EXPECT_EQ(golem->getState(), c.chosen);
        // Deleting the rock empties its slot before the golem goes. Deleting a null pointer does
        // nothing, so cases without a rock pass through here unchanged.
        delete rock;
        EXPECT_EQ(golem->rockCount(), 0u) << "a rock that goes frees its slot";
        delete golem;
    }
}

TEST_F(GolemTest, RollsWithItsOwnAttackUntilAWallThenUnrollsAndStands)
{
    const char cfg[] = "Golem_damage = 3\n";
    Global::loadConfigText(cfg, std::strlen(cfg));
    // A wall at columns 30 to 31, rising from the floor to row 10, ends the roll.
    fillCells(*map, 30, 31, 2, 10, kTile_Block);
    placeHeroine(22.0f, 8.0f);
    Golem* golem = golemAt(20.0f);
    frame();
    // The standing frame before this lets it face the heroine at x 22, and the forced roll keeps
    // that facing.
    golem->setState(Golem::kStateRoll, true);
    frame();
    EXPECT_EQ(soundCount("golem_ball"), 1u);
    EXPECT_EQ(golem->rollsInARow, 1);
    EXPECT_EQ(golem->getFacing(), 1.0f) << "toward the heroine, as standing left it";
    EXPECT_EQ(golem->getOwnAttack().damage, 3);
    EXPECT_EQ(golem->getOwnAttack().targetMask, 0x2Fu);
    EXPECT_EQ(golem->getOwnAttack().attackerType, Golem::kEntityType);
    // The rolling animation starts within 20 frames, and its start is marked by one explode_rocks
    // sound.
    ASSERT_LE(framesUntil(40, [&] { return golem->getAnimSequencer().getState() == Golem::kAnimRolling; }), 20);
    EXPECT_EQ(soundCount("explode_rocks"), 1u);
    frame(2);
    EXPECT_FLOAT_EQ(golem->getVelocityX(), Golem::kRollSpeed);
    EXPECT_EQ(golem->noImpactEffect, 1);

    // Meeting the wall switches to unroll and flips the facing, leaving the golem more than a tile
    // short of column 30.
    ASSERT_LE(framesUntilState(golem, Golem::kStateUnroll, 100), 100);
    EXPECT_EQ(golem->getFacing(), -1.0f);
    EXPECT_LT(golem->getPosition().x, 30.0f - 1.0f);
    frame();
    EXPECT_EQ(soundCount("golem_unball"), 1u);
    EXPECT_EQ(golem->noImpactEffect, 0);
    // Standing returns within 18 frames, and with it the own attack's damage drops from the
    // rolling 3 back to 1.
    EXPECT_LE(framesUntilState(golem, Golem::kStateStand, 40), 18);
    frame();
    EXPECT_EQ(golem->getOwnAttack().damage, 1) << "standing, the ordinary contact attack";
}

TEST_F(GolemTest, TheLeashTurnsTheBallTwentyEightTilesFromHome)
{
    // Home is x 40 and the heroine is far left at 2. The golem is moved to 12.1, just inside the
    // leash at 40 − 28 = 12.
    placeHeroine(2.0f, 8.0f);
    Golem* golem = golemAt(40.0f);
    frame();
    golem->setPosition({12.1f, golem->getPosition().y});
    golem->setState(Golem::kStateRoll, true);
    frame();
    EXPECT_EQ(golem->getFacing(), -1.0f) << "inside the leash it keeps facing her";
    float lastX = 0.0f;
    ASSERT_LE(framesUntil(60,
                          [&] {
                              lastX = golem->getPosition().x;
                              return golem->getState() == Golem::kStateUnroll;
                          }),
              60);
    // The last x seen before unrolling is below 12 by less than two frames of roll speed.
    EXPECT_LT(lastX, 12.0f);
    EXPECT_GT(lastX, 12.0f - 2.0f * Golem::kRollSpeed);

    // Starting a roll at or past the leash always faces back toward home.
    for (const float x : {12.0f, 68.0f})
    {
        golem->setPosition({x, golem->getPosition().y});
        golem->setState(Golem::kStateRoll, true);
        frame();
        EXPECT_EQ(golem->getFacing(), x < 40.0f ? 1.0f : -1.0f);
    }
}

TEST_F(GolemTest, OnlyTheChargedRunHurtsTheRollingBallAndGolemsNeverHurtGolems)
{
    placeHeroine(30.0f, 8.0f);
    Golem* golem = golemAt(20.0f);
    golem->hp = 10;
    frame();
    HitInfo golemHit = heroineHit(2, Golem::kEntityType);
    // A hit whose attacker type is Golem is remembered, yet takeDamage leaves hp at 10.
    EXPECT_EQ(golem->registerHit(golemHit), Collidable::kHitRemembered);
    golem->takeDamage(golemHit);
    EXPECT_EQ(golem->hp, 10);

    // Requesting the rolling animation directly is enough to set noImpactEffect on the next frame.
    golem->getAnimSequencer().requestState(Golem::kAnimRolling, 0);
    frame();
    EXPECT_EQ(golem->noImpactEffect, 1);
    EXPECT_EQ(golem->receiveHit(heroineHit(2)), Collidable::kHitAccepted);
    EXPECT_EQ(golem->hp, 10);
    // Only under the charged run does the same hit cost 2 hp. The charge state is global, so it is
    // reset at the end for the tests that follow.
    Global::setChargeState(Tavessa::kChargeStateChargedRun);
    EXPECT_EQ(golem->receiveHit(heroineHit(2)), Collidable::kHitAccepted);
    EXPECT_EQ(golem->hp, 8);
    EXPECT_EQ(golem->getState(), Golem::kStateStand) << "no hurt state";
    Global::setChargeState(0);
}

TEST_F(GolemTest, AThrowSendsUpToFourRocksEachFasterWhileTheEarlierOnesLive)
{
    placeHeroine(30.0f, 2.0f);
    Golem* golem = golemAt(20.0f);
    frame();
    golem->setState(Golem::kStateThrow, true);
    // The throw runs until standing returns. Along the way it produces four rocks, four projectile
    // sounds and one count in throwsInARow.
    ASSERT_LE(framesUntilState(golem, Golem::kStateStand, 300), 300);
    EXPECT_EQ(golem->throwsInARow, 1);
    EXPECT_EQ(golem->rollsInARow, 0);
    EXPECT_EQ(soundCount("golem_projectile"), 4u);
    const std::vector<Rock*> rocks = objectsOf<Rock>();
    ASSERT_EQ(rocks.size(), 4u);
    EXPECT_EQ(golem->rockCount(), 4u);
    for (size_t i = 0; i < rocks.size(); ++i)
    {
        // objectsOf lists the rocks in the order they were thrown, matching slots 0 to 3.
        EXPECT_EQ(golem->getRock(i), rocks[i]);
        EXPECT_EQ(rocks[i]->getOwner(), golem);
        EXPECT_GT(rocks[i]->getPosition().x, 20.0f) << "thrown toward her";
    }

    // A fifth rock finds no slot; a rock that goes frees its slot.
    EXPECT_FALSE(golem->addRock(rocks[0]));
    delete rocks[1];
    // Deleting rock 1 leaves slot 1 null and the count at 3, while slots 0, 2 and 3 keep their
    // rocks.
    EXPECT_EQ(golem->getRock(1), nullptr);
    EXPECT_EQ(golem->rockCount(), 3u);
    // A golem that goes clears its rocks' links to it.
    delete golem;
    EXPECT_EQ(rocks[0]->getOwner(), nullptr);
    EXPECT_EQ(rocks[3]->getOwner(), nullptr);
}

TEST_F(GolemTest, AThrownRockFliesAsAStillBallLandsAndUncurls)
{
    placeHeroine(40.0f, 2.0f);
    Golem* golem = golemAt(20.0f);
    frame();
    golem->setState(Golem::kStateThrow, true);
    ASSERT_LE(framesUntil(100, [&] { return golem->rockCount() == 1; }), 100);
    Rock* rock = golem->getRock(0);
    // vx is read on the frame the rock appears. Subtracting it from x undoes its one move and
    // recovers the launch point.
    const float vx = rock->getVelocityX();
    EXPECT_NEAR(rock->getPosition().x - vx, golem->getPosition().x, 1e-4f)
        << "no mouth box: from the golem's position, then one move";
    // 1.5 to 3.5 sixteenths of a tile per tick is 0.09375 to 0.21875 sideways, and at least 0.1875
    // upward.
    EXPECT_GE(vx, 1.5f * 0.0625f);
    EXPECT_LT(vx, 3.5f * 0.0625f);
    EXPECT_GE(rock->getVelocityY(), 3.0f * 0.0625f);
    frame();
    EXPECT_EQ(rock->getState(), Rock::kStateThrown);
    EXPECT_EQ(rock->getAnimSequencer().getState(), Rock::kAnimBall);
    const int16_t hp = rock->hp;
    // A hit on the ball in flight leaves hp unchanged.
    rock->receiveHit(heroineHit(1, 5));
    EXPECT_EQ(rock->hp, hp) << "a ball in flight takes no damage";
    ASSERT_LE(framesUntil(200, [&] { return rock->getState() == Rock::kStateUncurl; }), 200);
    EXPECT_EQ(rock->getVelocityX(), 0.0f);
    EXPECT_LE(rock->getPosition().y, 2.2f) << "on the floor";
}

TEST_F(GolemTest, RocksLeaveFromTheMouthBoxOnTheSideItFaces)
{
    // Every frame's box 3 spans 0.5 to 1 tile ahead and 1 to 1.5 tiles up.
    datakit::CollisionFrame frame3{};
    frame3[0] = box(-16, 16, 32, 0);
    frame3[3] = box(8, 16, 24, 16);
    std::vector<datakit::AnimClip> clips;
    std::vector<datakit::CollisionClip> collision;
    // first runs across the clips so each clip's frames follow the last: 0–4, 4–8, 8–16 and 16–20,
    // 20 frames in all.
    uint32_t first = 0;
    for (const char* clip : {"Idle", "Open_Mouth", "Idle_Mouth", "Close_Mouth"})
    {
        const uint32_t frames = std::string(clip) == "Idle_Mouth" ? 8 : 4;
        clips.push_back({clip, first, first + frames});
        collision.push_back({clip, std::vector<datakit::CollisionFrame>(frames, frame3), 0});
        first += frames;
    }
    write("Golem.anim", entity_test::anim(first, clips));
    // The .kxab file carries the per-frame boxes, including the mouth box in slot 3.
    write("Golem.kxab", datakit::writeAnimCollision(collision));

    for (const float heroineX : {30.0f, 10.0f})
    {
        SCOPED_TRACE(heroineX);
        placeHeroine(heroineX, 2.0f);
        Golem* golem = golemAt(20.0f);
        frame();
        golem->setState(Golem::kStateThrow, true);
        ASSERT_LE(framesUntil(100, [&] { return golem->rockCount() == 1; }), 100);
        Rock* rock = golem->getRock(0);
        // The mouth box mirrors with the facing, which follows the heroine. Its middle, 0.75 tiles
        // ahead, is where the rock starts.
        const float side = heroineX > 20.0f ? 1.0f : -1.0f;
        EXPECT_NEAR(rock->getPosition().x - rock->getVelocityX(), golem->getPosition().x + side * 0.75f, 1e-4f);
        EXPECT_EQ(rock->getVelocityX() > 0.0f, side > 0.0f);
        // The rock starts above y + 1, the mouth box's lower edge.
        EXPECT_GT(rock->getPosition().y, golem->getPosition().y + 1.0f);
        delete rock;
        delete golem;
        delete heroine;
        world->setPlayer(nullptr);
    }
}

TEST_F(GolemTest, DiesInSmallExplosionsNearItsBodyThenCrumblesIntoRocks)
{
    placeHeroine(40.0f, 2.0f);
    Golem* golem = golemAt(20.0f);
    frame();
    const Golem::Position at = golem->getPosition();
    golem->hp = 5;
    // A 5-point hit on 5 hp kills it.
    EXPECT_EQ(golem->receiveHit(heroineHit(5)), Collidable::kHitKilled);
    frame();
    EXPECT_FALSE(golem->isInHitList());
    endSounds();
    std::vector<Golem::Position> blasts;
    ASSERT_LE(framesUntil(60,
                          [&] {
                              // Every effect alive on each frame is recorded, so a blast lasting
                              // several frames is checked more than once.
                              for (EffectPlayer* b : objectsOf<EffectPlayer>())
                                  blasts.push_back(b->getPosition());
                              return golem->getState() == Golem::kStateCrumble;
                          }),
              30)
        << "Idle three times at double speed";
    // Idle's 4 frames at 2 ticks, played three times, make 24 ticks, and one sound per fifth frame
    // gives 4 to 6.
    EXPECT_GE(soundCount("explode_brief"), 4u) << "every fifth frame";
    EXPECT_LE(soundCount("explode_brief"), 6u);
    ASSERT_FALSE(blasts.empty());
    for (const Golem::Position& b : blasts)
    {
        // Half extents (1, 1) plus one tile each; effects sit on sixteenths of a tile.
        constexpr float kPixel = 1.0f / 16.0f;
        EXPECT_GE(b.x, at.x - 2.0f - kPixel);
        EXPECT_LT(b.x, at.x + 2.0f);
        EXPECT_GE(b.y, at.y - kPixel);
        EXPECT_LT(b.y, at.y + 4.0f);
    }
    // Open_Mouth's 4 frames at 2 ticks each take 8 frames, within the bound of 10. Then one
    // stone_crush sound plays and 13 rubble particles are left.
    ASSERT_LE(framesUntil(40, [&] { return !alive(golem); }), 10) << "Open_Mouth at double speed";
    EXPECT_EQ(soundCount("stone_crush"), 1u);
    EXPECT_EQ(objectsOf<RockParticle>().size(), 13u);
}
