/*
 * Keeps the single audio global that owns the output device, the voice pool and each voice's queue
 * of wave streams, and renders active voices into the device's buffers. createVoice takes a free
 * voice or steals one by priority, and startVoice queues every stream of a wave with its loop
 * points. The device calls mixCallback, which runs mix; mix sends each active, unpaused voice
 * through readVoice for 16-bit frames, converts them to float, resamples them and adds them with
 * gain and pan. readVoice moves through the queue with beginNextStream and handOut, and feed keeps
 * an async decode job supplied with compressed input. Voice state is changed under m_voiceLock;
 * only volume and pan are atomics read without it.
 */
#include "engine/Audio/Global.h"

#include "engine/Audio/AsyncDecoder.h"
#include "engine/Audio/Device.h"
#include "engine/Audio/MixLoops.h"
#include "engine/Audio/Wave.h"
#include "engine/Core/Exception.h"
#include "engine/Core/IntrusiveLinks.h"
#include "engine/Core/Lifetime.h"

#include <algorithm>
#include <cstring>

namespace Zentrel::Audio
{

namespace
{

// The one audio global shared by acquire, tryAcquire, release and addGlobalReference.
SingularResourceRef<Global_impl, 0> g_global;

// Hand-outs without a single frame that one feed or read accepts before it decides
// the wave can never produce audio (a loop of empty streams).
constexpr uint32_t kMaxEmptyHandOuts = 4096;

} // namespace

Global_impl* Global::acquire()
{
    return g_global.acquire();
}

Global_impl* Global::tryAcquire()
{
    return g_global.getIfBuilt();
}

// A null pointer releases nothing, so any acquire result can be passed back, null included.
void Global::release(Global_impl* global)
{
    if (global)
        g_global.release();
}

void addGlobalReference()
{
    g_global.addReference();
}

// Both pools get kPoolItems (1536) entries shared by every voice, and every voice starts on the
// free list in array order.
Global_impl::Global_impl()
{
    m_items.reset(kPoolItems);
    m_nodes.reset(kPoolItems);
    for (Voice& voice : m_voices)
        listAppend(m_freeFirst, m_freeLast, &voice, &Voice::next, &Voice::prev);
    // Last: the device renders through the mixer as soon as it exists.
    m_logicalDevice = LogicalDevice::create(&Global_impl::mixCallback, this);
}

Global_impl::~Global_impl()
{
    // The device goes first, so that nothing mixes while the rest is torn down.
    if (m_logicalDevice)
        m_logicalDevice->release();
    m_logicalDevice = nullptr;
    // Any voice still active gets its finish callback, and its stream items and queue nodes go
    // back to the pools.
    stopAllVoices();
}

void Global_impl::unlinkActive(Voice* voice)
{
    listRemove(m_activeFirst, m_activeLast, voice, &Voice::next, &Voice::prev);
    // Cleared so the unlinked voice carries no pointers into the active list.
    voice->next = voice->prev = nullptr;
}

uint32_t Global_impl::getActiveVoiceCount()
{
    // Walks the whole active list under the lock; nothing keeps a running count.
    CriticalSectionLock lock(m_voiceLock);
    uint32_t count = 0;
    for (Voice* voice = m_activeFirst; voice; voice = voice->next)
        ++count;
    return count;
}

Voice* Global_impl::createVoice(uint32_t channels, int32_t priority, FinishCallback finish, void* context,
                                uint32_t decodeAhead)
{
    CriticalSectionLock lock(m_voiceLock);
    if (!m_freeFirst)
    {
        // Take the voice with the smallest priority number not above the new one's;
        // among equals, the one created last.
        Voice* victim = nullptr;
        // Example: active priorities 3, 1, 1 in list order and a new voice of priority 2. The 3 is
        // skipped, the first 1 is taken, and then the second 1 replaces it because <= lets an
        // equal win. The result is the lowest priority that was appended last. If every active
        // voice has a higher number than the new one, no voice is created.
        for (Voice* voice = m_activeFirst; voice; voice = voice->next)
            if (voice->priority <= priority && (!victim || voice->priority <= victim->priority))
                victim = voice;
        if (!victim)
            return nullptr;
        // The stolen voice's owner is told before the voice is reused.
        if (victim->finish)
            victim->finish(victim->finishContext);
        recycleVoice(victim);
    }

    Voice* voice = m_freeFirst;
    listRemove(m_freeFirst, m_freeLast, voice, &Voice::next, &Voice::prev);

    voice->next = voice->prev = nullptr;
    voice->priority = priority;
    voice->finish = finish;
    voice->finishContext = context;
    voice->pauseCount = 0;
    voice->sampleRate = 44100;
    voice->pitch = 1.0f;
    voice->volume.store(1.0f);
    voice->pan.store(0.0f);
    // A channel count of 0 becomes 1, and larger counts are capped at kWaveMaxChannels.
    voice->channelCount = std::clamp<uint32_t>(channels, 1, kWaveMaxChannels);
    // A fresh queue has loopsRemaining 1, so a voice that is never started ends after one empty
    // pass.
    voice->queue = StreamQueue();
    // With decodeAhead 0 there is no decode job, and readVoice then stops with a fatal error on
    // Vorbis or MP3 streams.
    voice->job = decodeAhead ? AsyncDecoder::createJob(voice->channelCount, decodeAhead) : nullptr;
    voice->buffering = false;
    voice->pendingFrames = 0;
    voice->stream = nullptr;
    voice->streamFrames = 0;
    voice->position = 0;
    // Clears resampler history and position left over from the voice's previous use.
    for (Resampler& resampler : voice->resamplers)
        resampler.reset();
    voice->active = true;
    // Each active voice holds one reference on the global, and recycleVoice drops it.
    addGlobalReference();

    // Appending keeps the active list in creation order, which the steal tie-break above depends
    // on.
    listAppend(m_activeFirst, m_activeLast, voice, &Voice::next, &Voice::prev);
    return voice;
}

void Global_impl::startVoice(Voice* voice, Wave* wave, float pitch, int32_t loops)
{
    CriticalSectionLock lock(m_voiceLock);
    voice->sampleRate = wave->getSampleRate();
    voice->pitch = pitch;
    const WaveLayout& layout = wave->getLayout();
    StreamQueue& queue = voice->queue;
    for (uint32_t k = 0; k < layout.streams.size(); ++k)
    {
        // When the shared pool is empty the loop stops, and the voice plays only the streams
        // queued so far.
        auto* item = static_cast<StreamItem*>(m_items.take());
        if (!item)
            break; // the pool is shared by 48 voices and sized for them
        // Each queued item holds its own wave reference, which recycleVoice releases.
        wave->addRef();
        item->wave = wave;
        item->streamIndex = static_cast<uint16_t>(k);
        item->handOutCount = 0;
        listAppend(queue.first, queue.last, item, &StreamItem::next, &StreamItem::prev);
        ++queue.itemCount;
        // loopStart is the index of the first looped stream and loopEnd is one past the last.
        // Example: loopStart 1 and loopEnd 3 loop streams 1 and 2. An index that matches no queued
        // item leaves its pointer null, and handOut then falls back to the first or last item.
        if (k == layout.loopStart)
            queue.loopStart = item;
        if (k + 1 == layout.loopEnd)
            queue.loopEnd = item;
    }
    // As handOut uses it, 1 plays the queue once, n > 1 plays the loop section n times, a negative
    // value never counts down and so loops forever, and 0 ends the voice.
    queue.loopsRemaining = loops;
}

void Global_impl::recycleVoice(Voice* voice)
{
    CriticalSectionLock lock(m_voiceLock);
    // Returning early for an inactive voice makes a second recycle harmless, and the global
    // reference is dropped only once.
    if (!voice->active)
        return;
    unlinkActive(voice);
    AsyncDecoder::releaseJob(voice->job);
    voice->job = nullptr;
    StreamQueue& queue = voice->queue;
    // Nodes go back before items, since each node points at an item.
    while (QueueNode* node = queue.head)
    {
        queue.head = node->next;
        m_nodes.give(node);
    }
    while (StreamItem* item = queue.first)
    {
        queue.first = item->next;
        item->wave->release();
        m_items.give(item);
    }
    queue = StreamQueue();
    voice->stream = nullptr;
    voice->active = false;
    voice->finish = nullptr;
    listAppend(m_freeFirst, m_freeLast, voice, &Voice::next, &Voice::prev);
    // The caller holds a reference of its own, so this is never the last one.
    Global::release(this);
}

// Pauses are counted, so nested pauses need the same number of resumes; a resume with no pause is
// ignored.
void Global_impl::pauseVoice(Voice* voice)
{
    CriticalSectionLock lock(m_voiceLock);
    ++voice->pauseCount;
}

void Global_impl::resumeVoice(Voice* voice)
{
    CriticalSectionLock lock(m_voiceLock);
    if (voice->pauseCount > 0)
        --voice->pauseCount;
}

void Global_impl::stopAllVoices()
{
    CriticalSectionLock lock(m_voiceLock);
    // Each recycle unlinks the head, so the loop ends when the active list is empty.
    while (Voice* voice = m_activeFirst)
    {
        if (voice->finish)
            voice->finish(voice->finishContext);
        recycleVoice(voice);
    }
}

// Chooses the stream that plays next and appends a read node for it. Example with items A, B, C,
// no loop points and loops 2: after C, loopsRemaining is 2, so the next item is A and the count
// drops to 1. After C again, the count is 1, C's next is null, loopsRemaining becomes 0 and null
// is returned, so the queue plays twice. With loop points, the last pass goes on to the items
// after loopEnd.
StreamItem* Global_impl::handOut(Voice& voice)
{
    StreamQueue& queue = voice.queue;
    if (queue.loopsRemaining == 0)
        return nullptr;
    StreamItem* restart = queue.loopStart ? queue.loopStart : queue.first;
    StreamItem* loopEnd = queue.loopEnd ? queue.loopEnd : queue.last;
    StreamItem* next;
    if (!queue.current)
        next = queue.first;
    else if (queue.current != loopEnd || queue.loopsRemaining == 1)
        next = queue.current->next;
    else
    {
        next = restart;
        if (queue.loopsRemaining > 0)
            --queue.loopsRemaining;
    }
    if (!next)
    {
        queue.loopsRemaining = 0;
        return nullptr;
    }
    auto* node = static_cast<QueueNode*>(m_nodes.take());
    // queue.current is left unchanged, so the same item is chosen on the next try.
    if (!node)
        return nullptr; // no node free this pass; the voice tries again later
    queue.current = next;
    node->item = next;
    node->next = nullptr;
    (queue.tail ? queue.tail->next : queue.head) = node;
    queue.tail = node;
    // Counts the nodes that refer to this item; popNode takes the count back down.
    ++next->handOutCount;
    return next;
}

// pendingFrames counts frames handed out but not yet read. This hands out streams until that count
// reaches target, and returns true only if it does.
bool Global_impl::feed(Voice& voice, uint32_t target)
{
    uint32_t empty = 0;
    while (voice.pendingFrames < target)
    {
        // The job has no free input slot, so compressed data must wait for the decoder to catch
        // up.
        if (voice.job && AsyncDecoder::freeInputs(voice.job) == 0)
            return false;
        StreamItem* item = handOut(voice);
        if (!item)
            return false;
        const WaveStream& stream = item->wave->getLayout().streams[item->streamIndex];
        // Only Vorbis goes through the job. ADPCM streams are decoded in readVoice, but their
        // frames still count toward pendingFrames.
        if (stream.format == kWaveFormat_Vorbis && voice.job)
            AsyncDecoder::pushInput(voice.job, stream.vorbisData, stream.vorbisBytes, stream.frameCount);
        else if (stream.format == kWaveFormat_Mp3)
            fatal("mp3 not supported!");
        voice.pendingFrames += stream.frameCount;
        if (stream.frameCount == 0 && ++empty >= kMaxEmptyHandOuts)
        {
            voice.queue.loopsRemaining = 0;
            return false;
        }
    }
    return true;
}

// Requires a non-empty read queue; the head node is the stream just finished.
void Global_impl::popNode(Voice& voice)
{
    StreamQueue& queue = voice.queue;
    QueueNode* node = queue.head;
    queue.head = node->next;
    if (!queue.head)
        queue.tail = nullptr;
    --node->item->handOutCount;
    m_nodes.give(node);
}

bool Global_impl::beginNextStream(Voice& voice)
{
    StreamQueue& queue = voice.queue;
    // The head is popped only if a stream was being read. On the first call, the head is the first
    // handed-out stream and is kept.
    if (voice.stream && queue.head)
        popNode(voice);
    voice.stream = nullptr;
    // Nothing is handed out yet, so one stream is handed out here and sent to the job the same way
    // feed does.
    if (!queue.head)
    {
        if (!handOut(voice))
            return false;
        const StreamItem* item = queue.tail->item;
        const WaveStream& handed = item->wave->getLayout().streams[item->streamIndex];
        if (handed.format == kWaveFormat_Vorbis && voice.job)
            AsyncDecoder::pushInput(voice.job, handed.vorbisData, handed.vorbisBytes, handed.frameCount);
        else if (handed.format == kWaveFormat_Mp3)
            fatal("mp3 not supported!");
        voice.pendingFrames += handed.frameCount;
    }
    const StreamItem* item = queue.head->item;
    const WaveStream& stream = item->wave->getLayout().streams[item->streamIndex];
    voice.stream = &stream;
    voice.position = 0;
    voice.streamFrames = stream.frameCount;
    // Each pass over a stream restarts ADPCM decoding from the stream's stored starting state for
    // every channel.
    if (stream.format == kWaveFormat_Adpcm)
        std::copy(stream.imaStates, stream.imaStates + kWaveMaxChannels, voice.imaStates);
    else if (stream.format == kWaveFormat_DspAdpcm)
        std::copy(stream.dspStates, stream.dspStates + kWaveMaxChannels, voice.dspStates);
    return true;
}

// Writes up to count frames per channel and returns the number written. The result is lower while
// buffering, at the end of the queue, or after too many empty streams.
uint32_t Global_impl::readVoice(Voice& voice, int16_t** buffers, uint32_t count)
{
    const uint32_t channels = voice.channelCount;
    // While buffering, nothing is read until the frames ready to play reach the decoder ring's
    // capacity.
    if (voice.buffering && voice.job)
    {
        uint32_t target = AsyncDecoder::ringCapacity(voice.job);
        // If the queue ends or the job's inputs are full, the target drops to what has already
        // been handed out.
        if (!feed(voice, target))
            target = voice.pendingFrames;
        uint32_t available = AsyncDecoder::ringFill(voice.job);
        uint64_t sum = 0;
        bool first = true;
        // Adds up the frames ready now. Non-Vorbis streams count in full, but Vorbis streams count
        // only as far as the ring's fill reaches. Example: fill 1000 and a head Vorbis stream of
        // 4096 frames with 500 read leave 3596; 1000 are counted, and the walk stops.
        for (const QueueNode* node = voice.queue.head; node; node = node->next, first = false)
        {
            const WaveStream& stream = node->item->wave->getLayout().streams[node->item->streamIndex];
            uint32_t frames = stream.frameCount;
            if (first && voice.stream == &stream)
                frames -= std::min(frames, voice.position);
            if (stream.format == kWaveFormat_Vorbis)
            {
                const uint32_t decoded = std::min(frames, available);
                available -= decoded;
                sum += decoded;
                if (decoded < frames)
                    break;
            }
            else
                sum += frames;
        }
        voice.buffering = sum < target;
    }

    int16_t* out[kWaveMaxChannels];
    std::copy(buffers, buffers + channels, out);
    uint32_t read = 0;
    uint32_t empty = 0;
    while (count > 0 && !voice.buffering)
    {
        if (!voice.stream || voice.position >= voice.streamFrames)
        {
            if (!beginNextStream(voice))
                break;
            // Empty streams are skipped without reading, but only kMaxEmptyHandOuts of them per
            // call before the voice is ended.
            if (voice.streamFrames == 0)
            {
                if (++empty >= kMaxEmptyHandOuts)
                {
                    voice.queue.loopsRemaining = 0;
                    break;
                }
                continue;
            }
        }
        const WaveStream& stream = *voice.stream;
        uint32_t n = std::min(count, voice.streamFrames - voice.position);
        switch (stream.format)
        {
        case kWaveFormat_Adpcm:
            if (stream.interleaved)
                fatal("Interleaved adpcm!");
            for (uint32_t c = 0; c < channels; ++c)
                decodeImaAdpcm(voice.imaStates[c], stream.channelData[c], voice.position, n, out[c]);
            break;
        case kWaveFormat_DspAdpcm:
            if (stream.interleaved)
                fatal("Interleaved dspadpcm!");
            for (uint32_t c = 0; c < channels; ++c)
                decodeDspAdpcm(voice.dspStates[c], stream.dspCoefficients[c], stream.channelData[c], voice.position,
                               n, out[c]);
            break;
        case kWaveFormat_Vorbis:
        case kWaveFormat_Mp3:
            if (voice.job)
            {
                int16_t* copy[kWaveMaxChannels];
                std::copy(out, out + channels, copy);
                // read takes int16_t**, so it gets its own copy of the pointers and out moves only
                // in the shared step below.
                const uint32_t got = AsyncDecoder::read(voice.job, copy, n);
                if (got < n)
                {
                    // A short read switches the voice to buffering and ends the loop. The next
                    // call checks the ring's fill again before reading.
                    voice.buffering = true;
                    n = got;
                }
                break;
            }
            [[fallthrough]];
        default:
            fatalf("Unsupported wave format \"%s\"", waveFormatName(stream.format));
        }
        voice.position += n;
        for (uint32_t c = 0; c < channels; ++c)
            out[c] += n;
        // Clamped so that frames read beyond what was counted cannot wrap the count below zero.
        voice.pendingFrames -= std::min(voice.pendingFrames, n);
        count -= n;
        read += n;
    }
    // Tops up the job after reading, so decoding goes on before the next callback.
    if (voice.job)
        feed(voice, AsyncDecoder::ringCapacity(voice.job));
    return read;
}

void Global_impl::mixCallback(void* context, uint32_t channels, float* const* buffers, uint32_t frames,
                              uint32_t outputRate)
{
    static_cast<Global_impl*>(context)->mix(channels, buffers, frames, outputRate);
}

void Global_impl::mix(uint32_t channels, float* const* buffers, uint32_t frames, uint32_t outputRate)
{
    CriticalSectionLock lock(m_voiceLock);
    // The scratch buffers only ever grow. They are sized for up to 8 source frames per output
    // frame on each channel, which is the cap mixVoice uses.
    const size_t source = size_t(kWaveMaxChannels) * 8 * frames;
    if (m_scratch16.size() < source)
        m_scratch16.resize(source);
    // Each channel's block follows room for the resampler's history.
    const size_t sourceFloats = size_t(kWaveMaxChannels) * (8 * size_t(frames) + kResamplerHistory);
    if (m_scratchFloat.size() < sourceFloats)
        m_scratchFloat.resize(sourceFloats);
    if (m_scratchOut.size() < frames)
        m_scratchOut.resize(frames);
    // The buffers are cleared before the early return, so the device gets silence when the rate or
    // channel count is 0.
    for (uint32_t c = 0; c < channels; ++c)
        std::fill(buffers[c], buffers[c] + frames, 0.0f);
    if (outputRate == 0 || channels == 0)
        return;
    const bool vector = isVectorMixing();
    // Paused voices are not read, so they keep their queue position.
    for (Voice* voice = m_activeFirst; voice; voice = voice->next)
        if (voice->pauseCount == 0)
            mixVoice(*voice, channels, buffers, frames, outputRate, vector);
}

void Global_impl::mixVoice(Voice& voice, uint32_t channels, float* const* buffers, uint32_t frames, uint32_t outputRate,
                           bool vector)
{
    const uint32_t k = voice.channelCount;
    const uint32_t limit = 8 * frames;
    // Source frames per output frame. Example: 44100 Hz at pitch 1 into 48000 Hz gives 0.91875.
    const float step = static_cast<float>(double(voice.sampleRate) * voice.pitch / outputRate);
    for (uint32_t c = 0; c < k; ++c)
        voice.resamplers[c].step = step;

    // Only resampler 0 is asked because every channel shares the same step and advances alike. The
    // request is capped at 8 source frames per output frame.
    const uint32_t need = std::min(voice.resamplers[0].framesNeeded(frames), limit);
    int16_t* in16[kWaveMaxChannels];
    for (uint32_t c = 0; c < k; ++c)
        in16[c] = m_scratch16.data() + size_t(c) * limit;
    const uint32_t got = readVoice(voice, in16, need);
    float* in[kWaveMaxChannels];
    for (uint32_t c = 0; c < k; ++c)
    {
        // Each float block has kResamplerHistory free slots in front, where resampleFast copies
        // its history just before the input.
        in[c] = m_scratchFloat.data() + kResamplerHistory + size_t(c) * (limit + kResamplerHistory);
        (vector ? convertSamplesVector : convertSamplesPlain)(in16[c], in[c], got);
    }

    // Volume and pan are read relaxed because they are written without the voice lock.
    const float gain = voiceGain(voice.volume.load(std::memory_order_relaxed));
    SideGains sides{1.0f, 1.0f};
    // Pan applies only to a mono voice on a non-mono output; multichannel voices use centre pan,
    // and a mono output gets full gain on both sides.
    if (channels != 1)
        sides = panLaw(k == 1 ? voice.pan.load(std::memory_order_relaxed) : 0.0f, panCentreGain());
    auto sideGain = [&](uint32_t index) {
        // Even output indices take the left gain and odd ones the right; the product is clamped to
        // 0..1.
        return std::clamp(gain * ((index & 1) ? sides.right : sides.left), 0.0f, 1.0f);
    };
    float* scratch = m_scratchOut.data();

    if (!vector)
    {
        if (k == 1)
        {
            // A mono voice is resampled once and added to every output channel.
            voice.resamplers[0].resample(in[0], got, scratch, frames);
            for (uint32_t o = 0; o < channels; ++o)
                addScaledPlain(buffers[o], scratch, sideGain(o), frames);
            return;
        }
        for (uint32_t j = 0; j < k; ++j)
        {
            voice.resamplers[j].resample(in[j], got, scratch, frames);
            // Voice channel j goes to output j % channels; for example, a stereo voice on a mono
            // output adds both channels to channel 0.
            addScaledPlain(buffers[j % channels], scratch, sideGain(j), frames);
        }
        return;
    }

    if (k == 1)
    {
        voice.resamplers[0].resampleFast(in[0], got, scratch, frames);
        uint32_t o = 0;
        // Output channels are filled in pairs from one resampled block, and an odd last channel is
        // added on its own.
        for (; o + 2 <= channels; o += 2)
            addScaledPairVector(buffers[o], buffers[o + 1], scratch, sideGain(o), sideGain(o + 1), frames);
        if (o < channels)
            addScaledVector(buffers[o], scratch, sideGain(o), frames);
        return;
    }
    for (uint32_t j = 0; j < k; ++j)
    {
        voice.resamplers[j].resampleFast(in[j], got, scratch, frames);
        addScaledVector(buffers[j % channels], scratch, sideGain(j), frames);
    }
}

namespace
{
// Vector mixing is on by default. Relaxed order is enough, since mix reads it once per call only
// to choose between loops that give the same samples.
std::atomic<bool> g_vectorMixing{true};
} // namespace

void setVectorMixing(bool on)
{
    g_vectorMixing.store(on, std::memory_order_relaxed);
}

bool isVectorMixing()
{
    return g_vectorMixing.load(std::memory_order_relaxed);
}

} // namespace Zentrel::Audio
