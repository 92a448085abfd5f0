// SDL's subsystems started and stopped on several threads at once, as the controller
// poller, the audio device's thread and the window's thread do.
#include "platform/System.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(SdlSubsystems, StartedAndStoppedOnSeveralThreadsAtOnceEveryStartIsMatchedByItsStop)
{
    // Subsystems that were already started before the test must stand the same way at its end.
    const uint32_t before = SDL_WasInit(SDL_INIT_EVERYTHING);
    // The last entry overlaps the others, so one call shares two subsystems with other threads.
    const uint32_t users[] = {SDL_INIT_GAMECONTROLLER, SDL_INIT_AUDIO, SDL_INIT_VIDEO,
                              SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER};
    std::atomic<bool> go{false};
    std::atomic<int> failedStarts{0};
    std::vector<std::thread> threads;
    for (int copy = 0; copy < 2; ++copy)
        for (uint32_t flags : users)
            threads.emplace_back(
                [&, flags]
                {
                    // Every thread spins until all have been created, so the starts and stops
                    // overlap as much as possible.
                    while (!go)
                        std::this_thread::yield();
                    for (int round = 0; round < 40; ++round)
                    {
                        if (platform::initSdlSubsystem(flags) != 0)
                        {
                            ++failedStarts;
                            continue;
                        }
                        platform::quitSdlSubsystem(flags);
                    }
                    // Frees SDL's per-thread storage before the thread ends.
                    SDL_TLSCleanup();
                });
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    // A failed start is skipped without a stop, so counting failures keeps the final check
    // meaningful.
    EXPECT_EQ(failedStarts.load(), 0);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), before) << "a subsystem was left started, or stopped early";
}
