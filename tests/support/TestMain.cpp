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

int main(int argc, char** argv)
{
    useHeadlessDefaults();
    testing::InitGoogleTest(&argc, argv);
    zentrel_test::installQuietMessageBoxes();
    return RUN_ALL_TESTS();
}
