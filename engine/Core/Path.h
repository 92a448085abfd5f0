// Paths: existence tests, joining and the program's own location. Both '/' and '\\'
// separate components.
#pragma once

#include <string>
#include <string_view>

namespace Zentrel
{

bool fileExists(const std::string& path);
bool directoryExists(const std::string& path);

// Exactly one separator between the parts; an empty part gives the other.
std::string joinPath(const std::string& a, const std::string& b);

// Whether a file name read from a data file stays inside the data directory once
// joined to it: false for an absolute name (a leading separator) and for a name
// with a ".." component.
bool isSafeDataName(std::string_view name);

std::string getExecutablePath();
std::string getExecutableDirectory();
// The path without its last component and the separator before it.
std::string directoryOf(const std::string& path);

} // namespace Zentrel
