// A small RGBA painter for the sample pictures: shapes filled with straight alpha
// blending on a raster whose row 0 is the top, and the conversion of a finished
// raster into the pages and quads of an image or an anim frame.
#pragma once

#include "tools/datakit/AnimWriter.h"
#include "tools/datakit/ImageWriter.h"

#include <cstdint>
#include <vector>

namespace sample_data
{

using datakit::Rgba;

// 0xRRGGBB with an alpha.
inline Rgba rgb(uint32_t colour, uint8_t alpha = 255)
{
    return Rgba{uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour), alpha};
}

// Colours the whole set shares: a sea at dusk with gold trim.
inline const Rgba kInk = rgb(0x0B0B14);
inline const Rgba kNavy = rgb(0x14213D);
inline const Rgba kTeal = rgb(0x2A9D8F);
inline const Rgba kCream = rgb(0xF1FAEE);
inline const Rgba kGold = rgb(0xF4D35E);
inline const Rgba kGrey = rgb(0x5C5F66);
inline const Rgba kFlag = rgb(0x7B4BB7);

// Colours pictures of several files share.
inline const Rgba kSkin = rgb(0xE8B58A);
inline const Rgba kBone = rgb(0xEDE6D6);
inline const Rgba kBrass = rgb(0xC9A227);
inline const Rgba kOldGold = rgb(0xE9C46A);
inline const Rgba kFoam = rgb(0xA8DADC);
inline const Rgba kIron = rgb(0x59606B);
inline const Rgba kIronLight = rgb(0x8A93A3);
inline const Rgba kRust = rgb(0x8C4A2F);
inline const Rgba kStone = rgb(0x8F8A80);
inline const Rgba kStoneDark = rgb(0x5E5A52);

// Half a turn and a whole one, in radians.
inline constexpr float kPi = 3.14159265f;
inline constexpr float kTurn = 6.2831853f;

Rgba mix(Rgba a, Rgba b, float t);
Rgba withAlpha(Rgba colour, uint8_t alpha);

struct Point
{
    float x = 0;
    float y = 0;
};

class Canvas
{
public:
    Canvas(int width, int height, Rgba fill = Rgba{0, 0, 0, 0});

    int width() const { return m_width; }
    int height() const { return m_height; }
    Rgba at(int x, int y) const { return m_pixels[size_t(y) * size_t(m_width) + size_t(x)]; }
    const std::vector<Rgba>& pixels() const { return m_pixels; }

    // Blends the colour over pixel (x, y); outside the canvas nothing happens.
    void blend(int x, int y, Rgba colour);
    // Replaces the pixel.
    void set(int x, int y, Rgba colour);

    void fillRect(int x, int y, int w, int h, Rgba colour);
    void verticalGradient(int y0, int y1, Rgba top, Rgba bottom);
    // Shapes with their edges anti-aliased by 4 x 4 coverage samples.
    void fillEllipse(float cx, float cy, float rx, float ry, Rgba colour);
    void fillCircle(float cx, float cy, float r, Rgba colour) { fillEllipse(cx, cy, r, r, colour); }
    void ring(float cx, float cy, float outer, float inner, Rgba colour, float fromDegrees = 0, float toDegrees = 360);
    void fillPolygon(const std::vector<Point>& points, Rgba colour);
    void fillRoundRect(float x, float y, float w, float h, float radius, Rgba colour);
    // A rounded frame of the given thickness inside the rectangle.
    void strokeRoundRect(float x, float y, float w, float h, float radius, float thickness, Rgba colour);
    void line(Point a, Point b, float thickness, Rgba colour);

    // Draws the other canvas with its top-left at (x, y), its alpha scaled by the opacity.
    void draw(const Canvas& other, int x, int y, float opacity = 1.0f);
    // Every pixel with some alpha takes the colour, keeping its alpha.
    void tint(Rgba colour);
    // A copy whose alpha is spread by `radius` pixels in every direction, in one colour
    // (an outline or a glow under the picture).
    Canvas dilated(int radius, Rgba colour) const;

private:
    template <typename Inside>
    void fillCoverage(float x0, float y0, float x1, float y1, Rgba colour, Inside inside);

    int m_width;
    int m_height;
    std::vector<Rgba> m_pixels;
};

// One picture laid onto square pages: the canvas is cut into strips that are stacked
// on a page of the smallest side that holds them (a one-pixel border copied from the
// strip's edge keeps filtering from reaching the neighbour strip). Each canvas pixel
// becomes scale x scale units; the origin is in units from the picture's lower left
// corner, y up.
struct LaidPicture
{
    datakit::MeshDesc mesh;
    std::vector<datakit::AtlasPage> pages;
};

LaidPicture layPicture(const Canvas& canvas, int scale, bool opaque = false);

// An image whose origin is in units from its lower left corner (y up).
datakit::ImageDesc makeImage(const Canvas& canvas, int scale, int originX, int originY, bool opaque = false);
// The same with the origin at the picture's centre.
datakit::ImageDesc makeCentredImage(const Canvas& canvas, int scale, bool opaque = false);

// The image file of the canvas at the scale, its origin at the picture's centre.
datakit::Bytes centredImageFile(const Canvas& canvas, int scale, bool opaque = false);

// An anim of equal-sized frames packed onto shared pages, one mesh per frame, every
// frame's origin at its centre, and one clip per entry of `clips`.
datakit::AnimDesc makeAnim(const std::vector<Canvas>& frames, int scale, std::vector<datakit::AnimClip> clips);

// A ".texture" file of one level holding the canvas, whose sides are powers of two,
// with clear and partly clear texels.
datakit::Bytes canvasTexture(const Canvas& canvas);

} // namespace sample_data
