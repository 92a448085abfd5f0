// The keyboard device: listens to a window's message channel and advances 512
// keys of button state once per pump of the thread that made it. Key ids are
// set-1 scan codes with 0x100 for extended keys.
#pragma once

#include "engine/Core/MessagePump.h"
#include "engine/Win/MessageSystem.h"
#include "engine/input/ButtonBank.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace Zentrel
{

class RawInputRegistration;

class Keyboard
{
public:
    static constexpr uint32_t kKeyCount = 512;
    static constexpr uint32_t kNoKey = 0xFFFFFFFF;

    // A keyboard with one reference, listening on the window channel; its state
    // advances in the calling thread's pump. Free it with release().
    explicit Keyboard(uint32_t windowId);
    void addRef();
    void release();

    // Ids of 512 or more give false.
    bool isDown(uint32_t keyId) const;
    bool wasPressed(uint32_t keyId) const;
    bool wasReleased(uint32_t keyId) const;
    bool isPressedOrRepeat(uint32_t keyId, uint32_t delay, uint32_t interval);

    // The key's name, "0x%02x" of the id when it has none.
    static std::string getKeyName(uint32_t keyId);
    // The key id of a name (ASCII case-insensitive) or of "0x" and hexadecimal
    // digits up to 0x1ff; kNoKey otherwise.
    static uint32_t parseKeyName(const std::string& text);

private:
    ~Keyboard();
    static void onMessage(void* self, const MessageSystem::WindowState& state, uint32_t message, uint64_t wParam,
                          int64_t lParam);
    static void onPump(void* self);

    uint32_t m_refCount = 1;
    RawInputRegistration* m_rawInput;
    MessageSystem::Listener m_listener;
    PumpCallback m_pump;
    uint32_t m_pendingKey = 0;
    bool m_makePending = false;
    bool m_breakPending = false;
    std::atomic<uint32_t> m_down[16] = {};
    // Keys that went down since the last pump, whether or not they are still down.
    std::atomic<uint32_t> m_struck[16] = {};
    ButtonBank m_banks[16];
};

} // namespace Zentrel
