/*
 * Exercises the BatGal enemy on a flat floor by stepping frames and checking her states, the ball
 * she throws (an EnemySummon) and the ChainObj links that trail it. The fixture writes her
 * animation and collision data before any test builds her. galAt spawns her and runs one frame.
 * enter forces a state and runs its entry. throwingUp builds on both: it sets up a throw upward
 * and runs until the ball exists. Tests that loop over cases delete her, the heroine and the
 * world's player pointer at the end of each pass, so the next case starts fresh.
 */
#include "game/effects/ChainObj.h"
#include "game/effects/EnemySummon.h"
#include "game/enemies/BatGal.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/world/AutoStart.h"
#include "game/world/CameraShake.h"
#include "game/world/TileCodes.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

class BatGalTest : public enemy_test::EnemyTest
{
protected:
    BatGalTest()
    {
        // Her frames: a two-tile body on the position, box 3 (her hand) a quarter tile
        // across at one tile up. The ball and a link: half a tile round their middle,
        // box 3 on it.
        datakit::CollisionFrame hers{};
        hers[0] = hers[1] = hers[2] = box(-8, 8, 32, 0);
        // Box 3 spans x -2..2, so its horizontal middle is on her position; the throw test relies
        // on this when it expects the ball at x 20.25.
        hers[3] = box(-2, 2, 18, 14);
        datakit::CollisionFrame small{};
        small[0] = small[1] = small[2] = box(-4, 4, 4, -4);
        small[3] = box(-1, 1, 1, -1);
        // Frame ranges are handed out in this order, so each clip's place and length fixes its
        // frame indices: Idle 0..4, Death 4..20, Walk 20..24 and so on, for 76 frames in all.
        // Reordering or resizing a clip moves every clip after it.
        const std::vector<enemy_test::Clip> clips = {
            {"Idle", 4},   {"Death", 16}, {"Walk", 4},    {"Jump", 8},    {"AttackUp", 8}, {"Land", 4},
            {"Attack", 8}, {"Flutter", 4}, {"GetHit", 4}, {"Taunt", 12},  {"Ball", 2},     {"Chain", 2}};
        std::vector<datakit::AnimClip> animClips;
        std::vector<datakit::CollisionClip> collision;
        uint32_t first = 0;
        for (const enemy_test::Clip& clip : clips)
        {
            animClips.push_back({clip.name, first, first + clip.frames});
            // Only Ball and Chain take the small frames, because those clips are drawn on the ball
            // and the links, not on her body.
            const bool carried = clip.name == "Ball" || clip.name == "Chain";
            const datakit::CollisionFrame& f = carried ? small : hers;
            // Each clip repeats one collision frame once per animation frame, so every frame of a
            // clip has the same boxes.
            collision.push_back({clip.name, std::vector<datakit::CollisionFrame>(clip.frames, f), 0});
            first += clip.frames;
        }
        // first now holds the total frame count, 76, which the .anim file needs.
        write("BatGalNew.anim", entity_test::anim(first, animClips));
        write("BatGalNew.kxab", datakit::writeAnimCollision(collision));
        // The floor: rows 0 and 1 from x 2 to 50; she stands at y = 2.
        fillCells(*map, 2, 50, 0, 2, kTile_Block);
    }
    // Runs after every test, so batgal_ tunables loaded by one test do not carry into the next.
    ~BatGalTest() override { Global::loadConfigText("", 0); }

    // One frame runs before returning, so her first update has already happened when a test
    // inspects her; y 2 is the top of the floor.
    BatGal* galAt(float x, float y = 2.0f)
    {
        BatGal* gal = new BatGal(main, {x, y}, nullptr);
        frame();
        return gal;
    }

    // Her state forced, its entry run.
    void enter(BatGal* gal, int32_t state)
    {
        gal->setState(state, true);
        frame();
    }

    // A throw up with the heroine high above: the ball is out after the throw event.
    BatGal* throwingUp(float heroineDx)
    {
        // The heroine stands five tiles above the floor, and heroineDx picks the side: +1 gives a
        // ball moving at +0.25 in x, -1 gives -0.25. From the walk she must choose ThrowUp within
        // 3 frames, and the ball must appear within 30.
        placeHeroine(20.0f + heroineDx, 7.0f);
        BatGal* gal = galAt(20.0f);
        enter(gal, BatGal::kStateWalk);
        framesUntil(3, [&] { return gal->getState() == BatGal::kStateThrowUp; });
        // EXPECT rather than ASSERT, because a helper that returns a value cannot use ASSERT;
        // callers assert on the ball themselves.
        EXPECT_EQ(gal->getState(), BatGal::kStateThrowUp);
        framesUntil(30, [&] { return gal->getBall() != nullptr; });
        return gal;
    }

    int countLinks(const BatGal* gal) const
    {
        int n = 0;
        // Follows getPartner from the head until a null partner. The count should match her
        // linkCount field.
        for (ChainObj* l = gal->getChainHead(); l; l = l->getPartner())
            ++n;
        return n;
    }
};

} // namespace

TEST_F(BatGalTest, IsBuiltFromItsRecordFacingTheHeroineAndNeverComesBack)
{
    // hp, damage and loot table are read from these keys; the damage lands on contactDamage while
    // her own attack keeps 1.
    const char cfg[] = "batgal_hp = 6\nbatgal_damage = 3\nbatgal_lootTable = 4\n";
    Global::loadConfigText(cfg, std::strlen(cfg));
    // Registration lets AutoStart::spawn build her from the entity type alone.
    registerEnemyCreators();
    // The heroine at x 10 is left of her spawn at 20, which is why her facing comes out -1.
    placeHeroine(10.0f, 2.0f);
    AutoStart& record = AutoStart::create(*world, BatGal::kEntityType, 20.0f, 2.0f, World::kMainPlane, false);
    record.spawn();
    auto* gal = dynamic_cast<BatGal*>(record.entity);
    ASSERT_NE(gal, nullptr);
    EXPECT_STREQ(gal->name, "kEntityType_BatGal");
    // A respawn count of 0 is what the test name calls never coming back.
    EXPECT_EQ(record.respawns, 0);
    EXPECT_EQ(gal->getState(), BatGal::kStateIdle);
    EXPECT_EQ(gal->getHp(), 6);
    EXPECT_EQ(gal->contactDamage, 3);
    EXPECT_EQ(gal->getOwnAttack().damage, 1) << "the damage goes to the ball";
    EXPECT_EQ(gal->lootTable, 4);
    EXPECT_EQ(gal->getCollisionCategory(), 4);
    EXPECT_EQ(gal->touchMask, 0x103);
    EXPECT_EQ(gal->floatsWhenKilled, 1);
    EXPECT_EQ(gal->hurtStateEnabled, 1);
    EXPECT_EQ(gal->getFacing(), -1.0f);
    // The cooldown is drawn from a range, so only its bounds [8, 16) are checked.
    EXPECT_GE(gal->attackCooldown, 8);
    EXPECT_LT(gal->attackCooldown, 16);
    EXPECT_EQ(gal->turnTimer, 150);
    EXPECT_EQ(gal->maxLinks, 12);
}

TEST_F(BatGalTest, OnlyBlowsToHerFaceHarmHerAndOnlyPlainOnesHurtRatherThanVanish)
{
    struct Case
    {
        bool facing;
        int32_t kind; // the hit's third word
        int32_t inState;
        int16_t hpAfter;
        int32_t stateAfter;
    };
    // With the heroine at x 15 on her left, facing true means facing -1. A front hit of kind 0
    // costs one hp and hurts her. Kind 2 costs one hp but sends her to Vanish. A hit from behind
    // costs nothing and sends her to Vanish. A front hit during AirThrow costs one hp and leaves
    // the state unchanged.
    for (const Case& c : {Case{true, 0, BatGal::kStateIdle, 4, Collidable::kStateHurt},
                          Case{true, 2, BatGal::kStateIdle, 4, BatGal::kStateVanish},
                          Case{false, 0, BatGal::kStateIdle, 5, BatGal::kStateVanish},
                          Case{true, 0, BatGal::kStateAirThrow, 4, BatGal::kStateAirThrow}})
    {
        SCOPED_TRACE(testing::Message() << c.facing << " " << c.kind << " " << c.inState);
        placeHeroine(15.0f, 2.0f);
        BatGal* gal = galAt(20.0f);
        // hp starts at 5 so a single damaging hit shows as 4, distinct from an ignored one at 5.
        gal->setHp(5);
        enter(gal, c.inState);
        gal->setFacing(c.facing ? -1.0f : 1.0f);
        HitInfo hit = heroineHit(1);
        hit.attackKind = c.kind;
        gal->receiveHit(hit);
        EXPECT_EQ(gal->getHp(), c.hpAfter);
        EXPECT_EQ(gal->getState(), c.stateAfter);
        // The gal and the heroine are freed, and the player pointer is cleared, so the next pass's
        // placeHeroine and galAt start without leftovers.
        delete gal;
        delete heroine;
        world->setPlayer(nullptr);
    }
}

TEST_F(BatGalTest, ThrowsUpWhenTheHeroineIsHighAboveAndTheChainGrowsBehindTheBall)
{
    // The damage key shows up on the ball's attack rather than on hers.
    const char cfg[] = "batgal_damage = 3\n";
    Global::loadConfigText(cfg, std::strlen(cfg));
    BatGal* gal = throwingUp(1.0f);
    EXPECT_EQ(soundCount("enemy_attack_blade"), 1u);
    EnemySummon* ball = gal->getBall();
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->getVelocityX(), 0.25f);
    EXPECT_EQ(ball->getVelocityY(), 0.25f) << "upward";
    // The flip flags depend on direction: 2 for up and right here, 3 for up and left, and 1 for
    // down and left in the leap test.
    EXPECT_EQ(ball->getAnimSequencer().getFlipFlags(), 2u);
    EXPECT_EQ(ball->getCollisionCategory(), 4);
    EXPECT_EQ(ball->touchMask, 1);
    EXPECT_EQ(ball->hurtCategory, 2u);
    EXPECT_EQ(ball->bounceFactor, 0.01f);
    EXPECT_TRUE(ball->isDroppingThrough());
    EXPECT_FALSE(ball->despawnOffscreen);
    EXPECT_EQ(ball->getOwnAttack().damage, 3);
    EXPECT_EQ(ball->getOwnAttack().attackerType, BatGal::kEntityType);
    EXPECT_EQ(ball->getPosition().x, 20.0f + 0.25f) << "from the middle of her box 3, one tick on";
    ASSERT_NE(gal->getChainHead(), nullptr);
    EXPECT_EQ(gal->getChainHead()->getAnchor(), ball);
    // At release the chain has one link, and that link is anchored to the ball.
    EXPECT_EQ(gal->linkCount, 1);

    // A link for every 0.9375 tiles of the ball's flight, up to twelve. The burst is
    // heard within 30 tiles of the listener.
    listener.x = 25.0f;
    // framesUntil returns how many frames it ran; ballStopped is set when the ball bursts.
    const int frames = framesUntil(100, [&] { return gal->ballStopped != 0; });
    EXPECT_LE(frames, 60);
    // 12 matches the maxLinks value checked in the first test, so the flight is long enough to
    // reach the cap.
    EXPECT_EQ(gal->linkCount, 12);
    EXPECT_EQ(countLinks(gal), 12);
    EXPECT_EQ(soundCount("explode_rocks"), 1u);
    // Only the sum of the shake's two components is pinned, 0.6, not how it is split between them.
    EXPECT_FLOAT_EQ(world->getCameraShake()->dx + world->getCameraShake()->dy, 0.6f);
    EXPECT_EQ(ball->getVelocityX(), 0.0f);
    // The burst tick has already taken one tick off the countdown.
    EXPECT_EQ(gal->burstCountdown, BatGal::kBurstTicks - 1);

    // Twenty-five ticks from the burst, counting its own.
    EXPECT_EQ(framesUntil(30, [&] { return gal->getBall() == nullptr; }), 24);
    EXPECT_EQ(gal->getChainHead(), nullptr);
    EXPECT_EQ(gal->linkCount, 0);
    // One more frame is needed after the ball is gone before the animation switches to the end of
    // the throw-up pose.
    frame();
    EXPECT_EQ(gal->getAnimSequencer().getState(), BatGal::kAnimAttackUpEnd);
    EXPECT_LE(framesUntil(30, [&] { return gal->getState() == BatGal::kStateIdle; }), 30);
}

TEST_F(BatGalTest, ABallThatStrikesSomethingBurstsAtOnceLeavingAShortChain)
{
    // Heroine on her left, so the ball goes out at -0.25 in x.
    BatGal* gal = throwingUp(-1.0f);
    EnemySummon* ball = gal->getBall();
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->getVelocityX(), -0.25f);
    EXPECT_EQ(ball->getAnimSequencer().getFlipFlags(), 3u) << "mirrored both ways";
    // The ball's velocity is overwritten, and on the very next frame the assertions expect the
    // burst, with the chain still at its first link.
    ball->setVelocityXY(0.1f, 0.0f);
    frame();
    EXPECT_EQ(gal->ballStopped, 1);
    EXPECT_EQ(gal->linkCount, 1);
    EXPECT_EQ(soundCount("explode_rocks"), 1u);
}

TEST_F(BatGalTest, ABallStruckDownBeforeItBurstsStillEndsTheThrow)
{
    BatGal* gal = throwingUp(1.0f);
    ASSERT_NE(gal->getBall(), nullptr);
    // Three frames into the flight, so the chain has started but the ball has not burst.
    frame(3);
    // The ball is killed from outside; she must still drop her pointers and the chain, and finish
    // the throw.
    gal->getBall()->kill();
    frame();
    EXPECT_EQ(gal->getBall(), nullptr);
    EXPECT_EQ(gal->getChainHead(), nullptr) << "the chain goes with it";
    EXPECT_EQ(gal->linkCount, 0);
    EXPECT_LE(framesUntil(40, [&] { return gal->getState() == BatGal::kStateIdle; }), 40)
        << "the follow-through plays instead of the throw pose holding for good";
}

TEST_F(BatGalTest, WalkingOffALedgeFallsOnTheSameTickWhateverElseTheWalkDecided)
{
    // The heroine right overhead: the walk decides to throw up, but the fall wins.
    placeHeroine(21.0f, 16.0f);
    BatGal* gal = galAt(20.0f);
    gal->setFacing(1.0f);
    // At y 10 over x 20 there is open air down to the floor at y 2, so the first walk tick finds
    // no ground.
    gal->setPosition({20.0f, 10.0f});
    enter(gal, BatGal::kStateWalk);
    // A falling velocity and the Fall state after the entry frame show that the fall overrode the
    // throw the walk would otherwise choose.
    EXPECT_LT(gal->getVelocityY(), 0.0f);
    EXPECT_EQ(gal->getState(), BatGal::kStateFall);
}

TEST_F(BatGalTest, StruckFromBehindSheShiversFadesAndFluttersUpWithHerBackToTheHeroine)
{
    placeHeroine(15.0f, 2.0f);
    BatGal* gal = galAt(20.0f);
    // Facing +1 with the heroine at x 15 on her left means the hit lands on her back.
    gal->setFacing(1.0f);
    gal->receiveHit(heroineHit(1));
    ASSERT_EQ(gal->getState(), BatGal::kStateVanish);
    frame();
    EXPECT_EQ(soundCount("woosh_turbo"), 1u);
    // Out of the hit list, she cannot be struck while vanishing.
    EXPECT_FALSE(gal->isInHitList());
    // The first shiver went left of where she stood, the next goes right, wider.
    EXPECT_FLOAT_EQ(gal->getPosition().x, 20.0f - 0.0625f);
    frame();
    // The second shiver starts from her original spot: 20 - 0.0125 + 0.0625 + 0.03 = 20.08.
    EXPECT_FLOAT_EQ(gal->getPosition().x, 20.0f - 0.0125f + 0.0625f + 0.03f);
    const int n = framesUntil(60, [&] { return gal->getState() == BatGal::kStateFlutter; });
    EXPECT_NEAR(n, 48, 1) << "about fifty steps of 0.02";
    frame();
    // Her alpha is back at 1 once she flutters.
    EXPECT_EQ(gal->getAlpha(), 1.0f);
    EXPECT_EQ(soundCount("player_puffy_cloud_strike"), 1u);
    // The heroine is to her left, so facing +1 turns her back on her, and the flutter velocity is
    // -kFlutterSpeedX, toward the heroine's side.
    EXPECT_EQ(gal->getFacing(), 1.0f) << "her back to the heroine on her left";
    EXPECT_FLOAT_EQ(gal->getVelocityX(), -BatGal::kFlutterSpeedX);
    EXPECT_FLOAT_EQ(gal->getVelocityY(), BatGal::kFlutterSpeedY);
    EXPECT_FALSE(gal->isInHitList());
    // The flutter timer is drawn from [74, 90).
    EXPECT_GE(gal->flutterTimer, 74);
    EXPECT_LT(gal->flutterTimer, 90);

    // Setting the timer to 1 ends the flutter early, so the two frames reach AirThrow without
    // waiting out the flutter.
    gal->flutterTimer = 1;
    frame(2);
    EXPECT_EQ(gal->getState(), BatGal::kStateAirThrow);
    EXPECT_EQ(soundCount("player_puffy_cloud_strike"), 2u) << "the flutter's start and end";
    frame();
    EXPECT_EQ(soundCount("enemy_attack_blade"), 1u);
    // She rejoins the hit list and turns to face the heroine again once the air throw begins.
    EXPECT_TRUE(gal->isInHitList());
    EXPECT_EQ(gal->getFacing(), -1.0f) << "facing her again";
}

TEST_F(BatGalTest, TheFlutterStartsNearTheHeroinesFloorWhenTheWayIsClear)
{
    placeHeroine(15.0f, 2.0f);
    BatGal* gal = galAt(20.0f);
    // Searched half a tile at a time from her feet: the first floor cell found is
    // the one half a tile below them.
    EXPECT_EQ(gal->heroineFloorHeight(), 1.5f);
    moveHeroine(15.0f, 5.5f);
    // From y 5.5 the search still reaches 1.5.
    EXPECT_EQ(gal->heroineFloorHeight(), 1.5f);
    moveHeroine(15.0f, 12.0f);
    // With no floor within reach, the heroine's own y, 12, is returned.
    EXPECT_EQ(gal->heroineFloorHeight(), 12.0f) << "none within five tiles";
    moveHeroine(15.0f, 2.0f);
    gal->setPosition({20.0f, 9.0f});
    enter(gal, BatGal::kStateFlutter);
    // The entry frame has already added one tick of kFlutterSpeedY on top of the start height.
    EXPECT_NEAR(gal->getPosition().y, 1.5f + BatGal::kFlutterStart + BatGal::kFlutterSpeedY, 1e-5f);
}

TEST_F(BatGalTest, DyingSheDropsBallAndChainSighsAndGoesWhenTheAnimationEnds)
{
    BatGal* gal = throwingUp(1.0f);
    EnemySummon* ball = gal->getBall();
    ASSERT_NE(ball, nullptr);
    // throwingUp(1.0f) put the heroine at x 21, so facing +1 faces her and the hit counts.
    gal->setFacing(1.0f);
    gal->setHp(1);
    EXPECT_EQ(gal->receiveHit(heroineHit(1)), Collidable::kHitKilled);
    frame();
    EXPECT_EQ(soundCount("Die_Human_Girl"), 1u);
    // Her death kills the ball in the same frame and drops the chain.
    EXPECT_FALSE(alive(ball));
    EXPECT_EQ(gal->getChainHead(), nullptr);
    // Zero gravity matches floatsWhenKilled, set in the first test.
    EXPECT_EQ(gal->getGravity(), 0.0f);
    const int n = framesUntil(100, [&] { return !alive(gal); });
    // The Death clip has 16 frames, and the removal comes within 64 ticks.
    EXPECT_LE(n, 64);
    EXPECT_EQ(soundCount("enemy_attack_hugeburst"), 1u);
    EXPECT_EQ(soundCount("env_energy_spooky"), 1u);
}

TEST_F(BatGalTest, FrozenByACutsceneSheStopsWhileHerBallFliesOn)
{
    BatGal* gal = throwingUp(1.0f);
    EnemySummon* ball = gal->getBall();
    ASSERT_NE(ball, nullptr);
    // Her velocity is given a nonzero value so that the cutscene's zeroing can be seen.
    gal->setVelocityXY(0.1f, 0.1f);
    world->setCutsceneActive(true);
    const float ballY = ball->getPosition().y;
    frame();
    EXPECT_EQ(gal->getVelocityX(), 0.0f);
    EXPECT_EQ(gal->getVelocityY(), 0.0f);
    // The ball is not frozen and keeps rising.
    EXPECT_GT(ball->getPosition().y, ballY);
    world->setCutsceneActive(false);
}

TEST_F(BatGalTest, DeletedMidThrowSheLetsGoOfTheBallAndCutsTheChain)
{
    BatGal* gal = throwingUp(1.0f);
    EnemySummon* ball = gal->getBall();
    ChainObj* head = gal->getChainHead();
    ASSERT_NE(ball, nullptr);
    ASSERT_NE(head, nullptr);
    delete gal;
    // The ball's owner is cleared during the delete itself, before any frame runs.
    EXPECT_EQ(ball->getOwner(), nullptr);
    frame();
    // The ball and the first link are both gone after the next frame.
    EXPECT_FALSE(alive(ball));
    EXPECT_FALSE(alive(head));
}

TEST_F(BatGalTest, LeapsBackFromAHeroineAheadThrowsDownFromTheTopThenFallsAndLands)
{
    placeHeroine(16.0f, 2.0f);
    BatGal* gal = galAt(20.0f);
    // The heroine at 16 is on her left, so she faces -1.
    ASSERT_EQ(gal->getFacing(), -1.0f);
    enter(gal, BatGal::kStateWalk);
    ASSERT_LE(framesUntil(40, [&] { return gal->getState() == BatGal::kStateLeap; }), 40) << "once the cooldown is out";
    frame();
    // A positive x velocity while facing -1 means the leap goes backward.
    EXPECT_GT(gal->getVelocityX(), 0.0f) << "backward, away from her facing (ground friction already took its share)";
    EXPECT_GT(gal->getVelocityY(), 0.0f);

    ASSERT_LE(framesUntil(60, [&] { return gal->getState() == BatGal::kStateAirThrow; }), 60);
    frame();
    EXPECT_GT(gal->getPosition().y, 3.0f) << "at the top of the leap";
    // At the top of the leap she hangs: no gravity and no vertical velocity while the air throw
    // plays.
    EXPECT_EQ(gal->getGravity(), 0.0f);
    EXPECT_EQ(gal->getVelocityY(), 0.0f);
    EXPECT_EQ(soundCount("enemy_attack_blade"), 1u);
    ASSERT_LE(framesUntil(30, [&] { return gal->getBall() != nullptr; }), 30);
    EnemySummon* ball = gal->getBall();
    EXPECT_EQ(ball->getVelocityX(), -0.25f);
    // Thrown from above the heroine, the ball goes down and toward her on the left.
    EXPECT_EQ(ball->getVelocityY(), -0.25f) << "downward at the heroine";
    EXPECT_EQ(ball->getAnimSequencer().getFlipFlags(), 1u);

    ASSERT_LE(framesUntil(200, [&] { return gal->getState() == BatGal::kStateFall; }), 200)
        << "the ball meets the floor, bursts, and the throw ends";
    EXPECT_LE(framesUntil(100, [&] { return gal->getState() == BatGal::kStateLand; }), 100);
    EXPECT_LE(framesUntil(40, [&] { return gal->getState() == BatGal::kStateIdle; }), 40);
}
