// SDL's events turned into the window messages the engine reads. The pump of a
// thread collects them at its start and queues each for its window.
//
// Keyboard: every key event gives WM_INPUT (the raw key: lParam holds the key id
// in bits 0..8 and kRawKeyBreak for a release), then WM_KEYDOWN / WM_KEYUP
// (WM_SYSKEYDOWN / WM_SYSKEYUP while Alt is held) with wParam the key id and
// lParam {repeat count 1, scan code in bits 16..23, extended bit 24, Alt bit 29,
// previous state bit 30, transition bit 31}. Losing focus gives WM_KILLFOCUS.
// Mouse: WM_MOUSEMOVE, button downs, ups and double clicks, WM_MOUSEWHEEL (120
// per notch in the signed high word of wParam) and WM_MOUSELEAVE; lParam holds
// the client position (x low word, y high word). Mouse events that SDL makes from
// touch carry kTouchMessageSignature in their extra information (getMessageExtraInfo).
#pragma once

#include "platform/Window.h"

#include <cstdint>
#include <vector>

union SDL_Event;

namespace platform
{

inline constexpr int64_t kRawKeyBreak = 0x10000;

struct QueuedMessage
{
    WindowHandle window = kNoWindow;
    uint32_t message = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
    bool operator==(const QueuedMessage&) const = default;
};

// The raw key carried by a WM_INPUT message.
struct RawKeyInput
{
    uint32_t keyId = 0;
    bool isBreak = false;
};

// Turns WM_INPUT on for keyboards (off at start, as raw input must be asked for).
// Nothing turns it off again.
bool registerRawKeyboardInput();
bool isRawKeyboardInputRegistered();

// Reads the raw key of a WM_INPUT lParam; false when it carries no keyboard input.
bool getRawKeyInput(int64_t lParam, RawKeyInput& out);

// Appends the messages of one SDL event (none for events of no window of ours).
void translateEvent(const SDL_Event& event, std::vector<QueuedMessage>& out);

// Takes every pending SDL event and appends its messages, in order.
void collectEvents(std::vector<QueuedMessage>& out);

// Collects the pending events and posts each message to its window's thread.
void postPendingEvents();

// Synthetic input queued as SDL events, translated like real input (tests and
// replays). False when the window has no SDL window or SDL refuses the event.
bool pushKey(WindowHandle window, uint32_t keyId, bool down, bool repeat = false, bool alt = false);
bool pushMouseMove(WindowHandle window, int32_t x, int32_t y, bool fromTouch = false);
// button: 0 left, 1 middle, 2 right.
bool pushMouseButton(WindowHandle window, int button, bool down, int32_t x, int32_t y, int clicks = 1,
                     bool fromTouch = false);
bool pushMouseWheel(WindowHandle window, int32_t notches);
enum class WindowEventKind
{
    FocusLost,
    FocusGained,
    Leave,
    Close,
    Moved,
    Resized,
};
bool pushWindowEvent(WindowHandle window, WindowEventKind kind, int32_t data1 = 0, int32_t data2 = 0);

} // namespace platform
