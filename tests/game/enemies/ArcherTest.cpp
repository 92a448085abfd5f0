/*
 * Tests the two archer enemies, ArcherLobber and ArcherRepeater, through the ShooterTest fixture.
 * ArcherCase holds what a test expects of each type: its first attack state, phase order, arrow
 * count, arrow lifetime and cooldown range. kArcherCases lets each test run once per type. The
 * fixture writes one animation file per archer with identical clips and boxes. attackStates()
 * steps frames until the archer rests, logging each state change and taking a snapshot of every
 * Projectile on the frame it first appears. Tests delete the archer, heroine and arrows and clear
 * the player between cases so the next case starts without them.
 */
#include "game/effects/Projectile.h"
#include "game/enemies/ArcherLobber.h"
#include "game/enemies/ArcherRepeater.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "tests/game/enemies/ShooterFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

// What differs between the two bowmen, as the tests see it.
struct ArcherCase
{
    const char* name;
    int16_t type;
    // The state entered when an attack starts, whether from sight or from a hit.
    int32_t firstPhase;
    // The phases of one attack, from the first to the last before the rest.
    std::vector<int32_t> phases;
    // Arrows shot in one attack.
    int32_t arrows;
    uint32_t arrowLifetime;
    // cooldownMin and cooldownMax bound the rest timer and the frames spent resting after an
    // attack.
    int32_t cooldownMin;
    int32_t cooldownMax;
};

// One arrow that lives 180 ticks, and a cooldown range of 100 to 150.
const ArcherCase kLobberCase{"lobber",
                             ArcherLobber::kEntityType,
                             ArcherLobber::kStateAim,
                             {ArcherLobber::kStateAim, ArcherLobber::kStateHold, ArcherLobber::kStateFire},
                             1,
                             180,
                             100,
                             150};
// A volley of three arrows that live 400 ticks, and a cooldown range of 150 to 200.
const ArcherCase kRepeaterCase{
    "repeater",
    ArcherRepeater::kEntityType,
    ArcherRepeater::kStateHold,
    {ArcherRepeater::kStateHold, ArcherRepeater::kStateDraw, ArcherRepeater::kStateVolley,
     ArcherRepeater::kStateRecover},
    3,
    400,
    150,
    200};
const ArcherCase* const kArcherCases[] = {&kLobberCase, &kRepeaterCase};

class ArcherTest : public enemy_test::ShooterTest
{
protected:
    ArcherTest()
    {
        // Two tiles tall; the bow (box 3) one tile up, half a tile ahead.
        const enemy_test::Boxes body{box(-8, 8, 32, 0), box(-8, 8, 32, 0), box(-8, 8, 32, 0)};
        const datakit::CollisionBox bow = box(4, 12, 20, 12);
        // Each clip is given with its frame count.
        const std::vector<enemy_test::Clip> clips{{"Idle", 4}, {"Aim", 6}, {"Hold", 2}, {"Fire", 8}, {"Die", 4}};
        writeShooterAnim("Archer_L.anim", clips, body, bow);
        // Both files get the same clips and boxes.
        writeShooterAnim("Archer_R.anim", clips, body, bow);
    }

    Archer* archerAt(const ArcherCase& c, float x, float y)
    {
        // Any type other than the lobber's builds a repeater.
        if (c.type == ArcherLobber::kEntityType)
            return new ArcherLobber(main, {x, y}, nullptr);
        return new ArcherRepeater(main, {x, y}, nullptr);
    }

    // Frames until the archer's state is the one asked for.
    int framesUntilState(Archer* archer, int32_t state, int limit = 400)
    {
        return framesUntil(limit, [&] { return archer->getState() == state; });
    }

    // An arrow as it was on the frame it appeared.
    struct Shot
    {
        Projectile::Position position;
        Projectile::Position velocity;
        uint32_t lifetime;
        int32_t attackerType;
        int32_t damage;
        float facing;
    };

    // The states met frame by frame until the archer rests again; the arrows it shot
    // go to shots.
    std::vector<int32_t> attackStates(Archer* archer, std::vector<Shot>& shots)
    {
        std::vector<int32_t> seen;
        std::vector<Projectile*> known;
        // Stops once the archer is back in kStateInitial after some state was logged, or after 400
        // frames. The archer must leave kStateInitial on the first frame, or the loop stops at
        // once and the result is empty.
        for (int i = 0; i < 400 && !(archer->getState() == Archer::kStateInitial && !seen.empty()); ++i)
        {
            frame();
            // Only changes are logged, so a phase held for many frames appears once.
            if (seen.empty() || seen.back() != archer->getState())
                seen.push_back(archer->getState());
            // Pointer identity against known marks an arrow as new. Its position, launch velocity
            // and attack data are copied on that first frame.
            for (Projectile* p : objectsOf<Projectile>())
                if (std::find(known.begin(), known.end(), p) == known.end())
                {
                    known.push_back(p);
                    shots.push_back({p->getPosition(), p->getLaunchVelocity(), p->getParams().lifetime,
                                     p->getParams().attack.attackerType, p->getOwnAttack().damage, p->getFacing()});
                }
        }
        // The resting state that ended the loop is dropped, so the list ends at the last attack
        // phase.
        if (!seen.empty() && seen.back() == Archer::kStateInitial)
            seen.pop_back();
        return seen;
    }
};

} // namespace

TEST_F(ArcherTest, BothAreBuiltFromTheirRecordsAsStandingBowmenThatNeverComeBack)
{
    const char cfg[] = "archer_l_hp = 4\narcher_l_damage = 3\narcher_r_hp = 6\n";
    // Config keys set the lobber's hp and damage and the repeater's hp; the repeater has no damage
    // key.
    Global::loadConfigText(cfg, std::strlen(cfg));
    registerEnemyCreators();
    struct Expect
    {
        int16_t type;
        const char* name;
        int16_t hp;
        uint16_t contactDamage;
    };
    for (const Expect& e : {Expect{ArcherLobber::kEntityType, "kEntityType_Archer_L", 4, 3},
                            Expect{ArcherRepeater::kEntityType, "kEntityType_Archer_R", 6, Enemy::kNoContactDamage}})
    {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(hasEntityCreator(e.type));
        // respawns is 1 before the spawn and is expected to be 0 after it, so a spawned archer
        // uses up its record.
        AutoStart& record = AutoStart::create(*world, e.type, 10.0f, 6.0f, World::kMainPlane, false);
        record.respawns = 1;
        record.spawn();
        auto* archer = dynamic_cast<Archer*>(record.entity);
        ASSERT_NE(archer, nullptr);
        EXPECT_STREQ(archer->name, e.name);
        EXPECT_EQ(archer->getState(), Archer::kStateInitial);
        EXPECT_EQ(archer->getCollisionCategory(), 4);
        EXPECT_EQ(archer->touchMask, 0x103);
        EXPECT_EQ(archer->hurtStateEnabled, 0);
        EXPECT_EQ(archer->floatsWhenKilled, 1);
        EXPECT_EQ(archer->hp, e.hp);
        EXPECT_EQ(archer->contactDamage, e.contactDamage);
        EXPECT_EQ(archer->getOwnAttack().damage, 1) << "the body keeps the base contact attack";
        EXPECT_EQ(record.respawns, 0);
        // Created at y 6, it is expected to stand on the floor to within an eighth of a tile.
        EXPECT_NEAR(archer->getPosition().y, kFloorTop, 0.125f) << "snapped to the ground";
        EXPECT_EQ(archer->sightRangeX, 12.0f);
        EXPECT_EQ(archer->sightRangeY, 3.0f);
    }
}

TEST_F(ArcherTest, TheSightBoxIsStrict)
{
    struct Case
    {
        float dx;
        float dy;
        bool sees;
    };
    // Sight is a box of ±12 by ±3 around the archer, with its edges excluded: 12.0 and 3.0 are
    // outside, 11.9 and 2.9 inside.
    const Case cases[] = {{12.0f, 0.0f, false}, {11.9f, 0.0f, true},  {-12.0f, 0.0f, false}, {-11.9f, 0.0f, true},
                          {0.0f, 3.0f, false},  {0.0f, 2.9f, true},   {0.0f, -3.0f, false},  {5.0f, -2.9f, true}};
    for (const ArcherCase* k : kArcherCases)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << k->name << " dx " << c.dx << " dy " << c.dy);
            Archer* archer = archerAt(*k, 20.0f, 3.0f);
            // Two frames let the archer settle on the floor before its y is read.
            frame(2);
            const float y = archer->getPosition().y;
            placeHeroine(20.0f + c.dx, y + c.dy);
            // Three frames for it to notice her, or not.
            frame(3);
            EXPECT_EQ(archer->seesHeroine(), c.sees);
            // A seen heroine starts the attack at the case's first phase; otherwise the archer
            // stays at rest.
            EXPECT_EQ(archer->getState(), c.sees ? k->firstPhase : Archer::kStateInitial);
            delete archer;
            delete heroine;
            world->setPlayer(nullptr);
        }
}

TEST_F(ArcherTest, AnAttackRunsItsPhasesInOrderShootsFromTheBowAndRestsForARandomCooldown)
{
    // The volley bowman has no damage key: its arrows keep their record's damage.
    const char cfg[] = "archer_l_damage = 3\n";
    Global::loadConfigText(cfg, std::strlen(cfg));
    for (const ArcherCase* k : kArcherCases)
    {
        SCOPED_TRACE(k->name);
        Archer* archer = archerAt(*k, 20.0f, 3.0f);
        frame(2);
        const float y = archer->getPosition().y;
        // She stands six tiles to the left at the archer's height, inside its sight. Her
        // hurtCategory is set to 0 for this test.
        placeHeroine(14.0f, y).hurtCategory = 0;
        std::vector<Shot> shots;
        EXPECT_EQ(attackStates(archer, shots), k->phases);
        EXPECT_EQ(archer->getFacing(), -1.0f) << "turned to her on the left";

        ASSERT_EQ(shots.size(), static_cast<size_t>(k->arrows));
        for (const Shot& shot : shots)
        {
            // Arrows fly left at 0.3125 per step with no vertical speed.
            EXPECT_EQ(shot.velocity.x, -0.3125f);
            EXPECT_EQ(shot.velocity.y, 0.0f);
            EXPECT_EQ(shot.lifetime, k->arrowLifetime);
            // Both types' arrows carry the lobber's entity type as attacker.
            EXPECT_EQ(shot.attackerType, ArcherLobber::kEntityType);
            // Only the lobber has a damage key, 3; repeater arrows keep 1.
            EXPECT_EQ(shot.damage, k == &kLobberCase ? 3 : 1) << "the damage tunable goes to the arrows";
            EXPECT_EQ(shot.facing, -1.0f);
            // The centre of the bow box mirrored to the left: 0.5 tile behind x 20,
            // one tile up (seen at the end of its frame, it may have flown one step).
            EXPECT_LE(shot.position.x, 20.0f - 0.5f);
            // One step of flight, 0.3125, is the slack allowed to the left of the bow.
            EXPECT_GE(shot.position.x, 20.0f - 0.5f - 0.3125f);
            // (Gravity sinks the standing body a little into the floor before the
            // tile move lifts it out; the fire event comes in between.)
            EXPECT_NEAR(shot.position.y, archer->getPosition().y + 1.0f, 0.03f);
        }
        EXPECT_EQ(soundCount("enemy_attack_projectile_small"), static_cast<size_t>(k->arrows));
        // Only the lobber plays gesture_squeak, once per attack.
        EXPECT_EQ(soundCount("gesture_squeak"), k == &kLobberCase ? 1u : 0u);

        // Because of the +1, the timer may read one below cooldownMin, for example 99 for the
        // lobber, and it must stay below cooldownMax.
        EXPECT_GE(archer->stateTimer + 1, k->cooldownMin);
        EXPECT_LT(archer->stateTimer, k->cooldownMax);
        // Frames until the archer leaves rest, expected from cooldownMin − 1 to cooldownMax.
        const int rest = framesUntil(400, [&] { return archer->getState() != Archer::kStateInitial; });
        EXPECT_GE(rest, k->cooldownMin - 1);
        EXPECT_LE(rest, k->cooldownMax);
        // Arrows are deleted by hand so the next case's attackStates() sees only its own.
        for (Projectile* arrow : objectsOf<Projectile>())
            delete arrow;
        delete archer;
        delete heroine;
        world->setPlayer(nullptr);
        audio.playOrder.clear();
    }
}

TEST_F(ArcherTest, AHitWhileRestingStartsAnAttackAtOnceAndAHitDuringOneChangesNothing)
{
    for (const ArcherCase* k : kArcherCases)
    {
        SCOPED_TRACE(k->name);
        // At x 50 she is 30 tiles to the right, outside the 12-tile sight.
        placeHeroine(50.0f, 3.0f);
        Archer* archer = archerAt(*k, 20.0f, 3.0f);
        archer->hp = 10;
        // A stateTimer of 120 puts the archer in a rest that is still under way.
        archer->stateTimer = 120;
        frame(2);
        EXPECT_EQ(archer->receiveHit(heroineHit(1)), Collidable::kHitAccepted);
        EXPECT_EQ(archer->getState(), k->firstPhase) << "out of sight and cooling down, yet it attacks";
        frame();
        EXPECT_EQ(archer->getFacing(), 1.0f) << "turned to her on entry";
        EXPECT_EQ(archer->receiveHit(heroineHit(1)), Collidable::kHitAccepted);
        EXPECT_EQ(archer->getState(), k->firstPhase);
        // Two hits of 1 take hp from 10 to 8.
        EXPECT_EQ(archer->hp, 8);
        // A tick count still at 1 after the second hit shows the hit did not restart the phase.
        EXPECT_EQ(archer->getStateTicks(), 1u) << "the phase was not restarted";
        // Each hit plays one of the two strike sounds, either one.
        EXPECT_EQ(soundCount("strike_enemy_01") + soundCount("strike_enemy_02"), 2u);
        delete archer;
        delete heroine;
        world->setPlayer(nullptr);
        audio.playOrder.clear();
    }
}

TEST_F(ArcherTest, ABlockBetweenThemKeepsTheRestingArcherFacingAwayButTheAttackTurnsIt)
{
    struct Case
    {
        int32_t blockDistance;
        float restingFacing;
    };
    // The archer at x 20.5 faces right; she stands to its left.
    for (const Case& c : {Case{1, 1.0f}, Case{3, 1.0f}, Case{4, -1.0f}})
        for (const ArcherCase* k : kArcherCases)
        {
            SCOPED_TRACE(testing::Message() << k->name << " block " << c.blockDistance);
            // She stands left at x 12 while blocks go at columns 19, 17 and 16. The first two are
            // expected to keep the resting archer facing right; the one at 16 lets it turn to her.
            placeHeroine(12.0f, 3.125f);
            Archer* archer = archerAt(*k, 20.5f, 3.0f);
            archer->setFacing(1.0f);
            // With stateTimer 50 and one frame run first, the attack is expected 49 frames later.
            archer->stateTimer = 50;
            // Row 3 is the row of her y of 3.125.
            map->setTile(20 - c.blockDistance, 3, kTile_Block);
            frame();
            EXPECT_EQ(archer->getFacing(), c.restingFacing);
            EXPECT_EQ(framesUntilState(archer, k->firstPhase), 49);
            frame();
            // Once the attack starts, the archer faces her whatever the block.
            EXPECT_EQ(archer->getFacing(), -1.0f);
            // Cleared so the next case sees the map as before.
            map->setTile(20 - c.blockDistance, 3, kTile_Empty);
            delete archer;
            delete heroine;
            world->setPlayer(nullptr);
        }
}

TEST_F(ArcherTest, AKilledArcherPlaysItsDeathDropsItsLootAndGoes)
{
    placeHeroine(40.0f, 3.0f);
    Archer* archer = archerAt(kLobberCase, 20.0f, 3.0f);
    archer->hp = 1;
    frame();
    // A hit of 1 on hp 1 kills.
    EXPECT_EQ(archer->receiveHit(heroineHit(1)), Collidable::kHitKilled);
    EXPECT_EQ(archer->getState(), Collidable::kStateKilled);
    // The death sound and Die animation are checked on the frame after the kill.
    frame();
    EXPECT_EQ(soundCount("archer_die"), 1u);
    EXPECT_EQ(archer->getAnimSequencer().getState(), Archer::kAnimDie);
    const int gone = framesUntil(40, [&] { return !alive(archer); });
    EXPECT_EQ(gone, 16) << "the four Die frames";
    // The archer was killed without ever seeing her, so it leaves no arrow behind.
    EXPECT_TRUE(objectsOf<Projectile>().empty());
}
