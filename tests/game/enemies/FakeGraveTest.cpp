/*
 * Tests FakeGrave, an enemy that waits ducked, pops up when the heroine comes near, walks toward
 * her and turns at walls and floor ends, then ducks again. The fixture writes its animation with a
 * one-tile box and lays a floor. The destructor clears the charge state and config text so neither
 * leaks into the next test. walkingGrave shortens the grave's wait to bring it into its walking
 * state quickly.
 */
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/FakeGrave.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/TileCodes.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

class FakeGraveTest : public enemy_test::EnemyTest
{
protected:
    FakeGraveTest()
    {
        // The grave stands on its position, one tile wide and tall.
        const datakit::CollisionBox tile = box(-8, 8, 16, 0);
        writeAnim("FakeGrave.anim", {{"DuckDown", 7}, {"Death", 12}, {"Walk", 4}, {"PopUp", 4}}, {tile, tile, tile});
        // A floor of rows 0 and 1 from x 2 to 40: things stand at y = 2.
        fillCells(*map, 2, 40, 0, 2, kTile_Block);
    }
    ~FakeGraveTest() override
    {
        Global::setChargeState(0);
        Global::loadConfigText("", 0);
    }

    // Built without a record, so no spawn bookkeeping applies.
    FakeGrave* graveAt(float x, float y = 2.0f) { return new FakeGrave(main, {x, y}, nullptr); }

    // A grave at x brought up and walking, the heroine at (hx, 2).
    FakeGrave* walkingGrave(float x, float hx)
    {
        placeHeroine(hx, 2.0f);
        FakeGrave* grave = graveAt(x);
        frame();
        // A timer of 1 cuts the random pop-up wait to a single frame.
        grave->stateTimer = 1;
        framesUntil(200, [&] { return grave->getState() == FakeGrave::kStateWalk; });
        // One more frame, so the first walking tick has run before the caller checks anything.
        frame();
        return grave;
    }

    size_t hitSounds() const { return soundCount("strike_enemy_01") + soundCount("strike_enemy_02"); }
};

} // namespace

// Checks that a registered grave spawned from a record starts ducked, facing left, and takes the
// FakeGrave_ config keys.
TEST_F(FakeGraveTest, IsBuiltDuckedFacingLeftWithItsTunables)
{
    const char cfg[] = "FakeGrave_hp = 4\nFakeGrave_damage = 3\nFakeGrave_lootTable = 6\n";
    Global::loadConfigText(cfg, std::strlen(cfg));
    registerEnemyCreators();
    AutoStart& record = AutoStart::create(*world, FakeGrave::kEntityType, 10.0f, 2.0f, World::kMainPlane, false);
    record.spawn();
    auto* grave = dynamic_cast<FakeGrave*>(record.entity);
    ASSERT_NE(grave, nullptr);
    EXPECT_STREQ(grave->name, "kEntityType_FakeGrave");
    EXPECT_EQ(grave->getState(), FakeGrave::kStateDucked);
    EXPECT_EQ(grave->getHp(), 4);
    EXPECT_EQ(grave->getOwnAttack().damage, 3) << "the contact attack carries the damage";
    EXPECT_EQ(grave->lootTable, 6);
    EXPECT_EQ(grave->getFacing(), -1.0f);
    EXPECT_EQ(grave->confinedToCamera, 0);
    EXPECT_EQ(grave->slopesEnabled, 1);
    EXPECT_EQ(grave->hurtStateEnabled, 0);
    EXPECT_EQ(grave->getCollisionCategory(), 4);
    EXPECT_EQ(grave->touchMask, 3);
}

// Checks that a ducked grave accepts a hit but loses no hp unless the heroine is in a charged run,
// while a walking grave loses hp on every hit.
TEST_F(FakeGraveTest, DuckedOnlyTheChargedRunHurtsItWhileWalkingEveryHitDoes)
{
    placeHeroine(30.0f, 2.0f);
    FakeGrave* grave = graveAt(10.0f);
    grave->setHp(5);
    frame();
    ASSERT_EQ(grave->getState(), FakeGrave::kStateDucked);
    // The hit is accepted, yet hp, sound and hurt flag all stay unchanged.
    EXPECT_EQ(grave->receiveHit(heroineHit(2)), Collidable::kHitAccepted);
    EXPECT_EQ(grave->getHp(), 5);
    EXPECT_EQ(hitSounds(), 0u) << "no sound at all";
    EXPECT_EQ(grave->hurtFlag, 0);

    Global::setChargeState(Tavessa::kChargeStateChargedRun);
    grave->receiveHit(heroineHit(2));
    // A charged-run hit takes hp from 5 to 3 with one strike sound.
    EXPECT_EQ(grave->getHp(), 3);
    EXPECT_EQ(hitSounds(), 1u);
    Global::setChargeState(0);

    grave->setState(FakeGrave::kStateWalk, true);
    frame();
    grave->receiveHit(heroineHit(1));
    EXPECT_EQ(grave->getHp(), 2);
    EXPECT_EQ(hitSounds(), 2u);
    // hurtStateEnabled is 0, so a hit leaves it walking.
    EXPECT_EQ(grave->getState(), FakeGrave::kStateWalk) << "no hurt state";
}

// Checks that a grave pops up after its random wait only when the heroine is less than 8 tiles
// away along x and less than 2 tiles below it.
TEST_F(FakeGraveTest, PopsUpAfterItsWaitOnlyForAHeroineNearAlongXAndNotFarBelow)
{
    // The grave on a ledge at height 6, the heroine in the air around it.
    fillCells(*map, 15, 26, 5, 6, kTile_Block);
    struct Case
    {
        float dx, dy; // heroine minus grave
        bool pops;
    };
    for (const Case& c : {Case{7.9f, 0.0f, true}, Case{-7.9f, 0.0f, true}, Case{8.0f, 0.0f, false},
                          Case{0.0f, 20.0f, true}, Case{0.0f, -1.9f, true}, Case{0.0f, -2.0f, false}})
    {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        placeHeroine(20.0f + c.dx, 6.0f + c.dy);
        FakeGrave* grave = graveAt(20.0f, 6.0f);
        frame();
        const uint16_t wait = grave->stateTimer;
        // The random wait is at least 75 and below 235 frames.
        EXPECT_GE(wait, 75);
        EXPECT_LT(wait, 235);
        // Held where she is: in the air she would drop.
        const int n = framesUntil(300, [&] {
            moveHeroine(20.0f + c.dx, 6.0f + c.dy);
            return grave->getState() == FakeGrave::kStatePopUp;
        });
        if (c.pops)
            EXPECT_EQ(n, wait);
        else
            EXPECT_EQ(n, 301);
        // Both are deleted and the player cleared, so every case starts with a new grave and
        // heroine.
        delete grave;
        delete heroine;
        world->setPlayer(nullptr);
    }
}

// Checks the sounds, facing and speed of a grave through one cycle of popping up, walking and
// ducking.
TEST_F(FakeGraveTest, PopsUpWalksTowardHerThenDucksFacingLeftWithItsSounds)
{
    FakeGrave* grave = walkingGrave(20.0f, 24.0f);
    EXPECT_EQ(soundCount("enemy_fireball"), 1u);
    // She is at x 24, to the right of the grave at 20.
    EXPECT_EQ(grave->getFacing(), 1.0f) << "turned to the heroine";
    // The walk lasts a random 59 to 179 frames.
    EXPECT_GE(grave->walkTimer, 59);
    EXPECT_LT(grave->walkTimer, 180);
    frame();
    EXPECT_FLOAT_EQ(grave->getVelocityX(), FakeGrave::kWalkSpeed);
    frame(20);
    EXPECT_GE(soundCount("player_crawl_squeaky"), 1u);

    // A timer of 1 ends the walk on the next frame.
    grave->walkTimer = 1;
    frame();
    EXPECT_EQ(grave->getState(), FakeGrave::kStateDuck);
    frame();
    EXPECT_EQ(grave->getFacing(), -1.0f);
    EXPECT_EQ(grave->getVelocityX(), 0.0f);
    EXPECT_LE(framesUntil(40, [&] { return grave->getState() == FakeGrave::kStateDucked; }), 40);
    EXPECT_EQ(soundCount("impact_punchy"), 1u);
}

// Checks that a walking grave turns before a wall and at the end of the floor.
TEST_F(FakeGraveTest, TurnsAtAWallHalfATileAheadAndAtTheEndOfTheFloor)
{
    // A wall at x 30; the floor ends at x 40 on the far side... the grave walks right.
    map->setTile(30, 2, kTile_Block);
    FakeGrave* grave = walkingGrave(27.0f, 28.0f);
    grave->walkTimer = 1000;
    const int turned = framesUntil(100, [&] { return grave->getFacing() < 0.0f; });
    ASSERT_LE(turned, 100);
    // The grave turns with its front plus half a tile no farther than 30.1, the wall's edge plus a
    // margin.
    EXPECT_LT(grave->getPosition().x + 0.5f + 0.5f, 30.0f + 0.1f);
    frame();
    EXPECT_FLOAT_EQ(grave->getVelocityX(), -FakeGrave::kWalkSpeed);

    // Walking left it meets the floor's end at x 2.
    grave->setPosition({4.0f, 2.0f});
    const int atLedge = framesUntil(100, [&] { return grave->getFacing() > 0.0f; });
    ASSERT_LE(atLedge, 100);
    // It turns at the floor's end without walking past x 2.
    EXPECT_GE(grave->getPosition().x, 2.0f);
}

// Checks that a killing hit stops the grave colliding and that, once dead, it plays the rumble and
// is removed.
TEST_F(FakeGraveTest, AKillPlaysTheRumbleAndAGraveOffScreenGoesAtOnce)
{
    FakeGrave* grave = walkingGrave(20.0f, 22.0f);
    grave->setHp(1);
    EXPECT_EQ(grave->receiveHit(heroineHit(1)), Collidable::kHitKilled);
    // Dead, it stops colliding, keeping only touch mask 1.
    EXPECT_EQ(grave->getCollisionCategory(), 0);
    EXPECT_EQ(grave->touchMask, 1);
    frame();
    EXPECT_EQ(soundCount("explode_rocks"), 1u);
    // The test world has no camera: nothing is on screen.
    EXPECT_FALSE(alive(grave));
}
