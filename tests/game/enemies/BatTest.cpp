/*
 * Exercises the Bat enemy: spawning from a record, strict wake and bite ranges, the bite's retreat
 * or lunge outcome, freezing in cutscenes, a zero-distance chase, hurting, and the killed bat's
 * fall. The fixture writes Bat.anim with six clips and the same one-tile box in all three
 * collision slots. Bats are built with no frame run, so each test steps frames itself and often
 * forces states, velocities and positions to isolate one rule. Tests that loop over cases delete
 * the bat and the heroine and clear the player at the end of each pass.
 */
#include "game/enemies/Bat.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{

class BatTest : public enemy_test::EnemyTest
{
protected:
    BatTest()
    {
        // Body, bite and hurt box: one tile above the position.
        const datakit::CollisionBox tile = box(-8, 8, 16, 0);
        // Clip lengths fix the timings tested below: 8 AttackB frames give the 32-tick bite, 4
        // GetHit frames the 16-tick hurt, and 16 Die frames the 64-tick death.
        writeAnim("Bat.anim",
                  {{"Idle", 4}, {"Die", 16}, {"AttackA", 4}, {"AttackB", 8}, {"AttackC", 4}, {"GetHit", 4}},
                  {tile, tile, tile});
    }

    // Unlike the other fixtures' spawners, no frame runs here; the bat starts asleep until a frame
    // updates it.
    Bat* batAt(float x, float y) { return new Bat(main, {x, y}, nullptr); }

    // Frames until the bat's behaviour state is the one asked for.
    int framesUntilState(Bat* bat, int32_t state, int limit = 200)
    {
        return framesUntil(limit, [&] { return bat->getState() == state; });
    }
};

} // namespace

TEST_F(BatTest, IsBuiltFromItsRecordAsAWeightlessFlierThroughTerrain)
{
    const char cfg[] = "bat_hp = 3\nbat_damage = 2\nbat_mass = 1.5\n";
    Global::loadConfigText(cfg, std::strlen(cfg));
    registerEnemyCreators();
    ASSERT_TRUE(hasEntityCreator(Bat::kEntityType));
    AutoStart& record = AutoStart::create(*world, Bat::kEntityType, 10.0f, 5.0f, World::kMainPlane, false);
    record.spawn();
    auto* bat = dynamic_cast<Bat*>(record.entity);
    ASSERT_NE(bat, nullptr);
    EXPECT_EQ(bat->getSpawnRecord(), &record);
    EXPECT_STREQ(bat->name, "kEntityType_Bat");
    EXPECT_EQ(bat->getState(), Bat::kStateAsleep);
    EXPECT_EQ(bat->getCollisionCategory(), 4);
    EXPECT_EQ(bat->touchMask, 0x102);
    EXPECT_EQ(bat->floatsWhenKilled, 1);
    EXPECT_EQ(bat->getGravity(), 0.0f);
    EXPECT_EQ(bat->hp, 3);
    EXPECT_EQ(bat->getOwnAttack().damage, 2) << "keepAttack false: the tunable is the bite's damage";
    EXPECT_EQ(bat->mass, 1.5f);
    EXPECT_EQ(bat->friction, 0.5f);
    EXPECT_EQ(bat->hurtStateEnabled, 1);
    // Unlike BatGal, whose record keeps 0 respawns, the bat's record is set to 1.
    EXPECT_EQ(record.respawns, 1);
}

TEST_F(BatTest, WakesOnlyStrictlyInsideItsRangeAndBitesOnlyStrictlyClose)
{
    // The target point is one tile above the heroine's feet.
    placeHeroine(16.25f, 4.0f);
    Bat* bat = batAt(10.0f, 5.0f);
    frame(10);
    // Target (16.25, 5) minus bat (10, 5) is exactly 6.25, which is not strictly inside the range,
    // so it stays asleep; at 16.24 the distance is 6.24 and it wakes.
    EXPECT_EQ(bat->getState(), Bat::kStateAsleep) << "exactly 6.25 tiles";
    moveHeroine(16.24f, 4.0f);
    frame();
    EXPECT_EQ(bat->getState(), Bat::kStateChase);

    Bat* chaser = batAt(30.0f, 5.0f);
    moveHeroine(32.5f, 4.0f);
    // The first frame runs the chase entry, then position and velocity are reset so the checked
    // frame starts at exactly 2.5 tiles from the target (32.5, 5).
    chaser->setState(Bat::kStateChase, true);
    frame();
    chaser->setPosition({30.0f, 5.0f});
    chaser->setVelocityXY(0.0f, 0.0f);
    frame();
    EXPECT_EQ(chaser->getState(), Bat::kStateChase) << "exactly 2.5 tiles";
    EXPECT_GT(chaser->getVelocityX(), 0.0f);
    // The velocity points at the target with magnitude kChaseSpeed.
    EXPECT_NEAR(std::hypot(chaser->getVelocityX(), chaser->getVelocityY()), Bat::kChaseSpeed, 1e-6f);
}

TEST_F(BatTest, ABiteThatTouchedRetreatsAndOneThatMissedLunges)
{
    struct Case
    {
        float heroineX;
        int32_t after;
    };
    // The bat's bite box spans x 10 .. 11; her hurt box is one tile wide around her x.
    for (const Case& c : {Case{10.0f, Bat::kStateRetreat}, Case{13.5f, Bat::kStateLunge}})
    {
        SCOPED_TRACE(c.heroineX);
        placeHeroine(c.heroineX, 4.0f);
        Bat* bat = batAt(10.5f, 4.5f);
        bat->setState(Bat::kStateBite, true);
        EXPECT_EQ(framesUntilState(bat, c.after), 32) << "after the eight bite frames";
        EXPECT_EQ(bat->biteLanded, c.after == Bat::kStateRetreat);
        const Bat::Position chase = bat->chaseVelocity();
        frame();
        // Retreat reverses the chase velocity, and a lunge moves at 1.5 times it.
        const float scale = c.after == Bat::kStateRetreat ? -1.0f : 1.5f;
        EXPECT_FLOAT_EQ(bat->getVelocityX(), chase.x * scale);
        EXPECT_FLOAT_EQ(bat->getVelocityY(), chase.y * scale);
        const Bat::Position aimed = bat->getVelocity();
        // The heroine jumps five tiles up, but the velocity must not follow her.
        moveHeroine(c.heroineX, 9.0f);
        frame(5);
        EXPECT_EQ(bat->getVelocity().x, aimed.x) << "aimed once on entry";
        EXPECT_EQ(bat->getVelocity().y, aimed.y);
        // Six of the 30 ticks were already spent: the one frame and the five after it.
        EXPECT_EQ(framesUntilState(bat, Bat::kStateChase), 30 - 6) << "30 ticks of the swoop";
        delete bat;
        delete heroine;
        world->setPlayer(nullptr);
    }
}

TEST_F(BatTest, ALungeEndsInABiteWhenTheHeroineIsClose)
{
    placeHeroine(13.5f, 4.0f);
    Bat* bat = batAt(10.5f, 4.5f);
    bat->setState(Bat::kStateLunge, true);
    frame();
    // Moving her to x 11 puts her within bite reach of the lunging bat.
    moveHeroine(11.0f, 4.0f);
    frame();
    EXPECT_EQ(bat->getState(), Bat::kStateBite);
}

TEST_F(BatTest, AConversationOrCutsceneStopsItDeadInTheAir)
{
    placeHeroine(14.0f, 4.0f);
    Bat* bat = batAt(10.0f, 5.0f);
    frame(3);
    ASSERT_EQ(bat->getState(), Bat::kStateChase);
    world->setCutsceneActive(true);
    frame();
    // The position is taken one frame into the cutscene, after the stop, so the next 20 frames
    // must leave x unchanged.
    const Bat::Position held = bat->getPosition();
    frame(20);
    EXPECT_EQ(bat->getVelocityX(), 0.0f);
    EXPECT_EQ(bat->getVelocityY(), 0.0f);
    EXPECT_EQ(bat->getPosition().x, held.x);
    EXPECT_EQ(bat->getState(), Bat::kStateChase);
    world->setCutsceneActive(false);
    frame(2);
    EXPECT_EQ(bat->getState(), Bat::kStateChase);
    // Once the cutscene ends, the chase resumes without any state change.
    EXPECT_GT(bat->getPosition().x, held.x);
}

TEST_F(BatTest, OnItsTargetPointTheChaseVelocityIsZeroNotNaN)
{
    placeHeroine(10.0f, 4.0f);
    Bat* bat = batAt(10.0f, 5.0f);
    bat->setState(Bat::kStateChase, true);
    // Chase is entered twice with no frame in between.
    bat->setState(Bat::kStateChase, true);
    // The target (10, 5), one tile above her feet at (10, 4), is the bat's own position, so the
    // distance is 0 and the direction cannot be normalised.
    EXPECT_EQ(bat->targetDistance(), 0.0f);
    EXPECT_EQ(bat->chaseVelocity().x, 0.0f);
    EXPECT_EQ(bat->chaseVelocity().y, 0.0f);
    frame(2);
    EXPECT_TRUE(std::isfinite(bat->getPosition().x));
    EXPECT_TRUE(std::isfinite(bat->getPosition().y));
}

TEST_F(BatTest, AHurtBatStopsTouchingAndGoesBackToTheChase)
{
    placeHeroine(20.0f, 4.0f);
    Bat* bat = batAt(10.0f, 5.0f);
    bat->hp = 5;
    EXPECT_EQ(bat->receiveHit(heroineHit(1)), Collidable::kHitAccepted);
    EXPECT_EQ(bat->getState(), Collidable::kStateHurt);
    frame();
    // After the hurt entry frame the bat stops colliding and its touch mask drops to 1.
    EXPECT_EQ(bat->getCollisionCategory(), 0);
    EXPECT_EQ(bat->touchMask, 1);
    // The entry already used one of the 16 GetHit ticks.
    EXPECT_EQ(framesUntilState(bat, Bat::kStateChase), 16 - 1) << "four GetHit frames from the entry";
    frame();
    EXPECT_EQ(bat->touchMask, 1) << "the chase does not restore the bits";
}

TEST_F(BatTest, AKilledBatFallsAndAWallStopsItsSlide)
{
    placeHeroine(2.0f, 4.0f);
    // A solid column at x 13 over every row the fall can reach.
    for (int32_t y = 0; y < 30; ++y)
        map->setTile(13, y, kTile_Block);
    Bat* bat = batAt(10.0f, 12.0f);
    bat->hp = 1;
    HitInfo kill = heroineHit(1);
    // A knockback of (1, 0) becomes velocity (0.4, 0.125), an upward push as well as a sideways
    // one.
    kill.knockback = {1.0f, 0.0f};
    EXPECT_EQ(bat->receiveHit(kill), Collidable::kHitKilled);
    EXPECT_FLOAT_EQ(bat->getVelocityX(), 0.4f);
    EXPECT_FLOAT_EQ(bat->getVelocityY(), 0.125f);
    // One of two strike sounds is chosen, so only their sum is fixed.
    EXPECT_EQ(soundCount("strike_enemy_01") + soundCount("strike_enemy_02"), 1u);
    frame();
    EXPECT_EQ(soundCount("enemy_bat_die"), 1u);
    // Dead, it takes the world's gravity and no longer hurts the heroine.
    EXPECT_EQ(bat->getGravity(), world->getGravity());
    EXPECT_EQ(bat->hurtCategory, 0u);
    EXPECT_EQ(bat->getOwnAttack().targetMask, 0u);
    frame(12);
    EXPECT_EQ(bat->getVelocityX(), 0.0f) << "the wall stopped the slide";
    // The slide toward +x stops short of the wall column.
    EXPECT_LT(bat->getPosition().x, 13.0f);
    const float y = bat->getPosition().y;
    frame();
    EXPECT_LT(bat->getPosition().y, y) << "it keeps falling";
    // Fourteen frames of the death state have run: the event comes at its tick 52, the
    // removal when the sixteen frames (64 ticks) are over.
    EXPECT_EQ(framesUntil(100, [&] { return soundCount("explosion_deep_short") == 1; }), 52 - 14 + 1);
    EXPECT_EQ(framesUntil(100, [&] { return !alive(bat); }), 64 - 52 - 1);
}

TEST_F(BatTest, AnimationStateTwoIsIdleAndUnknownStatesBuildNothing)
{
    Bat* bat = batAt(10.0f, 5.0f);
    AnimSequencer& anim = bat->getAnimSequencer();
    for (int32_t id : {0, 2})
    {
        // States 0 and 2 each build one segment; the name says 2 is idle.
        anim.setState(id, 0);
        EXPECT_EQ(anim.getSegmentCount(), 1u) << id;
    }
    anim.setState(3, 0);
    // State 3 builds nothing, which the name calls an unknown state.
    EXPECT_EQ(anim.getSegmentCount(), 0u);
}
