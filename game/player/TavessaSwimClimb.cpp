// Swimming and the rope in its four modes.
#include "game/player/Tavessa.h"

#include "game/app/Global.h"
#include "game/world/World.h"

namespace
{

// Per frame: a climbing step (1.125 pixels) and a sliding step (2 pixels).
constexpr float kClimbStep = 0.0703125f;
constexpr float kSlideStep = 0.125f;
constexpr int32_t kClimbFrames = 12;
constexpr int32_t kClimbSoundFrame = 7;
// The rope exits hand over to the next room after this many ticks.
constexpr uint32_t kRopeExitTicks = 30;
// Hanging from an object, she stays this far below its position.
constexpr float kMinRidingOffset = 3.0f;

// Held on the climbable column: eased halfway to its centre, no gravity, no
// velocity. Her position.
Tavessa::Position holdOnClimbColumn(Tavessa& t)
{
    Tavessa::Position p = t.getPosition();
    p.x = (t.climbColumnX + p.x) * 0.5f;
    t.setGravity(0.0f);
    t.setVelocityXY(0.0f, 0.0f);
    return p;
}

} // namespace

Tavessa::BlockEnd Tavessa::updateSwimState()
{
    if (!inWater)
    {
        setState(getVelocityY() > 0.0f ? kTavessaState_Jump : kTavessaState_Fall, true);
        return BlockEnd::Normal;
    }
    AnimSequencer& sequencer = getAnimSequencer();
    const float direction = getStickDirection();
    if (sequencer.getState() != kTavessaAnim_SwimStroke)
    {
        if (direction == 0.0f)
        {
            // The paddle pose outlasts the stick by a few frames.
            if (swimStrokeTicks != 0)
                --swimStrokeTicks;
            else
                sequencer.requestState(kTavessaAnim_SwimTread, 0);
        }
        else
        {
            swimStrokeTicks = 10;
            sequencer.requestState(headUnderWater ? kTavessaAnim_SwimPaddle : kTavessaAnim_SwimSurface, 0);
        }
    }

    Position v = getVelocity();
    if (input(kInputJump) == 1 && sequencer.getState() == kTavessaAnim_SwimTread)
    {
        sequencer.setState(kTavessaAnim_SwimStroke, 0);
        v.y += 0.1875f;
    }
    else if (sequencer.getState() == kTavessaAnim_SwimStroke && sequencer.isFinished())
        sequencer.requestState(kTavessaAnim_SwimTread, 0);

    countDownRopeGrace();

    // Whole steps toward half the run speed; the last one may pass it.
    const float target = getStickRunVelocity();
    if (direction > 0.0f && target > v.x)
        v.x += 0.125f;
    else if (direction < 0.0f && v.x > target)
        v.x -= 0.125f;
    setVelocity(v);
    setFacing(direction);
    return BlockEnd::Normal;
}

bool Tavessa::stepRopeClimb(bool& climbSound)
{
    AnimSequencer& sequencer = getAnimSequencer();
    if (sequencer.getState() != kTavessaAnim_RopeClimb)
    {
        sequencer.requestState(kTavessaAnim_RopeClimb, 0);
        return false;
    }
    if (getWorld()->getFrameCounter() % 3 == 0)
    {
        ropeClimbFrame = (sequencer.getFrameInSegment() + 1) % kClimbFrames;
        sequencer.setFrameInSegment(ropeClimbFrame);
        if (ropeClimbFrame == kClimbSoundFrame)
            climbSound = true;
    }
    return true;
}

float Tavessa::climbByStick(bool& climbSound)
{
    AnimSequencer& sequencer = getAnimSequencer();
    if (stickY > 0.5f)
        return stepRopeClimb(climbSound) ? kClimbStep : 0.0f;
    if (stickY < -0.5f)
    {
        sequencer.requestState(kTavessaAnim_RopeSlide, 0);
        return -kSlideStep;
    }
    if (sequencer.getState() == kTavessaAnim_RopeSlide)
        sequencer.requestState(kTavessaAnim_RopeIdle, 0);
    return 0.0f;
}

void Tavessa::updateRopeExit(bool upward, bool& climbSound)
{
    findClimbable(false, 0.0f);
    Position p = holdOnClimbColumn(*this);
    if (!upward)
    {
        p.y -= kSlideStep;
        getAnimSequencer().requestState(kTavessaAnim_RopeSlide, 0);
    }
    else if (stepRopeClimb(climbSound))
        p.y += kClimbStep;
    setPosition(p);

    // Tiles only, no touches, out of the camera's hold.
    collisionCategory = 2;
    touchMask = 1;
    disableGravity();
    confinedToCamera = 0;
    if (stateTicks <= kRopeExitTicks)
        return;

    if (!arrivedOnRope)
    {
        // Leaving: the next room receives her climbing up or sliding down.
        setVelocityXY(0.0f, 0.0f);
        World& world = *getWorld();
        if (world.requestWarp(exitTargetLevel))
            world.warp.door = exitTargetDoor;
        Global::setRopeArrivalMode(upward ? 1 : 0);
        return;
    }
    // Arrived: playable again.
    (upward ? climbOutUp : climbOutDown) = 0;
    arrivedOnRope = 0;
    Global::setArriveOnRope(0);
    Global::setRopeArrivalMode(0);
    hurtCategory |= 1;
    collisionCategory = 2;
    setDepth(6000.0f);
    enableGravity();
    applyPendingPitDamage();
}

void Tavessa::followClimbedObject(bool& climbSound)
{
    auto* object = dynamic_cast<Collidable*>(getWorld()->isObjectAlive(ridingObject));
    if (!object)
    {
        // The object was killed or despawned under her.
        setRidingObject(nullptr);
        climbingObject = 0;
        setState(kTavessaState_Fall, true);
        return;
    }
    setGravity(0.0f);
    setVelocityXY(0.0f, 0.0f);
    climbDirection = {0.0f, 0.0f};
    const float dy = climbByStick(climbSound);
    if (dy != 0.0f)
    {
        if (!ridingOffsetFrozen)
            ridingOffset -= dy;
        climbDirection = {0.0f, dy > 0.0f ? 1.0f : -1.0f};
    }
    if (ridingOffset < kMinRidingOffset)
        ridingOffset = kMinRidingOffset;
    Position centre;
    object->getBoxCentre(centre, kBoxOther);
    setPosition({centre.x, object->getPosition().y - ridingOffset});
}

Tavessa::BlockEnd Tavessa::updateRopeState()
{
    bool climbSound = false;
    if (climbOutUp)
        updateRopeExit(true, climbSound);
    else if (climbOutDown)
        updateRopeExit(false, climbSound);
    else if (climbingObject)
        followClimbedObject(climbSound);
    else
    {
        // A ladder or a rope of the tile map.
        Position p = holdOnClimbColumn(*this);
        const float step = climbByStick(climbSound);
        p.y += step;
        setPosition(p);
        if (findClimbable(false, 0.0f) == 0)
        {
            // At its top she stops: a step up past the end is taken back, so holding up
            // does not drop her back onto it to climb again. Below its bottom, or when
            // it is gone, she falls.
            p.y -= step;
            setPosition(p);
            if (step <= 0.0f || findClimbable(false, 0.0f) == 0)
                setState(kTavessaState_Fall, true);
        }
    }
    if (climbSound)
    {
        Snd::VoiceHandle ignored = 0;
        Snd::playSound(&ignored, "player_climb_rope", 20, 1, 1.0f, 0.0f, -1.0f);
    }
    return BlockEnd::Normal;
}
