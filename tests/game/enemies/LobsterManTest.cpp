/*
 * Tests LobsterMan in the den room, built either from an AutoStart record through the enemy
 * registry or directly. The fixture writes its anim with a body one tile wide. Timers and death
 * speed come from soldier_ keys, while its hit points are its own and its walk speed comes from
 * its own key. The cases cover its walk toward the heroine, turning at walls, the chain of
 * explosions after a kill with their places and timing, the poof that removes it, and removal when
 * out of view.
 */
#include "game/effects/EffectPlayer.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/LobsterMan.h"
#include "game/world/AutoStart.h"
#include "tests/game/enemies/DenFixture.h"
#include "tools/make-sample-data/HeroineArt.h"

#include <gtest/gtest.h>

namespace
{

class LobsterManTest : public den_test::DenTest
{
protected:
    LobsterManTest()
    {
        // A body one tile wide and 1.5 tall: explosions land a whole tile off its centre.
        const datakit::CollisionBox body = box(-8, 8, 24, 0);
        // The death sequence plays Die and then holds Hurt, as the segment count check below
        // shows.
        writeAnim("Lobsterman.anim", {{"Idle", 4}, {"Walk", 4}, {"Turn", 4}, {"Die", 4}, {"Hurt", 2}},
                  {body, body, body});
    }

    // Built directly at y = 4 with no record, so no registry or record defaults apply.
    LobsterMan* lobsterAt(float x) { return new LobsterMan(main, {x, 4.0f}, nullptr); }

    // The centre of its body box.
    static Vec2 centreOf(LobsterMan& lobster)
    {
        // Later explosions are placed relative to this centre, read from the body box of the
        // current frame.
        Rect body;
        lobster.getCollisionBox(body, Collidable::kBoxBody);
        return body.getCenter();
    }
};

} // namespace

TEST_F(LobsterManTest, IsBuiltFromItsRecordWithTwoHitPointsWalkingAtItsOwnSpeedTowardTheHeroine)
{
    // soldier_hp is set to show it is ignored, and the long walk timers keep it walking through
    // the whole test.
    loadConfig("soldier_hp = 5\nlobsterman_walkVel = 2.0\nsoldier_walkVel = 1.0\nsoldier_walkMinTicks = 500\n"
               "soldier_walkMaxTicks = 501\n");
    // The registry must be filled before the record can spawn anything.
    registerEnemyCreators();
    placeWatchedHeroine(14.0f, 4.0f);
    AutoStart& record = AutoStart::create(*world, LobsterMan::kEntityType, 20.0f, 4.0f, World::kMainPlane, false);
    record.spawn();
    auto* lobster = dynamic_cast<LobsterMan*>(record.entity);
    ASSERT_NE(lobster, nullptr);
    EXPECT_STREQ(lobster->name, "kEntityType_LobsterMan");
    EXPECT_EQ(lobster->hp, 2) << "the soldiers' hit points do not apply";
    EXPECT_EQ(lobster->hurtStateEnabled, 0);
    EXPECT_EQ(lobster->fadeStep, Enemy::kDefaultFadeStep);
    frame(3);
    EXPECT_EQ(lobster->getState(), PatrolEnemy::kStateWalk);
    // The heroine at 14 is to its left, so it faces -1 and walks at -2 / 16.
    EXPECT_EQ(lobster->getFacing(), -1.0f);
    EXPECT_FLOAT_EQ(lobster->getVelocityX(), -2.0f / 16.0f);

    EXPECT_EQ(lobster->receiveHit(heroineHit(1)), Collidable::kHitAccepted);
    frame(3);
    EXPECT_EQ(lobster->hp, 1);
    EXPECT_EQ(lobster->getState(), PatrolEnemy::kStateWalk) << "a hit never stops its walk";
    EXPECT_FLOAT_EQ(lobster->getVelocityX(), -2.0f / 16.0f);
}

TEST_F(LobsterManTest, AHiddenGroupMemberFadesInTenTimesFaster)
{
    AutoStart& record = AutoStart::create(*world, LobsterMan::kEntityType, 20.0f, 4.0f, World::kMainPlane, false);
    record.inRandomBattle = 1;
    // Built on the stack from a record marked as part of a random battle, which selects the group
    // fade step.
    LobsterMan lobster(main, {20.0f, 4.0f}, &record);
    EXPECT_EQ(lobster.fadeStep, LobsterMan::kGroupFadeStep);
}

TEST_F(LobsterManTest, TurnsAtAWallButFacesTheHeroineBeyondItWheneverItSetsOff)
{
    // Walks of about 30 ticks and pauses of about 5 keep the cycle short enough that a new walk
    // starts within the frame limits below.
    loadConfig("soldier_walkMinTicks = 30\nsoldier_walkMaxTicks = 31\nsoldier_idleMinTicks = 5\n"
               "soldier_idleMaxTicks = 6\n");
    placeWatchedHeroine(30.0f, 4.0f);
    // The wall fills column 26 from the floor up, between the lobster at 22 and the heroine at 30.
    fillCells(*map, 26, 27, 4, 8, kTile_Solid19);
    LobsterMan* lobster = lobsterAt(22.0f);
    frame();
    EXPECT_EQ(lobster->getFacing(), 1.0f);
    ASSERT_LE(framesUntil(100, [&] { return lobster->getFacing() < 0.0f; }), 100) << "the wall turned it";
    EXPECT_LT(lobster->getPosition().x, 26.0f);
    // The next start of a walk turns it back toward the wall and the heroine.
    ASSERT_LE(framesUntil(200, [&] { return lobster->getFacing() > 0.0f; }), 200);
    EXPECT_LT(lobster->getPosition().x, 26.0f);
}

TEST_F(LobsterManTest, KilledItIsThrownAndExplodesFirstAtTheBlowThenInTheFourQuartersUntilItVanishes)
{
    // Death speed 4 is divided by 16 like the other velocities, giving the upward throw.
    loadConfig("soldier_deathVel = 4.0\n");
    placeWatchedHeroine(20.0f, 4.0f);
    LobsterMan* lobster = lobsterAt(22.0f);
    frame(2);
    HitInfo kill = heroineHit(2);
    // With zero knockback, only the death speed moves the body.
    kill.knockback = {0.0f, 0.0f};
    EXPECT_EQ(lobster->receiveHit(kill), Collidable::kHitKilled);
    frame();
    EXPECT_EQ(lobster->getState(), Collidable::kStateKilled);
    EXPECT_EQ(lobster->touchMask, 0) << "the thrown body falls through the map";
    EXPECT_GT(lobster->getVelocityY(), 0.0f) << "thrown up";
    // Kept in view for the pattern's sake.
    lobster->disableGravity();
    lobster->setVelocityXY(0.0f, 0.0f);

    // The heroine has no attack box: the blow's explosion is at the room's origin.
    const Vec2 expected[] = {{0.0f, 0.0f}, {0.0f, 0.0f}, {-1.0f, -1.0f}, {-1.0f, 0.0f}, {0.0f, -1.0f}};
    int since = 0;
    // Each pass waits up to 12 frames for the chain count to go past n, then checks where
    // explosion n landed.
    for (uint16_t n = 0; n < 5; ++n)
    {
        SCOPED_TRACE(n);
        since = framesUntil(12, [&] { return lobster->deathChain.count > n; });
        // The first explosion waits at least 3 frames and later ones at least 4, each at most 9.
        EXPECT_GE(since, n == 0 ? 3 : 4) << "one tick went by entering the state";
        EXPECT_LE(since, 9);
        // The first explosion is at the hit point, which is the origin here; later ones are offset
        // from the body centre by a whole tile to the left, down, or both.
        const Vec2 base = n == 0 ? Vec2{0.0f, 0.0f} : centreOf(*lobster);
        EXPECT_NEAR(lobster->deathChain.position.x, base.x + expected[n].x, 1e-4f);
        EXPECT_NEAR(lobster->deathChain.position.y, base.y + expected[n].y, 1e-4f);
    }
    EXPECT_GE(soundCount("explode_brief"), 4u) << "the chain and three extra bangs";
    EXPECT_EQ(lobster->getAnimSequencer().getSegmentCount(), 2u) << "\"Die\", then \"Hurt\" for ever";
    EXPECT_LE(framesUntil(200, [&] { return !alive(lobster); }), 200) << "gone once the burst's poof ends";
}

TEST_F(LobsterManTest, TheFirstExplosionIsWhereTheHeroinesAttackBoxMeetsItsHurtBox)
{
    // Her every frame swings a blade a tile and a half ahead, at waist height.
    std::vector<enemy_test::Clip> clips;
    // Every clip the heroine has gets one frame with the same boxes, so her attack box exists
    // whatever clip she plays.
    for (const std::string& name : sample_data::heroineClipNames())
        clips.push_back({name, 1});
    // Her attack box spans 12 to 20 sixteenths up, so its middle is 16 sixteenths, one tile above
    // y = 4.
    writeAnim("Tavessa.anim", clips, {box(-8, 8, 32, 0), box(0, 24, 20, 12), box(-8, 8, 32, 0)});
    placeWatchedHeroine(21.0f, 4.0f);
    LobsterMan* lobster = lobsterAt(22.0f);
    frame(2);
    EXPECT_EQ(lobster->receiveHit(heroineHit(2)), Collidable::kHitKilled);
    frame();
    lobster->disableGravity();
    lobster->setVelocityXY(0.0f, 0.0f);
    ASSERT_LE(framesUntil(12, [&] { return lobster->deathChain.count > 0; }), 12);
    Rect hurt;
    lobster->getCollisionBox(hurt, Collidable::kBoxHurt);
    EXPECT_NEAR(lobster->deathChain.position.x, (hurt.left + hurt.right) / 2.0f, 1e-4f) << "over its hurt box";
    EXPECT_NEAR(lobster->deathChain.position.y, 4.0f + 16.0f / 16.0f, 1e-4f) << "at the height of her blade";
}

TEST_F(LobsterManTest, AThrownBodyOffScreenIsRemovedAtOnce)
{
    placeWatchedHeroine(10.0f, 4.0f);
    // Placed 40 tiles from the watched heroine, the body is thrown out of view and is gone within
    // two frames of the kill.
    LobsterMan* lobster = lobsterAt(50.0f);
    frame(2);
    HitInfo kill = heroineHit(2);
    EXPECT_EQ(lobster->receiveHit(kill), Collidable::kHitKilled);
    frame(2);
    EXPECT_FALSE(alive(lobster));
}

// Killed by a pit in its own step after a long walk: the pops and the poof still wait
// for the death animation's own ticks, not those of the walk shown on that tick.
TEST_F(LobsterManTest, DeadInAPitAfterALongWalkItStillPopsBeforeItsPoof)
{
    loadConfig("soldier_walkMinTicks = 500\nsoldier_walkMaxTicks = 501\n");
    placeWatchedHeroine(8.0f, 4.0f);
    // The pit in columns 14 to 16 lies between the lobster at 24 and the heroine at 8, in its
    // path.
    fillCells(*map, 14, 16, 0, 4, kTile_Pit);
    LobsterMan* lobster = lobsterAt(24.0f);
    uint32_t walked = 0;
    ASSERT_LE(framesUntil(200,
                          [&] {
                              // Keeps the walk clip's tick count from the tick of the death, to
                              // show the walk had run longer than the burst.
                              walked = lobster->getAnimSequencer().getStateTicks();
                              return lobster->getState() == Collidable::kStateKilled;
                          }),
              200)
        << "it walked into the pit";
    ASSERT_GT(walked, 30u) << "a walk longer than the burst";
    ASSERT_TRUE(alive(lobster));
    EXPECT_EQ(lobster->getPoofEffect(), nullptr) << "no poof as it dies";
    EXPECT_EQ(lobster->getAlpha(), 1.0f) << "still seen";
    lobster->disableGravity();
    lobster->setVelocityXY(0.0f, 0.0f);
    const size_t popsBefore = soundCount("explode_brief");
    // The poof waits for about 30 ticks of the death clip, counted from its own start and not from
    // the walk's ticks.
    const int poofAt = framesUntil(60, [&] { return lobster->getPoofEffect() != nullptr; });
    EXPECT_GE(poofAt, 29) << "the poof after thirty ticks of the death animation";
    EXPECT_LE(poofAt, 32);
    EXPECT_GE(soundCount("explode_brief"), popsBefore + 2) << "small pops, then the last one";
    EXPECT_LE(framesUntil(60, [&] { return !alive(lobster); }), 60) << "gone once its poof ends";
}
