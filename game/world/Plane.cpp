/*
 * Draws one room layer and keeps its per-frame state. draw() animates the scroll, alpha and tint,
 * then places the layer's camera by parallax against the main layer. It then steps the lightning
 * flash, tiles the background with the placed images and the bolt, and draws the visible list
 * through the fragment sorter. The flash, the bolts and the image slots are state that persists
 * from one draw to the next. Layers join and leave their world's layer list in the constructor and
 * destructor.
 */
#include "game/world/Plane.h"

#include "engine/Core/DataStack.h"
#include "engine/Core/IntrusiveLinks.h"
#include "engine/Core/PointSpace.h"
#include "engine/Core/Profiler.h"
#include "engine/gfx/Context.h"
#include "engine/render/Anim.h"
#include "engine/render/FragmentSorter.h"
#include "engine/render/PictureDraw.h"
#include "engine/render/Visible.h"
#include "game/app/Geometry.h"
#include "game/app/Global.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

// 16 pixels make a tile; image sizes and origins in pixels are multiplied by this.
constexpr float kTile = 0.0625f; // tiles per pixel

// sin(2 pi (frame mod 2P) / 2P): the phase of a pulse of half period P.
float pulsePhase(uint32_t frame, uint16_t halfPeriod)
{
    // Callers pass a nonzero half period. With half period 30 the period is 60, and frame 75 gives
    // sin(2π·15/60) = 1.
    const uint32_t period = 2u * halfPeriod;
    return std::sin(2.0f * std::numbers::pi_v<float> * static_cast<float>(frame % period) /
                    static_cast<float>(period));
}

uint32_t lerpChannels(uint32_t from, uint32_t to, float t)
{
    uint32_t out = 0;
    // Blends the bytes at shifts 0, 8 and 16, and the top byte of the result stays 0. With t 0.5,
    // a channel going from 0 to 255 gives 127.
    for (int shift = 0; shift <= 16; shift += 8)
    {
        const float a = static_cast<float>((from >> shift) & 0xFF);
        const float b = static_cast<float>((to >> shift) & 0xFF);
        out |= (static_cast<uint32_t>(a + (b - a) * t) & 0xFF) << shift;
    }
    return out;
}

Zentrel::Render::Vec2 snappedToOutputPixel(Zentrel::Render::Vec2 point)
{
    ::Vec2 out;
    snapToOutputPixel(out, ::Vec2{point.x, point.y});
    return {out.x, out.y};
}

void drawImageAt(const Zentrel::Render::Image& image, float x, float y, float scaleX, uint32_t colour,
                 uint32_t alpha, uint32_t flags)
{
    // Scales the image's pixels to tiles, with x scaled further by scaleX so that a negative value
    // mirrors it, and places the image at (x, y).
    const float transform[6] = {scaleX * kTile, 0.0f, 0.0f, kTile, x, y};
    image.draw(transform, colour, alpha, flags);
}

} // namespace

Plane::Plane(World* world, int32_t index) : m_world(world), m_index(index)
{
    Zentrel::Render::VisibleList::create(m_visibleList);
    m_visibleList->setScale(kVisibleListScale);
    m_sorter = Zentrel::IntrusivePtr<Zentrel::Render::FragmentSorter>::adopt(
        Zentrel::Render::FragmentSorter::create(kSorterFragments, kSorterParameterBytes));
    m_pointSpaces[0] = Zentrel::PointSpace::create(200, 4.0f);
    m_pointSpaces[1] = Zentrel::PointSpace::create(200, 4.0f);
    m_pointSpaces[2] = Zentrel::PointSpace::create(200, 8.0f);
    // Unplaced slots keep a scale of 1.
    m_imageScaleX.fill(1.0f);
    // A layer without a world belongs to no list, and the destructor checks the same way.
    if (m_world)
        Zentrel::listAppend(m_world->m_planeFirst, m_world->m_planeLast, this, &Plane::m_next, &Plane::m_prev);
}

Plane::~Plane()
{
    if (m_world)
        Zentrel::listRemove(m_world->m_planeFirst, m_world->m_planeLast, this, &Plane::m_next, &Plane::m_prev);
}

Zentrel::Render::Vec2& Plane::toMainPlane(Zentrel::Render::Vec2& out, float x, float y) const
{
    const Plane* main = m_world ? m_world->getMainPlane() : nullptr;
    const Zentrel::Render::Vec2 mainOffset = main ? main->m_cameraPosition : Zentrel::Render::Vec2{};
    // With this camera at (10, 2) and the main one at (30, 5), the point (12, 3) maps to (32, 6).
    // Without a main layer the offset is (0, 0).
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

Zentrel::Render::Vec2& Plane::fromMainPlane(Zentrel::Render::Vec2& out, float x, float y) const
{
    const Plane* main = m_world ? m_world->getMainPlane() : nullptr;
    const Zentrel::Render::Vec2 mainOffset = main ? main->m_cameraPosition : Zentrel::Render::Vec2{};
    out = {x - mainOffset.x + m_cameraPosition.x, y - mainOffset.y + m_cameraPosition.y};
    return out;
}

Zentrel::Render::Vec2 Plane::layerCameraPosition(float cameraX, float cameraY) const
{
    const float cornerX = cameraX - kViewWidth / 2.0f;
    const float cornerY = cameraY - kViewHeight / 2.0f;
    if (!parallax)
        return {cornerX, cornerY};
    const Plane* main = m_world ? m_world->getMainPlane() : nullptr;
    // With no main layer the layer measures against itself, so its factor is 1 unless it is
    // exactly one view wide.
    if (!main)
        main = this;
    const auto factor = [](float size, float mainSize, float view) {
        const float divisor = mainSize - view;
        return divisor == 0.0f ? 0.0f : (size - view) / divisor;
    };
    const float fx = factor(getWidth(), main->getWidth(), kViewWidth);
    const float fy = factor(getHeight(), main->getHeight(), kViewHeight);
    // Main width 100, layer width 50, view 25: the factor is 25/75 = 1/3. Camera x 62.5 gives
    // corner 50, so the result is 50/3 + 12.5 ≈ 29.2.
    return {cornerX * fx + kViewWidth / 2.0f, cornerY * fy + kViewHeight / 2.0f};
}

void Plane::setBackground(const char* name, float scaleX, float scaleY, Zentrel::Render::Vec2 scroll)
{
    m_backgroundName = name;
    m_background = Zentrel::Render::Image::load((m_backgroundName + ".image").c_str());
    m_imageOrigin = {static_cast<float>(m_background->getOriginX()) * kTile,
                     static_cast<float>(m_background->getOriginY()) * kTile};
    m_tileSize = {m_background->getWidthF() * kTile, m_background->getHeightF() * kTile};
    m_scroll = scroll;
    m_bounds[0] = 0.0f;
    m_bounds[1] = 0.0f;
    m_bounds[2] = m_background->getWidthF() * scaleX * kTile;
    m_bounds[3] = m_background->getHeightF() * scaleY * kTile;
    // Kept apart from the bounds, which setTilemap may later replace.
    m_backgroundTop = m_bounds[3];
}

Plane::Grid Plane::backgroundGrid() const
{
    Grid grid;
    // A layer with no loaded background has a zero tile size; returning 0×0 avoids dividing by it.
    if (m_tileSize.x <= 0.0f || m_tileSize.y <= 0.0f)
        return grid;
    // A width of 40 with tiles 16 wide gives ceil(2.5) = 3 columns, and 4 while x scrolls.
    grid.columns = static_cast<int32_t>(std::ceil(getWidth() / m_tileSize.x)) + (m_scroll.x != 0.0f ? 1 : 0);
    grid.rows = static_cast<int32_t>(std::ceil(getHeight() / m_tileSize.y)) + (m_scroll.y != 0.0f ? 1 : 0);
    return grid;
}

void Plane::setTilemap(const TilemapHolder& holder)
{
    m_tilemap = holder.tilemap;
    // The earlier bounds stay when the holder is empty.
    if (!m_tilemap)
        return;
    m_bounds[0] = 0.0f;
    m_bounds[1] = 0.0f;
    m_bounds[2] = static_cast<float>(m_tilemap->getWidth());
    m_bounds[3] = static_cast<float>(m_tilemap->getHeight());
}

void Plane::setBolts(bool on)
{
    // Switching off keeps the loaded bolt images; only the flag is cleared.
    m_bolts = on ? 1 : 0;
    if (!on)
        return;
    static const char* const kNames[kBoltImages] = {"bolt001.image", "bolt002.image", "bolt003.image",
                                                    "bolt004.image"};
    for (size_t i = 0; i < m_boltImages.size(); ++i)
        m_boltImages[i] = Zentrel::Render::Image::load(kNames[i]);
}

int32_t Plane::addImage(const char* name, float x, float y, float scaleX)
{
    const auto free = std::find(m_imageUsed.begin(), m_imageUsed.end(), uint8_t{0});
    if (free == m_imageUsed.end())
        return -1;
    const auto slot = static_cast<size_t>(free - m_imageUsed.begin());
    // Loaded before the slot is taken, so that a missing image leaves it free.
    m_images[slot] = Zentrel::Render::Image::load((std::string(name) + ".image").c_str());
    m_imageUsed[slot] = 1;
    m_imageVisible[slot] = 1;
    m_imagePositions[slot] = {x, y};
    m_imageScaleX[slot] = scaleX;
    return static_cast<int32_t>(slot);
}

void Plane::removeImage(int32_t slot)
{
    if (!isImageUsed(slot))
        return;
    const auto i = static_cast<size_t>(slot);
    // Position and scale stay in the slot, but every getter goes through isImageUsed first.
    m_imageUsed[i] = 0;
    m_imageVisible[i] = 0;
    m_images[i].reset();
}

bool Plane::isImageUsed(int32_t slot) const
{
    // The range check comes before the index, so every slot accessor accepts any int.
    return slot >= 0 && slot < kImageSlots && m_imageUsed[static_cast<size_t>(slot)] != 0;
}

void Plane::setImageShown(int32_t slot, bool shown)
{
    if (isImageUsed(slot))
        m_imageVisible[static_cast<size_t>(slot)] = shown ? 1 : 0;
}

bool Plane::isImageShown(int32_t slot) const
{
    return isImageUsed(slot) && m_imageVisible[static_cast<size_t>(slot)] != 0;
}

Zentrel::Render::Vec2 Plane::getImagePosition(int32_t slot) const
{
    return isImageUsed(slot) ? m_imagePositions[static_cast<size_t>(slot)] : Zentrel::Render::Vec2{};
}

void Plane::startFlash()
{
    m_flashActive = 1;
    m_flashColour = whiteFlash ? 0xFFFFFFu : 0x000000u;
}

void Plane::animate(uint32_t frame)
{
    // Velocity is taken off once per call; draw skips the call while the sub-screen is open.
    m_scroll.x -= m_scrollVelocity.x;
    m_scroll.y -= m_scrollVelocity.y;
    if (alphaPulseHalfPeriod != 0)
    {
        const float s = pulsePhase(frame, alphaPulseHalfPeriod);
        // The phase goes from -1..1 to min..max: with min 50 and max 250, a phase of 0 gives 150.
        alpha = static_cast<int32_t>(static_cast<float>(alphaPulseMin) +
                                     (s + 1.0f) / 2.0f * static_cast<float>(alphaPulseMax - alphaPulseMin));
    }
    if (tintPulseHalfPeriod != 0)
    {
        const float t = (pulsePhase(frame, tintPulseHalfPeriod) + 1.0f) / 2.0f;
        tint = lerpChannels(tintPulseColours[0], tintPulseColours[1], t);
    }
    // Runs after the alpha pulse, so a water layer's alpha replaces the pulse's.
    if (waterKind != 0 && m_world)
    {
        m_scroll.y = m_world->waterSurfaceY - m_world->waterLevel;
        // Each water kind is shifted half a cycle from the one before it. The sine maps to alpha
        // between 1 and 255.
        const uint32_t phase = (frame + (waterKind - 1) * 180u) % 360u;
        alpha = static_cast<int32_t>(
            std::sin(2.0f * std::numbers::pi_v<float> * static_cast<float>(phase) / 360.0f) * 127.0f + 128.0f);
    }
}

void Plane::stepFlash(uint32_t frame)
{
    if (m_flashActive && frame % 2 == 0 && !Global::isSubScreenOpen())
    {
        bool ended = false;
        if (whiteFlash)
        {
            // A white flash loses 6 from each channel every even frame. From FFFFFF, 8 steps reach
            // CFCFCF, and the next step ends it. While the flash is held, the colour stays and
            // only the end check runs.
            if (m_flashColour <= 0xD0D0D0u)
                ended = true;
            else if (!Global::isFlashHeld())
                m_flashColour -= 0x060606u;
        }
        else
        {
            if (m_flashColour >= 0xFFFFFFu)
                ended = true;
            else if (!Global::isFlashHeld())
                m_flashColour = std::min(m_flashColour + 0x040404u, 0xFFFFFFu);
        }
        if (ended)
        {
            m_flashActive = 0;
            if (m_bolts)
            {
                m_boltAlpha = 255;
                // The index counts 0..7 and wraps. drawBolt uses its low two bits for the image
                // and its high half for mirroring.
                m_boltIndex = (m_boltIndex + 1) & 7;
            }
        }
    }
    // Checked after the step, so a flash that ended here can restart in the same call.
    if (Global::isLightningFlash() && !m_flashActive && lightning)
        startFlash();
}

Plane::DrawColour Plane::backgroundColour() const
{
    // alpha is an int and may be set from outside, so it is clamped before use.
    const uint32_t layerAlpha = static_cast<uint32_t>(std::clamp(alpha, 0, 255));
    if (!m_flashActive)
    {
        if (overrideColour != 0)
            return {overrideColour, backgroundHidden ? 0u : layerAlpha, kFlatColourFlag};
        return {tint, layerAlpha, 0};
    }
    if (whiteFlash)
        return {m_flashColour, layerAlpha, kFlatColourFlag};
    return {m_flashColour, backgroundHidden ? 0u : layerAlpha, 0};
}

void Plane::drawBackground(const DrawColour& colour) const
{
    const Grid grid = backgroundGrid();
    const float tileW = m_tileSize.x;
    const float tileH = m_tileSize.y;
    const float sx = m_scroll.x / tileW;
    const float sy = m_scroll.y / tileH;
    // Only the fractional part of the scroll matters: scroll x 20 with tiles 16 wide gives sx 1.25
    // and fx 0.25.
    const float fx = sx - std::floor(sx);
    const float fy = sy - std::floor(sy);
    const Zentrel::Render::Vec2 start =
        snappedToOutputPixel({tileW * -fx - tileW + m_imageOrigin.x, tileH * -fy + m_imageOrigin.y});
    for (int32_t row = 0; row < grid.rows; ++row)
        for (int32_t column = -1; column <= grid.columns; ++column)
            drawImageAt(*m_background, start.x + static_cast<float>(column + 1) * tileW,
                        start.y + static_cast<float>(row) * tileH, 1.0f, colour.colour, colour.alpha, colour.flags);

    // Placed images stand relative to the copy at row 0, column 0.
    const Zentrel::Render::Vec2 origin{start.x + tileW - m_imageOrigin.x, start.y - m_imageOrigin.y};
    for (size_t i = 0; i < m_images.size(); ++i)
        if (m_imageUsed[i] && m_imageVisible[i] && m_images[i])
            drawImageAt(*m_images[i], m_imagePositions[i].x + origin.x, m_imagePositions[i].y + origin.y,
                        m_imageScaleX[i], colour.colour, colour.alpha, colour.flags);
}

void Plane::drawBolt() const
{
    // Index 5 draws image 1, mirrored. A bolt image that failed to load draws nothing.
    const Zentrel::Render::Image* bolt = m_boltImages[m_boltIndex & 3].get();
    if (!bolt)
        return;
    const uint32_t flags = m_boltIndex >= 4 ? Zentrel::Render::kMirrorX : 0u;
    drawImageAt(*bolt, m_cameraPosition.x, m_cameraPosition.y, 1.0f, 0xFFFFFF, static_cast<uint32_t>(m_boltAlpha),
                flags);
}

void Plane::draw(const Zentrel::Render::Camera2& camera)
{
    if (!visible)
        return;
    // A water layer is not drawn while the world's water level sits at its base level.
    if (waterKind != 0 && m_world && m_world->waterLevel == m_world->waterBaseLevel)
        return;
    const Zentrel::ProfileZone zone(0x80);
    Zentrel::Render::Camera2 view = camera;
    const bool subScreen = Global::isSubScreenOpen();
    const uint32_t frame = Global::getFrameCount();
    if (!subScreen)
        animate(frame);

    const Zentrel::Render::Affine2& transform = camera.getTransform();
    // Places the camera from the incoming camera's translation, snapped to an output pixel before
    // the view is updated.
    m_cameraPosition = snappedToOutputPixel(layerCameraPosition(transform.tx, transform.ty));
    view.setPosition(m_cameraPosition);
    view.update();
    World::setCameraModelTransform(view);

    // The sorter's working block for this draw, on the thread's scratch stack.
    const Zentrel::ScratchArray<uint8_t> sorterBlock(kSorterScratchBytes);
    m_sorter->begin(view);
    if (m_background)
    {
        // The flash steps only on a layer with a background, because only the background shows it.
        stepFlash(frame);
        drawBackground(backgroundColour());
        if (m_bolts && m_boltAlpha != 0)
        {
            drawBolt();
            if (!Global::isFlashHeld() && !subScreen)
            {
                // Fades by 4 each draw unless held: from 255, after 63 draws it is 3 and is set to
                // 0.
                m_boltAlpha -= 4;
                if (m_boltAlpha < 4)
                    m_boltAlpha = 0;
            }
        }
    }
    // The visibles stand on their cells: the layer's transform raised 1/16 tile.
    if (Zentrel::Gfx::getCurrentRenderTargetDesc())
    {
        const Zentrel::Render::Affine2& t = view.getViewProjection();
        // Moves the translation along the view's y axis by kVisibleRaise, leaving scale and
        // rotation unchanged.
        const float raised[6] = {t.a, t.b, t.c, t.d, t.tx + t.c * kVisibleRaise, t.ty + t.d * kVisibleRaise};
        Zentrel::Gfx::setModelTransform2D(raised, 0.0f, 1.0f);
    }
    m_visibleList->draw(m_sorter);
    m_sorter->flush();
    // Puts back the plain camera transform in place of the raised one. sorterBlock is released
    // only after the flush above, when draw returns.
    World::setCameraModelTransform(view);
}
