// TCP sockets for the engine's network streams: name lookup, connect, send and
// receive, each bounded by a time-out, and never raising SIGPIPE. Also the small
// listening side that tests use to stand in for a server.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::net
{

using SocketHandle = int;
inline constexpr SocketHandle kInvalidSocket = -1;

// Looks the host and port up (stream socket, TCP) and connects to the first address
// only; the lookup and the connect together wait at most timeoutMs. Returns the connected socket or kInvalidSocket;
// error gets the system error (or the lookup's error as a negative number).
SocketHandle connectTcp(const std::string& host, const std::string& port, int timeoutMs,
                        int* error = nullptr);

// Sends every byte, looping over partial sends; each wait for room is bounded by
// timeoutMs. False on failure, time-out or a closed peer.
bool sendAll(SocketHandle socket, const void* data, size_t size, int timeoutMs);

// Receives once, up to capacity bytes, waiting at most timeoutMs. Returns the count
// (0 when the peer closed the connection), or -1 on failure or time-out.
long receiveSome(SocketHandle socket, void* buffer, size_t capacity, int timeoutMs);

// Stops both directions: a send or receive blocked on the socket in another thread
// returns at once. The handle stays open until closeSocket.
void shutdownSocket(SocketHandle socket);
void closeSocket(SocketHandle socket);

// Listens on the host (a numeric address) and port; port 0 picks a free one, which
// boundPort receives.
SocketHandle listenTcp(const std::string& host, uint16_t port, uint16_t* boundPort);
// Accepts one connection, waiting at most timeoutMs; kInvalidSocket on time-out.
SocketHandle acceptConnection(SocketHandle listener, int timeoutMs);

} // namespace platform::net
