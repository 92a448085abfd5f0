// Display outputs (monitors) of the graphics adapter and their usable full-screen
// modes.
#pragma once

#include "engine/Core/Lifetime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Zentrel::Gfx
{

inline constexpr uint32_t kModeFormatRgba8 = 28;
inline constexpr uint32_t kModeScalingUnspecified = 0;
inline constexpr uint32_t kModeScalingCentered = 1;
inline constexpr uint32_t kModeScalingStretched = 2;

// A display mode with its aspect and refresh rate; width 0 means no mode.
struct DisplayMode
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t refreshNumerator = 0;
    uint32_t refreshDenominator = 0;
    uint32_t format = kModeFormatRgba8;
    uint32_t scanlineOrdering = 0;
    uint32_t scaling = kModeScalingUnspecified;
    float aspect = 0.0f;      // width / height, 0 without a height
    float refreshRate = 0.0f; // numerator / denominator, 0 without a denominator

    // Fills aspect and refreshRate from the other fields.
    void computeDerived();
    // A mode is set when its width is not 0.
    bool isSet() const { return width != 0; }
    bool operator==(const DisplayMode&) const = default;
    static DisplayMode make(uint32_t width, uint32_t height, uint32_t refreshNumerator, uint32_t refreshDenominator,
                            uint32_t scaling = kModeScalingUnspecified);
};

// One display output of the adapter.
class Output
{
public:
    virtual ~Output() = default;
    // The output's device name and its desktop rectangle; false on failure.
    virtual bool getDesc(std::string& name, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) = 0;
    // Every mode of the output (aspect and refresh rate computed); false on failure.
    virtual bool getDisplayModeList(std::vector<DisplayMode>& out) = 0;
    // The mode of the list closest to the request: the exact size when there is
    // one, else the smallest mode at least as large in both directions, else the
    // largest; among modes of that size the refresh rate nearest to the request
    // (the highest when the request is 0). False when the list is empty or fails.
    virtual bool findClosestMatchingMode(uint32_t width, uint32_t height, float refreshRate, DisplayMode& out);
    // The mode the output runs outside exclusive full screen; false when it cannot
    // tell. The default takes the size of the desktop rectangle, refresh rate unknown.
    virtual bool getDesktopMode(DisplayMode& out);
    // The system's index of the display, -1 for an output that is none of its displays.
    virtual int getDisplayIndex() const { return -1; }
};

// The graphics adapter: its outputs by index, null past the last.
class Adapter
{
public:
    virtual ~Adapter() = default;
    // Null past the last output; throws DxException on failure.
    virtual std::shared_ptr<Output> enumOutputs(uint32_t index) = 0;
};

// The system's adapter, whose outputs are the desktop's displays.
std::shared_ptr<Adapter> getSystemAdapter();

// An output with a fixed name, desktop and mode list (tests and tools).
class FixedOutput : public Output
{
public:
    FixedOutput(std::string name, int32_t width, int32_t height, std::vector<DisplayMode> modes);
    bool getDesc(std::string& name, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) override;
    bool getDisplayModeList(std::vector<DisplayMode>& out) override;

private:
    std::string m_name;
    int32_t m_width;
    int32_t m_height;
    std::vector<DisplayMode> m_modes;
};

// The usable full-screen modes of a list for a monitor of the given aspect:
// modes without centred or stretched scaling, of the monitor's aspect (within 2%),
// inside the size range; one per size (the refresh rate nearest a multiple of
// refreshRate wins when it is not 0); sizes within 15 pixels merged keeping the
// aspect nearest the monitor's; ordered by area, then width.
std::vector<DisplayMode> selectUsableModes(const std::vector<DisplayMode>& modes, float monitorAspect,
                                           uint32_t minWidth, uint32_t minHeight, uint32_t maxWidth,
                                           uint32_t maxHeight, float refreshRate);

// One display output with its desktop size, handed out as counted references.
class Monitor
{
public:
    Monitor(std::shared_ptr<Output> output, std::string name, float desktopWidth, float desktopHeight);
    void addRef();
    // The last reference frees the monitor and lets go of its output.
    void release();

    const std::string& getName() const { return m_name; }
    float getDesktopWidth() const { return m_desktopWidth; }
    float getDesktopHeight() const { return m_desktopHeight; }
    // width / height, 0 when the desktop size is unknown.
    float getDesktopAspect() const { return m_desktopAspect; }
    const std::shared_ptr<Output>& getOutput() const { return m_output; }

    // The output's closest mode to the request. Raises DxException
    // "Monitor : IDXGIOutput::FindClosestMatchingMode() failed".
    static void findClosestMode(DisplayMode& out, Monitor& monitor, uint32_t width, uint32_t height,
                                float refreshRate);

private:
    ~Monitor() = default;
    uint32_t m_refCount = 0;
    std::shared_ptr<Output> m_output;
    std::string m_name;
    float m_desktopWidth;
    float m_desktopHeight;
    float m_desktopAspect;
};

using MonitorRef = IntrusivePtr<Monitor>;

// Every output of the adapter, in adapter order. Raises DxException
// "Monitor : IDXGIAdapter::EnumOutputs() failed" or "Monitor : IDXGIOutput::GetDesc() failed".
void enumerateMonitors(Adapter& adapter, std::vector<MonitorRef>& out);

// The usable full-screen modes of the monitor within the size range (see
// selectUsableModes). Raises DxException "Monitor : GetDisplayModeList() failed".
void getMonitorModes(Monitor& monitor, uint32_t minWidth, uint32_t minHeight, uint32_t maxWidth, uint32_t maxHeight,
                     float refreshRate, std::vector<DisplayMode>& out);

class Window;
struct WindowParams;

namespace Display
{

// The window with that id, created on the calling thread (joining its graphics
// context) when there is none. Every caller holds its own reference; the window lives
// while some caller does, and asking again for the id afterwards makes a new one.
std::shared_ptr<Window> get(uint32_t windowId, const WindowParams& params);

} // namespace Display

} // namespace Zentrel::Gfx
