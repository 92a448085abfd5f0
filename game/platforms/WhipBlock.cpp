/*
 * Builds a whip block. When recall returns true the constructor stops right after the base is
 * built. Otherwise it fills its cells with the block code and stands open with its hurt category.
 * Each tick, gateHits opens or shuts the block to hits according to the heroine's impact timer and
 * any live impact sources. A hurt or a kill plays the break sounds and starts the break through
 * beginBreak, and animation state 1 builds the breaking look with chips. A large block in an
 * island stage checks the two tiles beneath it once, here, and lowers the top of its hurt box when
 * both are empty.
 */
#include "game/platforms/WhipBlock.h"

#include "game/app/Global.h"
#include "game/world/EntityFactory.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"

#include <cmath>

namespace
{

// The voice of the last whip block's break sound.
Snd::VoiceHandle s_whipBreakVoice = 0;

} // namespace

WhipBlock::WhipBlock(Plane* plane, Position position, AutoStart* spawnRecord, bool isLarge)
    : RememberedBlock(plane, position, spawnRecord, isLarge ? 2 : 1), large(isLarge),
      m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&WhipBlock::tick>(this))
{
    const float half = float(size) * 0.5f;
    // recall gets the block's position, the point half its size further along, and the decal name
    // size. A true result ends construction before any type, anim or cells are set.
    if (recall(position.x, position.y, position.x + half, position.y + half, kDecalNameSize))
        return;
    World& world = *getWorld();
    setEntityType(large ? kLargeEntityType : kEntityType);
    loadAnim(large ? kLargeAnimFile : kAnimFile, {},
             AnimSequencer::StateFactory::bind<&WhipBlock::animStateFactory>(this), {});
    fillCells(kTile_Block);
    // Support is tested only for a large block in an island stage, and only here, so later changes
    // to the tiles below do not update unsupported.
    if (large && world.islandStage != 0)
    {
        const auto x = static_cast<int32_t>(std::floor(position.x));
        const auto below = static_cast<int32_t>(std::floor(position.y)) - 1;
        // Both tiles under the two-tile-wide base must be empty; one solid tile below keeps the
        // normal hurt box.
        unsupported = world.getTile(x, below) == kTile_Empty && world.getTile(x + 1, below) == kTile_Empty;
    }
    standOpen(kHurtCategory);
    setDepth(kSortKey);
    // With a decal the sprite starts invisible and does not blink when damaged.
    if (hasDecal())
    {
        setAlpha(0.0f);
        blinkOnDamage = 0;
    }
}

void WhipBlock::registerCreator()
{
    const EntityCreator create = [](const EntitySpawn& spawn) -> Drawable* {
        // Both entity types share one creator; the size comes from arg0, not from which type was
        // registered.
        return new WhipBlock(spawn.plane, spawn.position, &spawn.record, spawn.arg0 != 0);
    };
    registerEntityCreator(kEntityType, create);
    registerEntityCreator(kLargeEntityType, create);
}

void WhipBlock::getCollisionBox(Rect& out, uint32_t box)
{
    Collidable::getCollisionBox(out, box);
    // Both box queries apply the same drop, so the world and local hurt boxes agree.
    if (box == kBoxHurt && unsupported)
        out.top -= kUnsupportedDrop;
}

void WhipBlock::getLocalCollisionBox(Rect& out, uint32_t box)
{
    Collidable::getLocalCollisionBox(out, box);
    if (box == kBoxHurt && unsupported)
        out.top -= kUnsupportedDrop;
}

void WhipBlock::startBreak(HitInfo& hit)
{
    playClassSound(s_whipBreakVoice, kBreakSound);
    // The secret sound plays only when sound exists, into a throwaway handle. The break sound goes
    // through the shared class voice.
    if (Snd::exists())
    {
        Snd::VoiceHandle secret = 0;
        Snd::playSound(&secret, kSecretSound, kSoundPriority, 1, 1.0f, 0.0f, 2.0f);
    }
    beginBreak(hit);
}

void WhipBlock::onHurt(HitInfo hit)
{
    startBreak(hit);
    Collidable::onHurt(hit);
}

void WhipBlock::onKilled(HitInfo hit)
{
    startBreak(hit);
    Collidable::onKilled(hit);
    touchMask = 0;
}

void WhipBlock::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    const Position& p = getPosition();
    const float half = float(size) * 0.5f;
    // With a decal the sprite stays hidden while the decal's chips fly.
    if (state == 1 && hasDecal())
        setAlpha(0.0f);
    buildBlockState(sequencer, state, "WhipBlock",
                    {p.x + half, p.y + half, half, uint8_t(size * 2), hasDecal() ? kDecalChips : kPlainChips,
                     p.x + 0.5f, p.y + 0.5f, 0.5f, 4});
}

void WhipBlock::tick()
{
    // A killed block, or one for which removeWhenBroken returns true, does no more gating.
    if (isKilled() || removeWhenBroken())
        return;
    gateHits(Global::isImpactTimerActive() || Global::hasImpactSources(), kHurtCategory);
}
