#include "game/world/Drawable.h"

#include "game/world/Plane.h"

Drawable::Drawable(Plane* plane, float x, float y)
    : m_plane(plane), m_position{x, y},
      m_visible(plane ? plane->getVisibleList() : nullptr, nullptr, 0, x, y)
{
}

Drawable::~Drawable() = default;

void Drawable::setPosition(float x, float y)
{
    m_position = {x, y};
    m_visible.setPosition(x, y);
}

void Drawable::updateTint()
{
    m_visible.setColour(m_plane ? m_plane->tint : 0xFFFFFFu);
}
