// Leaving a room (doors, walk-through and vertical exits, warps) and arriving in the next.
#include "game/player/Tavessa.h"

#include "game/app/Global.h"
#include "game/player/TavessaShared.h"
#include "game/world/LevelRecords.h"
#include "game/world/World.h"

#include <cstring>

using namespace heroine;

namespace
{

// Example: arriving from the left at x 100, she is placed at 98 facing right; from the right she
// is placed at 102.
constexpr float kWalkInOffset = 2.0f;

} // namespace

// Every exit here goes through this before changing state. A refused name leaves the previous
// target fields as they were.
bool Tavessa::recordExit(uint8_t rectIndex, uint8_t door, const char* level)
{
    // A name that would not fit with its terminating zero would be cut into another
    // level's name: such an exit is not taken.
    if (!level || std::strlen(level) >= sizeof exitTargetLevel)
        return false;
    exitRectIndex = rectIndex;
    exitTargetDoor = door;
    // The length plus one also copies the terminating zero, which the check above left room for.
    std::memcpy(exitTargetLevel, level, std::strlen(level) + 1);
    return true;
}

// doorFlag is stored only once the exit has been recorded.
void Tavessa::enterDoor(uint8_t rectIndex, uint8_t door, const char* level, uint8_t flag)
{
    if (isAnyOf(state, {kTavessaState_Twirl, kTavessaState_Dead, kTavessaState_PitFall, kTavessaState_HazardDeath,
                        kTavessaState_HazardRespawn, kTavessaState_Stagger, kTavessaState_Hurt,
                        kTavessaState_Restore, kTavessaState_Drink, kTavessaState_Eat, kTavessaState_Held}))
        return;
    if (!recordExit(rectIndex, door, level))
        return;
    doorFlag = flag;
    setState(kTavessaState_ExitDoor, false);
}

// Unlike a door, a walking exit is also refused during ExitRun and DownThrust and during backdash
// or jump-shot animations. A second call during one walk-out therefore records nothing.
void Tavessa::exitWalking(uint8_t rectIndex, uint8_t door, const char* level, bool leftward)
{
    if (isAnyOf(state, {kTavessaState_Twirl, kTavessaState_ExitRun, kTavessaState_DownThrust, kTavessaState_Dead,
                        kTavessaState_PitFall, kTavessaState_HazardDeath, kTavessaState_HazardRespawn,
                        kTavessaState_Stagger, kTavessaState_Hurt, kTavessaState_Restore, kTavessaState_Drink,
                        kTavessaState_Eat, kTavessaState_Held}))
        return;
    // The animation is read once and used both for the refusal below and to keep the facing during
    // Recover.
    const int32_t anim = getAnimSequencer().getState();
    if (isAnyOf(anim, {kTavessaAnim_BackdashStart, kTavessaAnim_BackdashHold, kTavessaAnim_BackdashEnd,
                       kTavessaAnim_PistolShotJump}))
        return;
    if (!recordExit(rectIndex, door, level))
        return;
    // Knocked down or dashing back, she leaves backwards.
    if (state != kTavessaState_Knockdown && state != kTavessaState_Backdash && anim != kTavessaAnim_Recover)
        setFacing(leftward ? -1.0f : 1.0f);
    confinedToCamera = 0;
    setState(kTavessaState_ExitRun, false);
}

// Unlike the walking exit, a vertical exit is not blocked by Hurt or DownThrust.
void Tavessa::exitVertically(uint8_t rectIndex, uint8_t door, const char* level, bool upward)
{
    if (isAnyOf(state, {kTavessaState_Twirl, kTavessaState_ExitRun, kTavessaState_Dead, kTavessaState_PitFall,
                        kTavessaState_HazardDeath, kTavessaState_HazardRespawn, kTavessaState_Stagger,
                        kTavessaState_Restore, kTavessaState_Drink, kTavessaState_Eat, kTavessaState_Held}))
        return;
    if (!recordExit(rectIndex, door, level))
        return;
    confinedToCamera = 0;
    // When the next room is entered on a rope, she leaves in the Rope state with the climb-out
    // flag for her direction set. The other flag is left as it was.
    if (Global::getArriveOnRope())
    {
        (upward ? climbOutUp : climbOutDown) = 1;
        setState(kTavessaState_Rope, false);
        return;
    }
    setState(upward ? kTavessaState_ExitUp : kTavessaState_ExitDown, false);
}

// There is no state check. Zeroing every motion first means nothing carries into the warp.
void Tavessa::teleportPlayer(uint8_t rectIndex, uint8_t door, const char* level)
{
    if (!recordExit(rectIndex, door, level))
        return;
    setKnockback(0.0f, 0.0f);
    setCarryVelocity({0.0f, 0.0f});
    setVelocityXY(0.0f, 0.0f);
    requestExitWarp();
}

void Tavessa::requestExitWarp()
{
    // A warp already pending keeps its door.
    World* world = getWorld();
    // With no World, nothing is requested.
    if (world && world->requestWarp(exitTargetLevel))
        world->warp.door = exitTargetDoor;
}

void Tavessa::arriveThroughDoor()
{
    setState(kTavessaState_EnterStand, false);
}

void Tavessa::arriveWalking(bool fromLeftFlag)
{
    collisionCategory = 0;
    touchMask = 0;
    disableGravity();
    confinedToCamera = 0;
    Global::setArrivalSide(fromLeftFlag ? 1 : 0);
    setFacing(fromLeftFlag ? 1.0f : -1.0f);
    const Position at = getPosition();
    setPosition({at.x + (fromLeftFlag ? -kWalkInOffset : kWalkInOffset), at.y});
    setState(kTavessaState_EnterRun, false);
}

void Tavessa::arriveVertically(bool flag)
{
    collisionCategory = 0;
    touchMask = 0;
    disableGravity();
    confinedToCamera = 0;
    setFacing(flag ? 1.0f : -1.0f);
    // The global flag chooses the direction and is cleared when it selects EnterUp, so later
    // arrivals default to EnterDown. Here, flag only sets the facing.
    if (Global::getExitDirectionFlag())
    {
        Global::setExitDirectionFlag(0);
        setState(kTavessaState_EnterUp, false);
        return;
    }
    setState(kTavessaState_EnterDown, false);
}

void Tavessa::arriveOnRope(bool up)
{
    // Unlike the other arrivals, this one sets collision category 2 and touch mask 1 and leaves
    // gravity alone.
    collisionCategory = 2;
    touchMask = 1;
    confinedToCamera = 0;
    setFacing(1.0f);
    climbProbe = 1;
    snapToLadder();
    ropeGraceA = 0;
    setState(kTavessaState_Rope, false);
    (up ? climbOutUp : climbOutDown) = 1;
    arrivedOnRope = 1;
}

bool Tavessa::isInRoomTransition() const
{
    // This depends on the state enum order: every state numbered from EnterStand to ExitRun
    // counts. A state inserted inside that range would count too.
    return state == kTavessaState_Dead || state == kTavessaState_PitFall ||
           (state >= kTavessaState_EnterStand && state <= kTavessaState_ExitRun);
}

bool Tavessa::isPassingThroughExit() const
{
    // On a rope, only a climb-out flag set by exitVertically or arriveOnRope makes her count as
    // passing through an exit.
    if (state == kTavessaState_Rope)
        return climbOutUp != 0 || climbOutDown != 0;
    return isAnyOf(state, {kTavessaState_ExitRun, kTavessaState_ExitDown, kTavessaState_ExitUp});
}

bool Tavessa::canTakeExit() const
{
    return state != kTavessaState_Restore && getAnimSequencer().getState() != kTavessaAnim_KnockdownGetup;
}

bool Tavessa::isInAirborneAnim() const
{
    // This checks the current animation, not the state.
    return isAnyOf(getAnimSequencer().getState(),
                   {kTavessaAnim_JumpTuckHold, kTavessaAnim_CannonJump, kTavessaAnim_DownThrust, kTavessaAnim_HatStart,
                    kTavessaAnim_HatGlide, kTavessaAnim_HatRemove, kTavessaAnim_PistolShotJump,
                    kTavessaAnim_BackdashStart, kTavessaAnim_BackdashHold, kTavessaAnim_BackdashEnd,
                    kTavessaAnim_HeavyKick, kTavessaAnim_Fall, kTavessaAnim_Knockdown, kTavessaAnim_Recover,
                    kTavessaAnim_JumpWhip, kTavessaAnim_Whip, kTavessaAnim_DuckWhip, kTavessaAnim_WallHitHold});
}
