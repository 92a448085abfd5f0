/*
 * Runs the analytics session against a local test server to check what it posts, when it retries
 * and how release ends its sender thread. Hits queued by sendScreenView and sendEvent go out in
 * order on one kept connection, and release adds a closing request. Hooks in the settings replace
 * the sender's sleep, so tests can count retry waits, hold the sender at a chosen point, or make
 * it throw. getStatus reports failed attempts, sent hits and the last error, and one test checks
 * the client id kept in a temporary store directory.
 */
#include "engine/net/GoogleAnalyticsSession.h"

#include "engine/net/AnalyticsHits.h"
#include "tests/engine/net/LocalHttpServer.h"

#include "engine/Core/Sync.h"
#include "platform/Socket.h"
#include "platform/Store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <chrono>
#include <thread>

using Zentrel::AnalyticsSettings;
using Zentrel::GoogleAnalyticsSession;
using zentrel_test::LocalHttpServer;

namespace
{

AnalyticsSettings localSettings(uint16_t port)
{
    AnalyticsSettings settings;
    settings.host = "127.0.0.1";
    settings.port = port;
    settings.connectTimeoutMs = 2000;
    settings.ioTimeoutMs = 2000;
    return settings;
}

// Builds the exact request text the server should record; it matches buildHitRequest with host
// 127.0.0.1.
std::string post(const std::string& body)
{
    return "POST /collect HTTP/1.1\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\n"
           "Content-Length: " +
           std::to_string(body.size()) +
           "\r\n"
           "Host: 127.0.0.1\r\n"
           "\r\n" +
           body;
}

// A port where nothing listens (for now).
uint16_t closedPort()
{
    // Port 0 lets the system choose a free port. Closing the listener leaves that port unbound, so
    // a connect there is refused until something listens on it again.
    uint16_t port = 0;
    platform::net::SocketHandle listener = platform::net::listenTcp("127.0.0.1", 0, &port);
    platform::net::closeSocket(listener);
    return port;
}

// 0xBEEF appears as cid 0000beef, zero-padded to eight hex digits.
constexpr const char* kPrefix = "v=1&tid=UA-7&cid=0000beef&an=Tavessa&av=1.03&t=";

} // namespace

TEST(GoogleAnalyticsSession, PostsScreenViewsAndEventsThenSaysGoodbyeOnTheSameConnection)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    GoogleAnalyticsSession* session =
        GoogleAnalyticsSession::create("UA-7", "Tavessa", "1.03", 0xBEEF, localSettings(server.port()));
    EXPECT_EQ(session->getPrefix(), kPrefix);
    session->sendScreenView("Title Screen&more");
    session->sendEvent("Game", "Start", "", "");
    session->sendEvent("Game", "Die", "", "3");
    std::vector<std::string> requests = server.waitForRequests(3);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0], post(std::string(kPrefix) + "screenview&cd=Title Screen&more"));
    EXPECT_EQ(requests[1], post(std::string(kPrefix) + "event&ec=Game&ea=Start"));
    EXPECT_EQ(requests[2], post(std::string(kPrefix) + "event&ec=Game&ea=Die&ev=3"));

    session->release();
    requests = server.waitForRequests(4);
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[3], Zentrel::kAnalyticsCloseRequest);
    // One accepted connection carried all four requests, the closing one included.
    EXPECT_EQ(server.connections(), 1u);
}

TEST(GoogleAnalyticsSession, RetriesARefusedConnectionEveryFiveSecondsAndKeepsTheOrder)
{
    const uint16_t port = closedPort();
    std::unique_ptr<LocalHttpServer> server;
    std::atomic<uint32_t> sleeps{0};
    std::atomic<uint32_t> sleptMs{0};
    uint32_t sleptBeforeServer = 0;
    std::atomic<bool> serverUp{false};
    AnalyticsSettings settings = localSettings(port);
    // This runs on the sender thread and replaces real waiting, so the retries cost no wall time.
    settings.sleep = [&](uint32_t ms) {
        sleptMs += ms;
        // The host comes up after two full retry waits.
        if (++sleeps == 200)
        {
            sleptBeforeServer = sleptMs;
            // Binding the same port turns the next connect attempt from refused into accepted.
            server = std::make_unique<LocalHttpServer>(true, port);
            serverUp = true;
        }
    };
    GoogleAnalyticsSession* session = GoogleAnalyticsSession::create("UA-7", "Tavessa", "1.03", 0xBEEF, settings);
    session->sendScreenView("A");
    session->sendScreenView("B");
    session->sendEvent("C", "D", "E", "F");

    // Wait (bounded) for the server to exist and receive all three.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!serverUp.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_TRUE(serverUp.load());
    ASSERT_TRUE(server && server->listening());
    std::vector<std::string> requests = server->waitForRequests(3);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0], post(std::string(kPrefix) + "screenview&cd=A"));
    EXPECT_EQ(requests[1], post(std::string(kPrefix) + "screenview&cd=B"));
    EXPECT_EQ(requests[2], post(std::string(kPrefix) + "event&ec=C&ea=D&el=E&ev=F"));
    // Two refused attempts, each followed by 100 sleeps of 50 ms; none after.
    EXPECT_EQ(sleptBeforeServer, 10000u);
    // No sleeps follow once the connection succeeds.
    EXPECT_EQ(sleeps.load(), 200u);
    // The server may see the last request before the sender counts it as sent.
    Zentrel::AnalyticsStatus status = session->getStatus();
    while (status.sentHits < 3 && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::yield();
        status = session->getStatus();
    }
    // The two failed attempts match the two retry waits counted above.
    EXPECT_EQ(status.failedAttempts, 2u);
    EXPECT_EQ(status.sentHits, 3u);
    EXPECT_TRUE(status.lastError.empty());
    session->release();
}

TEST(GoogleAnalyticsSession, ReleaseDuringARetryWaitStopsAtTheNextSleepAndDropsTheQueue)
{
    std::atomic<GoogleAnalyticsSession*> current{nullptr};
    std::atomic<uint32_t> sleeps{0};
    Zentrel::Signal reached;
    AnalyticsSettings settings = localSettings(closedPort());
    // The tenth sleep signals the test, then spins until release has set the stop request, so the
    // release is known to land during a retry wait.
    settings.sleep = [&](uint32_t) {
        if (++sleeps != 10)
            return;
        reached.set();
        // Hold this sleep until the release has asked the sender to stop.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!current.load()->isStopRequested() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    };
    // A long grace lets release wait for the sender to leave the held sleep instead of giving up
    // on it.
    settings.stopGraceMs = 10000;
    GoogleAnalyticsSession* session = GoogleAnalyticsSession::create("UA-7", "Tavessa", "1.03", 0xBEEF, settings);
    current = session;
    session->sendScreenView("A");
    session->sendScreenView("B");
    ASSERT_TRUE(reached.wait(10000));
    session->release();
    // The count stays at ten: once the held sleep returns, the sender stops without another sleep
    // or connect attempt, and hit B is never sent.
    EXPECT_EQ(sleeps.load(), 10u);
}

TEST(GoogleAnalyticsSession, ASilentHostDoesNotHoldUpRelease)
{
    // This server records requests but never answers, so the sender stays blocked waiting for a
    // reply.
    LocalHttpServer server(false);
    ASSERT_TRUE(server.listening());
    AnalyticsSettings settings = localSettings(server.port());
    settings.ioTimeoutMs = 60000; // the socket shutdown, not the time-out, ends the wait
    // A short grace means release must actively end the sender's blocked receive.
    settings.stopGraceMs = 50;
    GoogleAnalyticsSession* session = GoogleAnalyticsSession::create("UA-7", "Tavessa", "1.03", 0xBEEF, settings);
    session->sendScreenView("A");
    ASSERT_EQ(server.waitForRequests(1).size(), 1u);
    auto start = std::chrono::steady_clock::now();
    session->release();
    // The bound is loose; what matters is that release returns far earlier than the 60-second
    // time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(GoogleAnalyticsSession, ClientIdIsRandomNonZeroAndKeptInTheStoreDirectory)
{
    std::string dir = platform::store::makeTemporaryDirectory();
    ASSERT_FALSE(dir.empty());
    // Points the store at a fresh directory, so the first getClientId finds no file and must
    // create and write an id.
    platform::store::setEnvironment(platform::store::kDirectoryVariable, dir.c_str());
    const uint32_t id = Zentrel::getClientId();
    EXPECT_NE(id, 0u);
    EXPECT_EQ(Zentrel::getClientId(), id);
    std::string stored;
    ASSERT_TRUE(platform::store::readWholeFile(dir + "analytics_client_id", stored));
    char expected[16];
    // The file holds the id as eight lower-case hex digits and a newline.
    std::snprintf(expected, sizeof expected, "%08x\n", id);
    EXPECT_EQ(stored, expected);

    // Passing 0 as the id makes the session use the stored one.
    GoogleAnalyticsSession* session =
        GoogleAnalyticsSession::create("UA-7", "T", "1", 0, localSettings(closedPort()));
    EXPECT_EQ(session->getClientIdUsed(), id);
    session->release();
    platform::store::setEnvironment(platform::store::kDirectoryVariable, nullptr);
    platform::store::removeDirectory(dir);
}

TEST(GoogleAnalyticsSession, AFailureOnTheSenderThreadIsReportedNotFatal)
{
    AnalyticsSettings settings = localSettings(closedPort());
    // Every sleep throws, so the first retry wait after the refused connect fails on the sender
    // thread.
    settings.sleep = [](uint32_t) { throw std::runtime_error("clock broke"); };
    GoogleAnalyticsSession* session = GoogleAnalyticsSession::create("UA-7", "T", "1", 0xBEEF, settings);
    session->sendScreenView("A");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (session->getStatus().lastError.empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(session->getStatus().lastError, "clock broke");
    // After the failure, the session still accepts hits and release still returns.
    session->sendScreenView("B"); // still only queued
    session->release();
}
