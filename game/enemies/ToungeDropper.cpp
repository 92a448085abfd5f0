/*
 * Moves the tongue through idle, drop, dangle and retract. Each later state begins when the
 * sequencer reports the current clip finished. InitState requests each state's clip, and the state
 * factory builds those clips with frame events that onAnimEvent turns into the rip and gulp
 * sounds. Only the idle state looks at the heroine and at the rest timer.
 */
#include "game/enemies/ToungeDropper.h"

#include "engine/Core/Random.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>

namespace
{
constexpr float kToungeDropperClipSpeed = 0.25f;
constexpr int32_t kDanglePlays = 3;
constexpr int32_t kRipFrame = 3;
constexpr int32_t kGulpFrame = 4;
constexpr int32_t kRipPriority = 15;
} // namespace

ToungeDropper::ToungeDropper(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_dropperTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&ToungeDropper::tick>(this))
{
    setUpClass(kEntityType, "TongueDropper.anim",
               AnimSequencer::StateFactory::bind<&ToungeDropper::animStateFactory>(this),
               AnimSequencer::EventHandler::bind<&ToungeDropper::onAnimEvent>(this), kStateIdle);
    // Hit points are fixed here rather than read from config. Gravity is off, and since the code
    // never sets a velocity, it stays where it was placed.
    hurtStateEnabled = 0;
    setGravity(0.0f);
    setHp(kHp);
    setLootTableFromConfig("ToungeDropper_lootTable");
}

ToungeDropper::~ToungeDropper() = default;

void ToungeDropper::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new ToungeDropper(spawn.plane, spawn.position, &spawn.record);
    });
}

void ToungeDropper::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateIdle:
        // A new rest is drawn on every return to idle, so each strike is followed by at least 100
        // and at most 149 ticks before the next one.
        stateTimer = drawTicks(kRestMin, kRestMax);
        anim.requestState(kAnimIdle, 0);
        break;
    case kStateDrop:
        anim.requestState(kAnimDrop, 0);
        break;
    case kStateDangle:
        anim.requestState(kAnimTongueIdle, 0);
        break;
    case kStateRetract:
        anim.requestState(kAnimRetract, 0);
        break;
    case kStateKilled:
        // The poof is made once on entry; tick then fades the creature out.
        spawnPoof(getPosition().x, getPosition().y, false);
        break;
    default:
        break;
    }
}

void ToungeDropper::tick()
{
    if (!startActiveTick(true))
        return;
    // Sampled before the switch, so each tick makes at most one clip-driven state change.
    const bool finished = getAnimSequencer().isFinished();
    switch (getState())
    {
    case kStateIdle:
    {
        const Creature* heroine = getHeroine();
        // The timer holds at 0, so once rested it waits however long it takes her to come within
        // 4.5 across; her height is ignored.
        if (stateTimer == 0 && heroine && std::fabs(heroine->getPosition().x - getPosition().x) < kReach)
            setState(kStateDrop, false);
        break;
    }
    case kStateDrop:
        if (finished)
            setState(kStateDangle, false);
        break;
    case kStateDangle:
        if (finished)
            setState(kStateRetract, false);
        break;
    case kStateRetract:
        if (finished)
            setState(kStateIdle, false);
        break;
    case kStateKilled:
        // Fades by 0.05 per tick and removes itself once fadeOut reports it is done.
        if (fadeOut(kDeathFadeStep))
            removeSelf();
        break;
    default:
        break;
    }
}

void ToungeDropper::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimIdle:
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", kToungeDropperClipSpeed, -1), 0);
        break;
    case kAnimDrop:
        sequencer->addSegment(AnimSegment(getAnim(), "Drop", kToungeDropperClipSpeed, 1), 0);
        // The rip sound is tied to frame 3 of the drop, converted to ticks at the clip's speed.
        sequencer->addFrameEvent(framesToTicks(kRipFrame, kToungeDropperClipSpeed), kEventRip, 0);
        break;
    case kAnimTongueIdle:
        // Three plays, after which the sequencer reports the clip finished and the retract
        // follows.
        sequencer->addSegment(AnimSegment(getAnim(), "Tongue_Idle", kToungeDropperClipSpeed, kDanglePlays), 0);
        break;
    case kAnimRetract:
        sequencer->addSegment(AnimSegment(getAnim(), "Retract", kToungeDropperClipSpeed, 1), 0);
        sequencer->addFrameEvent(framesToTicks(kGulpFrame, kToungeDropperClipSpeed), kEventGulp, 0);
        break;
    default:
        break;
    }
}

void ToungeDropper::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    // The rip uses priority 15 and the gulp uses the default; other ids do nothing.
    if (id == kEventRip)
        playSoundHere("gesture_rrrrrrrrip", kRipPriority);
    else if (id == kEventGulp)
        playSoundHere("gesture_gulp");
}
