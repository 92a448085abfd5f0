/*
 * Translates SDL input and window events into queued window messages with Win32-style parameters,
 * and pushes synthetic SDL events for tests. collectEvents pumps SDL and drains its queue in
 * batches of 32, passing each event to translateEvent, which finds the window by its SDL id and
 * drops events for unknown windows. postPendingEvents posts the results to the message queue.
 * Registering raw keyboard input sets a process-wide flag that adds a WM_INPUT message before each
 * key message. The push functions feed SDL's queue, so their events take the same translation
 * path.
 */
#include "platform/Events.h"

#include "platform/Keys.h"
#include "platform/MessageQueue.h"

#include <SDL.h>
#include <atomic>

namespace platform
{
namespace
{

// Button and modifier bits of a mouse message's wParam.
constexpr uint64_t MK_LBUTTON = 0x0001;
constexpr uint64_t MK_RBUTTON = 0x0002;
constexpr uint64_t MK_SHIFT = 0x0004;
constexpr uint64_t MK_CONTROL = 0x0008;
constexpr uint64_t MK_MBUTTON = 0x0010;

std::atomic<bool> g_rawKeyboard{false};

// x goes in the low 16 bits and y in the next 16, each truncated: x 100, y 200 give 0x00C80064,
// and x -1 gives 0xFFFF in the low word, read back as signed.
int64_t packPoint(int32_t x, int32_t y)
{
    return static_cast<int64_t>(static_cast<uint32_t>(static_cast<uint16_t>(x)) |
                                (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}

uint64_t buttonFlags(uint32_t sdlButtons)
{
    uint64_t flags = 0;
    if (sdlButtons & SDL_BUTTON_LMASK)
        flags |= MK_LBUTTON;
    if (sdlButtons & SDL_BUTTON_RMASK)
        flags |= MK_RBUTTON;
    if (sdlButtons & SDL_BUTTON_MMASK)
        flags |= MK_MBUTTON;
    // Shift and Control come from SDL's current modifier state, not from the event.
    const SDL_Keymod mods = SDL_GetModState();
    if (mods & KMOD_SHIFT)
        flags |= MK_SHIFT;
    if (mods & KMOD_CTRL)
        flags |= MK_CONTROL;
    return flags;
}

uint64_t touchInfo(uint32_t which)
{
    // Touch-made mouse events carry the touch signature, with 0x80 added, in the upper 32 bits of
    // wParam; other events carry 0 there.
    return which == SDL_TOUCH_MOUSEID ? static_cast<uint64_t>(kTouchMessageSignature | 0x80) << 32 : 0;
}

void translateKey(const SDL_KeyboardEvent& key, WindowHandle window, std::vector<QueuedMessage>& out)
{
    const uint32_t keyId = keyIdFromScancode(key.keysym.scancode);
    // Scancodes without a key id produce nothing, not even the raw message.
    if (keyId == kNoKey)
        return;
    const bool down = key.type == SDL_KEYDOWN;
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    // The raw message comes before the key message and holds the key id in lParam, with
    // kRawKeyBreak added on release.
    if (g_rawKeyboard.load())
        out.push_back({window, WM_INPUT, 0, static_cast<int64_t>(keyId) | (down ? 0 : kRawKeyBreak)});

    // Repeat count 1 sits in the low word and the key id's low byte in bits 16-23; 0x100 in the
    // key id sets bit 24. Alt sets bit 29, a repeat or release sets bit 30, and a release sets bit
    // 31. For example, key id 0x11D released with Alt gives 0xE11D0001.
    uint32_t lParam = 1 | ((keyId & 0xFF) << 16);
    if (keyId & 0x100)
        lParam |= 1u << 24;
    if (alt)
        lParam |= 1u << 29;
    if (!down || key.repeat)
        lParam |= 1u << 30;
    if (!down)
        lParam |= 1u << 31;
    // Alt turns key messages into their SYS forms.
    const uint32_t message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    out.push_back({window, message, keyId, static_cast<int64_t>(lParam)});
}

void translateButton(const SDL_MouseButtonEvent& button, WindowHandle window, std::vector<QueuedMessage>& out)
{
    const bool down = button.type == SDL_MOUSEBUTTONDOWN;
    // A double-click needs an even count of 2 or more and a window class with CS_DBLCLKS: 2 and 4
    // clicks give double-clicks, 3 gives a plain down.
    const bool dbl = down && button.clicks >= 2 && (button.clicks % 2) == 0 && (getClassStyle(window) & CS_DBLCLKS);
    uint32_t message = 0;
    switch (button.button)
    {
    case SDL_BUTTON_LEFT:
        message = down ? (dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
        break;
    case SDL_BUTTON_MIDDLE:
        message = down ? (dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP;
        break;
    case SDL_BUTTON_RIGHT:
        message = down ? (dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
        break;
    default:
        // Buttons other than left, middle and right produce no message.
        return;
    }
    // wParam holds the buttons held at translation time plus touch information; lParam holds the
    // event's position.
    out.push_back({window, message, buttonFlags(SDL_GetMouseState(nullptr, nullptr)) | touchInfo(button.which),
                   packPoint(button.x, button.y)});
}

void translateWindowEvent(const SDL_WindowEvent& event, WindowHandle window, std::vector<QueuedMessage>& out)
{
    switch (event.event)
    {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        out.push_back({window, WM_KILLFOCUS, 0, 0});
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        out.push_back({window, WM_SETFOCUS, 0, 0});
        break;
    case SDL_WINDOWEVENT_LEAVE:
        out.push_back({window, WM_MOUSELEAVE, 0, 0});
        break;
    case SDL_WINDOWEVENT_CLOSE:
        out.push_back({window, WM_CLOSE, 0, 0});
        break;
    case SDL_WINDOWEVENT_MOVED:
        recordSystemPlacement(window, event.data1, event.data2, -1, -1);
        out.push_back({window, WM_MOVE, 0, packPoint(event.data1, event.data2)});
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        recordSystemPlacement(window, CW_USEDEFAULT, CW_USEDEFAULT, event.data1, event.data2);
        out.push_back({window, WM_SIZE, 0, packPoint(event.data1, event.data2)});
        break;
    default:
        break;
    }
}

} // namespace

bool registerRawKeyboardInput()
{
    g_rawKeyboard.store(true);
    return true;
}

bool isRawKeyboardInputRegistered()
{
    return g_rawKeyboard.load();
}

bool getRawKeyInput(int64_t lParam, RawKeyInput& out)
{
    // Accepts only values shaped like translateKey's: nonnegative, with no bits besides the 9-bit
    // key id and kRawKeyBreak.
    if (lParam < 0 || (lParam & ~(kRawKeyBreak | 0x1FF)) != 0)
        return false;
    out.keyId = static_cast<uint32_t>(lParam & 0x1FF);
    out.isBreak = (lParam & kRawKeyBreak) != 0;
    return true;
}

void translateEvent(const SDL_Event& event, std::vector<QueuedMessage>& out)
{
    switch (event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (WindowHandle window = findWindowBySdlId(event.key.windowID))
            translateKey(event.key, window, out);
        break;
    case SDL_MOUSEMOTION:
        if (WindowHandle window = findWindowBySdlId(event.motion.windowID))
            out.push_back({window, WM_MOUSEMOVE, buttonFlags(event.motion.state) | touchInfo(event.motion.which),
                           packPoint(event.motion.x, event.motion.y)});
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (WindowHandle window = findWindowBySdlId(event.button.windowID))
            translateButton(event.button, window, out);
        break;
    case SDL_MOUSEWHEEL:
        if (WindowHandle window = findWindowBySdlId(event.wheel.windowID))
        {
            int32_t notches = event.wheel.y;
            // A flipped wheel is negated so the sign matches a normal one. Each notch is 120
            // units, so -1 notch gives -120, stored as 0xFF88 in bits 16-31 of wParam.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                notches = -notches;
            const int32_t delta = notches * 120;
            const uint64_t wParam = buttonFlags(SDL_GetMouseState(nullptr, nullptr)) | touchInfo(event.wheel.which) |
                                    (static_cast<uint64_t>(static_cast<uint16_t>(delta)) << 16);
            int x = 0, y = 0;
            // The wheel event has no position, so the pointer's current position is used.
            SDL_GetMouseState(&x, &y);
            out.push_back({window, WM_MOUSEWHEEL, wParam, packPoint(x, y)});
        }
        break;
    case SDL_WINDOWEVENT:
        if (WindowHandle window = findWindowBySdlId(event.window.windowID))
            translateWindowEvent(event.window, window, out);
        break;
    default:
        break;
    }
}

void collectEvents(std::vector<QueuedMessage>& out)
{
    // Nothing is read until the video subsystem has started, since SDL_PumpEvents needs it.
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    SDL_PumpEvents();
    SDL_Event events[32];
    // Repeats until the queue is empty, so events beyond the first 32 are not left for a later
    // call.
    for (;;)
    {
        const int count = SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        if (count <= 0)
            break;
        for (int i = 0; i < count; ++i)
            translateEvent(events[i], out);
    }
}

void postPendingEvents()
{
    std::vector<QueuedMessage> messages;
    collectEvents(messages);
    // Posting starts only after the whole SDL queue has been translated, and keeps SDL's order.
    for (const QueuedMessage& m : messages)
        postMessage(m.window, m.message, m.wParam, m.lParam);
}

} // namespace platform

namespace platform
{
namespace
{

bool sdlIdOf(WindowHandle window, uint32_t& id)
{
    // A handle without an SDL window makes every push below fail without queuing anything.
    SDL_Window* sdl = getSdlWindow(window);
    if (!sdl)
        return false;
    id = SDL_GetWindowID(sdl);
    return true;
}

bool push(SDL_Event& event)
{
    // SDL_PushEvent returns 1 when queued, 0 when filtered out and negative on error; only 1
    // counts as success.
    return SDL_PushEvent(&event) == 1;
}

} // namespace

bool pushKey(WindowHandle window, uint32_t keyId, bool down, bool repeat, bool alt)
{
    SDL_Event event{};
    const int scancode = scancodeFromKeyId(keyId);
    if (scancode < 0 || !sdlIdOf(window, event.key.windowID))
        return false;
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.timestamp = SDL_GetTicks();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    // The key code is derived from the scancode so the event resembles a real keyboard's;
    // translation reads only the scancode, mod, repeat and type.
    event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
    event.key.keysym.mod = alt ? KMOD_LALT : KMOD_NONE;
    return push(event);
}

bool pushMouseMove(WindowHandle window, int32_t x, int32_t y, bool fromTouch)
{
    SDL_Event event{};
    if (!sdlIdOf(window, event.motion.windowID))
        return false;
    event.type = SDL_MOUSEMOTION;
    // SDL_TOUCH_MOUSEID as the source makes translation add the touch information to wParam.
    event.motion.which = fromTouch ? SDL_TOUCH_MOUSEID : 0;
    event.motion.x = x;
    event.motion.y = y;
    return push(event);
}

bool pushMouseButton(WindowHandle window, int button, bool down, int32_t x, int32_t y, int clicks, bool fromTouch)
{
    static const uint8_t kButtons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT};
    SDL_Event event{};
    // Button 0, 1 and 2 map to left, middle and right; any other number fails.
    if (button < 0 || button > 2 || !sdlIdOf(window, event.button.windowID))
        return false;
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.which = fromTouch ? SDL_TOUCH_MOUSEID : 0;
    event.button.button = kButtons[button];
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = static_cast<uint8_t>(clicks);
    event.button.x = x;
    event.button.y = y;
    return push(event);
}

bool pushMouseWheel(WindowHandle window, int32_t notches)
{
    SDL_Event event{};
    if (!sdlIdOf(window, event.wheel.windowID))
        return false;
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = notches;
    // With the normal direction translation keeps the sign, so 1 notch becomes +120.
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return push(event);
}

bool pushWindowEvent(WindowHandle window, WindowEventKind kind, int32_t data1, int32_t data2)
{
    SDL_Event event{};
    if (!sdlIdOf(window, event.window.windowID))
        return false;
    event.type = SDL_WINDOWEVENT;
    switch (kind)
    {
    case WindowEventKind::FocusLost:
        event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        break;
    case WindowEventKind::FocusGained:
        event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        break;
    case WindowEventKind::Leave:
        event.window.event = SDL_WINDOWEVENT_LEAVE;
        break;
    case WindowEventKind::Close:
        event.window.event = SDL_WINDOWEVENT_CLOSE;
        break;
    case WindowEventKind::Moved:
        event.window.event = SDL_WINDOWEVENT_MOVED;
        break;
    case WindowEventKind::Resized:
        event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        break;
    }
    // Moved takes these as the position and Resized as the size; translation ignores them for the
    // other kinds.
    event.window.data1 = data1;
    event.window.data2 = data2;
    return push(event);
}

} // namespace platform
