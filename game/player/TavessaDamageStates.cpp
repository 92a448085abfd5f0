// The damage and death states and the shared respawn sequence.
#include "game/player/Tavessa.h"

#include "game/app/Global.h"
#include "game/app/Transition.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"

#include <cstdint>
#include <limits>

namespace
{

// Frames of a death before the game ends.
constexpr uint16_t kDeathFrames = 250;
// The hold counter value below which the room runs again under the dark screen.
constexpr uint8_t kRunAgainBelow = 30;

} // namespace

Tavessa::BlockEnd Tavessa::updateHurtState()
{
    // Nothing happens until the hurt animation has finished and settled.
    AnimSequencer& sequencer = getAnimSequencer();
    if (!sequencer.isFinishedAndSettled())
        return BlockEnd::Normal;
    conveyorOn = 1;
    // Water takes priority, then a ducking hit, which returns her to Duck.
    if (inWater)
    {
        setState(kTavessaState_Swim, false);
        return BlockEnd::Normal;
    }
    enableGravity();
    if (sequencer.getState() == kTavessaAnim_DuckHit)
    {
        setState(kTavessaState_Duck, false);
        return BlockEnd::Normal;
    }
    // The common transitions may still send her walking or falling first.
    queuedState = kTavessaState_Idle;
    // Climbing is blocked while running and falling are allowed, so the common transitions can end
    // the hurt state.
    actionMask &= ~uint32_t(kTavessaAction_Climb);
    actionMask |= kTavessaAction_Run | kTavessaAction_Fall;
    return BlockEnd::Normal;
}

// Each frame she is frozen in place, has no gravity, collides with nothing and cannot be carried.
Tavessa::BlockEnd Tavessa::updateDeadState()
{
    setVelocityXY(0.0f, 0.0f);
    setGravity(0.0f);
    disableGravity();
    collisionCategory = 0;
    touchMask = 0;
    conveyorOn = 0;
    touchEnabled = 0;
    setCarryOff(true);
    // The burst plays only on the first tick, with 40 loops, because deathTicks is incremented
    // after this check.
    if (deathTicks == 0)
        spawnDeathBurst(40);
    setAlpha(0.0f);
    // Held at its top: a wrapped count would show the burst again.
    if (deathTicks < std::numeric_limits<uint16_t>::max())
        ++deathTicks;
    // After 250 frames, with no fade running, the game-over request is made. restartAfterFall
    // returns early while her death voice is still playing, so the request is retried each frame.
    if (deathTicks >= kDeathFrames && !Transition::isFading())
        restartAfterFall(false);
    return BlockEnd::Normal;
}

// Runs in three steps. After more than 30 state ticks, the screen fades out and fadeStarted is
// set. Once it has fully faded with no hold running, restartAfterFall decides whether she
// survives. A survival sets hold to 50, which then counts down one per frame.
void Tavessa::runRespawnSequence()
{
    World& world = *getWorld();
    uint8_t& fadeStarted = pitTimers[0];
    uint8_t& hold = pitTimers[1];
    if (Transition::isFadedOut() && fadeStarted != 0 && hold == 0)
    {
        // She survives when the pit cost leaves her some health, or when she has a potion and
        // neither clip flag is set. In the potion case, applyPendingPitDamage later uses the
        // potion once she is idle.
        const bool lethal = Global::getHealth() <= getDeathPitDamage();
        if (findEmergencyPotionSlot() >= 0 && !useNClips && !useGClips)
            restartAfterFall(true);
        else
            restartAfterFall(!lethal);
    }
    else if (hold != 0)
    {
        // The screen is kept dark on every held frame.
        Transition::set(0.0f, 0.0f);
        --hold;
        // With hold at 50, frames 49 to 30 only keep the screen dark. From 29 downward the room
        // runs again, and at 0 the screen fades in, she returns to the hit list and goes to Idle.
        if (hold < kRunAgainBelow)
        {
            // The room runs again while the screen stays dark.
            Transition::fadeIn();
            world.scriptedFade = 0;
            Transition::hold();
        }
        if (hold == 0)
        {
            Transition::fadeIn();
            world.scriptedFade = 0;
            addToHitList();
            setState(kTavessaState_Idle, false);
        }
    }
    if (stateTicks > 30 && fadeStarted == 0)
    {
        fadeStarted = 1;
        world.scriptedFade = 1;
        Transition::fadeOut();
    }
}

Tavessa::BlockEnd Tavessa::updatePitFallState()
{
    // She has no sideways motion and no platform contact while falling into the pit.
    velocity.x = 0.0f;
    setPlatformContact(0);
    // She stops just below the view.
    if (getGravity() != 0.0f && !isOnScreen())
    {
        setGravity(0.0f);
        setVelocityXY(0.0f, 0.0f);
        setKnockback(0.0f, 0.0f);
    }
    runRespawnSequence();
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateHazardRespawnState()
{
    // She is held in place where the hazard caught her, with no conveyor push and no carrying.
    setCarryOff(true);
    conveyorOn = 0;
    setVelocityXY(0.0f, 0.0f);
    setGravity(0.0f);
    runRespawnSequence();
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateHazardDeathState()
{
    setCarryOff(true);
    setVelocityXY(0.0f, 0.0f);
    setGravity(0.0f);
    // The level starts again from its door 0.
    if (stateTicks > 80)
        teleportPlayer(0, 0, getWorld()->getLevelName().c_str());
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateStaggerState()
{
    // Every button pressed this frame counts, several in one frame each.
    for (int32_t word = 0; word < kInputWordCount; ++word)
        if (input(static_cast<InputWord>(word)) == 1 && staggerPresses < std::numeric_limits<uint16_t>::max())
            ++staggerPresses;
    // The timing uses the animation's ticks, not stateTicks.
    const uint32_t ticks = getAnimSequencer().getStateTicks();
    // Hidden inside whatever caught her.
    if (ticks >= 20)
        setAlpha(0.0f);
    // She breaks free after 320 animation ticks or after 10 button presses, whichever comes first.
    if (ticks >= 320 || staggerPresses >= 10)
        setState(kTavessaState_Hurt, false);
    // Clearing the queued state and skipping the common transitions means nothing but the two
    // exits above can leave this state.
    queuedState = -1;
    return BlockEnd::SkipTransitions;
}

Tavessa::BlockEnd Tavessa::updateKnockdownState()
{
    const World& world = *getWorld();
    AnimSequencer& sequencer = getAnimSequencer();
    const Position p = getPosition();
    // Water one unit above her position turns the knockdown into Swim.
    if (world.isWaterAt(p.x, p.y + 1.0f))
    {
        setState(kTavessaState_Swim, false);
        return BlockEnd::Normal;
    }
    // Wall codes outside 0..255 count as impassable and stop her sideways motion.
    if (wallTile < 0 || wallTile > 255 || !World::isPassableTileType(static_cast<uint8_t>(wallTile)))
        velocity.x = 0.0f;
    const bool pressed = input(kInputAttack) == 1 || input(kInputJump) == 1;
    // A quick recovery needs an attack or jump press more than 15 ticks into the knockdown
    // animation, with upgradeB set and useGClips off.
    if (pressed && sequencer.getState() == kTavessaAnim_Knockdown && sequencer.getStateTicks() > 15 && !useGClips &&
        upgradeB)
        setState(kTavessaState_Recover, false);

    // Conveyors, platforms and quicksand all count as ground. On the first grounded frame her
    // sideways speed drops to 0 and the get-up animation starts; when it finishes, she goes to
    // Idle.
    const bool grounded = onConveyor || groundTile != 0 || getPlatformContact() != 0 || quicksandLevel != 0;
    if (grounded)
    {
        velocity.x *= 0.5f;
        if (sequencer.getState() != kTavessaAnim_KnockdownGetup)
        {
            velocity.x = 0.0f;
            sequencer.requestState(kTavessaAnim_KnockdownGetup, 0);
            actionMask |= kTavessaAction_Fall;
            stopVoice();
            if (Snd::exists())
                Snd::playRandomSound(&voice, "vo_t_land", 5, 20, 1, 1.0f, 0.0f, -1.0f);
        }
        else if (sequencer.isFinished())
        {
            setState(kTavessaState_Idle, false);
        }
    }

    // Ice under her, also in the air: the first cell below that is not passable.
    for (int32_t i = 0; i < 16; ++i)
    {
        // Steps of 1/16 cover 0 to 15/16 of a unit below her position.
        const uint8_t code = world.getTileAt(p.x, p.y - float(i) / 16.0f);
        if (World::isPassableTileType(code))
            continue;
        if (code == kTile_IceSlopeDownUpper || code == kTile_IceSlopeDownLower)
        {
            onIceSlope = 1;
            iceSlopeRising = 0;
        }
        else if (code == kTile_IceSlopeUpUpper || code == kTile_IceSlopeUpLower)
        {
            onIceSlope = 1;
            iceSlopeRising = 1;
        }
        break;
    }
    // onIceSlope may still be set from an earlier frame, not only by the probe above.
    if (onIceSlope)
        setState(kTavessaState_IceSlide, false);
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateRecoverState()
{
    const World& world = *getWorld();
    // The slope is followed before any tile is probed at the new position.
    followSlope();
    const Position p = getPosition();
    if (world.isWaterAt(p.x, p.y + 1.0f))
    {
        setState(kTavessaState_Swim, false);
        return BlockEnd::Normal;
    }
    // The isTile27At test one unit above her position sends her to Fall.
    if (world.isTile27At(p.x, p.y + 1.0f))
    {
        setState(kTavessaState_Fall, false);
        return BlockEnd::Normal;
    }
    const bool finished = getAnimSequencer().isFinished();
    // The ice slide wins over standing up, standing up over falling.
    if (onIceSlope)
        setState(kTavessaState_IceSlide, false);
    else if (finished && (groundTile != 0 || getPlatformContact() != 0))
        setState(kTavessaState_Idle, false);
    else if (finished && velocity.y <= 0.1f)
        setState(kTavessaState_Fall, false);
    return BlockEnd::Normal;
}
