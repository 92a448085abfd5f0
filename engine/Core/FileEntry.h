// One named file's bytes as the file handles see them: an entry of a loaded volume's
// table of contents, or a file read whole from the data library or the disk.
#pragma once

#include <cstdint>

namespace Zentrel
{

struct FileEntry
{
    uint32_t hash = 0;
    const char* name = ""; // NUL-terminated; "" when the volume stores no name
    const uint8_t* data = nullptr;
    uint32_t handleCount = 0;
    uint32_t length = 0;
};

} // namespace Zentrel
