/*
 * Ties ProximitySpawner to snakes: it hands the base the limit, both pauses and the reach, answers
 * its live count from the count of all snakes, and makes each snake at the spawner's position with
 * no record.
 */
#include "game/enemies/SnakeSpawner.h"

#include "game/enemies/Snake.h"
#include "game/world/EntityFactory.h"

SnakeSpawner::SnakeSpawner(Plane* plane, Position position, AutoStart* record)
    : ProximitySpawner(plane, position, record, {kMaxSnakes, kSpawnTicks, kFullTicks, kReach}, 0)
{
    setEntityType(kEntityType);
}

SnakeSpawner::~SnakeSpawner() = default;

void SnakeSpawner::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new SnakeSpawner(spawn.plane, spawn.position, &spawn.record);
    });
}

int32_t SnakeSpawner::liveCount() const
{
    // This counts every snake in the program, so all spawners share one limit of kMaxSnakes.
    return Snake::liveCount();
}

void SnakeSpawner::spawnOne()
{
    new Snake(getPlane(), getPosition(), nullptr);
}
