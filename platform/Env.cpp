/*
 * Takes one mutex around every read and change of the process environment, and hands that mutex to
 * code that calls libraries which read the environment themselves.
 */
#include "platform/Env.h"

#include <cstdlib>
#include <mutex>

namespace platform
{
namespace
{

// getenv and setenv are not safe against each other.
std::mutex g_environmentLock;

} // namespace

std::mutex& environmentLock()
{
    return g_environmentLock;
}

bool getEnv(const char* name, std::string& value)
{
    std::lock_guard<std::mutex> lock(g_environmentLock);
    const char* found = std::getenv(name);
    if (!found)
        return false;
    value = found;
    return true;
}

bool setEnv(const char* name, const char* value)
{
    std::lock_guard<std::mutex> lock(g_environmentLock);
    // A null value unsets the variable; the 1 lets setenv overwrite an existing one.
    return (value ? setenv(name, value, 1) : unsetenv(name)) == 0;
}

} // namespace platform
