/*
 * Runs a breakable block whose break and return follow its anim state. onHurt and onKilled request
 * state 1; building that state empties the cell and throws chips, and each tick shuts the block
 * off from collision once the break clip ends. While the heroine is in a hazard respawn or pit
 * fall and the transition level is at most 0.1, comeBack requests state 0 and makes the cell solid
 * again. Because tick returns early outside state 1, this happens once per break.
 */
#include "game/props/RespawnBlock.h"

#include "game/app/Global.h"
#include "game/app/Transition.h"
#include "game/player/Tavessa.h"
#include "game/world/EntityFactory.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"

#include <cmath>

namespace
{

// The screen is covered this far into the fade of her return.
constexpr float kCoveredFade = 0.1f;

// The voice of the last respawn block's break sound.
Snd::VoiceHandle s_respawnBreakVoice = 0;

// A coordinate on the sixteenth of a tile at or below it.
float toPixel(float v)
{
    // Snaps down to a sixteenth: 3.53 × 16 = 56.48, floor 56, giving 3.5.
    return std::floor(v * 16.0f) / 16.0f;
}

} // namespace

RespawnBlock::RespawnBlock(Plane* plane, Position position, AutoStart* spawnRecord)
    : RememberedBlock(plane, position, spawnRecord, 1),
      m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&RespawnBlock::tick>(this))
{
    const float cx = position.x + 0.5f;
    const float cy = position.y + 0.5f;
    // The decal search uses the tile's centre, both exact and snapped to sixteenths.
    lookForDecal(cx, cy, toPixel(cx), toPixel(cy), kDecalValue, kDecalNameSize);
    setEntityType(kEntityType);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&RespawnBlock::animStateFactory>(this), {});
    fillCells(kTile_Block);
    standOpen(kHurtCategory);
    setDepth(kSortKey);
    // With a decal, the decal shows the block, so its own sprite stays invisible and does not
    // blink when damaged.
    if (hasDecal())
    {
        setAlpha(0.0f);
        blinkOnDamage = 0;
    }
}

void RespawnBlock::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new RespawnBlock(spawn.plane, spawn.position, &spawn.record);
    });
}

void RespawnBlock::onBroken(const HitInfo& hit)
{
    // The voice handle is file-wide, shared by every respawn block.
    playClassSound(s_respawnBreakVoice, kBreakSound);
    getAnimSequencer().requestState(1, 0);
    breakDirection = hit.knockback;
}

void RespawnBlock::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    if (state != 0 && state != 1)
        animStateFactoryFatal("RespawnBlock", uint32_t(state));
    addIdleSegment(sequencer, state == 1);
    if (state != 1)
        return;
    fillCells(kTile_Empty);
    const Position& p = getPosition();
    if (hasDecal())
    {
        showDecal(false);
        burst(getDecalPlane(), p.x + 0.5f, p.y + 0.5f, 0.5f, 4, kDecalChips);
    }
    else
        burst(getPlane(), p.x + 0.5f, p.y + 0.5f, 0.5f, 2, kPlainChips);
}

void RespawnBlock::tick()
{
    const AnimSequencer& anim = getAnimSequencer();
    if (anim.getState() != 1)
    {
        gateHits(Global::isImpactTimerActive(), kHurtCategory);
        return;
    }
    // Once the break clip ends, nothing can collide with or touch the rubble.
    if (anim.isFinished())
    {
        collisionCategory = 0;
        touchMask = 0;
        removeFromHitList();
        setAlpha(0.0f);
    }
    const Tavessa* heroine = getWorld()->getPlayer();
    if (heroine &&
        (heroine->getState() == kTavessaState_HazardRespawn || heroine->getState() == kTavessaState_PitFall) &&
        Transition::getLevel() <= kCoveredFade)
        comeBack();
}

void RespawnBlock::comeBack()
{
    getAnimSequencer().requestState(0, 0);
    fillCells(kTile_Block);
    standOpen(kHurtCategory);
    if (hasDecal())
        showDecal(true);
    else
        // Without a decal its own sprite shows the solid cell again.
        setAlpha(1.0f);
}
