// The collision grid of a room, shared by counted references: the level parser makes
// it, the main layer holds it for the room's life. One byte per cell (a code of
// TileCodes.h), row-major, row 0 at the bottom of the room and y growing upward; cell
// (x, y) covers the square [x, x+1) x [y, y+1) in tile units.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/Core/NoCopy.h"
#include "engine/render/Camera2.h"
#include "game/world/TileCodes.h"

#include <cstdint>
#include <vector>

// The result of a tile query. collideBox: x, y is the resolved box centre (the unmoved
// centre when nothing was hit). raycast: x, y is the hit point. The normal is a unit
// vector along one axis ((0, 0) for a ray that starts inside a blocking cell); cellX,
// cellY is the cell that decided the result. Every other field is 0 without a hit.
struct TileHit
{
    uint8_t hit = 0;
    float x = 0.0f;
    float y = 0.0f;
    float normalX = 0.0f;
    float normalY = 0.0f;
    int32_t cellX = 0;
    int32_t cellY = 0;
};

class Tilemap : public Zentrel::IntrusiveCounted<Tilemap>, Zentrel::NoCopy, Zentrel::NoMove
{
public:
    // A map of width x height cells set to fill (negative sizes give 0); the returned
    // reference is the only one.
    static Zentrel::IntrusivePtr<Tilemap> create(int32_t width, int32_t height, uint8_t fill = kTile_Empty)
    {
        return Zentrel::IntrusivePtr<Tilemap>(new Tilemap(width, height, fill));
    }

    int32_t getWidth() const { return m_width; }
    int32_t getHeight() const { return m_height; }

    void fill(uint8_t code);
    // 0 outside the map.
    uint8_t getTile(int32_t x, int32_t y) const
    {
        return contains(x, y) ? m_cells[index(x, y)] : uint8_t{kTile_Empty};
    }
    // A write outside the map is ignored.
    void setTile(int32_t x, int32_t y, uint8_t code)
    {
        if (contains(x, y)) m_cells[index(x, y)] = code;
    }
    // Keeps the cells the old and new sizes share at their (x, y); new cells get fill.
    // The current size changes nothing.
    void resize(int32_t width, int32_t height, uint8_t fill);

    // Pushes an axis-aligned box out of the cells that block it, one push per call.
    // A cell blocks when its code is non-zero and outside passMask, unless its code is
    // in oneWayMask and its row is at or above the row of the previous box's bottom
    // (one-way cells stop only what comes from above). alwaysBlockingCode, when not
    // 0, blocks whatever passMask says. cellSize is a cell's size in the units of the
    // other arguments. Returns out.hit.
    static bool collideBox(const Tilemap* map, Zentrel::Render::Vec2 cellSize, uint32_t passMask,
                           uint32_t oneWayMask, Zentrel::Render::Vec2 previousCentre,
                           Zentrel::Render::Vec2 previousHalfSize, Zentrel::Render::Vec2 centre,
                           Zentrel::Render::Vec2 halfSize, TileHit& out,
                           uint8_t alwaysBlockingCode = kTile_Empty);

    // Walks the cells along the segment from start to end and reports the first whose
    // code is non-zero and outside passMask. out may be null.
    static bool raycast(const Tilemap* map, Zentrel::Render::Vec2 cellSize, uint32_t passMask,
                        Zentrel::Render::Vec2 start, Zentrel::Render::Vec2 end, TileHit* out);

private:
    friend class Zentrel::IntrusiveCounted<Tilemap>;
    Tilemap(int32_t width, int32_t height, uint8_t fill);
    ~Tilemap() = default;

    bool contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    size_t index(int32_t x, int32_t y) const
    {
        return static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x);
    }

    int32_t m_width;
    int32_t m_height;
    std::vector<uint8_t> m_cells;
};

// One counted reference to a tilemap, filled by the level parser; release drops it.
struct TilemapHolder
{
    Zentrel::IntrusivePtr<Tilemap> tilemap;

    Tilemap* get() const { return tilemap.get(); }
    void release() { tilemap.reset(); }
};
