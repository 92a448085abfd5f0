// One drawing layer of a room: its tiled, scrolling background image and up to 100
// placed images, the visible list where the layer's entities put their visibles,
// the fragment sorter its frame is drawn through, its point spaces, its camera with
// parallax, its colour animation (tint and alpha pulses, lightning flash and bolts,
// water surface) and, on the main layer, the room's collision map.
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
    // The scratch-stack block each draw pushes for the fragment sorter.
    static constexpr size_t kSorterScratchBytes = 0x3000;
    // How far the visible list is raised when drawn, in tiles.
    static constexpr float kVisibleRaise = 0.0625f;
    static constexpr int kImageSlots = 100;
    static constexpr int kBoltImages = 4;
    // The view in tiles; the layer's camera is placed from its lower left corner.
    static constexpr float kViewWidth = 25.0f;
    static constexpr float kViewHeight = 15.0f;
    // Draw flag of a layer drawn in one flat colour.
    static constexpr uint32_t kFlatColourFlag = 8;

    // A layer with parallax 1, alpha 255, tint FFFFFF, lit 1, visible, lightning 0,
    // white flash 1, no scroll and no water, at the end of the world's layer list.
    Plane(World* world, int32_t index);
    // Leaves the world's layer list.
    ~Plane() override;

    World* getWorld() const { return m_world; }
    int32_t getIndex() const { return m_index; }
    Plane* getNext() const { return m_next; }

    // A point of this layer in main-layer tiles: point - this layer's camera + the
    // main layer's camera. Returns out.
    Zentrel::Render::Vec2& toMainPlane(Zentrel::Render::Vec2& out, float x, float y) const;
    void toMainPlane(float x, float y, float& outX, float& outY) const override;
    // A main-layer point on this layer: point - the main layer's camera + this one's.
    Zentrel::Render::Vec2& fromMainPlane(Zentrel::Render::Vec2& out, float x, float y) const;
    // The layer's camera position of the last draw, in tiles.
    const Zentrel::Render::Vec2& getCameraPosition() const { return m_cameraPosition; }
    // Where the layer's camera stands for the given camera position: without
    // parallax the view's lower left corner; with it, that corner scaled by how far
    // this layer scrolls against the main layer (0 for a layer one view wide), plus
    // half a view.
    Zentrel::Render::Vec2 layerCameraPosition(float cameraX, float cameraY) const;

    // Loads name + ".image" as the tiled background: the bounds become the image's
    // size times the scale, the scroll offset the one given.
    void setBackground(const char* name, float scaleX, float scaleY, Zentrel::Render::Vec2 scroll);
    void setBackgroundImage(const char* name) { setBackground(name, 1.0f, 1.0f, {}); }
    const std::string& getBackgroundName() const { return m_backgroundName; }
    Zentrel::Render::Image* getBackgroundImage() const { return m_background.get(); }
    const Zentrel::Render::Vec2& getTileSize() const { return m_tileSize; }
    const Zentrel::Render::Vec2& getImageOrigin() const { return m_imageOrigin; }

    // Columns and rows of background copies that cover the bounds; one more of
    // each while the scroll offset along it is not 0.
    struct Grid
    {
        int32_t columns = 0;
        int32_t rows = 0;
    };
    Grid backgroundGrid() const;

    void setDepth(float depth) { m_depth = depth; }
    float getDepth() const { return m_depth; }
    // Tiles per drawn frame, taken off the scroll offset.
    void setScrollVelocity(float x, float y) { m_scrollVelocity = {x, y}; }
    const Zentrel::Render::Vec2& getScrollVelocity() const { return m_scrollVelocity; }
    const Zentrel::Render::Vec2& getScroll() const { return m_scroll; }

    // left, bottom, right, top
    const float* getBounds() const { return m_bounds; }
    float getWidth() const { return m_bounds[2] - m_bounds[0]; }
    float getHeight() const { return m_bounds[3] - m_bounds[1]; }
    float getBackgroundTop() const { return m_backgroundTop; }

    void setPlayerStart(float x, float y) { m_playerStart = {x, y}; }
    const Zentrel::Render::Vec2& getPlayerStart() const { return m_playerStart; }

    // Takes a reference to the holder's map (releasing the previous one); the bounds
    // become the map's size. An empty holder leaves the layer without a map.
    void setTilemap(const TilemapHolder& holder);
    Tilemap* getTilemap() const { return m_tilemap.get(); }
    const Zentrel::IntrusivePtr<Tilemap>& getTilemapRef() const { return m_tilemap; }

    // Shows lightning bolts; switching them on loads "bolt001.image" to "bolt004.image".
    void setBolts(bool on);
    bool hasBolts() const { return m_bolts != 0; }

    // Places name + ".image" in the first free slot at (x, y) from the background's
    // first tile, mirrored by a negative scaleX; the slot, or -1 when all 100 are used.
    int32_t addImage(const char* name, float x, float y, float scaleX);
    // Frees a used slot and its image.
    void removeImage(int32_t slot);
    bool isImageUsed(int32_t slot) const;
    // Hides or shows a used slot's image, which stays in its slot; nothing for a free one.
    void setImageShown(int32_t slot, bool shown);
    bool isImageShown(int32_t slot) const;
    // Where a used slot's image stands; (0, 0) for a free one.
    Zentrel::Render::Vec2 getImagePosition(int32_t slot) const;

    // Starts a lightning flash as the game state's flash does.
    void startFlash();
    bool isFlashActive() const { return m_flashActive != 0; }
    uint32_t getFlashColour() const { return m_flashColour; }
    uint32_t getBoltIndex() const { return m_boltIndex; }
    int32_t getBoltAlpha() const { return m_boltAlpha; }

    // The colour animation of one drawn frame at the game's frame count: scroll,
    // alpha and tint pulses and the water surface.
    void animate(uint32_t frame);
    // One step of the lightning flash at the game's frame count (runs on even frames).
    void stepFlash(uint32_t frame);
    // The colour, alpha and flags the background and placed images are drawn with.
    struct DrawColour
    {
        uint32_t colour;
        uint32_t alpha;
        uint32_t flags;
    };
    DrawColour backgroundColour() const;

    Zentrel::Render::VisibleList* getVisibleList() const { return m_visibleList.get(); }
    Zentrel::Render::FragmentSorter* getFragmentSorter() const { return m_sorter.get(); }
    Zentrel::PointSpace* getPointSpace(int i) const { return m_pointSpaces[static_cast<size_t>(i)].get(); }

    // Nothing when hidden or a drained water layer; else animates the layer (not
    // while the sub-screen is open), places its camera, draws the background, the
    // placed images and the bolt, then the visible list through the sorter.
    void draw(const Zentrel::Render::Camera2& camera);

    uint8_t backgroundHidden = 0;
    uint8_t lit = 1;
    uint32_t tint = 0xFFFFFF;
    // When not 0 the layer draws in this colour, flat.
    uint32_t overrideColour = 0;
    uint32_t tintPulseColours[2] = {0, 0};
    uint16_t tintPulseHalfPeriod = 0; // frames; 0 = off
    uint8_t alphaPulseMin = 0;
    uint8_t alphaPulseMax = 0;
    uint16_t alphaPulseHalfPeriod = 0; // frames; 0 = off
    uint8_t lightning = 0;
    // 1: a flash starts white and fades; 0: it starts black and brightens.
    uint8_t whiteFlash = 1;
    uint8_t parallax = 1;
    int32_t alpha = 255;
    uint8_t visible = 1;
    // 0 an ordinary layer; n > 0 the animated water surface layer n.
    uint32_t waterKind = 0;

private:
    friend class World;

    void drawBackground(const DrawColour& colour) const;
    void drawBolt() const;

    World* m_world;
    Plane* m_next = nullptr;
    Plane* m_prev = nullptr;
    int32_t m_index;
    Zentrel::IntrusivePtr<Zentrel::Render::VisibleList> m_visibleList;
    Zentrel::IntrusivePtr<Zentrel::Render::FragmentSorter> m_sorter;
    std::array<Zentrel::IntrusivePtr<Zentrel::PointSpace>, 3> m_pointSpaces;
    Zentrel::IntrusivePtr<Tilemap> m_tilemap;
    Zentrel::IntrusivePtr<Zentrel::Render::Image> m_background;
    std::string m_backgroundName;
    Zentrel::Render::Vec2 m_scroll;
    Zentrel::Render::Vec2 m_scrollVelocity;
    Zentrel::Render::Vec2 m_cameraPosition;
    Zentrel::Render::Vec2 m_imageOrigin;
    Zentrel::Render::Vec2 m_tileSize;
    Zentrel::Render::Vec2 m_playerStart;
    float m_depth = 0.0f;
    float m_bounds[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_backgroundTop = 0.0f;
    uint32_t m_flashColour = 0xFFFFFF;
    uint8_t m_flashActive = 0;
    uint8_t m_bolts = 0;
    std::array<Zentrel::IntrusivePtr<Zentrel::Render::Image>, kBoltImages> m_boltImages;
    uint32_t m_boltIndex = 0;
    int32_t m_boltAlpha = 0;
    std::array<uint8_t, kImageSlots> m_imageUsed{};
    std::array<uint8_t, kImageSlots> m_imageVisible{};
    std::array<Zentrel::IntrusivePtr<Zentrel::Render::Image>, kImageSlots> m_images;
    std::array<Zentrel::Render::Vec2, kImageSlots> m_imagePositions{};
    std::array<float, kImageSlots> m_imageScaleX{};
};
