// The ground states: idle, run, land, duck, crawl, back dash, heavy kick, ice slide
// and the wall bonk.
#include "game/player/Tavessa.h"

#include "game/app/Global.h"
#include "game/player/Player.h"
#include "game/player/TavessaShared.h"
#include "game/sound/Snd.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

using namespace heroine;

namespace
{

// The push left on a conveyor belt when she steers against her own motion.
constexpr float kConveyorReverseSpeed = 0.005f;
// Her ice slide down a slope: 6.5 pixels per frame.
constexpr float kIceSlideSpeed = 0.40625f;
// The number of frames she stays still after turning on an ice slope. With 5, the turning frame
// and the next three hold her still, and on the fifth frame she moves again.
constexpr uint8_t kIceSlideTurnDelay = 5;
// Once she is off the slope, her speed is kIceSlideSpeed * decay * 0.05. For example, 19 gives
// about 0.386 and 1 gives about 0.020; at 0 she stops.
constexpr uint8_t kIceSlideDecayFrames = 20;
// The wall bonk's bounce, away from the wall and up.
constexpr float kBonkBounceX = -0.4375f;
// The bounce is multiplied by her facing, so when she faces right she moves -0.4375 in x (away
// from the wall) and 0.125 in y.
constexpr float kBonkBounceY = 0.125f;
// A drop through a one-way floor lasts this many ticks.
constexpr uint32_t kDropThroughTicks = 6;
// Falling at a pixel per frame or faster ends a crawl.
constexpr float kCrawlFallSpeed = -0.0625f;

// Codes outside 0..255 count as walls.
bool isWallPassable(int32_t code)
{
    return code >= 0 && code <= 0xFF && World::isPassableTileType(static_cast<uint8_t>(code));
}

} // namespace

// The jump action bit is kept in step with whether she is on the ground.
void Tavessa::allowJumpOnGround()
{
    if (isOnGround())
        actionMask |= kTavessaAction_Jump;
    else
        actionMask &= ~uint32_t(kTavessaAction_Jump);
}

// Steering against her current motion replaces her velocity with a small speed in the stick's
// direction; otherwise the push is added. For example, velocity 0.1 with stick -1 becomes -0.005.
void Tavessa::pushAlongConveyor(float push, float stick)
{
    if (velocity.x > 0.0f && stick < 0.0f)
        velocity.x = -kConveyorReverseSpeed;
    else if (velocity.x < 0.0f && stick > 0.0f)
        velocity.x = kConveyorReverseSpeed;
    else
        velocity.x += push;
}

// Either a shoot press this frame or a latched shot counts, as long as she has room to stand and
// the pistol is equipped and ready.
bool Tavessa::canDrawPistolLow()
{
    return (input(kInputShootNoUp) == 1 || shootLatch != 0) && canStandUp() && pistolCooldown == 0 &&
           isEquipped(kEquipPistol) && !useNClips && !useGClips;
}

// She drops through the floor when it allows this and she is not touching a platform; otherwise
// she jumps if canJump allows. The queued state is cleared in every case.
void Tavessa::dropOrJump(bool canJump)
{
    if (canDropThrough() && !platformContactSeen)
    {
        setState(kTavessaState_Fall, false);
        dropThrough(kDropThroughTicks);
    }
    else if (canJump)
    {
        setState(kTavessaState_Jump, false);
    }
    queuedState = -1;
}

Tavessa::BlockEnd Tavessa::updateIdleState()
{
    updateIdleFidget();
    allowJumpOnGround();

    AnimSequencer& sequencer = getAnimSequencer();
    const int32_t anim = sequencer.getState();
    const int32_t health = hp;
    const int32_t hurt = tunables.IdleHurt;
    // Only the low 8 bits of the maximum are used. For example, with IdleHurt 3 and maximum 8, hp
    // 2 shows the hurt idle, 8 shows the full idle and 5 the normal idle. The long idle is left
    // playing for the last two.
    const int32_t maximum = Player::getMaxHealth() & 0xFF;
    if (health < hurt && anim != kTavessaAnim_IdleHurt)
        sequencer.requestState(kTavessaAnim_IdleHurt, 0);
    else if (health == maximum && anim != kTavessaAnim_IdleFull && anim != kTavessaAnim_IdleLong)
        sequencer.requestState(kTavessaAnim_IdleFull, 0);
    else if (health >= hurt && health < maximum && anim != kTavessaAnim_Idle && anim != kTavessaAnim_IdleLong)
        sequencer.requestState(kTavessaAnim_Idle, 0);

    followSlope();
    // Pit damage from a respawn is taken here, once she is idle again.
    applyPendingPitDamage();
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateRunState()
{
    // ropeGraceA is cleared only when the grace countdown is already at 0.
    if (ropeGraceTicks != 0)
        --ropeGraceTicks;
    else
        ropeGraceA = 0;

    const Position& position = getPosition();
    const Position& previous = getPreviousPosition();
    const float facing = getFacing();
    // This is true only when she advanced in the direction she faces since the previous frame.
    const bool moved = (facing > 0.0f && position.x > previous.x) || (facing < 0.0f && previous.x > position.x);

    AnimSequencer& sequencer = getAnimSequencer();
    // When she is blocked by a wall or the camera edge and has not moved, any charge is cleared. A
    // charged run on the ground turns into the wall bonk, with all actions cleared.
    if ((!isWallPassable(getWallTile()) || isAtCameraEdge()) && !moved)
    {
        if (Global::getChargeState() != 0)
        {
            if (isInChargedRun() && isOnGround())
            {
                setState(kTavessaState_WallBonk, false);
                actionMask = 0;
            }
            Global::setChargeState(0);
            chargeSequencer.getVisible().setAlpha(0.0f);
            sequencer.setState(kTavessaAnim_Run, 0);
        }
        resetRunSpeed();
    }

    updateCharge();
    if (chargeRampTicks > 0)
        --chargeRampTicks;

    const uint8_t charge = Global::getChargeState();
    if (charge == 0)
    {
        // With the ramp finished and boots equipped, charge state goes from 0 to 1. State 1
        // becomes 2 when the charging run clip finishes.
        if (chargeRampTicks == 0 && isEquipped(kEquipBoots) && !useNClips && !useGClips)
        {
            if (Snd::exists())
            {
                Snd::VoiceHandle handle = 0;
                Snd::playSound(&handle, "SFX_MAKE_CHOICE", 20, 1, 1.0f, 0.0f, -1.0f);
            }
            // The run clip starts again in its charging form.
            sequencer.setState(kTavessaAnim_Idle, 0);
            sequencer.requestState(kTavessaAnim_Run, 0);
            Global::setChargeState(1);
        }
    }
    else if (charge == 1 && sequencer.isFinished())
    {
        Global::setChargeState(2);
    }

    // The run clip loops, except during charge state 1, whose finish moves the charge on to state
    // 2.
    if (sequencer.isFinished() && Global::getChargeState() != 1)
        sequencer.setState(kTavessaAnim_Run, 0);
    if (isInChargedRun())
        updateChargedRunEffects();

    const float v = getStickRunVelocity();
    // A charged run ignores conveyors.
    if (!onConveyor || isInChargedRun())
        steerVelocityX(v);
    else
        pushAlongConveyor(v, v);
    setFacing(v);
    followSlope();

    // With no stick input, she stops dead and goes to Idle.
    if (v == 0.0f)
    {
        velocity.x = 0.0f;
        setState(kTavessaState_Idle, false);
    }
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateLandState()
{
    followSlope();
    if (getAnimSequencer().isFinished())
        queuedState = kTavessaState_Idle;
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateDuckState()
{
    // Any downward speed ends the duck unless a platform carries or touches her.
    if (velocity.y < 0.0f && !isCarriedByPlatform() && !platformContactSeen)
        setState(kTavessaState_Fall, false);

    const int32_t anim = getAnimSequencer().getState();
    if ((anim == kTavessaAnim_Duck || anim == kTavessaAnim_DuckIdle) && !onConveyor)
    {
        // Standing at the edge of a belt keeps its push.
        const World& world = *getWorld();
        const Position& p = getPosition();
        const uint8_t ahead = world.getTileAt(p.x + 0.5f, p.y - 0.5f);
        const uint8_t behind = world.getTileAt(p.x - 0.5f, p.y - 0.5f);
        if (!isAnyOf(ahead, {kTile_ConveyorLeft, kTile_ConveyorRight}) &&
            !isAnyOf(behind, {kTile_ConveyorLeft, kTile_ConveyorRight}))
            velocity.x = 0.0f;
    }

    // Releasing down stands her up only when there is room above and no other state change is
    // pending.
    if (input(kInputDown) <= 0 && canStandUp() && !isStateChangePending())
    {
        setState(kTavessaState_Idle, false);
        return BlockEnd::Normal;
    }
    if (input(kInputJump) == 1 && canStandUp())
    {
        dropOrJump(true);
        return BlockEnd::SkipTransitions;
    }
    if (canDrawPistolLow())
    {
        setState(kTavessaState_Pistol, false);
        queuedState = -1;
        return BlockEnd::SkipTransitions;
    }
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateCrawlState()
{
    // A crawl ends in a fall only at -0.0625 or faster, so small dips along a slope keep her
    // crawling.
    if (velocity.y <= kCrawlFallSpeed && !isCarriedByPlatform() && !platformContactSeen)
        setState(kTavessaState_Fall, false);

    const int32_t anim = getAnimSequencer().getState();
    if (anim == kTavessaAnim_Duck || anim == kTavessaAnim_DuckIdle)
        velocity.x = 0.0f;

    // A stick below the walk threshold turns the crawl back into a duck.
    if (std::fabs(stickX) < tunables.StickWalk)
    {
        setState(kTavessaState_Duck, false);
        queuedState = -1;
        return BlockEnd::SkipTransitions;
    }
    if (input(kInputDown) <= 0 && canStandUp() && !isStateChangePending() && anim != kTavessaAnim_Duck)
    {
        setState(kTavessaState_Idle, false);
        return BlockEnd::Normal;
    }
    if (input(kInputJump) == 1)
    {
        // Dropping through does not need headroom, but jumping does.
        dropOrJump(canStandUp());
        return BlockEnd::SkipTransitions;
    }
    if (canDrawPistolLow())
    {
        setState(kTavessaState_Pistol, false);
        queuedState = -1;
        return BlockEnd::SkipTransitions;
    }

    setFacing(stickX);
    const float crawl = alongFacing(tunables.CrawlSpeed);
    if (!onConveyor || isInChargedRun())
        steerVelocityX(crawl);
    else
        pushAlongConveyor(crawl, getStickRunVelocity());
    followSlope();
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateBackdashState()
{
    allowJumpOnGround();

    AnimSequencer& sequencer = getAnimSequencer();
    const int32_t anim = sequencer.getState();
    // stateTicks is clamped to INT32_MAX before being compared with the signed tick limits.
    const int32_t ticks = static_cast<int32_t>(std::min<uint32_t>(stateTicks, INT32_MAX));
    if (anim == kTavessaAnim_BackdashStart || anim == kTavessaAnim_BackdashHold)
    {
        // The dash ends when the button is released after the minimum ticks, when the target speed
        // is reached, or at the maximum ticks.
        const bool tapped = ticks >= backDashMinTicks && input(kInputScimitar) <= 0;
        const bool atTarget = std::fabs(backdashVelocityX) == std::fabs(tunables.BackDashTargetVelocity);
        if (tapped || atTarget || ticks >= backDashMaxTicks)
            sequencer.requestState(kTavessaAnim_BackdashEnd, 0);
    }

    float v = backdashVelocityX;
    if (anim == kTavessaAnim_BackdashEnd && sequencer.isFinished())
    {
        queuedState = kTavessaState_Idle;
    }
    else
    {
        // Slows towards a gentle backward drift without passing it.
        const float target = alongFacing(-tunables.BackDashTargetVelocity);
        const float deceleration = tunables.BackDashDeceleration;
        if (target > v)
            v = std::min(v + deceleration, target);
        else if (v > target)
            v = std::max(v - deceleration, target);
    }

    backdashVelocityX = v;
    velocity.x = v;
    steered = 1;
    followSlope();
    // The cooldown is reloaded on every frame of the dash.
    backdashCooldown = backdashTimeout;
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateHeavyKickState()
{
    if (getAnimSequencer().isFinished())
        queuedState = kTavessaState_Idle;
    // Friction slows the kick's push.
    steered = 0;
    followSlope();
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateIceSlideState()
{
    followSlope();

    // On a rising slope she turns to face left while moving right; on a falling slope she turns to
    // face right while moving left. Either turn starts the delay.
    if (iceSlideTurnDelay == 0 && onIceSlope)
    {
        if (velocity.x > 0.0f && iceSlopeRising)
        {
            setFacing(-1.0f);
            iceSlideTurnDelay = kIceSlideTurnDelay;
        }
        else if (velocity.x < 0.0f && !iceSlopeRising)
        {
            setFacing(1.0f);
            iceSlideTurnDelay = kIceSlideTurnDelay;
        }
    }
    if (iceSlideTurnDelay != 0)
    {
        --iceSlideTurnDelay;
        if (iceSlideTurnDelay != 0)
        {
            velocity.x = 0.0f;
            return BlockEnd::Normal;
        }
    }

    if (onIceSlope)
    {
        // On the slope her speed is fixed at 6.5 pixels per frame, leftward on a rising slope and
        // rightward on a falling one.
        velocity.x = iceSlopeRising ? -kIceSlideSpeed : kIceSlideSpeed;
        sliding = 1;
    }
    setFacing(velocity.x);

    if (onIceSlope)
    {
        // The glide after leaving the slope is refilled on every slope frame.
        iceSlideDecay = kIceSlideDecayFrames;
        return BlockEnd::Normal;
    }
    // Off the slope she glides on at a shrinking speed.
    if (iceSlideDecay > 0)
        --iceSlideDecay;
    if (iceSlideDecay > 0)
    {
        const float speed = kIceSlideSpeed * float(iceSlideDecay) * 0.05f;
        velocity.x = velocity.x < 0.0f ? -speed : speed;
    }
    else
    {
        velocity.x = 0.0f;
        setState(kTavessaState_Idle, false);
        sliding = 0;
    }
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateWallBonkState()
{
    AnimSequencer& sequencer = getAnimSequencer();
    // Phase 0 waits out bonkDelay and then bounces her. Phase 1 keeps her in the air, held against
    // impassable walls, until she lands. Phase 2 lets the end animation finish and then goes to
    // Idle.
    switch (bonkPhase)
    {
    case 0:
        // The impact timer is updated on every delay frame and on the bounce frame.
        Global::updateImpactTimer(true);
        if (bonkDelay != 0)
        {
            --bonkDelay;
            break;
        }
        sequencer.setState(kTavessaAnim_WallHitHold, 0);
        velocity = {getFacing() * kBonkBounceX, kBonkBounceY};
        bonkPhase = 1;
        break;
    case 1:
        if (velocity.y <= 0.0f && isOnGround())
        {
            sequencer.setState(kTavessaAnim_WallHitEnd, 0);
            bonkPhase = 2;
        }
        else if (!isWallPassable(getWallTile()))
        {
            velocity.x = 0.0f;
        }
        break;
    case 2:
        if (sequencer.isFinished())
            setState(kTavessaState_Idle, false);
        break;
    default: break;
    }
    return BlockEnd::Normal;
}
