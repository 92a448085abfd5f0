// Environment variables of the process (UTF-8).
#pragma once

#include <string>

namespace Zentrel
{

// True and the value (replacing the contents of `value`) when the variable exists.
bool getEnvironmentVariable(const char* name, std::string& value);
// The value, or the default when the variable does not exist.
std::string getEnvironmentVariable(const char* name, const char* defaultValue);
std::string getEnvironmentVariable(const char* name, const std::string& defaultValue);
// Sets a variable, or removes it when the value is null. Raises
// "SetEnvironmentVariable() failed - %s" for a name the system refuses.
void setEnvironmentVariable(const char* name, const char* value);

} // namespace Zentrel
