/*
 * Keeps 512 keys of state for one window as 16 words of 32 bits. A raw-input message records which
 * key changed and whether it went down or up. The key message that follows commits that change
 * into the atomic down and struck words. Each pump of the creating thread folds those words into
 * the 16 button banks that the queries read, so what the queries see changes only at a pump. The
 * object is reference-counted and deletes itself in release.
 */
#include "engine/input/Keyboard.h"

#include "engine/Core/Sync.h"
#include "engine/input/RawInput.h"
#include "platform/Events.h"

namespace Zentrel
{

// The raw-input registration reference taken here is given back in the destructor.
Keyboard::Keyboard(uint32_t windowId) : m_rawInput(RawInputRegistration::acquire())
{
    m_listener.attach(windowId, {&Keyboard::onMessage, this});
    m_pump.set(&Keyboard::onPump, this);
}

Keyboard::~Keyboard()
{
    m_listener.detach();
    m_pump.set(nullptr, nullptr);
    m_rawInput->release();
}

void Keyboard::addRef()
{
    atomicIncrement(m_refCount);
}

// The destructor is private, so the last release is the only way the object is deleted.
void Keyboard::release()
{
    if (atomicDecrement(m_refCount) == 0)
        delete this;
}

void Keyboard::onMessage(void* object, const MessageSystem::WindowState&, uint32_t message, uint64_t, int64_t lParam)
{
    auto* self = static_cast<Keyboard*>(object);
    switch (message)
    {
    // This case only records the key. A following key-down or key-up message commits it, so a raw
    // event with no matching key message changes nothing.
    case platform::WM_INPUT: {
        platform::RawKeyInput raw;
        if (!platform::getRawKeyInput(lParam, raw))
            break;
        // Ids of 512 and up would index past the 16 words.
        if (raw.keyId < kKeyCount && raw.keyId != 0x100)
        {
            self->m_pendingKey = raw.keyId;
            self->m_makePending = !raw.isBreak;
            self->m_breakPending = raw.isBreak;
        }
        break;
    }
    case platform::WM_KEYDOWN:
    case platform::WM_SYSKEYDOWN:
        if (self->m_makePending)
        {
            self->m_makePending = false;
            // Bit 30 of a key message's lParam is set when the key was already down, so
            // auto-repeats do not strike a held key again.
            if (!(lParam & (1 << 30)))
            {
                // Word keyId >> 5, bit keyId & 31: key 0x11c is word 8, bit 28.
                self->m_down[self->m_pendingKey >> 5].fetch_or(1u << (self->m_pendingKey & 31));
                self->m_struck[self->m_pendingKey >> 5].fetch_or(1u << (self->m_pendingKey & 31));
            }
        }
        break;
    case platform::WM_KEYUP:
    case platform::WM_SYSKEYUP:
        if (self->m_breakPending)
        {
            self->m_breakPending = false;
            // Only the down bit clears, so a key struck and released between two pumps still
            // reaches the next pump through m_struck.
            self->m_down[self->m_pendingKey >> 5].fetch_and(~(1u << (self->m_pendingKey & 31)));
        }
        break;
    // On focus loss both sets of words clear, so a key released while another window has focus
    // does not stay down.
    case platform::WM_KILLFOCUS:
        for (auto& word : self->m_down)
            word.store(0);
        for (auto& word : self->m_struck)
            word.store(0);
        break;
    default:
        break;
    }
}

void Keyboard::onPump(void* object)
{
    auto* self = static_cast<Keyboard*>(object);
    // A key struck since the last pump counts as down for this one, so that a tap
    // shorter than a frame still reads as pressed, then released.
    for (int i = 0; i < 16; ++i)
        self->m_banks[i].update(self->m_down[i].load() | self->m_struck[i].exchange(0));
}

bool Keyboard::isDown(uint32_t keyId) const
{
    return keyId < kKeyCount && (m_banks[keyId >> 5].getDownMask() >> (keyId & 31)) & 1;
}

bool Keyboard::wasPressed(uint32_t keyId) const
{
    return keyId < kKeyCount && (m_banks[keyId >> 5].getPressedMask() >> (keyId & 31)) & 1;
}

bool Keyboard::wasReleased(uint32_t keyId) const
{
    return keyId < kKeyCount && (m_banks[keyId >> 5].getReleasedMask() >> (keyId & 31)) & 1;
}

bool Keyboard::isPressedOrRepeat(uint32_t keyId, uint32_t delay, uint32_t interval)
{
    return keyId < kKeyCount && (m_banks[keyId >> 5].getRepeatMask(delay, interval) >> (keyId & 31)) & 1;
}

} // namespace Zentrel
