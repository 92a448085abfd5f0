/*
 * Exercises the decoder that turns queued Ogg inputs into per-job rings of channel samples. In
 * manual mode nothing runs on its own: each step picks one job and decodes into its ring. That
 * lets the tests check which job is chosen, how a ring fills and wraps, and what reading from it
 * returns. A job takes up to sixteen queued inputs. Releasing a job while its step is under way
 * defers its destruction to the end of that step. The last test uses createJob, whose inputs are
 * decoded without any call to step.
 */
#include "engine/Audio/AsyncDecoder.h"

#include "tests/engine/Audio/AudioTestSupport.h"

#include <gtest/gtest.h>

namespace Zentrel::Audio
{
namespace
{

class AsyncDecoderTest : public testing::Test
{
protected:
    // In manual mode there is no background thread, so decoding happens only inside step,
    // beginStep and decodeStep.
    AsyncDecoder decoder{AsyncDecoder::Manual()};
    std::vector<uint8_t> ogg = zentrel_test::readFixture("stereo.ogg");
    // Raw interleaved reference samples of the same sound, used to check the lossy decode only
    // within a tolerance.
    std::vector<int16_t> source = zentrel_test::readRawFixture("stereo.raw");

    void push(DecoderJob* job, uint32_t frames)
    {
        // The frame count passed with each input is how much of the stream that input yields;
        // 30000 is more than any ring here holds.
        ASSERT_TRUE(AsyncDecoder::pushInput(job, ogg.data(), static_cast<uint32_t>(ogg.size()), frames));
    }
};

TEST_F(AsyncDecoderTest, TheJobWithLessBufferedIsDecodedFirstAndFullRingsAreSkipped)
{
    // The rings hold 5000 and 3000 frames. A step decodes at most 2000 frames and never more than
    // the ring's free space: b's second step adds only 1000, reaching 3000.
    DecoderJob* a = decoder.addJob(2, 5000);
    DecoderJob* b = decoder.addJob(2, 3000);
    push(a, 30000);
    push(b, 30000);

    EXPECT_EQ(decoder.step(), a); // equal fill: the first in list order
    EXPECT_EQ(AsyncDecoder::ringFill(a), 2000u);
    EXPECT_EQ(decoder.step(), b); // 0 below 2000
    EXPECT_EQ(decoder.step(), a); // 2000 against 2000: the first in list order
    EXPECT_EQ(decoder.step(), b); // 2000 below 4000; its ring holds 3000
    EXPECT_EQ(AsyncDecoder::ringFill(b), 3000u);
    EXPECT_EQ(decoder.step(), a);
    EXPECT_EQ(AsyncDecoder::ringFill(a), 5000u);
    // Both rings are full: nothing is decoded until a voice reads.
    EXPECT_EQ(decoder.step(), nullptr);

    std::vector<int16_t> left(100), right(100);
    int16_t* out[2] = {left.data(), right.data()};
    // Reading frees ring space in b, so the next step can choose it again.
    EXPECT_EQ(AsyncDecoder::read(b, out, 100), 100u);
    EXPECT_EQ(out[0], left.data() + 100);
    EXPECT_EQ(decoder.step(), b);
    EXPECT_EQ(AsyncDecoder::ringFill(b), 3000u);

    AsyncDecoder::releaseJob(a);
    AsyncDecoder::releaseJob(b);
    EXPECT_EQ(decoder.getJobCount(), 0u);
}

TEST_F(AsyncDecoderTest, RingDeliversTheStreamInOrderAcrossInputsAndWraps)
{
    // Two inputs of the same stream back to back, through a ring smaller than either.
    DecoderJob* job = decoder.addJob(2, 1500);
    // Each input yields frames 0 to 2999. Pushing 6000 frames through a 1500-frame ring, in steps
    // of at most 700, makes the write and read positions wrap several times.
    push(job, 3000);
    push(job, 3000);
    std::vector<int16_t> left, right;
    // The round cap keeps a stalled decoder from looping forever.
    for (int round = 0; round < 100 && left.size() < 6000; ++round)
    {
        decoder.step(700);
        std::vector<int16_t> l(1500), r(1500);
        int16_t* out[2] = {l.data(), r.data()};
        const uint32_t n = AsyncDecoder::read(job, out, 1500);
        left.insert(left.end(), l.begin(), l.begin() + n);
        right.insert(right.end(), r.begin(), r.begin() + n);
    }
    ASSERT_EQ(left.size(), 6000u);
    // Both inputs are fully consumed, so their slots are free again.
    EXPECT_EQ(AsyncDecoder::freeInputs(job), 16u);
    // Each input restarts the stream: frame 3000 is frame 0 again.
    for (size_t i : {size_t(0), size_t(1234), size_t(2999)})
    {
        EXPECT_EQ(left[i], left[i + 3000]);
        EXPECT_EQ(right[i], right[i + 3000]);
        // Frame i of the left channel is source[2 * i]; the tolerance allows for the lossy codec.
        EXPECT_NEAR(left[i], source[2 * i], 1500);
    }
    AsyncDecoder::releaseJob(job);
}

TEST_F(AsyncDecoderTest, SeventeenthInputIsRefused)
{
    DecoderJob* job = decoder.addJob(2, 100);
    // Sixteen inputs fill every slot. The seventeenth is refused and leaves the free count and the
    // write index where the sixteen pushes put them.
    for (int i = 0; i < 16; ++i)
        push(job, 10);
    EXPECT_EQ(AsyncDecoder::freeInputs(job), 0u);
    EXPECT_FALSE(AsyncDecoder::pushInput(job, ogg.data(), 1, 1));
    EXPECT_EQ(AsyncDecoder::freeInputs(job), 0u);
    EXPECT_EQ(job->inputWrite, 0u);
    AsyncDecoder::releaseJob(job);
}

TEST_F(AsyncDecoderTest, JobReleasedDuringItsStepIsDestroyedAfterIt)
{
    DecoderJob* job = decoder.addJob(2, 4000);
    push(job, 30000);
    // beginStep returns the job a step would pick, and decodeStep and endStep finish that step in
    // separate calls, so the test can release the job in between.
    EXPECT_EQ(decoder.beginStep(), job);
    AsyncDecoder::releaseJob(job); // the voice goes away while the thread decodes
    EXPECT_EQ(decoder.getJobCount(), 0u);
    EXPECT_EQ(job->retired, 1u); // still alive: the step may use it
    decoder.decodeStep(job, 2000);
    EXPECT_EQ(AsyncDecoder::ringFill(job), 0u); // a released job decodes nothing more
    decoder.endStep();                         // destroys it (the sanitizer checks the rest)
    EXPECT_EQ(decoder.step(), nullptr);
}

TEST_F(AsyncDecoderTest, DamagedInputsAreFilledWithSilenceAndPassed)
{
    // 200 bytes that are not an Ogg stream, given 1000 frames like a good input.
    const std::vector<uint8_t> garbage(200, 0x33);
    DecoderJob* job = decoder.addJob(2, 4000);
    ASSERT_TRUE(AsyncDecoder::pushInput(job, garbage.data(), static_cast<uint32_t>(garbage.size()), 1000));
    push(job, 1000);
    decoder.step();
    // One step of 2000 frames crosses from the damaged input's 1000 silent frames into the good
    // input, and both slots come back free.
    EXPECT_EQ(AsyncDecoder::ringFill(job), 2000u);
    EXPECT_EQ(AsyncDecoder::freeInputs(job), 16u);
    std::vector<int16_t> left(2000), right(2000);
    int16_t* out[2] = {left.data(), right.data()};
    AsyncDecoder::read(job, out, 2000);
    EXPECT_EQ(std::count(left.begin(), left.begin() + 1000, 0), 1000);
    // Frame 1500 is the good input's frame 500, because its stream starts again at 0.
    EXPECT_NEAR(left[1500], source[2 * 500], 1500);
    AsyncDecoder::releaseJob(job);
}

TEST(AsyncDecoderThread, DecodesQueuedInputsInTheBackground)
{
    const std::vector<uint8_t> ogg = zentrel_test::readFixture("mono.ogg");
    // A job created on its own has its inputs decoded by the background thread; waitUntil gives up
    // after five seconds.
    DecoderJob* job = AsyncDecoder::createJob(1, 11025);
    ASSERT_TRUE(AsyncDecoder::pushInput(job, ogg.data(), static_cast<uint32_t>(ogg.size()), 8000));
    EXPECT_TRUE(zentrel_test::waitUntil(
        [&] { return AsyncDecoder::ringFill(job) == 8000 && AsyncDecoder::freeInputs(job) == 16; }));
    AsyncDecoder::releaseJob(job);
}

} // namespace
} // namespace Zentrel::Audio
