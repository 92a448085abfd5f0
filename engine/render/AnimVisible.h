// Anim visibles (a visible showing one frame of an anim, drawn as a pixel-snapped
// fragment) and the pixel-snapped anim draw itself.
#pragma once

#include "engine/render/Anim.h"
#include "engine/render/Visible.h"

#include <cstdint>

namespace Zentrel::Render
{

class AnimVisible : public Visible
{
public:
    AnimVisible() = default;
    explicit AnimVisible(VisibleList* list) : AnimVisible(list, nullptr, 0, 0.0f, 0.0f) {}
    AnimVisible(VisibleList* list, Anim* anim, uint32_t frame, float x, float y);
    ~AnimVisible();

    // Re-initialises like the constructor, clearing the flags.
    void setup(VisibleList* list, Anim* anim, uint32_t frame, float x, float y);
    // Shows frame `frame` of `anim` (null for nothing) and takes the radius from the
    // frame's bounds times the list's scale. Nothing changes when both are current.
    void setAnim(Anim* anim, uint32_t frame);

    // Shows clip `clip` of `anim` as its first frame and remembers the clip; raises for a
    // clip the anim does not have.
    void setClip(Anim* anim, uint32_t clip);
    // The clip last shown by setClip, or -1 once setAnim or setup showed a frame.
    int32_t getClip() const { return m_clip; }

    uint32_t getFrameIndex() const { return m_frame; }
    Anim* getAnim() const { return m_anim; }
    Anim* const* getAnimSlot() const { return &m_anim; }

private:
    void drawAnim(FragmentSorter* sorter);

    Anim* m_anim = nullptr;
    uint32_t m_frame = 0;
    int32_t m_clip = -1;
    float m_scaled[6] = {1, 0, 0, 1, 0, 0};
};

} // namespace Zentrel::Render

namespace Zentrel::Gfx
{

// Adds a fragment at `depth` that draws the anim frame with its translation snapped
// to a whole screen pixel. The transform {a, b, c, d, x, y} is read when the sorter
// runs: the caller keeps it alive until then. False when the sorter had no room.
bool addSnappedAnimDraw(Render::FragmentSorter* sorter, const float* transform, float drawParam, float depth,
                        const Render::AnimFrame& frame, uint32_t colour, uint32_t alpha, uint32_t flipFlags);
// The fragment's draw function.
void drawSnappedAnim(const Render::Camera2& camera, void* payload);

} // namespace Zentrel::Gfx
