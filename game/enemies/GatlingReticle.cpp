/*
 * Exists only while its gunner aims and fires. It is made in the aim state on a separate plane and
 * depth, and it goes to strike only when the gunner calls setState on it. InitState moves it
 * between planes, and tick removes it once the one-shot Attack clip has finished. The owner link
 * runs both ways, and the destructor clears the gunner's slot through forgetReticle.
 */
#include "game/enemies/GatlingReticle.h"

#include "game/enemies/GatlingSoldier.h"
#include "game/world/World.h"

namespace
{
constexpr float kGatlingReticleAnimSpeed = 0.25f;
} // namespace

GatlingReticle::GatlingReticle(Plane* plane, Position position, GatlingSoldier* gunner)
    : Enemy(plane, position, nullptr),
      m_reticleTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&GatlingReticle::tick>(this))
{
    owner = gunner;
    setUpClass(kEntityType, "GatlingSoldier_Reticle.anim",
               AnimSequencer::StateFactory::bind<&GatlingReticle::animStateFactory>(this), {}, kStateAim);
    setCollisionCategory(4);
    setCollisionMask(0x103);
    freezeOnDie() = 1;
    setGravity(0.0f);
    setDepth(kAimDepth);
    despawns = 0;
}

GatlingReticle::~GatlingReticle()
{
    if (owner)
        owner->forgetReticle(this);
    owner = nullptr;
}

void GatlingReticle::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateAim:
        moveToPlane(getWorld()->getPlane(kAimPlane));
        setDepth(kAimDepth);
        anim.requestState(kAnimAim, 0);
        break;
    case kStateStrike:
        moveToPlane(getWorld()->getMainPlane());
        setDepth(kStrikeDepth);
        // Drops one tile as it enters the play plane.
        setPosition({getPosition().x, getPosition().y - 1.0f});
        anim.requestState(kAnimAttack, 0);
        break;
    default:
        break;
    }
}

void GatlingReticle::tick()
{
    // Only a strike ends it; an aiming mark waits until its gunner fires at it or replaces it.
    if (canBeActive() && getState() == kStateStrike && getAnimSequencer().isFinished())
        remove();
}

void GatlingReticle::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimHeld:
        // At speed 0 the Idle clip does not advance.
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", 0.0f, -1), 0);
        break;
    case kAnimAim:
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", kGatlingReticleAnimSpeed, -1), 0);
        break;
    case kAnimAttack:
        sequencer->addSegment(AnimSegment(getAnim(), "Attack", kGatlingReticleAnimSpeed, 1), 0);
        break;
    default:
        animStateFactoryFatal("GatlingReticle", static_cast<uint32_t>(state));
    }
}
