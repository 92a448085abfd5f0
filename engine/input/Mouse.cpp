/*
 * Window messages update the listener's working State, and each handled message publishes a whole
 * copy through the triple buffer. Each pump of the creating thread takes the newest copy, if any.
 * It turns the difference in wheel totals into a per-frame delta and the difference in per-button
 * down counts into presses, then updates a three-button bank. Because totals and counts only
 * accumulate, copies the reader never takes lose no wheel notches or clicks. The object is
 * reference-counted and deletes itself in release.
 */
#include "engine/input/Mouse.h"

#include "engine/Core/Sync.h"
#include "engine/input/RawInput.h"

namespace Zentrel
{

Mouse::Mouse(uint32_t windowId) : m_rawInput(RawInputRegistration::acquire())
{
    m_listener.attach(windowId, {&Mouse::onMessage, this});
    m_pump.set(&Mouse::onPump, this);
}

Mouse::~Mouse()
{
    m_listener.detach();
    m_pump.set(nullptr, nullptr);
    m_rawInput->release();
}

void Mouse::addRef()
{
    atomicIncrement(m_refCount);
}

void Mouse::release()
{
    if (atomicDecrement(m_refCount) == 0)
        delete this;
}

void Mouse::onMessage(void* object, const MessageSystem::WindowState& window, uint32_t message, uint64_t wParam,
                      int64_t lParam)
{
    auto* self = static_cast<Mouse*>(object);
    State& state = self->m_working;
    auto setPosition = [&] {
        // The low and high words are read as signed 16-bit values, so points left of or above the
        // client area come out negative.
        const int32_t px = static_cast<int16_t>(lParam & 0xFFFF);
        const int32_t py = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
        // Moves the origin to the client centre and flips y. In an 800 × 600 window, a click at
        // (100, 50) becomes x −300, y 250.
        state.x = static_cast<float>(px - static_cast<int32_t>(window.width / 2));
        state.y = static_cast<float>(static_cast<int32_t>(window.height / 2) - py);
    };
    switch (message)
    {
    // This first switch lets only these mouse messages through to the extra-info test; all others
    // return at once.
    case platform::WM_LBUTTONDOWN:
    case platform::WM_LBUTTONDBLCLK:
    case platform::WM_MBUTTONDOWN:
    case platform::WM_MBUTTONDBLCLK:
    case platform::WM_RBUTTONDOWN:
    case platform::WM_RBUTTONDBLCLK:
    case platform::WM_LBUTTONUP:
    case platform::WM_MBUTTONUP:
    case platform::WM_RBUTTONUP:
    case platform::WM_MOUSEMOVE:
    case platform::WM_MOUSELEAVE:
    case platform::WM_MOUSEWHEEL:
        break;
    default:
        return;
    }
    // Mouse messages that the system makes from touch or pen input are not mouse input.
    const uint32_t extra = platform::getMessageExtraInfo(wParam);
    if ((extra & platform::kTouchMessageSignature) == platform::kTouchMessageSignature || extra == 0x82)
        return;

    switch (message)
    {
    case platform::WM_LBUTTONDOWN:
    case platform::WM_LBUTTONDBLCLK:
        state.inside = true;
        setPosition();
        state.buttons |= 1;
        // Double-click messages count as presses too.
        ++state.downCounts[0];
        break;
    case platform::WM_MBUTTONDOWN:
    case platform::WM_MBUTTONDBLCLK:
        state.inside = true;
        setPosition();
        state.buttons |= 2;
        ++state.downCounts[1];
        break;
    case platform::WM_RBUTTONDOWN:
    case platform::WM_RBUTTONDBLCLK:
        state.inside = true;
        setPosition();
        state.buttons |= 4;
        ++state.downCounts[2];
        break;
    case platform::WM_LBUTTONUP:
        setPosition();
        state.buttons &= ~1u;
        break;
    case platform::WM_MBUTTONUP:
        setPosition();
        state.buttons &= ~2u;
        break;
    case platform::WM_RBUTTONUP:
        setPosition();
        state.buttons &= ~4u;
        break;
    case platform::WM_MOUSEMOVE:
        // Leave tracking is asked for only while inside is false, so once per entry; the leave
        // message then clears inside, and the next move asks again.
        if (!state.inside)
            platform::trackMouseLeave(window.window);
        state.inside = true;
        setPosition();
        break;
    case platform::WM_MOUSELEAVE:
        // Leaving the window clears every button, so none stays down while the cursor is outside.
        state.buttons = 0;
        state.inside = false;
        break;
    case platform::WM_MOUSEWHEEL:
        // The signed high word is divided by 120 with integer division: 240 adds 2, and anything
        // from −119 to 119 adds 0.
        state.wheelTotal += static_cast<int16_t>((wParam >> 16) & 0xFFFF) / 120;
        break;
    }
    self->m_buffer.publish(state);
}

void Mouse::onPump(void* object)
{
    auto* self = static_cast<Mouse*>(object);
    State newest;
    uint32_t struck = 0;
    // With nothing new, the wheel delta is 0 and the bank is updated again with the same buttons.
    if (self->m_buffer.take(newest))
    {
        // Wheel totals 5, then 7, give a delta of 2.
        self->m_wheelDelta = newest.wheelTotal - self->m_current.wheelTotal;
        // A click pressed and released between two pumps leaves buttons clear but changes the
        // count, so it still reads as a press; several such clicks read as one.
        for (uint32_t button = 0; button < 3; ++button)
            if (newest.downCounts[button] != self->m_current.downCounts[button])
                struck |= 1u << button;
        self->m_current = newest;
    }
    else
        self->m_wheelDelta = 0;
    // A button that went down since the last pump counts as down for this one.
    self->m_bank.update(self->m_current.buttons | struck);
}

} // namespace Zentrel
