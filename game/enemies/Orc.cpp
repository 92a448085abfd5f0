/*
 * Runs the orc as a state machine on its own tick. On the ground it cycles through idle, walk and
 * turn within the range set from its record, and any hit that does not kill sends it through
 * takeoff, chase, hover, dive and landing. InitState sets the velocity, gravity and clip for each
 * state, and tick() decides the transitions. integrate() clamps the position and reports boundHit,
 * which walk and chase read. A landing starts camera pushes counted down in tick, and a kill waits
 * for the damage blink before burst() scatters bones and removes the orc.
 */
#include "game/enemies/Orc.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/effects/BoneExplosion.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/CameraShake.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>

namespace
{
constexpr float kOrcClipSpeed = 0.25f;
constexpr float kFastClipSpeed = 0.5f;
constexpr int32_t kTurnShortEnd = 7;
// The "Fly" clip fires flap events at ticks 0 and 16; at the double speed of kFastClipSpeed, ticks
// 0 and 8 land on the same frames.
constexpr int32_t kFlapTick = 16;
constexpr int32_t kFastFlapTick = 8;
constexpr float kOrcBurstRange = 0.35f;
constexpr float kBurstLaunch = 0.5f;
// onAnimEvent picks one of these at random for every flap.
constexpr const char* const kFlaps[] = {"wing_flap_01", "wing_flap_02", "wing_flap_03"};
} // namespace

Orc::Orc(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_orcTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Orc::tick>(this))
{
    setCollisionCategory(0x0004);
    setCollisionMask(0x0103);
    freezeOnDie() = 1;
    // Mass and friction come from the keys named here, not from "orc_" keys.
    setMass(Global::getConfigFloat("HaremSoldier_mass", 4.0f));
    setFriction(Global::getConfigFloat("HaremSoldier_friction", 0.5f));
    loadHp("orc_hp");
    setLootTableFromConfig("orc_lootTable");
    // Never counts down: a killing blow's knockback never moves it.
    knockbackCooldown = -1;
    setUpClass(kEntityType, "Orc.anim", AnimSequencer::StateFactory::bind<&Orc::animStateFactory>(this),
               AnimSequencer::EventHandler::bind<&Orc::onAnimEvent>(this), kStateIdle);
    snapToGround();
    // This is the height reference for the takeoff, taken from the spawn position passed in.
    spawnY = position.y;
    slopesEnabled = 1;
    // Without a record the defaults hold: no range.
    if (record)
    {
        // It does not respawn, and its walking range runs between the x values of the two markers
        // named by the record's p0 and p1.
        record->respawns = 0;
        leftBound = markerX(record->p0);
        rightBound = markerX(record->p1);
    }
}

Orc::~Orc() = default;

void Orc::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new Orc(spawn.plane, spawn.position, &spawn.record);
    });
}

float Orc::markerX(uint8_t index) const
{
    // Out-of-range indices give 0, and two such markers give equal bounds, which integrate()
    // treats as no range.
    return index < World::kEnemyTargetCount ? getWorld()->enemyTargets[index].x : 0.0f;
}

float Orc::walkVelocity()
{
    const float speed = scaleSpeed(kWalkSpeed);
    return getFacing() > 0.0f ? speed : -speed;
}

void Orc::integrate()
{
    Creature::integrate();
    // Reset on every step, so boundHit only reports a clamp made in this step.
    boundHit = false;
    // Equal bounds, as when there is no record, mean no range at all.
    if (leftBound == rightBound)
        return;
    const float y = getPosition().y;
    if (getPosition().x > rightBound)
    {
        setPosition({rightBound, y});
        boundHit = true;
    }
    if (getPosition().x < leftBound)
    {
        setPosition({leftBound, y});
        boundHit = true;
    }
}

void Orc::onHurt(HitInfo hit)
{
    // Clearing this flag sends every surviving hit to the hurt state.
    hit.flags &= ~HitInfo::kFlagNoHurtState;
    playSoundHere("enemy_generic_damage");
    Enemy::onHurt(hit);
}

void Orc::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateIdle:
        anim.requestState(kAnimIdle, 0);
        stateTimer = drawTicks(kPhaseMin, kPhaseMax);
        setVelocityX(0.0f);
        break;
    case kStateHurt:
        anim.requestState(kAnimGetHit, 0);
        break;
    case kStateWalk:
        // Gravity is restored here because flight turns it off; a landing reaches walking through
        // idle.
        setGravity(getWorld()->getGravity());
        enableGravity();
        anim.requestState(kAnimWalk, 0);
        stateTimer = drawTicks(kPhaseMin, kPhaseMax);
        setVelocityX(walkVelocity());
        break;
    case kStateTurn:
        anim.requestState(kAnimTurn, 0);
        setVelocityX(0.0f);
        break;
    case kStateTakeOff:
        anim.requestState(kAnimFly, 0);
        // The takeoff rises at 0.1875 a tick, and tick() keeps setting that speed.
        setVelocityY(kRiseSpeed);
        break;
    case kStateChase:
        // flying stays true until the dive, so a hit in the air resumes the chase instead of
        // taking off again.
        flying = true;
        setGravity(0.0f);
        anim.requestState(kAnimFly, 0);
        break;
    case kStateHover:
        setVelocityX(0.0f);
        anim.requestState(kAnimFlyHard, 0);
        break;
    case kStateDive:
        enableGravity();
        flying = false;
        setGravity(getWorld()->getGravity());
        // A negative y speed, so it drops at 0.25 a tick with gravity back on.
        setVelocityY(kDiveSpeed);
        anim.requestState(kAnimFly, 0);
        break;
    case kStateLand:
        // Three camera pushes, played out by tick().
        shakeCount = kLandingPushes;
        anim.requestState(kAnimLand, 0);
        break;
    default:
        break;
    }
}

void Orc::burst()
{
    const Position at = getPosition();
    Snd::VoiceHandle voice = 0;
    Snd::playSoundAt(&voice, at.x, at.y, "explode_medium", 10, 1, kOrcBurstRange, -1.0f);
    // Bones start a tile up and move at half its velocity, and removeSelf follows at once.
    spawnBoneExplosion(getPlane(), {at.x, at.y + 1.0f},
                       {getVelocityX() * kBurstLaunch, getVelocityY() * kBurstLaunch});
    removeSelf();
}

void Orc::tick()
{
    if (!canBeActive())
        return;
    // One push of 1.5 every third frame, so a landing's three pushes span up to about 9 frames;
    // they are skipped if the world has no camera shake.
    if (shakeCount > 0 && Global::getFrameCount() % 3 == 0)
    {
        --shakeCount;
        if (CameraShake* shake = getWorld()->getCameraShake())
            shake->dy += kLandingPush;
    }
    // A shared countdown for the idle and walk spells.
    if (stateTimer > 0)
        --stateTimer;
    const AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateIdle:
        if (stateTimer == 0)
            setState(kStateWalk, false);
        break;
    case kStateHurt:
        if (anim.isFinished())
        {
            // It turns to face the heroine, then re-enters takeoff or chase with the state forced.
            facePlayer(false);
            setState(flying ? kStateChase : kStateTakeOff, true);
        }
        break;
    case kStateDying:
        // It bursts only once the damage blink has run out.
        if (damageBlinkTicks == 0)
            burst();
        break;
    case kStateWalk:
        // boundHit comes from the most recent integrate step.
        if (isWallAhead(kWallReach) || isLedgeAhead() || boundHit)
            setState(kStateTurn, false);
        else
        {
            setVelocityX(walkVelocity());
            if (stateTimer == 0)
                setState(kStateIdle, false);
        }
        followSlope();
        break;
    case kStateTurn:
        if (anim.isFinished())
        {
            // A turn plays the full "Turn" clip, then frames 0 to 7 of it as kAnimTurnShort; the
            // facing flips only when that second clip ends.
            if (anim.getState() == kAnimTurn)
            {
                getAnimSequencer().requestState(kAnimTurnShort, 0);
                break;
            }
            setFacing(-getFacing());
            // Then randomInt(100) below 50 chooses idling, otherwise it walks on.
            setState(Zentrel::randomInt(100) < kIdleChance ? kStateIdle : kStateWalk, false);
        }
        break;
    case kStateTakeOff:
        setVelocityY(kRiseSpeed);
        // Counting from spawnY at 0.1875 a tick, the 4-tile rise is passed on the 22nd tick (21 ×
        // 0.1875 ≈ 3.94).
        if (getPosition().y - spawnY > kFlightHeight)
            setState(kStateChase, false);
        break;
    case kStateChase:
    {
        // Gravity is switched off on each chase tick, both the value and the flag.
        setGravity(0.0f);
        disableGravity();
        if (isWallAhead(kWallReach))
        {
            setFacing(-getFacing());
            break;
        }
        setVelocityX(walkVelocity());
        const Drawable* heroine = getHeroine();
        // It hovers when within half a tile of her in x, or when clamped at a range end.
        if ((heroine && std::fabs(getPosition().x - heroine->getPosition().x) < kOverHeroine) || boundHit)
            setState(kStateHover, false);
        break;
    }
    case kStateHover:
        // It hovers for 60 ticks of the fast-flap clip before diving.
        if (anim.getStateTicks() >= kHoverTicks)
            setState(kStateDive, false);
        break;
    case kStateDive:
        if (isOnGround())
        {
            Snd::VoiceHandle voice = 0;
            Snd::playSoundAtObject(&voice, *this, "break_stones", 15, 1, 1.0f, -1.0f);
            setState(kStateLand, false);
        }
        break;
    case kStateLand:
        if (anim.isFinished())
            setState(kStateIdle, false);
        break;
    default:
        break;
    }
}

void Orc::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    if (id == kEventFlap)
        playSoundHere(kFlaps[Zentrel::randomInt(3)]);
}

void Orc::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    Zentrel::Render::Anim* a = getAnim();
    switch (state)
    {
    case kAnimIdle:
        sequencer->addSegment(AnimSegment(a, "Idle", kOrcClipSpeed, -1), 0);
        break;
    case kAnimWalk:
        sequencer->addSegment(AnimSegment(a, "Walk", kOrcClipSpeed, -1), 0);
        break;
    case kAnimGetHit:
        // The hit clip is chosen when it is built: "GetHit_Fly" while flying.
        sequencer->addSegment(AnimSegment(a, flying ? "GetHit_Fly" : "GetHit", kOrcClipSpeed, 1), 0);
        break;
    case kAnimTurn:
        sequencer->addSegment(AnimSegment(a, "Turn", kOrcClipSpeed, 1), 0);
        break;
    case kAnimTurnShort:
        // Frames 0 to 7 of "Turn", played after the full clip.
        sequencer->addSegment(AnimSegment::frameRange(a, "Turn", 0, kTurnShortEnd, kOrcClipSpeed, 1), 0);
        break;
    case kAnimFly:
        sequencer->addSegment(AnimSegment(a, "Fly", kOrcClipSpeed, -1), 0);
        sequencer->addFrameEvent(0, kEventFlap, 0);
        sequencer->addFrameEvent(kFlapTick, kEventFlap, 0);
        break;
    case kAnimFlyHard:
        sequencer->addSegment(AnimSegment(a, "Fly", kFastClipSpeed, -1), 0);
        sequencer->addFrameEvent(0, kEventFlap, 0);
        sequencer->addFrameEvent(kFastFlapTick, kEventFlap, 0);
        break;
    case kAnimLand:
        sequencer->addSegment(AnimSegment(a, "Land", kOrcClipSpeed, 1), 0);
        break;
    default:
        break;
    }
}
