/*
 * Checks the environment helpers, the test clock and the socket library's reference counting
 * through their public functions. The environment tests set variables and read them back through
 * two forms: one reports presence and fills an out-parameter, the other takes a default. Each test
 * then removes its variables by setting them to nullptr, so later tests see them unset. The clock
 * test drives both counters from one injected nanosecond value. The socket test checks that the
 * library starts once for each stretch of live references.
 */
#include "engine/Core/Environment.h"
#include "engine/Core/Exception.h"
#include "engine/Core/SocketLibrary.h"
#include "engine/Core/SystemTime.h"

#include <gtest/gtest.h>

#include <string>

using namespace Zentrel;

TEST(Environment, ReadsLongValuesWhole)
{
    // The value is 300 characters long, so the read must return the whole value rather than a
    // fixed-size prefix.
    const std::string value(300, 'v');
    setEnvironmentVariable("ZENTREL_TEST_LONG", value.c_str());
    // The string is prefilled so the check proves the old contents are replaced, not appended to.
    std::string out = "old contents";
    EXPECT_TRUE(getEnvironmentVariable("ZENTREL_TEST_LONG", out));
    EXPECT_EQ(out, value);
    EXPECT_EQ(getEnvironmentVariable("ZENTREL_TEST_LONG", "default"), value);

    // An empty value still counts as set: the reader returns true and the default is not used.
    setEnvironmentVariable("ZENTREL_TEST_EMPTY", "");
    EXPECT_TRUE(getEnvironmentVariable("ZENTREL_TEST_EMPTY", out));
    EXPECT_EQ(out, "");
    EXPECT_EQ(getEnvironmentVariable("ZENTREL_TEST_EMPTY", "default"), "");

    setEnvironmentVariable("ZENTREL_TEST_UTF8", "Gr\xc3\xbc\xc3\x9f" "e");
    EXPECT_EQ(getEnvironmentVariable("ZENTREL_TEST_UTF8", std::string()), "Gr\xc3\xbc\xc3\x9f" "e");

    // Passing nullptr removes the variable, which leaves the process environment as it was before
    // this test.
    setEnvironmentVariable("ZENTREL_TEST_LONG", nullptr);
    setEnvironmentVariable("ZENTREL_TEST_EMPTY", nullptr);
    setEnvironmentVariable("ZENTREL_TEST_UTF8", nullptr);
}

TEST(Environment, AMissingVariableGivesFalseOrTheDefault)
{
    setEnvironmentVariable("ZENTREL_TEST_MISSING", nullptr);
    std::string out = "untouched";
    EXPECT_FALSE(getEnvironmentVariable("ZENTREL_TEST_MISSING", out));
    // When the variable is missing, the out-parameter must be left alone.
    EXPECT_EQ(out, "untouched");
    EXPECT_EQ(getEnvironmentVariable("ZENTREL_TEST_MISSING", "fallback"), "fallback");
    EXPECT_EQ(getEnvironmentVariable("ZENTREL_TEST_MISSING", std::string("other")), "other");
}

TEST(Environment, ABadNameIsRefused)
{
    // A name containing '=' is refused by throwing an Exception.
    EXPECT_THROW(setEnvironmentVariable("BAD=NAME", "x"), Exception);
}

TEST(SystemTime, TheTestClockDrivesBothClocks)
{
    // The counter runs at one tick per nanosecond, so the millisecond tick count is the counter
    // divided by 1,000,000.
    EXPECT_EQ(getPerformanceFrequency(), 1000000000);
    {
        ScopedTestClock clock(5000000000); // 5 s
        EXPECT_EQ(getPerformanceCounter(), 5000000000);
        EXPECT_EQ(getTickCount(), 5000u);
        clock.advanceMilliseconds(16);
        // The counter is now 5,000,000,000 + 16,000,000 + 999,999 = 5,016,999,999 ns, and the tick
        // count truncates this to 5016 ms.
        clock.advance(999999);
        EXPECT_EQ(getPerformanceCounter(), 5016999999);
        EXPECT_EQ(getTickCount(), 5016u);
        // (2^32 × 1,000,000 + 7,000,000) / 1,000,000 = 2^32 + 7, and the 32-bit tick count keeps
        // only the 7.
        clock.set(int64_t(0x100000000) * 1000000 + 7000000); // the tick count wraps
        EXPECT_EQ(getTickCount(), 7u);
    }
    // Once the scoped clock is gone, the real counter is back in use, so its values are positive
    // and never go backwards.
    const int64_t first = getPerformanceCounter();
    EXPECT_GE(getPerformanceCounter(), first);
    EXPECT_GT(first, 0);
}

TEST(SocketLibrary, StartsForTheFirstUserAndStopsAfterTheLast)
{
    // The checks are relative to the count at entry, so they do not depend on startups earlier in
    // the process.
    const uint32_t before = SocketLibrary::startupCount();
    EXPECT_FALSE(SocketLibrary::isStarted());
    {
        SocketLibraryRef first = acquireSocketLibrary();
        SocketLibraryRef second = acquireSocketLibrary();
        EXPECT_TRUE(SocketLibrary::isStarted());
        // Two live references cause only one startup.
        EXPECT_EQ(SocketLibrary::startupCount(), before + 1);
    }
    // Dropping the last reference stops the library, and acquiring it again counts as a fresh
    // startup.
    EXPECT_FALSE(SocketLibrary::isStarted());
    SocketLibraryRef again = acquireSocketLibrary();
    EXPECT_EQ(SocketLibrary::startupCount(), before + 2);
}
