/*
 * Path helpers built on the platform file layer, plus the overflow thrower declared in
 * NumericCast.h.
 */
#include "engine/Core/Path.h"

#include "engine/Core/Exception.h"
#include "engine/Core/NumericCast.h"
#include "platform/File.h"

namespace Zentrel
{
namespace
{

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

} // namespace

void raisePositiveOverflow()
{
    // The throw hook is called with the error before it is thrown.
    const positive_overflow error;
    callThrowHook(error);
    throw error;
}

bool fileExists(const std::string& path)
{
    return !path.empty() && platform::isFile(path);
}

bool directoryExists(const std::string& path)
{
    return !path.empty() && platform::isDirectory(path);
}

std::string joinPath(const std::string& a, const std::string& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    const bool aEnds = isSeparator(a.back());
    const bool bStarts = isSeparator(b.front());
    // Example: "a/" and "/b" give "a/b", and "a" and "b" also give "a/b".
    if (aEnds && bStarts)
        return a + b.substr(1);
    if (!aEnds && !bStarts)
        return a + "/" + b;
    return a + b;
}

bool isSafeDataName(std::string_view name)
{
    if (!name.empty() && isSeparator(name.front()))
        return false;
    size_t start = 0;
    // The test is <= so that the component after a trailing separator is checked too; "x/.."
    // splits into "x" and ".." and is refused.
    while (start <= name.size())
    {
        size_t end = start;
        while (end < name.size() && !isSeparator(name[end]))
            ++end;
        if (name.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::string getExecutablePath()
{
    return platform::executablePath();
}

std::string directoryOf(const std::string& path)
{
    const size_t at = path.find_last_of("/\\");
    // A name with no separator has no directory, and "/f" also gives an empty string.
    if (at == std::string::npos)
        return std::string();
    return path.substr(0, at);
}

std::string getExecutableDirectory()
{
    return directoryOf(getExecutablePath());
}

} // namespace Zentrel
