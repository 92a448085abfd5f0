// The main function of every test binary: message boxes are recorded, never shown, and
// the process runs headless however it is started (by CTest or by hand).
#include "platform/Env.h"
#include "tests/support/MessageBoxRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace
{
// SDL's dummy video and audio drivers; the software rasteriser draws on the thread that
// asks for the drawing instead of on worker threads, so pixel tests run the same way
// every time and leave no rasteriser threads alive at exit.
void useHeadlessDefaults()
{
    const char* defaults[][2] = {
        {"SDL_VIDEODRIVER", "dummy"},
        {"SDL_AUDIODRIVER", "dummy"},
        {"LP_NUM_THREADS", "0"},
    };
    for (const auto& entry : defaults)
    {
        std::string existing;
        if (!platform::getEnv(entry[0], existing))
        {
            platform::setEnv(entry[0], entry[1]);
        }
    }
}

// Every temporary file and folder of the run goes into one folder of its own, made by
// the first process and removed when it ends. The processes a test starts (a death
// test's child runs the test's set-up again, then ends without its destructors) find
// it through the environment and leave nothing behind in the system's folder.
class RunTemporaryFolder
{
public:
    RunTemporaryFolder()
    {
        std::string inherited;
        if (platform::getEnv("ZENTREL_TEST_RUN_TMP", inherited) && !inherited.empty())
            return;
        std::error_code error;
        const std::filesystem::path base = std::filesystem::temp_directory_path(error);
        if (error)
            return;
        std::random_device seed;
        std::filesystem::path folder;
        do
            folder = base / ("zentrel-run-" + std::to_string((uint64_t(seed()) << 32) ^ seed()));
        while (!std::filesystem::create_directory(folder, error) && !error);
        if (error)
            return;
        m_folder = folder.string();
        platform::setEnv("ZENTREL_TEST_RUN_TMP", m_folder.c_str());
        platform::setEnv("TMPDIR", m_folder.c_str());
    }
    ~RunTemporaryFolder()
    {
        if (m_folder.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

private:
    std::string m_folder;
};
} // namespace

// The sanitizers' settings for every test binary, however it is started. Allocation
// tests ask for impossible sizes and expect the allocator's refusal. The leak check
// at exit does not walk the dynamic thread-local blocks: after a module with
// thread-locals is unloaded, the main thread's table of them can keep a stale entry
// that makes the check itself crash.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=1:allocator_may_return_null=1:intercept_tls_get_addr=0";
}

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

int main(int argc, char** argv)
{
    const RunTemporaryFolder temporaryFolder;
    useHeadlessDefaults();
    testing::InitGoogleTest(&argc, argv);
    zentrel_test::installQuietMessageBoxes();
    return RUN_ALL_TESTS();
}
