#include "game/world/AnimSequencer.h"

#include "engine/render/AnimVisible.h"

#include <cmath>

void AnimSequencer::start(Zentrel::Render::Anim* anim, uint32_t frameCount, float rate, bool loop)
{
    m_anim = anim;
    m_frameCount = frameCount;
    m_frame = 0.0f;
    m_rate = rate;
    m_loop = loop;
    m_finished = frameCount == 0;
}

void AnimSequencer::update()
{
    ++m_steps;
    if (m_finished)
        return;
    m_frame += m_rate;
    const float end = static_cast<float>(m_frameCount);
    if (m_frame < end)
        return;
    if (m_loop)
        m_frame = std::fmod(m_frame, end);
    else
    {
        m_frame = end - 1.0f;
        m_finished = true;
    }
}

void AnimSequencer::applyFrame(Zentrel::Render::AnimVisible& visible) const
{
    visible.setAnim(m_anim, getFrameIndex());
    visible.setFlip(flip);
    const float c = std::cos(rotation);
    const float s = std::sin(rotation);
    visible.setLinear(c * scaleX, s * scaleX, -s * scaleY, c * scaleY);
}
