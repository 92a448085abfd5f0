/*
 * Implements the file stream over the platform's integer file handles, plus the whole-file text
 * helpers. Reads and writes are split into pieces of at most kPiece bytes. Each failing platform
 * call raises with the text of the last platform error. readAll opens a stream and hands it to
 * readText, which drops a leading byte-order mark; both writers put one in front only when some
 * byte has its high bit set.
 */
#include "engine/Core/Exception.h"
#include "engine/Core/File.h"
#include "engine/Core/NumericCast.h"
#include "platform/File.h"

#include <algorithm>

namespace Zentrel
{
namespace
{

// 2^30 bytes, the most passed to one platform read or write.
constexpr size_t kPiece = 0x40000000;

std::string lastError()
{
    std::string text;
    return lastErrorMessage(text);
}

} // namespace

bool File::Stream::tryOpen(const std::string& path)
{
    const int file = platform::openFileForReading(path);
    if (file == platform::kInvalidFile)
        return false;
    close();
    m_file = file;
    return true;
}

void File::Stream::open(const std::string& path)
{
    if (!tryOpen(path))
        throwExceptionf("Could not open file \"%s\" - %s", path.c_str(), lastError().c_str());
}

void File::Stream::create(const std::string& path)
{
    const int file = platform::createFile(path);
    // The failure raises before close, so the old file stays open.
    if (file == platform::kInvalidFile)
        throwExceptionf("Could not create file \"%s\" - %s", path.c_str(), lastError().c_str());
    close();
    m_file = file;
}

size_t File::Stream::read(void* buffer, size_t count)
{
    size_t done = 0;
    while (done < count)
    {
        const size_t piece = std::min(count - done, kPiece);
        const int64_t n = platform::readFile(m_file, static_cast<char*>(buffer) + done, piece);
        if (n < 0)
            throwExceptionf("::ReadFile() failed - %s", lastError().c_str());
        done += static_cast<size_t>(n);
        // A short piece means end of file and ends the loop; asking for 100 bytes with 40 left
        // returns 40.
        if (static_cast<size_t>(n) < piece)
            break;
    }
    return done;
}

void File::Stream::write(const void* buffer, size_t count)
{
    size_t done = 0;
    while (done < count)
    {
        const size_t piece = std::min(count - done, kPiece);
        // A partial write counts as a failure; the rest is not retried.
        if (platform::writeFile(m_file, static_cast<const char*>(buffer) + done, piece) != int64_t(piece))
            throwExceptionf("::WriteFile() failed - %s", lastError().c_str());
        done += piece;
    }
}

void File::Stream::seek(uint64_t position)
{
    uint64_t result = 0;
    if (!platform::seekFile(m_file, position, result))
        throwExceptionf("::SetFilePointerEx() failed! - %s", lastError().c_str());
    // A call that succeeds but lands elsewhere raises as well.
    if (result != position)
        throwException("::SetFilePointerEx() failed to set expected position");
}

uint64_t File::Stream::size() const
{
    if (m_file < 0)
        throwException("File::Stream::size() failed - file not open");
    uint64_t size = 0;
    if (!platform::getFileSize(m_file, size))
        throwExceptionf("::GetFileSizeEx() failed! - %s", lastError().c_str());
    return size;
}

void File::Stream::close()
{
    if (m_file >= 0)
    {
        platform::closeFile(m_file);
        m_file = -1;
    }
}

void File::readText(const std::string& path, Stream& stream, std::string& out)
{
    uint32_t remaining = numericCastU32(stream.size());
    // Only files of more than three bytes are checked for the mark; shorter ones are read whole as
    // they are. The three bytes are kept when they are not the mark.
    if (remaining > 3)
    {
        char head[3];
        if (stream.read(head, 3) != 3)
            throwExceptionf("Unexpected eof reading file \"%s\"", path.c_str());
        if (!(uint8_t(head[0]) == 0xEF && uint8_t(head[1]) == 0xBB && uint8_t(head[2]) == 0xBF))
            out.append(head, 3);
        remaining -= 3;
    }
    // Bytes go straight into the grown string; on a short read it is cut back to what arrived, so
    // out holds the partial text when the exception leaves.
    const size_t start = out.size();
    out.resize(start + remaining);
    const size_t got = stream.read(out.data() + start, remaining);
    if (got != remaining)
    {
        out.resize(start + got);
        throwExceptionf("Unexpected eof reading file \"%s\"", path.c_str());
    }
}

bool File::readAll(const std::string& path, std::string& out)
{
    Stream stream;
    if (!stream.tryOpen(path))
        return false;
    readText(path, stream, out);
    return true;
}

void File::writeAll(const std::string& path, const std::string& data)
{
    Stream stream;
    stream.create(path);
    // For example "abc" is written as three bytes, while text with any byte of 0x80 or above gets
    // the three-byte mark first.
    const bool wide = std::any_of(data.begin(), data.end(), [](char c) { return uint8_t(c) >= 0x80; });
    if (wide)
        stream.write("\xEF\xBB\xBF", 3);
    stream.write(data.data(), data.size());
}

void File::writeAllAtomically(const std::string& path, const std::string& data)
{
    const bool wide = std::any_of(data.begin(), data.end(), [](char c) { return uint8_t(c) >= 0x80; });
    // Mark and text are joined in memory so the platform writes them in one replace of the
    // resolved path.
    const std::string bytes = wide ? "\xEF\xBB\xBF" + data : data;
    if (!platform::writeFileAtomically(platform::resolvePath(path), bytes.data(), bytes.size()))
        throwExceptionf("Could not write file \"%s\" - %s", path.c_str(), lastError().c_str());
}

} // namespace Zentrel
