/*
 * Hidden block kept in block memory. If recall finds the block remembered, the constructor returns
 * at once and the block is left unset. Otherwise it is snapped to its cell, the cell is emptied,
 * and it stands open to hits but invisible. The first hurt or kill calls appear, which makes the
 * cell solid and shows the sprite. From then on tick takes the live block out of the hit list.
 */
#include "game/props/WhipExistsBlock.h"

#include "game/world/EntityFactory.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"

#include <cmath>

namespace
{

// The voice of the last hidden block's sound.
Snd::VoiceHandle s_appearVoice = 0;

} // namespace

WhipExistsBlock::WhipExistsBlock(Plane* plane, Position position, AutoStart* spawnRecord)
    : RememberedBlock(plane, position, spawnRecord, 1),
      m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&WhipExistsBlock::tick>(this))
{
    // When recall reports the block, nothing below runs: no animation, no cell fill, no alpha.
    if (recall(position.x, position.y, 0.0f, 0.0f, 0))
        return;
    setPosition({std::floor(position.x), std::floor(position.y)});
    setEntityType(kEntityType);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&WhipExistsBlock::animStateFactory>(this), {});
    fillCells(kTile_Empty);
    standOpen(kHurtCategory);
    hp = kHitPoints;
    setDepth(kSortKey);
    setAlpha(0.0f);
}

void WhipExistsBlock::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new WhipExistsBlock(spawn.plane, spawn.position, &spawn.record);
    });
}

// A hurt followed by a kill runs this twice, repeating the sound and the fill.
void WhipExistsBlock::appear()
{
    playClassSound(s_appearVoice, kSound);
    fillCells(kTile_Block);
    setAlpha(1.0f);
    // Shown, it is what the save slot keeps.
    destroyed = true;
}

void WhipExistsBlock::onHurt(HitInfo hit)
{
    appear();
    Collidable::onHurt(hit);
}

void WhipExistsBlock::onKilled(HitInfo hit)
{
    appear();
    Collidable::onKilled(hit);
}

void WhipExistsBlock::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    if (state == 0)
        addIdleSegment(sequencer, false);
    else if (state != 1)
        animStateFactoryFatal("WhipExistsBlock", uint32_t(state));
}

void WhipExistsBlock::tick()
{
    // Every tick after it appears, a block that was not killed is taken off the hit list again.
    if (!isKilled() && getAlpha() > 0.0f)
        removeFromHitList();
}
