/*
 * Exercises the druid, a patrolling enemy that chants a summoned blast onto the heroine when she
 * is close. The fixture lays a floor with its top at y 4, writes the druid's anim with or without
 * a Turn clip, and gives the world a camera anchored on a collidable. readyDruid brings a druid to
 * a known start: settled, walking right, its cast cooldown just cleared. The cases then move the
 * heroine or a wall and count frames until a state, a summon or the druid's removal, checking the
 * timing, the blast's placement and settings, the hurt and death paths, and the patrol flags.
 */
#include "game/enemies/Druid.h"
#include "game/effects/EnemySummon.h"
#include "game/effects/FogEmitter.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/GameCamera.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

class DruidTest : public enemy_test::EnemyTest
{
  protected:
    DruidTest()
    {
        // Standing on a floor whose top is y 4; the body is two tiles tall.
        fillCells(*map, 0, 60, 0, 4, kTile_Block);
        // Without a Turn clip unless a case rewrites the anim with writeDruidAnim(true).
        writeDruidAnim(false);
        // The view: 25 x 14 tiles around (20, 8).
        anchor = new Collidable(main, {20.0f, 8.0f}, nullptr);
        camera = std::make_unique<GameCamera>(world.get(), anchor, 0.0f, 0.0f, 60.0f, 30.0f);
        world->setCamera(camera.get());
    }

    void writeDruidAnim(bool withTurn)
    {
        const datakit::CollisionBox body = box(-6, 6, 32, 0);
        // The Chant clip has four frames and GetHit four; the 60- and 17-frame counts below follow
        // from these lengths.
        std::vector<enemy_test::Clip> clips = {{"Idle", 4},   {"Walk", 4},  {"Die", 6},
                                               {"GetHit", 4}, {"Chant", 4}, {"Create", 8}};
        if (withTurn) clips.push_back({"Turn", 4});
        writeAnim("Druid.anim", clips, {body, body, body});
    }

    Druid* druidAt(float x, float y = 4.0f) { return new Druid(main, {x, y}, nullptr); }

    // A druid settled on the floor at x, walking right, its cooldown over.
    Druid* readyDruid(float x)
    {
        Druid* druid = druidAt(x);
        // A long cooldown keeps it from chanting while it falls onto the floor over the next 20
        // frames.
        druid->castCooldown = 400;
        frame(20);
        // Put back at x after settling, facing right in a fresh walk, so each case starts from the
        // same place; the cooldown is cleared only after that frame.
        druid->setPosition({x, druid->getPosition().y});
        druid->setFacing(1.0f);
        druid->setState(Druid::kStateWalk, true);
        frame();
        druid->castCooldown = 0;
        return druid;
    }

    std::vector<EnemySummon*> summons() const
    {
        std::vector<EnemySummon*> out;
        // Walks the world's drawable list and keeps only live EnemySummon objects, so a finished
        // blast drops out.
        for (Drawable* d = world->getFirstDrawable(); d; d = d->getDrawableNext())
            if (auto* s = dynamic_cast<EnemySummon*>(d); s && alive(s)) out.push_back(s);
        return out;
    }

    Collidable* anchor = nullptr;
    std::unique_ptr<GameCamera> camera;
};

} // namespace

TEST_F(DruidTest, IsBuiltFromItsRecordWithFixedHitPointsAndRangesAndTwoFogClouds)
{
    // Only mass and xp of these keys are taken; hit points, the idle and walk tick ranges stay
    // fixed, and the two speeds are the config values divided by 16.
    const char cfg[] = "druid_hp = 7\ndruid_walkVel = 1.0\ndruid_deathVel = 2.0\ndruid_walkMinTicks = 5\n"
                       "druid_idleMaxTicks = 6\ndruid_mass = 2.5\ndruid_xp = 9\n";
    Global::loadConfigText(cfg, std::strlen(cfg));
    registerEnemyCreators();
    ASSERT_TRUE(hasEntityCreator(Druid::kEntityType));
    // Spawned at y 6, two tiles above the floor, to show it drops onto the floor.
    AutoStart& record = AutoStart::create(*world, Druid::kEntityType, 10.0f, 6.0f, World::kMainPlane, false);
    record.spawn();
    auto* druid = dynamic_cast<Druid*>(record.entity);
    ASSERT_NE(druid, nullptr);
    EXPECT_STREQ(druid->name, "kEntityType_Druid");
    EXPECT_EQ(record.respawns, 0);
    EXPECT_EQ(druid->getState(), Druid::kStateWalk);
    EXPECT_EQ(druid->hp, 50) << "whatever druid_hp says";
    EXPECT_EQ(druid->idleMinTicks, 50);
    EXPECT_EQ(druid->idleMaxTicks, 100);
    EXPECT_EQ(druid->walkMinTicks, 200);
    EXPECT_EQ(druid->walkMaxTicks, 300);
    EXPECT_FLOAT_EQ(druid->walkSpeed, 1.0f / 16.0f);
    EXPECT_FLOAT_EQ(druid->deathSpeed, 2.0f / 16.0f);
    EXPECT_FLOAT_EQ(druid->mass, 2.5f);
    EXPECT_EQ(druid->xp, 9);
    EXPECT_EQ(druid->slopesEnabled, 1);
    EXPECT_EQ(druid->getCollisionCategory(), 4);
    EXPECT_EQ(druid->touchMask, 0x103);
    EXPECT_NEAR(druid->getPosition().y, 4.0f, 0.2f) << "snapped onto the floor";
    // The cooldown is rolled in 100 to 399 ticks at spawn.
    EXPECT_GE(druid->castCooldown, 100);
    EXPECT_LT(druid->castCooldown, 400);

    struct Fog
    {
        FogEmitter* fog;
        uint32_t colour;
        int16_t depth;
        uint16_t interval;
        uint8_t baseLife, randomLife;
    };
    // The behind cloud is darker, drawn one step deeper and puffs every 5 ticks; the front one is
    // drawn one step nearer and puffs every 15, with the life split reversed.
    for (const Fog& f :
         {Fog{druid->fogBehind, 0x200010, -1, 5, 160, 80}, Fog{druid->fogFront, 0x600030, 1, 15, 80, 160}})
    {
        ASSERT_NE(f.fog, nullptr);
        EXPECT_EQ(f.fog->getFollow(), druid);
        EXPECT_EQ(f.fog->followOffset.x, 0.0f);
        EXPECT_EQ(f.fog->followOffset.y, 0.25f);
        EXPECT_EQ(f.fog->colour, f.colour);
        EXPECT_EQ(f.fog->depthOffset, f.depth);
        EXPECT_EQ(f.fog->mode, 0);
        EXPECT_EQ(f.fog->baseVelocityX, 0.0f);
        EXPECT_EQ(f.fog->interval, f.interval);
        EXPECT_EQ(f.fog->baseLife, f.baseLife);
        EXPECT_EQ(f.fog->randomLife, f.randomLife);
        EXPECT_FLOAT_EQ(f.fog->growth, 0.999f);
    }
}

TEST_F(DruidTest, ChantsOnlyWhileWalkingWithTheHeroineStrictlyInsideItsRange)
{
    struct Case
    {
        float dx, dy;
        bool chants;
    };
    // Her offset must be under 8 tiles across and under 5 up or down: 8 and ±5 exactly are
    // outside, 7.99 and 4.99 inside, on either side.
    for (const Case& c : {Case{8.0f, 0.0f, false}, Case{7.99f, 0.0f, true}, Case{-7.99f, 4.99f, true},
                          Case{3.0f, 5.0f, false}, Case{3.0f, -5.0f, false}})
    {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        Druid* druid = readyDruid(20.0f);
        placeHeroine(druid->getPosition().x + c.dx, druid->getPosition().y + c.dy);
        // Stopped and given no walk speed, so the one frame does not move it out of or into range.
        druid->setVelocityXY(0.0f, 0.0f);
        druid->walkSpeed = 0.0f;
        frame();
        EXPECT_EQ(druid->getState(), c.chants ? Druid::kStateChant : Druid::kStateWalk);
        // Druid, heroine and player are removed so each case has a fresh pair.
        delete druid;
        delete heroine;
        world->setPlayer(nullptr);
    }

    // Idling, it never chants, however close she is.
    Druid* idler = druidAt(20.0f);
    idler->setState(Druid::kStateIdle, true);
    frame();
    idler->castCooldown = 0;
    placeHeroine(21.0f, 4.0f);
    frame(30);
    EXPECT_EQ(idler->getState(), Druid::kStateIdle);
    EXPECT_EQ(idler->getVelocityX(), 0.0f);

    // Nor while its cooldown runs.
    Druid* cooling = readyDruid(40.0f);
    cooling->castCooldown = 5;
    moveHeroine(42.0f, 4.0f);
    // A cooldown of 5 holds the chant back until the fifth frame.
    EXPECT_EQ(framesUntil(10, [&] { return cooling->getState() == Druid::kStateChant; }), 5);
}

TEST_F(DruidTest, AfterThreeChantsTheBlastAppearsWhereTheHeroineIsThenItWalksAgain)
{
    placeHeroine(20.0f, 4.0f);
    Druid* druid = readyDruid(16.0f);
    frame();
    ASSERT_EQ(druid->getState(), Druid::kStateChant);
    // The druid stays in the walk velocity it had while it chants.
    EXPECT_EQ(druid->getVelocityX(), druid->walkSpeed) << "the chant leaves the walking velocity alone";
    // She runs off while it chants: the blast finds her where she is at the end.
    moveHeroine(22.0f, 6.0f);
    // Three plays of four frames at 0.2 frames a tick.
    const int castAt = framesUntil(100, [&] { return !summons().empty(); });
    EXPECT_EQ(castAt, 1 + 60) << "the entry frame, then three plays of four frames at 0.2 frames a tick";
    ASSERT_EQ(summons().size(), 1u);
    EnemySummon* blast = summons()[0];
    // The blast is placed at her x of 22 and at 7, her y of 6 plus half of her two-tile body.
    EXPECT_FLOAT_EQ(blast->getPosition().x, 22.0f);
    EXPECT_FLOAT_EQ(blast->getPosition().y, 7.0f) << "the centre of her body box";
    EXPECT_EQ(blast->getOwner(), nullptr);
    EXPECT_STREQ(blast->getClip(), "Create");
    EXPECT_STREQ(blast->getLoopSound(), "shot_huge_plasma");
    EXPECT_EQ(blast->getEntityType(), Druid::kBlastAttackerType);
    EXPECT_TRUE(blast->isIgnoringPlayer());
    EXPECT_FALSE(blast->isLooping());
    EXPECT_EQ(blast->getOwnAttack().damage, 3);
    EXPECT_EQ(blast->getOwnAttack().attackKind, 2);
    EXPECT_EQ(blast->getOwnAttack().targetMask, 1u);
    // The cooldown is rolled again in 100 to 399 after the cast.
    EXPECT_GE(druid->castCooldown, 100);
    EXPECT_LT(druid->castCooldown, 400);
    frame();
    EXPECT_EQ(druid->getState(), Druid::kStateWalk);
}

TEST_F(DruidTest, AHitBreaksTheChantWithoutKeepingTheKnockback)
{
    placeHeroine(24.0f, 4.0f);
    Druid* druid = readyDruid(20.0f);
    frame(5);
    ASSERT_EQ(druid->getState(), Druid::kStateChant);
    HitInfo hit = heroineHit(4);
    // A knockback given with the hit, which the druid does not keep.
    hit.knockback = {0.75f, 0.25f};
    EXPECT_EQ(druid->receiveHit(hit), Collidable::kHitAccepted);
    // 50 hit points less the 4 of the hit.
    EXPECT_EQ(druid->hp, 46);
    EXPECT_EQ(druid->getState(), Collidable::kStateHurt);
    EXPECT_EQ(druid->lastKnockbackX, 0.0f);
    // Four GetHit frames; the chant is lost, no blast came.
    const int back = framesUntil(40, [&] { return druid->getState() != Collidable::kStateHurt; });
    EXPECT_EQ(back, 17) << "the entry frame, then four frames at 0.25";
    EXPECT_TRUE(summons().empty());
    // The cooldown stays at zero, so only the walk after the hurt clip stands between it and the
    // next chant.
    EXPECT_EQ(druid->castCooldown, 0);
    // Its cooldown is over: it chants again as soon as it walks (after an idle, at most 100 ticks).
    EXPECT_LE(framesUntil(110, [&] { return druid->getState() == Druid::kStateChant; }), 100);
}

TEST_F(DruidTest, WalksItsFacingTurnsAtAWallAndIdlesWhenTheWalkRunsOut)
{
    // A wall two tiles wide at x 30, reaching from the floor to y 10.
    fillCells(*map, 30, 31, 4, 10, kTile_Block);
    Druid* druid = readyDruid(26.0f);
    // A long walk timer so that the walk cannot run out before the druid reaches the wall.
    druid->stateTimer = 250;
    frame();
    EXPECT_FLOAT_EQ(druid->getVelocityX(), druid->walkSpeed);
    // Without a "Turn" clip the wall flips it at once.
    const int turned = framesUntil(200, [&] { return druid->getFacing() < 0.0f; });
    ASSERT_LE(turned, 200);
    EXPECT_EQ(druid->getState(), Druid::kStateWalk);
    EXPECT_LT(druid->getPosition().x, 30.0f);
    frame();
    EXPECT_FLOAT_EQ(druid->getVelocityX(), -druid->walkSpeed);

    // A timer of 1 ends the walk within two frames; the idle then rolls at least 50 ticks, of
    // which two have passed, hence 48.
    druid->stateTimer = 1;
    frame(2);
    EXPECT_EQ(druid->getState(), Druid::kStateIdle);
    EXPECT_EQ(druid->getVelocityX(), 0.0f);
    EXPECT_GE(druid->stateTimer, 48);
    // Likewise the idle ends and the walk rolls at least 200 ticks, hence 198.
    druid->stateTimer = 1;
    frame(2);
    EXPECT_EQ(druid->getState(), Druid::kStateWalk);
    EXPECT_GE(druid->stateTimer, 198);
}

TEST_F(DruidTest, WithATurnClipItStopsToTurnAndWalksOnTheOtherWay)
{
    writeDruidAnim(true);
    fillCells(*map, 30, 31, 4, 10, kTile_Block);
    Druid* druid = readyDruid(28.0f);
    druid->stateTimer = 250;
    // Without idle ticks a finished turn always walks on.
    druid->idleMinTicks = druid->idleMaxTicks = 0;
    ASSERT_LE(framesUntil(100, [&] { return druid->getState() == PatrolEnemy::kStateTurn; }), 100);
    frame();
    // Stopped while it turns, still facing the wall; the facing flips only when it walks again.
    EXPECT_EQ(druid->getVelocityX(), 0.0f);
    EXPECT_GT(druid->getFacing(), 0.0f) << "it faces the wall until the turn ends";
    ASSERT_LE(framesUntil(30, [&] { return druid->getState() == PatrolEnemy::kStateWalk; }), 30);
    EXPECT_LT(druid->getFacing(), 0.0f);
}

TEST_F(DruidTest, KilledItDiesAndGoesAndItsFogCloudsStop)
{
    placeHeroine(50.0f, 4.0f);
    Druid* druid = druidAt(20.0f);
    // A long cooldown and the heroine far off keep it walking before the kill.
    druid->castCooldown = 400;
    FogEmitter* behind = druid->fogBehind;
    FogEmitter* front = druid->fogFront;
    frame(20);
    druid->hp = 1;
    EXPECT_EQ(druid->receiveHit(heroineHit(1)), Collidable::kHitKilled);
    EXPECT_EQ(druid->getState(), Collidable::kStateKilled);
    // Six "Die" frames, then it goes.
    EXPECT_EQ(framesUntil(60, [&] { return !alive(druid); }), 25);
    frame();
    // A cloud may already have ended in the frame after the removal; any that remain must be
    // stopping and no longer following.
    for (FogEmitter* fog : {behind, front})
        if (alive(fog))
        {
            EXPECT_TRUE(fog->isStopping());
            EXPECT_EQ(fog->getFollow(), nullptr);
        }
    frame(400);
    EXPECT_FALSE(alive(behind)) << "its last puffs faded";
    EXPECT_FALSE(alive(front));
}

TEST_F(DruidTest, DeathFlingThrowsTheBodyByTheLastKnockback)
{
    Druid* druid = druidAt(20.0f);
    druid->deathSpeed = 0.5f;
    druid->lastKnockbackX = 0.5f;
    druid->deathFling();
    // Without the killed state the fling leaves the touch mask and velocity alone.
    EXPECT_EQ(druid->touchMask, 0x103) << "only in the dying state";
    druid->hp = 1;
    HitInfo kill = heroineHit(1);
    kill.knockback = {-0.5f, 0.0f};
    // Calls the base class onKilled directly, so only the knockback is recorded.
    druid->PatrolEnemy::onKilled(kill);
    EXPECT_EQ(druid->lastKnockbackX, -0.5f);
    druid->deathFling();
    EXPECT_EQ(druid->touchMask, 0);
    // With death speed 0.5 and knockback -0.5, the body is thrown up at 0.5 × 0.625 = 0.3125 and
    // sideways at -0.5 × 0.5 × 0.125 = -0.03125.
    EXPECT_FLOAT_EQ(druid->getVelocityY(), 0.5f * 0.625f);
    EXPECT_FLOAT_EQ(druid->getVelocityX(), -0.5f * 0.5f * 0.125f);
    EXPECT_EQ(druid->friction, 0.0f);
}

TEST_F(DruidTest, ThePatrolFlagsHoldItsStateOrItsCourse)
{
    fillCells(*map, 30, 31, 4, 10, kTile_Block);
    // Hold mode: the timers never switch; no-turn: the wall never turns it.
    Druid* held = readyDruid(27.0f);
    held->castCooldown = 400;
    held->holdMode = 1;
    held->noTurn = 1;
    held->stateTimer = 3;
    frame(250);
    EXPECT_EQ(held->getState(), Druid::kStateWalk);
    EXPECT_GT(held->getFacing(), 0.0f);
    // Its body is 0.375 tiles to each side, so held against the wall at 30 its x is about 29.625.
    EXPECT_NEAR(held->getPosition().x, 30.0f - 0.375f, 0.2f) << "pressed against the wall";
    held->setState(Druid::kStateIdle, true);
    frame(120);
    EXPECT_EQ(held->getState(), Druid::kStateIdle);

    // Idle only: idling never ends in walking, but a walk still ends in idling.
    Druid* idler = readyDruid(12.0f);
    idler->castCooldown = 400;
    idler->idleOnly = 1;
    // A timer of 2 ends the walk within three frames; idleOnly then keeps the idle through 150
    // more.
    idler->stateTimer = 2;
    frame(3);
    EXPECT_EQ(idler->getState(), Druid::kStateIdle);
    frame(150);
    EXPECT_EQ(idler->getState(), Druid::kStateIdle);
}
