/*
 * Decodes Vorbis data on a background thread into per-voice rings of interleaved frames. Each job
 * holds a small queue of compressed inputs, filled by pushInput, and a ring of decoded frames,
 * drained by read. Jobs sit in an active list guarded by m_lock. Each step picks the neediest job,
 * decodes up to a frame limit into its ring and then frees any job that was released while it was
 * being decoded. Jobs are reference-counted and freed by releaseJob. Shutdown goes through either
 * the exit hook or the destructor.
 */
#include "engine/Audio/AsyncDecoder.h"

#include "engine/Audio/VorbisDecoder.h"
#include "engine/Core/Alloc.h"
#include "engine/Core/IntrusiveLinks.h"
#include "engine/Core/Lifetime.h"

#include <algorithm>

namespace Zentrel::Audio
{

namespace
{

// This is the program-wide decoder: createJob acquires it, and releasing a job that holds it
// releases it.
SingularResourceRef<AsyncDecoder, 1> g_asyncDecoder;

void appendTo(DecoderJob*& first, DecoderJob*& last, DecoderJob* job)
{
    listAppend(first, last, job, &DecoderJob::next, &DecoderJob::prev);
}

// The links are cleared so the job can be appended to another list.
void unlinkFrom(DecoderJob*& first, DecoderJob*& last, DecoderJob* job)
{
    listRemove(first, last, job, &DecoderJob::next, &DecoderJob::prev);
    job->next = job->prev = nullptr;
}

} // namespace

// m_threaded is set before the thread starts, so pushInput, read and decodeStep signal the wake.
AsyncDecoder::AsyncDecoder() : m_threaded(1)
{
    Thread::Params params;
    params.priority = kThreadPriorityNormal;
    params.stackSize = kStackSize;
    params.name = "Zentrel::Audio::AsyncDecoder";
    m_thread.start([this] { run(); }, params);
    // At exit, exitBegin asks the thread to stop, and exitPoll is polled until tryJoin succeeds.
    m_exitHook.set(&AsyncDecoder::exitBegin, &AsyncDecoder::exitPoll, this);
}

// No thread and no exit hook are started, so decoding happens only when step is called.
AsyncDecoder::AsyncDecoder(Manual) {}

// The hook is cleared and the thread joined before any job is touched, so no step runs while jobs
// are freed.
AsyncDecoder::~AsyncDecoder()
{
    m_exitHook.clear();
    stopThread();
    CriticalSectionLock lock(m_lock);
    while (DecoderJob* job = m_retiredFirst)
    {
        unlinkFrom(m_retiredFirst, m_retiredLast, job);
        destroy(job);
    }
    // Jobs still active belong to voices that outlive the decoder only at exit;
    // they are detached so that their release frees them alone.
    while (DecoderJob* job = m_activeFirst)
    {
        unlinkFrom(m_activeFirst, m_activeLast, job);
        // With no owner, a later releaseJob destroys the job directly.
        job->owner = nullptr;
    }
}

void AsyncDecoder::stopThread()
{
    if (!atomicLoad(m_threaded))
        return;
    // The stop flag is set before the wake so that run sees it as soon as it leaves its wait.
    atomicStore(m_stop, 1u);
    m_wake.release();
    m_thread.join();
    // After the join, pushInput and read stop signalling a thread that no longer exists.
    atomicStore(m_threaded, 0u);
}

void AsyncDecoder::exitBegin(void* context)
{
    auto* self = static_cast<AsyncDecoder*>(context);
    atomicStore(self->m_stop, 1u);
    self->m_wake.release();
}

bool AsyncDecoder::exitPoll(void* context)
{
    auto* self = static_cast<AsyncDecoder*>(context);
    if (!self->m_thread.tryJoin())
        return false;
    atomicStore(self->m_threaded, 0u);
    return true;
}

// The thread sleeps until woken. decodeStep wakes it again after each step that found a job, so it
// keeps stepping while work remains and sleeps once no job has both input and room.
void AsyncDecoder::run()
{
    waitHandle(m_wake);
    while (!atomicLoad(m_stop))
    {
        step(kStepFrames);
        waitHandle(m_wake);
    }
}

DecoderJob* AsyncDecoder::createJob(uint32_t channelCount, uint32_t ringFrames)
{
    AsyncDecoder* decoder = g_asyncDecoder.acquire();
    DecoderJob* job = decoder->addJob(channelCount, ringFrames);
    // The job keeps the reference on the program's decoder.
    job->holdsProgramDecoder = true;
    return job;
}

DecoderJob* AsyncDecoder::addJob(uint32_t channelCount, uint32_t ringFrames)
{
    (void)sourceFileTag(__FILE__);
    auto* job = new DecoderJob();
    job->owner = this;
    job->channelCount = channelCount;
    job->ringCapacity = ringFrames;
    // The ring holds ringFrames interleaved frames of channelCount samples each.
    job->ring.assign(size_t(ringFrames) * channelCount, 0);
    job->decoder = VorbisDecoder::create();
    CriticalSectionLock lock(m_lock);
    appendTo(m_activeFirst, m_activeLast, job);
    return job;
}

void AsyncDecoder::destroy(DecoderJob* job)
{
    job->decoder->release();
    delete job;
}

void AsyncDecoder::releaseJob(DecoderJob* job)
{
    // A null job is ignored, and only the call that drops the last reference goes on.
    if (!job || atomicDecrement(job->refCount) != 0)
        return;
    AsyncDecoder* owner = job->owner;
    const bool holdsProgramDecoder = job->holdsProgramDecoder;
    if (!owner)
    {
        destroy(job);
        return;
    }
    {
        CriticalSectionLock lock(owner->m_lock);
        unlinkFrom(owner->m_activeFirst, owner->m_activeLast, job);
        // The thread is decoding this job, so it is marked retired instead of freed: decodeStep's
        // loop stops on the flag, and endStep destroys the job.
        if (owner->m_decoding == job)
        {
            atomicStore(job->retired, 1u);
            appendTo(owner->m_retiredFirst, owner->m_retiredLast, job);
            job = nullptr;
        }
    }
    if (job)
        destroy(job);
    if (holdsProgramDecoder)
        g_asyncDecoder.release();
}

// The inputs form a single-producer ring. The slot is filled before inputCount is raised so the
// decoder never sees a half-written entry, and only the data pointer is stored.
bool AsyncDecoder::pushInput(DecoderJob* job, const uint8_t* data, uint32_t bytes, uint32_t frames)
{
    if (atomicLoad(job->inputCount) >= job->inputCapacity)
        return false;
    job->inputs[job->inputWrite] = {data, bytes, frames};
    job->inputWrite = (job->inputWrite + 1) % job->inputCapacity;
    atomicIncrement(job->inputCount);
    if (job->owner && atomicLoad(job->owner->m_threaded))
        job->owner->m_wake.release();
    return true;
}

uint32_t AsyncDecoder::freeInputs(const DecoderJob* job)
{
    return job->inputCapacity - atomicLoad(job->inputCount);
}

uint32_t AsyncDecoder::ringFill(const DecoderJob* job)
{
    return atomicLoad(job->ringFill);
}

uint32_t AsyncDecoder::read(DecoderJob* job, int16_t** destinations, uint32_t frames)
{
    // At most the filled frames are copied, de-interleaved into each channel's pointer, which is
    // advanced. ringFill drops only after the copy, so the decoder cannot overwrite frames still
    // being read.
    const uint32_t n = std::min(frames, atomicLoad(job->ringFill));
    const uint32_t channels = job->channelCount;
    for (uint32_t k = 0; k < n; ++k)
    {
        const int16_t* frame = job->ring.data() + size_t(job->ringRead) * channels;
        for (uint32_t c = 0; c < channels; ++c)
            *destinations[c]++ = frame[c];
        job->ringRead = job->ringRead + 1 == job->ringCapacity ? 0 : job->ringRead + 1;
    }
    if (n)
        atomicSub(job->ringFill, n);
    if (job->owner && atomicLoad(job->owner->m_threaded))
        job->owner->m_wake.release();
    return n;
}

DecoderJob* AsyncDecoder::beginStep()
{
    CriticalSectionLock lock(m_lock);
    DecoderJob* best = nullptr;
    uint32_t bestFill = 0;
    // Among jobs with queued input and free ring space, the one with the least fill wins, with
    // ties going to the earlier job. m_decoding is set under the lock so that releaseJob retires
    // the job instead of freeing it.
    for (DecoderJob* job = m_activeFirst; job; job = job->next)
    {
        const uint32_t fill = atomicLoad(job->ringFill);
        if (atomicLoad(job->inputCount) == 0 || fill >= job->ringCapacity)
            continue;
        if (!best || fill < bestFill)
        {
            best = job;
            bestFill = fill;
        }
    }
    m_decoding = best;
    return best;
}

void AsyncDecoder::decodeStep(DecoderJob* job, uint32_t limit)
{
    const uint32_t channels = job->channelCount;
    while (atomicLoad(job->inputCount) > 0 && !atomicLoad(job->retired))
    {
        DecoderJob::Input& input = job->inputs[job->inputRead];
        uint32_t n = std::min(limit, job->ringCapacity - atomicLoad(job->ringFill));
        if (n == 0)
            break;
        uint32_t total = 0;
        while (n > 0 && job->framesDecodedFromInput < input.frames)
        {
            if (job->framesDecodedFromInput == 0)
                job->decoder->open(input.data, input.bytes, channels);
            // Each chunk is bounded by the remaining limit, the space before the ring's end and
            // the frames left in the input. For example, with capacity 1024, write position 1000
            // and n 100, a chunk of 24 is followed by a wrap to 0 and a chunk of 76.
            const uint32_t chunk = std::min({n, job->ringCapacity - job->ringWrite,
                                             input.frames - job->framesDecodedFromInput});
            job->decoder->decode(job->ring.data() + size_t(job->ringWrite) * channels, chunk);
            job->ringWrite = job->ringWrite + chunk == job->ringCapacity ? 0 : job->ringWrite + chunk;
            job->framesDecodedFromInput += chunk;
            total += chunk;
            n -= chunk;
        }
        limit -= total;
        // The fill is raised only after the frames are written, so read sees only decoded frames.
        atomicAdd(job->ringFill, total);
        // A finished input closes the decoder and frees its queue slot for pushInput.
        if (job->framesDecodedFromInput >= input.frames)
        {
            job->decoder->close();
            job->framesDecodedFromInput = 0;
            job->inputRead = (job->inputRead + 1) % job->inputCapacity;
            atomicDecrement(job->inputCount);
        }
        if (limit == 0)
            break;
    }
    if (atomicLoad(m_threaded))
        m_wake.release();
}

// m_decoding is cleared under the lock before retired jobs are destroyed, so later releases free
// jobs at once.
void AsyncDecoder::endStep()
{
    CriticalSectionLock lock(m_lock);
    m_decoding = nullptr;
    while (DecoderJob* job = m_retiredFirst)
    {
        unlinkFrom(m_retiredFirst, m_retiredLast, job);
        destroy(job);
    }
}

const DecoderJob* AsyncDecoder::step(uint32_t limit)
{
    DecoderJob* job = beginStep();
    if (job)
        decodeStep(job, limit);
    endStep();
    return job;
}

// Only active jobs are counted; retired ones awaiting endStep are not.
uint32_t AsyncDecoder::getJobCount()
{
    CriticalSectionLock lock(m_lock);
    uint32_t count = 0;
    for (DecoderJob* job = m_activeFirst; job; job = job->next)
        ++count;
    return count;
}

} // namespace Zentrel::Audio
