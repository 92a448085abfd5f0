// The mouse device: button, position and wheel state from a window's message
// channel, handed to the thread that made it through a triple buffer and advanced
// once per pump. Positions are pixels from the client centre, y up.
#pragma once

#include "engine/Core/MessagePump.h"
#include "engine/Win/MessageSystem.h"
#include "engine/input/ButtonBank.h"
#include "engine/input/TripleBuffer.h"

#include <cstdint>

namespace Zentrel
{

class RawInputRegistration;

struct MousePosition
{
    float x = 0.0f;
    float y = 0.0f;
};

class Mouse
{
public:
    explicit Mouse(uint32_t windowId);
    void addRef();
    void release();

    // Bit 0 left, 1 middle, 2 right.
    uint32_t getDownButtons() const { return m_bank.getDownMask(); }
    uint32_t getPressedButtons() const { return m_bank.getPressedMask(); }
    uint32_t getReleasedButtons() const { return m_bank.getReleasedMask(); }
    MousePosition getPosition() const { return {m_current.x, m_current.y}; }
    // Notches moved this frame, forward positive.
    int32_t getWheelDelta() const { return m_wheelDelta; }

private:
    struct State
    {
        bool inside = false;
        float x = 0.0f;
        float y = 0.0f;
        uint32_t buttons = 0;
        int32_t wheelTotal = 0;
        // How many times each button (left, middle, right) went down, so that a
        // click between two pumps still reads as a press.
        uint32_t downCounts[3] = {};
    };

    ~Mouse();
    static void onMessage(void* self, const MessageSystem::WindowState& state, uint32_t message, uint64_t wParam,
                          int64_t lParam);
    static void onPump(void* self);

    uint32_t m_refCount = 1;
    RawInputRegistration* m_rawInput;
    MessageSystem::Listener m_listener;
    PumpCallback m_pump;
    State m_working; // the listener's
    TripleBuffer<State> m_buffer;
    State m_current; // the pumping thread's
    int32_t m_wheelDelta = 0;
    ButtonBank m_bank{3};
};

} // namespace Zentrel
