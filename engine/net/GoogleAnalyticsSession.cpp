/*
 * Callers format hits on their own thread and push them into a locked queue, signalling a
 * semaphore once per hit, while one sender thread pops them in order and posts each over a reused
 * stream. The queue lock also guards the status counters and the pointer to the sender's stream,
 * which release uses to cut off a stuck sender. When release drops the last reference, the sender
 * is ended and joined before the session deletes itself, so hits still queued are lost.
 */
#include "engine/net/GoogleAnalyticsSession.h"

#include "engine/Core/Exception.h"
#include "engine/Core/Format.h"
#include "engine/net/AnalyticsHits.h"
#include "engine/net/NetStream.h"

#include "platform/Store.h"

#include <mutex>
#include <random>

namespace Zentrel
{
namespace
{

constexpr const char* kClientIdFile = "analytics_client_id";

std::mutex g_clientIdLock;
uint32_t g_clientId = 0;

// Accepts exactly eight hex digits in either case, optionally ended by a line break; anything
// else, including empty text, yields 0, which means no id. For example 0a1b2c3d followed by a
// newline gives 0x0a1b2c3d.
uint32_t parseClientId(const std::string& text)
{
    uint32_t value = 0;
    int digits = 0;
    for (char c : text)
    {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c == '\n' || c == '\r')
            break;
        else
            return 0;
        if (++digits > 8)
            return 0;
        value = (value << 4) | static_cast<uint32_t>(digit);
    }
    return digits == 8 ? value : 0;
}

} // namespace

uint32_t getClientId()
{
    // The lock makes concurrent first calls agree on one id; 0 marks the cache as not yet filled.
    std::lock_guard<std::mutex> guard(g_clientIdLock);
    if (g_clientId != 0)
        return g_clientId;
    std::string text;
    uint32_t id = 0;
    if (platform::store::readLocalFile(kClientIdFile, text))
        id = parseClientId(text);
    if (id == 0)
    {
        std::random_device device;
        // Zero is redrawn because it means no id both in the cache and in parseClientId.
        while (id == 0)
            id = static_cast<uint32_t>(device());
        // Kept for the next run; when it cannot be written this run still uses it.
        platform::store::writeLocalFile(kClientIdFile, format("%08x\n", id));
    }
    g_clientId = id;
    return id;
}

GoogleAnalyticsSession* GoogleAnalyticsSession::create(const std::string& trackingId, const std::string& appName,
                                                       const std::string& appVersion, uint32_t clientId,
                                                       AnalyticsSettings settings)
{
    GoogleAnalyticsSession* session =
        new GoogleAnalyticsSession(trackingId, appName, appVersion, clientId, std::move(settings));
    try
    {
        ThreadParams params;
        params.name = "GoogleAnalyticsSession";
        // The thread captures the raw session; only the last release deletes it, after the thread
        // has ended.
        session->m_thread.start([session] { session->senderMain(); }, params);
    }
    catch (...)
    {
        delete session;
        throw;
    }
    return session;
}

GoogleAnalyticsSession::GoogleAnalyticsSession(const std::string& trackingId, const std::string& appName,
                                               const std::string& appVersion, uint32_t clientId,
                                               AnalyticsSettings settings)
    : m_trackingId(trackingId), m_appName(appName), m_appVersion(appVersion),
      m_clientId(clientId != 0 ? clientId : getClientId()), m_settings(std::move(settings))
{
    m_prefix = buildHitPrefix(m_trackingId, m_clientId, m_appName, m_appVersion);
}

GoogleAnalyticsSession::~GoogleAnalyticsSession() = default;

void GoogleAnalyticsSession::sendScreenView(const std::string& screenName)
{
    queue(buildScreenViewHit(m_prefix, screenName));
}

void GoogleAnalyticsSession::sendEvent(const std::string& category, const std::string& action,
                                       const std::string& label, const std::string& value)
{
    queue(buildEventHit(m_prefix, category, action, label, value));
}

void GoogleAnalyticsSession::queue(std::string body)
{
    {
        CriticalSectionLock lock(m_queueLock);
        m_queue.push_back(std::move(body));
    }
    // The semaphore is signalled after the lock is dropped, once per queued body, so the woken
    // sender finds the body already there.
    m_semaphore.release(1);
}

void GoogleAnalyticsSession::release()
{
    if (atomicDecrement(m_refCount) != 0)
        return;
    // The stop flag is set before the extra signal so the woken sender sees it; a sender in a
    // retry wait notices it within one 50 ms sleep.
    m_stop.store(1);
    m_semaphore.release(1);
    // An idle sender ends at once (saying goodbye on an open connection); one stuck on
    // a silent host is cut off.
    if (!m_thread.wait(m_settings.stopGraceMs))
    {
        {
            // The stream pointer is read under the queue lock because the sender clears it under
            // the same lock before its stream is destroyed.
            CriticalSectionLock lock(m_queueLock);
            if (m_stream)
                m_stream->shutdown();
        }
        m_thread.join();
    }
    delete this;
}

AnalyticsStatus GoogleAnalyticsSession::getStatus()
{
    CriticalSectionLock lock(m_queueLock);
    return m_status;
}

void GoogleAnalyticsSession::sleepMs(uint32_t milliseconds)
{
    if (m_settings.sleep)
        m_settings.sleep(milliseconds);
    else
        sleepMilliseconds(milliseconds);
}

bool GoogleAnalyticsSession::retryWait()
{
    for (int i = 0; i < 100; ++i)
    {
        if (m_stop.load())
            return false;
        sleepMs(50);
    }
    return !m_stop.load();
}

void GoogleAnalyticsSession::senderMain()
{
    // An exception leaving a thread would end the process: everything is caught and
    // reported through the status; the queue then waits for the release.
    std::string failure;
    const bool ok = runCatchingEverything(
        [this] {
            NetStream stream(m_settings.connectTimeoutMs, m_settings.ioTimeoutMs);
            {
                CriticalSectionLock lock(m_queueLock);
                m_stream = &stream;
            }
            std::string loopFailure;
            // The stream lives on the sender's stack and is published only while the loop runs;
            // the inner catch clears m_stream even when the loop throws, then rethrows to the
            // outer catch, which also covers a failing stream constructor.
            const bool loopOk = runCatchingEverything([this, &stream] { senderLoop(stream); }, loopFailure);
            {
                CriticalSectionLock lock(m_queueLock);
                m_stream = nullptr;
            }
            if (!loopOk)
                throwException(loopFailure);
        },
        failure);
    if (!ok)
    {
        CriticalSectionLock lock(m_queueLock);
        m_status.lastError = failure;
    }
}

void GoogleAnalyticsSession::senderLoop(NetStream& stream)
{
    for (;;)
    {
        waitHandle(m_semaphore);
        if (m_stop.load())
        {
            if (stream.isConnected())
                stream.send(kAnalyticsCloseRequest);
            return;
        }
        std::string body;
        {
            CriticalSectionLock lock(m_queueLock);
            // A signal with nothing queued just goes back to waiting.
            if (m_queue.empty())
                continue;
            body = std::move(m_queue.front());
            m_queue.pop_front();
        }
        const std::string request = buildHitRequest(body, m_settings.host);
        for (uint32_t attempt = 0;; ++attempt)
        {
            // Each retry starts from a closed stream after the wait; a stop during the wait ends
            // the loop with the hit unsent.
            if (attempt > 0)
            {
                stream.close();
                if (!retryWait())
                    return;
            }
            // The connection is reused across hits and is re-established only after a failure has
            // closed it.
            if (!stream.isConnected() && !stream.connect(m_settings.host.c_str(), m_settings.port))
            {
                CriticalSectionLock lock(m_queueLock);
                ++m_status.failedAttempts;
                continue;
            }
            // Checked again after a possibly long connect so that no hit is sent once release has
            // asked to stop.
            if (m_stop.load())
                return;
            if (stream.send(request))
                break;
            CriticalSectionLock lock(m_queueLock);
            ++m_status.failedAttempts;
        }
        {
            CriticalSectionLock lock(m_queueLock);
            ++m_status.sentHits;
        }
        std::string answer;
        // The reply is read once and not parsed; when reading fails the stream is closed so the
        // next hit reconnects.
        if (!stream.receive(answer))
            stream.close();
    }
}

} // namespace Zentrel
