// The resource tool's commands for text sheets and fonts:
//   resource-tool info FILE              a sheet's columns and rows, or a font's glyphs and metrics
//   resource-tool text FILE KEY COLUMN   one string of a sheet, as the engine looks it up
//   resource-tool make-text TABLE FILE   a sheet from a tab-separated table
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace resource_tool
{

// Runs the command when it is one of these; `handled` tells whether it was. Returns
// the exit status; failures raise.
int runTextCommand(const std::vector<std::string>& args, std::ostream& out, bool& handled);

extern const char* const kTextUsage;

} // namespace resource_tool
