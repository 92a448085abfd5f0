/*
 * Tests the two head walkers, Mumi and WanderingSkull, in the shared walker room. Each test builds
 * walkers on the floor, steps frames and checks state, speed, facing, sounds and the effects left
 * behind. Random choices are fixed beforehand with nextDraw, and tunables come from config text
 * loaded before a walker is built. The fixture helpers build a walker already walking at its base
 * speed, count frames until a state is reached, and drive a walker through a hit and a spin into
 * its dizzy stand. Table-driven tests delete the walker or clear the room after each case, so
 * every case starts from an empty room.
 */
#include "game/effects/DustParticles.h"
#include "game/effects/EffectPlayer.h"
#include "game/enemies/Bot.h"
#include "game/enemies/Mumi.h"
#include "game/enemies/WanderingSkull.h"
#include "tests/game/enemies/WalkerFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{

class HeadWalkerTest : public walker_test::WalkerTest
{
protected:
    // Unlike walkerAt, this runs no frame, so tests read exactly what the constructor set.
    Mumi* mumiAt(float x, float y = kFloorY) { return new Mumi(main, {x, y}, nullptr); }

    // Walking at its base speed, settled on the floor.
    template <typename T>
    T* walkerAt(float x)
    {
        auto* walker = new T(main, {x, kFloorY}, nullptr);
        // One frame lets it settle and start walking; the speed is then reset to base so that
        // whatever the first tick picked does not leak into the test.
        frame();
        walker->walkSpeed = walker->baseSpeed;
        return walker;
    }

    int framesUntilState(Enemy* e, int32_t state, int limit = 400)
    {
        // Counts frames through framesUntil until the state matches, stopping at limit; callers
        // compare the count with the limit to tell a timeout from a success.
        return framesUntil(limit, [&] { return e->getState() == state; });
    }

    // Into its dizzy stand through a hit and a spin that runs out against a wall.
    void makeDizzy(HeadWalker* walker)
    {
        // Five hit points keep a one-point hit from killing it outright, which the first-hit death
        // test shows happens otherwise, so this hit only spins it.
        walker->hp = 5;
        walker->receiveHit(heroineHit(1));
        ASSERT_LT(framesUntilState(walker, HeadWalker::kStateDizzy, 300), 300);
    }
};

} // namespace

TEST_F(HeadWalkerTest, TheWallBehindUsesTheSlopeWalkersMaskWhichUnlikeTheWallAheadsCountsLedges)
{
    struct Case
    {
        bool slopes;
        uint8_t code;
        bool wall;
    };
    // Facing right, half a tile behind the body's left edge at the feet: column 9.
    // Code 8 is a wall only for plain walkers; one-way ledges (7) count for both.
    for (const Case& c : {Case{true, kTile_Block, true}, Case{true, 7, true}, Case{true, 8, false},
                          Case{true, 0, false}, Case{false, kTile_Block, true}, Case{false, 8, true},
                          Case{false, 7, true}})
    {
        // The trace prints the slope flag and tile code, so a failing row of the table can be
        // identified.
        SCOPED_TRACE(testing::Message() << c.slopes << " " << int(c.code));
        // At x = 10.5 facing right, half a tile behind the body's left edge falls in column 9, the
        // column filled below.
        Mumi* mumi = mumiAt(10.5f);
        mumi->setFacing(1.0f);
        mumi->slopesEnabled = c.slopes ? 1 : 0;
        // Only the probed cell is filled, and it is emptied again after the check so the mirrored
        // probe starts on a clear map.
        fillCells(*map, 9, 10, 5, 6, c.code);
        EXPECT_EQ(mumi->isWallBehind(), c.wall);
        fillCells(*map, 9, 10, 5, 6, 0);
        mumi->setFacing(-1.0f);
        // Facing left, the probe mirrors to the column on the right, 11.
        fillCells(*map, 11, 12, 5, 6, c.code);
        EXPECT_EQ(mumi->isWallBehind(), c.wall) << "facing left, the column right of it";
        fillCells(*map, 11, 12, 5, 6, 0);
        delete mumi;
    }
    // Ahead, a slope walker passes a one-way ledge.
    Mumi* mumi = mumiAt(10.5f);
    mumi->setFacing(1.0f);
    fillCells(*map, 11, 12, 5, 6, 7);
    // The same ledge cell that does not block it ahead counts as a wall once the turn puts it
    // behind, so the two probes must test different masks.
    EXPECT_FALSE(mumi->isWallAhead(0.0f));
    mumi->setFacing(-1.0f);
    EXPECT_TRUE(mumi->isWallBehind());
}

TEST_F(HeadWalkerTest, TheTurnRollKeepsTheSpeedOnlyOn81)
{
    Mumi* mumi = mumiAt(10.0f);
    struct Case
    {
        int32_t roll;
        float HeadWalker::*expected;
    };
    // Each band is checked at both edges: rolls 1 to 40 give base speed, 41 to 80 double, 82 to 99
    // fast. Roll 81 is tested separately below.
    for (const Case& c : {Case{1, &HeadWalker::baseSpeed}, Case{40, &HeadWalker::baseSpeed},
                          Case{41, &HeadWalker::doubleSpeed}, Case{80, &HeadWalker::doubleSpeed},
                          Case{82, &HeadWalker::fastSpeed}, Case{99, &HeadWalker::fastSpeed}})
    {
        SCOPED_TRACE(c.roll);
        // The draw is one below the roll, so a draw of 0 is roll 1 and the draw of 80 below is
        // roll 81.
        nextDraw(static_cast<uint32_t>(c.roll - 1));
        mumi->pickWalkSpeed();
        EXPECT_EQ(mumi->walkSpeed, mumi->*c.expected);
    }
    // A speed that no band can produce shows that roll 81 leaves walkSpeed as it was instead of
    // resetting it.
    mumi->walkSpeed = 0.123f;
    nextDraw(80);
    mumi->pickWalkSpeed();
    EXPECT_EQ(mumi->walkSpeed, 0.123f) << "81 keeps it";
    // With no config, the walk velocity of 0.5 is divided by 16 as in the config test, and the
    // other two speeds are its fixed multiples.
    EXPECT_FLOAT_EQ(mumi->baseSpeed, 0.5f / 16.0f);
    EXPECT_FLOAT_EQ(mumi->fastSpeed, 5.0f * mumi->baseSpeed);
    EXPECT_FLOAT_EQ(mumi->doubleSpeed, 2.0f * mumi->baseSpeed);
}

TEST_F(HeadWalkerTest, EachReadsItsOwnTunablesAndOnlyTheSkullItsDamage)
{
    // Mumi_damage is present but must have no effect: only the skull takes contact damage from
    // config. Each type reads only the keys under its own prefix.
    const char cfg[] = "Mumi_hp = 3\nMumi_walkVel = 2\nwanderSkull_hp = 4\nwanderSkull_damage = 3\n"
                       "wanderSkull_deathVel = 4\nMumi_damage = 9\n";
    Global::loadConfigText(cfg, std::strlen(cfg));
    Mumi* mumi = mumiAt(10.0f);
    auto* skull = new WanderingSkull(main, {20.0f, kFloorY}, nullptr);
    EXPECT_EQ(mumi->hp, 3);
    // walkVel 2 becomes 2 / 16 = 0.125, and the skull's deathVel 4 becomes 0.25 below.
    EXPECT_FLOAT_EQ(mumi->baseSpeed, 2.0f / 16.0f);
    EXPECT_EQ(mumi->contactDamage, Enemy::kNoContactDamage);
    EXPECT_EQ(skull->hp, 4);
    EXPECT_EQ(skull->contactDamage, 3);
    EXPECT_FLOAT_EQ(skull->deathSpeed, 4.0f / 16.0f);
    // Constructor defaults: walking, slopes on, not confined to the camera, and no damage numbers
    // until hit.
    EXPECT_EQ(mumi->getState(), HeadWalker::kStateWalk);
    EXPECT_EQ(mumi->slopesEnabled, 1);
    EXPECT_EQ(mumi->confinedToCamera, 0);
    EXPECT_EQ(mumi->showDamageNumbers, 0);
    EXPECT_STREQ(skull->name, "kEntityType_WanderingSkull");
}

TEST_F(HeadWalkerTest, ItTurnsAtALedgeOnlyWhileSheIsFarOnBothAxes)
{
    struct Case
    {
        float dx, dy;
        bool turns;
    };
    // A ledge at column 12: the floor ends there.
    fillCells(*map, 12, 60, 0, 5, 0);
    // Both limits are exclusive and must both be exceeded: 3 across or 2 up exactly keeps it
    // walking off. The negative row shows the side she is on does not matter.
    for (const Case& c : {Case{3.25f, 2.25f, true}, Case{3.0f, 2.25f, false}, Case{3.25f, 2.0f, false},
                          Case{-3.25f, -2.25f, true}, Case{-3.0f, -2.0f, false}})
    {
        SCOPED_TRACE(testing::Message() << c.dx << " " << c.dy);
        // She starts far away and is moved only after walkerAt's settling frame, so only the
        // measured tick sees the tested distance.
        placeHeroine(50.0f, 20.0f);
        auto* mumi = walkerAt<Mumi>(11.5f);
        // Held still until its tick, so that the distances are exact.
        mumi->setGravity(0.0f);
        mumi->setPosition({11.5f, kFloorY});
        mumi->setVelocityXY(0.0f, 0.0f);
        mumi->setFacing(1.0f);
        moveHeroine(11.5f + c.dx, kFloorY + c.dy);
        frame();
        if (c.turns)
            EXPECT_EQ(mumi->getFacing(), -1.0f);
        else
        {
            EXPECT_EQ(mumi->getFacing(), 1.0f);
            EXPECT_GT(mumi->getVelocityX(), 0.0f) << "walks on off the edge";
        }
        // clearRoom deletes the heroine too, which is why each case places her again.
        clearRoom();
    }
}

TEST_F(HeadWalkerTest, TheSpinEndsBelowItsStopSpeedOrAtAWall)
{
    struct Case
    {
        float speed;
        bool dizzy;
    };
    // The stop speed is exclusive: a spin at exactly 0.1 goes on, while 0.0999 ends in the dizzy
    // stand.
    for (const Case& c : {Case{0.1f, false}, Case{0.0999f, true}})
    {
        SCOPED_TRACE(c.speed);
        auto* mumi = walkerAt<Mumi>(20.0f);
        mumi->setState(HeadWalker::kStateSpin, true);
        frame();
        // Entering the spin installs the spin friction; the test checks this before zeroing it.
        ASSERT_EQ(mumi->friction, HeadWalker::kSpinFriction);
        // Keep the test speed through the step before the tick.
        mumi->friction = 0.0f;
        mumi->setVelocityX(c.speed);
        frame();
        // Either the state has already switched or the dizzy animation has been requested,
        // depending on where in the tick the change lands, so both are accepted.
        EXPECT_EQ(mumi->getState() == HeadWalker::kStateDizzy || mumi->getAnimSequencer().getRequestedState() ==
                                                                    HeadWalker::kAnimDizzy,
                  c.dizzy);
        clearRoom();
    }
    // A fast spin ends against a wall.
    wallAt(23);
    auto* mumi = walkerAt<Mumi>(20.0f);
    mumi->setFacing(1.0f);
    mumi->setState(HeadWalker::kStateSpin, true);
    frame();
    mumi->friction = 0.0f;
    // 0.5 is well above the stop speed, so only the wall can end this spin within 20 frames.
    mumi->setVelocityX(0.5f);
    EXPECT_LT(framesUntilState(mumi, HeadWalker::kStateDizzy, 20), 20);
}

TEST_F(HeadWalkerTest, AHitSpinsItItsDizzyStandEndsOnTick120AndADizzyHitKills)
{
    placeHeroine(4.0f, kFloorY);
    auto* skull = walkerAt<WanderingSkull>(20.0f);
    skull->hp = 5;
    HitInfo hit = heroineHit(1);
    // A negative knockback sets hitDirection to -1, checked below.
    hit.knockback.x = -0.5f;
    EXPECT_EQ(skull->receiveHit(hit), Collidable::kHitAccepted);
    EXPECT_EQ(skull->hp, HeadWalker::kHitPointsAfterHit);
    EXPECT_EQ(skull->hitDirection, -1.0f);
    ASSERT_LT(framesUntilState(skull, HeadWalker::kStateDizzy, 300), 300);
    frame();
    EXPECT_EQ(skull->showDamageNumbers, 1);
    EXPECT_EQ(soundCount("enemy_attack_poke_stab"), 1u);
    EXPECT_EQ(soundCount("gesture_dazed_birds"), 1u);
    // The stand ends when the walk resumes, measured from the frame after the dizzy state began.
    const int ticks = framesUntil(200, [&] { return skull->getState() == HeadWalker::kStateWalk; });
    // On the frame the walk resumes, the animation is still dizzy with exactly kDizzyTicks
    // counted, so the stand ends on that tick and not later.
    EXPECT_EQ(skull->getAnimSequencer().getState(), HeadWalker::kAnimDizzy);
    EXPECT_EQ(skull->getAnimSequencer().getStateTicks(), HeadWalker::kDizzyTicks);
    EXPECT_LT(ticks, 200);
    EXPECT_EQ(skull->showDamageNumbers, 0);

    // A dizzy hit of 1 against 20 hit points kills.
    auto* mumi = walkerAt<Mumi>(30.0f);
    makeDizzy(mumi);
    // The kill is immediate inside receiveHit: no frame runs before the Die check.
    EXPECT_EQ(mumi->receiveHit(heroineHit(1)), Collidable::kHitAccepted);
    EXPECT_EQ(mumi->getState(), HeadWalker::kStateDie);
}

TEST_F(HeadWalkerTest, ABulletSpinsItEvenWhenItsFlagsForbidTheHurtState)
{
    auto* mumi = walkerAt<Mumi>(20.0f);
    mumi->hp = 5;
    // The attacker type kBulletType is what overrides kFlagNoHurtState here.
    HitInfo bullet = heroineHit(1, HeadWalker::kBulletType);
    bullet.flags |= HitInfo::kFlagNoHurtState;
    mumi->receiveHit(bullet);
    EXPECT_EQ(mumi->getState(), HeadWalker::kStateSpin);
    auto* other = walkerAt<Mumi>(30.0f);
    other->hp = 5;
    // The same flag on attacker type 5 is honoured, so the override follows the bullet type and
    // not the flag.
    HitInfo plain = heroineHit(1, 5);
    plain.flags |= HitInfo::kFlagNoHurtState;
    other->receiveHit(plain);
    EXPECT_NE(other->getState(), HeadWalker::kStateSpin) << "other attackers' flags hold";
}

TEST_F(HeadWalkerTest, KilledByItsFirstHitTheHeadRisesWithoutSpinThroughTheFloor)
{
    placeHeroine(4.0f, kFloorY);
    useCamera();
    auto* mumi = walkerAt<Mumi>(20.0f);
    mumi->receiveHit(heroineHit(1));
    ASSERT_EQ(mumi->getState(), HeadWalker::kStateDie);
    frame();
    EXPECT_EQ(soundCount("explode_jet"), 1u);
    EXPECT_EQ(soundCount("mumi_die"), 1u);
    // The death clears the hit direction, horizontal speed and touch mask, so the head rises
    // straight up and passes through the floor.
    EXPECT_EQ(mumi->hitDirection, 0.0f);
    EXPECT_EQ(mumi->getVelocityX(), 0.0f);
    EXPECT_EQ(mumi->touchMask, 0);
    const float x = mumi->getPosition().x;
    // Eight frames later neither x nor rotation has changed: no drift and no spin for a head
    // killed by its first hit.
    frame(8);
    EXPECT_EQ(mumi->getPosition().x, x);
    EXPECT_EQ(mumi->getRotation(), 0.0f);
}

TEST_F(HeadWalkerTest, AHeadHeldInTheAirPuffsTenTimesAndBurstsOnTick64)
{
    useCamera();
    auto* mumi = walkerAt<Mumi>(20.0f);
    // The instant death stops the body and its gravity: the head rises straight.
    mumi->die();
    frame();
    // The head rises at 0.625 of its deathSpeed.
    EXPECT_FLOAT_EQ(mumi->getVelocityY(), mumi->deathSpeed * 0.625f);
    // One Die tick has already run, so 63 more frames put the removal on the 64th.
    const int gone = framesUntil(100, [&] { return !alive(mumi); });
    EXPECT_EQ(gone, 64 - 1) << "the tenth puff, the 64th tick in Die";
    EXPECT_EQ(soundCount("explosion_deep"), 1u);
    EXPECT_EQ(objectsOf<EffectPlayer>().size(), 5u) << "rising puffs are dust, the burst five pops";
    EXPECT_EQ(objectsOf<DustParticles>().size(), 11u) << "ten puffs and the burst";
}

TEST_F(HeadWalkerTest, AHeadThatLeavesTheScreenGoesWithoutABurstAndAHurtHeadSpins)
{
    placeHeroine(4.0f, kFloorY);
    useCamera();
    auto* mumi = walkerAt<Mumi>(20.0f);
    mumi->hp = 5;
    HitInfo hit = heroineHit(1);
    // A positive knockback drives the dying head to the right, checked by its velocity below.
    hit.knockback.x = 0.5f;
    mumi->receiveHit(hit);
    ASSERT_LT(framesUntilState(mumi, HeadWalker::kStateDizzy, 300), 300);
    // A fresh attack id makes the second blow a separate hit instead of the same attack landing
    // again.
    hit.attackId = Collidable::nextAttackId();
    mumi->receiveHit(hit);
    ASSERT_EQ(mumi->getState(), HeadWalker::kStateDie);
    frame(2);
    // After two frames the rotation is twice kHeadSpin, one kHeadSpin per tick.
    EXPECT_FLOAT_EQ(mumi->getRotation(), 2.0f * HeadWalker::kHeadSpin);
    EXPECT_GT(mumi->getVelocityX(), 0.0f);
    // This point lies outside the 40 by 20 camera, so on the next frame the head is removed with
    // no burst sound and no pop effects.
    mumi->setPosition({100.0f, 100.0f});
    frame();
    EXPECT_FALSE(alive(mumi));
    EXPECT_EQ(soundCount("explosion_deep"), 0u);
    EXPECT_EQ(objectsOf<EffectPlayer>().size(), 0u);
}

TEST_F(HeadWalkerTest, AHeadAtRestPuffsOnItselfWithStillDust)
{
    // A death speed of 0 leaves the dying head at rest.
    const char cfg[] = "Mumi_deathVel = 0\n";
    Global::loadConfigText(cfg, std::strlen(cfg));
    useCamera();
    auto* mumi = walkerAt<Mumi>(20.0f);
    mumi->die();
    // Eleven frames into Die, exactly one puff exists.
    frame(11);
    const std::vector<DustParticles*> dust = objectsOf<DustParticles>();
    ASSERT_EQ(dust.size(), 1u);
    EXPECT_EQ(dust[0]->getPosition().x, mumi->getPosition().x);
    // With no motion the puff has no direction to follow, yet its velocity must still be a number.
    EXPECT_FALSE(std::isnan(dust[0]->getVelocityX()));
}

TEST_F(HeadWalkerTest, WhileASceneHoldsThemTheMummyKeepsItsVelocityAndTheSkullStops)
{
    auto* mumi = walkerAt<Mumi>(10.0f);
    auto* skull = walkerAt<WanderingSkull>(30.0f);
    // The extra frame gets both walkers moving, so the speeds captured are those of a walk.
    frame();
    const float mumiSpeed = mumi->getVelocityX();
    ASSERT_NE(mumiSpeed, 0.0f);
    ASSERT_NE(skull->getVelocityX(), 0.0f);
    // A nonzero cutscene count holds them: the mummy keeps its velocity but does not move, while
    // the skull's velocity is zeroed.
    world->cutsceneCount = 1;
    const float x = mumi->getPosition().x;
    frame(5);
    EXPECT_EQ(mumi->getVelocityX(), mumiSpeed);
    EXPECT_EQ(mumi->getPosition().x, x) << "the base skips its physics";
    EXPECT_EQ(skull->getVelocityX(), 0.0f);
    world->cutsceneCount = 0;
    frame();
    EXPECT_NE(skull->getVelocityX(), 0.0f);
}
