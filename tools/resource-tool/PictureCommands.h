// The resource tool's command for picture resources:
//   resource-tool info FILE.texture|FILE.image|FILE.anim [CLIP...]
// prints what the engine's loader reads from the file: sizes, pixel formats, levels,
// atlas pages, meshes, clips (by name hash; names given after the file are looked
// up as the engine looks them up) and frames.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace resource_tool
{

// Runs the command when it is one of these; `handled` tells whether it was.
// Returns the exit status; a damaged file raises.
int runPictureCommand(const std::vector<std::string>& args, std::ostream& out, bool& handled);

extern const char* const kPictureUsage;

} // namespace resource_tool
