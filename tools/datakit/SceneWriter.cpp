/*
 * Joins scene lines into one text, each ended by CRLF, refusing empty lines and lines holding CR
 * or LF, then adds one empty closing line.
 */
#include "tools/datakit/SceneWriter.h"

#include <stdexcept>

namespace datakit
{

std::string writeScene(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
    {
        if (line.empty())
            throw std::invalid_argument("scene line is empty");
        if (line.find_first_of("\r\n") != std::string::npos)
            throw std::invalid_argument("scene line holds a line break: " + line);
        out += line;
        out += "\r\n";
    }
    out += "\r\n";
    return out;
}

} // namespace datakit
