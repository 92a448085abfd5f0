/*
 * Runs a spiked platform that a hit turns over into a plain floor for a while. OnHurt starts the
 * turn, and tick rotates it by kTurnStep each tick up to a half turn. On arrival, InitState zeroes
 * the rotation, writes the side's floor code and picks its idle animation. As a floor, it reloads
 * its timer while the heroine stands on it and turns back when the timer reaches zero. ShowsAttack
 * reads the reversed flag that tick sets last.
 */
#include "game/enemies/FlipPlatform.h"

#include "game/player/Tavessa.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>

namespace
{
constexpr int16_t kFlipPlatformHitPoints = 10;
} // namespace

FlipPlatform::FlipPlatform(Plane* plane, Position position, AutoStart* record)
    : SpikedPlatform(plane, position, record),
      m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&FlipPlatform::tick>(this))
{
    setUpClass(kEntityType, "Flip_Platform.anim", AnimSequencer::StateFactory::bind<&FlipPlatform::animStateFactory>(this),
               {}, kStateReversed);
    hurtCategory |= 0x2;
    setGravity(0.0f);
    setVelocityXY(0.0f, 0.0f);
    // X and y are snapped down to whole units, then y is lowered by half a unit.
    setPosition({std::floor(position.x), std::floor(position.y) - 0.5f});
    hp = kFlipPlatformHitPoints;
    setCollisionCategory(0x40);
    setCollisionMask(0);
    despawns = 0;
    setRotation(0.0f);
    // The id picks one of ten depth offsets; for example, id 23 gets kDepthBase + 3.
    setDepth(kDepthBase + float(getId() % 10));
    addToHitList();
    stateTimer = 0;
    reversed = 0;
}

void FlipPlatform::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new FlipPlatform(spawn.plane, spawn.position, &spawn.record);
    });
}

void FlipPlatform::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    if (state == kAnimFloor)
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", 0.25f, -1), 0);
    else if (state == kAnimReversed)
        sequencer->addSegment(AnimSegment(getAnim(), "IdleReverse", 0.25f, -1), 0);
}

void FlipPlatform::InitState()
{
    Snd::VoiceHandle voice = 0;
    switch (getState())
    {
    case kStateReversed:
        addToHitList();
        // The reversed side writes code 0 at its height, and the floor side writes kFloorCode.
        writeFloor(getPosition().y, 0);
        stateTimer = kFrameRhythm;
        setRotation(0.0f);
        getAnimSequencer().requestState(kAnimReversed, 0);
        break;
    case kStateTurningOver:
    case kStateTurningBack:
        // The platform is out of the hit list while turning and rejoins it when a side is reached.
        removeFromHitList();
        Snd::playSoundAtObject(&voice, *this, "flip_platform", 10, 1, 1.0f, -1.0f);
        break;
    case kStateFloor:
        addToHitList();
        writeFloor(getPosition().y, kFloorCode);
        setRotation(0.0f);
        getAnimSequencer().requestState(kAnimFloor, 0);
        break;
    default:
        break;
    }
}

// Hits never lower hp here; only onHurt reacts to them.
void FlipPlatform::takeDamage(HitInfo& hit)
{
    (void)hit;
}

void FlipPlatform::onHurt(HitInfo hit)
{
    (void)hit;
    if (getState() == kStateReversed)
    {
        setState(kStateTurningOver, false);
        // The delay already counts down during the turn, since tick lowers stateTimer in every
        // state.
        stateTimer = returnDelay;
    }
    else if (getState() == kStateFloor)
    {
        Snd::VoiceHandle voice = 0;
        Snd::playSoundAtObject(&voice, *this, "env_latch_open", 10, 1, 1.0f, -1.0f);
        // A hit on the floor side only restarts the delay, which keeps it a floor for longer.
        stateTimer = returnDelay;
    }
}

bool FlipPlatform::showsAttack(float centreY, DungeonCollidable* heroine)
{
    // It shows its attack only on the reversed side, and only when the heroine is absent or her
    // previous y was at least centreY.
    return reversed && (!heroine || heroine->getPreviousPosition().y >= centreY);
}

bool FlipPlatform::heroineStandsOn()
{
    DungeonCollidable* heroine = getWorld()->getPlayer();
    Rect body;
    getCollisionBox(body, kBoxBody);
    if (!heroine || body.isZero())
        return false;
    const float halfWidth = body.getHalfExtents().x;
    // She counts as standing on it within twice the body's half-width along x and one body height
    // along y, and only while she is on the ground.
    return std::fabs(heroine->getPosition().x - getPosition().x) <= 2.0f * halfWidth &&
           std::fabs(heroine->getPosition().y - getPosition().y) <= body.top - body.bottom && heroine->isOnGround();
}

void FlipPlatform::tick()
{
    keepCullRadius();
    if (stateTimer > 0)
        --stateTimer;
    switch (getState())
    {
    case kStateTurningOver:
    case kStateTurningBack:
        setRotation(getRotation() + kTurnStep);
        // After the half turn, InitState sets the rotation back to 0, and the new idle animation
        // shows the side that was reached.
        if (getRotation() >= kHalfTurn)
            setState(getState() == kStateTurningOver ? kStateFloor : kStateReversed, false);
        break;
    case kStateFloor:
        // Each tick she stands on it reloads kFrameRhythm. It turns back once the timer, either
        // returnDelay after a hit or kFrameRhythm after she was last on it, reaches zero.
        if (heroineStandsOn())
            stateTimer = kFrameRhythm;
        if (stateTimer == 0)
            setState(kStateTurningBack, false);
        break;
    default:
        break;
    }
    reversed = getState() == kStateReversed ? 1 : 0;
}
