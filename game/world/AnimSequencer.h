// Steps an animation for a drawable: the anim on show, the frame position moving at
// a rate, and the flip, rotation and scale the drawable's visible takes from it.
#pragma once

#include <cstdint>

namespace Zentrel::Render
{
class Anim;
class AnimVisible;
} // namespace Zentrel::Render

class AnimSequencer
{
public:
    // Shows the anim (null for none) over frameCount frames from frame 0, moving by
    // rate frames per step; without looping it stops on its last frame.
    void start(Zentrel::Render::Anim* anim, uint32_t frameCount, float rate = 1.0f, bool loop = false);

    // One step.
    void update();
    // Shows the current frame on the visible, with the flip bits and the linear
    // part of its transform from the rotation and scale.
    void applyFrame(Zentrel::Render::AnimVisible& visible) const;

    // True once a sequence that does not loop has reached its end; a sequencer with
    // nothing to show is finished.
    bool isFinished() const { return m_finished; }
    uint32_t getFrameIndex() const { return static_cast<uint32_t>(m_frame); }
    uint32_t getSteps() const { return m_steps; }

    uint32_t flip = 0; // bit 0 mirrors x, bit 1 mirrors y
    float rotation = 0.0f; // radians
    float scaleX = 1.0f;
    float scaleY = 1.0f;

private:
    Zentrel::Render::Anim* m_anim = nullptr;
    uint32_t m_frameCount = 0;
    float m_frame = 0.0f;
    float m_rate = 1.0f;
    bool m_loop = false;
    bool m_finished = true;
    uint32_t m_steps = 0;
};
