// One drawing layer of a room and the settings the room loader gives it.
#pragma once

#include <cstdint>

class World;

class Plane
{
public:
    Plane(World* world, int32_t index) : m_world(world), m_index(index) {}

    World* getWorld() const { return m_world; }
    int32_t getIndex() const { return m_index; }

    void setDepth(float depth) { m_depth = depth; }
    float getDepth() const { return m_depth; }
    void setScroll(float x, float y)
    {
        m_scrollX = x;
        m_scrollY = y;
    }
    float getScrollX() const { return m_scrollX; }
    float getScrollY() const { return m_scrollY; }

    uint8_t lit = 1;
    uint32_t tint = 0xFFFFFF;
    uint8_t lightning = 0;
    uint8_t whiteFlash = 1;
    uint8_t parallax = 1;
    uint32_t alpha = 255;
    uint32_t waterKind = 0; // 1 and 2 pulse the alpha in opposite phase

private:
    World* m_world;
    int32_t m_index;
    float m_depth = 0.0f;
    float m_scrollX = 0.0f;
    float m_scrollY = 0.0f;
};
