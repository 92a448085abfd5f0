/*
 * Adds a vomit timer on top of the patrol. A process node runs tick, which counts vomitTimer down
 * while the scarecrow idles or walks and then switches it to the vomit state. The vomit clip's
 * frame event calls vomitCloud, which spawns the cloud. InitState, tick and the state factory
 * share vomitTimer. A finished vomit, a finished hurt or the start of a hurt each draw a fresh
 * delay.
 */
#include "game/enemies/ScarecrowVomit.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/effects/Projectile.h"
#include "game/enemies/Scarecrow.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

const ProjectileParams ScarecrowVomit::kCloud{
    "Scarecrow_Cloud.anim", 0.5f, 0.0625f, {}, kProjectileFlag_NoGravity, 180, 8, 3,
    HitInfo{60, 1, 2, 1, 0, ScarecrowVomit::kEntityType, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1}};

ScarecrowVomit::ScarecrowVomit(Plane* plane, Position position, AutoStart* record)
    : PatrolEnemy(scarecrow::kPrefix, plane, position, record),
      m_vomitTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&ScarecrowVomit::tick>(this))
{
    setUpClass(kEntityType, "Scarecrow_V.anim",
               AnimSequencer::StateFactory::bind<&ScarecrowVomit::vomitStateFactory>(this),
               AnimSequencer::EventHandler::bind<&ScarecrowVomit::onAnimEvent>(this), kStateIdle);
    setLootTableFromConfig("scarecrow_v_lootTable");
    // The first vomit waits a full random delay from spawn, like every later one.
    vomitTimer = randomVomitDelay();
    scarecrow::finishSetUp(*this, record);
}

ScarecrowVomit::~ScarecrowVomit() = default;

void ScarecrowVomit::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new ScarecrowVomit(spawn.plane, spawn.position, &spawn.record);
    });
}

void ScarecrowVomit::InitState()
{
    scarecrow::cryOnDeath(*this);
    // The patrol ends the hurt before this class's tick sees it: the new delay starts
    // with the hurt, so a hit during a vomit never lets the next one come at once.
    if (getState() == kStateHurt)
        vomitTimer = randomVomitDelay();
    if (getState() == kStateVomit)
        getAnimSequencer().requestState(kAnimVomit, 0);
    PatrolEnemy::InitState();
}

void ScarecrowVomit::tick()
{
    if (!canBeActive())
        return;
    switch (getState())
    {
    case kStateIdle:
    case kStateWalk:
        // The timer counts down only while idling or walking; the vomit and hurt branches below
        // draw a new delay instead.
        if (--vomitTimer <= 0)
        {
            facePlayer(false);
            setState(kStateVomit, false);
        }
        // A ledge forces a vomit at once, whatever the timer reads; the timer has still been
        // decremented on this tick.
        if (isLedgeAhead())
        {
            facePlayer(false);
            setState(kStateVomit, false);
        }
        break;
    case kStateVomit:
        // The scarecrow keeps turning towards the heroine through the whole clip, so the cloud
        // takes the facing she is on when the event fires.
        facePlayer(false);
        if (getAnimSequencer().isFinished())
        {
            vomitTimer = randomVomitDelay();
            setState(kStateIdle, false);
        }
        break;
    case kStateHurt:
        if (getAnimSequencer().isFinished())
        {
            vomitTimer = randomVomitDelay();
            setState(kStateIdle, false);
        }
        break;
    default:
        break;
    }
}

void ScarecrowVomit::vomitStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimIdle:
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", kAnimSpeed, -1), 0);
        break;
    case kAnimWalk:
        sequencer->addSegment(AnimSegment(getAnim(), "Walk", kClipSpeed, -1), 0);
        break;
    case kAnimVomit:
        // The clip plays once (count 1), so isFinished in tick ends the vomit; the event fires at
        // frame 17, converted to ticks at the clip's speed.
        sequencer->addSegment(AnimSegment(getAnim(), "Vomit", kClipSpeed, 1), 0);
        sequencer->addFrameEvent(framesToTicks(kVomitFrame, kClipSpeed), kEventVomit, 0);
        break;
    default:
        animStateFactory(sequencer, state);
        break;
    }
}

void ScarecrowVomit::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    if (id == kEventVomit)
        vomitCloud();
}

void ScarecrowVomit::vomitCloud()
{
    playSoundHere("enemy_attack_projectile_fireball", 15);
    // The spawn point moves kCloudAhead in the facing direction: facing right starts the cloud 1.0
    // right of the box centre, facing left 1.0 left.
    const float ahead = getFacing() > 0.0f ? kCloudAhead : -kCloudAhead;
    Position from;
    getBoxCentre(from, kBoxOther);
    // The horizontal speed is facing times 0.5, with no vertical speed; the pointer is not kept,
    // so only the two settings below are applied here.
    auto* cloud = new Projectile(getPlane(), from.x + ahead, from.y + kCloudRise, getFacing() * kCloudDirection, 0.0f,
                                 kCloud, false, "", nullptr);
    cloud->setKeepsMovingOnImpact(true);
    cloud->setFacing(getFacing());
}
