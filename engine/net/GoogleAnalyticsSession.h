// The analytics client: formats screen views and events as Measurement Protocol hits,
// queues them, and a sender thread posts them one by one over a kept-open TCP
// stream, retrying every 5 seconds until each hit has gone out.
#pragma once

#include "engine/Core/Sync.h"
#include "engine/Core/Thread.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace Zentrel
{

class NetStream;

struct AnalyticsSettings
{
    // The collection host and port (tests point them at 127.0.0.1).
    std::string host = "www.google-analytics.com";
    int port = 80;
    uint32_t connectTimeoutMs = 5000;
    uint32_t ioTimeoutMs = 5000;
    // How long a release lets the sender say goodbye before its socket is shut down.
    uint32_t stopGraceMs = 200;
    // The 50 ms sleeps of the retry wait; empty = really sleep. Tests pass a clock.
    std::function<void(uint32_t milliseconds)> sleep;
};

struct AnalyticsStatus
{
    uint32_t sentHits = 0;       // hits whose send succeeded
    uint32_t failedAttempts = 0; // connects or sends that failed
    std::string lastError;       // what the sender thread caught, if anything
};

// A random non-zero id made once and kept in the store's directory
// ("analytics_client_id"), cached for the process.
uint32_t getClientId();

class GoogleAnalyticsSession
{
public:
    // Reference count 1; starts the sender thread "GoogleAnalyticsSession". A client
    // id of 0 takes getClientId().
    static GoogleAnalyticsSession* create(const std::string& trackingId, const std::string& appName,
                                          const std::string& appVersion, uint32_t clientId,
                                          AnalyticsSettings settings = AnalyticsSettings());

    // Queue a hit; never blocks on the network.
    void sendScreenView(const std::string& screenName);
    void sendEvent(const std::string& category, const std::string& action, const std::string& label,
                   const std::string& value);

    void addRef() { atomicIncrement(m_refCount); }
    // The last reference stops the sender (shutting its socket down when it does not
    // end within the grace time), joins it and drops unsent hits.
    void release();

    uint32_t getClientIdUsed() const { return m_clientId; }
    const std::string& getPrefix() const { return m_prefix; }
    AnalyticsStatus getStatus();
    // True once the last reference has been dropped and the sender is told to stop.
    bool isStopRequested() const { return m_stop.load() != 0; }

    GoogleAnalyticsSession(const GoogleAnalyticsSession&) = delete;
    GoogleAnalyticsSession& operator=(const GoogleAnalyticsSession&) = delete;

private:
    GoogleAnalyticsSession(const std::string& trackingId, const std::string& appName,
                           const std::string& appVersion, uint32_t clientId, AnalyticsSettings settings);
    ~GoogleAnalyticsSession();

    void queue(std::string body);
    void senderMain();
    void senderLoop(NetStream& stream);
    // The retry wait: 100 sleeps of 50 ms; false when the stop flag was set.
    bool retryWait();
    void sleepMs(uint32_t milliseconds);

    uint32_t m_refCount = 1;
    std::string m_trackingId;
    std::string m_appName;
    std::string m_appVersion;
    uint32_t m_clientId;
    std::string m_prefix;
    AnalyticsSettings m_settings;
    Semaphore m_semaphore;
    CriticalSection m_queueLock; // the queue, the status and the sender's stream pointer
    std::deque<std::string> m_queue;
    AnalyticsStatus m_status;
    NetStream* m_stream = nullptr;
    Thread m_thread;
    std::atomic<uint8_t> m_stop{0};
};

} // namespace Zentrel
