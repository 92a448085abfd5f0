/*
 * Spawns blue soldiers near the heroine while she stands inside a scene rectangle. The world
 * builds one factory through make, which registerMaker installs, and the constructor hooks tick
 * into the world's process. Each tick finds the main plane and the area if they are still missing.
 * It then counts the cooldown down, and once the cooldown is spent and the limits allow, it places
 * one soldier and raises spawnCount.
 */
#include "game/enemies/EnemyFactory.h"

#include "engine/Core/Random.h"
#include "game/enemies/BlueSoldier.h"
#include "game/player/Tavessa.h"
#include "game/world/AutoStart.h"
#include "game/world/Plane.h"
#include "game/world/World.h"

namespace
{
// Scene rectangles are found by an 8-bit index; a larger id names none.
constexpr uint16_t kLargestSceneRectId = 255;
} // namespace

EnemyFactory::EnemyFactory(Plane* mainPlane, const AutoStart& record)
    : plane(mainPlane),
      maxSpawns(record.p0),
      maxSpawnsB(record.p1),
      interval(record.p2),
      sceneRectId(record.sceneRectId),
      m_world(&record.getWorld()),
      m_tick(record.getWorld().getProcess(), Zentrel::Delegate<>::bind<&EnemyFactory::tick>(this))
{
}

EnemyFactory::~EnemyFactory() = default;

std::unique_ptr<EnemyFactoryController> EnemyFactory::make(Plane* mainPlane, AutoStart& record)
{
    return std::make_unique<EnemyFactory>(mainPlane, record);
}

void EnemyFactory::registerMaker()
{
    World::setEnemyFactoryMaker(&EnemyFactory::make);
}

void EnemyFactory::lookUpArea(const World& world)
{
    areaLookedUp = true;
    // The flag is set before the check, so an id above 255 is tried only once. Area then stays
    // null for good and that factory never spawns.
    if (sceneRectId <= kLargestSceneRectId)
        area = world.findSceneRect(static_cast<uint8_t>(sceneRectId));
}

void EnemyFactory::tick()
{
    World& world = *m_world;
    // A room reads its level before it makes its layers.
    if (!plane)
        plane = world.getMainPlane();
    if (!plane)
        return;
    if (!areaLookedUp)
        lookUpArea(world);
    const Tavessa* heroine = world.getPlayer();
    if (!area || !heroine)
        return;
    const Drawable::Position p = heroine->getPosition();
    if (!area->holds(p.x, p.y, 0.0f))
        return;
    // The cooldown only runs while she is inside the area. It starts at 0, so the first soldier
    // comes on her first tick inside. With interval 3 the next three ticks count it down and the
    // fourth tick spawns.
    if (cooldown != 0)
    {
        --cooldown;
        return;
    }
    if (isFinished())
        return;
    cooldown = interval;
    // A draw of 0 puts the soldier kSideDistance on the negative x side of her, and any other draw
    // puts it on the positive side.
    const float side = Zentrel::randomIntRange(0, 2) == 0 ? -kSideDistance : kSideDistance;
    const float dy = Zentrel::randomFloatRange(0.0f, kMaxRise);
    new BlueSoldier(plane, {p.x + side, p.y + dy}, nullptr);
    // The factory keeps no pointer to the soldier; only spawnCount records it, and isFinished
    // compares that count with the limits.
    ++spawnCount;
}
