/*
 * Runs a pushable block on the main plane that is also a one-way-top platform. Its own gravity is
 * 0, so tick supplies the fall through fallOrLand after damping, wall easing and support probes. A
 * block walled in on both sides and fully supported is written into the tilemap by settle and
 * stops ticking. updateState and pressHeroine keep the heroine on top of it, crush her, or shove
 * her out from beside it.
 */
#include "game/props/CollidableBlock.h"

#include "engine/Core/Random.h"
#include "game/app/Geometry.h"
#include "game/player/Tavessa.h"
#include "game/player/TavessaIds.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/CellIndex.h"
#include "game/world/Plane.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float kSideReach = 0.2f;
constexpr float kProbeDepth = 0.3f;
// A block eases a tenth of the way to the whole tile when held by a wall.
constexpr float kWallEase = 0.1f;
constexpr float kConveyorLeave = 0.75f;

bool isStopped(int32_t state)
{
    // A respawning or dead heroine is left alone by the pressing code.
    return state == kTavessaState_HazardRespawn || state == kTavessaState_Dead;
}

} // namespace

CollidableBlock::CollidableBlock(Plane* plane, float x, float y, AutoStart* record)
    : DungeonPlatform(plane, {x, y}, record),
      m_blockTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&CollidableBlock::tick>(this))
{
    setEntityType(kEntityType);
    setState(kStateCarried, true);
    hurtCategory |= kHurtCategory;
    setCollisionCategory(kCategory);
    setCollisionMask(0);
    hp = kHitPoints;
    setFriction(0.5f);
    setGravity(0.0f);
    setCarryOff(false);
    conveyorOn = 0;
    despawns = 0;
    noImpactEffect = 1;
    if (record)
        record->respawns = 0;
    // -1 keeps the pit countdown off; only the pit probes arm it.
    pitCountdown = -1;
    setPosition({std::floor(x), std::ceil(y)});
    addToHitList();
    registerPlatform(kModeOneWayTop);
    setCarryOff(false);
}

CollidableBlock::~CollidableBlock() = default;

uint8_t CollidableBlock::tileAt(float x, float y) const
{
    const Plane* main = getWorld()->getMainPlane();
    const Tilemap* map = main ? main->getTilemap() : nullptr;
    // With no main plane or tilemap the tile reads as empty, so the probes find neither walls nor
    // support.
    return map ? map->getTile(cellFloor(x), cellFloor(y)) : uint8_t{kTile_Empty};
}

bool CollidableBlock::isBlockedOnSide(float side) const
{
    Position half;
    const_cast<CollidableBlock*>(this)->getBoxHalfSize(half, kBoxBody);
    const Position& p = getPosition();
    // The probe column lies kSideReach past the body's half width. At x 10 with half width 0.5,
    // side 1 probes x 10.7 at heights y + 0.5, y + 1.5 and y + 1.7.
    const float column = p.x + side * (half.x + kSideReach);
    for (const float row : {0.5f, 1.5f, 1.7f})
        if (isTileInMask(tileAt(column, p.y + row), kTileMask_Solid))
            return true;
    return false;
}

bool CollidableBlock::isBlockedAhead() const
{
    return isBlockedOnSide(getFacing());
}

bool CollidableBlock::isBlockedBehind() const
{
    return isBlockedOnSide(-getFacing());
}

bool CollidableBlock::isSupportedAtEdges()
{
    const Position& p = getPosition();
    for (const float dx : {0.5f, -0.5f})
    {
        const uint8_t code = tileAt(p.x + dx, p.y - kProbeDepth);
        // A pit under an edge arms the kill countdown only while the block is falling; the centre
        // probe arms it regardless.
        if (code == kTile_Pit && falling)
            pitCountdown = kPitTicks;
        if (isTileInMask(code, kTileMask_BlockSupport))
            return true;
    }
    return false;
}

bool CollidableBlock::isSupportedAtCentre()
{
    const Position& p = getPosition();
    const uint8_t code = tileAt(p.x, p.y - kProbeDepth);
    if (code == kTile_Pit)
        pitCountdown = kPitTicks;
    return isTileInMask(code, kTileMask_BlockSupport);
}

bool CollidableBlock::stopAtWall()
{
    const float vx = getVelocityX();
    if ((vx > 0.0f && isBlockedOnSide(1.0f)) || (vx < 0.0f && isBlockedOnSide(-1.0f)))
    {
        setVelocityX(0.0f);
        return true;
    }
    return false;
}

void CollidableBlock::onHurt(HitInfo hit)
{
    Tavessa* heroine = getWorld()->getPlayer();
    // Only plain strikes (attackKind 0) push, and only when the block is off every conveyor and
    // she is not down-thrusting.
    if (conveyorBits != 0 || hit.attackKind != 0 || !heroine || heroine->getState() == kTavessaState_DownThrust)
        return;
    pushDirection = heroine->getFacing();
    if (!isBlockedOnSide(pushDirection))
        setVelocityX(pushDirection * kPushSpeed);
}

void CollidableBlock::InitState()
{
    if (getState() == kStateCarried)
        setCarryOff(false);
    else if (getState() == kStateNotCarried)
        setCarryOff(true);
}

void CollidableBlock::setCrushFlags(bool caught, bool belowMiddle, bool belowTop)
{
    crushed = caught;
    crushedBelowMiddle = belowMiddle;
    crushedBelowTop = belowTop;
}

void CollidableBlock::updateState()
{
    Tavessa* heroine = getWorld()->getPlayer();
    if (heroine)
    {
        const Position& her = heroine->getPosition();
        const Position& p = getPosition();
        Rect block;
        getCollisionBox(block, kBoxBody);
        Rect body;
        heroine->getCollisionBox(body, kBoxBody);
        const float halfWidth = block.hasArea() ? (block.right - block.left) / 2.0f : 0.0f;
        const bool over = std::fabs(her.x - p.x) <= halfWidth;
        // She stands on it when she has platform contact, her feet are between the box bottom and
        // 0.2 above its top, and she is within half its width in x.
        if (heroine->getPlatformContact() != 0 && block.bottom < her.y && her.y < block.top + 0.2f && over)
        {
            const float height = body.top - body.bottom;
            const bool rising = (getPlatformContact() != 0 && getCarryVelocity().y > 0.0f) || getVelocityY() > 0.0f;
            // A rising block that carries her head into a block tile crushes her.
            if (tileAt(float(cellTrunc(her.x)), float(cellTrunc(her.y + height))) == kTile_Block &&
                heroine->getState() != kTavessaState_HazardRespawn && rising)
                heroine->touchDeadlyHazard();
            heroine->setSupported(true);
        }
        // When the block is level with or above her feet, her head reaches its bottom, and it is
        // not moving vertically, she is sent falling with no upward speed. pressingHeroine then
        // makes pressHeroine skip its sideways shove.
        if (p.y >= her.y && over && body.top >= block.bottom && getVelocityY() == 0.0f &&
            !isStopped(heroine->getState()))
        {
            heroine->setVelocityY(std::min(0.0f, getWorld()->getGravity()));
            heroine->startFalling();
            pressingHeroine = true;
        }
        else
            pressingHeroine = false;
    }
    DungeonPlatform::updateState();
}

void CollidableBlock::settle()
{
    Plane* main = getWorld()->getMainPlane();
    Tilemap* map = main ? main->getTilemap() : nullptr;
    const Position& p = getPosition();
    if (map)
        for (const float dy : {0.5f, 1.0f})
            for (const float dx : {0.5f, -0.5f})
                map->setTile(cellFloor(p.x + dx), cellFloor(p.y + dy), kTile_Block);
    settled = true;
    unregisterPlatform();
    setVelocityXY(0.0f, 0.0f);
}

void CollidableBlock::pressHeroine(Tavessa& heroine)
{
    const Position& her = heroine.getPosition();
    const Position& p = getPosition();
    Rect block;
    getCollisionBox(block, kBoxBody);
    Rect body;
    heroine.getCollisionBox(body, kBoxBody);
    const int32_t herState = heroine.getState();
    const bool overlapping = overlaps(&heroine, kBoxBody, kBoxBody);
    const float width = block.hasArea() ? block.right - block.left : 0.0f;
    // A falling block that overlaps her, lies within its width of her in x, and sits above her
    // middle kills her.
    if (falling && overlapping && herState != kTavessaState_Dead && std::fabs(her.x - p.x) <= width &&
        p.y > her.y + (body.top - body.bottom) / 2.0f && herState != kTavessaState_HazardRespawn)
        heroine.touchDeadlyHazard();
    if (!overlapping || !(block.top > her.y) || pressingHeroine ||
        (heroine.getPlatformContact() & kContactOnTop) != 0)
        return;
    Position half;
    getBoxHalfSize(half, kBoxBody);
    const bool wasAbove = heroine.getPreviousPosition().y > getPreviousBoxCentre().y + half.y;
    // There is no shove if she was above it last tick, or is respawning, dead or falling into a
    // pit.
    if (wasAbove || isStopped(herState) || herState == kTavessaState_PitFall)
        return;
    // reach is half of each width added together: a block 1 wide at x 10 and a heroine 0.5 wide at
    // 9.8 put her at 9.25, just clear of its left side.
    const float reach = width / 2.0f + (body.right - body.left) / 2.0f;
    if (p.x > her.x)
        heroine.setPosition({p.x - reach, her.y});
    else if (her.x > p.x)
        heroine.setPosition({p.x + reach, her.y});
}

void CollidableBlock::fallOrLand()
{
    const bool supported = isSupportedAtCentre() || isSupportedAtEdges();
    World& world = *getWorld();
    if (!supported && getPlatformContact() == 0)
    {
        setVelocityX(0.0f);
        // Gravity is added each tick only while the vertical speed is above 30 times gravity; tick
        // also clamps the fall at kMaxFallSpeed.
        if (getVelocityY() > 30.0f * world.getGravity())
            addVelocityY(world.getGravity());
        falling = true;
    }
    else if (falling)
    {
        setVelocityX(0.0f);
        const Position& p = getPosition();
        setPosition({p.x, std::floor(p.y)});
        falling = false;
        // The pitch is 0.8 + 0.4·n/100: n = 50 gives 1.0, so landings sound between 0.8 and 1.2.
        const float pitch = 0.8f + 0.4f * float(Zentrel::randomIntRange(0, 100)) / 100.0f;
        Snd::VoiceHandle voice = 0;
        Snd::playSoundAt(&voice, p.x, std::floor(p.y), kLandSound, kSoundPriority, 1, 1.0f, pitch);
    }
}

void CollidableBlock::rideConveyors()
{
    const uint8_t previous = conveyorBits;
    conveyorBits = 0;
    Rect box;
    getCollisionBox(box, kBoxBody);
    // For a box with area, e is 1, so the three probes sit at x and x ± 0.9375; for an empty box
    // all three fall at x.
    const float e = box.hasArea() ? 1.0f : 0.0f;
    const Position& p = getPosition();
    const float row = float(cellTrunc(p.y - 0.5f));
    for (const float column : {p.x, p.x - e + 0.0625f, p.x + e - 0.0625f})
    {
        const uint8_t code = tileAt(float(cellTrunc(column)), row);
        if (code == kTile_ConveyorLeft)
            conveyorBits |= 1;
        else if (code == kTile_ConveyorRight)
            conveyorBits |= 2;
    }
    // Bit 1 marks a left belt and bit 2 a right one. Both at once (3) hold the block still, and
    // leaving every belt keeps 0.75 of its speed.
    switch (conveyorBits)
    {
    case 0:
        if (previous != 0)
            setVelocityX(getVelocityX() * kConveyorLeave);
        stopAtWall();
        break;
    case 1:
        setVelocityX(-kConveyorSpeed);
        stopAtWall();
        break;
    case 2:
        setVelocityX(kConveyorSpeed);
        stopAtWall();
        break;
    default:
        setVelocityX(0.0f);
        break;
    }
}

void CollidableBlock::tick()
{
    if (settled)
        return;
    if (getVelocityY() <= -kMaxFallSpeed)
        setVelocityY(-kMaxFallSpeed);
    const float vx = getVelocityX();
    if (vx != 0.0f)
        setVelocityX(std::fabs(vx) < kStopSpeed ? 0.0f : vx * kSlowdown);
    if (isBlockedOnSide(1.0f) || isBlockedOnSide(-1.0f))
    {
        setVelocityX(0.0f);
        const Position& p = getPosition();
        // With target t, x becomes 0.9x + 0.1t, so 10.3 eased toward 10 gives 10.27.
        setPosition({(1.0f - kWallEase) * p.x + kWallEase * float(cellTrunc(p.x + 0.5f)), p.y});
    }
    if (isSupportedAtEdges() || isSupportedAtCentre())
        setVelocityY(0.0f);
    // These support probes can also arm the pit countdown.
    if (isBlockedAhead() && isBlockedBehind() && isSupportedAtEdges() && isSupportedAtCentre())
    {
        settle();
        return;
    }
    if (Tavessa* heroine = getWorld()->getPlayer())
        pressHeroine(*heroine);
    if (getPlatformContact() != 0 && getVelocityX() == 0.0f && getCarryVelocity().y == 0.0f)
    {
        Position carry = getCarryVelocity();
        carry.x = std::min(carry.x, kCarryCap);
        setCarryVelocity(carry);
    }
    fallOrLand();
    rideConveyors();
    if (getState() == kStateNotCarried && getVelocityX() == 0.0f)
        setState(kStateCarried, false);
    // Only a countdown armed by a pit probe can reach 0 and kill; -1 never does.
    if (pitCountdown > 0 && --pitCountdown == 0)
        kill();
}

void CollidableBlock::updateWater()
{
    World& world = *getWorld();
    inWater = 0;
    const Position& p = getPosition();
    if (world.isWaterAt(p.x, p.y))
    {
        inWater = 1;
        // waterEntered limits the splash and the water-list entry to once per entry; leaving the
        // water removes the entry.
        if (!waterEntered)
        {
            waterEntered = 1;
            splash(kSoundPriority);
            world.addToWaterList(this);
        }
        const Position& v = getVelocity();
        // In water each tick keeps 0.75 of both velocity components and takes half the world's
        // gravity off vy.
        setVelocityXY(0.75f * v.x, 0.75f * v.y - 0.5f * world.getGravity());
    }
    else if (waterEntered)
    {
        waterEntered = 0;
        if (world.isInWaterList(this))
            world.removeFromWaterList(this);
    }
}
