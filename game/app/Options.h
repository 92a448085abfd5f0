// The "options.txt" text and the choices of display sizes it refers to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SizePair
{
    uint32_t width = 0;
    uint32_t height = 0;
    bool operator==(const SizePair&) const = default;
};

// The 16:9 window sizes the options offer.
inline constexpr SizePair kWindowedSizes[7] = {
    {800, 450}, {960, 540}, {1280, 720}, {1366, 768}, {1440, 810}, {1600, 900}, {1920, 1080},
};

// The size written in a resolution value ("1280 x 720"), or (0, 0).
SizePair parseResolution(const std::string& text);

// The index of the entry nearest to the size (Euclidean, in floats); ties keep the
// earlier entry; 0 when there are none.
template <typename T>
size_t findNearestIndex(const T* entries, size_t count, uint32_t width, uint32_t height)
{
    size_t best = 0;
    float bestDistance = 0.0f;
    for (size_t i = 0; i < count; ++i)
    {
        const float dx = static_cast<float>(entries[i].width) - static_cast<float>(width);
        const float dy = static_cast<float>(entries[i].height) - static_cast<float>(height);
        const float distance = dx * dx + dy * dy;
        if (i == 0 || distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

size_t findNearestSizeIndex(const SizePair* sizes, size_t count, uint32_t width, uint32_t height);

// The window sizes that fit a screen with 100 pixels to spare each way; 800 x 450 when none does.
std::vector<SizePair> buildWindowedSizeList(uint32_t screenWidth, uint32_t screenHeight);

// What an options text says; an absent or invalid value stays unset.
struct OptionsValues
{
    SizePair fullScreenRes;
    SizePair windowedRes;
    std::optional<bool> windowed;
    std::optional<float> musicVolume; // 0..1
    std::optional<float> sfxVolume;   // 0..1
    struct Binding
    {
        std::string control; // as written after "control_key_"
        std::string keyName; // '_' turned back into blanks
    };
    std::vector<Binding> bindings;
};

OptionsValues readOptionsText(const std::string& text);

struct OptionsToWrite
{
    SizePair fullScreenMode; // width 0 when no full-screen mode is set
    SizePair windowedSize;
    bool windowed = true;
    float musicVolume = 1.0f;
    float sfxVolume = 1.0f;
    struct Binding
    {
        const char* control;
        std::string keyName; // empty when unbound
    };
    std::vector<Binding> bindings;
};

// The options text with CR LF line ends, volumes as percentages.
std::string writeOptionsText(const OptionsToWrite& options);
