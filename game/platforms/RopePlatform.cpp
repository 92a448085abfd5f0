/*
 * Runs a climbable rope on top of PathFollower. Its own process node calls tick, which first
 * checks the heroine's reach of box 3 and her fall or respawn, then runs the blink countdown, then
 * follows the path only while its switch is on. Climbing turns the switch on and clears the
 * countdown. Once the switch is on and she no longer climbs, the countdown blinks the rope and
 * ends in returnToStart. updateState separately supports her on box 0 and calls touchDeadlyHazard
 * when a rising rope presses her into a block.
 */
#include "game/platforms/RopePlatform.h"

#include "game/app/Global.h"
#include "game/app/Transition.h"
#include "game/platforms/RoomHeroine.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/Plane.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"

#include <cmath>

namespace
{

// Far beyond any map: a coordinate past it names no cell.
constexpr float kRopePlatformFarthestCell = 16777216.0f;

// Inclusive at both ends.
bool within(float v, float low, float high)
{
    return low <= v && v <= high;
}

float boxHeight(Collidable& c, uint32_t box)
{
    Drawable::Position half;
    c.getBoxHalfSize(half, box);
    return half.y * 2.0f;
}

} // namespace

RopePlatform::RopePlatform(Plane* plane, Position position, AutoStart* spawnRecord, uint16_t unused)
    : PathFollower(plane, position, spawnRecord),
      m_ropeTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&RopePlatform::tick>(this))
{
    (void)unused;
    setEntityType(kEntityType);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&RopePlatform::animStateFactory>(this), {});
    setDepth(kSortKey);
    setMaxFallSpeed(getWorld()->getMaxFallVelocity());
    setGravity(0.0f);
    startOnPath();
    // At rest on its first node until its switch is on; the switch drives it whatever
    // its path mode.
    setVelocityXY(0.0f, 0.0f);
    if (spawnRecord)
        setSwitchId(spawnRecord->p4);
    countdownActive = 0;
    const uint8_t group = spawnRecord ? spawnRecord->group : 0;
    // Blink time is 30 ticks per group: group 4 gives 120 ticks, and group 0 gives 180.
    countdownTicks = group == 0 ? kDefaultCountdown : uint16_t(group * kTicksPerGroup);
}

RopePlatform::~RopePlatform()
{
    setRopeSwitch(false);
    World& world = *getWorld();
    Tavessa* heroine = roomHeroine(world);
    // holdsObject is checked before the heroine is touched in the destructor.
    if (heroine && world.holdsObject(heroine) && ridden(*heroine))
        letGo(*heroine);
}

void RopePlatform::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new RopePlatform(spawn.plane, spawn.position, &spawn.record, uint16_t(spawn.arg0));
    });
}

void RopePlatform::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    (void)state;
    sequencer->addSegment(AnimSegment(getAnim(), "Platform_RopeHang", 1.0f, -1), 0);
}

bool RopePlatform::switchOn() const
{
    // A switch id of 0 counts as no switch here, so such a rope never moves along its path.
    return getSwitchId() > 0 && Global::isSwitchOn(getSwitchId());
}

void RopePlatform::setRopeSwitch(bool on)
{
    if (getSwitchId() > 0)
        Global::setSwitch(getSwitchId(), on);
}

bool RopePlatform::ridden(const Tavessa& heroine) const
{
    return heroine.getRidingObject() == this;
}

void RopePlatform::letGo(Tavessa& heroine)
{
    heroine.setRopeInReach(false);
    heroine.setRidingObject(nullptr);
}

void RopePlatform::tick()
{
    Tavessa* heroine = roomHeroine(*getWorld());
    if (heroine)
        followHeroine(*heroine);
    runCountdown(heroine);
    if (switchOn())
        followPath();
    else
        setVelocityXY(0.0f, 0.0f);
}

void RopePlatform::followHeroine(Tavessa& heroine)
{
    const Position p = heroine.getPosition();
    Rect rope;
    getCollisionBox(rope, kBoxOther);
    // Her chest sits 0.75 of her body-box height above her position; reach counts if her feet or
    // her chest are inside the rope box.
    const float chest = p.y + 0.75f * boxHeight(heroine, kBoxBody);
    const bool inColumn = within(p.x, rope.left, rope.right);
    const bool reach = inColumn && (within(p.y, rope.bottom, rope.top) || within(chest, rope.bottom, rope.top));
    if (reach)
    {
        heroine.setRopeInReach(true);
        heroine.setRidingObject(this);
        // Only the rope state, while riding this rope, turns the switch on and stops the blinking;
        // a heroine merely in reach gets clearRideHeight.
        if (heroine.getState() == kTavessaState_Rope && ridden(heroine))
        {
            setAlpha(1.0f);
            setRopeSwitch(true);
            countdownActive = 0;
        }
        else
            heroine.clearRideHeight();
    }
    else if (ridden(heroine) && heroine.findClimbable(false, 0.0f) != 1)
        letGo(heroine);

    const int32_t s = heroine.getState();
    // A fade level of kCoveredFade or lower means the screen is covered, so the jump back is not
    // seen.
    if ((s == kTavessaState_HazardRespawn || s == kTavessaState_PitFall) && Transition::getLevel() <= kCoveredFade)
    {
        returnToStart();
        heroine.setRopeHeightLocked(false);
    }
}

void RopePlatform::runCountdown(const Tavessa* heroine)
{
    const bool climbed = heroine && heroine->getState() == kTavessaState_Rope;
    // The countdown starts once while the switch is on and she is not climbing; later ticks keep
    // the running count.
    if (switchOn() && !climbed)
    {
        if (!countdownActive)
        {
            countdownActive = 1;
            countdown = countdownTicks;
        }
    }
    else if (getCurrentNode() == 0)
    {
        countdownActive = 0;
        setAlpha(1.0f);
    }
    if (!countdownActive)
        return;
    const uint32_t frame = Global::getFrameCount();
    // Alpha cycles 0 to 0.9 over 10 frames, then cycles 0, 1/3 and 2/3 once 60 or fewer ticks
    // remain.
    setAlpha(countdown > kFastBlink ? float(frame % 10) / 10.0f : float(frame % 3) / 3.0f);
    if (countdown > 0)
        --countdown;
    // The reset fires at 1, so a count of 180 ends after 179 ticks.
    if (countdown <= 1)
        returnToStart();
}

void RopePlatform::returnToStart()
{
    setVelocityXY(0.0f, 0.0f);
    setAlpha(1.0f);
    setRopeSwitch(false);
    placeOnNode(0);
    Tavessa* heroine = roomHeroine(*getWorld());
    // Another rope she holds keeps her.
    if (heroine && ridden(*heroine))
        letGo(*heroine);
    countdownActive = 0;
}

void RopePlatform::updateState()
{
    Tavessa* heroine = roomHeroine(*getWorld());
    if (heroine && heroine->getPlatformContact() != 0)
    {
        const Position p = heroine->getPosition();
        Rect b0;
        getCollisionBox(b0, kBoxBody);
        Position half;
        getBoxHalfSize(half, kBoxBody);
        // She stands on a platform, her feet are between box 0's bottom and kSqueezeReach above
        // its top, and she is within its half width.
        if (p.y > b0.bottom && p.y < b0.top + kSqueezeReach && std::fabs(p.x - getPosition().x) <= half.x)
        {
            const float headX = p.x;
            const float headY = p.y + boxHeight(*heroine, kBoxBody);
            const Tilemap* map = getWorld()->getMainPlane() ? getWorld()->getMainPlane()->getTilemap() : nullptr;
            // The bound keeps the head coordinates in range before they are converted to int cell
            // indices.
            const bool cellAtHead = map && std::fabs(headX) < kRopePlatformFarthestCell && std::fabs(headY) < kRopePlatformFarthestCell;
            const bool rising =
                getVelocity().y > 0.0f || (getPlatformContact() != 0 && getCarryVelocity().y > 0.0f);
            // She is hurt only when the cell at her head is a block, she is not already
            // respawning, and the rope or what carries it is rising.
            if (cellAtHead && map->getTile(int32_t(headX), int32_t(headY)) == kTile_Block &&
                heroine->getState() != kTavessaState_HazardRespawn && rising)
                heroine->touchDeadlyHazard();
            heroine->setSupported(true);
        }
    }
    PathFollower::updateState();
}
