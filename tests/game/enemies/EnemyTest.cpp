/*
 * Tests the shared enemy base through a minimal subclass placed in the fixture's world. It covers
 * construction defaults, tunables read from config text, wave-group and endless-spawn bookkeeping
 * on scene rectangles, kill accounting for achievements and remembered deaths, poof effects, and
 * the tile probes that look ahead of the body. Each test makes enemies with enemyAt, optionally
 * tied to an AutoStart record from recordAt or endlessRecordAt, then advances the world with frame
 * or framesUntil. The fixture installs a recording achievement store and a fresh save slot before
 * each test. Afterwards it resets the world first, then the store and slot.
 */
#include "game/app/Achievements.h"
#include "game/app/SaveSlot.h"
#include "game/effects/EffectPlayer.h"
#include "game/enemies/Enemy.h"
#include "game/world/AutoStart.h"
#include "game/world/LevelRecords.h"
#include "tests/game/app/RecordingAchievements.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace
{

// The smallest enemy class: a body one tile wide and two tall (x -0.5 .. 0.5, y 0 .. 2
// above its feet).
class TestEnemy : public Enemy
{
public:
    TestEnemy(Plane* plane, Position position, AutoStart* record) : Enemy(plane, position, record)
    {
        setUpClass(kEntityType_Crab, "Test.anim", {}, {}, 0);
        // Zero gravity keeps the enemy at its placed height with nothing under it, so position
        // checks see only motion from the velocity a test sets.
        setGravity(0.0f);
    }
};

class EnemyBaseTest : public enemy_test::EnemyTest
{
protected:
    EnemyBaseTest()
    {
        // Test.anim repeats one box in all three slots. Wide.anim has a single box three times as
        // wide and half as tall, used by the wide-body ledge test.
        writeAnim("Test.anim", {{"Idle", 1}}, {box(-8, 8, 32, 0), box(-8, 8, 32, 0), box(-8, 8, 32, 0)});
        writeAnim("Wide.anim", {{"Idle", 1}}, {box(-24, 24, 16, 0), {}, {}});
        // Kills unlock achievements into this store, and the slot is reset so every test starts
        // its kill counters at zero.
        Achievements::setStore(&store);
        SaveData::getCurrentSlot() = SaveSlot();
    }
    ~EnemyBaseTest() override
    {
        // Resetting the world before detaching the store deletes enemies still alive while the
        // store, the slot and the member rectangles still exist, since their destructors report
        // into them.
        world.reset();
        Achievements::setStore(nullptr);
        SaveData::getCurrentSlot() = SaveSlot();
    }

    // Enemies a test does not delete itself are deleted by world.reset in the fixture destructor.
    TestEnemy* enemyAt(float x, float y, AutoStart* record = nullptr) { return new TestEnemy(main, {x, y}, record); }
    // A crab-type record in the world at (x, y); an enemy built against it reads its fields and
    // updates them as it lives and goes.
    AutoStart& recordAt(float x, float y) { return AutoStart::create(*world, kEntityType_Crab, x, y, 18, false); }
    // A record an endless spawner made: of the area, or of the monster rectangle.
    AutoStart& endlessRecordAt(float x, float y, bool monster)
    {
        AutoStart& record = recordAt(x, y);
        record.fromEndlessSpawn = 1;
        record.endlessMonster = monster ? 1 : 0;
        record.ownerRect = monster ? &monsters : &area;
        return record;
    }

    app_test::RecordingAchievements store;
    // Rectangles outlive the world: enemies still alive at the end lower their counts.
    SceneRect area;
    SceneRect monsters;
    SceneRect group;
};

} // namespace

// Checks the defaults of an enemy built without a record.
TEST_F(EnemyBaseTest, ANewEnemyIsAHittableContactAttackerWithoutRecordBookkeeping)
{
    TestEnemy* e = enemyAt(5.0f, 2.0f);
    EXPECT_EQ(e->getCollisionCategory(), 4);
    EXPECT_EQ(e->touchMask, 3);
    EXPECT_EQ(e->hurtCategory & 0x2u, 0x2u);
    EXPECT_TRUE(e->isInHitList());
    EXPECT_EQ(e->touchEnabled, 1);
    // Depth is 5900 plus the last digit of the id, e.g. id 23 gives 5903.
    EXPECT_EQ(e->getDepth(), static_cast<float>(5900 + e->getId() % 10));
    const HitInfo& attack = e->getOwnAttack();
    EXPECT_EQ(attack.damage, 1);
    EXPECT_EQ(attack.attackKind, 1);
    EXPECT_EQ(attack.targetMask, 1u);
    EXPECT_NE(attack.attackId, -1) << "a fresh instance id";
    EXPECT_EQ(e->spawnedByEndless | e->spawnedByMonsterRect | e->waveGroupMember, 0);
    EXPECT_EQ(e->endlessSource, nullptr);
    EXPECT_EQ(e->lootTable, Creature::kNoLootTable);
    EXPECT_EQ(e->contactDamage, Enemy::kNoContactDamage);
    EXPECT_EQ(e->alreadyDead, 0);
    EXPECT_EQ(e->getAlpha(), 1.0f);
}

// Checks tunable loading from config text.
TEST_F(EnemyBaseTest, TunablesReadTheClassKeysWithTheSharedDefaults)
{
    TestEnemy* plain = enemyAt(5.0f, 2.0f);
    // No key starts with "none", so every value falls back to the shared defaults checked below.
    plain->loadClassTunables("none", false);
    EXPECT_EQ(plain->mass, 4.0f);
    EXPECT_EQ(plain->friction, 0.5f);
    EXPECT_EQ(plain->hp, 1);
    EXPECT_EQ(plain->contactDamage, 0xFFFF);
    EXPECT_EQ(plain->getOwnAttack().damage, 1) << "no damage key keeps the template";
    EXPECT_EQ(plain->lootTable, Creature::kNoLootTable);

    const char cfg[] = "x_mass = 2.5\nx_friction = 0.25\nx_hp = 7\nx_damage = 3\nx_lootTable = 9\nx_xp = 12\n";
    Global::loadConfigText(cfg, std::strlen(cfg));
    TestEnemy* set = enemyAt(6.0f, 2.0f);
    // Kept because loading a damage key also issues a new attack id, checked further down.
    const int32_t oldId = set->getOwnAttack().attackId;
    set->loadClassTunables("x", false);
    set->loadXp("x_xp");
    EXPECT_EQ(set->mass, 2.5f);
    EXPECT_EQ(set->friction, 0.25f);
    EXPECT_EQ(set->hp, 7);
    EXPECT_EQ(set->contactDamage, 3);
    EXPECT_EQ(set->getOwnAttack().damage, 3);
    EXPECT_NE(set->getOwnAttack().attackId, oldId);
    EXPECT_EQ(set->lootTable, 9);
    EXPECT_EQ(set->xp, 12);

    TestEnemy* kept = enemyAt(7.0f, 2.0f);
    // With keepAttack set, only contactDamage takes 3; the attack template keeps damage 1.
    kept->loadDamage("x_damage", true);
    EXPECT_EQ(kept->contactDamage, 3);
    EXPECT_EQ(kept->getOwnAttack().damage, 1) << "keepAttack only stores the value";

    AutoStart& record = recordAt(8.0f, 2.0f);
    // The record's p3 of 4 overrides the config loot table of 9.
    record.p3 = 4;
    TestEnemy* placed = enemyAt(8.0f, 2.0f, &record);
    placed->loadClassTunables("x", false);
    EXPECT_EQ(placed->lootTable, 4) << "the record's loot table wins over the key";
}

// Checks that a wave-group member stays hidden and frozen until its record is activated, then
// fades in and is counted.
TEST_F(EnemyBaseTest, AWaveGroupMemberWaitsHiddenUntilActivatedThenFadesInAndIsCounted)
{
    placeHeroine(2.0f, 2.0f);
    // The group's live count is preset to 2; deleting the counted member at the end must leave 1.
    area.data[3] = 2;
    AutoStart& record = recordAt(8.0f, 2.0f);
    record.inRandomBattle = 1;
    record.sceneRect = &area;
    TestEnemy* e = enemyAt(8.0f, 2.0f, &record);
    e->setVelocityXY(0.1f, 0.0f);
    EXPECT_EQ(record.respawns, 0);
    EXPECT_EQ(e->waveGroup, &area);

    // For 30 frames the record is not activated, so the enemy stays invisible, unhittable, paused,
    // and unmoved despite its velocity.
    frame(30);
    EXPECT_EQ(e->getAlpha(), 0.0f);
    EXPECT_FALSE(e->isInHitList());
    EXPECT_FALSE(e->canBeActive());
    EXPECT_TRUE(e->getAnimSequencer().isPaused());
    EXPECT_EQ(e->getPosition().x, 8.0f) << "frozen: no physics";
    EXPECT_EQ(e->countedInWaveGroup, 0);

    record.activated = 1;
    frame();
    // One frame after activation alpha is 0.01, so reaching full alpha takes about 100 frames;
    // counting is accepted anywhere from frame 95 to 101.
    EXPECT_NEAR(e->getAlpha(), 0.01f, 1e-6f);
    const int n = framesUntil(200, [&] { return e->countedInWaveGroup != 0; });
    EXPECT_GE(n, 95);
    EXPECT_LE(n, 101);
    EXPECT_TRUE(e->isInHitList());
    EXPECT_EQ(e->waveGroupMember, 0);
    EXPECT_TRUE(e->canBeActive());
    e->setVelocityXY(0.1f, 0.0f);
    frame();
    EXPECT_GT(e->getPosition().x, 8.0f) << "moves once active";
    delete e;
    EXPECT_EQ(area.data[3], 1) << "the group's live count drops";
}

// Checks that a monster-rectangle spawn fades in before it can be hit and lowers its rectangle's
// count when it goes.
TEST_F(EnemyBaseTest, AMonsterRectangleSpawnFadesInAndBecomesHittable)
{
    placeHeroine(2.0f, 2.0f);
    SceneRect& source = monsters;
    source.extraData = 3;
    AutoStart& record = recordAt(4.0f, 2.0f);
    record.fromEndlessSpawn = 1;
    record.endlessMonster = 1;
    record.ownerRect = &source;
    TestEnemy* e = enemyAt(4.0f, 2.0f, &record);
    EXPECT_EQ(e->getAlpha(), 0.0f);
    EXPECT_FALSE(e->isInHitList());
    frame(50);
    // After 50 frames alpha is about 0.5, about 0.01 per frame. It stays out of the hit list until
    // alpha reaches 1 by frame 110.
    EXPECT_NEAR(e->getAlpha(), 0.5f, 0.02f);
    EXPECT_FALSE(e->isInHitList());
    frame(60);
    EXPECT_EQ(e->getAlpha(), 1.0f);
    EXPECT_TRUE(e->isInHitList());
    // At 48 tiles she is past the 30-tile limit that removes area spawns, yet this spawn stays.
    moveHeroine(50.0f, 2.0f);
    frame(2);
    EXPECT_TRUE(alive(e)) << "monster-rectangle spawns are not removed by distance";
    delete e;
    // The rectangle's live count goes from 3 to 2, and the record is marked done.
    EXPECT_EQ(source.extraData, 2);
    EXPECT_EQ(record.done, 1) << "never spawns again";
}

// Checks that each way an endless spawn can end lowers its spawner's count exactly once.
TEST_F(EnemyBaseTest, AnEndlessSpawnLowersItsSpawnersCountOnceHoweverItGoes)
{
    enum class Way
    {
        Removed,
        Despawned,
        Deleted,
        RecordDropped,
        RoomLeft
    };
    placeHeroine(2.0f, 2.0f);
    for (Way way : {Way::Removed, Way::Despawned, Way::Deleted, Way::RecordDropped, Way::RoomLeft})
    {
        SCOPED_TRACE(static_cast<int>(way));
        // Counts are reset to 3 each pass, so every way must leave exactly 2.
        area.data[1] = 3;
        monsters.extraData = 3;
        AutoStart& a = endlessRecordAt(3.0f, 2.0f, false);
        AutoStart& m = endlessRecordAt(4.0f, 2.0f, true);
        TestEnemy* fromArea = enemyAt(3.0f, 2.0f, &a);
        TestEnemy* fromSource = enemyAt(4.0f, 2.0f, &m);
        for (TestEnemy* e : {fromArea, fromSource})
        {
            switch (way)
            {
            case Way::Removed:
                e->remove();
                break;
            case Way::Despawned:
                e->despawn();
                break;
            case Way::Deleted:
                delete e;
                break;
            case Way::RecordDropped:
                e->dropSpawnRecord();
                e->remove();
                break;
            case Way::RoomLeft:
                break;
            }
        }
        if (way == Way::RoomLeft)
        {
            // Resetting the world deletes both enemies as leaving the room would. The loop then
            // ends, so no frame runs on a reset world.
            world.reset();
            EXPECT_EQ(area.data[1], 2);
            EXPECT_EQ(monsters.extraData, 2);
            break;
        }
        frame(2);
        EXPECT_EQ(area.data[1], 2);
        EXPECT_EQ(monsters.extraData, 2);
        EXPECT_EQ(a.done, 1) << "an endless record never spawns a second, uncounted enemy";
        EXPECT_EQ(m.done, 1);
    }
}

// The heroine at x 1 keeps the spawn at 30.99 (29.99 away) but removes the one at 31 (exactly 30
// away), and the area count drops from 2 to 1.
TEST_F(EnemyBaseTest, AnEndlessAreaSpawnGoesAtThirtyTilesFromTheHeroine)
{
    area.data[1] = 2;
    placeHeroine(1.0f, 2.0f);
    AutoStart& near = recordAt(30.99f, 2.0f);
    AutoStart& far = recordAt(31.0f, 2.0f);
    for (AutoStart* r : {&near, &far})
    {
        r->fromEndlessSpawn = 1;
        r->ownerRect = &area;
    }
    TestEnemy* kept = enemyAt(30.99f, 2.0f, &near);
    TestEnemy* removed = enemyAt(31.0f, 2.0f, &far);
    frame();
    EXPECT_TRUE(alive(kept));
    EXPECT_FALSE(alive(removed));
    EXPECT_EQ(area.data[1], 1);
}

// Checks that deleting counted spawns and members leaves counts of zero at zero instead of taking
// them below.
TEST_F(EnemyBaseTest, LiveCountsAlreadyAtZeroStayAtZero)
{
    AutoStart& a = endlessRecordAt(3.0f, 2.0f, false);
    AutoStart& m = endlessRecordAt(4.0f, 2.0f, true);
    AutoStart& g = recordAt(5.0f, 2.0f);
    g.inRandomBattle = 1;
    g.sceneRect = &group;
    TestEnemy* member = enemyAt(5.0f, 2.0f, &g);
    // Set by hand so the deletion tries to lower the group's count.
    member->countedInWaveGroup = 1;
    delete enemyAt(3.0f, 2.0f, &a);
    delete enemyAt(4.0f, 2.0f, &m);
    delete member;
    EXPECT_EQ(area.data[1], 0);
    EXPECT_EQ(monsters.extraData, 0);
    EXPECT_EQ(group.data[3], 0);
}

// Deleting a random-battle member takes the global battle count from 2 to 1 and clears its
// record's flag.
TEST_F(EnemyBaseTest, ARandomBattleMemberLowersTheBattleCountWhenItGoes)
{
    Global::setRandomBattleCount(2);
    AutoStart& record = recordAt(3.0f, 2.0f);
    record.inRandomBattle = 1;
    TestEnemy* e = enemyAt(3.0f, 2.0f, &record);
    e->inRandomBattle = 1;
    delete e;
    EXPECT_EQ(Global::getRandomBattleCount(), 1);
    EXPECT_EQ(record.inRandomBattle, 0);
}

// A kill counts toward a flag's achievement only if the killing hit and the earlier hurt hit both
// carry that flag.
TEST_F(EnemyBaseTest, KillsCountTowardTheAchievementsOnlyWhenEveryHitCarriedTheFlag)
{
    struct Case
    {
        uint8_t hurtA, hurtB, killA, killB;
        int weaponry, ready;
    };
    const Case cases[] = {
        {1, 1, 1, 1, 1, 1},
        {0, 1, 1, 1, 0, 1}, // an earlier hit without flag A
        {1, 0, 1, 1, 1, 0},
        {0, 1, 1, 0, 0, 0}, // one hit lacked A, another B: neither counts
        {1, 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << int(c.hurtA) << int(c.hurtB) << int(c.killA) << int(c.killB));
        SaveData::getCurrentSlot() = SaveSlot();
        TestEnemy* e = enemyAt(5.0f, 2.0f);
        HitInfo hurt = heroineHit(1);
        hurt.flagSpecialWeaponry = c.hurtA;
        hurt.flagReadyForAnything = c.hurtB;
        e->onHurt(hurt);
        HitInfo kill = heroineHit(1);
        kill.flagSpecialWeaponry = c.killA;
        kill.flagReadyForAnything = c.killB;
        e->onKilled(kill);
        SaveSlot& slot = SaveData::getCurrentSlot();
        // This probe is one more weaponry count, so it returns false only if the counter is still
        // short of its cap.
        EXPECT_EQ(slot.countSpecialWeaponryKill(), false);
        // The probe above counted one more; what the kill counted is the rest.
        int weaponry = 0;
        // The weaponry counter reports true on its 250th count. After the kill and the probe (two
        // counts), falses run 247 times if the kill counted, giving 248 - 247 = 1, and 248 times
        // otherwise, giving 0.
        while (!slot.countSpecialWeaponryKill())
            ++weaponry;
        EXPECT_EQ(248 - weaponry, c.weaponry);
        int ready = 0;
        // With no probe, the ready counter's true at its 50th count gives 48 falses after a
        // counted kill (49 - 48 = 1) and 49 otherwise.
        while (!slot.countReadyForAnythingKill())
            ++ready;
        EXPECT_EQ(49 - ready, c.ready);
        delete e;
    }
    // Counting on the slot directly reports the cap without unlocking; only the enemy's kill
    // handling unlocks, and no kill here reached a cap.
    EXPECT_TRUE(store.unlocked.empty());
}

// Checks that every qualifying kill at or past a cap unlocks again.
TEST_F(EnemyBaseTest, EveryQualifyingKillAtTheCapsUnlocksAgain)
{
    SaveSlot& slot = SaveData::getCurrentSlot();
    for (int i = 0; i < 249; ++i)
        slot.countSpecialWeaponryKill();
    for (int i = 0; i < 48; ++i)
        slot.countReadyForAnythingKill();
    HitInfo kill = heroineHit(1);
    kill.flagSpecialWeaponry = kill.flagReadyForAnything = 1;
    // The first kill is weaponry count 250 and unlocks; it is ready count 49, which does not.
    enemyAt(5.0f, 2.0f)->onKilled(kill);
    EXPECT_EQ(store.unlocked, std::vector<std::string>{"SpecialWeaponry"});
    enemyAt(6.0f, 2.0f)->onKilled(kill);
    // The second and third kills are past both caps, each unlocking SpecialWeaponry then
    // ReadyForAnything.
    enemyAt(7.0f, 2.0f)->onKilled(kill);
    EXPECT_EQ(store.unlocked, (std::vector<std::string>{"SpecialWeaponry", "SpecialWeaponry", "ReadyForAnything",
                                                        "SpecialWeaponry", "ReadyForAnything"}));
}

// Deaths are remembered by data file index (7 here) and record index, and only for kills the
// heroine made.
TEST_F(EnemyBaseTest, AKillByTheHeroineIsRememberedWhenTheEnemyGoes)
{
    world->dungeonLevel = 1;
    world->dataFileIndex = 7;
    Global::clearRememberedDeaths();
    struct Case
    {
        int32_t attackerType;
        uint32_t targetMask;
        uint8_t index;
        bool byPlayer;
    };
    const Case cases[] = {
        {0, 0x1, 1, true},                      // the heroine herself
        {kEntityType_Crab, 0x2E, 2, true},      // one of her shots
        {kEntityType_Crab, 0x2, 3, false},      // anything else
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        AutoStart& record = recordAt(5.0f, 2.0f);
        record.index = c.index;
        TestEnemy* e = enemyAt(5.0f, 2.0f, &record);
        EXPECT_EQ(e->rememberDeath, 1);
        HitInfo kill = heroineHit(1, c.attackerType);
        kill.targetMask = c.targetMask;
        e->onKilled(kill);
        EXPECT_EQ(e->killedByPlayer, c.byPlayer ? 1 : 0);
        EXPECT_FALSE(Global::isDeathRemembered(7, c.index)) << "not before the enemy goes";
        delete e;
        // Remembered only once the enemy is deleted, and only in the cases marked as by the
        // player.
        EXPECT_EQ(Global::isDeathRemembered(7, c.index), c.byPlayer);
    }

    // A new record with index 1 in the same file matches the death remembered in the first case.
    AutoStart& again = recordAt(5.0f, 2.0f);
    again.index = 1;
    TestEnemy* ghost = enemyAt(5.0f, 2.0f, &again);
    EXPECT_EQ(ghost->alreadyDead, 1);
    frame();
    EXPECT_FALSE(alive(ghost)) << "a remembered death goes on its first tick";
}

// Checks that a death tile kills an enemy that floats when killed without stopping its fall.
TEST_F(EnemyBaseTest, ADeathTileKillsAFloatingEnemyThatStillFalls)
{
    TestEnemy* e = enemyAt(5.0f, 5.0f);
    e->floatsWhenKilled = 1;
    e->setVelocityXY(0.2f, -0.3f);
    e->setGravity(-0.01f);
    // The float is suspended during the kill, so vertical velocity and gravity keep their values,
    // and the flag is restored afterwards.
    e->onDeathTile();
    EXPECT_EQ(e->getState(), Collidable::kStateKilled);
    EXPECT_EQ(e->touchMask, 0);
    EXPECT_EQ(e->confinedToCamera, 0);
    EXPECT_EQ(e->getVelocityY(), -0.3f) << "the float was suspended";
    EXPECT_EQ(e->getGravity(), -0.01f);
    EXPECT_EQ(e->floatsWhenKilled, 1) << "and restored";
    EXPECT_EQ(e->stateTimer, 60);
    EXPECT_EQ(e->hp, 0);
    EXPECT_EQ(e->despawns, 0);

    // An ordinary death of a floating enemy zeroes vertical velocity and gravity, and leaves only
    // touch mask 1 and collision category 0.
    TestEnemy* slain = enemyAt(8.0f, 5.0f);
    slain->floatsWhenKilled = 1;
    slain->setVelocityXY(0.2f, -0.3f);
    slain->die();
    EXPECT_EQ(slain->getVelocityY(), 0.0f);
    EXPECT_EQ(slain->getGravity(), 0.0f);
    EXPECT_EQ(slain->touchMask, 1) << "only the tile move stays";
    EXPECT_EQ(slain->getCollisionCategory(), 0);
}

// Checks that a cutscene stops both movement and animation, and both resume once it ends.
TEST_F(EnemyBaseTest, AConversationOrCutsceneFreezesTheEnemy)
{
    placeHeroine(2.0f, 2.0f);
    TestEnemy* e = enemyAt(5.0f, 2.0f);
    e->setVelocityXY(0.1f, 0.0f);
    world->setCutsceneActive(true);
    frame(5);
    EXPECT_EQ(e->getPosition().x, 5.0f);
    EXPECT_TRUE(e->getAnimSequencer().isPaused());
    world->setCutsceneActive(false);
    frame();
    EXPECT_GT(e->getPosition().x, 5.0f);
    EXPECT_FALSE(e->getAnimSequencer().isPaused());
}

// Checks that a hit sets the hurt flag and hurt state and plays one of the two strike sounds. It
// also checks that the charged run builds the magic streak only from non-pike-ball hits.
TEST_F(EnemyBaseTest, HitsNoteTheHurtAndTheChargedRunGivesMagicExceptToPikeBalls)
{
    Tavessa& h = placeHeroine(2.0f, 2.0f);
    TestEnemy* e = enemyAt(5.0f, 2.0f);
    e->onHurt(heroineHit(1));
    EXPECT_EQ(e->hurtFlag, 1);
    EXPECT_EQ(e->getState(), Collidable::kStateHurt);
    EXPECT_EQ(soundCount("strike_enemy_01") + soundCount("strike_enemy_02"), 1u);
    EXPECT_EQ(Global::getMagicStreak(), 0);

    Global::setChargeState(Tavessa::kChargeStateChargedRun);
    const int32_t damage = h.getOwnAttack().damage;
    // A hit from a pike-ball power-up leaves the streak at 0.
    e->onHurt(heroineHit(1, kEntityType_PBallPowerUp));
    EXPECT_EQ(Global::getMagicStreak(), 0);
    e->onHurt(heroineHit(1));
    // A heroine hit during the charged run takes the streak from 0 to 2 and raises her own attack
    // damage by one.
    EXPECT_EQ(Global::getMagicStreak(), 2);
    EXPECT_EQ(h.getOwnAttack().damage, damage + 1);
    // Reset so later frames in this test run uncharged with no streak.
    Global::setChargeState(0);
    Global::setMagicStreak(0);

    // Set by hand with no damage blink running, so one frame is enough to clear it.
    e->hurtFlag = 1;
    frame();
    EXPECT_EQ(e->hurtFlag, 0) << "cleared once the damage blink is over";
}

// Checks that a second poof replaces the first and that fadeOut reports done only once the poof
// has finished.
TEST_F(EnemyBaseTest, ASecondPoofReplacesTheFirstAndFadeOutWaitsForIt)
{
    TestEnemy* e = enemyAt(5.0f, 2.0f);
    e->spawnPoof(5.0f, 3.0f, false);
    EffectPlayer* first = e->getPoofEffect();
    ASSERT_NE(first, nullptr);
    // The poof draws one depth unit in front of the enemy.
    EXPECT_FLOAT_EQ(first->getDepth(), e->getDepth() + 1.0f);
    e->spawnPoof(5.0f, 3.0f, true);
    EffectPlayer* second = e->getPoofEffect();
    EXPECT_FALSE(alive(first)) << "the earlier poof is removed";
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);

    e->setAlpha(0.05f);
    // fadeOut clamps alpha at 0 but returns false while the poof still plays; it turns true within
    // 40 frames.
    EXPECT_FALSE(e->fadeOut(0.1f)) << "alpha 0, but the poof still plays";
    EXPECT_EQ(e->getAlpha(), 0.0f);
    const int n = framesUntil(100, [&] { return e->fadeOut(0.1f); });
    EXPECT_LE(n, 40);
    EXPECT_TRUE(alive(second)) << "kept for the enemy to poll";
    // A fade step of 2 clamps alpha at 1 and finishes at once.
    EXPECT_TRUE(e->fadeIn(2.0f));
    EXPECT_EQ(e->getAlpha(), 1.0f);
    delete e;
    // The enemy's poof is gone only after the world deletes killed objects.
    world->deleteKilledObjects();
    EXPECT_FALSE(alive(second)) << "the enemy takes its poof along";
}

namespace
{

// A drawable of another kind, made in the memory of one the world has deleted, as the
// allocator hands a deleted object's memory to the next one made.
class Stranger : public Drawable
{
public:
    // Drawn at the same point as the poofs in the test below.
    explicit Stranger(Plane* plane) : Drawable(plane, {5.0f, 3.0f}, nullptr, 0, 0.0f) {}
    // Its memory came from another kind's allocation: freed without a size.
    static void operator delete(void* memory) { ::operator delete(memory); }
};

} // namespace

// Checks that the enemy recognises its poof by the object's kind, not just by the remembered
// address.
TEST_F(EnemyBaseTest, AnObjectOfAnotherKindMadeWhereThePoofWasIsNotTakenForIt)
{
    TestEnemy* e = enemyAt(5.0f, 2.0f);
    e->spawnPoof(5.0f, 3.0f, false);
    EffectPlayer* poof = e->getPoofEffect();
    ASSERT_NE(poof, nullptr);
    // Guarantees the stranger fits in the poof's memory before it is built there.
    static_assert(sizeof(Stranger) <= sizeof(EffectPlayer));
    // Deleted as the world deletes it, and its memory taken at once by a new object.
    void* memory = poof;
    // Runs the destructor without freeing the memory, so the next line can build a new object at
    // the same address.
    poof->~EffectPlayer();
    auto* stranger = new (memory) Stranger(main);
    ASSERT_TRUE(alive(stranger));

    EXPECT_EQ(e->getPoofEffect(), nullptr) << "the stranger is no poof";
    e->setAlpha(0.0f);
    // With no poof recognised, fading out finishes as soon as alpha is 0.
    EXPECT_TRUE(e->fadeOut(0.1f)) << "no poof left to wait for";
    e->spawnPoof(5.0f, 3.0f, false);
    EXPECT_TRUE(alive(stranger)) << "the replaced poof's removal leaves the stranger alone";
    EXPECT_NE(e->getPoofEffect(), nullptr);
    delete e;
    world->deleteKilledObjects();
    EXPECT_TRUE(alive(stranger)) << "the enemy takes its own poof along, not the stranger";
}

// Checks canMoveBy against a block at cell (10, 2).
TEST_F(EnemyBaseTest, CanMoveByCastsFromTheBodyCornerToTheTarget)
{
    map->setTile(10, 2, kTile_Block);
    TestEnemy* e = enemyAt(5.0f, 2.0f);
    // A target short of the block is reachable, one past it at x 12 is not, and straight up to y
    // 20 is open.
    EXPECT_TRUE(e->canMoveBy(9.5f, 2.5f));
    EXPECT_FALSE(e->canMoveBy(12.0f, 2.5f));
    EXPECT_TRUE(e->canMoveBy(5.0f, 20.0f));
}

// Checks each ahead probe for a tile in front of a right-facing enemy, with and without slope
// following.
TEST_F(EnemyBaseTest, ProbesLookAheadInTheFacingWithTheirMasks)
{
    // Row 1 is the floor under an enemy standing at y = 2; it faces right.
    struct Case
    {
        const char* what;
        int32_t cellX, cellY;
        uint8_t code;
        bool slopes;
        bool ledge, wall, blocked, blockedLow;
    };
    // The ledge probe reads x + 0.5 (cell 5) for a body narrower than two tiles; the
    // wall probes x + 0.5 + 0.6 (cell 6) at heights 2.5, 3.5 and 4.5 (rows 2, 3, 4).
    const Case cases[] = {
        {"open floor ahead", 5, 1, 18, false, false, false, false, false},
        {"a gap ahead", 5, 1, 0, false, true, false, false, false},
        {"water ahead", 5, 1, 24, false, true, false, false, false},
        {"an updraft ahead", 5, 1, 27, false, true, false, false, false},
        {"the damage tile ahead", 5, 1, 37, false, true, false, false, false},
        {"a wall at the feet", 6, 2, 18, false, false, true, true, true},
        {"a wall at mid height", 6, 3, 19, false, false, false, true, true},
        {"a wall at the head", 6, 4, 18, false, false, false, true, false},
        // Slope followers: a slope cell ahead is no ledge, and the wall set is smaller.
        {"a slope ahead", 5, 2, 8, true, false, false, false, false},
        {"a gap ahead of a slope follower", 5, 1, 0, true, true, false, false, false},
        {"a block ahead of a slope follower", 6, 2, 18, true, false, true, true, true},
        {"quicksand is a wall only without slopes", 6, 2, 6, false, false, true, true, true},
        {"quicksand for a slope follower", 6, 2, 6, true, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty map with a full floor row, then puts its one tile in
        // place.
        map->fill(kTile_Empty);
        for (int32_t x = 0; x < 20; ++x)
            map->setTile(x, 1, kTile_Block);
        map->setTile(c.cellX, c.cellY, c.code);
        TestEnemy* e = enemyAt(5.0f, 2.0f);
        e->slopesEnabled = c.slopes ? 1 : 0;
        e->setFacing(1.0f);
        EXPECT_EQ(e->isLedgeAhead(), c.ledge);
        EXPECT_EQ(e->isWallAhead(0.6f), c.wall);
        EXPECT_EQ(e->isBlockedAhead(0.6f), c.blocked);
        EXPECT_EQ(e->isBlockedAheadLow(0.6f), c.blockedLow);
        e->setFacing(-1.0f);
        // Facing left the wall probe reads cell 4, which is empty in every case.
        EXPECT_FALSE(e->isWallAhead(0.6f)) << "facing away";
        delete e;
    }
}

// Checks that the wall-distance search stops at 10 tiles and below the given maximum.
TEST_F(EnemyBaseTest, DistanceToAWallSearchesAtMostTenTiles)
{
    TestEnemy* e = enemyAt(5.0f, 2.0f);
    e->setFacing(1.0f);
    EXPECT_EQ(e->distanceToWallAhead(25.0f), -1.0f);
    // Front at 6.0; cells ahead in half-tile steps.
    map->setTile(16, 2, kTile_Block);
    // Cell 16 is ten tiles past the front at 6.0, beyond the cap.
    EXPECT_EQ(e->distanceToWallAhead(25.0f), -1.0f) << "10 tiles ahead is past the cap";
    map->setTile(15, 2, kTile_Block);
    // Cell 15 is nine tiles past the front, inside both the cap and the maximum of 25.
    EXPECT_EQ(e->distanceToWallAhead(25.0f), 9.0f);
    // With the maximum at 9, the search stops before reaching 9 and finds nothing.
    EXPECT_EQ(e->distanceToWallAhead(9.0f), -1.0f) << "steps stop below the maximum";
    map->setTile(6, 2, kTile_Block);
    // A block right at the front gives distance 0.
    EXPECT_EQ(e->distanceToWallAhead(25.0f), 0.0f);
}

// Checks that a wider body probes for ledges farther out and that a body without boxes is never
// blocked.
TEST_F(EnemyBaseTest, AWideBodyLooksForLedgesBeyondItsEdgeAndAPointBodyIsNeverBlocked)
{
    for (int32_t x = 0; x < 20; ++x)
        map->setTile(x, 1, kTile_Block);
    // A one-cell gap in the floor at x 7.
    map->setTile(7, 1, kTile_Empty);
    TestEnemy* wide = enemyAt(5.0f, 2.0f);
    wide->loadAnim("Wide.anim", {}, {}, {});
    wide->setFacing(1.0f);
    EXPECT_TRUE(wide->isLedgeAhead()) << "x + 1.5 + 0.5 lands in the gap at 7";
    TestEnemy* narrow = enemyAt(5.0f, 2.0f);
    narrow->setFacing(1.0f);
    // The narrow body's probe at 5 + 0.5 lands on floor at cell 5.
    EXPECT_FALSE(narrow->isLedgeAhead());

    writeAnim("Point.anim", {{"Idle", 1}}, {});
    TestEnemy* point = enemyAt(6.0f, 2.0f);
    point->loadAnim("Point.anim", {}, {}, {});
    map->setTile(6, 2, kTile_Block);
    // With no boxes the probe reads cell 6, where the block is; the blocked probes still report
    // false, but the wall probe reports true.
    EXPECT_FALSE(point->isBlockedAhead(0.0f));
    EXPECT_FALSE(point->isBlockedAheadLow(0.0f));
    EXPECT_TRUE(point->isWallAhead(0.0f));
}

// Checks that tileAt floors coordinates and reads points that are negative, not a number, or huge
// as tile 0.
TEST_F(EnemyBaseTest, CellsOfUnusablePointsReadAsOutsideTheMap)
{
    TestEnemy* e = enemyAt(5.0f, 2.0f);
    map->setTile(0, 0, kTile_Block);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(e->tileAt(0.5f, 0.5f), kTile_Block);
    // Flooring -0.5 gives cell -1, outside the map; truncating would have read cell 0, the block.
    EXPECT_EQ(e->tileAt(-0.5f, 0.5f), 0) << "floored, not truncated";
    EXPECT_EQ(e->tileAt(nan, 0.5f), 0);
    EXPECT_EQ(e->tileAt(0.5f, 1e30f), 0);
    EXPECT_EQ(e->tileAt(-std::numeric_limits<float>::infinity(), 0.5f), 0);
}
