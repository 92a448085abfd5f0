/*
 * Drives a plant that never moves through a loop of idle and drop states. Entering idle draws a
 * random wait, and tick moves to the drop state once stateTimer reads 0. Entering the drop state
 * creates a falling bone before the attack clip plays, and when that clip ends tick returns to
 * idle, which draws a new wait. InitState does each state's one-time work, and tick only decides
 * when to leave it.
 */
#include "game/enemies/SkullPlant.h"

#include "engine/Core/Random.h"
#include "game/effects/EnemySummon.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

const HitInfo SkullPlant::kBoneAttack{120, 1, 2, 1, 0, SkullPlant::kEntityType, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};

SkullPlant::SkullPlant(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_plantTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&SkullPlant::tick>(this))
{
    setUpClass(kEntityType, "SkullPlant.anim", AnimSequencer::StateFactory::bind<&SkullPlant::animStateFactory>(this),
               {}, kStateIdle);
    hurtStateEnabled = 0;
    // With gravity 0 the plant stays where it was placed.
    setGravity(0.0f);
    setHp(kHp);
    setLootTableFromConfig("SkullPlant_lootTable");
}

SkullPlant::~SkullPlant() = default;

void SkullPlant::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new SkullPlant(spawn.plane, spawn.position, &spawn.record);
    });
}

void SkullPlant::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateIdle:
        // The wait is drawn afresh on each entry to idle, so the gap between bones differs from
        // one bone to the next.
        stateTimer = static_cast<uint16_t>(Zentrel::randomIntRange(kIdleMin, kIdleMax));
        anim.requestState(kAnimIdle, 0);
        break;
    case kStateKilled:
        anim.requestState(kAnimDie, 0);
        break;
    case kStateDrop:
        // The bone is made on entry to the state, so each pass through kStateDrop makes exactly
        // one bone.
        dropBone();
        anim.requestState(kAnimAttack, 0);
        break;
    default:
        break;
    }
}

void SkullPlant::tick()
{
    if (!startActiveTick(true))
        return;
    const AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateIdle:
        if (stateTimer == 0)
            setState(kStateDrop, false);
        break;
    case kStateDrop:
        if (anim.isFinished())
            setState(kStateIdle, false);
        break;
    case kStateKilled:
        // The plant stays until its one-pass death clip ends, then removes itself.
        if (anim.isFinished())
            remove();
        break;
    default:
        break;
    }
}

void SkullPlant::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimIdle:
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", kAnimSpeed, -1), 0);
        break;
    case kAnimDie:
        sequencer->addSegment(AnimSegment(getAnim(), "GetHit", kAnimSpeed, 1), 0);
        break;
    case kAnimAttack:
        sequencer->addSegment(AnimSegment(getAnim(), "Attack", kAnimSpeed, 1), 0);
        break;
    default:
        break;
    }
}

void SkullPlant::dropBone()
{
    // The bone is not kept: once this call returns, the plant holds no pointer to it.
    auto* bone = new EnemySummon(nullptr, getPlane(), "Bone_Bits5.anim", getPosition().x, getPosition().y,
                                 kBoneAttack, "Idle", true, nullptr, false, true, nullptr, nullptr, nullptr, true,
                                 0.0f);
    bone->setChain("SmallPoof.anim", "Idle");
    bone->setCollisionMask(3);
    // The plant's own gravity is 0, so the bone is given the world's gravity to make it fall.
    bone->setGravity(getWorld()->getGravity());
}
