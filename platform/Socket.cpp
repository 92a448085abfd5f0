/*
 * Wraps POSIX sockets for TCP clients and a small listener. Each socket made here is non-blocking:
 * a step first tries its call and, on EAGAIN or EINPROGRESS, waits in poll until a deadline.
 * Lookups that need the resolver run on a detached thread that shares a Lookup with the caller, so
 * the caller can give up at the deadline while the thread finishes and the shared object frees the
 * result.
 */
#include "platform/Socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace platform::net
{
namespace
{

using Clock = std::chrono::steady_clock;

// Waits for the events until the deadline; true when they arrived.
bool waitFor(SocketHandle socket, short events, Clock::time_point deadline)
{
    for (;;)
    {
        // The time left is recomputed on each pass, so a retry after EINTR waits only for what
        // remains; a passed deadline becomes 0, which makes poll return at once.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left < 0)
            left = 0;
        pollfd entry{};
        entry.fd = socket;
        entry.events = events;
        int result = ::poll(&entry, 1, static_cast<int>(left));
        if (result > 0)
            return true;
        // 0 means the wait ran out; any poll error other than EINTR also counts as not arrived.
        if (result == 0)
            return false;
        if (errno != EINTR)
            return false;
    }
}

bool setNonBlocking(SocketHandle socket)
{
    // Keeps the other status flags and adds O_NONBLOCK; false if either fcntl fails.
    int flags = fcntl(socket, F_GETFL, 0);
    return flags >= 0 && fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0;
}

// The result of one name lookup, shared with the thread that runs it so that a caller
// that stops waiting leaves it to the lookup to clean up.
struct Lookup
{
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    int result = EAI_SYSTEM;
    // Owned by the Lookup until the caller takes it; after a time-out the destructor frees it when
    // the last shared_ptr goes, in whichever thread that is.
    addrinfo* list = nullptr;

    ~Lookup()
    {
        if (list)
            ::freeaddrinfo(list);
    }
};

// Name lookup bounded by the deadline. A numeric address is converted at once; a name
// is looked up on a helper thread, which is left to finish on its own after a
// time-out.
int lookUp(const std::string& host, const std::string& port, Clock::time_point deadline, addrinfo** out)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    // AI_NUMERICHOST makes getaddrinfo refuse names, so this first call converts literal addresses
    // without the resolver and cannot block.
    hints.ai_flags = AI_NUMERICHOST;
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, out) == 0)
        return 0;
    *out = nullptr;
    hints.ai_flags = 0;
    auto lookup = std::make_shared<Lookup>();
    try
    {
        // The thread holds its own shared_ptr and copies of host and port, so everything it
        // touches outlives a caller that timed out.
        std::thread([lookup, host, port, hints] {
            addrinfo* list = nullptr;
            int result = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &list);
            std::lock_guard<std::mutex> guard(lookup->lock);
            lookup->result = result;
            lookup->list = list;
            lookup->finished = true;
            lookup->done.notify_all();
        }).detach();
    }
    catch (const std::system_error&)
    {
        return EAI_SYSTEM;
    }
    std::unique_lock<std::mutex> guard(lookup->lock);
    // On time-out the helper keeps running and EAI_AGAIN is reported; the predicate also covers a
    // result that arrived before the wait began.
    if (!lookup->done.wait_until(guard, deadline, [&] { return lookup->finished; }))
        return EAI_AGAIN;
    if (lookup->result == 0)
        *out = std::exchange(lookup->list, nullptr);
    return lookup->result;
}

} // namespace

SocketHandle connectTcp(const std::string& host, const std::string& port, int timeoutMs, int* error)
{
    if (error)
        *error = 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    addrinfo* list = nullptr;
    int lookup = lookUp(host, port, deadline, &list);
    if (lookup != 0 || !list)
    {
        // Nonzero lookup codes go out negative whatever their sign; a success with an empty list
        // becomes -1.
        if (error)
            *error = lookup < 0 ? lookup : (lookup > 0 ? -lookup : -1);
        if (list)
            ::freeaddrinfo(list);
        return kInvalidSocket;
    }
    SocketHandle result = kInvalidSocket;
    // Only the first address is tried; SOCK_CLOEXEC keeps the descriptor out of child processes.
    SocketHandle socket = ::socket(list->ai_family, list->ai_socktype | SOCK_CLOEXEC, list->ai_protocol);
    int failure = 0;
    if (socket < 0 || !setNonBlocking(socket))
        failure = errno;
    else if (::connect(socket, list->ai_addr, list->ai_addrlen) == 0)
        result = socket;
    else if (errno != EINPROGRESS)
        failure = errno;
    else if (!waitFor(socket, POLLOUT, deadline))
        failure = ETIMEDOUT;
    else
    {
        // A non-blocking connect reports its outcome through SO_ERROR once the socket turns
        // writable.
        int soError = 0;
        socklen_t length = sizeof soError;
        if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &soError, &length) != 0)
            failure = errno;
        else if (soError != 0)
            failure = soError;
        else
            result = socket;
    }
    ::freeaddrinfo(list);
    if (result == kInvalidSocket)
    {
        if (socket >= 0)
            ::close(socket);
        // A failed connect never reports 0: -1 takes its place when no error number was captured.
        if (error)
            *error = failure ? failure : -1;
    }
    return result;
}

bool sendAll(SocketHandle socket, const void* data, size_t size, int timeoutMs)
{
    if (socket < 0)
        return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0)
    {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE signal.
        ssize_t n = ::send(socket, p, size, MSG_NOSIGNAL);
        if (n > 0)
        {
            p += n;
            size -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            // Each wait gets a fresh timeoutMs, so a peer that drains slowly can keep the whole
            // send running longer than timeoutMs in total.
            if (!waitFor(socket, POLLOUT, Clock::now() + std::chrono::milliseconds(timeoutMs)))
                return false;
            continue;
        }
        return false;
    }
    return true;
}

long receiveSome(SocketHandle socket, void* buffer, size_t capacity, int timeoutMs)
{
    if (socket < 0)
        return -1;
    // One deadline covers every wait of this receive, unlike sendAll.
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        ssize_t n = ::recv(socket, buffer, capacity, 0);
        if (n >= 0)
            return static_cast<long>(n);
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return -1;
        if (!waitFor(socket, POLLIN, deadline))
            return -1;
    }
}

void shutdownSocket(SocketHandle socket)
{
    if (socket >= 0)
        ::shutdown(socket, SHUT_RDWR);
}

void closeSocket(SocketHandle socket)
{
    if (socket >= 0)
        ::close(socket);
}

SocketHandle listenTcp(const std::string& host, uint16_t port, uint16_t* boundPort)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1)
        return kInvalidSocket;
    SocketHandle socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (socket < 0)
        return kInvalidSocket;
    // SO_REUSEADDR lets the port be bound again while an earlier connection lingers in TIME_WAIT;
    // its failure is ignored.
    int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // The listener is made non-blocking so acceptConnection can poll it against a deadline.
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket, 16) != 0 || !setNonBlocking(socket))
    {
        ::close(socket);
        return kInvalidSocket;
    }
    if (boundPort)
    {
        // Reads back the port the system chose, which differs from the argument when port was 0.
        socklen_t length = sizeof address;
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
        *boundPort = ntohs(address.sin_port);
    }
    return socket;
}

SocketHandle acceptConnection(SocketHandle listener, int timeoutMs)
{
    if (listener < 0)
        return kInvalidSocket;
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        // Accepted sockets come out non-blocking and close-on-exec in one call, ready for sendAll
        // and receiveSome.
        SocketHandle socket = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (socket >= 0)
            return socket;
        // ECONNABORTED is a connection that went away before being accepted; the next one is
        // tried.
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return kInvalidSocket;
        if (!waitFor(listener, POLLIN, deadline))
            return kInvalidSocket;
    }
}

} // namespace platform::net
