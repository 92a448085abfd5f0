/*
 * The tank driver's per-frame behaviour. tick is registered on the world's process at construction
 * and moves him along thrown, landed, tantrum, getting up, dusting and running by watching the
 * animation's end. InitState sets each state's velocity, animation, sound and hit-list membership.
 * animStateFactory builds the segments that InitState requests by number. While the tank lives,
 * his hits go to its damage callback; liveTank drops both the tank pointer and the callback once
 * the world no longer reports the tank alive. In the outro he stays out of the hit list, and only
 * the shared frame countdown ends his tantrum.
 */
#include "game/bosses/AmmoVarlot.h"

#include "engine/Audio/Audio.h"
#include "game/app/Global.h"
#include "game/bosses/TankBoss.h"
#include "game/effects/GenericParticles.h"
#include "game/world/World.h"

#include <cmath>

namespace
{

constexpr uint16_t kCategory = 4;
constexpr uint16_t kTouchMask = 0x0103;
// An ice burst: two sprays of particles, one to each side.
constexpr float kBurstSpread = 0.5f;
// The x velocity is mirrored for each of the two sprays in iceBursts; the y velocity is shared.
constexpr float kBurstVelocityX = 0.9375f;
constexpr float kBurstVelocityY = 1.59375f;
constexpr uint8_t kBurstCount = 20;
constexpr const char* kBurstTexture = "FX_iceblock_particle01.texture";
constexpr int32_t kBurstDepth = 6200;

} // namespace

AmmoVarlot::AmmoVarlot(Plane* plane, float x, float y, AutoStart* record)
    : Enemy(plane, Position{x, y}, record),
      tickNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&AmmoVarlot::tick>(this))
{
    // The sequencer calls animStateFactory for each animation state requested; he starts in
    // kStateThrown.
    setUpClass(kEntityType, "Varlot.anim",
               AnimSequencer::StateFactory::bind<&AmmoVarlot::animStateFactory>(this), {}, kStateThrown);
    setCollisionCategory(kCategory);
    setCollisionMask(kTouchMask);
    hp = kHitPoints;
    floatsWhenKilled = 1;
    // He cannot be hit in flight; landing or a tantrum adds him to the hit list unless it is the
    // outro.
    removeFromHitList();
    turned = false;
    setDepth(kDepth);
    gatedByScene = 0;
}

AmmoVarlot::~AmmoVarlot()
{
    tank = nullptr;
}

void AmmoVarlot::attachToTank(DamageCallback callback, TankBoss* owner, bool thrownInOutro)
{
    damageCallback = callback;
    tank = owner;
    outro = thrownInOutro;
    setState(kStateThrown, false);
}

// Clearing the callback as well stops onHurt from forwarding damage to a tank that has gone.
TankBoss* AmmoVarlot::liveTank()
{
    if (tank && !getWorld()->isObjectAlive(tank))
    {
        tank = nullptr;
        damageCallback.clear();
    }
    return tank;
}

void AmmoVarlot::onHurt(HitInfo hit)
{
    // Damage reaches the tank only while a callback is set and the tank is alive; the base
    // handling runs in every case.
    if (damageCallback && liveTank())
        damageCallback(hit.damage);
    Enemy::onHurt(hit);
}

void AmmoVarlot::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateIdle:
        anim.requestState(kAnimIdle, 0);
        break;
    // A hit during the tantrum returns him to kStateTantrum, and the tantrum animation is
    // requested only if it is not already the requested one, so it is not restarted. A previous
    // state of kStateHurt itself also falls back to the tantrum.
    case kStateHurt:
    {
        // Back to where the hit found him, without entering that state again.
        const int32_t back = getPreviousState() == kStateHurt ? kStateTantrum : getPreviousState();
        setState(back, false);
        stateChanged = 0;
        if (back == kStateTantrum && anim.getRequestedState() != kAnimTantrum)
            anim.requestState(kAnimTantrum, 0);
        break;
    }
    case kStateThrown:
        setVelocityXY(kThrownVelocityX, kThrownVelocityY);
        anim.requestState(kAnimFlying, 0);
    {
        Snd::VoiceHandle voice = 0;
        Snd::playSound(&voice, "gesture_confused", 10, 1, 1.0f, 0.0f, -1.0f);
    }
        break;
    case kStateLanded:
        if (outro)
            removeFromHitList();
        else
            addToHitList();
        setVelocityXY(0.0f, 0.0f);
        anim.requestState(kAnimLanding, 0);
        playSoundHere("foley_stomp_med");
        break;
    case kStateTantrum:
        if (outro)
            removeFromHitList();
        else
            addToHitList();
        anim.requestState(kAnimTantrum, 0);
        break;
    case kStateGettingUp:
        removeFromHitList();
        anim.requestState(kAnimGettingUp, 0);
        break;
    case kStateDusting:
        anim.requestState(kAnimBrush, 0);
        break;
    // Running reverses his facing and gives run() 150 ticks once he has turned back.
    case kStateRunning:
        jumping = false;
        setFacing(-getFacing());
        stateTimer = kRunTicks;
        anim.requestState(kAnimRun, 0);
        break;
    default:
        break;
    }
}

void AmmoVarlot::tick()
{
    // liveTank may null the tank, and the short-circuit then stops isDestroyed being called on a
    // null pointer.
    if (tank && (!liveTank() || tank->isDestroyed()))
    {
        // A gone tank counts as destroyed.
        tank = nullptr;
        die();
        removeSelf();
        return;
    }
    // Any nonzero countdown, in any state, sends him to get up with gravity off. Resetting it to 0
    // makes each setting act once.
    if (Global::getFrameCountdown() != 0)
    {
        setGravity(0.0f);
        setState(kStateGettingUp, false);
        Global::setFrameCountdown(0);
        return;
    }
    const int32_t state = getState();
    // When he cannot be active, only the flight, the landing and the whole outro keep running, so
    // a throw always ends on the ground.
    if (!canBeActive() && state != kStateThrown && state != kStateLanded && !outro)
        return;
    AnimSequencer& anim = getAnimSequencer();
    switch (state)
    {
    case kStateThrown:
        if (getGroundTile() != 0)
            setState(kStateLanded, false);
        break;
    case kStateLanded:
        if (anim.isFinished())
            setState(kStateTantrum, false);
        break;
    case kStateTantrum:
        // In the outro the tantrum never ends here; only the frame countdown above moves him on.
        if (anim.isFinished() && !outro)
            setState(kStateGettingUp, false);
        break;
    case kStateGettingUp:
        if (anim.isFinished())
            setState(outro ? kStateIdle : kStateDusting, false);
        break;
    case kStateDusting:
        if (anim.isFinished())
            setState(kStateRunning, false);
        break;
    case kStateRunning:
        run();
        break;
    default:
        break;
    }
}

// First phase: he runs at kRunSpeed until he is more than 4.8 right of the tank, then flips and
// sets turned. The timer does not count down before that.
void AmmoVarlot::run()
{
    // Without his tank he runs on until his time is up.
    const float tankX = tank ? tank->getPosition().x : getPosition().x;
    const float x = getPosition().x;
    if (!turned)
    {
        if (tank && x > tankX + kTurnDistance)
        {
            setFacing(-getFacing());
            turned = true;
        }
        else
            setVelocityXY(kRunSpeed, 0.0f);
        return;
    }
    // For example, 150 turned ticks with no boarding end in an ice burst and his removal.
    if (stateTimer != 0)
        --stateTimer;
    if (stateTimer == 0)
    {
        iceBursts();
        removeSelf();
    }
    // Within 0.3 of the tank's x he boards: the tank's driverReturned is set, and he bursts and is
    // removed.
    if (tank && std::fabs(x - tankX) < kBoardDistance)
    {
        tank->driverReturned = 1;
        iceBursts();
        removeSelf();
    }
    // The first turned tick launches the jump and stops the scurry sound started with the run
    // animation. Each later tick adds gravity × -0.065 to his vertical velocity.
    if (jumping)
        addVelocityY(getGravity() * kJumpLift);
    else
    {
        setVelocityXY(kJumpVelocityX, kJumpVelocityY);
        getAnimSequencer().requestState(kAnimJump, 0);
        jumping = true;
        if (Zentrel::Audio::isVoicePlaying(&scurryVoice))
            Zentrel::Audio::stopVoice(&scurryVoice);
    }
}

// Two sprays of 20 particles at his position, one with x velocity 0.9375 and one with -0.9375.
void AmmoVarlot::iceBursts()
{
    const Position& at = getPosition();
    for (const float side : {1.0f, -1.0f})
        new GenericParticles(getPlane(), at.x, at.y, kBurstSpread, kBurstSpread, side * kBurstVelocityX,
                             kBurstVelocityY, kBurstCount, kBurstTexture, 1, 0.25f, kBurstDepth);
}

// Each animation state gets one segment. The fight's tantrum plays kTantrumPasses (4) times, so
// tick can see it finish; the outro's tantrum gets -1, like the idle and the run. Landing and
// getting up share frame 14 of "Flop".
void AmmoVarlot::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    Zentrel::Render::Anim* a = getAnim();
    switch (state)
    {
    case kAnimIdle:
        sequencer->addSegment(AnimSegment(a, "Idle", kAnimSpeed, -1), 0);
        break;
    case kAnimFlying:
        sequencer->addSegment(AnimSegment::frameRange(a, "Flop", 1, 6, kAnimSpeed, -1), 0);
        break;
    case kAnimLanding:
        sequencer->addSegment(AnimSegment::frameRange(a, "Flop", 7, 14, kAnimSpeed, 1), 0);
        break;
    case kAnimTantrum:
        sequencer->addSegment(AnimSegment::frameRange(a, "Tantrum", 0, 8, kAnimSpeed, outro ? -1 : kTantrumPasses),
                              0);
        break;
    case kAnimGettingUp:
        sequencer->addSegment(AnimSegment::fromFrame(a, "Flop", 14, kAnimSpeed, 1), 0);
        break;
    case kAnimBrush:
        sequencer->addSegment(AnimSegment(a, "Brush", kAnimSpeed, 1), 0);
        break;
    case kAnimRun:
        sequencer->addSegment(AnimSegment(a, "Walk", kAnimSpeed, -1), 0);
    {
        const Position& at = getPosition();
        // The voice is kept in scurryVoice so that run() can stop it at the jump.
        Snd::playSoundAt(&scurryVoice, at.x, at.y, "enemy_move_small_scurry", 10, 1, 1.0f, -1.0f);
    }
        break;
    case kAnimWalk:
        sequencer->addSegment(AnimSegment(a, "Walk2", kAnimSpeed, -1), 0);
        break;
    case kAnimJump:
        sequencer->addSegment(AnimSegment(a, "Jump", kAnimSpeed, -1), 0);
        break;
    default:
        // An animation state without a case here is fatal.
        animStateFactoryFatal("AmmoVarlot", uint32_t(state));
    }
}
