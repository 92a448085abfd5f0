// The air states: jump, fall, the jump into the twirl and the twirl.
#include "game/player/Tavessa.h"

#include "engine/Core/Random.h"
#include "game/app/GameControls.h"
#include "game/app/Global.h"
#include "game/player/TavessaShared.h"
#include "game/world/World.h"

using namespace heroine;

namespace
{

// Gives 1, -1 or 0; NaN also gives 0, since both comparisons fail.
float signOf(float v)
{
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

} // namespace

// ropeGraceA clears only on the call after ropeGraceTicks reaches zero: with the 10 set on leaving
// a rope it stays set for ten calls and clears on the eleventh. ropeGraceB is not touched here.
void Tavessa::countDownRopeGrace()
{
    if (ropeGraceTicks != 0)
        --ropeGraceTicks;
    else
        ropeGraceA = 0;
}

// Water wins over quicksand; true tells the caller the state has changed and the rest of its
// update must be skipped.
bool Tavessa::leaveAirForWaterOrSand()
{
    if (inWater)
    {
        setState(kTavessaState_Swim, true);
        return true;
    }
    if (quicksandLevel != 0)
    {
        setState(kTavessaState_Idle, true);
        return true;
    }
    return false;
}

Tavessa::BlockEnd Tavessa::updateJumpState()
{
    countDownRopeGrace();
    bool boosting = false;
    // Quicksand only stops her on the way down.
    if (inWater || (quicksandLevel != 0 && getVelocityY() <= 0.0f))
    {
        leaveAirForWaterOrSand();
        return BlockEnd::Normal;
    }
    if (climbProbe)
        findClimbable(false, 0.0f);

    AnimSequencer& sequencer = getAnimSequencer();
    const int32_t pose = sequencer.getState();
    // Below JumpTransitionVelocity the tuck is asked for, except over the cannon jump and down
    // thrust; the whip keeps the impact timer running until its clip ends, then returns to Jump,
    // as the pistol shot does.
    if (getVelocityY() <= tunables.JumpTransitionVelocity && pose != kTavessaAnim_CannonJump &&
        pose != kTavessaAnim_DownThrust)
        sequencer.requestState(kTavessaAnim_JumpTuck, 0);
    else if (pose == kTavessaAnim_JumpWhip)
    {
        if (sequencer.isFinished())
            sequencer.setState(kTavessaAnim_Jump, 0);
        else
            Global::updateImpactTimer(true);
    }
    else if (pose == kTavessaAnim_PistolShotJump && sequencer.isFinished())
        sequencer.setState(kTavessaAnim_Jump, 0);

    // Landing on a platform, from the tuck, the cannon jump or the down thrust.
    const int32_t landingPose = sequencer.getState();
    if (getPlatformContact() != 0 &&
        isAnyOf(landingPose, {kTavessaAnim_JumpTuck, kTavessaAnim_JumpTuckHold, kTavessaAnim_CannonJump,
                              kTavessaAnim_DownThrust}))
        setState(kTavessaState_Land, false);

    // The held jump keeps the boost up to the maximum time; a release after the
    // minimum, or a bump of the head, ends it for the rest of the jump.
    if (input(kInputJump) <= 0)
    {
        // A release before AnalogJumpMinTicks does not end the boost, so pressing again before
        // AnalogJumpMaxTicks boosts once more.
        if (stateTicks >= tunables.AnalogJumpMinTicks)
            actionMask |= kTavessaAction_JumpBoostOver;
    }
    else if ((actionMask & kTavessaAction_JumpBoostOver) == 0 && stateTicks < tunables.AnalogJumpMaxTicks)
    {
        if (ceilingTile == 0)
        {
            boosting = true;
            // Only lifts a slower rise up to AnalogJumpBoostVelocity, never lowers a faster one,
            // and not while ropeGraceB is set.
            if (getVelocityY() < tunables.AnalogJumpBoostVelocity && ropeGraceB == 0)
                setVelocityY(tunables.AnalogJumpBoostVelocity);
        }
        else
            actionMask |= kTavessaAction_JumpBoostOver;
    }

    if (onSlopeResult && !boosting && getVelocityY() <= 0.0f)
        setState(kTavessaState_Fall, true);
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateFallState()
{
    if (fallCountdown > 0)
        --fallCountdown;
    countDownRopeGrace();
    // Off a rope she cannot grab one again for ten frames.
    if (previousState == kTavessaState_Rope && ropeGraceB == 0)
    {
        // ropeGraceB makes this run once per rope exit; nothing here clears it, and while it is
        // set the jump boost is held off.
        ropeGraceTicks = 10;
        ropeGraceA = 1;
        ropeGraceB = 1;
    }
    if (leaveAirForWaterOrSand())
        return BlockEnd::Normal;
    if (climbProbe)
        findClimbable(false, 0.0f);

    AnimSequencer& sequencer = getAnimSequencer();
    const bool gliding = (actionMask & kTavessaAction_Hat) != 0 && input(kInputHat) > 0 && isEquipped(kEquipHat) &&
                         !useNClips && !useGClips;
    // Gliding needs the hat flag, the hat input, the hat equipped and neither clip set; otherwise
    // the fall is asked for unless the cannon jump plays.
    if (gliding)
    {
        // During the hat's cooldown the pose asked for before stays.
        if (hatCooldown == 0)
            sequencer.requestState(kTavessaAnim_HatGlide, 0);
    }
    else if (sequencer.getState() != kTavessaAnim_CannonJump)
        sequencer.requestState(kTavessaAnim_Fall, 0);

    // Physics follows the requested pose, not the playing one; any other pose, such as a kept
    // cannon jump, leaves gravity, fall speed and updraftScale as they were.
    switch (sequencer.getRequestedState())
    {
    case kTavessaAnim_Fall:
        setGravity(tunables.Gravity);
        updraftScale = 0.25f;
        setMaxFallSpeed(tunables.MaxFallVelocity);
        break;
    case kTavessaAnim_HatGlide:
        setGravity(tunables.SlowFall_Gravity);
        setMaxFallSpeed(tunables.SlowFall_MaxFallVelocity);
        updraftScale = 1.0f;
        if (getVelocityY() > tunables.SlowFall_MaxRisingVel)
            setVelocityY(tunables.SlowFall_MaxRisingVel);
        break;
    default: break;
    }

    // Quicksand counts as ground. The voice waits out landVoiceCooldown one landing frame at a
    // time, then plays on draws 76 to 99, 24 in 100, if her last voice has stopped.
    if (getVelocityY() <= 0.0f && (isOnGround() || quicksandLevel != 0))
    {
        if (quicksandLevel == 0)
            spawnLandingDust();
        if (landVoiceCooldown != 0)
            --landVoiceCooldown;
        else if (Zentrel::randomIntRange(0, 100) > 75 && // a draw in 0..99
                 !(voice != 0 && Snd::exists() && Snd::audio().isVoicePlaying(&voice)))
        {
            landVoiceCooldown = 5;
            playVoice("vo_t_land", 5);
        }
        actionMask |= kTavessaAction_Run | kTavessaAction_Attack | kTavessaAction_Jump;
        queuedState = quicksandLevel != 0 ? kTavessaState_Idle : kTavessaState_Land;
        onAnimEvent(kEventFootstep, 0);
    }
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateJumpToTwirlState()
{
    AnimSequencer& sequencer = getAnimSequencer();
    // While the Jump pose rises it returns before clearing velocity; from the apex on every call
    // zeroes velocity and gravity, holding her still in the twirl.
    if (sequencer.getState() == kTavessaAnim_Jump)
    {
        // Rising: nothing changes until the apex.
        if (getAcceleration().y + getVelocityY() > 0.0f)
            return BlockEnd::Normal;
        sequencer.setState(kTavessaAnim_Twirl, 0);
    }
    setVelocityXY(0.0f, 0.0f);
    setGravity(0.0f);
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateTwirlState()
{
    setGravity(0.0f);
    Position p = getPosition();
    // Held, she moves one kPixel per axis by the stick's sign on every thirtieth frame; otherwise
    // each frame by the stick times FlyCheatVel, so half a tilt gives half speed.
    if (GameControls::isHatHeld())
    {
        // Fine steps: a sixteenth of a tile every thirtieth frame.
        if (getWorld()->getFrameCounter() % 30 != 0)
            return BlockEnd::Normal;
        p.x += signOf(stickX) * kPixel;
        p.y += signOf(stickY) * kPixel;
    }
    else
    {
        p.x += stickX * tunables.FlyCheatVel;
        p.y += stickY * tunables.FlyCheatVel;
    }
    setPosition(p);
    return BlockEnd::Normal;
}
