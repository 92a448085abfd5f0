/*
 * Plays one animation at a point. The constructor loads the anim, and the sequencer later asks
 * animStateFactory for state 0. Each effectTick moves it a second time, applies the creator's
 * velocity and scale factors, fades it when asked and pins it to the water line. It kills itself
 * once the clip has ended, if destroyWhenDone is set.
 */
#include "game/effects/EffectPlayer.h"

#include "engine/Core/Exception.h"
#include "game/app/Global.h"
#include "game/world/EntityTypes.h"
#include "game/world/World.h"

#include <algorithm>
#include <cstring>

EffectPlayer::EffectPlayer(Plane* plane, float x, float y, const char* animFile, int32_t loops, float facing,
                           bool destroy, float speed, bool keepOnWater)
    : Drawable(plane, {x, y}, nullptr, 0, 1.0f),
      m_effectTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&EffectPlayer::effectTick>(this)),
      loopCount(loops), clipSpeed(speed), destroyWhenDone(destroy), keepOnWaterSurface(keepOnWater)
{
    entityType = kEntityType_EffectPlayer;
    std::strncpy(name, World::EntityNameFromIndex(kEntityType_EffectPlayer, true), sizeof name - 1);
    loadAnim(animFile, {}, AnimSequencer::StateFactory::bind<&EffectPlayer::animStateFactory>(this), {});
    setFacing(facing);
    // The distance rule never removes this effect.
    despawns = 0;
}

EffectPlayer::~EffectPlayer() = default;

bool EffectPlayer::isFinished() const
{
    // This stays false until the sequencer has built the clip state, so a new effect does not
    // count as finished before its first update.
    return hasClipState && getAnimSequencer().isFinished();
}

void EffectPlayer::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    if (state != 0)
        Zentrel::fatalf("EffectPlayer::animStateFactory() - can't create state %u", static_cast<uint32_t>(state));
    sequencer->addSegment(AnimSegment(getAnim(), "Idle", clipSpeed, loopCount), 0);
    // Until this is set, effectTick never checks the end of the sequence.
    hasClipState = true;
}

void EffectPlayer::effectTick()
{
    // The drawable step has moved it once already: it travels at twice its velocity.
    integrate();
    // The factors compound: a velocityScale of 0.9 leaves 0.9^10, about 0.35, of the speed after
    // 10 ticks.
    velocity.x *= velocityScale;
    velocity.y *= velocityScale;
    setScale(getScale() * scaleFactor);

    if (isFadingOut)
    {
        // Alpha drops only on even frames, so a step of 0.05 takes 20 steps, about 40 frames, to
        // go from 1 to 0.
        if (Global::getFrameCount() % 2 == 0)
            setAlpha(std::max(0.0f, getAlpha() - fadeStep));
        if (getAlpha() <= 0.0f)
        {
            kill();
            return;
        }
    }
    if (keepOnWaterSurface)
    {
        World& world = *getWorld();
        const Position p = getPosition();
        // The effect snaps to the water level and dies once the point at y - 1/16 is no longer
        // water.
        if (p.y != world.waterLevel)
            setPosition({p.x, world.waterLevel});
        if (!world.isWaterAt(getPosition().x, getPosition().y - 0.0625f))
        {
            kill();
            return;
        }
    }
    if (hasClipState && destroyWhenDone && getAnimSequencer().isFinished())
        kill();
}
