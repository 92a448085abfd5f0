/*
 * Converts between the options text and its values. Reading tolerates blanks, letter case and bad
 * values, and leaves anything it cannot read unset. Writing produces one "key = value" line per
 * setting. The file also parses resolution values and builds the list of window sizes a screen can
 * take.
 */
#include "game/app/Options.h"

#include "engine/Core/Format.h"
#include "engine/Core/Strings.h"

#include <cstdlib>

namespace
{

// The value is a percentage: "75" gives 0.75, and values beyond 0..100 are clamped, so "150" gives
// 1. A non-decimal value gives nullopt, so the caller keeps what it had.
std::optional<float> readVolume(const std::string& value)
{
    if (!Zentrel::isDecimalString(value))
        return std::nullopt;
    const float volume = static_cast<float>(std::atof(value.c_str())) / 100.0f;
    if (volume <= 0.0f)
        return 0.0f;
    if (volume >= 1.0f)
        return 1.0f;
    return volume;
}

// Key names may contain blanks, but the reader removes every blank from a line. Blanks are
// therefore written as '_' and turned back on reading.
std::string replaceAll(std::string text, char from, char to)
{
    for (char& c : text)
        if (c == from)
            c = to;
    return text;
}

} // namespace

SizePair parseResolution(const std::string& text)
{
    // Blanks go first, so "1280 x 720" splits at the first 'x' into 1280 and 720. A non-integer
    // part, a zero, or a value beyond 32 bits gives (0, 0).
    const std::string compact = Zentrel::removeBlanks(text);
    const size_t x = compact.find('x');
    if (x == std::string::npos)
        return {};
    const std::string width = compact.substr(0, x);
    const std::string height = compact.substr(x + 1);
    if (!Zentrel::isIntegerString(width) || !Zentrel::isIntegerString(height))
        return {};
    const long w = std::strtol(width.c_str(), nullptr, 10);
    const long h = std::strtol(height.c_str(), nullptr, 10);
    if (w < 1 || h < 1 || w > 0xFFFFFFFFL || h > 0xFFFFFFFFL)
        return {};
    return {static_cast<uint32_t>(w), static_cast<uint32_t>(h)};
}

size_t findNearestSizeIndex(const SizePair* sizes, size_t count, uint32_t width, uint32_t height)
{
    return findNearestIndex(sizes, count, width, height);
}

std::vector<SizePair> buildWindowedSizeList(uint32_t screenWidth, uint32_t screenHeight)
{
    // A size needs more than 100 pixels to spare each way. On a 1366 x 768 screen, 1280 x 720
    // fails (720 + 100 is not below 768), leaving 800 x 450 and 960 x 540.
    std::vector<SizePair> sizes;
    for (const SizePair& size : kWindowedSizes)
        if (size.width + 100 < screenWidth && size.height + 100 < screenHeight)
            sizes.push_back(size);
    if (sizes.empty())
        sizes.push_back(kWindowedSizes[0]);
    return sizes;
}

OptionsValues readOptionsText(const std::string& text)
{
    OptionsValues values;
    std::vector<std::string> lines;
    Zentrel::splitLines(text, lines);
    // Keys match in any case, with blanks removed. Lines without '=' and unknown keys are skipped.
    // A later line overrides an earlier one for the same setting, except where its volume is
    // invalid. Bindings accumulate in order.
    for (const std::string& raw : lines)
    {
        const std::string line = Zentrel::removeBlanks(raw);
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (Zentrel::equalsNoCaseString(key, "fullScreenRes"))
            values.fullScreenRes = parseResolution(value);
        else if (Zentrel::equalsNoCaseString(key, "windowedRes"))
            values.windowedRes = parseResolution(value);
        else if (Zentrel::equalsNoCaseString(key, "windowed"))
            values.windowed = Zentrel::equalsNoCaseString(value, "true");
        else if (Zentrel::equalsNoCaseString(key, "musicVol"))
        {
            if (auto volume = readVolume(value))
                values.musicVolume = volume;
        }
        else if (Zentrel::equalsNoCaseString(key, "sfxVol"))
        {
            if (auto volume = readVolume(value))
                values.sfxVolume = volume;
        }
        else if (key.size() >= 12 && Zentrel::equalsNoCaseString(key.substr(0, 12), "control_key_"))
            values.bindings.push_back({key.substr(12), replaceAll(value, '_', ' ')});
    }
    return values;
}

std::string writeOptionsText(const OptionsToWrite& options)
{
    std::string text;
    // No full-screen line is written when width is 0, so reading the text back leaves
    // fullScreenRes at (0, 0).
    if (options.fullScreenMode.width != 0)
        Zentrel::appendFormat(text, "fullScreenRes = %u x %u\r\n", options.fullScreenMode.width,
                              options.fullScreenMode.height);
    Zentrel::appendFormat(text, "windowedRes = %u x %u\r\n", options.windowedSize.width, options.windowedSize.height);
    Zentrel::appendFormat(text, "windowed = %s\r\n", options.windowed ? "true" : "false");
    // Volumes go out as percentages with two decimals, so 0.75 is written as 75.00.
    Zentrel::appendFormat(text, "musicVol = %.02f\r\n", double(options.musicVolume * 100.0f));
    Zentrel::appendFormat(text, "sfxVol = %.02f\r\n", double(options.sfxVolume * 100.0f));
    for (const OptionsToWrite::Binding& binding : options.bindings)
        Zentrel::appendFormat(text, "control_key_%s = %s\r\n", binding.control,
                              replaceAll(binding.keyName, ' ', '_').c_str());
    return text;
}
