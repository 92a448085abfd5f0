/*
 * Runs a placed mine as a small state machine on its own process tick. It waits idle while its
 * fuse burns, and the fuse only burns on frames when the mine is on screen. It then arms, and once
 * armed lays one explosion per tick until the row is complete and the mine removes itself. Hit,
 * hurt and kill notices all go through arm instead of dealing damage, and the animation's frame
 * event plays the beep, whose pace follows the idle or armed clip speed.
 */
#include "game/effects/Mine.h"

#include "game/effects/Explosion.h"
#include "game/effects/OneShotSound.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/EntityTypes.h"
#include "game/world/World.h"

Mine::Mine(Plane* plane, Position position, AutoStart* record)
    : Collidable(plane, position, record),
      m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Mine::mineTick>(this))
{
    setEntityType(kEntityType_Mine);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&Mine::animStateFactory>(this),
             AnimSequencer::EventHandler::bind<&Mine::onAnimEvent>(this));
    setState(kStateIdle, true);
    // Once gone, its record is done.
    if (record)
        record->respawns = 0;
    // It joins the hit list so attacks can reach it; arm takes it off again.
    hurtCategory |= 0x2;
    touchMask |= 0x2;
    collisionCategory |= 0x4;
    hp = 1;
    addToHitList();
    fuseTicks = kIdleFuse;
    blastCount = 0;
    showDamageNumbers = 0;
    wasHit = false;
}

void Mine::arm()
{
    // Arming twice is ignored, so repeated hits restart nothing.
    if (state == kStateArmed)
        return;
    fuseTicks = 0;
    setState(kStateArmed, false);
    wasHit = true;
    removeFromHitList();
}

void Mine::takeDamage(HitInfo& hit)
{
    (void)hit;
    arm();
}

void Mine::onHurt(HitInfo hit)
{
    (void)hit;
    arm();
}

void Mine::onKilled(HitInfo hit)
{
    (void)hit;
    arm();
}

void Mine::InitState()
{
    switch (state)
    {
    case kStateIdle:
        fuseTicks = kIdleFuse;
        getAnimSequencer().requestState(kAnimIdle, 0);
        break;
    case kStateArmed:
        // A hit-armed mine gets no armed fuse and starts blasting on its next tick.
        fuseTicks = wasHit ? 0 : kArmedFuse;
        getAnimSequencer().requestState(kAnimArmed, 0);
        break;
    default:
        break;
    }
}

void Mine::animStateFactory(AnimSequencer* sequencer, int32_t animState)
{
    float speed = 0.0f;
    if (animState == kAnimIdle)
        speed = 0.125f;
    else if (animState == kAnimArmed)
        speed = 0.5f;
    else
        animStateFactoryFatal("Mine", uint32_t(animState));
    // Both states play the same clip and only its speed differs, so the beep comes four times as
    // often when armed.
    sequencer->addSegment(AnimSegment(getAnim(), "Idle", speed, -1), 0);
    // A beep once per pass of the clip, just after its first frame.
    sequencer->addFrameEvent(framesToTicks(1, speed), 0, 0);
}

void Mine::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    if (id == 0)
    {
        const Position& p = getPosition();
        Snd::playSoundAt(&oneShotVoice, p.x, p.y, "enemy_gatling_target_acquire", 10, 1, 0.25f, -1.0f);
    }
}

bool Mine::burnFuse()
{
    // Off screen the fuse holds its count.
    if (fuseTicks != 0 && isOnScreen())
        --fuseTicks;
    return fuseTicks == 0;
}

void Mine::mineTick()
{
    switch (state)
    {
    case kStateIdle:
        if (burnFuse())
            setState(kStateArmed, false);
        break;
    case kStateHurt:
        setState(kStateArmed, false);
        break;
    case kStateArmed:
        // Once the fuse is out this lays one blast per tick; layBlast removes the mine after the
        // ninth.
        if (fuseTicks != 0)
        {
            burnFuse();
            if (fuseTicks != 0)
                break;
        }
        layBlast();
        break;
    default:
        break;
    }
}

void Mine::layBlast()
{
    const Position p = getPosition();
    Snd::playSoundAt(&oneShotVoice, p.x, p.y, "explode_airborne", 10, 1, 1.0f, -1.0f);
    // Each blast sits 2.5 further along, e.g. a mine at x 10 lays blasts at 10, 12.5 and so on, up
    // to 30 for the ninth.
    const float along = kBlastSpacing * float(blastCount);
    new Explosion(getPlane(), p.x < kRowTurnX ? p.x + along : p.x - along, p.y, kBlastTargets);
    if (++blastCount == kBlasts)
        remove();
}

void Mine::registerCreator()
{
    // The factory passes the spawn's record, whose respawns the constructor clears.
    registerEntityCreator(kEntityType_Mine,
                          [](const EntitySpawn& spawn) -> Drawable* { return new Mine(spawn.plane, spawn.position, &spawn.record); });
}
