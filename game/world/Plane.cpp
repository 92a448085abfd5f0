#include "game/world/Plane.h"

#include "engine/Core/PointSpace.h"
#include "engine/render/Anim.h"
#include "engine/render/FragmentSorter.h"
#include "engine/render/Visible.h"
#include "game/world/World.h"

Plane::Plane(World* world, int32_t index) : m_world(world), m_index(index)
{
    Zentrel::Render::VisibleList::create(m_visibleList);
    m_visibleList->setScale(kVisibleListScale);
    m_sorter = Zentrel::IntrusivePtr<Zentrel::Render::FragmentSorter>::adopt(
        Zentrel::Render::FragmentSorter::create(kSorterFragments, kSorterParameterBytes));
    m_pointSpaces[0] = Zentrel::PointSpace::create(200, 4.0f);
    m_pointSpaces[1] = Zentrel::PointSpace::create(200, 4.0f);
    m_pointSpaces[2] = Zentrel::PointSpace::create(200, 8.0f);
}

Plane::~Plane() = default;

Zentrel::Render::Vec2& Plane::toMainPlane(Zentrel::Render::Vec2& out, float x, float y) const
{
    const Plane* main = m_world ? m_world->getMainPlane() : nullptr;
    const Zentrel::Render::Vec2 mainOffset = main ? main->m_cameraPosition : Zentrel::Render::Vec2{};
    out = {x - m_cameraPosition.x + mainOffset.x, y - m_cameraPosition.y + mainOffset.y};
    return out;
}

void Plane::toMainPlane(float x, float y, float& outX, float& outY) const
{
    Zentrel::Render::Vec2 point;
    toMainPlane(point, x, y);
    outX = point.x;
    outY = point.y;
}

void Plane::setBackgroundImage(const char* name)
{
    m_backgroundName = name;
    m_background = Zentrel::Render::Image::load((m_backgroundName + ".image").c_str());
    m_bounds[0] = 0.0f;
    m_bounds[1] = 0.0f;
    m_bounds[2] = m_background->getWidthF() * 0.0625f;
    m_bounds[3] = m_background->getHeightF() * 0.0625f;
}

void Plane::setTilemap(const TilemapHolder& holder)
{
    m_tilemap = holder.tilemap;
    if (!m_tilemap)
        return;
    m_bounds[0] = 0.0f;
    m_bounds[1] = 0.0f;
    m_bounds[2] = static_cast<float>(m_tilemap->getWidth());
    m_bounds[3] = static_cast<float>(m_tilemap->getHeight());
}

void Plane::draw(const Zentrel::Render::Camera2& camera)
{
    m_sorter->begin(camera);
    m_visibleList->draw(m_sorter);
    m_sorter->flush();
}
