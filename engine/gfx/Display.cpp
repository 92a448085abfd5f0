/*
 * Wraps the platform's display queries as adapter outputs, builds display modes with their aspect
 * and refresh rate filled in, picks a closest mode or a filtered list of usable full-screen modes,
 * and keeps one window per id. enumerateMonitors walks an Adapter by index until it returns null
 * and wraps each Output in a counted Monitor whose desktop size comes from getDesc.
 * getMonitorModes and Monitor::findClosestMode then query that Output's mode list. Display::get
 * shares windows through a weak-pointer map guarded by the device global's window-registry lock.
 */
#include "engine/gfx/Display.h"

#include "engine/Core/Exception.h"
#include "engine/Core/Sync.h"
#include "engine/Core/Utf.h"
#include "engine/gfx/Device.h"
#include "engine/gfx/SwapChainWindow.h"
#include "platform/Display.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace Zentrel::Gfx
{
namespace
{

// How far a refresh rate is from a whole multiple of the requested one.
float refreshError(float rate, float requested)
{
    // n is the whole multiple of requested nearest to rate. Example: rate 120 against 60 gives n 2
    // and error 0; rate 75 against 60 gives n 1 and error 0.25.
    const float n = std::floor(rate / requested + 0.5f);
    // Rates below half the requested one round to no multiple and rank last; rate 20 against 60
    // gives n 0 and so infinity.
    if (n < 1.0f)
        return std::numeric_limits<float>::infinity();
    return std::fabs(1.0f - rate / (n * requested));
}

class SystemOutput : public Output
{
public:
    explicit SystemOutput(int index) : m_index(index) {}

    bool getDesc(std::string& name, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) override
    {
        platform::DisplayInfo info;
        std::string error;
        // The platform's error text is dropped; callers only see false.
        if (!platform::getDisplayInfo(m_index, info, error))
            return false;
        name = info.name;
        left = info.left;
        top = info.top;
        right = info.right;
        bottom = info.bottom;
        return true;
    }

    bool getDisplayModeList(std::vector<DisplayMode>& out) override
    {
        std::vector<platform::DisplayModeInfo> modes;
        std::string error;
        if (!platform::getDisplayModes(m_index, modes, error))
            return false;
        out.clear();
        // Each platform mode goes through DisplayMode::make so aspect and refreshRate are filled;
        // format and scan-line ordering keep their defaults.
        for (const auto& mode : modes)
            out.push_back(DisplayMode::make(mode.width, mode.height, mode.refreshNumerator, mode.refreshDenominator,
                                            mode.scaling));
        return true;
    }

    bool getDesktopMode(DisplayMode& out) override
    {
        platform::DisplayModeInfo mode;
        std::string error;
        // Replaces the base version, which knows only the desktop rectangle, with the platform's
        // desktop mode including its refresh rate.
        if (!platform::getDesktopDisplayMode(m_index, mode, error))
            return false;
        out = DisplayMode::make(mode.width, mode.height, mode.refreshNumerator, mode.refreshDenominator, mode.scaling);
        return true;
    }

    int getDisplayIndex() const override { return m_index; }

private:
    int m_index;
};

class SystemAdapter : public Adapter
{
public:
    std::shared_ptr<Output> enumOutputs(uint32_t index) override
    {
        std::string error;
        // A negative count is the platform's failure signal; valid indices run from 0 to count -
        // 1.
        const int count = platform::getDisplayCount(error);
        if (count < 0)
            throwDxException(DxException("Monitor : IDXGIAdapter::EnumOutputs() failed"));
        // Past the last display the result is null, which ends enumerateMonitors' loop.
        if (index >= static_cast<uint32_t>(count))
            return nullptr;
        return std::make_shared<SystemOutput>(static_cast<int>(index));
    }
};

} // namespace

void DisplayMode::computeDerived()
{
    // Example: 1920 x 1080 gives 1.778; a refresh of 60000 / 1001 gives about 59.94 Hz.
    aspect = height ? static_cast<float>(width) / static_cast<float>(height) : 0.0f;
    refreshRate = refreshDenominator ? static_cast<float>(refreshNumerator) / static_cast<float>(refreshDenominator) : 0.0f;
}

DisplayMode DisplayMode::make(uint32_t width, uint32_t height, uint32_t refreshNumerator, uint32_t refreshDenominator,
                              uint32_t scaling)
{
    DisplayMode mode;
    mode.width = width;
    mode.height = height;
    mode.refreshNumerator = refreshNumerator;
    mode.refreshDenominator = refreshDenominator;
    mode.scaling = scaling;
    mode.computeDerived();
    return mode;
}

bool Output::findClosestMatchingMode(uint32_t width, uint32_t height, float refreshRate, DisplayMode& out)
{
    std::vector<DisplayMode> modes;
    // An empty list also returns false, so best is never null once the loop ends.
    if (!getDisplayModeList(modes) || modes.empty())
        return false;
    const DisplayMode* best = nullptr;
    // The pairs compare lexicographically, so rank 1 prefers the least extra area and rank 2,
    // through the negated area, prefers the largest. Example: asking 1000 x 700 among 1024 x 768
    // and 1280 x 1024, both are rank 1 and the first wins with 86,432 extra pixels against
    // 610,720.
    auto sizeRank = [&](const DisplayMode& m) {
        // 0: exact; 1: larger in both directions (by extra area); 2: the rest (largest first)
        const int64_t area = int64_t(m.width) * m.height;
        const int64_t wanted = int64_t(width) * height;
        if (m.width == width && m.height == height)
            return std::pair<int, int64_t>(0, 0);
        if (m.width >= width && m.height >= height)
            return std::pair<int, int64_t>(1, area - wanted);
        return std::pair<int, int64_t>(2, -area);
    };
    auto refreshRank = [&](const DisplayMode& m) {
        // With a requested rate this is the distance in hertz; with 0 it is the negated rate, so
        // the highest rate ranks lowest.
        return refreshRate > 0.0f ? std::fabs(m.refreshRate - refreshRate) : -m.refreshRate;
    };
    for (const DisplayMode& mode : modes)
    {
        if (!best)
        {
            best = &mode;
            continue;
        }
        const auto a = sizeRank(mode);
        const auto b = sizeRank(*best);
        // The refresh rate only breaks ties between modes of exactly the same size; for different
        // sizes with equal rank pairs the earlier mode stays.
        if (a < b || (mode.width == best->width && mode.height == best->height && refreshRank(mode) < refreshRank(*best)))
            best = &mode;
    }
    out = *best;
    return true;
}

bool Output::getDesktopMode(DisplayMode& out)
{
    std::string name;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    // An empty or inverted rectangle counts as unknown.
    if (!getDesc(name, left, top, right, bottom) || right <= left || bottom <= top)
        return false;
    // A refresh of 0 / 0 leaves refreshRate at 0.
    out = DisplayMode::make(uint32_t(right - left), uint32_t(bottom - top), 0, 0);
    return true;
}

FixedOutput::FixedOutput(std::string name, int32_t width, int32_t height, std::vector<DisplayMode> modes)
    : m_name(std::move(name)), m_width(width), m_height(height), m_modes(std::move(modes))
{
}

bool FixedOutput::getDesc(std::string& name, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom)
{
    name = m_name;
    left = 0;
    top = 0;
    right = m_width;
    bottom = m_height;
    return true;
}

bool FixedOutput::getDisplayModeList(std::vector<DisplayMode>& out)
{
    out = m_modes;
    return true;
}

Monitor::Monitor(std::shared_ptr<Output> output, std::string name, float desktopWidth, float desktopHeight)
    : m_output(std::move(output)), m_name(std::move(name))
{
    // A non-positive size stores zeros, which getDesktopAspect then reports as unknown.
    if (desktopWidth > 0.0f && desktopHeight > 0.0f)
    {
        m_desktopWidth = desktopWidth;
        m_desktopHeight = desktopHeight;
        m_desktopAspect = desktopWidth / desktopHeight;
    }
    else
        m_desktopWidth = m_desktopHeight = m_desktopAspect = 0.0f;
}

void Monitor::addRef()
{
    atomicIncrement(m_refCount);
}

void Monitor::release()
{
    // The private destructor means every deletion goes through here once the count returns to
    // zero.
    if (atomicDecrement(m_refCount) == 0)
        delete this;
}

void Monitor::findClosestMode(DisplayMode& out, Monitor& monitor, uint32_t width, uint32_t height, float refreshRate)
{
    // A monitor without an output fails the same way as a failed search.
    if (!monitor.m_output || !monitor.m_output->findClosestMatchingMode(width, height, refreshRate, out))
        throwDxException(DxException("Monitor : IDXGIOutput::FindClosestMatchingMode() failed"));
    // Recomputes aspect and refresh rate so they match the mode's numbers whatever the Output
    // override filled in.
    out.computeDerived();
}

namespace
{

// A device name as the system keeps it: at most 31 UTF-16 units before its end.
std::string limitDeviceName(const std::string& name)
{
    size_t units = 0;
    size_t at = 0;
    while (at < name.size())
    {
        uint32_t codePoint = 0;
        size_t length = 0;
        try
        {
            length = decodeUtf8(name.data() + at, name.size() - at, codePoint);
        }
        catch (const Exception&)
        {
            break; // a damaged name keeps its readable start
        }
        // A zero length would never advance at, so it also stops the loop.
        if (length == 0)
            break;
        // Code points above 0xFFFF take a surrogate pair in UTF-16 and count as two units.
        // Example: 30 plain characters followed by one such code point would reach 32 units, so
        // the name ends after the 30th character.
        const size_t needed = codePoint > 0xFFFF ? 2 : 1;
        if (units + needed > 31)
            break;
        units += needed;
        at += length;
    }
    // at only advances by whole decoded characters, so the cut never splits a UTF-8 sequence.
    return name.substr(0, at);
}

} // namespace

void enumerateMonitors(Adapter& adapter, std::vector<MonitorRef>& out)
{
    out.clear();
    // There is no upper bound: the loop ends only when enumOutputs returns null or a throw leaves
    // it.
    for (uint32_t index = 0;; ++index)
    {
        std::shared_ptr<Output> output = adapter.enumOutputs(index);
        if (!output)
            return;
        std::string name;
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        if (!output->getDesc(name, left, top, right, bottom))
            throwDxException(DxException("Monitor : IDXGIOutput::GetDesc() failed"));
        // The desktop size is the width and height of the output's rectangle; the Monitor takes
        // over the output pointer.
        out.emplace_back(new Monitor(std::move(output), limitDeviceName(name), static_cast<float>(right - left),
                                     static_cast<float>(bottom - top)));
    }
}

void getMonitorModes(Monitor& monitor, uint32_t minWidth, uint32_t minHeight, uint32_t maxWidth, uint32_t maxHeight,
                     float refreshRate, std::vector<DisplayMode>& out)
{
    std::vector<DisplayMode> modes;
    if (!monitor.getOutput() || !monitor.getOutput()->getDisplayModeList(modes))
        throwDxException(DxException("Monitor : GetDisplayModeList() failed"));
    // Filtering uses the monitor's desktop aspect; when that aspect is 0, every mode fails the
    // aspect test and out comes back empty.
    out = selectUsableModes(modes, monitor.getDesktopAspect(), minWidth, minHeight, maxWidth, maxHeight, refreshRate);
}

std::shared_ptr<Adapter> getSystemAdapter()
{
    return std::make_shared<SystemAdapter>();
}

std::vector<DisplayMode> selectUsableModes(const std::vector<DisplayMode>& modes, float monitorAspect,
                                           uint32_t minWidth, uint32_t minHeight, uint32_t maxWidth,
                                           uint32_t maxHeight, float refreshRate)
{
    // One mode per size, in ascending (width, height) order.
    std::map<std::pair<uint32_t, uint32_t>, DisplayMode> bySize;
    for (const DisplayMode& mode : modes)
    {
        // Modes marked centred or stretched are left out; any other scaling value passes.
        if (mode.scaling == kModeScalingCentered || mode.scaling == kModeScalingStretched)
            continue;
        // The test is relative: a 16:9 monitor at 1.778 rejects 1280 x 1024 at 1.25, since 1 -
        // 1.778 / 1.25 is about -0.42.
        if (mode.aspect <= 0.0f || !(std::fabs(1.0f - monitorAspect / mode.aspect) < 0.02f))
            continue;
        if (mode.width < minWidth || mode.width > maxWidth || mode.height < minHeight || mode.height > maxHeight)
            continue;
        // The first mode of each size is kept; with refreshRate 0 later duplicates never replace
        // it, otherwise one replaces it only with a strictly smaller refreshError.
        auto [it, inserted] = bySize.try_emplace({mode.width, mode.height}, mode);
        if (!inserted && refreshRate != 0.0f &&
            refreshError(mode.refreshRate, refreshRate) < refreshError(it->second.refreshRate, refreshRate))
            it->second = mode;
    }

    std::vector<DisplayMode> accepted;
    // bySize iterates by ascending width, then height. Example on a 1.778 monitor: 1360 x 768 at
    // 1.771 is accepted, then 1366 x 768 at 1.779 lies within 15 pixels and replaces it as nearer
    // to 1.778.
    for (const auto& [size, mode] : bySize)
    {
        auto near = std::find_if(accepted.begin(), accepted.end(), [&](const DisplayMode& a) {
            return std::abs(int64_t(a.width) - int64_t(mode.width)) <= 15 &&
                   std::abs(int64_t(a.height) - int64_t(mode.height)) <= 15;
        });
        if (near == accepted.end())
            accepted.push_back(mode);
        else if (std::fabs(mode.aspect - monitorAspect) < std::fabs(near->aspect - monitorAspect))
            *near = mode;
    }
    // The final order is by area with width breaking ties, not the map's width-first order.
    std::sort(accepted.begin(), accepted.end(), [](const DisplayMode& a, const DisplayMode& b) {
        const uint64_t areaA = uint64_t(a.width) * a.height;
        const uint64_t areaB = uint64_t(b.width) * b.height;
        return areaA != areaB ? areaA < areaB : a.width < b.width;
    });
    return accepted;
}

namespace Display
{

namespace
{
// The windows by id; touched only under the device global's window-registry lock.
std::map<uint32_t, std::weak_ptr<Window>>& windowMap()
{
    static auto* windows = new std::map<uint32_t, std::weak_ptr<Window>>; // outlives static destructors
    return *windows;
}
} // namespace

std::shared_ptr<Window> get(uint32_t windowId, const WindowParams& params)
{
    // The DeviceRef keeps the device global, and so its registry lock, alive for the whole call.
    DeviceRef device;
    CriticalSectionLock lock(device->windowRegistryLock);
    // operator[] inserts an empty entry for a new id, which lock() turns into null just as for an
    // expired window.
    std::weak_ptr<Window>& entry = windowMap()[windowId];
    if (std::shared_ptr<Window> window = entry.lock())
        return window;
    // Creating under the lock means two callers asking for the same id at once get the same
    // window.
    std::shared_ptr<Window> window = Window::create(device->getDevice(), params, windowId);
    // Only a weak reference is stored, so the map never keeps a window alive by itself.
    entry = window;
    return window;
}

} // namespace Display

} // namespace Zentrel::Gfx
