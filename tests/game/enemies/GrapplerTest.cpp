/*
 * Tests Grappler, a patrol enemy on MachineTest, covering its spawn from a record, its hit
 * reaction that fires a cannonball backwards, its damage smoke, its two-stage death, its shared
 * sound voices and its wall check. The fixture writes the grappler's clips and then rewrites them
 * with a spot box behind its back that serves as the muzzle, plus clips for the cannonball, the
 * explosion and two debris pieces. grapplerAt sets the facing before the first frame, so the first
 * state already sees it. Counts of Bone, SmokeEmitter, EnemySummon and EffectPlayer objects, plus
 * the fake audio's voices, show what each hit or death spawned.
 */
#include "game/effects/BoneExplosion.h"
#include "game/effects/EffectPlayer.h"
#include "game/effects/EnemySummon.h"
#include "game/effects/SmokeEmitter.h"
#include "game/enemies/Grappler.h"
#include "tests/game/enemies/MachineFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// Frame counts per clip. At four ticks a frame, Idle lasts 64 ticks, and GetHit and Die last 16
// each.
const std::vector<enemy_test::Clip> kGrapplerClips = {
    {"Idle", 16}, {"Walk", 16}, {"GetHit", 4}, {"Die", 4}, {"Turn", 4}};

class GrapplerTest : public machine_test::MachineTest
{
protected:
    GrapplerTest()
    {
        // Two tiles tall, a tile and a half wide; the cannon's muzzle (box 3) behind
        // its back, clear of its body, since the ball flies backwards and would hurt it.
        const enemy_test::Boxes boxes{box(-12, 12, 32, 0), box(-12, 12, 32, 0), box(-12, 12, 32, 0)};
        writeAnim("Grappler.anim", kGrapplerClips, boxes);
        // Box 3 spans 20 to 14 pixels behind the centre and 24 to 28 up, outside the body's ±12,
        // so a ball leaving there does not touch the body.
        writeWithSpot("Grappler.anim", kGrapplerClips, boxes, box(-20, -14, 28, 24));
        writeAnim("Cannonball.anim", {{"Idle", 1}, {"Impact", 2}}, {box(-4, 4, 4, -4), box(-4, 4, 4, -4), {}});
        writeAnim("PopcornExplosion.anim", {{"Idle", 4}}, {});
        writeAnim("Grappler_Bits1.anim", {{"Idle", 1}}, {box(-2, 2, 2, -2), {}, {}});
        writeAnim("Grappler_Bits2.anim", {{"Idle", 1}}, {box(-2, 2, 2, -2), {}, {}});
    }

    Grappler* grapplerAt(float x, float facing)
    {
        auto* g = new Grappler(main, {x, kFloorY}, nullptr);
        g->setFacing(facing);
        frame();
        return g;
    }
};

} // namespace

TEST_F(GrapplerTest, IsBuiltFromItsRecordWithThePatrolTunablesOfItsPrefix)
{
    // walkVel is in sixteenths of a tile per tick, so 2.0 becomes a walkSpeed of 0.125.
    const char cfg[] = "grappler_hp = 24\ngrappler_damage = 3\ngrappler_walkVel = 2.0\ngrappler_mass = 9.0\n"
                       "grappler_lootTable = 4\ngrappler_idleMinTicks = 5\ngrappler_idleMaxTicks = 6\n";
    Global::loadConfigText(cfg, std::strlen(cfg));
    AutoStart* record = nullptr;
    auto* g = spawnFromRecord<Grappler>(record, 10.0f);
    ASSERT_NE(g, nullptr);
    EXPECT_STREQ(g->name, "kEntityType_Grappler");
    EXPECT_EQ(g->getState(), Collidable::kStateInitial);
    EXPECT_EQ(g->hp, 24);
    // previousHp starts equal to hp and is the value the smoke thresholds are crossed from.
    EXPECT_EQ(g->previousHp, 24);
    EXPECT_EQ(g->contactDamage, 3);
    EXPECT_EQ(g->getOwnAttack().damage, 1) << "the damage goes to the cannonballs";
    EXPECT_EQ(g->lootTable, 4);
    EXPECT_EQ(g->mass, 9.0f);
    EXPECT_FLOAT_EQ(g->walkSpeed, 2.0f / 16.0f);
    EXPECT_EQ(g->getCollisionCategory(), 4);
    EXPECT_EQ(g->touchMask, 0x103);
    EXPECT_EQ(g->knockbackCooldown, -1);
    EXPECT_EQ(g->hurtStateEnabled, 1);
    EXPECT_EQ(g->floatsWhenKilled, 1);
    EXPECT_EQ(record->respawns, 0);
}

TEST_F(GrapplerTest, AHitWhileFacingTheHeroineFiresACannonballAgainstItsFacing)
{
    struct Case
    {
        float facing;
        bool fires;
    };
    // The heroine is to its right.
    for (const Case& c : {Case{1.0f, true}, Case{-1.0f, false}})
    {
        SCOPED_TRACE(c.facing);
        const char cfg[] = "grappler_damage = 3\n";
        Global::loadConfigText(cfg, std::strlen(cfg));
        // The heroine stands to its right at x 26, so facing 1 faces her and facing -1 turns its
        // back on her.
        placeHeroine(26.0f, kFloorY);
        Grappler* g = grapplerAt(20.0f, c.facing);
        g->hp = 10;
        g->previousHp = 10;
        const size_t before = objectsOf<Bone>().size();
        // The -0.5 knockback is stored as lastKnockbackX and scales the debris piece's speed.
        EXPECT_EQ(g->receiveHit(hitOfKind(1, 0, -0.5f)), Collidable::kHitAccepted);
        EXPECT_EQ(g->getState(), Collidable::kStateHurt);
        EXPECT_FLOAT_EQ(g->lastKnockbackX, -0.5f);
        ASSERT_EQ(voicesOf("impact_punchy").size(), 1u);
        EXPECT_GE(voicesOf("impact_punchy")[0].params.pitch, 1.0f);
        EXPECT_LE(voicesOf("impact_punchy")[0].params.pitch, 1.5f);
        EXPECT_EQ(soundCount("strike_enemy_01") + soundCount("strike_enemy_02"), 0u);
        ASSERT_EQ(objectsOf<Bone>().size(), before + 1);
        const Bone* bit = objectsOf<Bone>().back();
        // The debris piece adds its own spread: up to 3/32 sideways, 1/8 to 7/16 up.
        EXPECT_NEAR(bit->getVelocityX(), 0.2f * -0.5f, 0.09375f);
        // The bounds work out to at least 0.1 + 0.1875 + 0.125 = 0.4125 and at most 0.1 + 0.4375 +
        // 0.4375 = 0.975.
        EXPECT_GE(bit->getVelocityY(), 0.2f * 0.5f + 0.1875f + 0.125f);
        EXPECT_LE(bit->getVelocityY(), 0.2f * 0.5f + 0.4375f + 0.4375f);

        // Frame 3 of "GetHit": tick 12 of the clip, which starts with the entry.
        frame(12);
        EXPECT_EQ(objectsOf<EnemySummon>().size(), 0u);
        // The thirteenth frame shows the ball, or none when the grappler faced away from her.
        frame();
        const std::vector<EnemySummon*> balls = objectsOf<EnemySummon>();
        ASSERT_EQ(balls.size(), c.fires ? 1u : 0u);
        EXPECT_EQ(soundCount("enemy_attack_projectile_ring"), c.fires ? 1u : 0u);
        if (c.fires)
        {
            EnemySummon* ball = balls[0];
            EXPECT_EQ(ball->getOwner(), nullptr);
            // The ball flies at negative x speed, opposite the +1 facing, out of the muzzle behind
            // it.
            EXPECT_NEAR(ball->getVelocityX(), -Grappler::kCannonSpeedX, 1e-5f);
            EXPECT_LT(ball->getPosition().x, 20.0f - 0.75f) << "from its muzzle";
            EXPECT_EQ(g->hp, 9) << "the ball leaves clear of it";
            EXPECT_EQ(ball->touchMask, 0x43);
            EXPECT_EQ(ball->getCollisionCategory(), 8);
            EXPECT_NE(ball->hurtCategory & 8u, 0u);
            EXPECT_EQ(ball->getGravity(), world->getGravity());
            EXPECT_STREQ(ball->getEndSound(), "cannon_blast");
            EXPECT_STREQ(ball->getEndClip(), "Impact");
            EXPECT_TRUE(ball->isBouncing());
            EXPECT_EQ(ball->bounceCount, 10);
            EXPECT_TRUE(ball->endAtWall);
            EXPECT_FALSE(ball->despawnOffscreen);
            EXPECT_TRUE(ball->endOnAttackLanded);
            const HitInfo& attack = ball->getOwnAttack();
            EXPECT_EQ(attack.damage, 3);
            EXPECT_EQ(attack.targetMask, 0x2Fu);
            EXPECT_EQ(attack.attackKind, 2);
            EXPECT_EQ(attack.attackerType, kEntityType_CannonBall);
        }
        clearRoom();
    }
}

TEST_F(GrapplerTest, SmokeStartsForEachThresholdItsHitPointsCross)
{
    struct Case
    {
        int16_t from;
        int32_t damage;
        size_t smokes;
    };
    placeHeroine(40.0f, kFloorY);
    // Worked cases: 21 down to 11 starts three emitters, 25 down to 20 and 9 down to 8 one each,
    // and 20 down to 19 and 4 down to 3 none.
    for (const Case& c : {Case{21, 10, 3}, Case{4, 1, 0}, Case{9, 1, 1}, Case{20, 1, 0}, Case{25, 5, 1}})
    {
        SCOPED_TRACE(testing::Message() << c.from << " - " << c.damage);
        Grappler* g = grapplerAt(20.0f, 1.0f);
        g->hp = c.from;
        g->previousHp = c.from;
        const size_t before = objectsOf<SmokeEmitter>().size();
        g->receiveHit(heroineHit(c.damage));
        EXPECT_EQ(objectsOf<SmokeEmitter>().size(), before + c.smokes);
        // previousHp follows hp after each hit, ready for the next comparison.
        EXPECT_EQ(g->previousHp, c.from - c.damage);
        delete g;
    }
}

TEST_F(GrapplerTest, ItDiesInBitsAndExplosionsThenBlowsUpWhenItsDeathAnimationEnds)
{
    placeHeroine(40.0f, kFloorY);
    useCamera();
    Grappler* g = grapplerAt(20.0f, 1.0f);
    ASSERT_TRUE(g->isOnScreen());
    g->hp = 1;
    g->lootTable = 2;
    EXPECT_EQ(g->receiveHit(heroineHit(1)), Collidable::kHitKilled);
    // A lethal hit rolls loot once and throws four debris pieces at once. Up to four smokes may
    // start with it.
    EXPECT_EQ(g->lootRolled, 1);
    EXPECT_EQ(objectsOf<Bone>().size(), 4u);
    const size_t deathSmokes = objectsOf<SmokeEmitter>().size();
    EXPECT_LE(deathSmokes, 4u);
    frame();
    EXPECT_EQ(soundCount("explode_airborne"), 1u);
    // The next frame brings the first explosion sound and four effects, with no strike sound.
    EXPECT_EQ(objectsOf<EffectPlayer>().size(), 4u);
    EXPECT_EQ(soundCount("strike_enemy_01") + soundCount("strike_enemy_02"), 0u);
    // Four "Die" frames from the entry: the blast and the removal in one frame.
    EXPECT_EQ(framesUntil(40, [&] { return !alive(g); }), 16);
    // The end of Die starts a second explode_airborne voice that stops the first, and adds eight
    // more debris pieces and two more smokes.
    EXPECT_EQ(voicesOf("explode_airborne").size(), 2u);
    EXPECT_TRUE(voicesOf("explode_airborne")[0].stopped) << "one body voice";
    EXPECT_EQ(objectsOf<Bone>().size(), 4u + 8u);
    EXPECT_EQ(objectsOf<SmokeEmitter>().size(), deathSmokes + 2u);
}

TEST_F(GrapplerTest, ItStampsAndStabsThroughOneVoiceAndAnIdleEndsWithItsAnimation)
{
    placeHeroine(40.0f, kFloorY);
    Grappler* g = grapplerAt(10.0f, 1.0f);
    // A large timer keeps the idle from ending on time, so it lasts exactly its clip: 16 frames of
    // 4 ticks, 64 ticks.
    g->stateTimer = 1000;
    // "Idle" once: stabs at frames 11 and 14, then the walk.
    frame(64);
    const std::vector<sound_test::FakeAudio::Voice> stabs = voicesOf("enemy_attack_poke_stab");
    ASSERT_EQ(stabs.size(), 2u);
    EXPECT_TRUE(stabs[0].stopped) << "the second stab cut the first";
    EXPECT_EQ(g->getState(), PatrolEnemy::kStateWalk);
    // The footsteps also share one voice, since the right step stopped the left. The stab voice
    // stays stopped.
    frame(60);
    ASSERT_EQ(soundCount("huge_robot_footstep_left"), 1u);
    ASSERT_EQ(soundCount("huge_robot_footstep_right"), 1u);
    EXPECT_TRUE(voicesOf("huge_robot_footstep_left")[0].stopped);
    EXPECT_TRUE(stabs[0].stopped);
}

TEST_F(GrapplerTest, AWallAtMidOrFullBodyHeightTurnsItWhereTheFeetAreClear)
{
    // walkVel 4.0 is a quarter tile per tick, so the 3.25 tiles to the overhang take about 13
    // frames.
    const char cfg[] = "grappler_walkVel = 4.0\n";
    Global::loadConfigText(cfg, std::strlen(cfg));
    placeHeroine(2.0f, kFloorY);
    // Column 24 is blocked one tile above the floor only, an overhang.
    fillCells(*map, 24, 25, 6, 8, kTile_Block);
    Grappler* g = grapplerAt(20.0f, 1.0f);
    g->holdMode = 1;
    g->setState(PatrolEnemy::kStateWalk, true);
    EXPECT_LT(framesUntil(200, [&] { return g->getState() == PatrolEnemy::kStateTurn; }), 200);
    // It turns before its front edge, 0.75 tiles from its centre, reaches column 24.
    EXPECT_LT(g->getPosition().x, 24.0f - 0.75f);
    EXPECT_FALSE(g->isWallAhead(0.5f)) << "the base's probe at the feet sees nothing";
    EXPECT_TRUE(g->isWallAheadAt(1.0f));
    // Twenty frames are enough for the turn to flip its facing to -1.
    frame(20);
    EXPECT_EQ(g->getFacing(), -1.0f);
}
