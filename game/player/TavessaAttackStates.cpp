// The attack states: the three whips, the two pistol shots, the down thrust and the lamp.
#include "game/player/Tavessa.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/entity/EntityServices.h"
#include "game/world/CameraShake.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{

constexpr const char* kParticleTexture = "FX_iceblock_particle01.texture";
// The depth a down thrust may reach below the water surface before she swims.
constexpr float kThrustWaterDepth = 7.5f;
// The sideways speed of each water burst; the vertical speed comes from the caller.
constexpr float kThrustSideSpeed = 3.4375f;
// The small random sideways drift given to a down-thrust bounce.
constexpr float kBounceDrift = 0.01875f;
// 1.45 pixels per frame.
constexpr float kSmokeSpeed = 1.45f / 16.0f;

// Two bursts of the down thrust's water particles, one to each side, a tile below her.
void thrustWaterBursts(Tavessa& t, uint8_t count, float vy)
{
    const Drawable::Position at = t.getPosition();
    // One burst moves right and one left, at the same count and vertical speed.
    for (const float side : {1.0f, -1.0f})
        EntityServices::get().makeGenericParticles(t.getPlane(), at.x, at.y - 1.0f, 0.5f, 0.5f,
                                                   side * kThrustSideSpeed, vy, count, kParticleTexture, 1, 0.5f,
                                                   6200.0f);
}

// One puff of smoke drawn in towards the lamp at c.
void lampSmokePuff(Tavessa& t, Drawable::Position c)
{
    // The puff starts up to 6 units off the lamp on each axis and moves straight at it at
    // kSmokeSpeed. An offset of (3, 4) has length 5 and gives a velocity of (-0.6, -0.8) ×
    // kSmokeSpeed.
    const float x = c.x + Zentrel::randomFloatRange(-6.0f, 6.0f);
    const float y = c.y + Zentrel::randomFloatRange(-6.0f, 6.0f);
    Drawable* puff =
        EntityServices::get().makeEffectPlayer(t.getPlane(), x, y, "Smoke.anim", 5, t.getFacing(), true, 0.25f, false);
    if (!puff)
        return;
    const float dx = c.x - x;
    const float dy = c.y - y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A puff that lands exactly on the centre has no direction and stays put, which avoids
    // dividing by zero.
    if (length > 0.0f)
        puff->setVelocityXY(dx / length * kSmokeSpeed, dy / length * kSmokeSpeed);
    EntityServices::get().setEffectFade(*puff, 0.15f);
    puff->setScale(0.25f);
}

} // namespace

// Every whip frame: the impact timer runs on, and once the swing has lasted the
// repeat time of her whip level another whip may start.
void Tavessa::allowWhipRepeat()
{
    Global::updateImpactTimer(true);
    // A whip level beyond the table uses the table's last entry.
    const uint16_t level = std::min<uint16_t>(getWhipLevel(), std::size(whipRepeatTicks) - 1);
    if (stateTicks >= whipRepeatTicks[level])
        actionMask |= kTavessaAction_Attack;
}

Tavessa::BlockEnd Tavessa::updateWhipState()
{
    allowWhipRepeat();
    if (getAnimSequencer().isFinished())
        queuedState = kTavessaState_Idle;
    followSlope();
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateJumpWhipState()
{
    // A whip does not prolong the jump boost.
    if (stateTicks >= tunables.AnalogJumpMinTicks)
        actionMask |= kTavessaAction_JumpBoostOver;
    allowWhipRepeat();
    if (getAnimSequencer().isFinished())
    {
        // Once the swing ends she falls only if her vertical speed is at most 0.05; otherwise she
        // holds the tuck frame while still rising.
        if (getVelocityY() <= 0.05f)
            queuedState = kTavessaState_Fall;
        else
            getAnimSequencer().requestState(kTavessaAnim_JumpTuckHold, 0);
        return BlockEnd::Normal;
    }
    if (isOnGround())
    {
        // The swing goes on as a standing whip, its timing kept.
        carriedWhipTicks = static_cast<int32_t>(stateTicks);
        setState(kTavessaState_Whip, false);
        // Clearing the queued state and skipping transitions stops the whip's own queued state
        // from overriding the switch.
        queuedState = -1;
        return BlockEnd::SkipTransitions;
    }
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateDuckWhipState()
{
    allowWhipRepeat();
    const bool finished = getAnimSequencer().isFinished();
    if (finished)
        queuedState = kTavessaState_Duck;
    BlockEnd end = BlockEnd::Normal;
    // On the first frame of jump: drop through when possible, otherwise rise into a jump whip with
    // the swing time carried over.
    if (input(kInputJump) == 1)
    {
        if (canDropThrough())
        {
            setState(kTavessaState_Fall, false);
            dropThrough(6);
        }
        else if (canStandUp())
        {
            carriedWhipTicks = static_cast<int32_t>(stateTicks);
            setState(kTavessaState_JumpWhip, false);
        }
    }
    else if (input(kInputDown) <= 0 && !finished && canStandUp())
    {
        carriedWhipTicks = static_cast<int32_t>(stateTicks);
        setState(kTavessaState_Whip, false);
        queuedState = -1;
        end = BlockEnd::SkipTransitions;
    }
    followSlope();
    return end;
}

Tavessa::BlockEnd Tavessa::updatePistolState()
{
    // Waits until the sequencer has both finished and settled, and then allows running again.
    if (getAnimSequencer().isFinishedAndSettled())
    {
        actionMask |= kTavessaAction_Run;
        queuedState = kTavessaState_Idle;
    }
    followSlope();
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateJumpPistolState()
{
    if (getAnimSequencer().isFinishedAndSettled())
    {
        // At the end she lands in idle or falls. Touching ground mid-shot switches to the ground
        // pistol state instead.
        setState(isOnGround() ? kTavessaState_Idle : kTavessaState_Fall, true);
        return BlockEnd::Return;
    }
    if (isOnGround())
        setState(kTavessaState_Pistol, true);
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateDownThrustState()
{
    // Twice the fall acceleration, up to the fastest fall.
    setVelocityY(std::max(getVelocityY() + getGravity(), -maxFallSpeed));

    // Same 0, 2, 1 countdown as the charged run: an afterimage every third frame.
    if (trailTicks != 0)
    {
        --trailTicks;
    }
    else
    {
        trailTicks = 2;
        const Position at = getPosition();
        if (Drawable* image = EntityServices::get().makeAfterImage(getPlane(), at.x, at.y, kAnimFile, 2, getFacing(),
                                                                   true, 1.0f / 3.0f, "DownThrust", 0))
        {
            EntityServices::get().markAfterImageHideable(*image);
            EntityServices::get().setEffectFade(*image, 0.12f);
        }
    }

    if (inWater)
    {
        // The water carries 65 % of a gravity step.
        addVelocityY(-0.65f * getGravity());
        // The first frame in water makes the big burst and records the entry height that the depth
        // check measures from.
        if (waterEntryY == kNoWaterEntryY)
        {
            thrustWaterBursts(*this, 10, 0.0f);
            waterEntryY = getPosition().y;
        }
        // She swims once she is 7.5 below the entry point, or once she has slowed to -0.2 or less,
        // or on ground or a pending bounce.
        if (std::fabs(getPosition().y - waterEntryY) >= kThrustWaterDepth || getVelocityY() >= -0.2f)
            setState(kTavessaState_Swim, false);
        if (groundTile != 0 || bouncePending)
            setState(kTavessaState_Swim, false);
        // Bubble bursts on every third frame while submerged.
        if (thrustBubbleTicks != 0)
        {
            --thrustBubbleTicks;
        }
        else
        {
            thrustWaterBursts(*this, 5, 0.9375f);
            thrustBubbleTicks = 2;
        }
        return BlockEnd::Normal;
    }

    // Ground or platform contact lands her only after the whip-block delay from onAttackLanded has
    // run out.
    if ((groundTile != 0 || getPlatformContact() != 0) && thrustHitTicks == 0)
    {
        const Position at = getPosition();
        if (Snd::exists())
        {
            Snd::VoiceHandle ignored = 0;
            Snd::playSoundAt(&ignored, at.x, at.y, "enemy_stomp", 20, 1, 1.0f, -1.0f);
        }
        if (CameraShake* shake = getWorld()->getCameraShake())
            shake->dy += 0.9f;
        // On solid ground she stops dead into idle; on a platform she takes its carry velocity and
        // lands.
        if (getPlatformContact() == 0)
        {
            setVelocityXY(0.0f, 0.0f);
            setState(kTavessaState_Idle, true);
        }
        else
        {
            setVelocity(getCarryVelocity());
            setState(kTavessaState_Land, true);
        }
        bouncePending = 0;
        Global::setMagicStreak(0);
    }
    else if (bouncePending)
    {
        setState(kTavessaState_Jump, true);
        bounced = 1;
        bouncePending = 0;
        setVelocityX(Zentrel::randomIntRange(0, 10) % 2 != 0 ? kBounceDrift : -kBounceDrift);
    }
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateLampState()
{
    World& world = *getWorld();
    // A running cutscene ends the lamp at once.
    if (world.cutsceneCount != 0)
    {
        setState(kTavessaState_Idle, false);
    }
    else
    {
        Rect box;
        getCollisionBox(box, kBoxOther);
        const Vec2 centre = box.getCenter();
        // Without an other-box, the lamp is taken as 1.2 above her position.
        const Position c = box.hasArea() ? Position{centre.x, centre.y} : Position{getPosition().x, getPosition().y + 1.2f};
        const uint32_t frame = Global::getFrameCount();
        // Each test adds one puff: frame 30 gives 3, frames 10 and 15 give 2, frame 5 gives 1, and
        // frames not divisible by 5 give none.
        const int puffs = (frame % 10 == 0) + (frame % 5 == 0) + (frame % 15 == 0);
        for (int i = 0; i < puffs; ++i)
            lampSmokePuff(*this, c);
        // Let go in this frame: the counter is 0 after a frame that held the button
        // (a history nobody wrote, all zeros, lets go of nothing).
        if (input(kInputLamp) == 0 && inputBack(kInputLamp, 1) > 0)
            setState(kTavessaState_Idle, false);
    }
    // Falling at 0.0625 or faster with no platform ends the lamp in a fall, even after the idle
    // switch above.
    if (getVelocityY() <= -0.0625f && getPlatformContact() == 0)
        setState(kTavessaState_Fall, false);
    followSlope();
    return BlockEnd::Normal;
}
