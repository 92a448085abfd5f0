/*
 * Builds the world's entities from level records. Creator functions are registered per entity type
 * in a table. AutoStart::spawn handles a few types itself. For the rest it uses rowOf to decide
 * whether the type builds and which respawn and despawn counts to clear, planeOf to choose the
 * layer and fillArguments for the type's own arguments, and then calls the creator. preloadVolumes
 * names the asset and music volumes each type needs, and AutoStart::preload mounts them through an
 * installed loader or, without one, through the default game and sound loaders. Breakable props
 * take their parameters from a fixed table.
 */
#include "game/world/EntityFactory.h"

#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/VolumeLists.h"
#include "game/entity/EntityServices.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/Collidable.h"
#include "game/world/World.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace
{

// The table is a function-local static, so it exists before the first registration; entries stay
// empty until registered and are indexed by type 0..kHighestEntityType.
std::array<EntityCreator, kHighestEntityType + 1>& creators()
{
    static std::array<EntityCreator, kHighestEntityType + 1> table;
    return table;
}

// An empty loader makes preload fall back to the default loaders.
VolumeLoader& volumeLoader()
{
    static VolumeLoader loader;
    return loader;
}

// Indexed by type minus kFirstBreakable, so the six rows must match the types from kFirstBreakable
// to kLastBreakable in order.
const BreakableParams kBreakables[] = {
    {"CandelabraA.anim", "CandelabraA_Shards.anim", {1, 3, 1}, "candelabraA_lootTable", 0xFFFFFF, {0.2f, 0.2f}, 3},
    {"CandelabraB.anim", "CandelabraB_Shards.anim", {1, 2, 1}, "candelabraB_lootTable", 0xFFFFFF, {0.2f, 0.2f}, 3},
    {"Jug_Sml.anim", "Jug_Shards.anim", {1, 2, 1}, "jugSmall_lootTable", 0xFFFFFF, {0.35f, 0.35f}, 6},
    {"Jug_Med.anim", "Jug_Shards.anim", {1, 3, 1}, "jugMedium_lootTable", 0xFFFFFF, {0.35f, 0.35f}, 6},
    {"Jug_Lg.anim", "Jug_Shards.anim", {1, 4, 1}, "jugMedium_lootTable", 0xFFFFFF, {0.35f, 0.35f}, 6},
    {"Jug_Xl.anim", "Jug_Shards.anim", {1, 5, 1}, "jugLargeA_lootTable", 0xFFFFFF, {0.35f, 0.35f}, 6},
};
constexpr int32_t kFirstBreakable = kEntityType_BreakableCandleA;
constexpr int32_t kLastBreakable = kEntityType_BreakableXLrgJug;

constexpr int32_t kLevelIndexSt02 = 371;
constexpr int kStoryFlagSpiderBossBeaten = 51;
constexpr int32_t kCursedBatWaitState = 13;

// Both ends are inclusive.
bool between(int32_t type, int32_t first, int32_t last)
{
    return type >= first && type <= last;
}

// The types built by the plain (plane, position, record) construction.
bool isStandardType(int32_t t)
{
    // A type that is neither here nor named in rowOf's switch never builds.
    return between(t, 5, 9) || between(t, 11, 21) || between(t, 23, 30) || between(t, 32, 44) ||
           between(t, 47, 63) || between(t, 65, 68) || between(t, 70, 83) || t == 86 || t == 87 || t == 89 ||
           t == 90 || t == 92 || t == 95 || t == 97 || t == 103 || t == 106 || t == 110 || t == 113 || t == 122 ||
           t == 125 || t == 130 || t == 133 || t == 177 || t == 180 || t == 186 || t == 187 || t == 196 ||
           t == 197 || t == 199 || t == 219 || t == 233;
}

// A particle count from an area width read from the level file: truncated, and 0 for
// a width no count can come from.
int32_t particleCount(float width, float perTile)
{
    // NaN fails the > -1 test and returns 0, as does anything at or below -1; huge counts clamp to
    // the int32 maximum. E.g. width 2.5 at 40 per tile gives 100.
    const float count = width * perTile;
    if (!(count > -1.0f) || count >= static_cast<float>(std::numeric_limits<int32_t>::max()))
        return count >= 0.0f ? std::numeric_limits<int32_t>::max() : 0;
    return static_cast<int32_t>(count);
}

// How a row builds: the record changes before and after, the tint.
struct Row
{
    // Every flag below is applied by AutoStart::spawn; the after flags apply only when the creator
    // returned an entity.
    bool creates = false;
    bool fixedBefore = false;     // respawns and despawns cleared before
    bool noRespawnBefore = false; // respawns cleared before
    bool noRespawnAfter = false;
    bool fixedAfter = false; // respawns and despawns cleared after
    bool tint = false;
};

// Listed types always build; any other type builds only if isStandardType accepts it.
Row rowOf(int32_t t)
{
    Row row;
    row.creates = true;
    switch (t)
    {
    // Types that build and leave the record's counts as they are.
    case 2: case 4: case 69: case 120: case 138: case 157: case 166: case 167: case 172: case 182: case 176:
    case 183: case 184: case 189: case 190: case 191: case 193: case 194: case 198: case 216: case 217:
    case 226: case 251: case 252: case 253: case 254: case 256: case 93: case 136:
        break;
    case 3:
        row.noRespawnBefore = true;
        break;
    // Respawns are cleared after a successful build.
    case 88: case 91: case 96: case 114: case 131: case 135: case 123: case 137: case 139: case 140:
    case 141: case 142: case 144: case 145: case 146: case 147: case 148: case 149: case 150: case 151:
    case 152: case 153: case 164: case 165:
        row.noRespawnAfter = true;
        break;
    case 94: case 124: case 126: case 128: case 129: case 143: case 200: case 202: case 203: case 204:
    case 208: case 220: case 221: case 222: case 223: case 242: case 107: case 205: case 206: case 212:
    case 213: case 214: case 215: case 218: case 228: case 229: case 230: case 241:
        row.fixedBefore = true;
        break;
    case 99:
        break;
    case 132:
        row.fixedAfter = true;
        break;
    // These builds take the record's tint.
    case 169: case 170: case 171: case 173: case 174: case 181: case 188: case 22: case 175:
        row.tint = true;
        break;
    default:
        row.creates = isStandardType(t);
        break;
    }
    return row;
}

// The row's own arguments.
void fillArguments(EntitySpawn& spawn, const AutoStart& record)
{
    // Every type not named below gets breakable parameters, which are null outside the breakable
    // range.
    const int32_t t = spawn.type;
    const int32_t p0 = record.p0;
    const int32_t p1 = record.p1;
    switch (t)
    {
    // These types get their own type number as the first argument.
    case 107: case 212: case 213: case 214: case 215: case 217: case 218: case 228: case 229: case 230:
        spawn.arg0 = t;
        break;
    case 123: case 142: case 145: case 146: case 157: case 170: case 171: case 172: case 173: case 174: case 182:
        spawn.arg0 = p0;
        break;
    case 144: case 164: case 165: case 181:
        spawn.arg0 = p0;
        spawn.arg1 = p1;
        break;
    case 137: case 190: case 191:
        // Any non-zero p0 becomes 1.
        spawn.arg0 = p0 != 0 ? 1 : 0;
        break;
    case 147:
        spawn.arg0 = 1;
        break;
    case 140: case 141:
        // 140 gives 0 and 141 gives 1.
        spawn.arg0 = t - 140;
        break;
    case 166: case 167:
        spawn.arg0 = t - 166;
        break;
    case 176:
        // A p0 of 0 gives -1.
        spawn.arg0 = p0 - 1;
        break;
    case 205: case 206:
        spawn.arg0 = record.group;
        break;
    case 188:
        // Both counts come from the area width, at 40 and 80 per tile; e.g. a width of 3 gives 120
        // and 240.
        spawn.arg0 = particleCount(record.areaSize[0], 40.0f);
        spawn.arg1 = particleCount(record.areaSize[0], 80.0f);
        break;
    case 193:
        spawn.arg0 = static_cast<int32_t>(record.tint);
        break;
    case 194:
        // Picks one of two fixed values by whether p0 is zero.
        spawn.arg0 = p0 == 0 ? 0x3BFFE2 : 0xFFFFFF;
        break;
    case 226:
        spawn.arg0 = 1;
        spawn.arg1 = 1;
        break;
    case 251: case 252: case 253:
        spawn.arg0 = t - 251;
        // Only 252 passes p0 on; 251 and 253 get -1.
        spawn.arg1 = t == 252 ? p0 : -1;
        break;
    case 184:
        // Moves the spawn half a cell right and one cell up from the record.
        spawn.position = {record.x + 0.5f, record.y + 1.0f};
        break;
    default:
        spawn.breakable = breakableParams(t);
        break;
    }
}

// The layer a row builds on.
Plane* planeOf(const AutoStart& record, const World& world)
{
    // A few types use a fixed layer: a GenericNpc on level 371 with p0 6 goes to plane 8, and
    // WaterfallPuzzle or ScriptProp in IW_09.kxlb go to plane 1. CeilingCrush uses the world's
    // marked plane when one is set. Any result may be null.
    const int32_t t = record.entityType;
    if (t == kEntityType_GenericNpc && world.levelIndex == kLevelIndexSt02 && record.p0 == 6)
        return world.getPlane(8);
    if ((t == kEntityType_WaterfallPuzzle || t == kEntityType_ScriptProp) &&
        world.getDataFileName() == "IW_09.kxlb")
        return world.getPlane(1);
    if (t == kEntityType_CeilingCrush && world.markedPlane)
        return world.markedPlane;
    return world.getPlane(record.planeIndex);
}

} // namespace

// Out-of-range types are refused; registering a type again replaces its creator.
bool registerEntityCreator(int32_t type, EntityCreator creator)
{
    if (type < 0 || type > kHighestEntityType)
        return false;
    creators()[static_cast<size_t>(type)] = std::move(creator);
    return true;
}

bool hasEntityCreator(int32_t type)
{
    // Out-of-range types report false instead of indexing the table.
    return type >= 0 && type <= kHighestEntityType && creators()[static_cast<size_t>(type)] != nullptr;
}

const BreakableParams* breakableParams(int32_t type)
{
    if (type < kFirstBreakable || type > kLastBreakable)
        return nullptr;
    // Points into the static table, so the pointer stays valid for the whole program.
    return &kBreakables[type - kFirstBreakable];
}

void setPreloadVolumeLoader(VolumeLoader loader)
{
    // Installing an empty loader restores the default loaders in preload.
    volumeLoader() = std::move(loader);
}

// Builds this record's entity at most once while it is pending. A record that is dormant, already
// holds an entity or is done is skipped. Records in a random battle never respawn or despawn.
void AutoStart::spawn()
{
    if (dormant || entity || done)
        return;
    if (inRandomBattle)
    {
        respawns = 0;
        despawns = 0;
    }
    World& owner = *world;
    const int32_t type = entityType;

    // Ambient sounds make no entity; done stops any further attempt.
    if (type == kEntityType_AmbientSoundPlayer)
    {
        owner.addAmbientSoundFromRecord(owner.getPlane(planeIndex), *this);
        inRange = 1;
        entity = nullptr;
        done = 1;
        return;
    }
    // The pickup is spawned directly, and dormant keeps later calls from spawning another. Without
    // a main plane the record is closed.
    if (type == kEntityType_DashSpawnerPickup)
    {
        Plane* main = owner.getMainPlane();
        if (!main)
        {
            done = 1;
            return;
        }
        EntityServices::get().spawnPickupByLootId(main, x, y, p0, nullptr);
        inRange = 1;
        dormant = 1;
        return;
    }

    const Row row = rowOf(type);
    // A type that does not build or has no creator stays pending, not done, and is checked again
    // on the next call.
    if (!row.creates || !hasEntityCreator(type))
        return;
    if (row.noRespawnBefore || row.fixedBefore)
        respawns = 0;
    if (row.fixedBefore)
        despawns = 0;
    // Skipped while the bubble's p2 spawner is marked used; the record stays pending.
    if (type == kEntityType_Bubble && Global::isSpawnerUsed(p2))
        return;
    // The spider boss is not built again in its web room once its story flag is set.
    if (type == kEntityType_SpiderBoss && owner.getDataFileName() == "IS_WEB.kxlb" &&
        SaveData::getCurrentSlot().getStoryFlag(kStoryFlagSpiderBossBeaten))
    {
        entity = nullptr;
        done = 1;
        return;
    }
    // Zero parameters get defaults written into the record, so they persist for later spawns.
    if (type == kEntityType_WaterDrip || type == kEntityType_Bubbles)
    {
        if (p0 == 0)
            p0 = 60;
        if (p1 == 0)
            p1 = 255;
    }
    // A layer the room does not have can never hold the entity.
    Plane* plane = planeOf(*this, owner);
    // done means spawn never retries this record.
    if (!plane)
    {
        done = 1;
        return;
    }

    // The spawn starts at the record's position; fillArguments may move it.
    EntitySpawn spawn{plane, {x, y}, *this, type};
    fillArguments(spawn, *this);
    // A null result leaves the record pending for a later call, and the after-clears below run
    // only on success.
    Drawable* made = creators()[static_cast<size_t>(type)](spawn);
    if (!made)
        return;
    if (row.noRespawnAfter || row.fixedAfter)
        respawns = 0;
    if (row.fixedAfter)
        despawns = 0;
    if (row.tint)
        made->setTint(tint);
    // The cursed bat is stopped and, if it is a Collidable, put into its wait state.
    if (type == kEntityType_DashSpawnerCursedBat)
    {
        made->setVelocityX(0.0f);
        if (auto* bat = dynamic_cast<Collidable*>(made))
            bat->setState(kCursedBatWaitState, false);
    }
    entity = made;
    // The entity inherits the random-battle flag so it can be treated like the record.
    made->inRandomBattle = inRandomBattle;
    inRange = 1;
}

// Maps a type to the volumes it needs; the music flag sends a volume to the sound loader. Most
// types need a single non-music volume, and unknown types need none.
std::vector<PreloadVolume> preloadVolumes(int32_t type, uint8_t p0)
{
    const auto anim = [](const char* name) { return std::vector<PreloadVolume>{{name, false}}; };
    constexpr const char* kBossMusic = "MUSIC_m_boss_battle.vol";
    constexpr const char* kClear = "MUSIC_m_dungeon_clear.vol";
    switch (type)
    {
    case 2: case 3: return anim("ANIM_Chest.vol");
    case 9: return anim("ANIM_Blank.vol");
    case 11: return anim("ANIM_Crab.vol");
    case 12: return anim("ANIM_Bat.vol");
    case 13: return anim("ANIM_MuckGal.vol");
    case 14: return anim("ANIM_Slug.vol");
    case 15: return anim("ANIM_Rock.vol");
    case 16: return anim("ANIM_OctoHelmetBlue.vol");
    case 17: return anim("ANIM_OctoHelmetGreen.vol");
    case 19: return anim("ANIM_Mantis.vol");
    case 20: return anim("ANIM_WetMan.vol");
    case 25: case 26: case 27: return anim("ANIM_Soldier_Blue.vol");
    case 29: return anim("ANIM_Soldier_Black.vol");
    case 33: return anim("ANIM_HaremSoldier.vol");
    case 34: return anim("ANIM_FakeGrave.vol");
    case 35: return anim("ANIM_SkullPlant.vol");
    case 36: return anim("ANIM_Skeleton.vol");
    case 38: return anim("ANIM_Spider.vol");
    case 39: return anim("ANIM_BatGal.vol");
    case 40: return anim("ANIM_ToungeDropper.vol");
    case 41: return anim("ANIM_Pincher.vol");
    case 42: case 45: return anim("ANIM_Snake.vol");
    case 43: case 46: return anim("ANIM_Zombie.vol");
    case 47: return anim("ANIM_Grappler.vol");
    case 48: return anim("ANIM_WanderingSkull.vol");
    case 50: return anim("ANIM_FrogLips.vol");
    case 52: return anim("ANIM_Slime.vol");
    case 53: return anim("ANIM_Cyclops.vol");
    case 54: return anim("ANIM_Mermaid.vol");
    case 55: return anim("ANIM_Bot.vol");
    case 56: return anim("ANIM_Rat.vol");
    case 57: return anim("ANIM_Gearwhelp.vol");
    case 58: return anim("ANIM_Naga.vol");
    case 59: return anim("ANIM_DRUID.vol");
    case 60: return anim("ANIM_ARCHER_L.vol");
    case 61: return anim("ANIM_ARCHER_R.vol");
    case 62: case 63: return anim("ANIM_DragonHead.vol");
    case 67: case 254: return anim("ANIM_CursedBat.vol");
    case 68: return anim("ANIM_Vinepot.vol");
    case 69: return anim("ANIM_Ghost.vol");
    case 70: return anim("ANIM_Reaper.vol");
    case 71: return anim("ANIM_MuckMan.vol");
    case 72: return anim("ANIM_ScorpGal.vol");
    case 73: return anim("ANIM_Wolf.vol");
    case 74: return anim("ANIM_MuckPile.vol");
    case 76: return anim("ANIM_GraveHand.vol");
    case 78: case 87: return anim("ANIM_HaremGuard.vol");
    case 79: return anim("ANIM_WaterDragon.vol");
    case 81: return anim("ANIM_Cactus.vol");
    case 82: return {{"ANIM_Golem.vol", false}, {"ANIM_Rock.vol", false}};
    case 83: return anim("ANIM_Bug.vol");
    // The stone head spits the dragon head's flame.
    case 88: return {{"ANIM_StoneHead.vol", false}, {"ANIM_DragonHead.vol", false}};
    case 89: return anim("ANIM_FlukeWorm.vol");
    case 90: return anim("ANIM_RopeSpike.vol");
    case 91: return anim("ANIM_GarbageBlock.vol");
    case 93: return anim("ANIM_WaterfallPuzzle.vol");
    case 95: return {{"ANIM_BlockSpawner.vol", false}, {"ANIM_GarbageBlock.vol", false}};
    case 97: return {{kBossMusic, true}};
    case 99: return {{"ANIM_SpiderBoss.vol", false}, {kBossMusic, true}};
    case 103: case 110: case 113: return {{kClear, false}, {kBossMusic, true}};
    case 106: return {{kClear, false}, {kBossMusic, true}, {"ANIM_Slime.vol", false}};
    case 114: case 120: return {{kClear, false}, {"MUSIC_m_boss_demon.vol", false}, {kBossMusic, true}};
    case 128: return anim("ANIM_VanishingPlatform.vol");
    case 129: return anim("ANIM_FlipPlatform.vol");
    case 130: return anim("ANIM_EyeBlockade.vol");
    case 131: return anim("ANIM_GearPuzzle.vol");
    case 132: return anim("ANIM_GearPeg.vol");
    case 133: return anim("ANIM_CrushableBlock.vol");
    case 134: return anim("ANIM_BreakableTile.vol");
    case 135: return anim("ANIM_SteelBlock.vol");
    case 136: return anim("ANIM_ScriptProp.vol");
    case 137: return anim("ANIM_SkullBlock.vol");
    case 139: return anim("ANIM_WhipExistsBlock.vol");
    case 140: case 141: return anim("ANIM_WhipBlock.vol");
    case 142: return anim("ANIM_SwitchBlock.vol");
    case 143: return anim("ANIM_ZSmasher.vol");
    case 144: return anim("ANIM_ConveyorBelt.vol");
    case 145: return anim("ANIM_VerticalChain.vol");
    case 146: return anim("ANIM_DecayBlock.vol");
    case 147: return anim("ANIM_MagicTile.vol");
    case 166: case 167: case 168: return anim("ANIM_BrokenMinerStatue.vol");
    case 169: return anim("ANIM_BackgroundFan.vol");
    case 170: return anim("ANIM_BackgroundProp.vol");
    // The boat volume depends on p0; other values need no volume.
    case 171:
        if (p0 == 0)
            return anim("ANIM_BackgroundBoat.vol");
        if (p0 == 1)
            return anim("ANIM_KorvyBoat.vol");
        return {};
    case 173: case 174: return anim("ANIM_BackgroundTower.vol");
    case 175: return anim("ANIM_BackgroundWeathervane.vol");
    case 176: return anim("ANIM_BackgroundFlag.vol");
    case 177: return anim("ANIM_BackgroundTorch.vol");
    case 180: return anim("ANIM_Seagull.vol");
    case 186: return anim("ANIM_SpikeTile.vol");
    case 196: return anim("ANIM_Door.vol");
    case 197: return anim("ANIM_BossDoor.vol");
    case 200: return anim("ANIM_LabDoor.vol");
    case 202: return anim("ANIM_AmbushDoor.vol");
    case 203: return anim("ANIM_AmbushDoorHorz.vol");
    case 205: case 206: return {{"ANIM_CagePlatform.vol", false}, {"ANIM_VerticalChain.vol", false}};
    case 208: return anim("ANIM_Maw.vol");
    case 212: return {{"ANIM_PlatformTest1.vol", false}, {"ANIM_PlatformStone.vol", false}};
    case 213: return anim("ANIM_PlatformCloud.vol");
    case 214: return anim("ANIM_PlatformStone.vol");
    case 215: return anim("ANIM_PlatformMovingGeneric.vol");
    case 220: case 221: return anim("ANIM_Switch.vol");
    case 222: return anim("ANIM_Gate.vol");
    case 223: return anim("ANIM_GateHorz.vol");
    case 226: return anim("ANIM_SpikeTrap.vol");
    // An enemy factory's soldiers.
    case 231: return anim("ANIM_Soldier_Blue.vol");
    case 241: return anim("ANIM_CeilingCrush.vol");
    case 250: case 251: case 252: case 253: return anim("ANIM_DashTrigger.vol");
    default: return {};
    }
}

void AutoStart::preload()
{
    // Loads in list order and stops at the first failure, so later volumes of the list are not
    // loaded.
    for (const PreloadVolume& volume : preloadVolumes(entityType, p0))
    {
        // An installed loader takes priority; otherwise music volumes go to the sound system and
        // the rest to LoadGameVolume.
        const bool mounted = volumeLoader() ? volumeLoader()(volume)
                             : volume.music ? Snd::LoadSpecialMusicVolume(volume.name)
                                            : LoadGameVolume(volume.name, true);
        if (!mounted)
            return;
    }
}
