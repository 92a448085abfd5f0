/*
 * Reads and sets process environment variables through the platform layer. A lookup fills a local
 * string first, so the caller's value stays as it was when the variable is missing.
 */
#include "engine/Core/Environment.h"
#include "engine/Core/Exception.h"
#include "platform/Env.h"

#include <cerrno>

namespace Zentrel
{

bool getEnvironmentVariable(const char* name, std::string& value)
{
    std::string found;
    if (!platform::getEnv(name, found))
        return false;
    value = std::move(found);
    return true;
}

std::string getEnvironmentVariable(const char* name, const char* defaultValue)
{
    std::string value;
    if (getEnvironmentVariable(name, value))
        return value;
    // A null default gives an empty string.
    return defaultValue ? defaultValue : "";
}

std::string getEnvironmentVariable(const char* name, const std::string& defaultValue)
{
    std::string value;
    return getEnvironmentVariable(name, value) ? value : defaultValue;
}

void setEnvironmentVariable(const char* name, const char* value)
{
    if (!platform::setEnv(name, value))
        throwExceptionf("SetEnvironmentVariable() failed - %s", win32ErrorMessage(EINVAL).c_str());
}

} // namespace Zentrel
