/*
 * Runs a pushable scrap block on top of CollidableBlock. The spawn record's four parameters set
 * whether breaking it drops a gear, which push directions count, a save bit and a level marker.
 * When the current slot already has the save bit, the block starts on that marker. onHurt filters
 * hits: some are ignored, a smasher or charged-run strike breaks the block, and the rest reach
 * CollidableBlock as pushes. Each tick sets the save bit once the block stands within half a tile
 * of the marker in x.
 */
#include "game/props/GarbageBlock.h"

#include "engine/Core/Random.h"
#include "game/app/Geometry.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/effects/BoneExplosion.h"
#include "game/effects/GenericParticles.h"
#include "game/effects/Shards.h"
#include "game/player/Tavessa.h"
#include "game/player/TavessaIds.h"
#include "game/props/BlockSpawner.h"
#include "game/props/GearPuzzle.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

constexpr float kIceShardSpeed = 0.35f;
constexpr float kGearRise = 2.5f;

} // namespace

GarbageBlock::GarbageBlock(Plane* plane, float x, float y, AutoStart* record)
    : CollidableBlock(plane, x, y, record),
      m_garbageTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&GarbageBlock::tick>(this))
{
    setPosition({x, y});
    setEntityType(kEntityType);
    setCollisionCategory(kCategory);
    setCollisionMask(0);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&GarbageBlock::animStateFactory>(this), {});
    // The block shows one frame of this clip; setClipName swaps the clip.
    clipName = "Idle";
    if (record)
    {
        spawnsGear = record->p0 != 0;
        pushFilter = record->p1;
        saveBit = record->p2;
        markerIndex = record->p3;
    }
    spawner = nullptr;
    isIce = false;
    // A save bit of 0 turns saving off. An out-of-range marker leaves the block at its spawn.
    if (saveBit != 0 && SaveData::getCurrentSlot().isGarbageBlockCleared(saveBit))
        if (const Position* target = marker())
            setPosition(*target);
    getAnimSequencer().requestState(0, 0);
}

GarbageBlock::~GarbageBlock()
{
    if (spawner)
        spawner->onChildDestroyed(this);
}

void GarbageBlock::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new GarbageBlock(spawn.plane, spawn.position.x, spawn.position.y, &spawn.record);
    });
}

const GarbageBlock::Position* GarbageBlock::marker() const
{
    const World& world = *getWorld();
    // An index past the marker list gives no marker, so both the restore and the tick's save check
    // do nothing.
    if (markerIndex >= world.levelMarkers.size())
        return nullptr;
    return &world.levelMarkers[markerIndex];
}

void GarbageBlock::setClipName(const char* name)
{
    clipName = name;
    // The look is built again from the new clip.
    getAnimSequencer().setState(0, 0);
}

void GarbageBlock::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    // Only state 0 has a look.
    if (state != 0)
        return;
    AnimSegment segment(getAnim(), clipName, 0.25f, -1);
    // A clip of fewer than four frames shows its last one.
    const int32_t frames = std::max(1, segment.end - segment.first);
    // The frame is chosen from id mod 4, clamped to the clip. In a 6-frame clip, id 7 shows frame
    // 3. Id bit 4 mirrors the frame, so id 7 is also flipped.
    const int32_t k = std::min(int32_t(getId() % 4), frames - 1);
    segment.first += k;
    segment.end = segment.first + 1;
    sequencer->addSegment(segment, 0);
    if (getId() & 4)
        sequencer->setFlipFlags(1);
}

void GarbageBlock::InitState()
{
    CollidableBlock::InitState();
    if (getState() == kStateCarried || getState() == kStateNotCarried)
        getAnimSequencer().requestState(0, 0);
}

void GarbageBlock::onHurt(HitInfo hit)
{
    // Broken earlier this frame: a second blow finds nothing left to break or push.
    if (isKilled())
        return;
    Tavessa* heroine = getWorld()->getPlayer();
    const int32_t herState = heroine ? heroine->getState() : -1;
    // Ignored hits: attacker type 0 while the heroine is down-thrusting, projectiles and
    // cannonballs.
    if ((herState == kTavessaState_DownThrust && hit.attackerType == 0) ||
        hit.attackerType == kEntityType_Projectile || hit.attackerType == kEntityType_CannonBall)
        return;
    // A smasher, or a hit of kind 0 during her charged run, breaks the block instead of pushing
    // it.
    if (hit.attackerType == kEntityType_ZSmasher || (hit.attackKind == 0 && heroine && heroine->isInChargedRun()))
    {
        breakApart();
        return;
    }
    const float facing = heroine ? heroine->getFacing() : 0.0f;
    // Left-only rejects her facing right or zero, and right-only rejects facing left or zero. With
    // no heroine the facing is 0, so a filtered block takes no push.
    if ((pushFilter == kPushLeftOnly && facing >= 0.0f) || (pushFilter == kPushRightOnly && facing <= 0.0f))
        return;
    CollidableBlock::onHurt(hit);
}

void GarbageBlock::breakApart()
{
    if (isKilled())
        return;
    Rect box;
    getCollisionBox(box, kBoxBody);
    const Vec2 c = box.getCenter();
    const Position& p = getPosition();
    if (!isIce)
        spawnScrapBurst(getPlane(), {c.x, c.y});
    else
    {
        const Vec2 half = box.getHalfExtents();
        const Tavessa* heroine = getWorld()->getPlayer();
        const Position origin = heroine ? heroine->getPosition() : Position{c.x, c.y};
        // Up to kMaxIceShards shards, each from a random point in the body box. The shard budget
        // is checked after each one, so at least one is made.
        for (int32_t i = 0; i < kMaxIceShards; ++i)
        {
            const Position offset{Zentrel::randomSignedFloat(half.x), Zentrel::randomSignedFloat(half.y)};
            new Shards(getPlane(), {c.x, c.y}, offset, origin, kIceShardsAnim, 1, 0, 0, this, kIceTint,
                       {kIceShardSpeed, kIceShardSpeed}, kIceBounces);
            if (Global::getShardCount() >= Shards::kBudget)
                break;
        }
        // Two particle bursts, one tile to either side of the block.
        for (const float side : {1.0f, -1.0f})
            new GenericParticles(getPlane(), p.x + side, p.y, 0.5f, 0.5f, 0.0f, 4.6875f, 15, kIceTexture, 1, 0.5f,
                                 6200);
    }
    // Only a block still showing the Idle clip drops its gear, 2.5 off in y, given kGearLift as y
    // speed and untouchable for a set number of ticks.
    if (spawnsGear && std::strcmp(clipName, "Idle") == 0)
    {
        auto* gear = new GearPuzzle(getPlane(), p.x, p.y + kGearRise, nullptr);
        gear->setVelocityY(kGearLift);
        gear->setUntouchable(kGearUntouchableTicks);
    }
    kill();
}

void GarbageBlock::tick()
{
    // A block without a save bit never records progress.
    if (saveBit == 0)
        return;
    const Position* target = marker();
    // Only x is compared, within half a tile of the marker. The bit is set again on every tick the
    // block stays there.
    if (target && std::fabs(target->x - getPosition().x) < 0.5f)
        SaveData::getCurrentSlot().setGarbageBlockCleared(saveBit);
}
