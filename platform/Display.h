// Display outputs (monitors) and their modes, through SDL's video displays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform
{

inline constexpr uint32_t kScalingUnspecified = 0;
inline constexpr uint32_t kScalingCentered = 1;
inline constexpr uint32_t kScalingStretched = 2;

struct DisplayModeInfo
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t refreshNumerator = 0; // refresh rate = numerator / denominator; 0 / 0 when unknown
    uint32_t refreshDenominator = 0;
    uint32_t scaling = kScalingUnspecified;
};

struct DisplayInfo
{
    std::string name;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// Number of displays, -1 when the video system is unavailable (error holds why).
int getDisplayCount(std::string& error);
// False when there is no such display (error holds why).
bool getDisplayInfo(int index, DisplayInfo& out, std::string& error);
bool getDisplayModes(int index, std::vector<DisplayModeInfo>& out, std::string& error);
// The display's desktop mode (the one it runs outside exclusive full screen).
bool getDesktopDisplayMode(int index, DisplayModeInfo& out, std::string& error);

} // namespace platform
