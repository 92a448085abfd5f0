// The resource tool: lists and extracts the files of a volume or a data library, and
// packs a folder into a volume; it describes picture resources (PictureCommands.h).
//   resource-tool list FILE
//   resource-tool extract FILE DIR
//   resource-tool pack DIR FILE
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace resource_tool
{

// Runs one command; returns the process exit status (0 success, 1 failure, 2 usage).
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace resource_tool
