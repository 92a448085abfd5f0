// Every audio test runs on the fake endpoint and the manual clock: nothing renders
// unless a test pulls a buffer or moves the clock.
#include "tests/engine/Audio/AudioTestSupport.h"

#include <gtest/gtest.h>

namespace zentrel_test
{

FakeAudioBackend& fakeAudioBackend()
{
    // Never destroyed: device threads may outlive the tests until the process exits.
    static FakeAudioBackend* backend = new FakeAudioBackend();
    return *backend;
}

namespace
{

class AudioEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        platform::setAudioBackend(&fakeAudioBackend());
        ManualAudioClock::install();
    }
    void TearDown() override
    {
        // Nothing pulls buffers once the tests are over: the audio that lives until
        // the process exits must not wait for a fade that no buffer will finish.
        fakeAudioBackend().lose();
    }
};

[[maybe_unused]] testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new AudioEnvironment);

} // namespace
} // namespace zentrel_test
