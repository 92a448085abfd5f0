// Where a frame's drawing lies on the 1920 x 1080 virtual screen (origin at its centre,
// y up): the rectangles of UI nodes, and recorders of the pictures and glyphs each frame
// draws.
#pragma once

#include "engine/Ui/Visible.h"
#include "engine/render/Anim.h"
#include "engine/render/PictureDraw.h"
#include "engine/text/Font.h"
#include "engine/text/GlyphTexture.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace frontend_test
{

struct ScreenRect
{
    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;

    // A rectangle that holds no point yet: each point taken in grows it.
    static ScreenRect empty() { return {1e9f, 1e9f, -1e9f, -1e9f}; }
    void takeIn(float x, float y)
    {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
};

// The node-space rectangle mapped by the node's world transform.
inline ScreenRect worldRect(const Zentrel::Ui::Visible& node, float minX, float minY, float maxX, float maxY)
{
    Zentrel::Ui::Transform world;
    node.getWorldTransform(world);
    ScreenRect rect = ScreenRect::empty();
    for (float x : {minX, maxX})
        for (float y : {minY, maxY})
        {
            float sx = 0.0f;
            float sy = 0.0f;
            world.apply(x, y, sx, sy);
            rect.takeIn(sx, sy);
        }
    return rect;
}

// Half a unit of rounding either way.
inline bool holds(const ScreenRect& outer, const ScreenRect& inner)
{
    constexpr float kSlack = 0.5f;
    return inner.minX >= outer.minX - kSlack && inner.maxX <= outer.maxX + kSlack && inner.minY >= outer.minY - kSlack &&
           inner.maxY <= outer.maxY + kSlack;
}

inline bool meets(const ScreenRect& a, const ScreenRect& b)
{
    return a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY;
}

inline constexpr ScreenRect kScreen{-960.0f, -540.0f, 960.0f, 540.0f};

// Partly on the screen: cut by its edge.
inline bool isCut(const ScreenRect& rect)
{
    return meets(kScreen, rect) && !holds(kScreen, rect);
}

inline std::string describe(const ScreenRect& rect)
{
    std::ostringstream out;
    out << "(" << rect.minX << ", " << rect.minY << ") to (" << rect.maxX << ", " << rect.maxY << ")";
    return out.str();
}

// The draws a recorder noted in the frame before the current one.
template <class Draw>
class FrameDraws
{
public:
    // Called as a frame starts: the frame before's draws become the last frame's.
    void nextFrame()
    {
        lastFrame.swap(m_current);
        m_current.clear();
    }
    std::vector<Draw> lastFrame;

protected:
    std::vector<Draw> m_current;
};

struct PictureDraw
{
    const void* picture;
    ScreenRect rect;
};

// The pictures drawn in each frame, by where they lie on the screen: what the HUD's
// pages draw straight through the pictures, outside the UI trees.
class PictureDraws : public FrameDraws<PictureDraw>
{
public:
    PictureDraws() : m_previous(Zentrel::Render::setMeshDrawRecorder({&PictureDraws::hook, this})) {}
    ~PictureDraws() { Zentrel::Render::setMeshDrawRecorder(m_previous); }
    PictureDraws(const PictureDraws&) = delete;
    PictureDraws& operator=(const PictureDraws&) = delete;
    using Draw = PictureDraw;

    // Where the last frame drew the named image.
    std::vector<ScreenRect> of(const char* name) const
    {
        const void* picture = Zentrel::Render::Image::load(name).get();
        std::vector<ScreenRect> rects;
        for (const Draw& draw : lastFrame)
            if (draw.picture == picture)
                rects.push_back(draw.rect);
        return rects;
    }

private:
    static void hook(void* context, const Zentrel::Render::MeshDrawCall& call)
    {
        if (!call.mesh || call.alpha == 0)
            return;
        const float* m = call.matrix;
        ScreenRect rect = ScreenRect::empty();
        for (const Zentrel::Render::MeshRangeData& range : call.mesh->ranges)
            for (size_t i = 0; i + 1 < range.positions.size(); i += 2)
            {
                const float x = range.positions[i];
                const float y = range.positions[i + 1];
                rect.takeIn(m[0] * x + m[3] * y + m[9], m[1] * x + m[4] * y + m[10]);
            }
        if (rect.minX <= rect.maxX)
            static_cast<PictureDraws*>(context)->m_current.push_back({call.owner, rect});
    }

    Zentrel::Render::MeshDrawRecorder m_previous;
};

// The glyphs drawn in each frame straight through the thread's glyph sink, by where they
// lie on the screen: a title card draws its glyphs so, in screen units with the origin
// at the centre. Every glyph goes on to the sink that draws it.
struct GlyphDraw
{
    const Zentrel::Text::GlyphTexture* texture;
    ScreenRect rect;
};

class GlyphDraws : public Zentrel::Text::GlyphSink, public FrameDraws<GlyphDraw>
{
public:
    GlyphDraws() : m_previous(Zentrel::Text::setGlyphSink(this)) {}
    ~GlyphDraws() { Zentrel::Text::setGlyphSink(m_previous); }
    GlyphDraws(const GlyphDraws&) = delete;
    GlyphDraws& operator=(const GlyphDraws&) = delete;
    using Draw = GlyphDraw;

    void drawGlyph(Zentrel::Text::GlyphTexture& texture, const Corner corners[4], bool depthTest,
                   uint32_t colourWord) override
    {
        ScreenRect rect = ScreenRect::empty();
        for (int i = 0; i < 4; ++i)
            rect.takeIn(corners[i].x, corners[i].y);
        m_current.push_back({&texture, rect});
        if (m_previous)
            m_previous->drawGlyph(texture, corners, depthTest, colourWord);
    }
    void retain(Zentrel::Text::GlyphTexture& texture) override
    {
        if (m_previous)
            m_previous->retain(texture);
    }

private:
    Zentrel::Text::GlyphSink* m_previous;
};

} // namespace frontend_test
