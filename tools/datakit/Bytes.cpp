/*
 * Whole-file binary I/O for the data writers: writeFileBytes truncates the file and writes the
 * buffer in one call, and readFileBytes replaces the buffer with every byte of the file.
 */
#include "tools/datakit/Bytes.h"

#include <fstream>
#include <iterator>

namespace datakit
{

bool writeFileBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bool(out);
}

bool readFileBytes(const std::string& path, Bytes& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // The stream reaches end-of-file here, which sets eof and fail but not bad, so only bad()
    // counts as a read failure.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace datakit
