// Collects the drawing of one layer during a frame as fragments (a depth, a draw
// function and a block of parameters) and runs them in ascending depth order with
// the frame's camera. Capacities are fixed at creation: a fragment that does not
// fit is dropped and counted, never written past the end.
#pragma once

#include "engine/render/Camera2.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Zentrel::Render
{

class FragmentSorter
{
public:
    using DrawFunction = void (*)(const Camera2& camera, void* parameters);

    // Parameter blocks start on this alignment, so that they can hold pointers.
    static constexpr uint32_t kParameterAlignment = 16;

    // A new sorter with one reference.
    static FragmentSorter* create(uint32_t fragmentCapacity, uint32_t parameterBytes);
    void addRef() { m_refCount.fetch_add(1); }
    void release();

    // Starts a frame: no fragments, and a copy of the camera brought up to date.
    void begin(const Camera2& camera);
    // Appends a fragment and returns its parameter block of parameterSize bytes for
    // the caller to fill; null when either capacity is used up (the fragment is
    // dropped and counted).
    void* add(float depth, DrawFunction function, uint32_t parameterSize);
    // Runs the fragments by ascending depth (equal depths in no defined order), then
    // empties the sorter.
    void flush();

    const Camera2& getCamera() const { return m_camera; }
    uint32_t getCount() const { return m_count; }
    uint32_t getFragmentCapacity() const { return m_fragmentCapacity; }
    uint32_t getParameterCapacity() const { return m_parameterCapacity; }
    // Fragments dropped since the last begin, and over the sorter's life.
    uint32_t getDroppedThisFrame() const { return m_droppedThisFrame; }
    uint64_t getDroppedTotal() const { return m_droppedTotal; }

private:
    struct Fragment
    {
        float depth;
        DrawFunction function;
        void* parameters;
    };

    FragmentSorter(uint32_t fragmentCapacity, uint32_t parameterBytes);

    std::atomic<uint32_t> m_refCount{1};
    uint32_t m_parameterCapacity;
    struct alignas(kParameterAlignment) Block
    {
        unsigned char bytes[kParameterAlignment];
    };
    std::unique_ptr<Block[]> m_parameters;
    uint32_t m_cursor = 0;
    Camera2 m_camera;
    uint32_t m_count = 0;
    uint32_t m_fragmentCapacity;
    std::unique_ptr<Fragment[]> m_fragments;
    uint32_t m_droppedThisFrame = 0;
    uint64_t m_droppedTotal = 0;
};

} // namespace Zentrel::Render
