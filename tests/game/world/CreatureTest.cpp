/*
 * Checks how creatures join the world's creature list, roll loot once when killed, take a loot
 * table from the tunables, stay inside the camera's region while moving, and remember deaths in
 * dungeon levels. The fixture builds a filled terrain map and writes one body shape that every
 * creature loads. It installs PickupRecorder as the entity services, so each loot roll is logged
 * instead of spawning a real pickup. Gravity is turned off, so only the velocity or knockback that
 * a case sets moves a creature.
 */
#include "game/app/Global.h"
#include "game/app/LootTable.h"
#include "game/world/AutoStart.h"
#include "game/world/Creature.h"
#include "game/world/GameCamera.h"
#include "tests/game/world/BodyFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

// A drawable that stands for a pickup and remembers when its dropper goes.
class FakePickup : public Drawable
{
public:
    explicit FakePickup(Plane* plane) : Drawable(plane, {0.0f, 0.0f}, nullptr, 0, 1.0f) {}
    // Called when the object that dropped this pickup is deleted; the loot test checks that the
    // creature is passed here.
    void clearLink(Object* object) override { clearedBy = object; }
    Object* clearedBy = nullptr;
};

struct PickupRecorder : EntityServices
{
    struct Drop
    {
        float x, y;
        uint8_t kind;
        Creature* dropper;
    };
    std::vector<Drop> drops;
    Drawable* made = nullptr;
    // Logs every roll, kind 0 included, but returns the prepared pickup only for a nonzero kind,
    // so a roll of nothing leaves the creature with no dropped pickup.
    Drawable* spawnPickupByLootId(Plane*, float x, float y, uint8_t kind, Creature* dropper) override
    {
        drops.push_back({x, y, kind, dropper});
        return kind == 0 ? nullptr : made;
    }
};

class CreatureTest : public entity_test::TerrainTest
{
protected:
    // Members are built in declaration order, so services exists before the scope that installs
    // it.
    CreatureTest() : scoped(services)
    {
        // Body box x -0.5 .. 0.5, y 0 .. 1; hurt box far to the right.
        writeBody(entity_test::box(-8, 8, 16, 0), entity_test::box(64, 96, 48, 16));
        setFilledMap(40, 20);
    }
    // Without this, loot tables loaded by one test would stay loaded for the next.
    ~CreatureTest() override { LootTable::unloadAll(); }

    Creature* creatureAt(float x, float y, AutoStart* record = nullptr)
    {
        auto* c = new Creature(main, {x, y}, record);
        loadBody(*c);
        c->disableGravity();
        return c;
    }
    static void loadLoot(const char* text) { LootTable::loadFromText(text, std::strlen(text)); }

    PickupRecorder services;
    ScopedEntityServices scoped;
};

} // namespace

TEST_F(CreatureTest, CreaturesJoinTheListWithTheirTileMoveOn)
{
    Creature* a = creatureAt(1.0f, 1.0f);
    Creature* b = creatureAt(2.0f, 1.0f);
    EXPECT_EQ(world->getFirstCreature(), a);
    EXPECT_EQ(a->getCreatureNext(), b);
    EXPECT_EQ(a->touchMask & Collidable::kTouchTileMove, Collidable::kTouchTileMove);
    // The sort key is the default plus the id's last decimal digit, which spreads neighbouring ids
    // over ten depths.
    EXPECT_EQ(a->getDepth(), static_cast<float>(Drawable::kDefaultSortKey + a->getId() % 10));
    delete a;
    EXPECT_EQ(world->getFirstCreature(), b);
}

TEST_F(CreatureTest, LootIsRolledOnceAndNeverPistolAmmunition)
{
    loadLoot("3 7 1 57 100 8 1 13 100 9 1 20 100");
    struct Case
    {
        int32_t table;
        int32_t entityType;
        bool drops;
        uint8_t kind;
        float x, y;
    };
    // Table -1 still reaches the services, with kind 0. For the spider, at sixteen units per tile
    // its hurt box spans x 4..6 and y 1..3 from the origin, centre (5, 2), so a creature at (3, 2)
    // drops at (8, 4).
    const Case cases[] = {
        {-1, 11, true, 0, 3.0f, 2.0f},              // no table: kind 0, nothing made
        {7, 11, true, 57, 3.0f, 2.0f},              //
        {8, 11, false, 0, 0.0f, 0.0f},              // pistol ammunition is never dropped
        {9, kEntityType_Spider, true, 20, 8.0f, 4.0f}, // a spider drops at its hurt box's centre
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.table);
        services.drops.clear();
        auto* pickup = new FakePickup(main);
        services.made = pickup;
        Creature* creature = creatureAt(3.0f, 2.0f);
        creature->lootTable = c.table;
        creature->setEntityType(c.entityType);
        creature->onKilled(DungeonCollidable::kDeathTileHit);
        creature->onKilled(DungeonCollidable::kDeathTileHit);
        ASSERT_EQ(services.drops.size(), c.drops ? 1u : 0u) << "a second kill drops nothing more";
        if (!c.drops)
            continue;
        EXPECT_EQ(services.drops[0].kind, c.kind);
        EXPECT_EQ(services.drops[0].dropper, creature);
        EXPECT_FLOAT_EQ(services.drops[0].x, c.x);
        EXPECT_FLOAT_EQ(services.drops[0].y, c.y);
        EXPECT_EQ(creature->getDroppedPickup(), c.kind == 0 ? nullptr : pickup);
        EXPECT_EQ(creature->getState(), Collidable::kStateKilled) << "the kill itself ran";
        delete creature;
        // Deleting the creature calls clearLink on its dropped pickup; with kind 0 it has none, so
        // the pickup is never told.
        EXPECT_EQ(pickup->clearedBy, c.kind == 0 ? nullptr : creature) << "the pickup forgets its dropper";
    }
}

TEST_F(CreatureTest, ALootTableFromTheTunablesReplacesOnlyNone)
{
    const char* config = "snake_lootTable = 7";
    Global::loadConfigText(config, std::strlen(config));
    Creature* set = creatureAt(1.0f, 1.0f);
    set->lootTable = 3;
    // Table 3 is already set, so the configured 7 is ignored; only the default -1 is replaced.
    set->setLootTableFromConfig("snake_lootTable");
    EXPECT_EQ(set->lootTable, 3);
    Creature* unset = creatureAt(1.0f, 1.0f);
    unset->setLootTableFromConfig("snake_lootTable");
    EXPECT_EQ(unset->lootTable, 7);
    Creature* missing = creatureAt(1.0f, 1.0f);
    missing->setLootTableFromConfig("no_such_lootTable");
    EXPECT_EQ(missing->lootTable, -1);
    Global::loadConfigText("", 0);
}

TEST_F(CreatureTest, TheCameraHoldsBackOnlyABoxInsideIt)
{
    Collidable* target = new Collidable(main, {10.0f, 5.0f}, nullptr);
    // The cases place the region's side edges at x 2 and 30. From 2.7 the left body edge sits at
    // 2.2, so it moves only 0.2 of the 0.5 asked. From 2.3 that edge, at 1.8, is already outside
    // and moves freely.
    GameCamera camera(world.get(), target, 2.0f, 1.0f, 30.0f, 19.0f);
    world->setCamera(&camera);
    struct Case
    {
        float x, y, vx;
        float moved;
    };
    const Case cases[] = {
        {2.7f, 5.0f, -0.5f, -0.2f},  // stops at the left edge
        {29.3f, 5.0f, 0.5f, 0.2f},   // and at the right one
        {2.3f, 5.0f, -0.5f, -0.5f},  // already sticking out on the left: free to go on
        {2.7f, 0.5f, -0.5f, -0.5f},  // its bottom below the camera: not held
        {10.0f, 5.0f, 0.3f, 0.3f},   // well inside
    };
    for (const Case& c : cases)
    {
        Creature* creature = creatureAt(c.x, c.y);
        creature->setFriction(0.0f);
        creature->setVelocity({c.vx, 0.0f});
        creature->integrate();
        EXPECT_NEAR(creature->getPosition().x - c.x, c.moved, 1e-5f) << c.x << ", " << c.y;
        delete creature;
    }
    // Knockback is clipped the same way, from 2.7 to 2.5, until confinedToCamera is cleared; after
    // that the full 0.5 applies.
    Creature* pushed = creatureAt(2.7f, 5.0f);
    pushed->setKnockback(-0.5f, 0.0f);
    pushed->integrate();
    EXPECT_NEAR(pushed->getPosition().x, 2.5f, 1e-5f) << "the knockback is held back too";
    pushed->confinedToCamera = 0;
    pushed->setKnockback(-0.5f, 0.0f);
    pushed->integrate();
    EXPECT_NEAR(pushed->getPosition().x, 2.0f, 1e-5f);

    world->setCamera(nullptr);
    Creature* free = creatureAt(2.7f, 5.0f);
    free->setVelocity({-0.5f, 0.0f});
    free->integrate();
    EXPECT_NEAR(free->getPosition().x, 2.2f, 1e-5f) << "no camera: no confinement";
}

TEST_F(CreatureTest, DeathsAreRememberedOnlyInDungeonLevels)
{
    AutoStart& record = AutoStart::create(*world, 11, 1.0f, 1.0f, World::kMainPlane, false);
    Global::clearRememberedDeaths();
    struct Case
    {
        uint8_t dungeon;
        int32_t dataFileIndex;
        bool withRecord;
        bool remembered;
        uint8_t rememberDeath, alreadyDead;
    };
    // A death is remembered only in a dungeon level, with a spawn record and a data-file index.
    // The level's index 5 then becomes the key, and a death already stored under that key and the
    // record's index marks the creature already dead.
    const Case cases[] = {
        {0, 5, true, true, 0, 0},  // outside dungeon levels nothing is remembered
        {1, 5, false, true, 0, 0}, // made at run time
        {1, -1, true, true, 0, 0}, // the level has no data-file index
        {1, 5, true, false, 1, 0},
        {1, 5, true, true, 1, 1},
    };
    for (const Case& c : cases)
    {
        world->dungeonLevel = c.dungeon;
        world->dataFileIndex = c.dataFileIndex;
        Global::clearRememberedDeaths();
        if (c.remembered)
            Global::rememberDeath(5, static_cast<uint8_t>(record.index));
        Creature* creature = creatureAt(1.0f, 1.0f, c.withRecord ? &record : nullptr);
        creature->checkRememberDeath();
        EXPECT_EQ(creature->rememberDeath, c.rememberDeath);
        EXPECT_EQ(creature->alreadyDead, c.alreadyDead);
        if (c.rememberDeath)
        {
            EXPECT_EQ(creature->deathLevelKey, 5);
            EXPECT_EQ(creature->deathRecordIndex, record.index);
        }
        delete creature;
    }
    Global::clearRememberedDeaths();
}
