/*
 * Drives a ground muck creature round a fixed loop: idle, jump, arc, fall, land, deploy and back
 * to idle. InitState does each state's entry work, and tick moves on when a clip ends, when the
 * idle timer runs out with the leap unblocked, or when it touches ground. The drip runs only from
 * idle and deploy. The leap, the flight and the killed entry stop it. On death it adds two side
 * bursts and leaves its removal to the killed state.
 */
#include "game/enemies/MuckMan.h"

#include "game/app/Global.h"
#include "game/effects/SlimeParticles.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <algorithm>

namespace
{
constexpr float kMuckManDripHeight = 1.75f;
constexpr uint16_t kMuckManDripRate = 60;
constexpr uint8_t kMuckManDripRange = 48;
constexpr float kFlightTilt = 0.34906584f;       // 20 degrees
constexpr float kFlightTiltBack = 5.93411922f;   // 340 degrees
constexpr float kDegreesPerRadian = 57.2957764f;
constexpr float kRadiansPerDegree = 0.0174532924f;
constexpr float kLandSplashX = 0.25f;
constexpr float kLandSplashY = 0.25f;
// The death's two side bursts: offsets from its position and their half size.
constexpr float kSideBurstX = 1.0f;
constexpr float kSideBurstY = 0.75f;
constexpr float kSideBurstSize = 1.0f;
// The leap's wall probes: from this far out, every half tile, while below the end;
// this far above its position.
constexpr float kProbeStart = 2.0f;
constexpr float kMuckManProbeStep = 0.5f;
constexpr float kProbeEnd = 6.0f;
constexpr float kProbeHeight = 3.0f;

struct ClipOf
{
    const char* clip;
    float speed;
    int32_t loops;
};
} // namespace

MuckMan::MuckMan(Plane* plane, Position position, AutoStart* record)
    : MuckEnemy(plane, position, record),
      m_manTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&MuckMan::tick>(this))
{
    setUpClass(kEntityType, "MuckMan.anim", AnimSequencer::StateFactory::bind<&MuckMan::animStateFactory>(this), {},
               kStateIdle);
    setMuckTraits(0x103);
    snapToGround();
    setMass(Global::getConfigFloat("muckman_mass", 4.0f));
    setFriction(Global::getConfigFloat("muckman_friction", 0.5f));
    loadHp("muckman_hp");
    loadDamage("muckman_damage", false);
    setLootTableFromConfig("muckman_lootTable");
    idleMinTicks = Global::getConfigInt("muckman_idleMinTicks", 30);
    idleMaxTicks = Global::getConfigInt("muckman_idleMaxTicks", 90);
    if (record)
        record->respawns = 1;
    addToHitList();
}

MuckMan::~MuckMan() = default;

void MuckMan::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new MuckMan(spawn.plane, spawn.position, &spawn.record);
    });
}

void MuckMan::startDripHere()
{
    // Deploy leads straight into idle and both call this, so the guard stops a second emitter from
    // starting.
    if (!getDrip())
        startDrip(getPosition().x, getPosition().y + kMuckManDripHeight, kMuckManDripRate, kMuckManDripRange);
}

void MuckMan::onKilled(HitInfo hit)
{
    burstOnDeath(hit, kSplashLift, kDeathBurstCount);
    const Position p = getPosition();
    // Knockback (2, -1) gives vx 0.6 and vy -0.3 + 0.125 = -0.175.
    const float vx = kDeathBurstScale * hit.knockback.x;
    const float vy = kDeathBurstScale * hit.knockback.y + kSplashLift;
    for (const float side : {kSideBurstX, -kSideBurstX})
        new SlimeParticles(getPlane(), p.x + side, p.y + kSideBurstY, kSideBurstSize, vx, vy, kDeathBurstCount,
                           kPurpleSlime, static_cast<int32_t>(getDepth()));
    // There is no removeSelf here: the kStateKilled branch of tick removes the body.
    Enemy::onKilled(hit);
}

void MuckMan::leap()
{
    const float f = getFacing();
    Snd::VoiceHandle voice = 0;
    Snd::playSoundAt(&voice, getPosition().x, getPosition().y, "enemy_generic_jump", 10, 1, 1.0f, -1.0f);
    getAnimSequencer().requestState(kAnimJumpArc, 0);
    stopDrip();
    // It moves one tile against its facing and kLeapRise along y, then flies the same way. Idle
    // leaves it turned away, so this is toward the heroine. Facing +1, x drops by 1 and vx becomes
    // -0.3.
    setPosition({getPosition().x - f, getPosition().y + kLeapRise});
    setVelocityX(f > 0.0f ? -kLeapSpeedX : kLeapSpeedX);
    setVelocityY(kLeapSpeedY);
}

void MuckMan::startFlight()
{
    setRotation(getFacing() > 0.0f ? kFlightTilt : kFlightTiltBack);
    // baseAngle keeps the tilt in degrees, so 0.349 radians becomes 20.
    baseAngle = getRotation() * kDegreesPerRadian;
    swingAngle = 0.0f;
    getAnimSequencer().requestState(kAnimFall, 0);
    stopDrip();
}

void MuckMan::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateIdle:
        anim.requestState(kAnimIdle, 0);
        setVelocityX(0.0f);
        // tick leaves idle only once stateTimer reads zero.
        stateTimer = drawTicks(idleMinTicks, idleMaxTicks);
        startDripHere();
        break;
    case kStateKilled:
        setVelocityX(0.0f);
        touchMask = 0;
        stopDrip();
        break;
    case kStateJump: anim.requestState(kAnimJump, 0); break;
    case kStateJumpArc: leap(); break;
    case kStateFall: startFlight(); break;
    case kStateLand:
    {
        // Landing undoes the flight tilt, and the splash from the body box is thrown 0.25 against
        // its facing.
        setRotation(0.0f);
        Position centre;
        Position half;
        getBoxCentre(centre, 0);
        getBoxHalfSize(half, 0);
        new SlimeParticles(getPlane(), centre.x, centre.y, half.x, half.y, getFacing() * -kLandSplashX, kLandSplashY,
                           kLandSplashCount, kPurpleSlime, static_cast<int32_t>(getDepth()));
        anim.requestState(kAnimLand, 0);
        break;
    }
    case kStateDeploy:
        anim.requestState(kAnimDeploy, 0);
        startDripHere();
        break;
    default: break;
    }
}

bool MuckMan::isJumpBlocked() const
{
    const Position p = getPosition();
    const float f = getFacing();
    // It probes d = 2, 2.5 and so on up to 5.5, which is eight cells, on the leap side at +3 along
    // y. Any code in kLeapBlockMask blocks the leap.
    for (float d = kProbeStart; d < kProbeEnd; d += kMuckManProbeStep)
        if (codeInMask(tileAt(f > 0.0f ? p.x - d : p.x + d, p.y + kProbeHeight), kLeapBlockMask))
            return true;
    return false;
}

void MuckMan::tick()
{
    if (!startActiveTick(true))
        return;
    const bool finished = getAnimSequencer().isFinished();
    switch (getState())
    {
    case kStateIdle:
        facePlayer(false);
        setFacing(-getFacing());
        // While the leap is blocked it stays idle and retries each tick.
        if (stateTimer == 0 && !isJumpBlocked())
            setState(kStateJump, false);
        break;
    case kStateKilled: removeSelf(); break;
    case kStateJump:
        if (finished)
            setState(kStateJumpArc, false);
        break;
    case kStateJumpArc:
        if (getWallTile() == kStopWallTile)
            setVelocityX(0.0f);
        if (finished)
            setState(kStateFall, true);
        break;
    case kStateFall:
        // Facing +, with a base of 20, ten ticks give 20 - 11.46 = 8.54 degrees. The swing stops
        // at -45, and the result is converted back to radians for setRotation.
        swingAngle = std::clamp(swingAngle + (getFacing() > 0.0f ? -kSwingStep : kSwingStep), -kSwingLimit,
                                kSwingLimit);
        setRotation((baseAngle + swingAngle) * kRadiansPerDegree);
        if (getWallTile() == kStopWallTile)
            setVelocityX(0.0f);
        // Any nonzero ground tile ends the flight.
        if (getGroundTile() != 0)
            setState(kStateLand, false);
        break;
    case kStateLand:
        if (finished)
            setState(kStateDeploy, false);
        break;
    case kStateDeploy:
        if (finished)
            setState(kStateIdle, false);
        break;
    default: break;
    }
}

void MuckMan::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    // The table is indexed by animation id, and ids 1 to 3 have no clip. A loop count of -1
    // repeats, and 1 plays once: id 8 plays Land once at speed 0.25.
    static constexpr ClipOf kClips[] = {
        {"Idle", 0.25f, -1}, {nullptr, 0, 0},         {nullptr, 0, 0},     {nullptr, 0, 0},      {"Jump", 0.125f, 1},
        {"JumpArc", 0.5f, 1}, {"Fall", 0.25f, -1},     {"Deploy", 0.25f, 1}, {"Land", 0.25f, 1},
    };
    const auto id = static_cast<uint32_t>(state);
    // An id past the table, or one on an empty slot, goes to animStateFactoryFatal.
    if (id >= std::size(kClips) || !kClips[id].clip)
        animStateFactoryFatal("MuckMan", id);
    sequencer->addSegment(AnimSegment(getAnim(), kClips[id].clip, kClips[id].speed, kClips[id].loops), 0);
}
