// The audio global: the output device, the wave cache, the voice pool and the
// mixer that the device calls on its render thread.
#pragma once

#include "engine/Audio/Adpcm.h"
#include "engine/Audio/Audio.h"
#include "engine/Audio/Resampler.h"
#include "engine/Audio/WaveFormat.h"
#include "engine/Core/Pool.h"
#include "engine/Core/Sync.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Zentrel::Audio
{

class LogicalDevice_impl;
class Wave;
struct DecoderJob;

// One stream of a wave queued in a voice.
struct StreamItem
{
    StreamItem* next;
    StreamItem* prev;
    Wave* wave; // counted
    uint16_t streamIndex;
    uint16_t handOutCount;
};

// A handed-out stream waiting to be read, or being read (the queue's head).
struct QueueNode
{
    QueueNode* next;
    QueueNode* unused;
    StreamItem* item;
};

struct StreamQueue
{
    StreamItem* first = nullptr;
    StreamItem* last = nullptr;
    StreamItem* loopStart = nullptr;
    StreamItem* loopEnd = nullptr;
    int32_t loopsRemaining = 1;
    StreamItem* current = nullptr;
    QueueNode* head = nullptr;
    QueueNode* tail = nullptr;
    uint32_t itemCount = 0;
};

using FinishCallback = void (*)(void* context);

class Voice
{
public:
    Voice* next = nullptr; // active list, or the pool's free list
    Voice* prev = nullptr;
    int32_t priority = 0;
    FinishCallback finish = nullptr;
    void* finishContext = nullptr;
    uint32_t pauseCount = 0;
    uint32_t sampleRate = 44100;
    float pitch = 1.0f;
    std::atomic<float> volume{1.0f}; // written without the voice lock
    std::atomic<float> pan{0.0f};
    uint32_t channelCount = 1;
    ImaAdpcmState imaStates[kWaveMaxChannels];
    DspAdpcmState dspStates[kWaveMaxChannels];
    StreamQueue queue;
    DecoderJob* job = nullptr;
    bool buffering = false;
    uint32_t pendingFrames = 0;
    const WaveStream* stream = nullptr; // the stream being read (the decode queue's head)
    uint32_t streamFrames = 0;
    uint32_t position = 0;
    Resampler resamplers[kWaveMaxChannels];
    bool active = false;

    // No loop pass left and every handed-out frame read.
    bool isFinished() const { return queue.loopsRemaining == 0 && pendingFrames == 0; }
};

class Global_impl
{
public:
    static constexpr uint32_t kWaveBuckets = 1024;
    static constexpr uint32_t kPoolItems = 1536;

    Global_impl();
    ~Global_impl();
    Global_impl(const Global_impl&) = delete;
    Global_impl& operator=(const Global_impl&) = delete;

    // The render function: clears the buffers and adds every active, unpaused voice.
    void mix(uint32_t channels, float* const* buffers, uint32_t frames, uint32_t outputRate);
    static void mixCallback(void* context, uint32_t channels, float* const* buffers, uint32_t frames,
                            uint32_t outputRate);

    // Voice life, under the voice lock. createVoice steals a voice when all are busy
    // (null when no voice may be taken).
    Voice* createVoice(uint32_t channels, int32_t priority, FinishCallback finish, void* context,
                       uint32_t decodeAhead);
    // Queues every stream of the wave with its loop points and sets the loop count.
    void startVoice(Voice* voice, Wave* wave, float pitch, int32_t loops);
    void recycleVoice(Voice* voice);
    void pauseVoice(Voice* voice);
    void resumeVoice(Voice* voice);
    void stopAllVoices();

    // The mixer's pieces, under the voice lock; tests call them directly.
    uint32_t readVoice(Voice& voice, int16_t** buffers, uint32_t count);
    bool feed(Voice& voice, uint32_t target);

    CriticalSection& getVoiceLock() { return m_voiceLock; }
    CriticalSection& getWaveCacheLock() { return m_waveCacheLock; }
    Wave*& waveBucketHead(uint32_t hash) { return m_waveBuckets[hash & (kWaveBuckets - 1)].head; }
    Wave*& waveBucketTail(uint32_t hash) { return m_waveBuckets[hash & (kWaveBuckets - 1)].tail; }
    uint32_t getActiveVoiceCount();
    LogicalDevice_impl* getLogicalDevice() const { return m_logicalDevice; }

private:
    struct WaveBucket
    {
        Wave* head = nullptr;
        Wave* tail = nullptr;
    };

    StreamItem* handOut(Voice& voice);
    bool beginNextStream(Voice& voice);
    void popNode(Voice& voice);
    void unlinkActive(Voice* voice);
    void mixVoice(Voice& voice, uint32_t channels, float* const* buffers, uint32_t frames, uint32_t outputRate,
                  bool vector);

    LogicalDevice_impl* m_logicalDevice = nullptr;
    std::vector<int16_t> m_scratch16;
    std::vector<float> m_scratchFloat;
    std::vector<float> m_scratchOut;
    CriticalSection m_waveCacheLock;
    WaveBucket m_waveBuckets[kWaveBuckets];
    Pool m_items{sizeof(StreamItem)};
    Pool m_nodes{sizeof(QueueNode)};
    CriticalSection m_voiceLock;
    Voice m_voices[kVoiceCount];
    Voice* m_freeFirst = nullptr;
    Voice* m_freeLast = nullptr;
    Voice* m_activeFirst = nullptr;
    Voice* m_activeLast = nullptr;
};

// Which form of the mixer's inner loops mix() runs: the vector loops (the default)
// or the plain scalar ones. Both give the same samples; the plain form stays for
// comparison in tests and benchmarks.
void setVectorMixing(bool on);
bool isVectorMixing();

// Adds one reference to the existing audio global.
void addGlobalReference();

// The generation a handle slot takes when it is used again: one more, restarting at
// the limit at 1 for slot 0 (whose handles must never be 0) and at 0 for the others.
inline uint32_t nextSlotGeneration(uint32_t generation, uint32_t slotIndex)
{
    ++generation;
    if (generation >= kGenerationLimit)
        generation = slotIndex == 0 ? 1 : 0;
    return generation;
}

} // namespace Zentrel::Audio
