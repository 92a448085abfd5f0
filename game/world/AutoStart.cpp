#include "game/world/AutoStart.h"

#include "game/world/World.h"

AutoStart& AutoStart::create(World& world, int32_t entityType, float x, float y, int32_t planeIndex,
                             bool initialiseNow)
{
    AutoStart& record = world.addRecord(entityType, x, y, planeIndex);
    if (initialiseNow)
        record.init();
    return record;
}

void AutoStart::init()
{
    m_initialised = true;
}
