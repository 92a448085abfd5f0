/*
 * Checks a CeilingSoldier that hangs under a solid ceiling and walks along it, with a floor below.
 * It covers building from a record, the idle-to-walk timing, attack reach and cooldown, turning at
 * walls, step sounds, the Hurt state after a zero-damage hit, gravity while dying, and the death
 * bursts and poof before removal. `soldierAt` always places the soldier at `kHangY`, so its
 * one-tile body touches the ceiling row.
 */
#include "game/effects/EffectPlayer.h"
#include "game/enemies/CeilingSoldier.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/world/AutoStart.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

// A floor below y 4 and a ceiling from y 10; the soldier hangs with its one-tile body
// just under the ceiling.
constexpr float kHangY = 8.75f;

class CeilingSoldierTest : public enemy_test::EnemyTest
{
protected:
    CeilingSoldierTest()
    {
        // The body is 16 units tall, one tile, and all three boxes share it.
        const datakit::CollisionBox body = box(-8, 8, 16, 0);
        writeAnim("Soldier_Ceiling.anim", {{"Idle", 4}, {"Die", 4}, {"Walk", 8}, {"Attack", 4}},
                  {body, body, body});
        // The explosion anim has no boxes; the death bursts use it.
        writeAnim("PopcornExplosion.anim", {{"Idle", 4}}, {});
        fillCells(*map, 0, 60, 0, 4, kTile_Solid19);
        fillCells(*map, 0, 60, 10, 12, kTile_Solid19);
    }

    CeilingSoldier* soldierAt(float x) { return new CeilingSoldier(main, {x, kHangY}, nullptr); }
    static void loadConfig(const char* cfg) { Global::loadConfigText(cfg, std::strlen(cfg)); }
};

} // namespace

TEST_F(CeilingSoldierTest, IsBuiltFromItsRecordWeightlessWithOneHitPoint)
{
    // The hit point value here is set only to show that it is ignored.
    loadConfig("soldierCeiling_hp = 5\n");
    registerEnemyCreators();
    placeHeroine(40.0f, 4.0f);
    // The heroine is placed before spawning so the new soldier has a target.
    AutoStart& record = AutoStart::create(*world, CeilingSoldier::kEntityType, 10.0f, kHangY, World::kMainPlane, false);
    record.spawn();
    auto* soldier = dynamic_cast<CeilingSoldier*>(record.entity);
    ASSERT_NE(soldier, nullptr);
    EXPECT_STREQ(soldier->name, "kEntityType_CeilingSoldier");
    EXPECT_EQ(soldier->hp, 1) << "no hit point tunable";
    EXPECT_EQ(soldier->getGravity(), 0.0f);
    EXPECT_EQ(soldier->getCollisionCategory(), 4);
    EXPECT_EQ(soldier->touchMask, 3);
    EXPECT_EQ(record.respawns, 0);
    // The cooldown starts full.
    EXPECT_EQ(soldier->attackCooldown, CeilingSoldier::kAttackCooldown);

    // Sixty ticks of idling, then a walk along the ceiling that never falls.
    EXPECT_EQ(framesUntil(100, [&] { return soldier->getState() == CeilingSoldier::kStateWalk; }), 60);
    // Twenty frames after walking starts, it has moved more than a tile.
    frame(20);
    EXPECT_GT(soldier->getPosition().x, 10.0f + 1.0f) << "walking toward its facing";
    EXPECT_FLOAT_EQ(soldier->getPosition().y, kHangY);
}

TEST_F(CeilingSoldierTest, AttacksAtOnceFromIdleButFromWalkOnlyAfterTheCooldownAndCloser)
{
    // Only the x distance counts: the heroine stands far below.
    placeHeroine(11.4f, 4.0f);
    // The heroine is 1.4 tiles away in x, inside the reach it has while idling.
    CeilingSoldier* idle = soldierAt(10.0f);
    frame();
    EXPECT_EQ(idle->getState(), CeilingSoldier::kStateAttack) << "1.4 tiles: within the idle reach";
    frame();
    EXPECT_EQ(idle->getAnimSequencer().getState(), CeilingSoldier::kAnimAttack);
    EXPECT_EQ(idle->getVelocityX(), 0.0f);
    ASSERT_LE(framesUntil(40, [&] { return idle->getState() == CeilingSoldier::kStateWalk; }), 40);
    // Removed so it cannot strike during the cases below.
    idle->remove();

    moveHeroine(30.0f, 4.0f);
    CeilingSoldier* walker = soldierAt(30.2f);
    walker->setState(CeilingSoldier::kStateWalk, true);
    walker->setVelocityX(0.0f);
    walker->setFacing(1.0f);
    // Kept in place under the heroine: the cooldown alone holds the strike back.
    const int strike = framesUntil(60, [&] {
        // Put back in place each frame so that distance never changes and only the cooldown
        // decides when it strikes.
        walker->setPosition({30.2f, kHangY});
        return walker->getState() == CeilingSoldier::kStateAttack;
    });
    EXPECT_EQ(strike, 36) << "35 ticks of cooldown, then the strike";
    // The strike resets the cooldown to full.
    EXPECT_EQ(walker->attackCooldown, CeilingSoldier::kAttackCooldown);

    // It is 0.5 tiles from the heroine with no cooldown, yet it keeps walking. So the walking
    // reach lies between 0.2 and 0.5 tiles.
    CeilingSoldier* wide = soldierAt(30.5f);
    wide->setState(CeilingSoldier::kStateWalk, true);
    wide->attackCooldown = 0;
    wide->setVelocityX(0.0f);
    frame();
    EXPECT_EQ(wide->getState(), CeilingSoldier::kStateWalk) << "0.5 tiles is beyond the walking reach";
}

TEST_F(CeilingSoldierTest, TurnsBackAtAWallAhead)
{
    placeHeroine(50.0f, 4.0f);
    // A wall four tiles ahead spans the rows between the floor and the ceiling.
    fillCells(*map, 16, 17, 4, 10, kTile_Solid19);
    CeilingSoldier* soldier = soldierAt(12.0f);
    soldier->setFacing(1.0f);
    // A cooldown of 1000 keeps it from attacking while it walks.
    soldier->attackCooldown = 1000;
    soldier->setState(CeilingSoldier::kStateWalk, true);
    // The turn is detected by the facing becoming negative.
    ASSERT_LE(framesUntil(100, [&] { return soldier->getFacing() < 0.0f; }), 100);
    // Its side is a tile short of the wall when the probe finds it.
    EXPECT_NEAR(soldier->getPosition().x, 15.0f, 0.2f);
    frame(10);
    EXPECT_LT(soldier->getVelocityX(), 0.0f);
    // Ten frames later it is walking back, away from the wall.
    EXPECT_LT(soldier->getPosition().x, 15.0f);
}

TEST_F(CeilingSoldierTest, EverySecondStepOfTheWalkSounds)
{
    placeHeroine(50.0f, 4.0f);
    CeilingSoldier* soldier = soldierAt(20.0f);
    // A cooldown of 1000 keeps it walking the whole time.
    soldier->attackCooldown = 1000;
    soldier->setState(CeilingSoldier::kStateWalk, true);
    // "Walk" has eight frames at half speed: one loop every 16 ticks, a step in each,
    // and a sound on every second step.
    std::vector<int> soundFrames;
    // 128 frames, eight loops of "Walk", give four sounds.
    for (int i = 0; i < 16 * 8; ++i)
    {
        const size_t before = soundCount("suctioncup");
        soldier->setPosition({20.0f, kHangY}); // kept within hearing
        frame();
        if (soundCount("suctioncup") > before)
            soundFrames.push_back(i);
    }
    ASSERT_EQ(soundFrames.size(), 4u);
    for (size_t i = 1; i < soundFrames.size(); ++i)
        EXPECT_NEAR(soundFrames[i] - soundFrames[i - 1], 32, 1) << "two loops apart";
    for (const auto& v : voicesOf("suctioncup"))
    {
        // The pitch of each voice must stay within 0.5 to about 1.985.
        EXPECT_GE(v.params.pitch, 0.5f);
        EXPECT_LE(v.params.pitch, 1.985f + 1e-4f);
    }
}

TEST_F(CeilingSoldierTest, AHitWithoutDamageLeavesItStuckInTheHurtStateUntilAKill)
{
    placeHeroine(50.0f, 4.0f);
    CeilingSoldier* soldier = soldierAt(20.0f);
    soldier->attackCooldown = 1000;
    // The velocity is recorded after one walking frame, so it is not zero.
    soldier->setState(CeilingSoldier::kStateWalk, true);
    frame();
    const float vx = soldier->getVelocityX();
    ASSERT_NE(vx, 0.0f);
    // A zero-damage hit sends it to Hurt and it never leaves. Its velocity and anim stay as they
    // were during the walk.
    soldier->receiveHit(heroineHit(0));
    frame(100);
    EXPECT_EQ(soldier->getState(), Collidable::kStateHurt);
    EXPECT_EQ(soldier->getVelocityX(), vx) << "no entry and no step of its own";
    EXPECT_EQ(soldier->getAnimSequencer().getState(), CeilingSoldier::kAnimWalk);
    // With 1 hit point, one damaging hit still kills it from Hurt.
    EXPECT_EQ(soldier->receiveHit(heroineHit(1)), Collidable::kHitKilled);
}

TEST_F(CeilingSoldierTest, DyingItFallsAtHalfTheWorldRateOrStaysUpWithoutTheTunable)
{
    struct Case
    {
        const char* cfg;
        float gravity;
    };
    // Without the tunable first: the text adds keys to the tunables.
    for (const Case& c : {Case{"", 0.0f}, Case{"gravity = -0.4\n", -0.4f * 0.03125f}})
    {
        SCOPED_TRACE(c.cfg);
        loadConfig(c.cfg);
        placeHeroine(50.0f, 4.0f);
        CeilingSoldier* soldier = soldierAt(20.0f);
        frame();
        EXPECT_EQ(soldier->receiveHit(heroineHit(1)), Collidable::kHitKilled);
        frame();
        // Dying takes it out of the hit list.
        EXPECT_FALSE(soldier->isInHitList()) << "it can no longer hit or be hit";
        EXPECT_EQ(soldier->getAnimSequencer().getState(), CeilingSoldier::kAnimDie);
        EXPECT_FLOAT_EQ(soldier->getGravity(), c.gravity);
        frame(20);
        if (c.gravity != 0.0f)
            EXPECT_LT(soldier->getPosition().y, kHangY);
        else
            EXPECT_FLOAT_EQ(soldier->getPosition().y, kHangY);
        // Removed, with a frame to pass, so the next case starts in an empty room.
        soldier->remove();
        frame();
    }
}

TEST_F(CeilingSoldierTest, DyingItBurstsEveryEighthFrameThenPoofsAndIsRemoved)
{
    placeHeroine(50.0f, 4.0f);
    CeilingSoldier* soldier = soldierAt(20.0f);
    frame();
    soldier->receiveHit(heroineHit(1));
    // Effects are counted before dying, so only the new bursts register.
    const size_t before = objectsOf<EffectPlayer>().size();
    frame(5);
    EXPECT_EQ(objectsOf<EffectPlayer>().size(), before) << "no burst in the first five ticks";
    EXPECT_EQ(soundCount("explode_brief"), 0u);
    // Over frames six to thirty, between two and four bursts sound.
    frame(25);
    const size_t bursts = soundCount("explode_brief");
    EXPECT_GE(bursts, 2u);
    EXPECT_LE(bursts, 4u);
    EXPECT_EQ(soldier->getPoofEffect(), nullptr);
    frame(2);
    ASSERT_NE(soldier->getPoofEffect(), nullptr);
    // Once the poof appears, the soldier turns invisible but is not yet removed.
    EXPECT_EQ(soldier->getAlpha(), 0.0f);
    EXPECT_TRUE(alive(soldier));
    ASSERT_LE(framesUntil(40, [&] { return !alive(soldier); }), 40);
}
