#include "platform/System.h"

#include "platform/Env.h"

#include <SDL.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace platform
{
namespace
{

std::mutex g_sinkLock;
MessageBoxSink g_sink;

bool displayAvailable()
{
    std::string driver;
    if (getEnv("SDL_VIDEODRIVER", driver) && isHeadlessVideoDriver(driver.c_str()))
        return false;
    std::string x11;
    std::string wayland;
    return (getEnv("DISPLAY", x11) && !x11.empty()) || (getEnv("WAYLAND_DISPLAY", wayland) && !wayland.empty());
}

} // namespace

bool isHeadlessVideoDriver(const char* driver)
{
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// SDL keeps its subsystems' counts in plain integers, and video, audio and the
// controllers each start its event loop, whose queue lock two racing starts would each
// make (one of them never freed); its hints are a list without a lock.
static std::mutex& sdlSubsystemLock()
{
    static std::mutex lock;
    return lock;
}

int initSdlSubsystem(uint32_t flags)
{
    std::lock_guard<std::mutex> guard(sdlSubsystemLock());
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_InitSubSystem(flags);
}

void quitSdlSubsystem(uint32_t flags)
{
    std::lock_guard<std::mutex> guard(sdlSubsystemLock());
    SDL_QuitSubSystem(flags);
}

void setMessageBoxSink(MessageBoxSink sink)
{
    std::lock_guard<std::mutex> lock(g_sinkLock);
    g_sink = std::move(sink);
}

void showMessageBox(const std::string& caption, const std::string& text)
{
    MessageBoxSink sink;
    {
        std::lock_guard<std::mutex> lock(g_sinkLock);
        sink = g_sink;
    }
    if (sink)
    {
        sink(caption, text);
        return;
    }
    // The text always reaches stderr, so a terminal or a log keeps it too.
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    if (displayAvailable())
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
}

void exitProcessNow(int code)
{
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(code);
}

int lastErrorCode()
{
    return errno;
}

void setLastErrorCode(int code)
{
    errno = code;
}

bool systemErrorText(int code, std::string& out)
{
    char buffer[2048];
    // The GNU form returns a pointer that may or may not be the buffer.
    const char* text = strerror_r(code, buffer, sizeof buffer);
    if (!text || !*text || std::strncmp(text, "Unknown error", 13) == 0)
        return false;
    out.assign(text);
    out.push_back('\n');
    return true;
}

} // namespace platform
