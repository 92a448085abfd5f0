// Running another program to its end: its arguments, changes to the environment it
// inherits, a working directory, a time limit after which it is killed, and what it
// printed. Used by tests that start the real game.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform
{

struct ChildProcessOptions
{
    std::string program;                // the path of the executable
    std::vector<std::string> arguments; // after the program's own name
    // Set in the child's copy of our environment (replacing a variable of that name).
    std::vector<std::pair<std::string, std::string>> setEnvironment;
    // Left out of the child's environment.
    std::vector<std::string> removeEnvironment;
    std::string workingDirectory; // empty: ours
    // The child and everything it started are killed once it has run this long.
    uint32_t timeoutMs = 60000;
};

struct ChildProcessResult
{
    bool started = false;
    std::string startError; // why it could not start
    bool timedOut = false;
    int exitCode = -1; // -1 when a signal ended it
    int signal = 0;    // the signal that ended it, else 0
    std::string output;      // standard output
    std::string errorOutput; // standard error
};

// Runs the program and waits for its end (or the time limit). Its standard input is
// empty; its own process group lets a time-out end its children too.
ChildProcessResult runChildProcess(const ChildProcessOptions& options);

} // namespace platform
