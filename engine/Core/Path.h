// Paths: existence tests, joining and the program's own location. Both '/' and '\\'
// separate components.
#pragma once

#include <string>

namespace Zentrel
{

bool fileExists(const std::string& path);
bool directoryExists(const std::string& path);

// Exactly one separator between the parts; an empty part gives the other.
std::string joinPath(const std::string& a, const std::string& b);

std::string getExecutablePath();
std::string getExecutableDirectory();
// The path without its last component and the separator before it.
std::string directoryOf(const std::string& path);

} // namespace Zentrel
