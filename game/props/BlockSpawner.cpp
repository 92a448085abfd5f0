/*
 * Spawns GarbageBlock entities at a whole-tile position set from its record. Each tick counts down
 * `interval` ticks and then makes a block. In linked mode the countdown only runs while the last
 * block is gone or farther than `range` from the spawner in x, and each new block is linked both
 * ways through `child` and `setSpawner`; timed blocks are never linked. `onChildDestroyed` and the
 * destructor keep that link from outliving either side.
 */
#include "game/props/BlockSpawner.h"

#include "game/props/GarbageBlock.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>
#include <cstdlib>

BlockSpawner::BlockSpawner(Plane* plane, float x, float y, AutoStart* record)
    : Drawable(plane, {x, y}, nullptr, 0, 1.0f),
      m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&BlockSpawner::tick>(this))
{
    setEntityType(kEntityType);
    clipName = "Idle";
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&BlockSpawner::animStateFactory>(this), {});
    getAnimSequencer().requestState(0, 0);
    setDepth(kSortKey);
    despawns = 0;
    if (record)
    {
        kind = record->p0;
        timed = record->p3 != 0;
        if (!timed)
            range = record->p1 != 0 ? record->p1 : kDefaultRange;
        // The record's interval counts units of 15 ticks, so p2 = 2 gives 30. The first block then
        // waits 30 decrementing ticks before the tick that spawns it. Without a record the
        // countdown stays 0 and the first tick spawns.
        interval = countdown = int32_t(record->p2) * kTicksPerUnit;
    }
    setPosition({std::floor(x), std::floor(y)});
    child = nullptr;
}

BlockSpawner::~BlockSpawner()
{
    // Unlinks the block so it keeps no pointer to a spawner that is being destroyed.
    if (child)
        child->setSpawner(nullptr);
}

void BlockSpawner::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new BlockSpawner(spawn.plane, spawn.position.x, spawn.position.y, &spawn.record);
    });
}

void BlockSpawner::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    if (state == 0)
        sequencer->addSegment(AnimSegment(getAnim(), clipName, 0.25f, -1), 0);
}

void BlockSpawner::onChildDestroyed(GarbageBlock* block)
{
    if (child == block)
        child = nullptr;
}

GarbageBlock* BlockSpawner::makeBlock()
{
    if (kind != kKindSoldier && kind != kKindPlain && kind != kKindIce)
        return nullptr;
    const Position& p = getPosition();
    auto* block = new GarbageBlock(getPlane(), p.x, p.y, nullptr);
    if (kind == kKindSoldier)
        block->setClipName("Soldier");
    else if (kind == kKindIce)
    {
        block->setClipName("IceBlock");
        block->setIce(true);
    }
    return block;
}

void BlockSpawner::tick()
{
    // In linked mode, a block within range holds the countdown. With range 4 and the spawner at x
    // 10, a child at 13.5 (3.5 away) holds it, and the countdown resumes once the child reaches
    // 14.5.
    if (!timed && child && std::fabs(child->getPosition().x - getPosition().x) <= float(range))
        return;
    if (countdown > 0)
    {
        --countdown;
        return;
    }
    GarbageBlock* block = makeBlock();
    if (!timed && block)
    {
        // The block pushed out of range is let go: only the linked block hears of
        // the spawner's end, so no other may keep a pointer to it.
        if (child)
            child->setSpawner(nullptr);
        child = block;
        block->setSpawner(this);
    }
    // The countdown is reset even when makeBlock returns nothing for an unknown kind, so such a
    // spawner just keeps counting.
    countdown = interval;
}
