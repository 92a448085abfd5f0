// Profiler zones: named spans of a thread's work, coloured for a timeline view.
//
// A zone records only while a profiler is attached to its thread; with none
// attached (the normal case) opening and closing a zone costs one thread-local
// read and does nothing else.
#pragma once

#include "engine/Core/NoCopy.h"

#include <cstdint>

namespace Zentrel
{

class ProfileZone;

// Receives the zones of the thread it is attached to; it reads its own clock.
class Profiler
{
public:
    virtual ~Profiler() = default;
    virtual void beginZone(const ProfileZone& zone) = 0;
    virtual void endZone(const ProfileZone& zone) = 0;
    virtual void colourChanged(const ProfileZone& zone) { (void)zone; }

    // Attaches a profiler to the calling thread (null detaches) and returns the
    // one attached before. Zones already open keep the profiler they began with.
    static Profiler* attach(Profiler* profiler);
    static Profiler* getAttached();
};

class ProfileZone : NoCopy, NoMove
{
public:
    explicit ProfileZone(uint32_t colour);
    ~ProfileZone();

    void setColour(uint32_t colour);
    // Ends the zone's recording before the end of its scope.
    void suspend();

    uint32_t getColour() const { return m_colour; }
    // The nesting depth on its thread: 0 for an outermost zone.
    uint32_t getIndex() const { return m_index; }
    const ProfileZone* getEnclosing() const { return m_enclosing; }
    bool isActive() const { return m_active != 0; }

private:
    Profiler* m_profiler = nullptr;
    ProfileZone* m_enclosing = nullptr;
    uint32_t m_index = 0;
    uint32_t m_active = 0;
    uint32_t m_colour = 0;
};

} // namespace Zentrel
