/*
 * Makes foes with a pause between them while the heroine is within reach and fewer than maxLive of
 * the kind are alive. Subclasses supply the count and the making.
 */
#include "game/enemies/ProximitySpawner.h"

#include "game/player/Tavessa.h"
#include "game/world/World.h"

#include <cmath>

ProximitySpawner::ProximitySpawner(Plane* plane, Position position, AutoStart* spawnRecord, const Limits& limits,
                                   int32_t firstTicks)
    : Drawable(plane, position, spawnRecord, 0, 1.0f), spawnTimer(firstTicks), m_limits(limits),
      m_spawnerTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&ProximitySpawner::tick>(this))
{
}

ProximitySpawner::~ProximitySpawner() = default;

void ProximitySpawner::tick()
{
    // While the limit is reached, the timer is held at fullTicks, so the long pause starts only
    // after a foe is gone.
    if (liveCount() >= m_limits.maxLive)
    {
        spawnTimer = m_limits.fullTicks;
        return;
    }
    if (spawnTimer != 0)
    {
        --spawnTimer;
        return;
    }
    // The timer stays at 0 while the heroine is away, so a foe is made on the first tick she is
    // near.
    const Tavessa* heroine = getWorld()->getPlayer();
    if (!heroine)
        return;
    const Position& me = getPosition();
    const Position& her = heroine->getPosition();
    if (!(std::hypot(her.x - me.x, her.y - me.y) < m_limits.reach))
        return;
    spawnOne();
    spawnTimer = m_limits.spawnTicks;
}
