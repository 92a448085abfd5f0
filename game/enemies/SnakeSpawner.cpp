#include "game/enemies/SnakeSpawner.h"

#include "game/enemies/Snake.h"
#include "game/player/Tavessa.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>

SnakeSpawner::SnakeSpawner(Plane* plane, Position position, AutoStart* record)
    : Drawable(plane, position, record, 0, 1.0f),
      m_spawnerTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&SnakeSpawner::tick>(this))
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

void SnakeSpawner::tick()
{
    if (Snake::liveCount() >= kMaxSnakes)
    {
        spawnTimer = kFullTicks;
        return;
    }
    if (spawnTimer != 0)
    {
        --spawnTimer;
        return;
    }
    const Tavessa* heroine = getWorld()->getPlayer();
    if (!heroine)
        return;
    const Position& me = getPosition();
    const Position& her = heroine->getPosition();
    if (std::hypot(her.x - me.x, her.y - me.y) < kReach)
    {
        new Snake(getPlane(), me, nullptr);
        spawnTimer = kSpawnTicks;
    }
}
