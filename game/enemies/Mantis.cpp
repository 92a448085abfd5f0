/*
 * Implements the mantis, which stalks the heroine and throws a returning claw. InitState enters
 * each state with its clip, sound and velocity, and tick moves on, mostly when a clip finishes. An
 * attack runs Warn, Swing, Wait and back to Stalk. The Swing clip fires an event that calls
 * throwClaw, and Wait lasts until no live claw remains. updateClaw runs every tick, first sending
 * the claw out toward clawTargetX and then homing it back to the hand. Catching it there kills the
 * claw and enters Catch. The claw field is checked through the world each tick before use, since
 * the claw can be destroyed elsewhere.
 */
#include "game/enemies/Mantis.h"

#include "engine/Core/Random.h"
#include "game/effects/EnemySummon.h"
#include "game/player/Tavessa.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>

namespace
{
constexpr float kMantisClipSpeed = 0.25f;
constexpr const char* kMantisAnimFile = "Mantis.anim";
constexpr int32_t kThrowTick = 4;
constexpr float kClawBounce = 1.05f;
constexpr int32_t kClawBounces = 100;
// The claw falls at five times the world's gravity until updateClaw cancels it.
constexpr float kClawGravityScale = 5.0f;
constexpr float kClawScale = 0.8f;
constexpr uint16_t kClawCategory = 8;
} // namespace

Mantis::Mantis(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_mantisTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Mantis::tick>(this))
{
    // The event handler is bound so that the attack clip's frame event reaches onAnimEvent.
    setUpClass(kEntityType, kMantisAnimFile, AnimSequencer::StateFactory::bind<&Mantis::animStateFactory>(this),
               AnimSequencer::EventHandler::bind<&Mantis::onAnimEvent>(this), kStateStalk);
    snapToGround();
    setCollisionCategory(0x0004);
    setCollisionMask(0x0103);
    freezeOnDie() = 1;
    loadHp("Mantis_hp");
    loadDamage("Mantis_damage", true);
    setLootTableFromConfig("Mantis_lootTable");
    if (record)
        record->respawns = 0;
    // A cooldown is drawn at spawn, so the first throw does not come at once.
    drawCooldown();
    slopesEnabled = 1;
    facePlayer(true);
}

Mantis::~Mantis()
{
    // A claw still alive when the mantis is destroyed has its owner link cleared and is then
    // killed.
    if (EnemySummon* live = getClaw())
    {
        live->clearOwner();
        live->kill();
    }
    claw = nullptr;
}

void Mantis::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new Mantis(spawn.plane, spawn.position, &spawn.record);
    });
}

// The stored pointer may outlive the claw, so every use goes through the world's liveness check.
EnemySummon* Mantis::getClaw() const
{
    return getWorld()->isObjectAlive(claw);
}

void Mantis::drawCooldown()
{
    attackCooldown = drawTicks(kCooldownMin, kCooldownMax);
}

// Faces the heroine and then flips, so it ends up facing away from her; with no heroine, its
// facing stays as it is.
void Mantis::faceHeroine()
{
    if (!getHeroine())
        return;
    facePlayer(false);
    setFacing(-getFacing());
}

// The centre of box kBoxOther, where the claw is thrown from and must return to.
Enemy::Position Mantis::hand()
{
    Position c;
    getBoxCentre(c, kBoxOther);
    return c;
}

// Looks half a tile against its facing: facing right at x 10 it tests x 9.5.
bool Mantis::isLedgeBehind()
{
    const float s = getFacing() > 0.0f ? 1.0f : -1.0f;
    return isLedgeAt(getPosition().x - 0.5f * s);
}

void Mantis::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateIdle:
        anim.requestState(kAnimIdle, 0);
        break;
    case kStateHurt:
        anim.requestState(kAnimHurt, 0);
        playSoundHere("attack_plant_spit_hits_wall");
        break;
    case kStateDying:
        setVelocityXY(0.0f, 0.0f);
        anim.requestState(kAnimDeath, 0);
        playSoundHere("maw_chew");
        break;
    case kStateStalk:
        faceHeroine();
        stateTimer = kReaimTicks;
        anim.requestState(kAnimWalk, 0);
        break;
    case kStateBackOff:
        playSoundHere("whoosh_short");
        anim.requestState(kAnimWalkBack, 0);
        setVelocityX(getFacing() > 0.0f ? kBackOffSpeed : -kBackOffSpeed);
        stateTimer = kBackOffTicks;
        break;
    case kStateWarn:
        anim.requestState(kAnimWarn, 0);
        break;
    case kStateSwing:
        anim.requestState(kAnimAttack, 0);
        playSoundHere("scorpgal_slice");
        break;
    case kStateWait:
        anim.requestState(kAnimWaitIdle, 0);
        break;
    case kStateCatch:
        anim.requestState(kAnimCatch, 0);
        playSoundHere("scorpgal_block");
        break;
    default:
        break;
    }
}

void Mantis::tick()
{
    if (!startActiveTick(true))
        return;
    // The cooldown counts down in every state, the attack states included.
    if (attackCooldown > 0)
        --attackCooldown;
    // Claw handling comes before the state branches, so a catch made this tick already shows in
    // Wait and Catch.
    updateClaw();
    const Drawable* heroine = getHeroine();
    const AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateIdle:
        setState(kStateStalk, false);
        break;
    case kStateHurt:
        if (anim.isFinished())
            setState(kStateBackOff, false);
        break;
    case kStateDying:
        if (anim.isFinished())
            removeSelf();
        break;
    case kStateStalk:
    {
        // Every kReaimTicks it turns round to its heroine-relative facing again.
        if (stateTimer == 0)
        {
            faceHeroine();
            stateTimer = kReaimTicks;
        }
        if (heroine && attackCooldown == 0)
        {
            const float dx = getPosition().x - heroine->getPosition().x;
            const float dy = getPosition().y - heroine->getPosition().y;
            // A throw needs more than kMinThrowDistanceX of horizontal distance and less than
            // kMaxThrowDistance in straight line. The rest of this branch still runs in the tick
            // that starts the warning.
            if (std::fabs(dx) > kMinThrowDistanceX && std::sqrt(dx * dx + dy * dy) < kMaxThrowDistance)
                setState(kStateWarn, false);
        }
        if (isWallBehind() || isLedgeBehind())
            setFacing(-getFacing());
        // It moves against its facing: facing right gives -kWalkSpeed.
        setVelocityX(getFacing() > 0.0f ? -kWalkSpeed : kWalkSpeed);
        break;
    }
    case kStateBackOff:
        if (stateTimer == 0)
            setState(kStateWarn, false);
        else
            setVelocityX(getFacing() > 0.0f ? kBackOffSpeed : -kBackOffSpeed);
        // A ledge ahead stops the back-off and returns it to Stalk.
        if (isLedgeAhead())
        {
            setVelocityX(0.0f);
            setState(kStateStalk, false);
        }
        break;
    case kStateWarn:
        if (anim.isFinished())
            setState(kStateSwing, false);
        break;
    case kStateSwing:
        if (anim.isFinished())
            setState(kStateWait, false);
        break;
    case kStateWait:
        // Wait ends once the claw is gone for any reason. A caught claw has already switched the
        // state to Catch, unless the dying clip was playing.
        if (!getClaw())
        {
            drawCooldown();
            setState(kStateStalk, false);
        }
        break;
    case kStateCatch:
        if (anim.isFinished())
        {
            drawCooldown();
            setState(kStateStalk, false);
        }
        break;
    default:
        break;
    }
    followSlope();
}

void Mantis::updateClaw()
{
    EnemySummon* live = getClaw();
    // Refreshing the field here leaves it null once the claw has died.
    claw = live;
    if (!live)
        return;
    const Position c = hand();
    const Position at = live->getPosition();
    if (!clawReturning)
    {
        // A claw whose x velocity is exactly 0, such as one stopped by a wall, starts returning.
        if (live->getVelocityX() == 0.0f)
            clawReturning = true;
        if (std::fabs(at.x - clawTargetX) > kClawArrive)
        {
            // The pull is proportional to the distance left: with the target 8 away the claw moves
            // at 8 times kClawPull and slows as it closes. A velocity equal to the last one means
            // no progress, so it turns back.
            const float vx = (clawTargetX - at.x) * kClawPull;
            live->setVelocityX(vx);
            if (vx == lastClawVelocityX)
                clawReturning = true;
            else
                lastClawVelocityX = vx;
        }
        else
            clawReturning = true;
        // Once the claw is more than kClawSkimHeight above or below the hand, vertical motion and
        // gravity are cut, so it skims level.
        if (std::fabs(at.y - c.y) > kClawSkimHeight)
        {
            live->setVelocityY(0.0f);
            live->setGravity(0.0f);
        }
        live->setSpin(kClawSpin);
        return;
    }
    // Body boxes touching means it is caught: it is detached, killed and forgotten.
    if (overlaps(live, kBoxBody, kBoxBody))
    {
        live->clearOwner();
        live->kill();
        claw = nullptr;
        // A catch during the death clip does not interrupt the dying.
        if (getAnimSequencer().getState() != kAnimDeath)
            setState(kStateCatch, false);
        clawReturning = false;
        return;
    }
    live->setGravity(0.0f);
    const float dx = c.x - at.x;
    const float dy = c.y - at.y;
    // On the way back it flies straight at the hand at kClawHomingSpeed, whatever the distance.
    const float length = std::sqrt(dx * dx + dy * dy);
    // Right on the hand it has no way to go: it stands still until the catch.
    if (length > 0.0f)
        live->setVelocityXY(dx / length * kClawHomingSpeed, dy / length * kClawHomingSpeed);
    else
        live->setVelocityXY(0.0f, 0.0f);
    live->setSpin(kClawSpin);
}

void Mantis::throwClaw()
{
    // An earlier claw that is still alive is only detached and is left in the world.
    if (EnemySummon* old = getClaw())
        old->clearOwner();
    const Position from = hand();
    auto* thrown = new EnemySummon(this, getPlane(), kMantisAnimFile, from.x, from.y, kClawAttack, "Claw", true, nullptr,
                                   true, true, nullptr, nullptr, nullptr, true, 0.0f);
    claw = thrown;
    // The kNoContactDamage value becomes -1; any other contact damage is passed on as the claw's
    // damage.
    thrown->setDamage(contactDamage == kNoContactDamage ? -1 : static_cast<int32_t>(contactDamage));
    thrown->setFacing(getFacing());
    thrown->bounceFactor = kClawBounce;
    thrown->bounceCount = kClawBounces;
    thrown->despawnOffscreen = false;
    thrown->setGravity(kClawGravityScale * getWorld()->getGravity());
    thrown->setCollisionCategory(kClawCategory);
    thrown->setScale(kClawScale);
    thrown->setCollisionMask(kTouchTileMove | 0x2);
    thrown->setSounds(nullptr, "scorpgal_block");
    lastClawVelocityX = 0.0f;
    // The target lies kThrowReach against its facing: facing right at x 10 aims at 10 minus the
    // reach.
    clawTargetX = getFacing() < 0.0f ? getPosition().x + kThrowReach : getPosition().x - kThrowReach;
    thrown->setVelocityX((clawTargetX - thrown->getPosition().x) * kClawPull);
    clawReturning = false;
}

// A hit while stalking makes it back off at once. Hits in Warn through Catch get the no-hurt flag,
// which relies on those four states having consecutive values in that order.
void Mantis::adjustHit(HitInfo& hit)
{
    if (getState() == kStateStalk)
        setState(kStateBackOff, false);
    if (getState() >= kStateWarn && getState() <= kStateCatch)
        hit.flags |= HitInfo::kFlagNoHurtState;
}

void Mantis::takeDamage(HitInfo& hit)
{
    adjustHit(hit);
    // Collidable's version is called directly, passing over Enemy's.
    Collidable::takeDamage(hit);
}

void Mantis::onHurt(HitInfo hit)
{
    adjustHit(hit);
    Collidable::onHurt(hit);
}

// Only the current claw is forgotten; a claw left behind by a later throw is ignored.
void Mantis::onSummonDestroyed(Drawable* summon)
{
    if (summon == claw)
        claw = nullptr;
}

void Mantis::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    if (id == kEventThrow)
        throwClaw();
}

void Mantis::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    Zentrel::Render::Anim* a = getAnim();
    switch (state)
    {
    case kAnimIdle:
    case kAnimWaitIdle:
        sequencer->addSegment(AnimSegment(a, "Idle", kMantisClipSpeed, -1), 0);
        break;
    case kAnimDeath:
        sequencer->addSegment(AnimSegment(a, "Death", kMantisClipSpeed, 1), 0);
        break;
    case kAnimWalk:
        sequencer->addSegment(AnimSegment(a, "Walk", kMantisClipSpeed, -1), 0);
        break;
    case kAnimWalkBack:
        sequencer->addSegment(AnimSegment(a, "WalkBack", kMantisClipSpeed, -1), 0);
        break;
    case kAnimWarn:
        sequencer->addSegment(AnimSegment(a, "Warn", kMantisClipSpeed, 1), 0);
        break;
    case kAnimAttack:
        sequencer->addSegment(AnimSegment(a, "Attack", kMantisClipSpeed, 1), 0);
        // The throw event fires on frame tick 4 of the Attack clip and reaches onAnimEvent, which
        // calls throwClaw.
        sequencer->addFrameEvent(kThrowTick, kEventThrow, 0);
        break;
    case kAnimCatch:
        sequencer->addSegment(AnimSegment(a, "Catch", kMantisClipSpeed, 1), 0);
        break;
    case kAnimHurt:
        sequencer->addSegment(AnimSegment(a, "Hurt", kMantisClipSpeed, 1), 0);
        break;
    default:
        break;
    }
}
