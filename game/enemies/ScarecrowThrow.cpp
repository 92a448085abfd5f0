/*
 * Drives a stationary pumpkin-throwing scarecrow and the two objects its throw leaves behind. The
 * thrower waits a random time, turns to the heroine and plays the toss clip, whose frame event
 * calls throwPumpkin at the release frame. When hurt it plays a hit clip and turns back to her;
 * when killed it plays the death clip and removes itself. Each pumpkin is a Projectile that, on
 * the first tick its clip is in the impact state, plays a blast and spawns one ScarecrowFirePlume.
 * The plume counts down its lifetime and emits flames that carry the pumpkin's attack.
 */
#include "game/enemies/ScarecrowThrow.h"

#include "engine/Core/Exception.h"
#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/effects/EnemySummon.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/EntityTypes.h"
#include "game/world/World.h"

const HitInfo ScarecrowThrow::kThrownAttack{
    120, 1, 2, 1, 0, ScarecrowThrow::kEntityType, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};

const ProjectileParams ScarecrowThrow::kPumpkin{
    "Scarecrow_Pumpkin.anim", 0.2f, 0.28125f, {0.0f, -0.001875f}, kProjectileFlag_NoInitialTurn, 180, 8, 3,
    ScarecrowThrow::kThrownAttack};

ScarecrowThrow::ScarecrowThrow(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_throwTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&ScarecrowThrow::tick>(this))
{
    setUpClass(kEntityType, "Scarecrow_T.anim",
               AnimSequencer::StateFactory::bind<&ScarecrowThrow::animStateFactory>(this),
               AnimSequencer::EventHandler::bind<&ScarecrowThrow::onAnimEvent>(this), kStateWait);
    snapToGround();
    setCollisionCategory(4);
    setCollisionMask(0x103);
    floatsWhenKilled = 1;
    setMass(Global::getConfigFloat("scarecrow_mass", 4.0f));
    setFriction(Global::getConfigFloat("scarecrow_friction", 0.5f));
    // Hit points are fixed at 10; no tunable is read for them.
    hp = kHp;
    setLootTableFromConfig("scarecrow_t_lootTable");
    if (record)
        record->respawns = 1;
}

ScarecrowThrow::~ScarecrowThrow() = default;

void ScarecrowThrow::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new ScarecrowThrow(spawn.plane, spawn.position, &spawn.record);
    });
}

void ScarecrowThrow::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateWait:
        // The wait is kept on stateTimer, which tick tests for 0 before facing her and tossing.
        stateTimer = static_cast<uint16_t>(Zentrel::randomIntRange(kWaitMin, kWaitMax));
        anim.requestState(kAnimIdle, 0);
        break;
    case kStateHurt:
        anim.requestState(kAnimGetHit, 0);
        break;
    case kStateKilled:
        playSoundHere("enemy_vo_small_die_2");
        anim.requestState(kAnimDie, 0);
        break;
    case kStateThrow:
        anim.requestState(kAnimToss, 0);
        break;
    default:
        break;
    }
}

void ScarecrowThrow::tick()
{
    if (!startActiveTick(true))
        return;
    const AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateWait:
        if (stateTimer == 0)
        {
            // Facing is fixed here, before the toss, because throwPumpkin picks its angle from
            // facing alone.
            faceTowardPlayer();
            setState(kStateThrow, false);
        }
        break;
    case kStateHurt:
        if (anim.isFinished())
        {
            faceTowardPlayer();
            setState(kStateWait, false);
        }
        break;
    case kStateKilled:
        if (anim.isFinished())
            removeSelf();
        break;
    case kStateThrow:
        if (anim.isFinished())
            setState(kStateWait, false);
        break;
    default:
        break;
    }
}

void ScarecrowThrow::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimIdle:
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", kAnimSpeed, -1), 0);
        break;
    case kAnimDie:
        sequencer->addSegment(AnimSegment(getAnim(), "Die", kAnimSpeed, 1), 0);
        break;
    case kAnimGetHit:
        sequencer->addSegment(AnimSegment(getAnim(), "GetHit", kAnimSpeed, 1), 0);
        break;
    case kAnimToss:
        sequencer->addSegment(AnimSegment(getAnim(), "Pumpkin_Toss", kAnimSpeed, 1), 0);
        // The release is a frame event rather than a timer, converted with the clip's own speed,
        // so the pumpkin leaves at frame 26 of the clip; onAnimEvent receives kEventThrow.
        sequencer->addFrameEvent(framesToTicks(kThrowFrame, kAnimSpeed), kEventThrow, 0);
        break;
    default:
        // Any other anim state stops the game.
        Zentrel::fatalf("ScarecrowThrow::animStateFactory() - can't create state %u", static_cast<uint32_t>(state));
    }
}

void ScarecrowThrow::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    if (id == kEventThrow)
        throwPumpkin();
}

void ScarecrowThrow::throwPumpkin()
{
    const float angle = getFacing() > 0.0f ? kAngleRight : kAngleLeft;
    Position from;
    // The pumpkin starts at the centre of kBoxOther in the current frame.
    getBoxCentre(from, kBoxOther);
    auto* pumpkin = new ScarecrowPumpkin(getPlane(), from.x, from.y, angle, kPumpkin);
    pumpkin->setDepth(kPumpkinDepth);
    playSoundHere("enemy_attack_grenade_throw", 15);
}

ScarecrowPumpkin::ScarecrowPumpkin(Plane* plane, float x, float y, float angle, ProjectileParams params)
    : Projectile(plane, x, y, angle, params, false, "", nullptr),
      m_pumpkinTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&ScarecrowPumpkin::tick>(this))
{
    setEntityType(kEntityType_Projectile);
}

ScarecrowPumpkin::~ScarecrowPumpkin() = default;

void ScarecrowPumpkin::tick()
{
    // plumeSpawned limits this to one plume and one sound, however many ticks the impact clip
    // lasts.
    if (getAnimSequencer().getState() != kAnimImpact || plumeSpawned)
        return;
    Snd::VoiceHandle voice = 0;
    Snd::playSoundAt(&voice, getPosition().x, getPosition().y, "boss_tank_cannon", 10, 1, 1.0f, -1.0f);
    new ScarecrowFirePlume(getPlane(), getPosition().x, getPosition().y);
    plumeSpawned = true;
}

ScarecrowFirePlume::ScarecrowFirePlume(Plane* plane, float x, float y)
    : DungeonCollidable(plane, {x, y}, nullptr),
      m_plumeTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&ScarecrowFirePlume::tick>(this))
{
    // The plume carries the thrower's entity type, not the projectile type the pumpkin uses.
    setEntityType(ScarecrowThrow::kEntityType);
    setCollisionCategory(4);
    setCollisionMask(0x103);
}

ScarecrowFirePlume::~ScarecrowFirePlume() = default;

void ScarecrowFirePlume::tick()
{
    // Lifetime counts from 30 down to 0 and the plume is killed on the next tick, so flames are
    // tried on 30 ticks. With one frame in three emitting, that makes about 10 flames.
    if (lifetime == 0)
    {
        kill();
        return;
    }
    --lifetime;
    if (Global::getFrameCount() % kFlameEvery == 0)
        emitFlame();
}

void ScarecrowFirePlume::emitFlame()
{
    auto* flame = new EnemySummon(nullptr, getPlane(), "PopcornExplosion.anim", getPosition().x, getPosition().y,
                                  ScarecrowThrow::kThrownAttack, "Idle", false, nullptr, false, true, nullptr,
                                  nullptr, nullptr, true, 0.0f);
    // With no gravity, the flame keeps the drift and rise given below.
    flame->setGravity(0.0f);
    // Each flame draws fresh values: a rise between 0.03125 and 0.1875 upward, and a drift of up
    // to 0.0625 either way.
    const float vy = Zentrel::randomFloatRange(kRiseMin, kRiseMax);
    const float vx = Zentrel::randomFloatRange(-kDrift, kDrift);
    flame->setVelocityXY(vx, vy);
}
