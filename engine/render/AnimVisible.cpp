/*
 * An anim visible holds one counted reference to its anim and a frame index, and sizes its culling
 * radius from that frame's bounds. On draw it copies its transform, with the linear part scaled by
 * the list's scale, into m_scaled. It then builds a payload in place in the sorter's parameter
 * block, and that payload points at m_scaled. At flush, drawSnappedAnim snaps the translation to a
 * whole pixel of the sorter's camera, draws the frame, and destroys the payload.
 */
#include "engine/render/AnimVisible.h"

#include "engine/gfx/Context.h"
#include "engine/render/PictureDraw.h"

#include <cmath>
#include <cstdlib>
#include <new>

namespace Zentrel::Render
{

AnimVisible::AnimVisible(VisibleList* list, Anim* anim, uint32_t frame, float x, float y)
{
    setup(list, anim, frame, x, y);
}

AnimVisible::~AnimVisible()
{
    if (m_anim)
        m_anim->release();
}

void AnimVisible::setup(VisibleList* list, Anim* anim, uint32_t frame, float x, float y)
{
    // Starts from an identity linear part at (x, y) with depth 0; setAnim runs after init so that
    // getList() already gives the list whose scale sizes the radius.
    init(list, VisibleTransform{1, 0, 0, 1, x, y}, 0.0f, DrawDelegate::bind<&AnimVisible::drawAnim>(this));
    m_flags = 0;
    setAnim(anim, frame);
}

void AnimVisible::setClip(Anim* anim, uint32_t clip)
{
    if (!anim)
    {
        setAnim(nullptr, 0);
        return;
    }
    uint32_t first = 0, end = 0;
    // Asked before setAnim, so a clip the anim does not have raises with the visible left
    // unchanged.
    anim->getClipFrames(clip, first, end); // raises for a clip past the end
    setAnim(anim, first);
    // Set after setAnim, because setAnim always clears m_clip.
    m_clip = int32_t(clip);
}

void AnimVisible::setAnim(Anim* anim, uint32_t frame)
{
    // Cleared even when the anim and frame are already current, so only setClip leaves a clip
    // recorded.
    m_clip = -1;
    if (anim == m_anim && frame == m_frame)
        return;
    if (anim)
    {
        int32_t left, top, right, bottom;
        // Bounds are read before addRef, so a raise leaves the reference counts untouched; the new
        // reference is also taken before the old one is released, which keeps the anim alive when
        // it is the current one shown at another frame.
        anim->getFrameBounds(frame, left, top, right, bottom); // raises for a frame past the end
        anim->addRef();
        // The radius reaches the farthest corner from the origin. Bounds -3..4 by -2..0 give mx 4
        // and my 2, so the radius is sqrt(20), about 4.47, times the scale. The 64-bit magnitudes
        // keep the squares from overflowing.
        const int64_t mx = std::max(std::llabs(left), std::llabs(right));
        const int64_t my = std::max(std::llabs(top), std::llabs(bottom));
        const float scale = getList() ? getList()->getScale() : 1.0f;
        setRadius(float(std::sqrt(double(mx * mx + my * my))) * scale);
    }
    else
        setRadius(0.0f);
    if (m_anim)
        m_anim->release();
    m_anim = anim;
    m_frame = frame;
}

void AnimVisible::drawAnim(FragmentSorter* sorter)
{
    if (!m_anim)
        return;
    // Only the linear part takes the list scale; the translation stays in world units for the
    // pixel snapping.
    const float s = getList() ? getList()->getScale() : 1.0f;
    const VisibleTransform& t = getTransform();
    m_scaled[0] = t.a * s;
    m_scaled[1] = t.b * s;
    m_scaled[2] = t.c * s;
    m_scaled[3] = t.d * s;
    m_scaled[4] = t.tx;
    m_scaled[5] = t.ty;
    // The sorter keeps a pointer to m_scaled and reads it only at flush. Alpha 0..1 becomes 0..255
    // and is narrowed to a byte in the payload.
    Gfx::addSnappedAnimDraw(sorter, m_scaled, getDrawParam(), float(getDepth()), AnimFrame(m_anim, m_frame),
                            getColour(), uint32_t(getAlpha() * 255.0f), getFlags());
}

} // namespace Zentrel::Render

namespace Zentrel::Gfx
{

namespace
{

struct SnappedPayload
{
    const float* transform;
    float drawParam;
    Render::AnimFrame frame;
    uint32_t colour;
    uint8_t alpha;
    uint8_t flags;
};

} // namespace

bool addSnappedAnimDraw(Render::FragmentSorter* sorter, const float* transform, float drawParam, float depth,
                        const Render::AnimFrame& frame, uint32_t colour, uint32_t alpha, uint32_t flipFlags)
{
    void* block = sorter->add(depth, &drawSnappedAnim, sizeof(SnappedPayload));
    if (!block)
        return false;
    new (block) SnappedPayload{transform, drawParam, frame, colour, uint8_t(alpha), uint8_t(flipFlags)};
    return true;
}

// Runs at the sorter's flush with the sorter's camera copy, so the snap uses the camera given to
// begin.
void drawSnappedAnim(const Render::Camera2& camera, void* payload)
{
    auto* p = static_cast<SnappedPayload*>(payload);
    const float* size = getViewportSizeF();
    Render::Vec2 snapped{p->transform[4], p->transform[5]};
    if (size[0] > 0.0f && size[1] > 0.0f) // no viewport: nothing to snap to
        snapped = Render::snapToPixel(camera, size[0], size[1], snapped);
    const float transform[6] = {p->transform[0], p->transform[1], p->transform[2], p->transform[3], snapped.x,
                                snapped.y};
    if (p->drawParam != 0.0f)
        setDrawParam(p->drawParam);
    p->frame.draw(transform, p->colour, p->alpha, p->flags);
    if (p->drawParam != 0.0f)
        setDrawParam(0.0f);
    // The payload was built with placement new, so its destructor is called explicitly once the
    // draw has run.
    p->~SnappedPayload();
}

} // namespace Zentrel::Gfx
