/*
 * A software RGBA canvas draws anti-aliased shapes and blends them with straight-alpha "over"
 * compositing, then packs finished pictures and animation frames onto square power-of-two pages
 * for the datakit writers. Every curved or sloped shape goes through fillCoverage: the shape
 * supplies an inside test, each pixel is sampled on a 4 x 4 grid, and the colour's alpha is scaled
 * by the share of hits before blend. layPicture cuts a picture into vertical strips stacked down
 * one page, while makeAnim lays equal-size frames in a grid across as many pages of one side as
 * needed. Both surround each strip or frame with a one-pixel border that repeats its edge pixels.
 * Both give quads 16-bit texture coordinates with v flipped, so the picture's top row is v1.
 */
#include "tools/make-sample-data/Canvas.h"

#include "engine/Core/Exception.h"
#include "tools/datakit/TextureWriter.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace sample_data
{
namespace
{

// The grid holds kSamples squared, 16, points per pixel, so edge pixels get alpha in sixteenths of
// the colour's alpha.
constexpr int kSamples = 4; // coverage samples per axis

uint8_t clampByte(float v)
{
    // Adding 0.5 before truncating rounds to nearest: 254.6 gives 255, and negative values clamp
    // to 0.
    return uint8_t(std::clamp(v + 0.5f, 0.0f, 255.0f));
}

bool insideRoundRect(float px, float py, float x, float y, float w, float h, float r)
{
    // Points outside the bounding box are rejected first. Within it, the radius is capped at half
    // the shorter side so the corner circles never overlap.
    if (px < x || py < y || px > x + w || py > y + h)
        return false;
    r = std::min({r, w / 2, h / 2});
    // Clamping the point into the box shrunk by r finds the nearest corner-circle centre. Points
    // in the straight bands clamp to themselves and get distance zero, so only the corners are
    // rounded; with r = 0 this is the plain box test.
    const float cx = std::clamp(px, x + r, x + w - r);
    const float cy = std::clamp(py, y + r, y + h - r);
    const float dx = px - cx;
    const float dy = py - cy;
    return dx * dx + dy * dy <= r * r;
}

uint8_t log2Of(int side)
{
    // Gives the smallest power of two not below side: 16 gives 4, 17 gives 5, and 1 or less gives
    // 0.
    uint8_t bits = 0;
    while ((1 << bits) < side)
        ++bits;
    return bits;
}

uint16_t texel(float at, int side)
{
    // Maps a page position in pixels onto 0 to 65535: position 1 on a 16-pixel page gives
    // lround(4095.94) = 4096.
    return uint16_t(std::lround(double(at) / side * 65535.0));
}

} // namespace

Rgba mix(Rgba a, Rgba b, float t)
{
    // Clamping t means out-of-range values give an endpoint colour rather than extrapolating past
    // it.
    t = std::clamp(t, 0.0f, 1.0f);
    return Rgba{clampByte(a.r + (b.r - a.r) * t), clampByte(a.g + (b.g - a.g) * t), clampByte(a.b + (b.b - a.b) * t),
                clampByte(a.a + (b.a - a.a) * t)};
}

Rgba withAlpha(Rgba colour, uint8_t alpha)
{
    colour.a = alpha;
    return colour;
}

Canvas::Canvas(int width, int height, Rgba fill)
    : m_width(width), m_height(height), m_pixels(size_t(width) * size_t(height), fill)
{
    if (width <= 0 || height <= 0)
        Zentrel::throwException("Canvas: a picture needs a size");
}

void Canvas::set(int x, int y, Rgba colour)
{
    // Writes outside the picture are dropped, so callers may draw shapes that overhang the edges.
    if (x >= 0 && y >= 0 && x < m_width && y < m_height)
        m_pixels[size_t(y) * size_t(m_width) + size_t(x)] = colour;
}

void Canvas::blend(int x, int y, Rgba colour)
{
    // Source-over with straight alpha: output alpha is sa + da(1 - sa), and each channel is the
    // alpha-weighted sum divided by it. Half-alpha white over opaque black gives alpha 1 and
    // channels 127.5, rounded to 128.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || colour.a == 0)
        return;
    Rgba& d = m_pixels[size_t(y) * size_t(m_width) + size_t(x)];
    const float sa = colour.a / 255.0f;
    const float da = d.a / 255.0f;
    const float oa = sa + da * (1 - sa);
    if (oa <= 0)
    {
        d = Rgba{0, 0, 0, 0};
        return;
    }
    auto channel = [&](uint8_t s, uint8_t dst) { return clampByte((s * sa + dst * da * (1 - sa)) / oa); };
    d = Rgba{channel(colour.r, d.r), channel(colour.g, d.g), channel(colour.b, d.b), clampByte(oa * 255)};
}

void Canvas::fillRect(int x, int y, int w, int h, Rgba colour)
{
    // Both loops are clipped to the picture, and each pixel is blended rather than overwritten, so
    // translucent fills layer.
    for (int j = std::max(0, y); j < std::min(m_height, y + h); ++j)
        for (int i = std::max(0, x); i < std::min(m_width, x + w); ++i)
            blend(i, j, colour);
}

void Canvas::verticalGradient(int y0, int y1, Rgba top, Rgba bottom)
{
    for (int y = std::max(0, y0); y < std::min(m_height, y1); ++y)
    {
        // Row y0 gets top and row y1 - 1 gets bottom exactly. A one-row band uses top alone,
        // avoiding a zero divisor. Rows clipped off the picture still count toward t.
        const Rgba colour = mix(top, bottom, y1 - 1 > y0 ? float(y - y0) / float(y1 - 1 - y0) : 0.0f);
        for (int x = 0; x < m_width; ++x)
            blend(x, y, colour);
    }
}

template <typename Inside>
void Canvas::fillCoverage(float x0, float y0, float x1, float y1, Rgba colour, Inside inside)
{
    // Bounds widen by one pixel on the right and bottom so partly covered edge pixels are sampled,
    // then clamp to the canvas.
    const int left = std::max(0, int(std::floor(x0)));
    const int top = std::max(0, int(std::floor(y0)));
    const int right = std::min(m_width, int(std::ceil(x1)) + 1);
    const int bottom = std::min(m_height, int(std::ceil(y1)) + 1);
    for (int y = top; y < bottom; ++y)
    {
        for (int x = left; x < right; ++x)
        {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    if (inside(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples))
                        ++hits;
            if (hits)
                blend(x, y, withAlpha(colour, uint8_t(colour.a * hits / (kSamples * kSamples))));
        }
    }
}

void Canvas::fillEllipse(float cx, float cy, float rx, float ry, Rgba colour)
{
    fillCoverage(cx - rx, cy - ry, cx + rx, cy + ry, colour,
                 [&](float px, float py)
                 {
                     const float dx = (px - cx) / rx;
                     const float dy = (py - cy) / ry;
                     return dx * dx + dy * dy <= 1.0f;
                 });
}

void Canvas::ring(float cx, float cy, float outer, float inner, Rgba colour, float fromDegrees, float toDegrees)
{
    fillCoverage(cx - outer, cy - outer, cx + outer, cy + outer, colour,
                 [&](float px, float py)
                 {
                     const float dx = px - cx;
                     const float dy = py - cy;
                     const float d2 = dx * dx + dy * dy;
                     if (d2 > outer * outer || d2 < inner * inner)
                         return false;
                     // Degrees clockwise from the top, as on a clock face.
                     float angle = std::atan2(dx, -dy) * 180.0f / kPi;
                     if (angle < 0)
                         angle += 360.0f;
                     // The range does not wrap past 360, so an arc crossing the top needs from
                     // below to.
                     return angle >= fromDegrees && angle <= toDegrees;
                 });
}

void Canvas::fillPolygon(const std::vector<Point>& points, Rgba colour)
{
    // Fewer than three points enclose nothing, so nothing is drawn.
    if (points.size() < 3)
        return;
    float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (const Point& p : points)
    {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    fillCoverage(x0, y0, x1, y1, colour,
                 [&](float px, float py)
                 {
                     bool in = false;
                     // Even-odd ray casting counts edges crossed by a ray running right from the
                     // sample, and an odd count is inside. The half-open test (a.y > py) != (b.y >
                     // py) skips horizontal edges, so b.y - a.y is never zero in the division.
                     for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
                     {
                         const Point& a = points[i];
                         const Point& b = points[j];
                         if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x)
                             in = !in;
                     }
                     return in;
                 });
}

void Canvas::fillRoundRect(float x, float y, float w, float h, float radius, Rgba colour)
{
    fillCoverage(x, y, x + w, y + h, colour,
                 [&](float px, float py) { return insideRoundRect(px, py, x, y, w, h, radius); });
}

void Canvas::strokeRoundRect(float x, float y, float w, float h, float radius, float thickness, Rgba colour)
{
    const float t = thickness;
    fillCoverage(x, y, x + w, y + h, colour,
                 [&](float px, float py)
                 {
                     // The stroke is the outer rounded box minus one inset by thickness on each
                     // side, with its radius reduced by the same amount, so the band keeps an even
                     // width around the corners.
                     return insideRoundRect(px, py, x, y, w, h, radius) &&
                            !insideRoundRect(px, py, x + t, y + t, w - 2 * t, h - 2 * t, std::max(0.0f, radius - t));
                 });
}

void Canvas::line(Point a, Point b, float thickness, Rgba colour)
{
    const float r = thickness / 2;
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    // The floor on the squared length avoids dividing by zero when a and b coincide; that case
    // draws a dot of radius r.
    const float length2 = std::max(dx * dx + dy * dy, 1e-6f);
    fillCoverage(std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r,
                 colour,
                 [&](float px, float py)
                 {
                     // Projecting the sample onto the segment and clamping to its ends makes the
                     // stroke a capsule with round caps.
                     const float t = std::clamp(((px - a.x) * dx + (py - a.y) * dy) / length2, 0.0f, 1.0f);
                     const float ex = px - (a.x + t * dx);
                     const float ey = py - (a.y + t * dy);
                     return ex * ex + ey * ey <= r * r;
                 });
}

void Canvas::draw(const Canvas& other, int x, int y, float opacity)
{
    for (int j = 0; j < other.height(); ++j)
        for (int i = 0; i < other.width(); ++i)
        {
            const Rgba p = other.at(i, j);
            // Opacity scales each source pixel's alpha before blending; pixels landing off this
            // canvas are dropped by blend.
            blend(x + i, y + j, withAlpha(p, uint8_t(std::lround(p.a * std::clamp(opacity, 0.0f, 1.0f)))));
        }
}

void Canvas::tint(Rgba colour)
{
    // Colour is replaced on every non-clear pixel while alpha is kept, turning the picture into a
    // one-colour silhouette.
    for (Rgba& p : m_pixels)
        if (p.a)
            p = Rgba{colour.r, colour.g, colour.b, p.a};
}

Canvas Canvas::dilated(int radius, Rgba colour) const
{
    Canvas out(m_width, m_height);
    for (int y = 0; y < m_height; ++y)
    {
        for (int x = 0; x < m_width; ++x)
        {
            // Takes the largest alpha in a (2 * radius + 1) square around each pixel, so radius 1
            // grows shapes by a pixel in all eight directions; that alpha is then scaled by the
            // colour's own.
            uint8_t alpha = 0;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx)
                {
                    const int sx = x + dx, sy = y + dy;
                    if (sx >= 0 && sy >= 0 && sx < m_width && sy < m_height)
                        alpha = std::max(alpha, at(sx, sy).a);
                }
            if (alpha)
                out.set(x, y, withAlpha(colour, uint8_t(colour.a * alpha / 255)));
        }
    }
    return out;
}

LaidPicture layPicture(const Canvas& canvas, int scale, bool opaque)
{
    const int w = canvas.width();
    const int h = canvas.height();
    // Tries sides 16, 32 and so on up to 2048, keeping the first where strips at most side - 2
    // wide, each h + 2 rows with its border, stack within the page. For a 40 x 10 picture, side 16
    // gives 3 strips of 12 rows (36 > 16), and side 32 gives 2 strips (24 rows), which fits.
    for (int side = 16; side <= 2048; side *= 2)
    {
        const int stripWidth = std::min(w, side - 2);
        const int strips = (w + stripWidth - 1) / stripWidth;
        if (stripWidth <= 0 || strips * (h + 2) > side)
            continue;
        std::vector<Rgba> page(size_t(side) * size_t(side), Rgba{0, 0, 0, 0});
        LaidPicture laid;
        laid.mesh.width = w * scale;
        laid.mesh.height = h * scale;
        laid.mesh.opaqueRanges = opaque ? 1 : 0;
        datakit::MeshRange range;
        for (int s = 0; s < strips; ++s)
        {
            const int from = s * stripWidth;
            const int sw = std::min(stripWidth, w - from);
            const int top = s * (h + 2); // the strip's border row
            // The strip with a border that repeats its edge pixels.
            for (int y = -1; y <= h; ++y)
                for (int x = -1; x <= sw; ++x)
                {
                    // Clamped coordinates repeat the edge pixels into the border, so filtering at
                    // a strip's edge never reads a neighbouring strip or clear texels.
                    const Rgba p = canvas.at(from + std::clamp(x, 0, sw - 1), std::clamp(y, 0, h - 1));
                    page[size_t(top + 1 + y) * size_t(side) + size_t(1 + x)] = p;
                }
            datakit::MeshQuad quad;
            // Quads sit side by side in picture space, scaled by scale, so the strips rejoin at
            // the picture's full width.
            quad.x0 = float(from * scale);
            quad.x1 = float((from + sw) * scale);
            quad.y0 = 0;
            quad.y1 = float(h * scale);
            quad.u0 = texel(1.0f, side);
            quad.u1 = texel(float(1 + sw), side);
            // The picture's top row is the strip's first row on the page.
            quad.v1 = texel(float(top + 1), side);
            quad.v0 = texel(float(top + 1 + h), side);
            range.quads.push_back(quad);
        }
        laid.mesh.ranges.push_back(std::move(range));
        // All strips share one range and one page.
        laid.pages.push_back(datakit::rgbaPage(log2Of(side), page));
        return laid;
    }
    // Reached only when no side up to 2048 holds the strips.
    Zentrel::throwException("Canvas: a picture too large for one page");
}

datakit::ImageDesc makeImage(const Canvas& canvas, int scale, int originX, int originY, bool opaque)
{
    LaidPicture laid = layPicture(canvas, scale, opaque);
    datakit::ImageDesc image;
    image.originX = originX;
    image.originY = originY;
    image.mesh = std::move(laid.mesh);
    image.pages = std::move(laid.pages);
    return image;
}

datakit::ImageDesc makeCentredImage(const Canvas& canvas, int scale, bool opaque)
{
    // The origin is the centre, rounded down by integer division: a 15-pixel width at scale 1
    // gives 7.
    return makeImage(canvas, scale, canvas.width() * scale / 2, canvas.height() * scale / 2, opaque);
}

datakit::Bytes centredImageFile(const Canvas& canvas, int scale, bool opaque)
{
    return datakit::writeImage(makeCentredImage(canvas, scale, opaque));
}

datakit::AnimDesc makeAnim(const std::vector<Canvas>& frames, int scale, std::vector<datakit::AnimClip> clips)
{
    if (frames.empty())
        Zentrel::throwException("Canvas: an anim needs frames");
    const int w = frames[0].width();
    const int h = frames[0].height();
    // Frames side by side in a grid on pages of the smallest side holding a few rows.
    int side = 16;
    // Doubles side until one page holds min(frames, 16) bordered frames, stopping at 2048; more
    // frames spill onto further pages of that side. For twenty 32 x 48 frames, 128 holds 3 x 2 = 6
    // and 256 holds 7 x 5 = 35, so the side is 256.
    while (side < 2048 && (side / (w + 2)) * (side / (h + 2)) < int(std::min<size_t>(frames.size(), 16)))
        side *= 2;
    const int columns = side / (w + 2);
    const int rows = side / (h + 2);
    if (columns == 0 || rows == 0)
        Zentrel::throwException("Canvas: anim frames too large for one page");
    const int perPage = columns * rows;

    datakit::AnimDesc anim;
    anim.clips = std::move(clips);
    std::vector<Rgba> page;
    for (size_t f = 0; f < frames.size(); ++f)
    {
        const Canvas& frame = frames[f];
        if (frame.width() != w || frame.height() != h)
            Zentrel::throwException("Canvas: anim frames differ in size");
        const int slot = int(f % size_t(perPage));
        // Each new page starts clear, reusing the buffer the previous page was copied from.
        if (slot == 0)
            page.assign(size_t(side) * size_t(side), Rgba{0, 0, 0, 0});
        const int left = (slot % columns) * (w + 2);
        const int top = (slot / columns) * (h + 2);
        for (int y = -1; y <= h; ++y)
            for (int x = -1; x <= w; ++x)
                page[size_t(top + 1 + y) * size_t(side) + size_t(left + 1 + x)] =
                    frame.at(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1));
        datakit::MeshDesc mesh;
        mesh.width = w * scale;
        mesh.height = h * scale;
        datakit::MeshQuad quad;
        quad.x1 = float(w * scale);
        quad.y1 = float(h * scale);
        quad.u0 = texel(float(left + 1), side);
        quad.u1 = texel(float(left + 1 + w), side);
        quad.v1 = texel(float(top + 1), side);
        quad.v0 = texel(float(top + 1 + h), side);
        // The range names anim.pages.size(), which is the index the page being filled gets once it
        // is pushed below.
        mesh.ranges.push_back({uint16_t(anim.pages.size()), {quad}});
        anim.meshes.push_back(std::move(mesh));
        anim.frames.push_back({uint32_t(f), w * scale / 2, h * scale / 2});
        // A page is pushed when its last slot fills or the frames run out, so a partly filled last
        // page is still written.
        if (slot == perPage - 1 || f + 1 == frames.size())
            anim.pages.push_back(datakit::rgbaPage(log2Of(side), page));
    }
    return anim;
}

datakit::Bytes canvasTexture(const Canvas& canvas)
{
    const auto log2 = [](int side) {
        uint8_t n = 0;
        while ((1 << n) < side)
            ++n;
        return n;
    };
    datakit::TextureDesc desc;
    // Each side is stored as its log2, rounded up the same way as log2Of.
    desc.log2Width = log2(canvas.width());
    desc.log2Height = log2(canvas.height());
    desc.alphaFlags = 3; // clear and partly clear texels
    datakit::Bytes level;
    for (const Rgba& p : canvas.pixels())
        datakit::appendU32(level, p.word());
    desc.levelData.push_back(std::move(level));
    return datakit::writeTexture(desc);
}

} // namespace sample_data
