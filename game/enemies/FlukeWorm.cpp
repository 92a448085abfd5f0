/*
 * Drives the worm through a loop of five states: hidden until the heroine comes within range, a
 * short alert, a rise to one of three heights, one spit, and a sink back to its hidden height.
 * tick only watches for the condition that ends each state, and InitState, run on each setState,
 * sets the speed, animation and timer for the new one. With gravity at zero, vertical velocity
 * alone moves it, and arrival is judged by comparing the body box's top with baseHeight or
 * targetHeight. The spit comes from the animation's frame event through onAnimEvent, which builds
 * a projectile from the shared shot parameters.
 */
#include "game/enemies/FlukeWorm.h"

#include "engine/Core/Random.h"
#include "game/effects/Projectile.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>

namespace
{
constexpr float kFlukeWormAnimSpeed = 0.25f;
constexpr int32_t kFlukeWormSpitFrame = 3;
// The resting height, baseHeight, lies this far above the placed point, and the rise heights and
// the hidden height are both measured from it.
constexpr float kBaseLift = 1.25f;
// The hidden top sits this far below the base height.
constexpr float kHiddenDrop = 0.2f;
constexpr float kHiddenTopOffset = 1.05f;
constexpr float kArrival = 0.2f;
constexpr float kMouthReach = 1.0f;
constexpr float kShotDirection = 1.5f;
constexpr int16_t kFlukeWormHitPoints = 5;
constexpr int32_t kSpitSoundPriority = 15;
constexpr int32_t kRiseDraws = 100;
constexpr uint16_t kHiddenTicksMin = 100;
constexpr uint16_t kHiddenTicksMax = 200;
// The shot carries the vomit's type as its attacker.
constexpr int32_t kShotAttackerType = 23;
} // namespace

const ProjectileParams& FlukeWorm::shot()
{
    // Built once, on the first call, and then shared by every worm's shot.
    static const ProjectileParams params = [] {
        ProjectileParams p;
        p.animFile = "Flukeworm_Projectile.anim";
        p.clipSpeed = 0.5f;
        p.speed = 0.09375f;
        p.flags = kProjectileFlag_NoGravity;
        p.lifetime = 1000;
        p.category = 0x8;
        p.mask = 0x3;
        p.attack = {60, 1, 2, 1, 0, kShotAttackerType, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};
        return p;
    }();
    return params;
}

FlukeWorm::FlukeWorm(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      baseHeight(position.y + kBaseLift),
      m_wormTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&FlukeWorm::tick>(this))
{
    setUpClass(kEntityType, "FlukeWorm.anim", AnimSequencer::StateFactory::bind<&FlukeWorm::animStateFactory>(this),
               AnimSequencer::EventHandler::bind<&FlukeWorm::onAnimEvent>(this), kStateHidden);
    setLootTableFromConfig("FlukeWorm_lootTable");
    setGravity(0.0f);
    setCollisionMask(0x2);
    slopesEnabled = 1;
    hp = kFlukeWormHitPoints;
    stateTimer = 0;
    confinedToCamera = 0;
    // Lowered by the body's height, so the start is set by the box's top rather than by the
    // origin.
    setPosition({position.x, position.y - bodyHeight() + kHiddenTopOffset});
    facePlayer(false);
}

FlukeWorm::~FlukeWorm() = default;

void FlukeWorm::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new FlukeWorm(spawn.plane, spawn.position, &spawn.record);
    });
}

void FlukeWorm::takeDamage(HitInfo& hit)
{
    (void)hit;
}

void FlukeWorm::onHurt(HitInfo hit)
{
    (void)hit;
}

void FlukeWorm::onDeathTile() {}

float FlukeWorm::bodyHeight()
{
    Rect body;
    getLocalCollisionBox(body, kBoxBody);
    return body.top - body.bottom;
}

float FlukeWorm::getTop()
{
    Rect body;
    getCollisionBox(body, kBoxBody);
    return body.top;
}

FlukeWorm::Position FlukeWorm::getMouthPosition()
{
    Position mouth;
    getBoxCentre(mouth, kBoxOther);
    mouth.x += getFacing() > 0.0f ? kMouthReach : -kMouthReach;
    return mouth;
}

void FlukeWorm::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateHidden:
        setVelocityY(0.0f);
        anim.requestState(kAnimIdle, 0);
        // It rests between rises; the first one waits only for the heroine.
        if (hasRisen)
            stateTimer = static_cast<uint16_t>(Zentrel::randomIntRange(kHiddenTicksMin, kHiddenTicksMax));
        break;
    case kStateRising:
        hasRisen = 1;
        playSoundHere("enemy_generic_attack_clawrip");
        anim.requestState(kAnimIdle, 0);
        facePlayer(false);
        // The draw modulo 3 picks how far above baseHeight to stop, so the target is 1, 2.2 or 3
        // higher.
        targetHeight = baseHeight + kRiseHeights[Zentrel::randomIntRange(0, kRiseDraws) % 3];
        setVelocityY(kRiseSpeed);
        break;
    case kStateSpitting:
        anim.requestState(kAnimSpit, 0);
        setVelocityY(0.0f);
        break;
    case kStateSinking:
        anim.requestState(kAnimIdle, 0);
        setVelocityY(-kRiseSpeed);
        break;
    case kStateAlerted:
        stateTimer = kAlertTicks;
        break;
    default:
        break;
    }
}

void FlukeWorm::tick()
{
    if (!startActiveTick(true))
        return;
    switch (getState())
    {
    case kStateHidden:
        if (const Creature* heroine = getHeroine(); heroine && stateTimer == 0)
        {
            const Position h = heroine->getPosition();
            const Position p = getPosition();
            // The heroine is measured against the body's top. For example, 5 tiles to the side and
            // 3 above is within the 8 by 4 range and alerts the worm.
            if (std::fabs(h.x - p.x) < kTriggerRangeX && std::fabs(h.y - (p.y + bodyHeight())) < kTriggerRangeY)
                setState(kStateAlerted, false);
        }
        break;
    case kStateAlerted:
        if (stateTimer == 0)
            setState(kStateRising, false);
        break;
    case kStateRising:
        // This uses a tolerance rather than equality, because the top moves in velocity steps and
        // may never land on the target exactly.
        if (std::fabs(getTop() - targetHeight) < kArrival)
            setState(kStateSpitting, false);
        break;
    case kStateSpitting:
        if (getAnimSequencer().isFinished())
            setState(kStateSinking, false);
        break;
    case kStateSinking:
        // Rearranged, this holds while the top lies between baseHeight minus 0.6 and baseHeight
        // minus 0.2. With baseHeight 5, sinking stops once the top is between 4.4 and 4.8.
        if (std::fabs((getTop() + kHiddenDrop) - (baseHeight - kHiddenDrop)) < kArrival)
            setState(kStateHidden, false);
        break;
    default:
        break;
    }
}

void FlukeWorm::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimIdle:
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", kFlukeWormAnimSpeed, -1), 0);
        break;
    case kAnimSpit:
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", kFlukeWormAnimSpeed, 1), 0);
        // The spit happens at frame 3 of the one-shot clip, converted to ticks at the clip's
        // speed. The end of the clip, not this event, moves the worm to sinking.
        sequencer->addFrameEvent(framesToTicks(kFlukeWormSpitFrame, kFlukeWormAnimSpeed), kEventSpit, 0);
        break;
    default:
        break;
    }
}

void FlukeWorm::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    if (id != kEventSpit)
        return;
    playSoundHere("enemy_attack_flare", kSpitSoundPriority);
    const Position mouth = getMouthPosition();
    const float facing = getFacing();
    // The shot starts at the mouth point and is launched level at 1.5 times the facing, with no
    // vertical speed.
    auto* spit = new Projectile(getPlane(), mouth.x, mouth.y, facing * kShotDirection, 0.0f, shot(), false, "", nullptr);
    spit->setFacing(facing);
}
