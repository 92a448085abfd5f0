// The touch device. It stays inactive: it asks for no touch messages and always
// reports no touch, so touching the screen does nothing.
#pragma once

#include "engine/Core/MessagePump.h"
#include "engine/Win/MessageSystem.h"
#include "engine/input/ButtonBank.h"
#include "engine/input/Mouse.h"

#include <cstdint>

namespace Zentrel
{

class Touch
{
public:
    explicit Touch(uint32_t windowId);
    void addRef();
    void release();

    bool isDown() const { return m_bank.getDownMask() & 1; }
    bool wasPressed() const { return m_bank.getPressedMask() & 1; }
    bool wasReleased() const { return false; }
    MousePosition getPosition() const { return m_position; }

private:
    ~Touch();
    static void onMessage(void*, const MessageSystem::WindowState&, uint32_t, uint64_t, int64_t) {}
    static void onPump(void* self);

    uint32_t m_refCount = 1;
    MessageSystem::Listener m_listener;
    PumpCallback m_pump;
    ButtonBank m_bank{1};
    MousePosition m_position;
};

} // namespace Zentrel
