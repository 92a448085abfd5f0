// One drawing layer of a room: its visible list (where the layer's entities put their
// visibles), the fragment sorter its frame is drawn through, its point spaces, its
// background image, its collision map on the main layer, and the settings the room
// loader gives it.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/Core/NoCopy.h"
#include "engine/render/Camera2.h"
#include "game/sound/AmbientSound.h"
#include "game/world/Tilemap.h"

#include <array>
#include <cstdint>
#include <string>

namespace Zentrel
{
class PointSpace;
}
namespace Zentrel::Render
{
class FragmentSorter;
class Image;
class VisibleList;
} // namespace Zentrel::Render

class World;

class Plane : public SoundPlane, Zentrel::NoCopy, Zentrel::NoMove
{
public:
    static constexpr uint32_t kSorterFragments = 2000;
    static constexpr uint32_t kSorterParameterBytes = 64000;
    static constexpr float kVisibleListScale = 0.0625f;

    // A layer with parallax 1, alpha 255, tint FFFFFF, lit 1, lightning 0, white
    // flash 1, scroll (0, 0) and no water.
    Plane(World* world, int32_t index);
    ~Plane() override;

    World* getWorld() const { return m_world; }
    int32_t getIndex() const { return m_index; }

    // A point of this layer in main-layer tiles: point - this layer's offset + the
    // main layer's offset. Returns out.
    Zentrel::Render::Vec2& toMainPlane(Zentrel::Render::Vec2& out, float x, float y) const;
    void toMainPlane(float x, float y, float& outX, float& outY) const override;
    // The layer's camera offset of the last draw, in tiles.
    const Zentrel::Render::Vec2& getCameraPosition() const { return m_cameraPosition; }

    // Loads name + ".image" as the layer's image; the layer's bounds become its size.
    void setBackgroundImage(const char* name);
    const std::string& getBackgroundName() const { return m_backgroundName; }
    Zentrel::Render::Image* getBackgroundImage() const { return m_background.get(); }

    void setDepth(float depth) { m_depth = depth; }
    float getDepth() const { return m_depth; }
    // Tiles per frame.
    void setScroll(float x, float y)
    {
        m_scrollX = x;
        m_scrollY = y;
    }
    float getScrollX() const { return m_scrollX; }
    float getScrollY() const { return m_scrollY; }

    // Width of the layer's bounds in tiles.
    float getWidth() const { return m_bounds[2] - m_bounds[0]; }
    float getHeight() const { return m_bounds[3] - m_bounds[1]; }

    // Takes a reference to the holder's map (releasing the previous one); the bounds
    // become the map's size. An empty holder leaves the layer without a map.
    void setTilemap(const TilemapHolder& holder);
    Tilemap* getTilemap() const { return m_tilemap.get(); }

    void enableLightningBolts(bool on) { m_bolts = on ? 1 : 0; }
    bool hasLightningBolts() const { return m_bolts != 0; }

    Zentrel::Render::VisibleList* getVisibleList() const { return m_visibleList.get(); }
    Zentrel::Render::FragmentSorter* getFragmentSorter() const { return m_sorter.get(); }
    Zentrel::PointSpace* getPointSpace(int i) const { return m_pointSpaces[static_cast<size_t>(i)].get(); }

    // Begins the sorter with the camera, draws the visible list into it and flushes it.
    void draw(const Zentrel::Render::Camera2& camera);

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
    Zentrel::IntrusivePtr<Zentrel::Render::VisibleList> m_visibleList;
    Zentrel::IntrusivePtr<Zentrel::Render::FragmentSorter> m_sorter;
    std::array<Zentrel::IntrusivePtr<Zentrel::PointSpace>, 3> m_pointSpaces;
    Zentrel::IntrusivePtr<Tilemap> m_tilemap;
    Zentrel::IntrusivePtr<Zentrel::Render::Image> m_background;
    std::string m_backgroundName;
    Zentrel::Render::Vec2 m_cameraPosition;
    float m_depth = 0.0f;
    float m_scrollX = 0.0f;
    float m_scrollY = 0.0f;
    // left, bottom, right, top
    float m_bounds[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    uint8_t m_bolts = 0;
};
