// The platform's window table: window classes, windows with their procedures,
// per-window data, properties and rectangles. A visible window is backed by an
// SDL window; a message-only window exists only in the table.
//
// Every window belongs to the thread that created it: its procedure runs there.
// Creating a window calls its class procedure synchronously with the creation
// messages, as the engine relies on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct SDL_Window;

namespace platform
{

// Message numbers the engine reads (the values of the system it was written for).
inline constexpr uint32_t WM_NULL = 0x0000;
inline constexpr uint32_t WM_CREATE = 0x0001;
inline constexpr uint32_t WM_DESTROY = 0x0002;
inline constexpr uint32_t WM_MOVE = 0x0003;
inline constexpr uint32_t WM_SIZE = 0x0005;
inline constexpr uint32_t WM_ACTIVATE = 0x0006;
inline constexpr uint32_t WM_SETFOCUS = 0x0007;
inline constexpr uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr uint32_t WM_CLOSE = 0x0010;
inline constexpr uint32_t WM_QUIT = 0x0012;
inline constexpr uint32_t WM_SHOWWINDOW = 0x0018;
inline constexpr uint32_t WM_GETICON = 0x007F;
inline constexpr uint32_t WM_SETICON = 0x0080;
inline constexpr uint32_t WM_NCCREATE = 0x0081;
inline constexpr uint32_t WM_NCDESTROY = 0x0082;
inline constexpr uint32_t WM_INPUT = 0x00FF;
inline constexpr uint32_t WM_KEYDOWN = 0x0100;
inline constexpr uint32_t WM_KEYUP = 0x0101;
inline constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
inline constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
inline constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr uint32_t WM_MOUSELEAVE = 0x02A3;
inline constexpr uint32_t WM_USER = 0x0400;

// Window styles the table understands (others are stored and ignored).
inline constexpr uint32_t WS_VISIBLE = 0x10000000;
inline constexpr uint32_t WS_OVERLAPPEDWINDOW = 0x00CF0000;
inline constexpr uint32_t WS_POPUP = 0x80000000;
inline constexpr uint32_t CS_DBLCLKS = 0x0008;

// The two icons of a window (the wParam of WM_SETICON and WM_GETICON).
inline constexpr uint64_t ICON_SMALL = 0;
inline constexpr uint64_t ICON_BIG = 1;

// Show commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMAXIMIZED = 3;

// Position flags.
inline constexpr uint32_t SWP_NOSIZE = 0x0001;
inline constexpr uint32_t SWP_NOMOVE = 0x0002;
inline constexpr uint32_t SWP_NOZORDER = 0x0004;
inline constexpr uint32_t SWP_NOACTIVATE = 0x0010;
inline constexpr uint32_t SWP_NOOWNERZORDER = 0x0200;

// A position or size that asks for the system's default.
inline constexpr int32_t CW_USEDEFAULT = INT32_MIN;

// Default placement of a window created with CW_USEDEFAULT.
inline constexpr int32_t kDefaultX = 64;
inline constexpr int32_t kDefaultY = 64;
inline constexpr int32_t kDefaultWidth = 800;
inline constexpr int32_t kDefaultHeight = 600;

// Extra information of messages that the system makes from touch or pen input.
inline constexpr uint32_t kTouchMessageSignature = 0xFF515700;

// A window: 0 is none. Handles are never reused within a run.
using WindowHandle = uint64_t;
inline constexpr WindowHandle kNoWindow = 0;
// The parent that makes a message-only window.
inline constexpr WindowHandle kMessageOnlyParent = 0xFFFFFFFFFFFFFFFDull;

using WindowProc = int64_t (*)(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam);

struct Rect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const Rect&) const = default;
};

struct WindowClassInfo
{
    std::string name;
    WindowProc procedure = nullptr;
    uint32_t style = 0;
};

// Registers a class; returns its atom, or 0 when the name is taken or the
// procedure is missing (the last error says which).
uint16_t registerClass(const WindowClassInfo& info);
// Unregisters a class by atom; false when unknown or windows of it still exist.
bool unregisterClass(uint16_t atom);
// The atom of a class name, 0 when none.
uint16_t findClass(const std::string& name);

struct CreateWindowInfo
{
    uint32_t extendedStyle = 0;
    uint16_t classAtom = 0;    // used when not 0
    std::string className;     // used when classAtom is 0
    std::string title;
    uint32_t style = 0;
    int32_t x = CW_USEDEFAULT;
    int32_t y = CW_USEDEFAULT;
    int32_t width = CW_USEDEFAULT;
    int32_t height = CW_USEDEFAULT;
    WindowHandle parent = kNoWindow;
    void* createParam = nullptr;
};

// What WM_NCCREATE and WM_CREATE carry in lParam (a pointer to this).
struct CreateStruct
{
    void* createParam = nullptr;
    const CreateWindowInfo* info = nullptr;
};

// Creates a window on the calling thread. The class procedure receives
// WM_NCCREATE (0 refuses) and WM_CREATE (-1 refuses) before this returns.
// Returns kNoWindow on failure, with the last error set.
WindowHandle createWindow(const CreateWindowInfo& info);
// Sends WM_DESTROY and WM_NCDESTROY and removes the window; false for a stale handle.
bool destroyWindow(WindowHandle window);
bool isWindow(WindowHandle window);

// The procedure and the per-window data slot.
WindowProc getWindowProc(WindowHandle window);
// Replaces the procedure; returns the previous one (null for a stale handle).
WindowProc setWindowProc(WindowHandle window, WindowProc procedure);
void* getWindowData(WindowHandle window);
// Returns the previous value; a stale handle sets the last error.
void* setWindowData(WindowHandle window, void* data);

// Named properties.
bool setProp(WindowHandle window, const std::string& name, void* value);
void* getProp(WindowHandle window, const std::string& name);
void* removeProp(WindowHandle window, const std::string& name);

// Calls the window's procedure on the calling thread and returns its result;
// 0 for a stale handle.
int64_t sendMessage(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam);
// Calls the given procedure.
int64_t callWindowProc(WindowProc procedure, WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam);
// Default processing: WM_NCCREATE accepts, WM_CLOSE destroys the window, WM_SETICON
// sets the big or small icon (lParam, an IconHandle of Icon.h) and answers the one it
// replaces, WM_GETICON answers the icon; the rest answers 0. The desktop shows one icon
// per window: the big one, or the small one while there is no big one.
int64_t defWindowProc(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam);

// The extra information of a mouse message (kTouchMessageSignature for input
// made from touch) travels in bits 32..63 of its wParam.
inline uint32_t getMessageExtraInfo(uint64_t wParam)
{
    return static_cast<uint32_t>(wParam >> 32);
}

// Rectangles: the client rectangle is {0, 0, width, height}; the window
// rectangle is in screen coordinates and includes the frame.
bool getClientRect(WindowHandle window, Rect& out);
bool getWindowRect(WindowHandle window, Rect& out);
// Moves and sizes the window (the size includes the frame); WM_MOVE and WM_SIZE
// are sent when the client position or size changes.
bool setWindowPos(WindowHandle window, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags);
// Sets the frame widths around the client area (the desktop decides them; tests set them).
bool setWindowFrame(WindowHandle window, const Rect& frame);
bool showWindow(WindowHandle window, int command);
// The top-left corner of the client area in screen coordinates.
bool getClientOrigin(WindowHandle window, int32_t& x, int32_t& y);
// Whether the desktop animates the window's transitions (it records the wish only).
bool setTransitionsDisabled(WindowHandle window, bool disabled);
bool getTransitionsDisabled(WindowHandle window);
bool isWindowVisible(WindowHandle window);
WindowHandle getParent(WindowHandle window);
// The id of the thread that created the window, 0 for a stale handle.
uint32_t getWindowThreadId(WindowHandle window);
// The SDL window behind a visible window, null for a message-only one.
SDL_Window* getSdlWindow(WindowHandle window);
// The window of an SDL window id, kNoWindow when none.
WindowHandle findWindowBySdlId(uint32_t sdlWindowId);

// Asks for WM_MOUSELEAVE when the cursor leaves the client area. The desktop
// reports every leave, so the message comes whether or not it was asked for.
bool trackMouseLeave(WindowHandle window);
// The style of the window's class, 0 for a stale handle.
uint32_t getClassStyle(WindowHandle window);
// Records a placement that the desktop made (the user moved or sized the window):
// the client origin in screen coordinates and the client size. Sends nothing.
void recordSystemPlacement(WindowHandle window, int32_t x, int32_t y, int32_t width, int32_t height);

// What full screen asks of a display. Exclusive full screen switches the display
// to the mode (the closest SDL offers to it) while the window is full screen;
// otherwise the window covers the display at the desktop's mode.
struct FullscreenRequest
{
    int display = -1; // -1: the display that holds the window
    bool exclusive = false;
    uint32_t width = 0; // the mode, for exclusive full screen
    uint32_t height = 0;
    uint32_t refreshRate = 0; // Hz; 0: any
};

// Full screen on the requested display, or back to a window (the request is then
// not read; the display returns to its desktop mode). On success the client size
// the display gave and the applied request (with the mode SDL applied) are recorded;
// no message is sent. False for a stale or message-only window or when the display
// refuses (an exclusive mode that the display cannot come near included).
bool setWindowFullscreen(WindowHandle window, bool fullscreen, const FullscreenRequest& request = {});
bool isWindowFullscreen(WindowHandle window);
// The request applied by the last successful switch into full screen; false while the
// window is not full screen.
bool getWindowFullscreenRequest(WindowHandle window, FullscreenRequest& out);
// Tests decide the display's answer to a full-screen switch and see what was
// requested (the window itself is left as it is); on success the request counts as
// applied as it stands. An empty function restores the display.
using FullscreenTest = std::function<bool(WindowHandle window, bool fullscreen, const FullscreenRequest& request)>;
void setFullscreenTest(FullscreenTest test);
// The index of the display holding the window, -1 for a stale or message-only window.
int getWindowDisplayIndex(WindowHandle window);
// Minimises the window, or restores it from the minimised state.
bool minimizeWindow(WindowHandle window);
bool restoreWindow(WindowHandle window);
bool isWindowMinimized(WindowHandle window);
// The refresh rate in Hz of the display that holds the window; 0 when the display does
// not say (as headless displays do) or for a stale or message-only window.
float getWindowRefreshRate(WindowHandle window);

// Whether one of this program's windows has input focus; under a headless video driver
// (offscreen, dummy), which gives no window the focus, whether one of them is shown.
// Tests may replace the test; an empty function restores it.
bool isProcessInForeground();
void setForegroundTest(std::function<bool()> test);

// The start-up show request of the process: SW_SHOWNORMAL unless set (tests set it).
int getStartupShowCommand();
void setStartupShowCommand(int command);

// Number of windows in the table, and of windows ever created (for tests).
size_t windowCount();
uint64_t windowsCreated();

// The class name of the system's static windows, registered from the start.
inline constexpr const char* kStaticClassName = "STATIC";

} // namespace platform
