/*
 * Moves a path-following elevator platform node by node. At a floor it records the stop once,
 * clears the shared busy flag and saves a floor of up to 15. It then follows any up or down flag a
 * switch has raised for its id. While travelling it keeps the busy flag set, empties the cells
 * above its last stop, shakes the camera and turns back when it meets a skull block.
 */
#include "game/platforms/Elevator.h"

#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/world/AutoStart.h"
#include "game/world/CameraShake.h"
#include "game/world/EntityFactory.h"
#include "game/world/Plane.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"

#include <cmath>
#include <optional>

namespace
{

// Far beyond any map: a coordinate past it names no cell.
constexpr float kFarthestCell = 16777216.0f;

// A coordinate truncated to its cell; none for one no cell can come from.
std::optional<int32_t> truncatedCell(float v)
{
    // Negated so that a NaN, which fails every comparison, also gives no cell. Beyond 2^24, floats
    // no longer hold every integer. Truncation goes toward zero, so -0.5 and 0.5 both give cell 0.
    if (!(std::fabs(v) < kFarthestCell))
        return std::nullopt;
    return static_cast<int32_t>(v);
}

} // namespace

Elevator::Elevator(Plane* plane, Position position, AutoStart* spawnRecord, uint16_t unused)
    : PathFollower(plane, position, spawnRecord),
      m_elevatorTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Elevator::tick>(this))
{
    (void)unused;
    World& world = *getWorld();
    setEntityType(kEntityType);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&Elevator::animStateFactory>(this), {});
    setDepth(kSortKey);
    setMaxFallSpeed(world.getMaxFallVelocity());
    setGravity(0.0f);
    setElevatorMode(true);
    registerPlatform(kModeOneWayTop);
    stopped = 0;
    startOnPath();
    // Only the low byte of p3 is the id. Without a record the id is 0, which also keeps the record
    // from being read below.
    elevatorId = spawnRecord ? static_cast<uint8_t>(spawnRecord->p3 & 0xFF) : 0;
    if (elevatorId != 0)
    {
        const SaveSlot& slot = SaveData::getCurrentSlot();
        // A floor past the path (a damaged save or record) is its top floor.
        placeOnNode(slot.hasElevatorFloor(elevatorId) ? slot.getElevatorFloor(elevatorId) : spawnRecord->p1);
        setVelocityXY(0.0f, 0.0f);
    }
    stopPosition = spawnRecord ? Position{spawnRecord->x, spawnRecord->y} : position;
}

Elevator::~Elevator() = default;

void Elevator::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new Elevator(spawn.plane, spawn.position, &spawn.record, uint16_t(spawn.arg0));
    });
}

void Elevator::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    (void)state;
    sequencer->addSegment(AnimSegment(getAnim(), "Elevator", 1.0f, -1), 0);
}

void Elevator::tick()
{
    // Without a path of two floors it stands where it was placed.
    if (!hasPath())
    {
        setVelocityXY(0.0f, 0.0f);
        return;
    }
    if (hasArrived())
        standAtFloor();
    else
    {
        // Runs on the first travelling tick after a stop, and again after another elevator's stop
        // clears the shared flag. So the flag stays set while any elevator travels, and each run
        // empties the cells above this elevator's last stop again.
        if (stopped || !Global::isElevatorBusy())
        {
            clearStopCells();
            Global::setElevatorBusy(1);
            stopped = 0;
        }
        setPauseTimer(0);
        CameraShake* shake = getWorld()->getCameraShake();
        // A trip spanning 50 frames adds 0.5 to each shake axis, one 0.05 step every 5 frames.
        if (shake && Global::getFrameCount() % kShakeEvery == 0)
        {
            shake->dx += kShakeStep;
            shake->dy += kShakeStep;
        }
    }
    // Asked again after standAtFloor, which may have called stepNodes; the skull check runs only
    // while the elevator is not at its node.
    if (!hasArrived())
        turnBackAtSkullBlock();
    moveToNode();
}

void Elevator::standAtFloor()
{
    if (!stopped)
    {
        stopPosition = getPosition();
        stopped = 1;
        Global::setElevatorBusy(0);
        // The slot holds 4 bits a floor: a higher one is not stored, the old stays.
        if (elevatorId != 0 && getCurrentNode() <= kHighestStoredFloor)
            SaveData::getCurrentSlot().setElevatorFloor(elevatorId, getCurrentNode());
    }
    if (elevatorId == 0)
        return;
    // A switch raises flag A for request 1 (up) and flag B for request 2 (down). The skip flag,
    // two floors in the switch's sheet, is passed as 1. The flags are read on every tick at the
    // floor until the switch clears them.
    const int32_t skip = Global::isElevatorSkipSet(elevatorId) ? 1 : 0;
    if (Global::isElevatorStateASet(elevatorId))
        stepNodes(true, skip);
    else if (Global::isElevatorStateBSet(elevatorId))
        stepNodes(false, skip);
}

void Elevator::clearStopCells()
{
    Plane* main = getWorld()->getMainPlane();
    Tilemap* map = main ? main->getTilemap() : nullptr;
    const std::optional<int32_t> x = truncatedCell(stopPosition.x);
    const std::optional<int32_t> y = truncatedCell(stopPosition.y);
    if (!map || !x || !y)
        return;
    // For a stop at (10.7, 20.2), this empties cells 9, 10 and 11 of row 24.
    for (int32_t column = *x - 1; column <= *x + 1; ++column)
        map->setTile(column, *y + kStopRowAbove, kTile_Empty);
}

bool Elevator::turnBackAtSkullBlock()
{
    Rect b;
    getCollisionBox(b, kBoxOther);
    for (Collidable* c = getWorld()->getFirstCollidable(); c; c = c->getCollidableNext())
    {
        if (c->getEntityType() != kEntityType_SkullBlock)
            continue;
        const Position& s = c->getPosition();
        const bool level = std::fabs(s.y - b.top) <= 0.2f || std::fabs(s.y - b.bottom) <= 2.2f;
        const bool beside = std::fabs(s.x - b.left) < 2.2f || std::fabs(s.x - b.right) < 0.2f;
        if (level && beside)
        {
            setVelocityY(0.0f);
            restorePreviousNode();
            return true;
        }
    }
    return false;
}
