/*
 * begin copies the frame's camera, and add reserves a fragment and a 16-byte-aligned parameter
 * block from fixed arrays. flush sorts the fragments by depth and calls each draw function with
 * the camera copy and its block.
 */
#include "engine/render/FragmentSorter.h"

#include "engine/Core/Profiler.h"

#include <algorithm>

namespace Zentrel::Render
{

// The parameter capacity rounds down to a multiple of 16 while one extra block is allocated; a
// fragment capacity of zero still allocates one entry.
FragmentSorter::FragmentSorter(uint32_t fragmentCapacity, uint32_t parameterBytes)
    : m_parameterCapacity(parameterBytes / kParameterAlignment * kParameterAlignment),
      m_parameters(new Block[parameterBytes / kParameterAlignment + 1]),
      m_fragmentCapacity(fragmentCapacity), m_fragments(new Fragment[fragmentCapacity ? fragmentCapacity : 1])
{
}

FragmentSorter* FragmentSorter::create(uint32_t fragmentCapacity, uint32_t parameterBytes)
{
    return new FragmentSorter(fragmentCapacity, parameterBytes);
}

void FragmentSorter::release()
{
    if (m_refCount.fetch_sub(1) == 1)
        delete this;
}

void FragmentSorter::begin(const Camera2& camera)
{
    m_count = 0;
    m_cursor = 0;
    m_droppedThisFrame = 0;
    m_camera = camera;
    m_camera.update();
}

void* FragmentSorter::add(float depth, DrawFunction function, uint32_t parameterSize)
{
    // Rounded up in 64 bits so a huge size cannot wrap: 20 bytes take 32. The cursor never passes
    // the capacity, so the subtraction does not underflow.
    const uint64_t rounded = (uint64_t(parameterSize) + kParameterAlignment - 1) / kParameterAlignment * kParameterAlignment;
    if (m_count >= m_fragmentCapacity || rounded > m_parameterCapacity - m_cursor)
    {
        ++m_droppedThisFrame;
        ++m_droppedTotal;
        return nullptr;
    }
    void* block = reinterpret_cast<unsigned char*>(m_parameters.get()) + m_cursor;
    m_fragments[m_count++] = Fragment{depth, function, block};
    m_cursor += uint32_t(rounded);
    return block;
}

void FragmentSorter::flush()
{
    {
        ProfileZone zone(0xffff);
        // std::sort is not stable, so equal depths run in any order.
        std::sort(m_fragments.get(), m_fragments.get() + m_count,
                  [](const Fragment& a, const Fragment& b) { return a.depth < b.depth; });
    }
    for (uint32_t i = 0; i < m_count; ++i)
        m_fragments[i].function(m_camera, m_fragments[i].parameters);
    // The drop counters are kept; only begin resets the per-frame count.
    m_count = 0;
    m_cursor = 0;
}

} // namespace Zentrel::Render
