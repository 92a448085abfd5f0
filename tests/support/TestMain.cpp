// The main function of every test binary: message boxes are recorded, never shown, and
// the process runs headless however it is started (by CTest or by hand).
#include "platform/Env.h"
#include "tests/support/MessageBoxRecorder.h"

#include <gtest/gtest.h>

#include <string>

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
    useHeadlessDefaults();
    testing::InitGoogleTest(&argc, argv);
    zentrel_test::installQuietMessageBoxes();
    return RUN_ALL_TESTS();
}
