/*
 * Runs a fixed fire cycle. It lays three marks to the left, middle and right of the soldier, then
 * turns and fires at each in turn, left, middle and right, and returns to idle. tick watches
 * timers and animation ends and steps through the states in that order, while InitState places the
 * marks, starts the clips and sends each mark to strike. Each GatlingReticle sits in one of three
 * slots reached through slot, and the two sides keep each other's pointers cleared: the soldier
 * nulls a mark's owner before removing it, and a dying mark calls forgetReticle. The fire sound
 * comes from the firing clips' frame event.
 */
#include "game/enemies/GatlingSoldier.h"

#include "game/app/Global.h"
#include "game/enemies/GatlingReticle.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

namespace
{
constexpr float kIdleSpeed = 0.25f;
constexpr float kActionSpeed = 0.5f;
constexpr int32_t kFirePriority = 15;
// The mark a fire event names.
constexpr uint32_t kMarkLeft = 0;
constexpr uint32_t kMarkMiddle = 1;
constexpr uint32_t kMarkRight = 2;
} // namespace

GatlingSoldier::GatlingSoldier(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_gatlingTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&GatlingSoldier::tick>(this))
{
    setUpClass(kEntityType, "Soldier_Gatling.anim",
               AnimSequencer::StateFactory::bind<&GatlingSoldier::animStateFactory>(this),
               AnimSequencer::EventHandler::bind<&GatlingSoldier::onAnimEvent>(this), kStateIdle);
    setCollisionCategory(4);
    setCollisionMask(0x103);
    freezeOnDie() = 1;
    setMass(Global::getConfigFloat("soldier_mass", 4.0f));
    setFriction(Global::getConfigFloat("soldier_friction", 0.5f));
    loadHp("soldier_hp");
    setLootTableFromConfig("soldier_lootTable");
    // Neither hit nor harmful by touch: only its marks strike.
    removeFromHitList();
    if (record)
        record->respawns = 0;
    setDepth(kDepth);
    setGravity(0.0f);
}

GatlingSoldier::~GatlingSoldier()
{
    // The owner is nulled before removal, so the mark's own destructor has no soldier to call back
    // into.
    for (int32_t mark = 0; mark < 3; ++mark)
        if (GatlingReticle* reticle = slot(mark))
        {
            reticle->owner = nullptr;
            reticle->remove();
            slot(mark) = nullptr;
        }
}

GatlingReticle*& GatlingSoldier::slot(int32_t mark)
{
    // Returns a reference, so callers can clear or fill the slot itself.
    return mark == 0 ? reticleLeft : mark == 1 ? reticleMiddle : reticleRight;
}

void GatlingSoldier::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new GatlingSoldier(spawn.plane, spawn.position, &spawn.record);
    });
}

void GatlingSoldier::forgetReticle(const GatlingReticle* reticle)
{
    // A mark that is in none of the slots changes nothing.
    for (int32_t mark = 0; mark < 3; ++mark)
        if (slot(mark) == reticle)
            slot(mark) = nullptr;
}

void GatlingSoldier::placeMark(GatlingReticle*& mark, float dx)
{
    // A mark still waiting from the last cycle is cut loose and removed before its slot is
    // refilled.
    if (GatlingReticle* old = mark)
    {
        old->owner = nullptr;
        old->remove();
        mark = nullptr;
    }
    // Placed kMarkDrop below the soldier and dx to the side.
    mark = new GatlingReticle(getPlane(), {getPosition().x + dx, getPosition().y - kMarkDrop}, this);
}

void GatlingSoldier::strike(GatlingReticle* mark)
{
    // The slot may be empty if its mark was already removed.
    if (mark)
        mark->setState(GatlingReticle::kStateStrike, false);
}

void GatlingSoldier::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateIdle:
        stateTimer = 0;
        // Idle clears the mirroring that the right-hand states set, and the left and middle states
        // rely on that.
        anim.setFlipFlags(0);
        anim.requestState(kAnimIdle, 0);
        break;
    case kStateMarkLeft:
    case kStateMarkMiddle:
    case kStateMarkRight:
    {
        // The three mark states must be consecutive. The offset 0, 1 or 2 picks the slot and gives
        // dx of minus kMarkSide, 0 or plus kMarkSide.
        const int32_t mark = getState() - kStateMarkLeft;
        placeMark(slot(mark), (static_cast<float>(mark) - 1.0f) * kMarkSide);
        stateTimer = kMarkTicks;
        anim.requestState(kAnimIdle, 0);
        break;
    }
    case kStateTurnLeft:
        anim.requestState(kAnimTurnSide, 0);
        break;
    case kStateTurnBackLeft:
        anim.requestState(kAnimTurnBack, 0);
        break;
    case kStateTurnRight:
        anim.setFlipFlags(1);
        anim.requestState(kAnimTurnSide, 0);
        break;
    case kStateTurnBackRight:
        anim.setFlipFlags(1);
        anim.requestState(kAnimTurnBack, 0);
        break;
    case kStateFireLeft:
        stateTimer = kFireTicks;
        anim.requestState(kAnimFireSide, 0);
        strike(reticleLeft);
        break;
    case kStateFireMiddle:
        stateTimer = kFireTicks;
        anim.requestState(kAnimFire, 0);
        strike(reticleMiddle);
        break;
    case kStateFireRight:
        stateTimer = kFireTicks;
        anim.setFlipFlags(1);
        anim.requestState(kAnimFireSide, 0);
        strike(reticleRight);
        break;
    default:
        break;
    }
}

void GatlingSoldier::tick()
{
    if (!startActiveTick())
        return;
    // Both are read once before the switch. Each state uses either the timer or the clip's end,
    // never both.
    const bool timeUp = stateTimer == 0;
    const bool animDone = getAnimSequencer().isFinished();
    switch (getState())
    {
    case kStateIdle:
        // Idle sets the timer to 0, so the first mark comes on the next active tick.
        if (timeUp)
            setState(kStateMarkLeft, false);
        break;
    case kStateMarkLeft:
    case kStateMarkMiddle:
        // Steps from left to middle and from middle to right by adding one to the state.
        if (timeUp)
            setState(getState() + 1, false);
        break;
    case kStateMarkRight:
        if (timeUp)
            setState(kStateTurnLeft, false);
        break;
    case kStateTurnLeft:
        if (animDone)
            setState(kStateFireLeft, false);
        break;
    case kStateFireLeft:
        if (timeUp)
            setState(kStateTurnBackLeft, false);
        break;
    case kStateTurnBackLeft:
        if (animDone)
            setState(kStateFireMiddle, false);
        break;
    case kStateFireMiddle:
        if (timeUp)
            setState(kStateTurnRight, false);
        break;
    case kStateTurnRight:
        if (animDone)
            setState(kStateFireRight, false);
        break;
    case kStateFireRight:
        if (timeUp)
            setState(kStateTurnBackRight, false);
        break;
    case kStateTurnBackRight:
        if (animDone)
            setState(kStateIdle, false);
        break;
    default:
        break;
    }
}

void GatlingSoldier::onAnimEvent(uint32_t id, uint32_t argument)
{
    if (id != kEventFire)
        return;
    // A new burst cuts off the one still sounding, so each soldier keeps one fire voice.
    if (fireVoice != 0 && Snd::audio().isVoicePlaying(&fireVoice))
        Snd::audio().stopVoice(&fireVoice);
    float dx = 0.0f;
    if (argument == kMarkLeft)
        dx = -kMarkSide;
    else if (argument == kMarkRight)
        dx = kMarkSide;
    // The sound is placed at the struck mark: x is offset by the mark's side, and y is kStrikeDrop
    // below the soldier.
    Snd::playSoundAt(&fireVoice, getPosition().x + dx, getPosition().y - kStrikeDrop, "explode_small_flange",
                     kFirePriority, 1, 1.0f, -1.0f);
}

void GatlingSoldier::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimIdle:
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", kIdleSpeed, -1), 0);
        break;
    case kAnimTurnSide:
        sequencer->addSegment(AnimSegment(getAnim(), "Turn_Side", kActionSpeed, 1), 0);
        break;
    case kAnimTurnBack:
        sequencer->addSegment(AnimSegment(getAnim(), "Turn_Back", kActionSpeed, 1), 0);
        break;
    case kAnimFireSide:
        sequencer->addSegment(AnimSegment(getAnim(), "Fire_Side", kActionSpeed, -1), 0);
        // Left and right share this clip. The event argument, read from the state current when the
        // clip is built, tells onAnimEvent which side was hit.
        sequencer->addFrameEvent(0, kEventFire, getState() == kStateFireLeft ? kMarkLeft : kMarkRight);
        break;
    case kAnimFire:
        sequencer->addSegment(AnimSegment(getAnim(), "Fire", kActionSpeed, -1), 0);
        sequencer->addFrameEvent(0, kEventFire, kMarkMiddle);
        break;
    default:
        animStateFactoryFatal("GatlingSoldier", static_cast<uint32_t>(state));
    }
}
