/*
 * Tests runChildProcess through /bin/sh scripts. The cases check passing arguments and
 * environment, the working directory, capturing stdout and stderr apart, and exit codes. They also
 * cover output larger than a pipe buffer, a timeout killing the whole process group, a child ended
 * by a signal, and a program that cannot start.
 */
#include "platform/ChildProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

using platform::ChildProcessOptions;
using platform::ChildProcessResult;
using platform::runChildProcess;

namespace
{

// Runs the script with sh -c and a 20-second timeout unless the caller gives another.
ChildProcessOptions shell(const std::string& script, uint32_t timeoutMs = 20000)
{
    ChildProcessOptions options;
    options.program = "/bin/sh";
    options.arguments = {"-c", script};
    options.timeoutMs = timeoutMs;
    return options;
}

} // namespace

TEST(ChildProcess, PassesArgumentsEnvironmentAndDirectoryAndKeepsBothOutputsAndTheExitCode)
{
    ChildProcessOptions options =
        shell("printf 'out:%s:%s:' \"$CHILD_SET\" \"${HOME-gone}\"; pwd; printf 'err' >&2; exit 3");
    options.setEnvironment = {{"CHILD_SET", "one two"}};
    options.removeEnvironment = {"HOME"};
    // Resolved with canonical because the temporary directory may be a symlink, and pwd prints the
    // resolved path.
    const std::filesystem::path directory = std::filesystem::canonical(std::filesystem::temp_directory_path());
    options.workingDirectory = directory.string();

    const ChildProcessResult result = runChildProcess(options);
    ASSERT_TRUE(result.started) << result.startError;
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.output, "out:one two:gone:" + directory.string() + "\n");
    EXPECT_EQ(result.errorOutput, "err");
}

TEST(ChildProcess, ReadsMoreOutputThanAPipeHoldsWithoutStalling)
{
    // Both streams far exceed a pipe buffer, so they must be drained while the child runs or it
    // would block on its writes.
    const ChildProcessResult result = runChildProcess(shell("head -c 300000 /dev/zero; head -c 200000 /dev/zero >&2"));
    ASSERT_TRUE(result.started) << result.startError;
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output.size(), 300000u);
    EXPECT_EQ(result.errorOutput.size(), 200000u);
}

TEST(ChildProcess, ATimeOutKillsTheChildAndWhatItStarted)
{
    // The background sleep keeps the output open: only killing the whole group ends it.
    const ChildProcessResult result = runChildProcess(shell("printf begun; sleep 60 & sleep 60", 300));
    ASSERT_TRUE(result.started) << result.startError;
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.signal, SIGKILL);
    // A child ended by a signal reports exit code -1 alongside the signal number.
    EXPECT_EQ(result.exitCode, -1);
    EXPECT_EQ(result.output, "begun");
}

TEST(ChildProcess, ReportsTheSignalThatEndedTheChild)
{
    const ChildProcessResult result = runChildProcess(shell("kill -TERM $$"));
    ASSERT_TRUE(result.started) << result.startError;
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.signal, SIGTERM);
    EXPECT_EQ(result.exitCode, -1);
}

TEST(ChildProcess, AProgramThatCannotStartIsReportedWithItsPath)
{
    ChildProcessOptions options;
    options.program = "/nonexistent/program";
    const ChildProcessResult result = runChildProcess(options);
    EXPECT_FALSE(result.started);
    EXPECT_NE(result.startError.find("/nonexistent/program"), std::string::npos) << result.startError;
}
