/*
 * Drives a gravestone enemy through a small state machine. InitState sets each state's timer,
 * facing and animation when the state is entered. Tick moves between states on timers, on the
 * heroine's distance and on the end of one-shot animations. AnimStateFactory builds the segments
 * whose frame events onAnimEvent turns into dust and sounds. While it is ducked, shrugsOff makes
 * takeDamage and onHurt ignore hits unless the heroine is in her charged run.
 */
#include "game/enemies/FakeGrave.h"

#include "engine/Core/Random.h"
#include "game/effects/DustParticles.h"
#include "game/player/Tavessa.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>

namespace
{
constexpr float kFakeGraveAnimSpeed = 0.25f;

// These are the ids that animStateFactory schedules with addFrameEvent and that onAnimEvent
// switches on.
enum FakeGraveEvent : uint32_t
{
    kEventDust = 15,
    kFakeGraveEventPopUp = 16,
    kFakeGraveEventStep = 17,
    kEventDuck = 18,
};
} // namespace

FakeGrave::FakeGrave(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_graveTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&FakeGrave::tick>(this))
{
    // The grave starts in kStateDucked facing left. Its wait before it can pop up is stateTimer,
    // which is cleared here and set at random when kStateDucked is entered.
    setUpClass(kEntityType, "FakeGrave.anim", AnimSequencer::StateFactory::bind<&FakeGrave::animStateFactory>(this),
               AnimSequencer::EventHandler::bind<&FakeGrave::onAnimEvent>(this), kStateDucked);
    hurtStateEnabled = 0;
    loadHp("FakeGrave_hp");
    loadDamage("FakeGrave_damage", false);
    setLootTableFromConfig("FakeGrave_lootTable");
    slopesEnabled = 1;
    stateTimer = 0;
    confinedToCamera = 0;
    setFacing(-1.0f);
}

FakeGrave::~FakeGrave() = default;

void FakeGrave::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new FakeGrave(spawn.plane, spawn.position, &spawn.record);
    });
}

bool FakeGrave::shrugsOff() const
{
    if (getState() != kStateDucked)
        return false;
    const Tavessa* heroine = getWorld()->getPlayer();
    // With no heroine present it also shrugs hits off while ducked.
    return !(heroine && heroine->isInChargedRun());
}

void FakeGrave::takeDamage(HitInfo& hit)
{
    // Both hit paths test shrugsOff, so a blocked hit reaches neither the base takeDamage nor the
    // base onHurt.
    if (!shrugsOff())
        Collidable::takeDamage(hit);
}

void FakeGrave::onHurt(HitInfo hit)
{
    if (!shrugsOff())
        Enemy::onHurt(hit);
}

void FakeGrave::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateDucked:
        // It waits a random 75 to 235 ticks, as randomIntRange draws them, before the heroine can
        // wake it again.
        stateTimer = static_cast<uint16_t>(Zentrel::randomIntRange(75, 235));
        anim.requestState(kAnimDucked, 0);
        break;
    case kStatePopUp:
        anim.requestState(kAnimPopUp, 0);
        break;
    case kStateWalk:
        // It turns toward the heroine first, then walks for a random 60 to 180 ticks.
        facePlayer(false);
        walkTimer = Zentrel::randomIntRange(60, 180);
        anim.requestState(kAnimWalk, 0);
        break;
    case kStateDuck:
        setFacing(-1.0f);
        setVelocityXY(0.0f, 0.0f);
        anim.requestState(kAnimDuckDown, 0);
        break;
    case kStateKilled:
        playSoundHere("explode_rocks");
        // Category 0 takes the wreck out of every hit, while the mask keeps only tile movement for
        // the rest of the death animation.
        setCollisionCategory(0);
        setCollisionMask(kTouchTileMove);
        anim.requestState(kAnimDeath, 0);
        break;
    default:
        break;
    }
}

void FakeGrave::tick()
{
    if (!startActiveTick(true))
        return;
    const AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateDucked:
        if (const Creature* heroine = getHeroine(); heroine && stateTimer == 0)
        {
            const Position& p = heroine->getPosition();
            // It wakes when she is under kWakeDistanceX away along x and its y minus hers is under
            // kWakeDepth. For a grave at y 10, she wakes it at y 8.5 (a difference of 1.5) or at y
            // 20 (a difference of -10), but not at y 7 (a difference of 3).
            if (std::fabs(getPosition().x - p.x) < kWakeDistanceX && getPosition().y - p.y < kWakeDepth)
                setState(kStatePopUp, false);
        }
        break;
    case kStatePopUp:
        if (anim.isFinished())
            setState(kStateWalk, false);
        break;
    case kStateWalk:
        if (walkTimer > 0)
            --walkTimer;
        // It turns at a wall half a tile ahead or at a ledge, then sets its speed in the current
        // facing on every walking tick.
        if (isWallAhead(0.5f) || isLedgeAhead())
            setFacing(-getFacing());
        if (walkTimer == 0)
            setState(kStateDuck, false);
        setVelocityX(getFacing() > 0.0f ? kWalkSpeed : -kWalkSpeed);
        break;
    case kStateDuck:
        if (anim.isFinished())
            setState(kStateDucked, false);
        break;
    case kStateKilled:
        // The wreck is removed when its one-shot death animation ends, or as soon as it leaves the
        // screen.
        if (anim.isFinished() || !isOnScreen())
            removeSelf();
        break;
    default:
        break;
    }
}

void FakeGrave::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimDucked:
        // Ducked holds only frame 6 of DuckDown with a count of -1. PopUp and DuckDown get a count
        // of 1, and tick waits on isFinished to leave them.
        sequencer->addSegment(AnimSegment::frameRange(getAnim(), "DuckDown", 6, 6, kFakeGraveAnimSpeed, -1), 0);
        break;
    case kAnimDeath:
        sequencer->addSegment(AnimSegment(getAnim(), "Death", kFakeGraveAnimSpeed, 1), 0);
        // FramesToTicks turns frame indexes 7 and 8 into ticks at the 0.25 speed, giving two dust
        // bursts during the death.
        sequencer->addFrameEvent(framesToTicks(7, kFakeGraveAnimSpeed), kEventDust, 0);
        sequencer->addFrameEvent(framesToTicks(8, kFakeGraveAnimSpeed), kEventDust, 0);
        break;
    case kAnimWalk:
        sequencer->addSegment(AnimSegment(getAnim(), "Walk", kFakeGraveAnimSpeed, -1), 0);
        sequencer->addFrameEvent(framesToTicks(2, kFakeGraveAnimSpeed), kFakeGraveEventStep, 0);
        break;
    case kAnimPopUp:
        sequencer->addSegment(AnimSegment(getAnim(), "PopUp", kFakeGraveAnimSpeed, 1), 0);
        sequencer->addFrameEvent(framesToTicks(2, kFakeGraveAnimSpeed), kFakeGraveEventPopUp, 0);
        break;
    case kAnimDuckDown:
        sequencer->addSegment(AnimSegment(getAnim(), "DuckDown", kFakeGraveAnimSpeed, 1), 0);
        sequencer->addFrameEvent(framesToTicks(3, kFakeGraveAnimSpeed), kEventDuck, 0);
        break;
    default:
        break;
    }
}

void FakeGrave::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    switch (id)
    {
    case kEventDust:
        new DustParticles(getPlane(), getPosition().x, getPosition().y, 1.0f, 0.5f, 0.0f, 0.625f, 20, 1.0f);
        break;
    case kFakeGraveEventPopUp:
        playSoundHere("enemy_fireball");
        break;
    case kFakeGraveEventStep:
        playSoundHere("player_crawl_squeaky");
        break;
    case kEventDuck:
        playSoundHere("impact_punchy");
        break;
    default:
        break;
    }
}
