// The process environment.
#pragma once

#include <mutex>
#include <string>

namespace platform
{

// True and the value when the variable exists.
bool getEnv(const char* name, std::string& value);
// Sets or (with a null value) removes a variable; false on failure.
bool setEnv(const char* name, const char* value);

// Libraries we call (SDL reads its hints from the environment) may read variables on any
// thread, and the C library's getenv is not safe against setenv. Code that calls such a
// library off the main thread holds this lock around the call; setEnv always takes it.
std::mutex& environmentLock();

} // namespace platform
