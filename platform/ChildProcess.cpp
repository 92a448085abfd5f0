/*
 * Runs a program to its end with posix_spawn, capturing its standard output and standard error
 * through two close-on-exec pipes and giving it /dev/null as input. The child's environment is
 * built from ours under the environment lock, minus the removed names and with the set ones
 * appended. After the spawn the parent closes its copies of the write ends. A poll loop then
 * drains both pipes and checks for the child's end until both pipes close and the child is reaped,
 * or the deadline passes and the whole process group is killed.
 */
#include "platform/ChildProcess.h"

#include "platform/Env.h"

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform
{
namespace
{

using Clock = std::chrono::steady_clock;

// Our environment with the options' changes, as "NAME=value" texts.
std::vector<std::string> childEnvironment(const ChildProcessOptions& options)
{
    // True for an entry whose name (the text before the first '=', or the whole entry when it has
    // none) is removed or set by the options, so a set variable replaces ours rather than
    // appearing twice.
    auto replaced = [&options](const std::string& entry) {
        const std::string name = entry.substr(0, entry.find('='));
        for (const std::string& removed : options.removeEnvironment)
            if (removed == name)
                return true;
        for (const auto& [setName, value] : options.setEnvironment)
            if (setName == name)
                return true;
        return false;
    };
    std::vector<std::string> entries;
    {
        // Held so that a setEnv on another thread cannot change environ while it is being walked.
        const std::lock_guard<std::mutex> lock(environmentLock());
        for (char** entry = environ; entry && *entry; ++entry)
            if (!replaced(*entry))
                entries.emplace_back(*entry);
    }
    // Set variables follow our kept ones; a name listed twice in setEnvironment is passed twice.
    for (const auto& [name, value] : options.setEnvironment)
        entries.push_back(name + "=" + value);
    return entries;
}

// The pointers point into the strings and end in the null that argv and envp need, so they stay
// valid only while texts lives unchanged.
std::vector<char*> pointersOf(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Resetting to -1 makes a second close, including the one in the Fds destructor, do nothing.
void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Every descriptor the run opens, closed by the destructor on each return path; -1 marks one never
// opened or already closed.
struct Fds
{
    int outRead = -1, outWrite = -1, errRead = -1, errWrite = -1, input = -1, exited = -1;
    ~Fds()
    {
        for (int* fd : {&outRead, &outWrite, &errRead, &errWrite, &input, &exited})
            closeFd(*fd);
    }
};

// Reads what the pipe holds into the text; closes it at its end.
void drain(int& fd, std::string& out)
{
    // One read per readable event, so a pipe holding 10000 bytes is emptied over three passes of
    // the loop. End of file, or an error other than EINTR or EAGAIN, closes the descriptor, which
    // then drops out of the poll set.
    char buffer[4096];
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count > 0)
        out.append(buffer, static_cast<size_t>(count));
    else if (count == 0 || (errno != EINTR && errno != EAGAIN))
        closeFd(fd);
}

void recordStatus(int status, ChildProcessResult& result)
{
    // A normal end records the exit code and a signal records the signal number; the other field
    // keeps its default.
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
}

// Without block, a child still running makes waitpid return 0 and this returns false; the result
// is true only once the child has ended and its status is recorded.
bool reap(pid_t pid, bool block, ChildProcessResult& result)
{
    int status = 0;
    pid_t done;
    do
        done = ::waitpid(pid, &status, block ? 0 : WNOHANG);
    while (done < 0 && errno == EINTR);
    if (done != pid)
        return false;
    recordStatus(status, result);
    return true;
}

} // namespace

ChildProcessResult runChildProcess(const ChildProcessOptions& options)
{
    ChildProcessResult result;
    Fds fds;
    int outPipe[2];
    int errPipe[2];
    // O_CLOEXEC keeps the pipe ends out of the child except through the dup2 actions below, whose
    // copies on descriptors 0 to 2 do not carry the flag.
    if (::pipe2(outPipe, O_CLOEXEC) != 0)
    {
        result.startError = std::string("pipe: ") + std::strerror(errno);
        return result;
    }
    fds.outRead = outPipe[0];
    fds.outWrite = outPipe[1];
    if (::pipe2(errPipe, O_CLOEXEC) != 0)
    {
        result.startError = std::string("pipe: ") + std::strerror(errno);
        return result;
    }
    fds.errRead = errPipe[0];
    fds.errWrite = errPipe[1];
    // If /dev/null cannot be opened, no dup2 is added and the child inherits our standard input.
    fds.input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (fds.input >= 0)
        posix_spawn_file_actions_adddup2(&actions, fds.input, 0);
    posix_spawn_file_actions_adddup2(&actions, fds.outWrite, 1);
    posix_spawn_file_actions_adddup2(&actions, fds.errWrite, 2);
    if (!options.workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());

    // Its own process group, the usual signal handling and nothing blocked.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    // Group 0 makes the child lead a new group whose id is its pid, which is what kill(-pid)
    // targets later.
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t defaults;
    sigemptyset(&defaults);
    // Signals this process ignores would otherwise stay ignored in the child; these are reset to
    // their default actions.
    for (int signal : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGALRM})
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);

    // argv[0] is the program path itself.
    std::vector<std::string> argumentTexts{options.program};
    argumentTexts.insert(argumentTexts.end(), options.arguments.begin(), options.arguments.end());
    std::vector<std::string> environmentTexts = childEnvironment(options);
    std::vector<char*> argv = pointersOf(argumentTexts);
    std::vector<char*> envp = pointersOf(environmentTexts);

    pid_t pid = -1;
    // posix_spawn reports failure through its return value, not through errno.
    const int spawned = ::posix_spawn(&pid, options.program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0)
    {
        result.startError = options.program + ": " + std::strerror(spawned);
        return result;
    }
    result.started = true;
    // The parent's write ends must close, or the pipes would never reach end of file after the
    // child exits.
    closeFd(fds.outWrite);
    closeFd(fds.errWrite);
    closeFd(fds.input);

    // A descriptor that becomes readable when the child ends; without one the loop
    // looks for the child's end every few milliseconds.
    fds.exited = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    // A timeoutMs of 0 puts the deadline at the current time, so the loop breaks at once and the
    // child is killed as timed out.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(options.timeoutMs);
    bool ended = false;
    while (!ended || fds.outRead >= 0 || fds.errRead >= 0)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            break;
        pollfd polled[3];
        nfds_t count = 0;
        // Once the child is reaped its pidfd is left out, since it stays readable and would make
        // every poll return at once.
        for (int fd : {fds.outRead, fds.errRead, ended ? -1 : fds.exited})
            if (fd >= 0)
                polled[count++] = pollfd{fd, POLLIN, 0};
        const bool watchingExit = ended || fds.exited >= 0;
        // Without a pidfd the wait is capped at 10 ms so that reap runs often; 5000 ms left
        // becomes a 10 ms wait.
        const int wait = static_cast<int>(watchingExit ? left : std::min<long long>(left, 10));
        // An interrupted poll goes round again; any other failure leaves the loop and counts as a
        // time-out unless the child was already reaped.
        if (::poll(polled, count, wait) < 0 && errno != EINTR)
            break;
        for (nfds_t i = 0; i < count; ++i)
        {
            if (polled[i].revents == 0)
                continue;
            if (polled[i].fd == fds.outRead)
                drain(fds.outRead, result.output);
            else if (polled[i].fd == fds.errRead)
                drain(fds.errRead, result.errorOutput);
        }
        // The end is checked on every pass, not only when the pidfd fires, so the path without a
        // pidfd also sees it.
        if (!ended)
            ended = reap(pid, false, result);
    }

    if (!ended)
    {
        // The negative pid signals the whole group, which reaches the processes the program
        // started.
        result.timedOut = true;
        ::kill(-pid, SIGKILL);
        reap(pid, true, result);
    }
    else if (fds.outRead >= 0 || fds.errRead >= 0)
    {
        // Something the child started still holds its output open.
        ::kill(-pid, SIGKILL);
    }
    return result;
}

} // namespace platform
