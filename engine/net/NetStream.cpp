/*
 * Wraps one socket handle behind a lock so the owning thread can connect, send, receive and close,
 * while another thread may only shut the handle down to break a blocked call.
 */
#include "engine/net/NetStream.h"

#include "engine/Core/Format.h"

#include "platform/Socket.h"

namespace Zentrel
{
namespace
{

// Time-outs above the largest int are capped, so 0xFFFFFFFF milliseconds becomes 2147483647.
int clampTimeout(uint32_t milliseconds)
{
    return milliseconds > 0x7fffffffu ? 0x7fffffff : static_cast<int>(milliseconds);
}

} // namespace

NetStream::NetStream(uint32_t connectTimeoutMs, uint32_t ioTimeoutMs)
    : m_library(acquireSocketLibrary()), m_socket(platform::net::kInvalidSocket), m_connectTimeoutMs(connectTimeoutMs), m_ioTimeoutMs(ioTimeoutMs)
{
}

NetStream::~NetStream()
{
    close();
}

bool NetStream::connect(const char* host, int port)
{
    // The new connection is made before the lock is taken; when it fails, the current socket is
    // kept unchanged.
    const int socket = platform::net::connectTcp(host ? host : "", format("%d", port), clampTimeout(m_connectTimeoutMs));
    if (socket == platform::net::kInvalidSocket)
        return false;
    CriticalSectionLock lock(m_lock);
    platform::net::closeSocket(m_socket);
    m_socket = socket;
    return true;
}

bool NetStream::send(const std::string& text)
{
    int socket;
    {
        CriticalSectionLock lock(m_lock);
        // The handle is copied and the lock released before the blocking call, so a shutdown from
        // another thread is not held up by it.
        socket = m_socket;
    }
    // Only the owning thread closes the handle, so it stays valid during the call.
    return platform::net::sendAll(socket, text.data(), text.size(), clampTimeout(m_ioTimeoutMs));
}

bool NetStream::receive(std::string& out)
{
    int socket;
    {
        CriticalSectionLock lock(m_lock);
        socket = m_socket;
    }
    char buffer[4096];
    const long received = platform::net::receiveSome(socket, buffer, sizeof buffer, clampTimeout(m_ioTimeoutMs));
    if (received <= 0)
        return false;
    // Whatever out held before is replaced by this single chunk.
    out.assign(buffer, static_cast<size_t>(received));
    return true;
}

void NetStream::close()
{
    CriticalSectionLock lock(m_lock);
    platform::net::closeSocket(m_socket);
    m_socket = platform::net::kInvalidSocket;
}

bool NetStream::isConnected() const
{
    CriticalSectionLock lock(m_lock);
    return m_socket != platform::net::kInvalidSocket;
}

void NetStream::shutdown()
{
    CriticalSectionLock lock(m_lock);
    platform::net::shutdownSocket(m_socket);
}

} // namespace Zentrel
