/*
 * Runs a stone enemy through a loop of rest, curl, roll and uncurl, plus a killed state and a
 * thrown state that nothing here enters. InitState sets each state's timer, clip, sound and
 * velocity. tick runs each frame from the process node and reads the timer, clip ends and terrain
 * to pick the next state. takeDamage filters hits by the current clip before Enemy sees them, and
 * onHurt and onKilled keep the knockback that the killed entry turns into a launch.
 */
#include "game/enemies/Rock.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/effects/DustParticles.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>

namespace
{
constexpr float kRockAnimSpeed = 1.0f / 3.0f;
constexpr float kRollAnimSpeed = 0.5f;
} // namespace

Rock::Rock(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record), m_rockTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Rock::tick>(this))
{
    setUpClass(kEntityType, "enemy_Rock.anim", AnimSequencer::StateFactory::bind<&Rock::animStateFactory>(this), {},
               kStateRest);
    hurtStateEnabled = 0;
    loadHp("Rock_hp");
    loadDamage("Rock_damage", false);
    setLootTableFromConfig("Rock_lootTable");
    slopesEnabled = 1;
    stateTimer = 0;
    confinedToCamera = 0;
    facePlayer(false);
}

Rock::~Rock()
{
    // The link is cleared before the call, and the thrower is told only if the world still reports
    // it alive, so a thrower that has already gone is not touched.
    DungeonCollidable* thrower = owner;
    owner = nullptr;
    if (thrower && getWorld()->isObjectAlive(thrower))
        thrower->onLinkDestroyed(this);
}

void Rock::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new Rock(spawn.plane, spawn.position, &spawn.record);
    });
}

void Rock::onLinkDestroyed(Object* link)
{
    (void)link;
    owner = nullptr;
}

void Rock::takeDamage(HitInfo& hit)
{
    const int32_t anim = getAnimSequencer().getState();
    // A still ball ignores every hit; a rolling one drops only hits whose attackerType is 0.
    if (anim == kAnimBall || (anim == kAnimRoll && hit.attackerType == 0))
        return;
    Enemy::takeDamage(hit);
}

void Rock::onHurt(HitInfo hit)
{
    lastKnockbackX = hit.knockback.x;
    Enemy::onHurt(hit);
}

void Rock::onKilled(HitInfo hit)
{
    lastKnockbackX = hit.knockback.x;
    Enemy::onKilled(hit);
}

void Rock::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateRest:
        stateTimer = static_cast<uint16_t>(Zentrel::randomIntRange(75, 150));
        anim.requestState(kAnimIdle, 0);
        break;
    case kStateKilled:
        removeFromHitList();
        setCollisionCategory(0);
        setCollisionMask(0);
        anim.requestState(kAnimDie, 0);
        playSoundHere("break_rubble");
        setFriction(0.0f);
        // Zero friction and no collision let it fly off and fall through the level; a knockback x
        // of 4 gives a sideways speed of 0.25 and a spin of 1.0.
        setVelocityXY(lastKnockbackX * 0.0625f, 0.3125f);
        setSpin(lastKnockbackX * 0.25f);
        break;
    case kStateCurl:
        anim.requestState(kAnimTransform, 0);
        playSoundHere("stone_enemy_ball", 15);
        break;
    case kStateRoll:
        // Distance is measured from where this roll began, so each roll gets its own 10 tiles.
        rollStartX = getPosition().x;
        anim.requestState(kAnimRoll, 0);
        break;
    case kStateUncurl:
        setVelocityXY(0.0f, 0.0f);
        anim.requestState(kAnimTransformOut, 0);
        playSoundHere("stone_enemy_unball", 15);
        break;
    case kStateThrown:
        anim.requestState(kAnimBall, 0);
        break;
    default:
        break;
    }
}

void Rock::tick()
{
    if (!startActiveTick())
        return;
    const AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateRest:
        if (stateTimer == 0)
            setState(kStateCurl, false);
        break;
    case kStateKilled:
        if (anim.isFinished() || !isOnScreen())
            removeSelf();
        break;
    case kStateCurl:
        if (anim.isFinished())
            setState(kStateRoll, false);
        break;
    case kStateRoll:
        // At 0.25 a tick, the 10-tile limit is passed after about 41 ticks, because the strict >
        // lets it reach exactly 10 first.
        if (isWallAhead(0.5f) || isLedgeAhead() || std::fabs(getPosition().x - rollStartX) > kRollDistance)
        {
            setState(kStateUncurl, false);
            setFacing(-getFacing());
        }
        setVelocityX(getFacing() > 0.0f ? kRollSpeed : -kRollSpeed);
        break;
    case kStateUncurl:
        if (anim.isFinished())
            setState(kStateRest, false);
        break;
    case kStateThrown:
    {
        if (getGroundTile() != 0)
            setVelocityX(0.0f);
        const Position v = getVelocity();
        const Position& at = getPosition();
        if (Global::getFrameCount() % 10 == 0)
        {
            const float length = std::sqrt(v.x * v.x + v.y * v.y);
            // Each puff points opposite the motion at length 2: a velocity of (0.3, -0.4) has
            // length 0.5 and gives (-1.2, 1.6). With no velocity, the puff goes straight up at
            // 0.625.
            const Position trail = length > 0.0f ? Position{-2.0f * v.x / length, -2.0f * v.y / length}
                                                 : Position{0.0f, 0.625f};
            new DustParticles(getPlane(), at.x, at.y, 0.5f, 0.5f, trail.x, trail.y, 3, 1.0f);
        }
        if (isOnGround())
        {
            new DustParticles(getPlane(), at.x, at.y, 1.0f, 0.5f, 0.0f, 0.625f, 5, 1.0f);
            setState(kStateUncurl, false);
        }
        break;
    }
    default:
        break;
    }
    // Recomputed every tick, so only a rolling rock skips the impact effect.
    noImpactEffect = getState() == kStateRoll ? 1 : 0;
}

void Rock::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    Zentrel::Render::Anim* anim = getAnim();
    switch (state)
    {
    case kAnimIdle:
        sequencer->addSegment(AnimSegment(anim, "Idle", kRockAnimSpeed, -1), 0);
        break;
    case kAnimDie:
        sequencer->addSegment(AnimSegment(anim, "Die", kRockAnimSpeed, -1), 0);
        break;
    case kAnimTransform:
        sequencer->addSegment(AnimSegment(anim, "Transform", kRockAnimSpeed, 1), 0);
        break;
    case kAnimRoll:
        sequencer->addSegment(AnimSegment(anim, "Roll", kRollAnimSpeed, -1), 0);
        break;
    case kAnimTransformOut:
        sequencer->addSegment(AnimSegment(anim, "TransformOut", kRockAnimSpeed, 1), 0);
        break;
    case kAnimBall:
        // The Roll clip at speed 0 holds one frame, so a thrown rock flies as a still ball.
        sequencer->addSegment(AnimSegment(anim, "Roll", 0.0f, -1), 0);
        break;
    default:
        break;
    }
}
