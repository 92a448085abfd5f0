/*
 * Runs the bone-throwing skeleton on top of the patrol. A process node watches for the heroine
 * while it idles or walks, then drives a ready, hold and throw cycle that repeats until throwsLeft
 * reaches zero. The throw clip's frame event calls throwBone, which launches a bouncing bone
 * carrying the damage tunable. The death clip ends in a bone explosion, and each walk picks one of
 * three paces from baseWalkSpeed.
 */
#include "game/enemies/Skeleton.h"

#include "engine/Core/Random.h"
#include "game/effects/BoneExplosion.h"
#include "game/effects/EnemySummon.h"
#include "game/sound/Snd.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kSkeletonWalkClipSpeed = 0.5f;
// The hold clip plays three times before the throw.
constexpr int32_t kHoldPasses = 3;
// Index of the box whose centre the bone leaves from.
constexpr uint32_t kBoneBox = 3;
constexpr float kWalkPaces[3] = {1.0f, 1.25f, 1.5f};
} // namespace

const HitInfo Skeleton::kBoneAttack{120, 1, 2, 1, 0, kEntityType, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};

Skeleton::Skeleton(Plane* plane, Position position, AutoStart* record)
    : PatrolEnemy("skeleton_", plane, position, record),
      m_skeletonTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Skeleton::tick>(this))
{
    setUpClass(kEntityType, "Skeleton.anim", AnimSequencer::StateFactory::bind<&Skeleton::skeletonStateFactory>(this),
               AnimSequencer::EventHandler::bind<&Skeleton::onAnimEvent>(this), kStateIdle);
    slopesEnabled = 1;
    loadHp("skeleton_hp");
    loadDamage("skeleton_damage", true);
    // kNoContactDamage becomes -1, which throwBone reads as keeping the bone's own damage.
    boneDamage = contactDamage == kNoContactDamage ? -1 : int32_t{contactDamage};
    setLootTableFromConfig("skeleton_lootTable");
    // Taken after the tunables load, so each walk's pace multiplies the loaded speed and not an
    // earlier pick.
    baseWalkSpeed = walkSpeed;
    throwsLeft = 0;
}

Skeleton::~Skeleton() = default;

void Skeleton::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new Skeleton(spawn.plane, spawn.position, &spawn.record);
    });
}

void Skeleton::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateIdle:
        // Without an Idle clip, or with both idle ranges at zero, it skips idling and walks at
        // once.
        if (hasClip("Idle") && (idleMinTicks > 0 || idleMaxTicks > 0))
        {
            anim.requestState(kAnimIdle, 0);
            setVelocityX(0.0f);
        }
        else
            setState(kStateWalk, false);
        stateTimer = static_cast<uint16_t>(Zentrel::randomIntRange(50, 75));
        break;
    case kStateWalk:
    {
        // randomInt(3) is clamped to 0–2 so the index stays inside kWalkPaces.
        walkSpeed = baseWalkSpeed * kWalkPaces[std::clamp(Zentrel::randomInt(3), 0, 2)];
        anim.requestState(hasClip("Walk") ? kAnimWalk : kAnimIdle, 0);
        stateTimer = drawTicks(walkMinTicks, walkMaxTicks);
        const float speed = scaleSpeed(walkSpeed);
        // The sign of the velocity follows the facing; its size is the paced walkSpeed passed
        // through scaleSpeed.
        setVelocityX(getFacing() < 0.0f ? -speed : speed);
        break;
    }
    case kStateReady:
        // Set on every Ready entry, so each throw of a volley renews the window.
        hurtCooldown = kSteadyTicks;
        anim.requestState(kAnimReady, 0);
        break;
    case kStateHold:
        anim.requestState(kAnimHold, 0);
        break;
    case kStateThrow:
        // Counted on entry: a volley of 3 leaves 2, 1 and then 0 over its three throws, after
        // which tick sends the skeleton to idle.
        --throwsLeft;
        anim.requestState(kAnimThrow, 0);
        break;
    default:
        PatrolEnemy::InitState();
        break;
    }
}

void Skeleton::playHitSound(bool)
{
    // The killed flag is ignored, so hits and the killing blow share one sound.
    Snd::VoiceHandle voice = 0;
    Snd::playSoundAtObject(&voice, *this, "enemy_destroyed_hollow_bones", 10, 1, 1.0f, -1.0f);
}

void Skeleton::skeletonStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimWalk:
        sequencer->addSegment(AnimSegment(getAnim(), "Walk", kSkeletonWalkClipSpeed, -1), 0);
        sequencer->addSegment(AnimSegment(getAnim(), "Ready", kAnimSpeed, 1), 0);
        break;
    case kAnimReady:
        sequencer->addSegment(AnimSegment(getAnim(), "Ready", kAnimSpeed, 1), 0);
        break;
    case kAnimHold:
        sequencer->addSegment(AnimSegment(getAnim(), "Hold", kAnimSpeed, kHoldPasses), 0);
        break;
    case kAnimThrow:
        sequencer->addSegment(AnimSegment(getAnim(), "Throw", kAnimSpeed, 1), 0);
        // The event sits at tick 0 of the throw clip, so the bone leaves as soon as the throw
        // starts.
        sequencer->addFrameEvent(0, kEventThrow, 0);
        break;
    default:
        animStateFactory(sequencer, state);
        break;
    }
}

void Skeleton::onAnimEvent(uint32_t id, uint32_t)
{
    if (id == kEventThrow)
        throwBone();
}

EnemySummon* Skeleton::throwBone()
{
    const float angle = getFacing() > 0.0f ? kThrowAngleRight : kThrowAngleLeft;
    Position from{};
    getBoxCentre(from, kBoneBox);
    // The bone starts at the centre of box 3, carries kBoneAttack and chains to a SmallPoof
    // animation.
    auto* bone = new EnemySummon(nullptr, getPlane(), "Skeleton_Bone.anim", from.x, from.y, kBoneAttack, "Idle", true,
                                 nullptr, true, true, nullptr, nullptr, "bone_bounce", true, 0.0f);
    bone->setChain("SmallPoof.anim", "Idle");
    // The launch speed of 0.375 is split by the facing's angle into x and y.
    bone->setVelocityXY(kThrowSpeed * std::cos(angle), kThrowSpeed * std::sin(angle));
    bone->bounceCount = kBoneBounces;
    bone->bounceFactor = kBoneBounceFactor;
    bone->touchMask = 3;
    bone->setGravity(getWorld()->getGravity());
    // The attack's damage is overridden only when a damage tunable was loaded.
    if (boneDamage != -1)
        bone->setDamage(boneDamage);
    Snd::VoiceHandle voice = 0;
    Snd::playSoundAt(&voice, getPosition().x, getPosition().y, "player_pistol_fire", 15, 1, 1.0f, -1.0f);
    return bone;
}

void Skeleton::tick()
{
    if (!canBeActive())
        return;
    const AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateIdle:
    case kStateWalk:
        if (const Creature* heroine = getHeroine())
        {
            const Position h = heroine->getPosition();
            if (std::fabs(getPosition().x - h.x) < kSightX && std::fabs(getPosition().y - h.y) < kSightY)
            {
                facePlayer(false);
                // Spotting the heroine arms a full volley and turns the skeleton her way;
                // followSlope still runs on that tick.
                throwsLeft = kVolley;
                setState(kStateReady, false);
            }
        }
        followSlope();
        break;
    case kStateHurt:
        if (anim.isFinished())
            setState(kStateIdle, false);
        break;
    case kStateKilled:
        if (anim.isFinished())
        {
            Snd::VoiceHandle voice = 0;
            Snd::playSoundAtObject(&voice, *this, "explode_wooden", 10, 1, 1.0f, -1.0f);
            Position centre{};
            getBoxCentre(centre, kBoxBody);
            spawnBoneExplosion(getPlane(), centre, {0.0f, 0.0f});
        }
        break;
    case kStateReady:
        if (anim.isFinished())
            setState(kStateHold, false);
        break;
    case kStateHold:
        if (anim.isFinished())
            setState(kStateThrow, false);
        break;
    case kStateThrow:
        if (anim.isFinished())
        {
            // While throws remain, the cycle restarts at Ready; after the last one hurtCooldown is
            // cleared, so hits can put it in the hurt state again at once.
            if (throwsLeft != 0)
                setState(kStateReady, false);
            else
            {
                hurtCooldown = 0;
                setState(kStateIdle, false);
            }
        }
        break;
    default:
        break;
    }
}
