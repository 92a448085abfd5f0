/*
 * Keeps one process-wide table of window classes and windows behind a single mutex, and backs each
 * window that is not message-only with a hidden, resizable SDL window. Creation inserts the record
 * first, then makes the SDL window, then sends WM_NCCREATE and WM_CREATE straight to the window
 * procedure. Destruction removes children first, then sends WM_DESTROY and WM_NCDESTROY, then
 * erases the record. Every function drops the table lock before calling SDL or a window procedure,
 * so procedures can call back into these functions. The first createWindow connects the message
 * queues to this table, and tests can replace the foreground and fullscreen checks with injected
 * functions.
 */
#include "platform/Window.h"

#include "platform/Events.h"
#include "platform/Icon.h"
#include "platform/MessageQueue.h"
#include "platform/System.h"
#include "platform/Thread.h"

#include <SDL.h>
#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <mutex>

namespace platform
{
namespace
{

// Error numbers reported through the last error.
constexpr int kErrorClassExists = EEXIST;
constexpr int kErrorInvalidHandle = EBADF;
constexpr int kErrorInvalidArgument = EINVAL;
constexpr int kErrorNoClass = ENOENT;

// A registered class plus the number of its live windows; unregisterClass refuses while that count
// is not zero.
struct ClassRecord
{
    WindowClassInfo info;
    uint32_t windows = 0;
};

// Everything kept for one window; `frame` holds the border margins that getWindowRect adds around
// the client area and setWindowPos subtracts again.
struct WindowRecord
{
    // The class atom, used to lower that class's window count when the window is removed.
    uint16_t atom = 0;
    uint32_t style = 0;
    uint32_t extendedStyle = 0;
    WindowProc procedure = nullptr;
    void* data = nullptr;
    std::map<std::string, void*> properties;
    WindowHandle parent = kNoWindow;
    // The creating thread's id, which the queue hooks use to route posted messages.
    uint32_t threadId = 0;
    int32_t x = 0; // client origin in screen coordinates
    int32_t y = 0;
    int32_t width = 0; // client size
    int32_t height = 0;
    Rect frame;
    bool visible = false;
    bool trackingLeave = false;
    bool transitionsDisabled = false;
    // Set by the first destroyWindow call, so a repeated call fails and the child scan skips
    // windows already being torn down.
    bool destroying = false;
    bool fullscreen = false;
    // What was actually applied on entering full screen; reset to a default request on leaving.
    FullscreenRequest appliedFullscreen;
    // The last minimise or restore request, whether or not the system obeyed it.
    bool minimized = false;
    IconHandle icons[2] = {kNoIcon, kNoIcon}; // small, big
    SDL_Window* sdl = nullptr;
};

// All class and window state, guarded by `lock`.
struct Table
{
    std::mutex lock;
    std::map<uint16_t, ClassRecord> classes;
    // Atoms are handed out in increasing order and are never reused, even after unregisterClass.
    uint16_t nextAtom = 0xC000;
    std::map<WindowHandle, WindowRecord> windows;
    WindowHandle nextWindow = 0x10000;
    std::function<bool()> foregroundTest;
    FullscreenTest fullscreenTest;
    // Counts every window ever created and is never lowered on destroy, unlike windowCount.
    uint64_t created = 0;
    int startupShowCommand = SW_SHOWNORMAL;

    // Registers the static class with defWindowProc under the first atom, so it exists before any
    // registerClass call, and its name can never be registered again.
    Table() { classes[nextAtom++].info = WindowClassInfo{kStaticClassName, &defWindowProc, 0}; }
};

Table& table()
{
    static Table* instance = new Table; // outlives every static destructor that might use it
    return *instance;
}


// The caller must hold t.lock; the pointer is only good while the lock stays held.
WindowRecord* findLocked(Table& t, WindowHandle window)
{
    auto it = t.windows.find(window);
    return it == t.windows.end() ? nullptr : &it->second;
}

// The same, setting the last error to an invalid handle where there is no such window.
WindowRecord* findOrFlag(Table& t, WindowHandle window)
{
    WindowRecord* record = findLocked(t, window);
    if (!record)
        setLastErrorCode(kErrorInvalidHandle);
    return record;
}

// What read gives of the window's record, taken under the table's lock; fallback for a
// handle that names no window.
template <typename Value, typename Read>
Value readRecord(WindowHandle window, Value fallback, Read read)
{
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    const WindowRecord* record = findLocked(t, window);
    return record ? read(*record) : fallback;
}

// Initialises SDL video once; a failed initialisation is remembered, and later calls return false
// without retrying.
bool ensureVideo()
{
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        ok = initSdlSubsystem(SDL_INIT_VIDEO) == 0;
    });
    return ok;
}

// Connects the message queues to the window table: posting to a window goes to its
// thread, dispatching calls its procedure, and each pump starts with SDL's events.
void installQueueHooks()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Each lookup goes through the public getters, so it takes the table lock once per call.
        setWindowProcedureLookup([](WindowId window) -> WindowProcedure { return getWindowProc(window); });
        setWindowThreadLookup([](WindowId window) { return getWindowThreadId(window); });
        setSystemEventSource(&postPendingEvents);
    });
}

// CW_USEDEFAULT or any negative value picks the fallback: -5 gives the fallback, while 0 stays 0.
int32_t orDefault(int32_t value, int32_t fallback)
{
    return (value == CW_USEDEFAULT || value < 0) ? fallback : value;
}

} // namespace


// Returns 0 with the last error set on failure; 0 is never a valid atom, since atoms start at
// 0xC000.
uint16_t registerClass(const WindowClassInfo& info)
{
    if (!info.procedure || info.name.empty())
    {
        setLastErrorCode(kErrorInvalidArgument);
        return 0;
    }
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    // Names are compared exactly against every class, the static class included.
    for (const auto& [atom, record] : t.classes)
    {
        if (record.info.name == info.name)
        {
            setLastErrorCode(kErrorClassExists);
            return 0;
        }
    }
    // 0xFFFF is never handed out, so once nextAtom reaches it, every further registration fails.
    if (t.nextAtom == 0xFFFF)
    {
        setLastErrorCode(kErrorInvalidArgument);
        return 0;
    }
    const uint16_t atom = t.nextAtom++;
    t.classes[atom].info = info;
    return atom;
}

bool unregisterClass(uint16_t atom)
{
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.classes.find(atom);
    if (it == t.classes.end())
    {
        setLastErrorCode(kErrorNoClass);
        return false;
    }
    // A class with live windows stays registered, because their records still point at its atom.
    if (it->second.windows != 0)
    {
        setLastErrorCode(kErrorInvalidArgument);
        return false;
    }
    t.classes.erase(it);
    return true;
}

// A linear scan over all classes; returns 0 when no class has the name.
uint16_t findClass(const std::string& name)
{
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    for (const auto& [atom, record] : t.classes)
        if (record.info.name == name)
            return atom;
    return 0;
}

WindowHandle createWindow(const CreateWindowInfo& info)
{
    // Hooks are installed before the first window exists, so posting and dispatching find this
    // table.
    installQueueHooks();
    Table& t = table();
    const bool messageOnly = info.parent == kMessageOnlyParent;
    WindowHandle handle = kNoWindow;
    {
        std::lock_guard<std::mutex> guard(t.lock);
        uint16_t atom = info.classAtom;
        // Atom 0 means look the class up by name; registerClass keeps names unique, so at most one
        // class matches.
        if (atom == 0)
        {
            for (const auto& [a, record] : t.classes)
                if (record.info.name == info.className)
                    atom = a;
        }
        auto cls = t.classes.find(atom);
        if (cls == t.classes.end())
        {
            setLastErrorCode(kErrorNoClass);
            return kNoWindow;
        }
        // A message-only parent is not looked up, and the record stores kNoWindow as its parent,
        // so it is never found as anyone's child.
        if (!messageOnly && info.parent != kNoWindow && !findLocked(t, info.parent))
        {
            setLastErrorCode(kErrorInvalidHandle);
            return kNoWindow;
        }
        // The record is inserted before the SDL window exists so that getClientRect below can read
        // the chosen size back.
        handle = t.nextWindow++;
        WindowRecord& record = t.windows[handle];
        record.atom = atom;
        record.style = info.style;
        record.extendedStyle = info.extendedStyle;
        record.procedure = cls->second.info.procedure;
        record.parent = messageOnly ? kNoWindow : info.parent;
        record.threadId = currentThreadId();
        // Message-only windows keep a zero position and size and never get an SDL window.
        if (!messageOnly)
        {
            // Only CW_USEDEFAULT is replaced for the position, so negative coordinates are kept;
            // the size goes through orDefault.
            record.x = info.x == CW_USEDEFAULT ? kDefaultX : info.x;
            record.y = info.y == CW_USEDEFAULT ? kDefaultY : info.y;
            record.width = orDefault(info.width, kDefaultWidth);
            record.height = orDefault(info.height, kDefaultHeight);
        }
        cls->second.windows++;
        t.created++;
    }

    SDL_Window* sdl = nullptr;
    if (!messageOnly)
    {
        Rect size;
        // The client rectangle starts at 0,0, so size.right and size.bottom are the width and
        // height.
        getClientRect(handle, size);
        if (ensureVideo())
        {
            // Windows are made for OpenGL so that the graphics device can present into
            // them; a video driver without OpenGL still gets a plain window.
            sdl = SDL_CreateWindow(info.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, size.right,
                                   size.bottom, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL);
            if (!sdl)
                sdl = SDL_CreateWindow(info.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                       size.right, size.bottom, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        }
        // Undoes the insertion without sending any message: lowers the class's window count and
        // erases the record.
        if (!sdl)
        {
            std::lock_guard<std::mutex> guard(t.lock);
            t.classes[t.windows[handle].atom].windows--;
            t.windows.erase(handle);
            setLastErrorCode(kErrorInvalidArgument);
            return kNoWindow;
        }
        std::lock_guard<std::mutex> guard(t.lock);
        t.windows[handle].sdl = sdl;
    }

    CreateStruct create{info.createParam, &info};
    // lParam carries the address of `create`, which lives on this stack frame and is only valid
    // during the two sends below.
    const int64_t lParam = static_cast<int64_t>(reinterpret_cast<intptr_t>(&create));
    bool accepted = false;
    try
    {
        // WM_NCCREATE must return nonzero and WM_CREATE must not return -1; short-circuiting means
        // WM_CREATE is never sent once WM_NCCREATE refuses.
        accepted = sendMessage(handle, WM_NCCREATE, 0, lParam) != 0 && sendMessage(handle, WM_CREATE, 0, lParam) != -1;
    }
    catch (...)
    {
        destroyWindow(handle); // a procedure that throws during creation leaves no window behind
        throw;
    }
    if (!accepted)
    {
        // A refused creation still gets WM_DESTROY and WM_NCDESTROY through destroyWindow before
        // the handle disappears.
        destroyWindow(handle);
        setLastErrorCode(kErrorInvalidArgument);
        return kNoWindow;
    }
    // The window is shown only after both creation messages, so the procedure finishes setting up
    // before it appears.
    if (info.style & WS_VISIBLE)
        showWindow(handle, SW_SHOWNORMAL);
    return handle;
}

bool destroyWindow(WindowHandle window)
{
    Table& t = table();
    {
        std::lock_guard<std::mutex> guard(t.lock);
        WindowRecord* record = findLocked(t, window);
        // Setting `destroying` under the lock makes a nested call, for example from the procedure
        // during WM_DESTROY, fail with an invalid handle.
        if (!record || record->destroying)
        {
            setLastErrorCode(kErrorInvalidHandle);
            return false;
        }
        record->destroying = true;
    }
    // Children go first, as their parent's destruction takes them along.
    for (;;)
    {
        // Each pass rescans the table because destroying a child changes it; each child is marked
        // destroying before it is erased, so the loop ends.
        WindowHandle child = kNoWindow;
        {
            std::lock_guard<std::mutex> guard(t.lock);
            for (const auto& [h, record] : t.windows)
                if (record.parent == window && !record.destroying)
                    child = h;
        }
        if (child == kNoWindow)
            break;
        destroyWindow(child);
    }
    // The window goes from the table even when its procedure throws.
    struct Remove
    {
        Table& t;
        WindowHandle window;
        // Runs on a normal return and also when a procedure throws; SDL_DestroyWindow is called
        // only after the lock is released.
        ~Remove()
        {
            SDL_Window* sdl = nullptr;
            {
                std::lock_guard<std::mutex> guard(t.lock);
                auto it = t.windows.find(window);
                sdl = it->second.sdl;
                auto cls = t.classes.find(it->second.atom);
                if (cls != t.classes.end())
                    cls->second.windows--;
                t.windows.erase(it);
            }
            if (sdl)
                SDL_DestroyWindow(sdl);
        }
    } remove{t, window};
    // Both messages reach the procedure while the record is still in the table, so window data and
    // properties can still be read.
    sendMessage(window, WM_DESTROY, 0, 0);
    sendMessage(window, WM_NCDESTROY, 0, 0);
    return true;
}

bool isWindow(WindowHandle window)
{
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    return findLocked(t, window) != nullptr;
}

WindowProc getWindowProc(WindowHandle window)
{
    return readRecord<WindowProc>(window, nullptr, [](const WindowRecord& r) { return r.procedure; });
}

// Returns the previous procedure so a replacement can chain to it through callWindowProc; a null
// procedure fails with invalid argument, and an unknown handle fails with invalid handle.
WindowProc setWindowProc(WindowHandle window, WindowProc procedure)
{
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    WindowRecord* record = findLocked(t, window);
    if (!record || !procedure)
    {
        setLastErrorCode(record ? kErrorInvalidArgument : kErrorInvalidHandle);
        return nullptr;
    }
    WindowProc previous = record->procedure;
    record->procedure = procedure;
    return previous;
}

void* getWindowData(WindowHandle window)
{
    return readRecord<void*>(window, nullptr, [](const WindowRecord& r) { return r.data; });
}

void* setWindowData(WindowHandle window, void* data)
{
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    WindowRecord* record = findOrFlag(t, window);
    if (!record)
        return nullptr;
    void* previous = record->data;
    record->data = data;
    return previous;
}

// Overwrites any value already stored under the name.
bool setProp(WindowHandle window, const std::string& name, void* value)
{
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    WindowRecord* record = findOrFlag(t, window);
    if (!record)
        return false;
    record->properties[name] = value;
    return true;
}

// Gives null both for a missing name and for a stored null, and leaves the last error untouched.
void* getProp(WindowHandle window, const std::string& name)
{
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    WindowRecord* record = findLocked(t, window);
    if (!record)
        return nullptr;
    auto it = record->properties.find(name);
    return it == record->properties.end() ? nullptr : it->second;
}

// Hands back the removed value, or null when the name was not there.
void* removeProp(WindowHandle window, const std::string& name)
{
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    WindowRecord* record = findLocked(t, window);
    if (!record)
        return nullptr;
    auto it = record->properties.find(name);
    if (it == record->properties.end())
        return nullptr;
    void* value = it->second;
    record->properties.erase(it);
    return value;
}

// Calls the procedure directly on the calling thread, whichever thread owns the window; for an
// unknown handle the 0 result can be told apart only by the last error.
int64_t sendMessage(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam)
{
    WindowProc procedure = getWindowProc(window);
    if (!procedure)
    {
        setLastErrorCode(kErrorInvalidHandle);
        return 0;
    }
    return procedure(window, message, wParam, lParam);
}

// A null procedure yields 0 instead of a call.
int64_t callWindowProc(WindowProc procedure, WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam)
{
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

int64_t defWindowProc(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam)
{
    switch (message)
    {
    // Returning 1 lets creation go on for classes that forward WM_NCCREATE here.
    case WM_NCCREATE:
        return 1;
    case WM_CLOSE:
        destroyWindow(window);
        return 0;
    case WM_SETICON:
    case WM_GETICON: {
        // ICON_BIG selects slot 1; any other wParam selects the small slot.
        const size_t which = wParam == ICON_BIG ? 1 : 0;
        Table& t = table();
        IconHandle answer = kNoIcon;
        IconHandle shown = kNoIcon;
        SDL_Window* sdl = nullptr;
        {
            std::lock_guard<std::mutex> guard(t.lock);
            WindowRecord* record = findOrFlag(t, window);
            if (!record)
                return 0;
            answer = record->icons[which];
            if (message == WM_GETICON)
                return static_cast<int64_t>(answer);
            record->icons[which] = static_cast<IconHandle>(lParam);
            // The big icon is shown when set, otherwise the small one; with only a small icon set,
            // the small icon is shown.
            shown = record->icons[1] != kNoIcon ? record->icons[1] : record->icons[0];
            sdl = record->sdl;
        }
        // The desktop keeps the last picture it was given when the icon is taken away.
        if (sdl && shown != kNoIcon)
        {
            if (SDL_Surface* surface = getIconSurface(shown))
                SDL_SetWindowIcon(sdl, surface);
        }
        // WM_SETICON answers with the icon that was in the slot before.
        return static_cast<int64_t>(answer);
    }
    default:
        return 0;
    }
}

bool getClientRect(WindowHandle window, Rect& out)
{
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    WindowRecord* record = findOrFlag(t, window);
    if (!record)
        return false;
    // The origin is always 0,0, so right and bottom are the client width and height.
    out = Rect{0, 0, record->width, record->height};
    return true;
}

bool getWindowRect(WindowHandle window, Rect& out)
{
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    WindowRecord* record = findOrFlag(t, window);
    if (!record)
        return false;
    // Grows the client area by the frame margins: a client at 100,50 sized 640x480 with margins
    // 8,30,8,8 gives 92,20 to 748,538.
    out = Rect{record->x - record->frame.left, record->y - record->frame.top,
               record->x + record->width + record->frame.right, record->y + record->height + record->frame.bottom};
    return true;
}

bool setWindowPos(WindowHandle window, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags)
{
    Table& t = table();
    bool moved = false;
    bool sized = false;
    int32_t clientX = 0, clientY = 0, clientWidth = 0, clientHeight = 0;
    SDL_Window* sdl = nullptr;
    {
        std::lock_guard<std::mutex> guard(t.lock);
        WindowRecord* record = findOrFlag(t, window);
        if (!record)
            return false;
        if (!(flags & SWP_NOMOVE))
        {
            // The caller gives the outer position, so the client origin moves in by the margins: x
            // 92 with a left margin of 8 gives 100.
            const int32_t nx = x + record->frame.left;
            const int32_t ny = y + record->frame.top;
            moved = nx != record->x || ny != record->y;
            record->x = nx;
            record->y = ny;
        }
        if (!(flags & SWP_NOSIZE))
        {
            // The outer size minus both margins, clamped at 0: width 656 with margins 8 and 8
            // gives 640, and width 10 gives 0.
            const int32_t nw = std::max(0, width - record->frame.left - record->frame.right);
            const int32_t nh = std::max(0, height - record->frame.top - record->frame.bottom);
            sized = nw != record->width || nh != record->height;
            record->width = nw;
            record->height = nh;
        }
        clientX = record->x;
        clientY = record->y;
        clientWidth = record->width;
        clientHeight = record->height;
        sdl = record->sdl;
    }
    // SDL and the procedure are called after the lock is released, and the size is applied before
    // the position.
    if (sdl && sized)
        SDL_SetWindowSize(sdl, clientWidth, clientHeight);
    if (sdl && moved)
        SDL_SetWindowPosition(sdl, clientX, clientY);
    // Packs x into the low 16 bits and y into the high 16, each truncated: 100,20 gives 1310820,
    // and x = -1 becomes 0xFFFF; the message goes out only when the origin changed.
    if (moved)
        sendMessage(window, WM_MOVE, 0, (int64_t)((uint32_t)(uint16_t)clientX | ((uint32_t)(uint16_t)clientY << 16)));
    if (sized)
        sendMessage(window, WM_SIZE, 0, (int64_t)((uint32_t)(uint16_t)clientWidth | ((uint32_t)(uint16_t)clientHeight << 16)));
    return true;
}

// Only stores the margins; nothing moves, no message is sent, and an unknown handle does not set
// the last error.
bool setWindowFrame(WindowHandle window, const Rect& frame)
{
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    WindowRecord* record = findLocked(t, window);
    if (!record)
        return false;
    record->frame = frame;
    return true;
}

// Returns the earlier visibility rather than success; every command other than SW_HIDE shows the
// window.
bool showWindow(WindowHandle window, int command)
{
    Table& t = table();
    SDL_Window* sdl = nullptr;
    bool wasVisible = false;
    {
        std::lock_guard<std::mutex> guard(t.lock);
        WindowRecord* record = findOrFlag(t, window);
        if (!record)
            return false;
        wasVisible = record->visible;
        record->visible = command != SW_HIDE;
        sdl = record->sdl;
    }
    if (sdl)
    {
        if (command == SW_HIDE)
            SDL_HideWindow(sdl);
        else
            SDL_ShowWindow(sdl);
    }
    return wasVisible;
}

bool getClientOrigin(WindowHandle window, int32_t& x, int32_t& y)
{
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    WindowRecord* record = findOrFlag(t, window);
    if (!record)
        return false;
    x = record->x;
    y = record->y;
    return true;
}

// Only stored, for getTransitionsDisabled to read back.
bool setTransitionsDisabled(WindowHandle window, bool disabled)
{
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    WindowRecord* record = findLocked(t, window);
    if (!record)
        return false;
    record->transitionsDisabled = disabled;
    return true;
}

bool getTransitionsDisabled(WindowHandle window)
{
    return readRecord<bool>(window, false, [](const WindowRecord& r) { return r.transitionsDisabled; });
}

bool isWindowVisible(WindowHandle window)
{
    return readRecord<bool>(window, false, [](const WindowRecord& r) { return r.visible; });
}

WindowHandle getParent(WindowHandle window)
{
    return readRecord<WindowHandle>(window, kNoWindow, [](const WindowRecord& r) { return r.parent; });
}

uint32_t getWindowThreadId(WindowHandle window)
{
    return readRecord<uint32_t>(window, 0, [](const WindowRecord& r) { return r.threadId; });
}

SDL_Window* getSdlWindow(WindowHandle window)
{
    return readRecord<SDL_Window*>(window, nullptr, [](const WindowRecord& r) { return r.sdl; });
}

// A linear scan that calls SDL_GetWindowID while holding the table lock.
WindowHandle findWindowBySdlId(uint32_t sdlWindowId)
{
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    for (const auto& [handle, record] : t.windows)
        if (record.sdl && SDL_GetWindowID(record.sdl) == sdlWindowId)
            return handle;
    return kNoWindow;
}

// Sets the flag only; nothing here ever clears it.
bool trackMouseLeave(WindowHandle window)
{
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    WindowRecord* record = findOrFlag(t, window);
    if (!record)
        return false;
    record->trackingLeave = true;
    return true;
}

// 0 for an unknown window or for a class no longer registered.
uint32_t getClassStyle(WindowHandle window)
{
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    WindowRecord* record = findLocked(t, window);
    if (!record)
        return 0;
    auto cls = t.classes.find(record->atom);
    return cls == t.classes.end() ? 0 : cls->second.info.style;
}

// CW_USEDEFAULT as x skips the position and a negative width skips the size; values are stored
// without SDL calls or messages.
void recordSystemPlacement(WindowHandle window, int32_t x, int32_t y, int32_t width, int32_t height)
{
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    WindowRecord* record = findLocked(t, window);
    if (!record)
        return;
    if (x != CW_USEDEFAULT)
    {
        record->x = x;
        record->y = y;
    }
    if (width >= 0)
    {
        record->width = width;
        record->height = height;
    }
}

namespace
{
// The SDL window of a visible window, null (with the last error set) otherwise.
SDL_Window* sdlWindowOf(Table& t, WindowHandle window)
{
    std::lock_guard<std::mutex> guard(t.lock);
    WindowRecord* record = findLocked(t, window);
    if (!record || !record->sdl)
    {
        setLastErrorCode(record ? kErrorInvalidArgument : kErrorInvalidHandle);
        return nullptr;
    }
    return record->sdl;
}
} // namespace

namespace
{

// Switches the SDL window; the request's display is already resolved.
bool switchSdlFullscreen(SDL_Window* sdl, bool fullscreen, FullscreenRequest& request)
{
    if (!fullscreen)
        return SDL_SetWindowFullscreen(sdl, 0) == 0;
    // A window already full screen leaves it first, so that a new mode or display applies.
    if ((SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN) != 0 && SDL_SetWindowFullscreen(sdl, 0) != 0)
        return false;
    // Centring on the target display first makes the full-screen switch land on that display.
    if (SDL_GetWindowDisplayIndex(sdl) != request.display)
        SDL_SetWindowPosition(sdl, static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(request.display)),
                              static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(request.display)));
    // Non-exclusive means desktop full screen, which leaves the display mode unchanged.
    if (!request.exclusive)
        return SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    SDL_DisplayMode wanted{};
    wanted.w = static_cast<int>(request.width);
    wanted.h = static_cast<int>(request.height);
    wanted.refresh_rate = static_cast<int>(request.refreshRate);
    SDL_DisplayMode closest{};
    // Uses the supported mode closest to the one requested; any failing step returns false.
    if (!SDL_GetClosestDisplayMode(request.display, &wanted, &closest) || SDL_SetWindowDisplayMode(sdl, &closest) != 0 ||
        SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN) != 0)
        return false;
    SDL_DisplayMode applied{};
    // Writes back what SDL actually applied, so the caller records the real mode; a negative
    // refresh rate becomes 0.
    if (SDL_GetWindowDisplayMode(sdl, &applied) == 0)
    {
        request.width = static_cast<uint32_t>(applied.w);
        request.height = static_cast<uint32_t>(applied.h);
        request.refreshRate = static_cast<uint32_t>(std::max(applied.refresh_rate, 0));
    }
    return true;
}

} // namespace

// The test hook is copied under the lock and called without it; when a hook is set it decides
// alone, with no SDL change and no size recorded.
bool setWindowFullscreen(WindowHandle window, bool fullscreen, const FullscreenRequest& request)
{
    Table& t = table();
    SDL_Window* sdl = sdlWindowOf(t, window);
    if (!sdl)
        return false;
    FullscreenTest test;
    {
        std::lock_guard<std::mutex> guard(t.lock);
        test = t.fullscreenTest;
    }
    FullscreenRequest applied = request;
    // A negative display means the window's current one, or 0 when SDL cannot tell.
    if (applied.display < 0)
        applied.display = std::max(SDL_GetWindowDisplayIndex(sdl), 0);
    // Desktop full screen carries no mode, so width, height and refresh rate are cleared before
    // the request is used or recorded.
    if (!applied.exclusive)
        applied.width = applied.height = applied.refreshRate = 0;
    bool switched = false;
    if (test)
        switched = test(window, fullscreen, applied);
    else
    {
        switched = switchSdlFullscreen(sdl, fullscreen, applied);
        if (switched)
        {
            int width = 0, height = 0;
            SDL_GetWindowSize(sdl, &width, &height);
            // Stores SDL's resulting size as the client size without sending WM_SIZE.
            if (width > 0 && height > 0)
                recordSystemPlacement(window, CW_USEDEFAULT, 0, width, height);
        }
    }
    // The record changes only on success; leaving full screen stores a default request.
    if (switched)
    {
        std::lock_guard<std::mutex> guard(t.lock);
        if (WindowRecord* record = findLocked(t, window))
        {
            record->fullscreen = fullscreen;
            record->appliedFullscreen = fullscreen ? applied : FullscreenRequest();
        }
    }
    return switched;
}

bool isWindowFullscreen(WindowHandle window)
{
    return readRecord<bool>(window, false, [](const WindowRecord& r) { return r.fullscreen; });
}

// `out` is left untouched when the window is not full screen.
bool getWindowFullscreenRequest(WindowHandle window, FullscreenRequest& out)
{
    return readRecord<bool>(window, false, [&out](const WindowRecord& r) {
        if (r.fullscreen)
            out = r.appliedFullscreen;
        return r.fullscreen;
    });
}

void setFullscreenTest(FullscreenTest test)
{
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    t.fullscreenTest = std::move(test);
}

int getWindowDisplayIndex(WindowHandle window)
{
    Table& t = table();
    SDL_Window* sdl = sdlWindowOf(t, window);
    return sdl ? SDL_GetWindowDisplayIndex(sdl) : -1;
}

namespace
{

// Asks the system to minimise or restore the window and records the request.
bool setMinimized(WindowHandle window, bool minimized)
{
    Table& t = table();
    SDL_Window* sdl = sdlWindowOf(t, window);
    if (!sdl)
        return false;
    if (minimized)
        SDL_MinimizeWindow(sdl);
    else
        SDL_RestoreWindow(sdl);
    std::lock_guard<std::mutex> guard(t.lock);
    if (WindowRecord* record = findLocked(t, window))
        record->minimized = minimized;
    return true;
}

} // namespace

bool minimizeWindow(WindowHandle window)
{
    return setMinimized(window, true);
}

bool restoreWindow(WindowHandle window)
{
    return setMinimized(window, false);
}

bool isWindowMinimized(WindowHandle window)
{
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    WindowRecord* record = findLocked(t, window);
    // Some displays (headless ones) never minimise: the request is what counts.
    return record && record->sdl && (record->minimized || (SDL_GetWindowFlags(record->sdl) & SDL_WINDOW_MINIMIZED) != 0);
}

// Returns 0 when the display or its refresh rate is unknown.
float getWindowRefreshRate(WindowHandle window)
{
    Table& t = table();
    SDL_Window* sdl = sdlWindowOf(t, window);
    if (!sdl)
        return 0.0f;
    const int display = SDL_GetWindowDisplayIndex(sdl);
    SDL_DisplayMode mode{};
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0)
        return 0.0f;
    return static_cast<float>(mode.refresh_rate);
}

// An injected test wins; otherwise one of our SDL windows must hold the keyboard focus. Without
// SDL video, focus is null and the result is false.
bool isProcessInForeground()
{
    Table& t = table();
    std::function<bool()> test;
    {
        std::lock_guard<std::mutex> guard(t.lock);
        test = t.foregroundTest;
    }
    if (test)
        return test();
    const bool video = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    SDL_Window* focus = video ? SDL_GetKeyboardFocus() : nullptr;
    // A headless video driver has no window manager: no window ever takes the keyboard
    // focus, and a shown window of the program has nothing in front of it.
    const bool headless = video && isHeadlessVideoDriver(SDL_GetCurrentVideoDriver());
    if (!focus && !headless)
        return false;
    std::lock_guard<std::mutex> guard(t.lock);
    for (const auto& [handle, record] : t.windows)
        if (focus ? record.sdl == focus : record.sdl && record.visible)
            return true;
    return false;
}

void setForegroundTest(std::function<bool()> test)
{
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    t.foregroundTest = std::move(test);
}

// Only stored here; it starts as SW_SHOWNORMAL.
int getStartupShowCommand()
{
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    return t.startupShowCommand;
}

void setStartupShowCommand(int command)
{
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    t.startupShowCommand = command;
}

uint64_t windowsCreated()
{
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    return t.created;
}

// Live windows only, message-only ones included, unlike windowsCreated.
size_t windowCount()
{
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    return t.windows.size();
}

} // namespace platform
