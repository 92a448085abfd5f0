/*
 * Runs one arena block through its states on its own process node: waiting a random delay, falling
 * from above its marker, standing as a one-way platform, and broken. InitState places, shows and
 * sounds the block on each entry, and tick advances the current state. While standing, stand
 * checks the dragon's tail box, the heroine's weight and the crack count. The block's spot is the
 * owner's marker at index, and with no owner tick does nothing.
 */
#include "game/bosses/DagronBlock.h"

#include "engine/Core/Random.h"
#include "game/bosses/Dagron.h"
#include "game/bosses/DagronBlockParticles.h"
#include "game/player/Tavessa.h"
#include "game/sound/Snd.h"
#include "game/world/CameraShake.h"
#include "game/world/World.h"

namespace
{

// Falling uses a different depth from every other state; InitState switches between the two.
constexpr int32_t kDepthResting = 5953;
constexpr int32_t kDepthFalling = 5999;
constexpr float kDrawParam = 12.0f;
// The heroine's feet and the block's top reach this much further in the standing test.
constexpr float kStandSlack = 1.0f / 16.0f;
constexpr float kDebrisSpread = 3.0f;
constexpr float kDebrisSpeed = 3.0f / 16.0f;
constexpr float kDebrisLift = 0.25f;

} // namespace

DagronBlock::DagronBlock(Plane* plane, Position position, AutoStart* record)
    : DungeonPlatform(plane, position, record),
      tickNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&DagronBlock::tick>(this))
{
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&DagronBlock::animStateFactory>(this), {});
    removeFromHitList();
    getAnimSequencer().requestState(kAnimIdle, 0);
    getVisible().setDepth(kDepthResting);
    getVisible().setDrawParam(kDrawParam);
    setAlpha(0.0f);
    setEntityType(kEntityType);
    setGravity(0.0f);
    // The room must not despawn it while the dragon holds it.
    despawns = 0;
    // Made broken and out of sight: nothing breaks, so no sound and no shake.
    setState(kStateBroken, true);
    stateChanged = 0;
}

DagronBlock::~DagronBlock() = default;

void DagronBlock::animStateFactory(AnimSequencer* sequencer, int32_t animState)
{
    Zentrel::Render::Anim* a = getAnim();
    switch (animState)
    {
    case kAnimIdle: sequencer->addSegment(AnimSegment(a, "Idle", 1.0f, -1), 0); break;
    case kAnimCrack: sequencer->addSegment(AnimSegment(a, "Crack", 0.0f, 1), 0); break;
    case kAnimBreak: sequencer->addSegment(AnimSegment(a, "Break", 1.0f / 3.0f, 1), 0); break;
    default: break;
    }
}

Drawable::Position DagronBlock::markerPosition() const
{
    // Without an owner the block keeps its own position, so InitState does not move it.
    return owner ? owner->marker(size_t(index)) : getPosition();
}

void DagronBlock::shake(float amount)
{
    if (CameraShake* s = getWorld()->getCameraShake())
        s->dx = s->dy = amount;
}

void DagronBlock::InitState()
{
    // Dropped on every state change and registered again only when standing, so a waiting, falling
    // or broken block carries nothing.
    unregisterPlatform();
    const Position m = markerPosition();
    AnimSequencer& anim = getAnimSequencer();
    switch (state)
    {
    case kStateFalling:
        setPosition({m.x, m.y + kDropHeight});
        // The crack count refills only here, on each new fall, so a block stood on before starts
        // whole again.
        crackCounter = kCrackTicks;
        cracking = false;
        anim.requestState(kAnimIdle, 0);
        setAlpha(1.0f);
        Snd::playOnce("env_metalball_bounce", 15);
        getVisible().setDepth(kDepthFalling);
        break;
    case kStateStanding:
        setPosition({m.x, m.y - kStandDrop});
        anim.requestState(kAnimIdle, 0);
        setAlpha(1.0f);
        crackFrame = 0;
        registerPlatform(kModeOneWayTop);
        Snd::playOnce("explosion_deep", 5);
        getVisible().setDepth(kDepthResting);
        break;
    case kStateBroken:
        // crumbled is set only when the cracks ran out under the heroine; it picks the quieter
        // sound with no shake, and it is cleared so a later smash by the tail shakes again.
        if (crumbled)
        {
            crumbled = false;
            Snd::playOnce("break_stones", 5);
        }
        else
        {
            shake(0.6f);
            Snd::playOnce("stone_crush", 5);
        }
        anim.requestState(kAnimBreak, 0);
        setAlpha(1.0f);
        getVisible().setDepth(kDepthResting);
        break;
    case kStateWaiting:
        setPosition({m.x, m.y + kDropHeight});
        // Each dropped block rolls its own delay, so the three fall at staggered times.
        waitTimer = Zentrel::randomIntRange(0, 60);
        anim.requestState(kAnimIdle, 0);
        setAlpha(0.0f);
        getVisible().setDepth(kDepthResting);
        break;
    default: break;
    }
}

bool DagronBlock::isStoodOn()
{
    Tavessa* heroine = getWorld()->getPlayer();
    // Only a heroine resting on some platform top counts; the boxes then tell whether it is this
    // one.
    if (!heroine || (heroine->getPlatformContact() & kContactOnTop) == 0)
        return false;
    Rect feet;
    heroine->getCollisionBox(feet, kBoxBody);
    // Her feet are lowered and the block's top raised by 1/16, so boxes that merely touch still
    // overlap.
    feet.bottom -= kStandSlack;
    Rect top;
    getCollisionBox(top, kBoxBody);
    top.top += kStandSlack;
    return rectsOverlap(feet, top);
}

void DagronBlock::tick()
{
    if (!owner)
        return;
    switch (state)
    {
    case kStateFalling:
    {
        Position p = getPosition();
        // Worked: from 16 above the marker down to 0.5 below it is 16.5 at 0.5 per tick, some 33
        // ticks; the overshoot is clamped to the floor before it turns standing.
        p.y -= kFallSpeed;
        const float floor = markerPosition().y - kStandDrop;
        if (p.y < floor)
        {
            shake(0.4f);
            p.y = floor;
            setState(kStateStanding, false);
        }
        setPosition(p);
        break;
    }
    case kStateStanding: stand(); break;
    case kStateBroken:
        // The break anim plays out visible, then the block stays hidden until it waits again.
        if (getAnimSequencer().isFinished())
            setAlpha(0.0f);
        break;
    case kStateWaiting:
        if (waitTimer > 0)
            --waitTimer;
        // A timer at zero, a zero roll included, starts the fall on this tick.
        if (waitTimer == 0)
            setState(kStateFalling, false);
        break;
    default: break;
    }
}

void DagronBlock::stand()
{
    // The dragon's death breaks every standing block at once, with the shake and crushing sound of
    // a smash.
    if (ownerDead)
    {
        cracking = true;
        setState(kStateBroken, false);
        return;
    }
    Rect tail;
    owner->getCollisionBox(tail, kBoxAttack);
    const Position p = getPosition();
    // Rect order here is left, right, top, bottom, with y growing upward.
    const Rect block{p.x - kHalfSize, p.x + kHalfSize, p.y + kHalfSize, p.y - kHalfSize};
    if (rectsOverlap(tail, block))
    {
        setState(kStateBroken, false);
        // The debris flies the way the body is turned.
        const float vx = owner->isBodyTurnedLeft() ? -kDebrisSpeed : kDebrisSpeed;
        new DagronBlockParticles(getPlane(), p, kDebrisSpread, {vx, kDebrisLift}, kDebrisCount);
        return;
    }
    const bool stoodOn = isStoodOn();
    // Cracking starts the first time she stands on it and goes on showing after she steps off.
    if (!cracking && stoodOn)
    {
        cracking = true;
        getAnimSequencer().setState(kAnimCrack, 0);
    }
    if (!cracking)
        return;
    // Maps the count onto the crack frames: 200 gives 0, 100 gives 8, 0 gives 16.
    crackFrame = kCrackFrames - int32_t(float(crackCounter) / float(kCrackTicks) * float(kCrackFrames));
    getAnimSequencer().setFrameInSegment(crackFrame);
    // The count runs down only on ticks she stands on it, 200 of them in all; at zero the block
    // crumbles.
    if (crackCounter <= 0)
    {
        crumbled = true;
        setState(kStateBroken, false);
    }
    else if (stoodOn)
        --crackCounter;
}
