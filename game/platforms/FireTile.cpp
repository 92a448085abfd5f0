/*
 * Sets up a flame tile that hurts by contact through its attack and is shut out of every
 * collision. Each time its anim state is built, it moves its flicker to a start frame drawn from
 * the game's random generator, seeded with its id.
 */
#include "game/platforms/FireTile.h"

#include "engine/Core/Random.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/HitInfo.h"
#include "game/world/World.h"

namespace
{
constexpr const char* kAnimFiles[] = {"Fire16.anim", "Fire32.anim"};
constexpr const char* kFireTileClips[] = {"Fire16", "Fire32"};
} // namespace

FireTile::FireTile(Plane* plane, Position position, AutoStart* record)
    : DungeonCollidable(plane, position, record),
      m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&FireTile::tick>(this))
{
    setEntityType(kEntityType);
    widthCode = record ? record->p0 : 0;
    setPosition({position.x - 0.5f, position.y - 1.0f});
    // Codes above 1 load no anim, and animStateFactory reports them through animStateFactoryFatal.
    if (widthCode <= 1)
        loadAnim(kAnimFiles[widthCode], {}, AnimSequencer::StateFactory::bind<&FireTile::animStateFactory>(this), {});
    setGravity(0.0f);
    touchEnabled = 1;
    getAnimSequencer().requestState(0, 0);
    setAlpha(kAlpha);
    hurtCategory = 0;
    setCollisionCategory(0);
    setCollisionMask(0);
    setDepth(kDepth);
    setAttack(defaultContactHit, true);
    // Its attack reaches her only from the hit list; with no hurt category nothing
    // listed there can hit it back.
    addToHitList();
}

void FireTile::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new FireTile(spawn.plane, spawn.position, &spawn.record);
    });
}

void FireTile::takeDamage(HitInfo& hit)
{
    hit.knockback = {0.0f, 0.0f};
}

void FireTile::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    if (state != 0 || widthCode > 1)
        animStateFactoryFatal("FireTile", uint32_t(state));
    sequencer->addSegment(AnimSegment(getAnim(), kFireTileClips[widthCode], 0.25f, -1), 0);
    // The next tick picks the start frame, once the segment is in place.
    randomiseStart = 1;
}

void FireTile::tick()
{
    if (!randomiseStart)
        return;
    Zentrel::seedRandom(int32_t(getId()));
    const FrameRange& playing = getAnimSequencer().getTimeline();
    const auto first = int32_t(playing.start);
    const auto end = int32_t(playing.end);
    // For a timeline from frame 10 to 18, the start is drawn between 10 and 18 and stored as an
    // offset into the segment. A timeline whose end equals its start keeps its frame.
    if (end > first)
        getAnimSequencer().setFrameInSegment(Zentrel::randomIntRange(first, end) - first);
    randomiseStart = 0;
}
