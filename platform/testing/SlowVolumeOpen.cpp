// A library a test preloads into the program (LD_PRELOAD) to make its volumes slow to
// load, as a busy machine or a slow disk does: every open of a file whose name ends in
// ".vol" first waits ZENTREL_TEST_SLOW_OPEN_MS milliseconds and says so on standard
// error ("slow open: NAME"), so that the test sees the waits happened. Nothing else
// changes; without the variable it only passes the calls on.

// The fortified headers define open themselves.
#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace
{

using OpenFunction = int (*)(const char*, int, ...);

bool endsWith(const char* text, const char* end)
{
    const size_t length = std::strlen(text);
    const size_t endLength = std::strlen(end);
    return length >= endLength && std::strcmp(text + length - endLength, end) == 0;
}

void waitBeforeOpening(const char* path)
{
    const char* delay = std::getenv("ZENTREL_TEST_SLOW_OPEN_MS");
    if (!delay || !path || !endsWith(path, ".vol"))
        return;
    const long milliseconds = std::strtol(delay, nullptr, 10);
    if (milliseconds <= 0)
        return;
    const int savedErrno = errno;
    // One write, so that lines of two threads never mix.
    char line[512];
    const int length = std::snprintf(line, sizeof line, "slow open: %s\n", path);
    if (length > 0)
    {
        [[maybe_unused]] const ssize_t written =
            ::write(STDERR_FILENO, line, std::min(size_t(length), sizeof line - 1));
    }
    timespec wait{milliseconds / 1000, (milliseconds % 1000) * 1000000};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR)
    {
    }
    errno = savedErrno;
}

} // namespace

extern "C" int open(const char* path, int flags, ...)
{
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE))
    {
        va_list arguments;
        va_start(arguments, flags);
        mode = mode_t(va_arg(arguments, int));
        va_end(arguments);
    }
    waitBeforeOpening(path);
    static const auto next = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "open"));
    if (!next)
    {
        errno = ENOSYS;
        return -1;
    }
    return next(path, flags, mode);
}

// On 64-bit Linux the large-file open is the same call.
extern "C" int open64(const char* path, int flags, ...) __attribute__((alias("open")));
