// The collision grid of a room, shared by counted references: the level parser makes
// it, the main layer holds it for the room's life.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/Core/NoCopy.h"

#include <cstdint>

class Tilemap : public Zentrel::IntrusiveCounted<Tilemap>, Zentrel::NoCopy, Zentrel::NoMove
{
public:
    // A map of width x height tiles (negative sizes give 0).
    static Zentrel::IntrusivePtr<Tilemap> create(int32_t width, int32_t height)
    {
        return Zentrel::IntrusivePtr<Tilemap>(new Tilemap(width, height));
    }

    int32_t getWidth() const { return m_width; }
    int32_t getHeight() const { return m_height; }

private:
    friend class Zentrel::IntrusiveCounted<Tilemap>;
    Tilemap(int32_t width, int32_t height) : m_width(width > 0 ? width : 0), m_height(height > 0 ? height : 0) {}
    ~Tilemap() = default;

    int32_t m_width;
    int32_t m_height;
};

// One counted reference to a tilemap, filled by the level parser; release drops it.
struct TilemapHolder
{
    Zentrel::IntrusivePtr<Tilemap> tilemap;

    Tilemap* get() const { return tilemap.get(); }
    void release() { tilemap.reset(); }
};
