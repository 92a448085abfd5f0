/*
 * A one-cell steel block in the collision map. Each tick, while it is not broken, gateHits opens
 * it to hits only while the global impact timer runs. Any hurt or kill plays the break sound and
 * begins RememberedBlock's break, and the tick removes the block once broken.
 */
#include "game/platforms/SteelBlock.h"

#include "game/app/Global.h"
#include "game/world/EntityFactory.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"

namespace
{

// The voice of the last steel block's break sound.
Snd::VoiceHandle s_steelBreakVoice = 0;

} // namespace

SteelBlock::SteelBlock(Plane* plane, Position position, AutoStart* spawnRecord)
    : RememberedBlock(plane, position, spawnRecord, 1),
      m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&SteelBlock::tick>(this))
{
    // The decal of a steel block is centred a tile up and right of its cell.
    if (recall(position.x, position.y, position.x + 1.0f, position.y + 1.0f, kDecalNameSize))
        return;
    // Reached only when recall reports false; otherwise the block skips its setup.
    setEntityType(kEntityType);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&SteelBlock::animStateFactory>(this), {});
    fillCells(kTile_Block);
    standOpen(kHurtCategory);
    if (hasDecal())
    {
        setAlpha(0.0f);
        blinkOnDamage = 0;
    }
}

void SteelBlock::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new SteelBlock(spawn.plane, spawn.position, &spawn.record);
    });
}

void SteelBlock::startBreak(HitInfo& hit)
{
    // Every steel block shares one voice handle, so consecutive breaks reuse the same voice slot.
    playClassSound(s_steelBreakVoice, kBreakSound);
    beginBreak(hit);
}

void SteelBlock::onHurt(HitInfo hit)
{
    // The break is started before the base handler sees the hit.
    startBreak(hit);
    Collidable::onHurt(hit);
}

void SteelBlock::onKilled(HitInfo hit)
{
    startBreak(hit);
    Collidable::onKilled(hit);
}

void SteelBlock::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    const Position& p = getPosition();
    // Decal blocks throw decal chips and plain ones throw plain chips, 4 of them from the cell
    // centre.
    buildBlockState(sequencer, state, "SteelBlock",
                    {p.x + 0.5f, p.y + 0.5f, 0.5f, 2, hasDecal() ? kDecalChips : kPlainChips, p.x + 0.5f, p.y + 0.5f,
                     0.5f, 4});
}

void SteelBlock::tick()
{
    // Stops here once killed, or once removeWhenBroken has taken the block away.
    if (isKilled() || removeWhenBroken())
        return;
    // Opens or closes the block to hits each tick, following the impact timer.
    gateHits(Global::isImpactTimerActive(), kHurtCategory);
}
