/*
 * Turns a kind's fixed parameter block into a hittable object. The constructor sets it on the
 * floor with its hp and loot. InitState answers the killed state with the sound, a burst of shards
 * and the Die clip, and the tick then trickles more shards while the object fades. The
 * killedByPlayer flag, set in onKilled, decides in the destructor whether the break is remembered.
 */
#include "game/platforms/Breakable.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/effects/Shards.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityTypes.h"
#include "game/world/World.h"

#include <algorithm>

namespace
{

constexpr int32_t kBreakableSoundPriority = 5;
constexpr float kBreakableClipSpeed = 0.25f;

} // namespace

Breakable::Breakable(Plane* plane, Position position, int32_t type, const BreakableParams& kind,
                     AutoStart* spawnRecord)
    : Creature(plane, position, spawnRecord), params(kind),
      m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Breakable::tick>(this))
{
    setEntityType(int16_t(type));
    setDepth(kSortKey);
    hurtCategory |= kHurtBits;
    setCollisionCategory(kCategory);
    setCollisionMask(kTouchMask);
    Position at = getPosition();
    // Placed on the floor once, here; gravity is set to 0 below, so it does not fall afterwards.
    snapToFloor(at.x, at.y, false);
    setPosition(at);
    loadAnim(params.animFile, {}, AnimSequencer::StateFactory::bind<&Breakable::animStateFactory>(this), {});
    // Clamped to fit int16: a value of 40000 gives 32767, and -5 gives 0.
    hp = int16_t(std::clamp(params.values[0], 0, 32767));
    setState(kStateInitial, false);
    addToHitList();
    touchEnabled = 1;
    // A non-zero p0 in the record overrides the kind's loot table.
    if (spawnRecord && spawnRecord->p0 != 0)
        lootTable = spawnRecord->p0;
    else
        setLootTableFromConfig(params.lootTable);
    setGravity(0.0f);
    showDamageNumbers = 0;
    setNoWorldTint(0);
    checkRememberDeath();
}

Breakable::~Breakable()
{
    // Needs all three conditions: a kill by the heroine, a death the game tracks for this object,
    // and a level key of 0 or more.
    if (killedByPlayer && rememberDeath && deathLevelKey >= 0)
        Global::rememberDeath(static_cast<uint8_t>(deathLevelKey), deathRecordIndex);
}

void Breakable::registerCreator()
{
    for (int32_t type = kEntityType_BreakableCandleA; type <= kEntityType_BreakableXLrgJug; ++type)
        registerEntityCreator(type, [](const EntitySpawn& spawn) -> Drawable* {
            // A kind with no parameter block gets no object from the factory.
            if (!spawn.breakable)
                return nullptr;
            return new Breakable(spawn.plane, spawn.position, spawn.type, *spawn.breakable, &spawn.record);
        });
}

const char* Breakable::breakSound(int32_t type)
{
    switch (type)
    {
    case kEntityType_BreakableCandleA: return "candelabra_tall_break";
    case kEntityType_BreakableCandleB: return "SFX_GLASS_SMASH";
    case kEntityType_BreakableSmallJug: return "clay_jug_shatter_small";
    case kEntityType_BreakableMedJug: return "clay_jug_shatter_medium";
    // Every type not listed here gets the large shatter.
    default: return "clay_jug_shatter_large";
    }
}

void Breakable::onKilled(HitInfo hit)
{
    Creature::onKilled(hit);
    // An attacker type of 0, or a target mask exactly equal to the heroine's, counts as her kill.
    if (hit.attackerType == 0 || hit.targetMask == kHeroineTargetMask)
        killedByPlayer = 1;
}

void Breakable::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    if (state != 0 && state != 1)
        animStateFactoryFatal("Breakable", uint32_t(state));
    const char* clip = state == 1 && getAnim()->findClip("Die") >= 0 ? "Die" : "Idle";
    // In state 1 the clip plays once, even when it falls back to Idle.
    sequencer->addSegment(AnimSegment(getAnim(), clip, kBreakableClipSpeed, state == 1 ? 1 : -1), 0);
}

void Breakable::spawnShard()
{
    Position half;
    getBoxHalfSize(half, kBoxBody);
    Position centre;
    getBoxOffset(centre, kBoxBody);
    const Position& p = getPosition();
    // The shard is made at the body box's centre, and its offset is random within the box's half
    // size on each axis; half sizes 0.5 and 1 give ±0.5 and ±1.
    const Position offset{Zentrel::randomSignedFloat(half.x), Zentrel::randomSignedFloat(half.y)};
    new Shards(getPlane(), {p.x + centre.x, p.y + centre.y}, offset, p, params.shardAnimFile,
               uint8_t(params.values[2] != 0), 0, params.tint, {params.floats[0], params.floats[1]}, params.count);
}

void Breakable::InitState()
{
    if (state == kStateInitial)
    {
        getAnimSequencer().setState(0, 0);
        return;
    }
    if (state != kStateKilled)
        return;
    if (Snd::exists())
    {
        Snd::VoiceHandle voice = 0;
        Snd::playSoundAtObject(&voice, *this, breakSound(entityType), kBreakableSoundPriority, 1, 1.0f, -1.0f);
    }
    // The burst does not add to shardsSpawned, so the tick's trickle throws up to the same count
    // again, one per tick; a count of 3 gives 3 at once and then 3 over the next three ticks, as
    // far as the budget allows.
    for (int32_t i = 0; i < shardCount() && Global::getShardCount() < Shards::kBudget; ++i)
        spawnShard();
    if (getAnim()->findClip("Die") >= 0)
        getAnimSequencer().setState(1, 0);
    removeFromHitList();
}

void Breakable::tick()
{
    if (alreadyDead)
    {
        if (!isKilled())
            removeSelf();
        return;
    }
    if (state != kStateKilled)
        return;
    if (shardsSpawned < shardCount())
    {
        // The trickle keeps within the budget too: at ten live shards it ends unthrown.
        if (Global::getShardCount() < Shards::kBudget)
        {
            spawnShard();
            ++shardsSpawned;
        }
        if (Global::getShardCount() >= Shards::kBudget)
            shardsSpawned = shardCount();
    }
    // A step of 0.2 takes a fully opaque object to 0 in five ticks, and removal also waits for the
    // trickle to end.
    setAlpha(std::max(getAlpha() - kFadeStep, 0.0f));
    if (getAlpha() == 0.0f && shardsSpawned >= shardCount() && !isKilled())
        remove();
}
