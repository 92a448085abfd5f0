/*
 * Tests for spawning entities from AutoStart records through the entity factory. Each test
 * registers creators for the types it needs; a creator records what the factory passed in a Seen
 * entry and returns a Made body, whose setState logs every requested state. The test then builds
 * records, calls spawn, init or preload, and checks the Seen arguments, the record's flags, and
 * effects on the world, save data or services. The fixture starts from an erased save slot 0, and
 * its destructor unregisters every creator and the preload loader.
 */
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/entity/EntityServices.h"
#include "game/world/AutoStart.h"
#include "game/world/Collidable.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"
#include "tests/game/world/EntityFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

// A minimal entity built from a spawn. It takes the spawn's plane, position and record, copies the
// type, and logs each state request before passing it on to Collidable.
class Made : public Collidable
{
public:
    explicit Made(const EntitySpawn& spawn) : Collidable(spawn.plane, spawn.position, &spawn.record)
    {
        entityType = static_cast<int16_t>(spawn.type);
    }
    bool setState(int32_t newState, bool force) override
    {
        requestedStates.push_back(newState);
        return Collidable::setState(newState, force);
    }
    std::vector<int32_t> requestedStates;
};

// What a creator saw in one spawn call, copied field by field from EntitySpawn.
struct Seen
{
    Plane* plane;
    Zentrel::Render::Vec2 position;
    AutoStart* record;
    int32_t type;
    int32_t arg0;
    int32_t arg1;
    const BreakableParams* breakable;
};

class EntityFactoryTest : public entity_test::EntityTest
{
protected:
    EntityFactoryTest()
    {
        SaveData::selectSlot(0);
        SaveData::getCurrentSlot().erase(true);
    }
    ~EntityFactoryTest() override
    {
        // Registering an empty creator for every type removes this fixture's lambdas, which
        // capture this, so none stay registered after the test.
        for (int32_t type = 0; type <= kHighestEntityType; ++type)
            registerEntityCreator(type, {});
        setPreloadVolumeLoader({});
    }

    // Every type in types gets a creator that records its call and makes a body.
    void creators(std::initializer_list<int32_t> types)
    {
        for (const int32_t type : types)
            registerEntityCreator(type, [this](const EntitySpawn& spawn) -> Drawable* {
                seen.push_back({spawn.plane, spawn.position, &spawn.record, spawn.type, spawn.arg0, spawn.arg1,
                                spawn.breakable});
                return new Made(spawn);
            });
    }

    AutoStart& record(int32_t type, uint8_t p0 = 0, int32_t plane = World::kMainPlane)
    {
        // Every record is placed at (10, 4); tests vary only p0 and the plane.
        AutoStart& r = AutoStart::create(*world, type, 10.0f, 4.0f, plane, false);
        r.p0 = p0;
        return r;
    }

    std::vector<Seen> seen;
};

} // namespace

TEST_F(EntityFactoryTest, RegistrationTakesTypesZeroTo256)
{
    // Types outside 0 to 256 are refused. 256 is accepted, and registering an empty function for
    // it removes it again.
    EXPECT_FALSE(registerEntityCreator(-1, [](const EntitySpawn&) { return nullptr; }));
    EXPECT_FALSE(registerEntityCreator(257, [](const EntitySpawn&) { return nullptr; }));
    EXPECT_TRUE(registerEntityCreator(256, [](const EntitySpawn&) { return nullptr; }));
    EXPECT_TRUE(hasEntityCreator(256));
    registerEntityCreator(256, {});
    EXPECT_FALSE(hasEntityCreator(256));
    EXPECT_FALSE(hasEntityCreator(1000));
}

TEST_F(EntityFactoryTest, AStandardRecordMakesItsEntityAndTheTwoAreTied)
{
    creators({kEntityType_Crab});
    AutoStart& crab = record(kEntityType_Crab);
    crab.inRandomBattle = 1;
    crab.spawn();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].plane, main);
    EXPECT_EQ(seen[0].position.x, 10.0f);
    EXPECT_EQ(seen[0].position.y, 4.0f);
    EXPECT_EQ(seen[0].record, &crab);
    ASSERT_NE(crab.entity, nullptr);
    EXPECT_EQ(crab.entity->getSpawnRecord(), &crab);
    // A spawn that makes an entity marks the record in range and passes inRandomBattle on to the
    // entity.
    EXPECT_EQ(crab.inRange, 1);
    EXPECT_EQ(crab.entity->inRandomBattle, 1);
    EXPECT_EQ(crab.entity->despawns, 0);
    EXPECT_EQ(crab.respawns, 0);

    // With an entity, dormant or done: nothing.
    crab.spawn();
    crab.clearEntity();
    crab.dormant = 1;
    crab.spawn();
    crab.dormant = 0;
    crab.done = 1;
    crab.spawn();
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(EntityFactoryTest, TypesWithoutACreatorOrAClassLeaveTheRecordAsItWas)
{
    creators({10, kEntityType_BubblePowerUp}); // no class: never built, creator or not
    // For each type: no entity, respawns and despawns at 1, not in range and not done.
    for (const int32_t type : {int32_t{kEntityType_SpookyLabWind}, int32_t{10}, int32_t{kEntityType_BubblePowerUp}})
    {
        AutoStart& r = record(type);
        r.spawn();
        EXPECT_EQ(r.entity, nullptr) << type;
        EXPECT_EQ(r.respawns, 1) << type;
        EXPECT_EQ(r.despawns, 1) << type;
        EXPECT_EQ(r.inRange, 0) << type;
        EXPECT_EQ(r.done, 0) << type;
    }
    EXPECT_TRUE(seen.empty());
}

TEST_F(EntityFactoryTest, RecordChangesBeforeAndAfterAndTint)
{
    creators({kEntityType_SpookyLabWind, kEntityType_StoneHead, kEntityType_GearPeg, kEntityType_BackgroundFan,
              kEntityType_Crab});
    const struct
    {
        int32_t type;
        uint8_t respawns;
        uint8_t despawns;
        uint8_t entityDespawns; // the copy the entity took at its construction
        bool tinted;
    } cases[] = {
        {kEntityType_SpookyLabWind, 0, 0, 0, false},
        {kEntityType_StoneHead, 0, 1, 1, false},
        {kEntityType_GearPeg, 0, 0, 1, false},
        {kEntityType_BackgroundFan, 1, 1, 1, true},
        {kEntityType_Crab, 1, 1, 1, false},
    };
    for (const auto& c : cases)
    {
        AutoStart& r = record(c.type);
        // A tint other than 0xFFFFFF, so that a copied tint shows up.
        r.tint = 0x336699;
        r.spawn();
        ASSERT_NE(r.entity, nullptr) << c.type;
        EXPECT_EQ(r.respawns, c.respawns) << c.type;
        EXPECT_EQ(r.despawns, c.despawns) << c.type;
        EXPECT_EQ(r.entity->despawns, c.entityDespawns) << c.type;
        EXPECT_EQ(r.entity->getTint(), c.tinted ? 0x336699u : 0xFFFFFFu) << c.type;
    }
}

TEST_F(EntityFactoryTest, RowArguments)
{
    const struct
    {
        int32_t type;
        uint8_t p0;
        int32_t arg0;
        int32_t arg1;
    } cases[] = {
        {kEntityType_WhipBlock, 9, 0, 0},
        {kEntityType_WhipBlock32, 9, 1, 0},
        {kEntityType_BrokenMinerStatue2, 0, 1, 0},
        {kEntityType_SkullBlock, 3, 1, 0},
        {kEntityType_SkullBlock, 0, 0, 0},
        {kEntityType_BackgroundFlag, 0, -1, 0},
        {kEntityType_SwitchBlock, 7, 7, 0},
        {kEntityType_Elevator, 0, kEntityType_Elevator, 0},
        {kEntityType_RopePlatform, 0, 217, 0},
        {kEntityType_HealingMagicEmitter, 0, 0x3BFFE2, 0},
        {kEntityType_HealingMagicEmitter, 1, 0xFFFFFF, 0},
        {kEntityType_SpikeTrap, 0, 1, 1},
        {kEntityType_DashTriggerCursedBat, 5, 0, -1},
        {kEntityType_DashTriggerPickup, 5, 1, 5},
        {kEntityType_DashTriggerHeartSquid, 5, 2, -1},
    };
    for (const auto& c : cases)
    {
        creators({c.type});
        seen.clear();
        AutoStart& r = record(c.type, c.p0);
        r.spawn();
        ASSERT_EQ(seen.size(), 1u) << c.type;
        EXPECT_EQ(seen[0].arg0, c.arg0) << c.type << " p0 " << int(c.p0);
        EXPECT_EQ(seen[0].arg1, c.arg1) << c.type << " p0 " << int(c.p0);
        EXPECT_EQ(seen[0].breakable, nullptr) << c.type;
    }

    creators({kEntityType_FireTile, kEntityType_BreakableMedJug, kEntityType_SmokeEmitter});
    seen.clear();
    // FireTile's spawn point is moved half a tile right and one tile up, so (10, 4) becomes (10.5,
    // 5).
    record(kEntityType_FireTile).spawn();
    record(kEntityType_BreakableMedJug).spawn();
    AutoStart& smoke = record(kEntityType_SmokeEmitter);
    // With a width of 2.5, the smoke emitter gets arg0 100 and arg1 200.
    smoke.areaSize[0] = 2.5f;
    smoke.spawn();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].position.x, 10.5f);
    EXPECT_EQ(seen[0].position.y, 5.0f);
    ASSERT_NE(seen[1].breakable, nullptr);
    EXPECT_STREQ(seen[1].breakable->animFile, "Jug_Med.anim");
    EXPECT_STREQ(seen[1].breakable->lootTable, "jugMedium_lootTable");
    EXPECT_EQ(seen[1].breakable->values[1], 3);
    EXPECT_EQ(seen[1].breakable->count, 6);
    EXPECT_EQ(seen[2].arg0, 100);
    EXPECT_EQ(seen[2].arg1, 200);
    // breakableParams can be read directly, and a type with no table, such as Bones, gets null.
    EXPECT_STREQ(breakableParams(kEntityType_BreakableXLrgJug)->lootTable, "jugLargeA_lootTable");
    EXPECT_EQ(breakableParams(kEntityType_Bones), nullptr);
}

TEST_F(EntityFactoryTest, SmokeCountsFromAnUnusableWidthAreChecked)
{
    creators({kEntityType_SmokeEmitter});
    for (const float width : {std::numeric_limits<float>::quiet_NaN(), -3.0f, 1.0e30f})
    {
        seen.clear();
        AutoStart& smoke = record(kEntityType_SmokeEmitter);
        smoke.areaSize[0] = width;
        smoke.spawn();
        ASSERT_EQ(seen.size(), 1u);
        // NaN and negative widths give 0; a huge width gives INT32_MAX rather than an overflowed
        // count.
        EXPECT_EQ(seen[0].arg0, width > 0.0f ? std::numeric_limits<int32_t>::max() : 0) << width;
    }
}

TEST_F(EntityFactoryTest, AWaterDripPlacedWithZerosKeepsSixtyAnd255)
{
    creators({kEntityType_WaterDrip});
    AutoStart& drip = record(kEntityType_WaterDrip);
    drip.p2 = 9;
    // A drip whose p0 and p1 are both 0 gets 60 and 255 written back into the record as well as
    // passed as arguments; p2 is left alone.
    drip.spawn();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].arg0, 60);
    EXPECT_EQ(seen[0].arg1, 255);
    EXPECT_EQ(drip.p0, 60);
    EXPECT_EQ(drip.p1, 255);
    EXPECT_EQ(drip.p2, 9);
    EXPECT_EQ(drip.respawns, 0);

    // Nonzero p0 and p1 are passed as they are.
    AutoStart& placed = record(kEntityType_WaterDrip, 5);
    placed.p1 = 6;
    placed.spawn();
    EXPECT_EQ(seen[1].arg0, 5);
    EXPECT_EQ(seen[1].arg1, 6);
}

TEST_F(EntityFactoryTest, ABubbleWhoseSpawnerIsUsedIsAskedAgainUntilItIsFree)
{
    creators({kEntityType_Bubble});
    Global::setSpawnerUsed(4);
    AutoStart& bubble = record(kEntityType_Bubble);
    bubble.p2 = 4;
    // While Global marks spawner index p2 as used, spawn makes nothing and leaves every flag as it
    // was, so the next call tries again. A free index spawns normally.
    bubble.spawn();
    bubble.spawn();
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(bubble.entity, nullptr);
    EXPECT_EQ(bubble.inRange, 0);
    EXPECT_EQ(bubble.respawns, 0);
    EXPECT_EQ(bubble.done, 0);
    bubble.p2 = 5;
    bubble.spawn();
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(bubble.inRange, 1);
}

TEST_F(EntityFactoryTest, TheLayerOfARecordAndMissingLayers)
{
    creators({kEntityType_GenericNpc, kEntityType_CeilingCrush, kEntityType_Crab});
    // On level 371 a GenericNpc's p0 picks its layer: 6 means layer 8 and 5 means the main layer.
    // If the chosen layer is missing, the record is done without an entity, as it is for the crab
    // on layer 30.
    world->levelIndex = 371;

    // A layer the room does not have: nothing made, and the record is done.
    AutoStart& lost = record(kEntityType_GenericNpc, 6);
    lost.spawn();
    AutoStart& crab = record(kEntityType_Crab, 0, 30);
    crab.spawn();
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(lost.done, 1);
    EXPECT_EQ(crab.done, 1);
    EXPECT_EQ(crab.entity, nullptr);

    // Once layers 8 and 4 exist, p0 6 lands on layer 8 on this level.
    world->setPlaneAt(8, std::make_unique<Plane>(world.get(), 8));
    world->setPlaneAt(4, std::make_unique<Plane>(world.get(), 4));
    record(kEntityType_GenericNpc, 5).spawn();
    EXPECT_EQ(seen.back().plane, main);
    record(kEntityType_GenericNpc, 6).spawn();
    EXPECT_EQ(seen.back().plane, world->getPlane(8));
    world->levelIndex = 370;
    record(kEntityType_GenericNpc, 6).spawn();
    EXPECT_EQ(seen.back().plane, main) << "elsewhere than level 371 the record's own layer";

    record(kEntityType_CeilingCrush).spawn();
    EXPECT_EQ(seen.back().plane, main);
    // A CeilingCrush goes to world->markedPlane when one is set; otherwise it goes to the main
    // layer.
    world->markedPlane = world->getPlane(4);
    record(kEntityType_CeilingCrush).spawn();
    EXPECT_EQ(seen.back().plane, world->getPlane(4));
}

TEST_F(EntityFactoryTest, ThePuzzleAndScriptPropUseLayerOneInOneRoom)
{
    // The fixture's world is replaced by one for room IW_09, which has only the layers set up
    // here.
    world.reset();
    world = std::make_unique<World>(nullptr, "IW_09.kxlb", "IW_09", nullptr);
    world->setPlaneAt(World::kMainPlane, std::make_unique<Plane>(world.get(), World::kMainPlane));
    world->setPlaneAt(1, std::make_unique<Plane>(world.get(), 1));
    creators({kEntityType_WaterfallPuzzle, kEntityType_ScriptProp, kEntityType_Crab});
    record(kEntityType_WaterfallPuzzle).spawn();
    record(kEntityType_ScriptProp).spawn();
    record(kEntityType_Crab).spawn();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].plane, world->getPlane(1));
    EXPECT_EQ(seen[1].plane, world->getPlane(1));
    EXPECT_EQ(seen[2].plane, world->getMainPlane());
}

TEST_F(EntityFactoryTest, TheSpiderBossOfTheWebStaysBeatenAndAmbientSoundsBecomeEmitters)
{
    creators({kEntityType_SpiderBoss});
    AutoStart& here = record(kEntityType_SpiderBoss);
    // With story flag 51 set, a spider boss is still made outside IS_WEB. In IS_WEB the record is
    // marked done and no creator is called.
    SaveData::getCurrentSlot().setStoryFlag(51, true);
    here.spawn();
    EXPECT_NE(here.entity, nullptr) << "only the web's room remembers";

    world.reset();
    world = std::make_unique<World>(nullptr, "IS_WEB.kxlb", "IS_WEB", nullptr);
    world->setPlaneAt(World::kMainPlane, std::make_unique<Plane>(world.get(), World::kMainPlane));
    AutoStart& web = record(kEntityType_SpiderBoss);
    web.spawn();
    EXPECT_EQ(web.entity, nullptr);
    EXPECT_EQ(web.done, 1);
    EXPECT_EQ(seen.size(), 1u);

    // An AmbientSoundPlayer record makes no entity. It adds one ambient sound emitter to the world
    // and is marked done and in range.
    const size_t emitters = world->getAmbientSoundCount();
    AutoStart& surf = record(kEntityType_AmbientSoundPlayer);
    surf.spawn();
    EXPECT_EQ(world->getAmbientSoundCount(), emitters + 1);
    EXPECT_EQ(surf.done, 1);
    EXPECT_EQ(surf.inRange, 1);
    EXPECT_EQ(surf.entity, nullptr);
}

TEST_F(EntityFactoryTest, ThePickupDashSpawnerWokenThreeTimesReleasesThreePickups)
{
    struct Pickups : EntityServices
    {
        std::vector<std::vector<float>> drops;
        Drawable* spawnPickupByLootId(Plane* plane, float x, float y, uint8_t kind, Creature* dropper) override
        {
            drops.push_back({x, y, float(kind), plane ? 1.0f : 0.0f, dropper ? 1.0f : 0.0f});
            return nullptr;
        }
    } pickups;
    // The services are swapped for this scope so that the pickup drops are recorded.
    const ScopedEntityServices scope(pickups);
    AutoStart& spawner = AutoStart::create(*world, kEntityType_DashSpawnerPickup, 3.0f, 2.0f, 4, false);
    spawner.p0 = 7;
    // After init the dash spawner is dormant, and a spawn while dormant drops nothing.
    spawner.init();
    ASSERT_EQ(spawner.dormant, 1);
    spawner.spawn();
    EXPECT_TRUE(pickups.drops.empty());
    // Each wake and spawn drops one pickup at the record's position, with p0 as the kind, on a
    // plane and with no dropper, and leaves the spawner dormant again.
    for (int wake = 0; wake < 3; ++wake)
    {
        spawner.dormant = 0;
        spawner.spawn();
        EXPECT_EQ(spawner.dormant, 1);
        EXPECT_EQ(spawner.inRange, 1);
        EXPECT_EQ(spawner.entity, nullptr);
    }
    ASSERT_EQ(pickups.drops.size(), 3u);
    EXPECT_EQ(pickups.drops[2], (std::vector<float>{3.0f, 2.0f, 7.0f, 1.0f, 0.0f}));
}

TEST_F(EntityFactoryTest, TheCursedBatWaitsStillInState13)
{
    creators({kEntityType_DashSpawnerCursedBat});
    AutoStart& bat = record(kEntityType_DashSpawnerCursedBat);
    bat.spawn();
    auto* made = dynamic_cast<Made*>(bat.entity);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getVelocityX(), 0.0f);
    // The cursed bat spawner's entity is asked for state 13 exactly once, with its x speed at 0.
    EXPECT_EQ(made->requestedStates, std::vector<int32_t>{13});
}

TEST_F(EntityFactoryTest, PreloadingStopsAtTheFirstMissingVolume)
{
    std::vector<std::string> asked;
    std::string missing;
    setPreloadVolumeLoader([&](const PreloadVolume& volume) {
        asked.push_back(std::string(volume.music ? "music " : "") + volume.name);
        return missing != volume.name;
    });
    // The loader fails only for the name in missing. Creating with the last argument true preloads
    // at once and asks for the Golem's two volumes in order.
    AutoStart& golem = AutoStart::create(*world, kEntityType_Golem, 0.0f, 0.0f, World::kMainPlane, true);
    EXPECT_EQ(asked, (std::vector<std::string>{"ANIM_Golem.vol", "ANIM_Rock.vol"}));
    asked.clear();
    // When the first volume fails, the second is never asked for.
    missing = "ANIM_Golem.vol";
    golem.preload();
    EXPECT_EQ(asked, std::vector<std::string>{"ANIM_Golem.vol"});

    missing.clear();
    const struct
    {
        int32_t type;
        uint8_t p0;
        std::vector<std::string> volumes;
    } cases[] = {
        {kEntityType_Gloamlord, 0,
         {"MUSIC_m_dungeon_clear.vol", "MUSIC_m_boss_demon.vol", "music MUSIC_m_boss_battle.vol"}},
        {kEntityType_BackgroundBoat, 0, {"ANIM_BackgroundBoat.vol"}},
        {kEntityType_BackgroundBoat, 1, {"ANIM_KorvyBoat.vol"}},
        {kEntityType_BackgroundBoat, 2, {}},
        {kEntityType_DashSpawnerCursedBat, 0, {"ANIM_CursedBat.vol"}},
        {kEntityType_Crab, 0, {"ANIM_Crab.vol"}},
        {kEntityType_AmbientSoundPlayer, 0, {}},
    };
    for (const auto& c : cases)
    {
        asked.clear();
        AutoStart& r = AutoStart::create(*world, c.type, 0.0f, 0.0f, World::kMainPlane, false);
        r.p0 = c.p0;
        r.preload();
        EXPECT_EQ(asked, c.volumes) << c.type << " p0 " << int(c.p0);
    }
}
