// Writes scene files (".SCN"): one line per entry, each ended by "\r\n", with a last
// empty line so that the file's final byte (never read) is not part of a line.
#pragma once

#include <string>
#include <vector>

namespace datakit
{

// Raises when a line holds a carriage return or a line feed, or is empty (an empty
// line ends the file for the reader).
std::string writeScene(const std::vector<std::string>& lines);

} // namespace datakit
