#include "game/world/World.h"

#include "engine/Core/Exception.h"

#include <utility>

World::World(std::string levelName) : m_levelName(std::move(levelName)) {}

World::~World() = default;

void World::setAmbientColorRGB(uint8_t r, uint8_t g, uint8_t b)
{
    m_ambientColor = (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    m_ambientChanged = true;
}

void World::setPlaneAt(int index, std::unique_ptr<Plane> plane)
{
    if (index < 0 || index >= kPlaneCount)
        Zentrel::throwExceptionf("World::setPlaneAt() - bad layer index %d", index);
    m_planes[static_cast<size_t>(index)] = std::move(plane);
}

Plane* World::getPlane(int index) const
{
    if (index < 0 || index >= kPlaneCount)
        return nullptr;
    return m_planes[static_cast<size_t>(index)].get();
}

AutoStart& World::addRecord(int32_t entityType, float x, float y, int32_t planeIndex)
{
    m_records.push_back(std::unique_ptr<AutoStart>(new AutoStart(*this, entityType, x, y, planeIndex)));
    return *m_records.back();
}
