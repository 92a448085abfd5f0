// Background decoding of Vorbis voices. Each voice gets a job: a queue of
// compressed inputs that the voice fills and a ring of decoded frames that it
// drains. One thread keeps every job's ring topped up, always serving the job with
// the least audio buffered first, at most 2000 frames at a time.
#pragma once

#include "engine/Core/ExitHook.h"
#include "engine/Core/Sync.h"
#include "engine/Core/Thread.h"

#include <cstdint>
#include <vector>

namespace Zentrel::Audio
{

class AsyncDecoder;
class VorbisDecoder;

struct DecoderJob
{
    static constexpr uint32_t kInputCapacity = 16;

    struct Input
    {
        const uint8_t* data = nullptr;
        uint32_t bytes = 0;
        uint32_t frames = 0;
    };

    uint32_t refCount = 1;
    AsyncDecoder* owner = nullptr;
    DecoderJob* next = nullptr;
    DecoderJob* prev = nullptr;
    uint32_t retired = 0;       // atomic: released while being decoded
    bool holdsProgramDecoder = false;
    uint32_t channelCount = 0;
    uint32_t inputCapacity = kInputCapacity;
    uint32_t inputCount = 0; // atomic
    uint32_t inputRead = 0;
    uint32_t inputWrite = 0;
    Input inputs[kInputCapacity];
    uint32_t framesDecodedFromInput = 0;
    VorbisDecoder* decoder = nullptr;
    uint32_t ringCapacity = 0;
    uint32_t ringFill = 0; // atomic
    uint32_t ringRead = 0;
    uint32_t ringWrite = 0;
    std::vector<int16_t> ring;
};

class AsyncDecoder
{
public:
    static constexpr uint32_t kStepFrames = 2000;
    // The decoding library takes its temporary arrays from the stack: 6-channel
    // streams use about 48 KB.
    static constexpr uint32_t kStackSize = 256 * 1024;

    // The program's decoder with its thread (built with the first job).
    AsyncDecoder();
    // A decoder without a thread, stepped by its caller (tests).
    struct Manual
    {
    };
    explicit AsyncDecoder(Manual);
    ~AsyncDecoder();
    AsyncDecoder(const AsyncDecoder&) = delete;
    AsyncDecoder& operator=(const AsyncDecoder&) = delete;

    // A job with one reference on the program's decoder, creating it on first use.
    static DecoderJob* createJob(uint32_t channelCount, uint32_t ringFrames);
    // A job with one reference on this decoder.
    DecoderJob* addJob(uint32_t channelCount, uint32_t ringFrames);
    // Drops a reference; the last one removes the job (after the step that is
    // decoding it, if any).
    static void releaseJob(DecoderJob* job);

    // False when 16 inputs are queued; else queues it and wakes the thread.
    static bool pushInput(DecoderJob* job, const uint8_t* data, uint32_t bytes, uint32_t frames);
    static uint32_t freeInputs(const DecoderJob* job);
    // Copies up to frames decoded frames out, one destination per channel, advancing
    // the pointers; returns the frames copied and wakes the thread.
    static uint32_t read(DecoderJob* job, int16_t** destinations, uint32_t frames);
    static uint32_t ringCapacity(const DecoderJob* job) { return job->ringCapacity; }
    static uint32_t ringFill(const DecoderJob* job);

    // One round of the thread: picks the job with the least audio buffered among
    // those with inputs and room, decodes up to limit frames of it, then destroys
    // the jobs released meanwhile. Returns the job decoded (possibly destroyed now)
    // or null.
    const DecoderJob* step(uint32_t limit = kStepFrames);
    // The parts of step, for tests that act between them.
    DecoderJob* beginStep();
    void decodeStep(DecoderJob* job, uint32_t limit);
    void endStep();

    uint32_t getJobCount();

private:
    void run();
    void stopThread();
    void unlink(DecoderJob* job);
    static void destroy(DecoderJob* job);
    static void exitBegin(void* context);
    static bool exitPoll(void* context);

    CriticalSection m_lock;
    DecoderJob* m_activeFirst = nullptr;
    DecoderJob* m_activeLast = nullptr;
    DecoderJob* m_retiredFirst = nullptr;
    DecoderJob* m_retiredLast = nullptr;
    DecoderJob* m_decoding = nullptr;
    Thread m_thread;
    Semaphore m_wake;
    uint32_t m_stop = 0;
    bool m_threaded = false;
    ExitHook m_exitHook;
};

} // namespace Zentrel::Audio
