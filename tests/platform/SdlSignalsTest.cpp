// Whichever SDL subsystem starts first, and on whatever thread, interrupt and
// termination signals keep their ordinary effect.
#include "platform/System.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <thread>

TEST(SdlSignals, SubsystemsStartedOnAnyThreadLeaveTheSignalsAlone)
{
    // The controller subsystem (which brings SDL's events up) starts on a thread of its
    // own, as the controller poller does.
    std::thread([] {
        platform::initSdlSubsystem(SDL_INIT_GAMECONTROLLER);
        SDL_TLSCleanup();
    }).join();
    platform::initSdlSubsystem(SDL_INIT_VIDEO);
    for (int signal : {SIGINT, SIGTERM})
    {
        auto previous = std::signal(signal, SIG_DFL);
        EXPECT_EQ(previous, SIG_DFL) << "signal " << signal;
    }
    platform::quitSdlSubsystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}
