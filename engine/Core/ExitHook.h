// Exit hooks let service threads finish before the process ends. At a normal exit
// (return from main or exit) every registered hook's begin function runs once, then
// the poll functions are called, with zero-length sleeps between the rounds, until
// every one has answered true. A fatal error skips them.
#pragma once

#include <cstdint>

namespace Zentrel
{

class ExitHook
{
public:
    using BeginFunction = void (*)(void* context);
    using PollFunction = bool (*)(void* context);

    ExitHook() = default;
    ~ExitHook() { clear(); }
    ExitHook(const ExitHook&) = delete;
    ExitHook& operator=(const ExitHook&) = delete;

    // Registers the hook while the poll function is not null (a null begin function
    // is skipped) and unregisters it when the poll function becomes null.
    void set(BeginFunction begin, PollFunction poll, void* context);
    void clear() { set(nullptr, nullptr, nullptr); }
    bool isRegistered() const { return m_poll != nullptr; }

private:
    friend void runExitHooks();

    ExitHook* m_next = nullptr;
    ExitHook* m_prev = nullptr;
    BeginFunction m_begin = nullptr;
    PollFunction m_poll = nullptr;
    void* m_context = nullptr;
    uint8_t m_begun = 0;
    uint8_t m_done = 0;
};

// The exit runner. The C run time calls it at a normal process exit; tests call it
// directly. Hooks that have begun or finished are not begun or polled again.
void runExitHooks();

} // namespace Zentrel
