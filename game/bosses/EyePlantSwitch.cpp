/*
 * Runs a wall switch as a four-state machine tied to one Global switch. Only Open takes strikes: a
 * strike turns the Global switch on and sets wasHit, the tick moves it to Closed until that switch
 * goes off, and back in Open the kept flag shrivels it. Shrivelled ends invisible, the only
 * condition reappear accepts, and Appearing leads back to Open. Closed and Shrivelled leave the
 * hit list; Open rejoins it.
 */
#include "game/bosses/EyePlantSwitch.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/sound/Snd.h"
#include "game/world/World.h"

namespace
{

constexpr uint32_t kStruckByHeroine = 0x8;
constexpr uint16_t kEyePlantSwitchCategory = 0x20;
constexpr uint16_t kEyePlantSwitchTouchMask = 0x102;

} // namespace

EyePlantSwitch::EyePlantSwitch(Plane* plane, float x, float y, int32_t id)
    : DungeonCollidable(plane, {x, y}, nullptr),
      tickNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&EyePlantSwitch::tick>(this)), switchId(id)
{
    setEntityType(kEntityType);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&EyePlantSwitch::animStateFactory>(this), {});
    // Clearing the Global switch at creation keeps a value left on from before from closing this
    // switch at once.
    Global::setSwitch(switchId, false);
    setAlpha(0.0f);
    setState(kStateShrivelled, true);
    setGravity(0.0f);
    setVelocityXY(0.0f, 0.0f);
    hurtCategory |= kStruckByHeroine;
    touchEnabled = 1;
    setCollisionCategory(kEyePlantSwitchCategory);
    setCollisionMask(kEyePlantSwitchTouchMask);
    hp = kHitPoints;
    wasHit = false;
    addToHitList();
}

EyePlantSwitch::~EyePlantSwitch()
{
    Global::setSwitch(switchId, false);
}

void EyePlantSwitch::animStateFactory(AnimSequencer* sequencer, int32_t animState)
{
    Zentrel::Render::Anim* a = getAnim();
    switch (animState)
    {
    case kStateClosed: sequencer->addSegment(AnimSegment(a, "EyeSwitch_Closed", 0.25f, -1), 0); break;
    case kStateShrivelled: sequencer->addSegment(AnimSegment(a, "EyeSwitch_Shrivel", 0.25f, 1), 0); break;
    case kStateAppearing: sequencer->addSegment(AnimSegment(a, "EyeSwitch_Appear", 0.25f, 1), 0); break;
    case kStateOpen: sequencer->addSegment(AnimSegment(a, "EyeSwitch_Idle", 0.25f, -1), 0); break;
    default: break;
    }
}

void EyePlantSwitch::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (state)
    {
    case kStateClosed:
        removeFromHitList();
        anim.requestState(kStateClosed, 0);
        break;
    case kStateShrivelled:
        removeFromHitList();
        anim.requestState(kStateShrivelled, 0);
        // Clearing wasHit here lets a reappeared switch stay Open until it is struck again.
        wasHit = false;
        break;
    case kStateAppearing:
        setAlpha(1.0f);
        anim.requestState(kStateAppearing, 0);
        break;
    case kStateOpen:
        addToHitList();
        anim.requestState(kStateOpen, 0);
        break;
    default: break;
    }
}

bool EyePlantSwitch::reappear(bool randomHeight)
{
    // Alpha drops to 0 only after the shrivel clip finishes, so a switch still shrivelling is
    // refused; x is kept and only y moves.
    if (state != kStateShrivelled || getAlpha() != 0.0f)
        return false;
    setState(kStateAppearing, false);
    float height = kLowHeight;
    // A roll of 0, 3, 6 or 9 picks height 23; anything else keeps 18.
    if (randomHeight && Zentrel::randomIntRange(0, 10) % 3 == 0)
        height = kHighHeight;
    setPosition({getPosition().x, height});
    return true;
}

void EyePlantSwitch::onHurt(HitInfo hit)
{
    (void)hit;
    // Strikes on a switch that is not Open make no sound and change nothing.
    if (state != kStateOpen)
        return;
    Snd::VoiceHandle voice = 0;
    Snd::playSoundAtObject(&voice, *this, "impact_punchy", 5, 1, 1.0f, -1.0f);
    Global::setSwitch(switchId, true);
    wasHit = true;
}

void EyePlantSwitch::tick()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (state)
    {
    case kStateClosed:
        if (!Global::isSwitchOn(switchId))
            setState(kStateOpen, false);
        break;
    case kStateShrivelled:
        if (anim.hasFinished(kStateShrivelled))
            setAlpha(0.0f);
        break;
    case kStateAppearing:
        if (anim.hasFinished(kStateAppearing))
            setState(kStateOpen, false);
        break;
    case kStateOpen:
        // A fresh strike sets both wasHit and the Global switch, and the Closed check runs second,
        // so this tick ends requesting Closed; wasHit survives until Closed returns to Open, and
        // that Open tick shrivels it.
        if (wasHit)
            setState(kStateShrivelled, false);
        if (Global::isSwitchOn(switchId))
            setState(kStateClosed, false);
        break;
    default: break;
    }
}
