/*
 * Implements the file layer over POSIX calls: opening or testing by name first passes the path
 * through resolvePath, which turns backslashes into slashes and, when the exact path is missing,
 * matches each component against its directory listing without regard to letter case. Reads and
 * writes go through transferAll, which loops until the whole count has moved and retries
 * interrupted calls. writeFileAtomically writes a mkstemp temporary beside the target and renames
 * it over, and isAtomicWriteTemporary and canCreateFileIn use the same naming. The program's own
 * path can be replaced under a mutex.
 */
#include "platform/File.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform
{
namespace
{

std::mutex g_exeLock;
std::string g_exeOverride;

// What a temporary of writeFileAtomically adds to its target's name, before the six
// letters that make it unique.
constexpr const char* kTemporaryMark = ".tmp-";

// Makes a new file named after the path, the mark and six letters; its descriptor, or
// -1. The name made is left in name, zero-terminated.
int makeTemporaryFor(const std::string& path, std::vector<char>& name)
{
    // mkstemp needs the template to end in exactly six X characters, which it overwrites in place;
    // hence the writable, zero-terminated copy kept in name.
    const std::string pattern = path + kTemporaryMark + "XXXXXX";
    name.assign(pattern.begin(), pattern.end());
    name.push_back('\0');
    return mkstemp(name.data());
}

char foldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Compares a counted string with a zero-terminated one, folding ASCII letters only; equal only
// when both end together, so "Maps" matches "maps" but not "mapsx".
bool equalsFolded(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
    {
        if (foldCase(a[i]) != foldCase(b[i]))
            return false;
    }
    return i == a.size() && b[i] == 0;
}

bool pathExists(const std::string& path)
{
    struct stat info;
    // lstat rather than stat, so a symbolic link counts as present even when it points nowhere.
    return ::lstat(path.c_str(), &info) == 0;
}

// The entry of the directory whose name equals the component regardless of case;
// the smallest such name when there are several, so the choice is stable.
bool findFolded(const std::string& directory, const std::string& component, std::string& found)
{
    // An empty directory means the working directory; resolvePath passes its result so far, which
    // ends in '/' after the first component.
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (!dir)
        return false;
    bool any = false;
    while (const dirent* entry = ::readdir(dir))
    {
        // The second test keeps the smallest matching name in byte order, so with "Maps" and
        // "maps" both present "Maps" wins whatever the listing order.
        if (equalsFolded(component, entry->d_name) && (!any || found > entry->d_name))
        {
            found = entry->d_name;
            any = true;
        }
    }
    ::closedir(dir);
    return any;
}

} // namespace

std::string resolvePath(const std::string& path)
{
    std::string normal = path;
    std::replace(normal.begin(), normal.end(), '\\', '/');
    // The exact path is tried first, so the component walk below runs only for paths that are
    // missing; an empty path comes back empty.
    if (normal.empty() || pathExists(normal))
        return normal;

    std::string result;
    size_t pos = 0;
    if (normal[0] == '/')
    {
        result = "/";
        pos = 1;
    }
    // Once a component is not found, matching stays false and every later component is kept as
    // given, since there is no real directory below it to list.
    bool matching = true;
    // The "<=" lets the final component, or the empty one after a trailing slash, be handled.
    // Example: "Data//x/" gives components "Data", "", "x" and "", and the result keeps both the
    // doubled and the trailing slash.
    while (pos <= normal.size())
    {
        size_t end = normal.find('/', pos);
        if (end == std::string::npos)
            end = normal.size();
        const std::string component = normal.substr(pos, end - pos);
        const bool last = end == normal.size();
        if (!component.empty())
        {
            std::string name = component;
            std::string candidate = result + component;
            // "." and ".." are kept literally, and a component whose exact spelling already exists
            // under the result so far is kept without listing the directory.
            if (matching && component != "." && component != ".." && !pathExists(candidate))
            {
                std::string found;
                if (findFolded(result, component, found))
                    name = found;
                else
                    matching = false;
            }
            result += name;
        }
        // A separator follows every component but the last, empty ones included, so the input's
        // separators survive unchanged.
        if (!last)
            result += '/';
        pos = end + 1;
    }
    return result;
}

int openFileForReading(const std::string& path)
{
    const std::string resolved = resolvePath(path);
    int file;
    // open is repeated for as long as a signal interrupts it.
    do
        file = ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
    while (file < 0 && errno == EINTR);
    if (file < 0)
        return kInvalidFile;
    struct stat info;
    // POSIX lets a directory be opened read-only, so it is refused here: the descriptor is closed
    // and errno set to EISDIR.
    if (::fstat(file, &info) != 0 || S_ISDIR(info.st_mode))
    {
        ::close(file);
        errno = EISDIR;
        return kInvalidFile;
    }
    return file;
}

int createFile(const std::string& path)
{
    const std::string resolved = resolvePath(path);
    int file;
    // The 0644 permissions apply only when the file is newly created, and the process umask can
    // narrow them.
    do
        file = ::open(resolved.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    while (file < 0 && errno == EINTR);
    return file < 0 ? kInvalidFile : file;
}

void closeFile(int file)
{
    if (file >= 0)
        ::close(file);
}

namespace
{

// Repeats step(done) until count bytes have moved, retrying interrupted calls. A step
// that moves nothing ends a read early (the end of the file) and fails a write.
template <typename Step>
int64_t transferAll(size_t count, bool reading, Step step)
{
    // Reading 100 bytes from a 40-byte file: the first step moves 40, the next returns 0, and 40
    // is returned. A count of 0 returns 0 without any call.
    size_t done = 0;
    while (done < count)
    {
        const ssize_t n = step(done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
        {
            if (reading)
                break;
            errno = EIO;
            return -1;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

} // namespace

int64_t readFile(int file, void* buffer, size_t count)
{
    return transferAll(count, true,
                       [&](size_t done)
                       { return ::read(file, static_cast<char*>(buffer) + done, count - done); });
}

int64_t readFileAt(int file, void* buffer, size_t count, uint64_t position)
{
    // Each step reads at the position plus what has already moved, since pread leaves the
    // descriptor's own position untouched.
    return transferAll(count, true,
                       [&](size_t done)
                       {
                           return ::pread(file, static_cast<char*>(buffer) + done, count - done,
                                          static_cast<off_t>(position + done));
                       });
}

int64_t writeFile(int file, const void* buffer, size_t count)
{
    return transferAll(count, false,
                       [&](size_t done)
                       { return ::write(file, static_cast<const char*>(buffer) + done, count - done); });
}

bool writeFileAtomically(const std::string& path, const void* data, size_t size)
{
    // The temporary sits beside the target so that the rename never crosses devices;
    // its name starts with the target's, so a stray one is easy to recognise.
    std::vector<char> name;
    // The path is used as given here, not passed through resolvePath.
    const int fd = makeTemporaryFor(path, name);
    if (fd < 0)
        return false;
    // fsync comes before the rename so the data is on disk before the target's name points at it.
    bool ok = writeFile(fd, data, size) == static_cast<int64_t>(size) && fsync(fd) == 0;
    // close runs whatever happened before, and its own failure also fails the whole write.
    ok = (::close(fd) == 0) && ok;
    // mkstemp creates the file readable and writable by its owner only; the chmod gives it the
    // 0644 that createFile uses.
    if (ok && chmod(name.data(), 0644) != 0)
        ok = false;
    if (ok && std::rename(name.data(), path.c_str()) != 0)
        ok = false;
    if (!ok)
    {
        ::unlink(name.data());
        return false;
    }
    // The new directory entry itself is made durable too.
    const size_t slash = path.rfind('/');
    // With a slash the directory is everything up to and including it, e.g. "saves/" for
    // "saves/slot1"; a bare name uses ".". Failures from here on are ignored, as the rename has
    // already succeeded.
    const std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0)
    {
        fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool isAtomicWriteTemporary(const std::string& name)
{
    const size_t mark = std::strlen(kTemporaryMark);
    constexpr size_t kUnique = 6; // the letters mkstemp fills in
    // At least one character must come before the mark. Example: "save.dat.tmp-a1B2c3" has 19
    // characters, the mark at 8 and the six letters at 13 to 18. Names holding a '/' are refused,
    // so only bare file names match.
    if (name.size() <= mark + kUnique || name.find('/') != std::string::npos)
        return false;
    const size_t at = name.size() - kUnique - mark;
    if (name.compare(at, mark, kTemporaryMark) != 0)
        return false;
    for (size_t i = name.size() - kUnique; i < name.size(); ++i)
    {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

bool canCreateFileIn(const std::string& folder)
{
    std::string base = folder;
    if (base.empty() || base.back() != '/')
        base += '/';
    std::vector<char> name;
    // The template becomes "folder/write-check.tmp-XXXXXX"; when mkstemp fails its errno is left
    // as the reason.
    const int fd = makeTemporaryFor(base + "write-check", name);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(name.data());
    return true;
}

bool seekFile(int file, uint64_t position, uint64_t& result)
{
    const off_t at = ::lseek(file, static_cast<off_t>(position), SEEK_SET);
    if (at < 0)
        return false;
    result = static_cast<uint64_t>(at);
    return true;
}

bool getFileSize(int file, uint64_t& size)
{
    struct stat info;
    if (::fstat(file, &info) != 0)
        return false;
    size = static_cast<uint64_t>(info.st_size);
    return true;
}

bool isFile(const std::string& path)
{
    struct stat info;
    return ::stat(resolvePath(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool isDirectory(const std::string& path)
{
    struct stat info;
    return ::stat(resolvePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string currentDirectory()
{
    // A working directory longer than the buffer makes getcwd fail, which gives the empty string.
    std::vector<char> buffer(4096);
    if (!::getcwd(buffer.data(), buffer.size()))
        return std::string();
    return std::string(buffer.data());
}

std::string executablePath()
{
    {
        // The inner scope releases the lock before readlink runs.
        std::lock_guard<std::mutex> lock(g_exeLock);
        if (!g_exeOverride.empty())
            return g_exeOverride;
    }
    std::vector<char> buffer(4096);
    // readlink does not zero-terminate, hence the string built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n <= 0)
        return std::string();
    return std::string(buffer.data(), static_cast<size_t>(n));
}

void setExecutablePathOverride(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_exeLock);
    g_exeOverride = path;
}

} // namespace platform
