/*
 * Checks the platform socket wrappers on the loopback: connect, accept, looping sends and timed
 * receives, refused and unresolvable connections, and a shutdown that wakes a blocked receiver.
 * The tests rely on receiveSome returning a byte count, 0 when the peer has closed, and -1 on
 * time-out.
 */
#include "platform/Socket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace net = platform::net;

TEST(Socket, ConnectSendAndReceiveOnTheLoopback)
{
    uint16_t port = 0;
    // Port 0 makes the system pick a free port and write it to port.
    net::SocketHandle listener = net::listenTcp("127.0.0.1", 0, &port);
    ASSERT_NE(listener, net::kInvalidSocket);
    ASSERT_NE(port, 0);

    net::SocketHandle client = net::connectTcp("127.0.0.1", std::to_string(port), 2000);
    ASSERT_NE(client, net::kInvalidSocket);
    net::SocketHandle server = net::acceptConnection(listener, 2000);
    ASSERT_NE(server, net::kInvalidSocket);

    // Bigger than the socket buffers, so sends are partial and must loop.
    std::string big(8u << 20, 'x');
    std::string received;
    // Reading on a second thread lets the large send drain; with no reader, sendAll would stall
    // once the socket buffers fill.
    std::thread reader([&] {
        char buffer[65536];
        while (received.size() < big.size())
        {
            long n = net::receiveSome(server, buffer, sizeof buffer, 5000);
            if (n <= 0)
                break;
            received.append(buffer, static_cast<size_t>(n));
        }
    });
    EXPECT_TRUE(net::sendAll(client, big.data(), big.size(), 5000));
    reader.join();
    EXPECT_EQ(received.size(), big.size());

    char byte = 0;
    EXPECT_EQ(net::receiveSome(client, &byte, 1, 10), -1); // nothing to read: time-out
    net::closeSocket(server);
    EXPECT_EQ(net::receiveSome(client, &byte, 1, 2000), 0); // peer closed
    // Sending to a closed peer fails without raising SIGPIPE.
    bool failed = false;
    // Early sends can still land in the local buffer before the peer's reset arrives, so the test
    // retries up to 100 times until a send fails.
    for (int i = 0; i < 100 && !failed; ++i)
        failed = !net::sendAll(client, big.data(), 65536, 2000);
    EXPECT_TRUE(failed);
    net::closeSocket(client);
    net::closeSocket(listener);
}

TEST(Socket, RefusedConnectionAndShutdownUnblockAReceiver)
{
    uint16_t port = 0;
    net::SocketHandle listener = net::listenTcp("127.0.0.1", 0, &port);
    ASSERT_NE(listener, net::kInvalidSocket);
    net::closeSocket(listener);
    int error = 0;
    // The error out-parameter must be set on a refused connection.
    EXPECT_EQ(net::connectTcp("127.0.0.1", std::to_string(port), 2000, &error), net::kInvalidSocket);
    EXPECT_NE(error, 0);

    listener = net::listenTcp("127.0.0.1", 0, &port);
    net::SocketHandle client = net::connectTcp("127.0.0.1", std::to_string(port), 2000);
    ASSERT_NE(client, net::kInvalidSocket);
    long result = 1;
    auto start = std::chrono::steady_clock::now();
    std::thread receiver([&] {
        char buffer[16];
        result = net::receiveSome(client, buffer, sizeof buffer, 60000);
    });
    // The server never answers; shutting the socket down ends the wait.
    net::SocketHandle server = net::acceptConnection(listener, 2000);
    // Shutting the socket down from this thread wakes the receive blocked on the other thread,
    // long before its 60-second time-out.
    net::shutdownSocket(client);
    receiver.join();
    EXPECT_LE(result, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    net::closeSocket(server);
    net::closeSocket(client);
    net::closeSocket(listener);
}

TEST(Socket, AnUnknownHostFailsWithALookupError)
{
    int error = 0;
    // Names under .invalid never resolve, so the failure comes from the lookup rather than from
    // connecting.
    EXPECT_EQ(net::connectTcp("no-such-host.invalid", "80", 5000, &error), net::kInvalidSocket);
    EXPECT_LT(error, 0); // lookup errors are negative
}
