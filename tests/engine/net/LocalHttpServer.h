// A collection server on 127.0.0.1 for tests: accepts connections one after another,
// splits what arrives into HTTP requests (by Content-Length) and records them, and
// answers each POST with an empty 200, or stays silent. Every wait is bounded.
#pragma once

#include "platform/Socket.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zentrel_test
{

// One thread serves one client at a time, so a second connection waits until the first one closes.
class LocalHttpServer
{
public:
    // Port 0 asks the system for a free port, and m_port receives the port actually bound; the
    // thread starts only if listening succeeded.
    explicit LocalHttpServer(bool answer = true, uint16_t port = 0) : m_answer(answer)
    {
        m_listener = platform::net::listenTcp("127.0.0.1", port, &m_port);
        if (m_listener != platform::net::kInvalidSocket)
            m_thread = std::thread([this] { run(); });
    }
    ~LocalHttpServer()
    {
        // run and serve poll with 20 ms time-outs and check m_stop between polls, so the join
        // returns soon. The listener is closed only after the thread no longer uses it.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        platform::net::closeSocket(m_listener);
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool listening() const { return m_listener != platform::net::kInvalidSocket; }
    uint16_t port() const { return m_port; }

    // Waits (at most the time-out) until count requests have arrived; returns them all.
    std::vector<std::string> waitForRequests(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // On time-out it returns whatever has arrived, possibly fewer than count requests, so
        // callers check the size.
        m_changed.wait_for(lock, timeout, [&] { return m_requests.size() >= count; });
        return m_requests;
    }
    size_t connections()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_connections;
    }

private:
    void run()
    {
        while (!m_stop)
        {
            // The short time-out lets the loop notice m_stop between accepts.
            platform::net::SocketHandle client = platform::net::acceptConnection(m_listener, 20);
            if (client == platform::net::kInvalidSocket)
                continue;
            {
                std::lock_guard<std::mutex> lock(m_lock);
                ++m_connections;
            }
            serve(client);
            platform::net::closeSocket(client);
        }
    }

    void serve(platform::net::SocketHandle client)
    {
        std::string pending;
        char buffer[4096];
        while (!m_stop)
        {
            // A return of 0 means the peer closed, which ends this client; a negative value such
            // as a time-out just loops back to check m_stop.
            long n = platform::net::receiveSome(client, buffer, sizeof buffer, 20);
            if (n == 0)
                return;
            if (n > 0)
                pending.append(buffer, static_cast<size_t>(n));
            // Several requests may come in one read and one request may span several reads, so
            // this loop peels off complete requests and keeps the rest.
            for (;;)
            {
                size_t headerEnd = pending.find("\r\n\r\n");
                if (headerEnd == std::string::npos)
                    break;
                size_t length = 0;
                size_t field = pending.find("Content-Length: ");
                // Only a field found before the blank line counts, so body text cannot be mistaken
                // for it; without the field, the body is taken as empty.
                if (field != std::string::npos && field < headerEnd)
                    length = std::stoul(pending.substr(field + 16));
                size_t total = headerEnd + 4 + length;
                if (pending.size() < total)
                    break;
                std::string request = pending.substr(0, total);
                pending.erase(0, total);
                {
                    std::lock_guard<std::mutex> lock(m_lock);
                    m_requests.push_back(request);
                }
                m_changed.notify_all();
                // rfind at position 0 tests for a POST prefix; other requests are recorded but get
                // no answer.
                if (m_answer && request.rfind("POST", 0) == 0)
                {
                    static const std::string ok = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
                    platform::net::sendAll(client, ok.data(), ok.size(), 1000);
                }
            }
        }
    }

    bool m_answer;
    uint16_t m_port = 0;
    platform::net::SocketHandle m_listener = platform::net::kInvalidSocket;
    // Atomic because the destructor sets it on the test thread while the server thread reads it.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    // Guards m_requests and m_connections, which the server thread writes and waitForRequests and
    // connections read.
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_requests;
    size_t m_connections = 0;
};

} // namespace zentrel_test
