// The process environment.
#pragma once

#include <string>

namespace platform
{

// True and the value when the variable exists.
bool getEnv(const char* name, std::string& value);
// Sets or (with a null value) removes a variable; false on failure.
bool setEnv(const char* name, const char* value);

} // namespace platform
