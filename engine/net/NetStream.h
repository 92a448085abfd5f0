// A blocking TCP stream for the analytics sender. Every blocking call is bounded by
// a time-out, and another thread may shut the stream down to end a call in progress.
#pragma once

#include "engine/Core/SocketLibrary.h"
#include "engine/Core/Sync.h"

#include <cstdint>
#include <string>

namespace Zentrel
{

class NetStream
{
public:
    static constexpr uint32_t kDefaultTimeoutMs = 5000;

    explicit NetStream(uint32_t connectTimeoutMs = kDefaultTimeoutMs, uint32_t ioTimeoutMs = kDefaultTimeoutMs);
    ~NetStream();
    NetStream(const NetStream&) = delete;
    NetStream& operator=(const NetStream&) = delete;

    // Looks the host up and connects to its first address; on success the new socket
    // replaces the current one (which is closed).
    bool connect(const char* host, int port);
    // Sends the whole text; false on failure or time-out.
    bool send(const std::string& text);
    // Receives once, up to 4096 bytes, into out; false on failure, time-out or a
    // closed connection.
    bool receive(std::string& out);
    void close();
    bool isConnected() const;
    // From any thread: ends a send or receive in progress; the stream stays open
    // until close.
    void shutdown();

private:
    SocketLibraryRef m_library; // held for the stream's lifetime
    mutable CriticalSection m_lock; // guards the handle against a shutdown from another thread
    int m_socket;
    uint32_t m_connectTimeoutMs;
    uint32_t m_ioTimeoutMs;
};

} // namespace Zentrel
