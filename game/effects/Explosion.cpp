/*
 * Builds a fixed, gravity-free, weightless blast that attacks whatever targetMask selects through
 * the hit list, plays its Idle clip once as animation state 0 and kills itself from its tick when
 * that clip ends.
 */
#include "game/effects/Explosion.h"

#include "game/world/EntityTypes.h"
#include "game/world/World.h"

Explosion::Explosion(Plane* plane, float x, float y, uint32_t targetMask)
    : DungeonCollidable(plane, {x, y}, nullptr),
      m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Explosion::explosionTick>(this))
{
    setEntityType(kEntityType_Explosion);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&Explosion::animStateFactory>(this), {});
    hurtCategory |= 0x8;
    collisionCategory = 0x8;
    touchMask = 0x44;
    setGravity(0.0f);
    setAttack(HitInfo{kHitMemoryTicks, kDamage, 3, targetMask, 0, kEntityType_Explosion, {0.0f, 0.0f},
                      {0.0f, 0.0f}, 0, 0, -1},
              true);
    addToHitList();
    mass = 0.0f;
    friction = 1.0f;
    hp = 1;
    // The request comes after loadAnim so the bound factory can turn state 0 into the one Idle
    // segment that explosionTick watches.
    getAnimSequencer().requestState(0, 0);
    showDamageNumbers = 0;
}

void Explosion::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    // Any other state gets no segment.
    if (state == 0)
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", 0.25f, 1), 0);
}

void Explosion::explosionTick()
{
    const AnimSequencer& sequencer = getAnimSequencer();
    // Only the end of state 0's clip ends the blast.
    if (sequencer.getState() == 0 && sequencer.isFinished())
        kill();
}
