/*
 * Keeps the fuzz targets in a map keyed by the stem of each target's source file, filled by
 * registerEntry and registerSeeds from the static initializers the header's macros emit, in either
 * order. runInput swallows only the engine's two data errors, and inputFile gives path-based
 * readers a file holding the input.
 */
#include "tests/fuzz/FuzzTarget.h"

#include "engine/Core/Exception.h"
#include "engine/Core/NumericCast.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

namespace zentrel_fuzz
{
namespace
{

std::map<std::string, Target>& registry()
{
    // Function-local so the map exists before any static initializer in another source registers
    // into it.
    static std::map<std::string, Target> instance;
    return instance;
}

// "tests/fuzz/targets/anim.cpp" -> "anim".
std::string formatOf(const char* file)
{
    return std::filesystem::path(file).stem().string();
}

} // namespace

void runInput(Entry entry, const uint8_t* data, size_t size)
{
    try
    {
        entry(data, size);
    }
    catch (const Zentrel::Exception&)
    {
    }
    catch (const Zentrel::positive_overflow&)
    {
    }
}

std::vector<Target> targets()
{
    std::vector<Target> all;
    for (const auto& [format, target] : registry())
        all.push_back(target);
    return all;
}

bool registerEntry(const char* file, Entry entry)
{
    // operator[] makes the target on first use, so entry and seeds fill one record whichever
    // registers first.
    Target& target = registry()[formatOf(file)];
    target.format = formatOf(file);
    target.entry = entry;
    return true;
}

bool registerSeeds(const char* file, Seeds seeds)
{
    Target& target = registry()[formatOf(file)];
    target.format = formatOf(file);
    target.seeds = seeds;
    return true;
}

std::string inputFile(const char* format, const uint8_t* data, size_t size)
{
    // Drawn once per process, so separate processes use different paths.
    static const std::string stamp = std::to_string(std::random_device()());
    const std::string path =
        (std::filesystem::temp_directory_path() / ("zentrel-fuzz-" + stamp + "-" + format)).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

} // namespace zentrel_fuzz
