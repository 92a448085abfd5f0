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
    if (aEnds && bStarts)
        return a + b.substr(1);
    if (!aEnds && !bStarts)
        return a + "/" + b;
    return a + b;
}

std::string getExecutablePath()
{
    return platform::executablePath();
}

std::string directoryOf(const std::string& path)
{
    const size_t at = path.find_last_of("/\\");
    if (at == std::string::npos)
        return std::string();
    return path.substr(0, at);
}

std::string getExecutableDirectory()
{
    return directoryOf(getExecutablePath());
}

} // namespace Zentrel
