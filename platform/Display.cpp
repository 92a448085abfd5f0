/*
 * Answers display queries through SDL's video subsystem, which is started a single time per
 * process on first use. Each query then forwards to SDL and, on failure, copies SDL's error text
 * into error.
 */
#include "platform/Display.h"
#include "platform/System.h"

#include <SDL.h>
#include <mutex>

namespace platform
{
namespace
{

bool ensureVideo(std::string& error)
{
    // call_once runs the start a single time even when first callers race; a failure is remembered
    // and reported to every later call without retrying.
    static std::once_flag once;
    static bool ok = false;
    static std::string failure;
    std::call_once(once, [] {
        ok = initSdlSubsystem(SDL_INIT_VIDEO) == 0;
        if (!ok)
            failure = SDL_GetError();
    });
    if (!ok)
        error = failure;
    return ok;
}

} // namespace

int getDisplayCount(std::string& error)
{
    if (!ensureVideo(error))
        return -1;
    const int count = SDL_GetNumVideoDisplays();
    if (count < 0)
        error = SDL_GetError();
    return count;
}

bool getDisplayInfo(int index, DisplayInfo& out, std::string& error)
{
    if (!ensureVideo(error))
        return false;
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(index, &bounds) != 0)
    {
        error = SDL_GetError();
        return false;
    }
    const char* name = SDL_GetDisplayName(index);
    out.name = name ? name : "";
    out.left = bounds.x;
    out.top = bounds.y;
    // Right and bottom are exclusive: a display 1920 wide at x 0 gives right 1920.
    out.right = bounds.x + bounds.w;
    out.bottom = bounds.y + bounds.h;
    return true;
}

namespace
{
DisplayModeInfo modeInfo(const SDL_DisplayMode& mode)
{
    DisplayModeInfo info;
    info.width = static_cast<uint32_t>(mode.w);
    info.height = static_cast<uint32_t>(mode.h);
    // SDL gives 0 for an unknown rate, which leaves 0/0; 60 Hz becomes 60/1. Scaling always stays
    // unspecified.
    if (mode.refresh_rate > 0)
    {
        info.refreshNumerator = static_cast<uint32_t>(mode.refresh_rate);
        info.refreshDenominator = 1;
    }
    return info;
}
} // namespace

bool getDesktopDisplayMode(int index, DisplayModeInfo& out, std::string& error)
{
    if (!ensureVideo(error))
        return false;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(index, &mode) != 0)
    {
        error = SDL_GetError();
        return false;
    }
    out = modeInfo(mode);
    return true;
}

bool getDisplayModes(int index, std::vector<DisplayModeInfo>& out, std::string& error)
{
    // Cleared first, so a failure partway leaves only the modes read before it.
    out.clear();
    if (!ensureVideo(error))
        return false;
    const int count = SDL_GetNumDisplayModes(index);
    if (count < 0)
    {
        error = SDL_GetError();
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(index, i, &mode) != 0)
        {
            error = SDL_GetError();
            return false;
        }
        out.push_back(modeInfo(mode));
    }
    return true;
}

} // namespace platform
