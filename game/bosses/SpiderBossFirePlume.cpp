/*
 * Drives one plume through four states on its own process node. The constructor leaves it in
 * Rising, so a plume with no setDelay call burns at once. setDelay switches it to Waiting with a
 * tick delay and extra cycles. Waiting hides it and keeps it out of the hit list. Rising shows it
 * and adds it to the hit list. Burning replays the loop once per extra cycle, playing the wave
 * sounds on the first replay when any were asked for. Ending removes it once its animation is
 * done.
 */
#include "game/bosses/SpiderBossFirePlume.h"

#include "game/sound/Snd.h"
#include "game/world/World.h"

#include <algorithm>

namespace
{

constexpr uint16_t kSpiderBossFirePlumeCategory = 4;
constexpr uint16_t kSpiderBossFirePlumeTouchMask = 3;

} // namespace

SpiderBossFirePlume::SpiderBossFirePlume(Plane* plane, float x, float y, AutoStart* record)
    : Enemy(plane, Position{x, y}, record),
      tickNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&SpiderBossFirePlume::tick>(this))
{
    setEntityType(kEntityType);
    loadAnim("FirePlume.anim", {}, AnimSequencer::StateFactory::bind<&SpiderBossFirePlume::animStateFactory>(this),
             {});
    setCollisionCategory(kSpiderBossFirePlumeCategory);
    setCollisionMask(kSpiderBossFirePlumeTouchMask);
    setAttack(kFireAttack, true);
    // In the hit list only from its rise.
    removeFromHitList();
    // The start frame is requested at once so the plume has an animation before its first state
    // runs.
    getAnimSequencer().requestState(kAnimStartFrame, 0);
    setState(kStateRising, false);
    delay = repeats = 0;
    soundPending = false;
    despawns = 0;
}

SpiderBossFirePlume::~SpiderBossFirePlume() = default;

void SpiderBossFirePlume::setDelay(int32_t ticks, int32_t extraCycles)
{
    setState(kStateWaiting, false);
    delay = ticks;
    repeats = extraCycles;
    // Only a plume with extra cycles plays the wave sounds.
    soundPending = extraCycles > 0;
}

void SpiderBossFirePlume::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    Zentrel::Render::Anim* a = getAnim();
    switch (state)
    {
    case kAnimStartFrame: sequencer->addSegment(AnimSegment::frameRange(a, "Start", 0, 1, 0.25f, -1), 0); break;
    case kAnimLoop: sequencer->addSegment(AnimSegment(a, "Loop", 1.0f / 3.0f, 3), 0); break;
    case kAnimEnd: sequencer->addSegment(AnimSegment(a, "End", 1.0f / 6.0f, 1), 0); break;
    case kAnimStart: sequencer->addSegment(AnimSegment(a, "Start", 0.25f, 1), 0); break;
    default: break;
    }
}

void SpiderBossFirePlume::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateWaiting:
        removeFromHitList();
        setAlpha(0.0f);
        anim.requestState(kAnimStartFrame, 0);
        // The delay becomes the 16-bit countdown; a negative delay gives 0, and the plume rises on
        // the next tick.
        countdown = uint16_t(std::clamp(delay, 0, 0xFFFF));
        break;
    case kStateRising:
        setAlpha(1.0f);
        addToHitList();
        anim.requestState(kAnimStart, 0);
        break;
    case kStateBurning:
        anim.requestState(kAnimLoop, 0);
        break;
    case kStateEnding:
        anim.requestState(kAnimEnd, 0);
        break;
    default:
        break;
    }
}

void SpiderBossFirePlume::tick()
{
    // The countdown runs in every state, but only Waiting reads it.
    if (countdown != 0)
        --countdown;
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateWaiting:
        if (countdown == 0)
            setState(kStateRising, false);
        break;
    case kStateRising:
        if (anim.hasFinished(kAnimStart))
            setState(kStateBurning, false);
        break;
    case kStateBurning:
        if (!anim.hasFinished(kAnimLoop))
            break;
        if (repeats == 0)
        {
            setState(kStateEnding, false);
            break;
        }
        // soundPending is cleared after one play, so the sounds come once, on the first extra
        // cycle.
        if (soundPending)
        {
            Snd::VoiceHandle voice = 0;
            Snd::playSoundAtObject(&voice, *this, "explode_fire_wave", 15, 1, 1.0f, -1.0f);
            Snd::playSound(&voice, "whoosh_rocket_launch", 15, 1, 1.0f, 0.0f, -1.0f);
            soundPending = false;
        }
        --repeats;
        // Restarts the loop so that hasFinished waits for another full pass.
        anim.setState(kAnimLoop, 0);
        break;
    case kStateEnding:
        if (anim.hasFinished(kAnimEnd))
            removeSelf();
        break;
    default:
        break;
    }
}
