/*
 * Runs a water creature that moves between a floor and a ceiling. A tick bound to the world's
 * process walks her, leads her into reform, idle and attack when the heroine is near, and
 * otherwise into retract. After a retract she either walks on or becomes a drop that travels to
 * the opposite surface and lands. The flipped flag chooses the ceiling twin of each clip, the
 * vertical travel direction and which edge and wall probes apply. floorY and ceilingY are stored
 * from the surface scans when she retracts and are read again when she walks and lands. The drip
 * is owned by the world and reached only through liveDrip, so it is checked for life before each
 * use.
 */
#include "game/enemies/WetGal.h"

#include "engine/Core/Random.h"
#include "game/effects/EffectPlayer.h"
#include "game/effects/WaterDrip.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

namespace
{
constexpr float kWetGalClipSpeed = 0.25f;
constexpr float kWetGalWalkClipSpeed = 1.0f / 3.0f;
constexpr float kLandClipSpeed = 7.0f;
// Drop plays frames 0 to 6; the held drop then shows frame 6 to 7 while she travels.
constexpr int32_t kDropFrames = 6;
constexpr uint16_t kWetGalDripRate = 15;
constexpr uint16_t kGushRate = 1;
constexpr uint8_t kWetGalDripRange = 16;
constexpr float kFloorSlide = 0.25f;
constexpr float kCeilingSlide = 0.125f;
// Half a turn in radians, used to turn the splash upside down on the ceiling.
constexpr float kUpsideDown = 3.14159274f;

// The plain clip, or its ceiling twin.
const char* clipOf(bool flipped, const char* plain, const char* ceiling)
{
    return flipped ? ceiling : plain;
}
} // namespace

WetGal::WetGal(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_wetGalTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&WetGal::tick>(this))
{
    setUpClass(kEntityType, "WetGal.anim", AnimSequencer::StateFactory::bind<&WetGal::animStateFactory>(this), {},
               kStateWalk);
    snapToGround();
    freezeOnDie() = 1;
    hp = kHitPoints;
    if (record)
        record->respawns = 0;
    setCollisionCategory(0x0004);
    setCollisionMask(0x0103);
    flipped = false;
    // The cooldown starts at the edge value and is counted down only in walkStep. For her first
    // 150 walking ticks she can't turn after the heroine.
    turnCooldown = kEdgeTurnCooldown;
    floorY = 0.0f;
    ceilingY = 0.0f;
    createDrip(false);
}

WetGal::~WetGal()
{
    stopDrip();
}

void WetGal::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new WetGal(spawn.plane, spawn.position, &spawn.record);
    });
}

WaterDrip* WetGal::liveDrip() const
{
    // m_drip may have been destroyed by the world. This returns it only while the world still
    // finds it alive.
    return getWorld()->isObjectAlive(m_drip);
}

void WetGal::setPosition(const Position& position)
{
    // Every position change, including the snaps in InitState, moves the drip with her.
    Enemy::setPosition(position);
    if (WaterDrip* drip = liveDrip())
        drip->setPosition({position.x, position.y - 1.0f});
}

void WetGal::createDrip(bool gush)
{
    // A living drip blocks a new one, so a drip with a new rate needs stopDrip first.
    if (liveDrip())
        return;
    const Position& at = getPosition();
    m_drip = new WaterDrip(getPlane(), at.x, at.y - 1.0f, nullptr, gush ? kGushRate : kWetGalDripRate, kWetGalDripRange, 0, true);
    m_drip->despawns = 0;
}

void WetGal::stopDrip()
{
    if (WaterDrip* drip = liveDrip())
        drip->stop();
    // The pointer is cleared even when the drip was already gone.
    m_drip = nullptr;
}

void WetGal::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateIdle:
        anim.requestState(kAnimIdle, 0);
        addToHitList();
        setVelocityXY(0.0f, 0.0f);
        stateTimer = kIdleTicks;
        createDrip();
        break;
    case kStateHurt:
        anim.requestState(kAnimHurt, 0);
        setVelocityX(0.0f);
        // stopDrip must come first, because createDrip does nothing while the old drip lives.
        stopDrip();
        createDrip(true);
        break;
    case kStateDie:
        anim.requestState(kAnimDie, 0);
        setVelocityX(0.0f);
        break;
    case kStateWalk:
        anim.requestState(kAnimWalk, 0);
        // On the ceiling, walking snaps her y back to the stored ceilingY.
        if (flipped)
            setPosition({getPosition().x, ceilingY});
        createDrip();
        break;
    case kStateDrop:
        anim.requestState(kAnimDrop, 0);
        setVelocityX(0.0f);
        stopDrip();
        break;
    case kStateAttack:
        anim.requestState(kAnimAttack, 0);
        facePlayer(false);
        break;
    case kStateLand:
    {
        anim.requestState(kAnimLand, 0);
        playSoundHere("attack_bubble");
        setVelocityXY(0.0f, 0.0f);
        float y = floorY;
        if (flipped)
        {
            // Only the tile code modulo 32 matters. With ceilingY 12, codes 0 to 2 place her at
            // 11.8125, and any other code places her at 12.0625.
            const uint8_t code = tileAt(getPosition().x, ceilingY) % 32u;
            y = code <= 2 ? ceilingY - 0.1875f : ceilingY + 0.0625f;
        }
        setPosition({getPosition().x, y});
        createDrip();
        break;
    }
    case kStateRetract:
        anim.requestState(kAnimRetract, 0);
        removeFromHitList();
        break;
    case kStateReform:
        anim.requestState(kAnimReform, 0);
        setVelocityXY(0.0f, 0.0f);
        facePlayer(false);
        createDrip();
        break;
    case kStateTravel:
        anim.requestState(kAnimDropHeld, 0);
        setVelocityY(flipped ? -kTravelSpeed : kTravelSpeed);
        stopDrip();
        break;
    default:
        break;
    }
    Enemy::InitState();
}

// The scan goes up from her own y in half-tile steps, d = 0 to 9.5, 20 probes. At y 4 with a
// surface at 6.5 it returns 6.5.
float WetGal::findCeilingY()
{
    const Position& at = getPosition();
    for (float d = 0.0f; d < kScanLimit; d += 0.5f)
        if (isSurface(at.x, at.y + d))
            return at.y + d;
    return kNoSurface;
}

float WetGal::findFloorY()
{
    const Position& at = getPosition();
    // The floor scan starts one tile below her and makes 18 probes, d = 1 to 9.5.
    for (float d = 1.0f; d < kScanLimit; d += 0.5f)
        if (isSurface(at.x, at.y - d))
            return at.y - d;
    return kNoSurface;
}

// This probes half a tile behind her facing. A slope tile half a tile up means no ledge; otherwise
// an open tile half a tile down is a ledge.
bool WetGal::isLedgeBehind()
{
    const float px = getPosition().x - 0.5f * sign();
    const float y = getPosition().y;
    if (slopesEnabled && codeInMask(tileAt(px, y + 0.5f), kSlopeMask))
        return false;
    return isOpen(tileAt(px, y - 0.5f));
}

bool WetGal::isCeilingEdgeAhead()
{
    Rect body;
    getCollisionBox(body, kBoxBody);
    // A body box with no area counts as zero width, so the probe sits just half a tile ahead.
    const float w = body.hasArea() ? (body.right - body.left) * 0.5f : 0.0f;
    const float px = getPosition().x + sign() * (w + 0.5f);
    const float y = getPosition().y + 0.5f;
    if (slopesEnabled && codeInMask(tileAt(px, y), kSlopeMask))
        return false;
    return isOpen(tileAt(px, y));
}

bool WetGal::isCeilingWallAhead()
{
    Position half;
    getBoxHalfSize(half, kBoxBody);
    const float px = getPosition().x + sign() * (half.x + 0.5f);
    // With slopes the probe sits just 0.1 below her and tests the surface mask; without slopes it
    // sits half a tile below and tests walls only.
    const float y = getPosition().y - (slopesEnabled ? 0.1f : 0.5f);
    return codeInMask(tileAt(px, y), slopesEnabled ? kSurfaceMask : kWallMask);
}

void WetGal::walkStep()
{
    if (turnCooldown > 0)
        --turnCooldown;
    const float f = sign();
    // On the floor she moves against her facing and on the ceiling along it. The floor edge checks
    // therefore look behind her.
    setVelocityX(flipped ? kWalkSpeed * f : -kWalkSpeed * f);
    if (!flipped && isFacingPlayer() && turnCooldown == 0)
    {
        // She walks against her facing: turning from the heroine walks her toward her.
        setFacing(-getFacing());
        turnCooldown = kTurnCooldown;
    }
    else if (flipped && !isFacingPlayer() && getHeroine() && turnCooldown == 0)
    {
        facePlayer(false);
        turnCooldown = kTurnCooldown;
    }
    // Edge turns ignore the cooldown, but each one restarts it at the longer edge value.
    const bool atEdge = flipped ? (isCeilingEdgeAhead() || isCeilingWallAhead()) : (isLedgeBehind() || isWallBehind());
    if (atEdge)
    {
        setFacing(-getFacing());
        turnCooldown = kEdgeTurnCooldown;
    }
    // Coming within kNearDistance of the heroine interrupts the walk with a reform.
    if (distanceToHeroine(getPosition().x, getPosition().y, 0.0f) < kNearDistance)
        setState(kStateReform, false);
}

void WetGal::retractEnded()
{
    // A roll of 0 skips the surface change and she simply walks on.
    if (Zentrel::randomIntRange(0, 100) == 0)
    {
        setState(kStateWalk, false);
        return;
    }
    stopDrip();
    float surface = kNoSurface;
    if (flipped)
        surface = floorY = findFloorY();
    else
        surface = ceilingY = findCeilingY();
    // With no opposite surface within kScanLimit she walks on where she is. The drip was already
    // stopped, and entering walk creates a new one.
    if (surface == kNoSurface)
    {
        setState(kStateWalk, false);
        return;
    }
    // flipped changes before the drop state, so InitState and the clips built for the drop see the
    // surface she is heading to. Leaving the ceiling also resets her rotation.
    if (flipped)
    {
        flipped = false;
        setRotation(0.0f);
    }
    else
        flipped = true;
    setState(kStateDrop, false);
}

void WetGal::landSlide()
{
    const float f = sign();
    // After landing she slides along her facing, at 0.125 on a ceiling and 0.25 on a floor, and
    // stops at any edge or wall.
    if (flipped)
        setVelocityX(isCeilingEdgeAhead() || isCeilingWallAhead() ? 0.0f : kCeilingSlide * f);
    else
        setVelocityX(isLedgeAhead() || isWallAhead(0.5f) ? 0.0f : kFloorSlide * f);
}

void WetGal::splash()
{
    playSoundHere("player_splash_water");
    auto* effect = new EffectPlayer(getPlane(), getPosition().x, getPosition().y, "WaterSplash.anim", 1, getFacing(),
                                    true, kWetGalClipSpeed, false);
    if (flipped)
        effect->setRotation(kUpsideDown);
    // The splash is a separate effect, so removing herself right after leaves it playing.
    removeSelf();
}

void WetGal::tick()
{
    if (!startActiveTick(true))
        return;
    const AnimSequencer& anim = getAnimSequencer();
    const bool clipDone = anim.isFinishedAndSettled();
    const float d = distanceToHeroine(getPosition().x, getPosition().y, 0.0f);
    switch (getState())
    {
    case kStateIdle:
        facePlayer(false);
        // Past kRetractDistance she retracts at once. Otherwise she waits out the idle timer, then
        // attacks if closer than kNearDistance or retracts. At d = 5.8 she waits and then
        // retracts.
        if (d > kRetractDistance)
            setState(kStateRetract, false);
        else if (stateTimer == 0)
            setState(d < kNearDistance ? kStateAttack : kStateRetract, false);
        break;
    case kStateWalk:
        walkStep();
        break;
    case kStateReform:
        if (clipDone)
            setState(kStateIdle, false);
        break;
    case kStateAttack:
        if (clipDone)
            setState(kStateWalk, false);
        break;
    case kStateHurt:
        if (clipDone)
            setState(kStateRetract, false);
        break;
    case kStateRetract:
        if (clipDone)
            retractEnded();
        break;
    case kStateDrop:
        if (clipDone)
            setState(kStateTravel, false);
        break;
    case kStateTravel:
        setVelocityY(flipped ? kTravelSpeed : -kTravelSpeed);
        // Travel ends on reaching any ground tile. Gravity comes back only when she lands on a
        // floor, and it stays at zero to keep her on a ceiling.
        if (getGroundTile() != 0)
        {
            setGravity(flipped ? 0.0f : getWorld()->getGravity());
            setState(kStateLand, false);
        }
        break;
    case kStateLand:
        // She slides only once the land clip is the one actually playing and has run kSlideTicks.
        if (anim.getRequestedState() == anim.getState() && anim.getStateTicks() >= kSlideTicks)
            landSlide();
        if (clipDone)
            setState(kStateIdle, false);
        break;
    case kStateDie:
        if (clipDone)
            splash();
        break;
    default:
        break;
    }
}

void WetGal::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    Zentrel::Render::Anim* a = getAnim();
    // flipped is read when the segments are built, so a clip keeps the twin it was built with.
    const bool f = flipped;
    switch (state)
    {
    case kAnimIdle:
        sequencer->addSegment(AnimSegment(a, clipOf(f, "Idle", "FlippedIdle"), kWetGalClipSpeed, -1), 0);
        break;
    case kAnimDie:
        sequencer->addSegment(AnimSegment(a, clipOf(f, "Die", "FlippedDie"), kWetGalClipSpeed, 1), 0);
        break;
    case kAnimWalk:
        sequencer->addSegment(AnimSegment(a, clipOf(f, "Walk", "FlippedWalk"), kWetGalWalkClipSpeed, -1), 0);
        break;
    case kAnimDrop:
        sequencer->addSegment(AnimSegment::frameRange(a, clipOf(f, "Drop", "FlipDrop"), 0, kDropFrames, kWetGalClipSpeed, 1),
                              0);
        break;
    case kAnimDropHeld:
        sequencer->addSegment(
            AnimSegment::frameRange(a, clipOf(f, "Drop", "FlipDrop"), kDropFrames, kDropFrames + 1, kWetGalClipSpeed, -1), 0);
        break;
    case kAnimAttack:
        sequencer->addSegment(AnimSegment(a, clipOf(f, "Attack", "FlippedAttack"), kWetGalClipSpeed, 1), 0);
        break;
    case kAnimRetract:
        sequencer->addSegment(AnimSegment(a, clipOf(f, "Retract", "FlippedRetract"), kWetGalClipSpeed, 1), 0);
        break;
    case kAnimReform:
        sequencer->addSegment(AnimSegment(a, clipOf(f, "Reform", "FlippedReform"), kWetGalClipSpeed, 1), 0);
        break;
    case kAnimLand:
        sequencer->addSegment(AnimSegment(a, clipOf(f, "Drop", "FlipDrop"), kLandClipSpeed, 1), 0);
        break;
    case kAnimHurt:
        sequencer->addSegment(AnimSegment(a, clipOf(f, "GetHit", "FlippedGetHit"), kWetGalClipSpeed, 1), 0);
        break;
    default:
        break;
    }
}
