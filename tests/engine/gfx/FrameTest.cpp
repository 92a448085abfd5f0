#include "engine/gfx/Frame.h"
#include "engine/Core/Exception.h"
#include "engine/Core/SystemTime.h"
#include "tests/engine/gfx/GfxFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Zentrel::Gfx;

namespace
{

constexpr int64_t kSecond = 1000000000;

// The engine frame on a manual clock: every zero-length sleep advances it by `step`.
class FrameTest : public ::testing::Test
{
  protected:
    FrameTest()
    {
        FrameHooks hooks;
        hooks.sleepZero = [](void* user)
        {
            auto* self = static_cast<FrameTest*>(user);
            ++self->m_sleeps;
            self->m_clock.advance(self->m_step);
        };
        hooks.foregroundIsCurrentThread = [](void* user)
        { return static_cast<FrameTest*>(user)->m_foreground; };
        hooks.user = this;
        setFrameHooks(hooks);
    }
    ~FrameTest() override { setFrameHooks({}); }

    // The pacing's long sleeps too advance the clock, and are kept in m_longSleeps.
    void useLongSleeps()
    {
        FrameHooks hooks;
        hooks.sleepZero = [](void* user)
        {
            auto* self = static_cast<FrameTest*>(user);
            ++self->m_sleeps;
            self->m_clock.advance(self->m_step);
        };
        hooks.sleepMilliseconds = [](void* user, uint32_t milliseconds)
        {
            auto* self = static_cast<FrameTest*>(user);
            self->m_longSleeps.push_back(milliseconds);
            self->m_clock.advance(int64_t{milliseconds} * 1000000);
        };
        hooks.foregroundIsCurrentThread = [](void*) { return true; };
        hooks.user = this;
        setFrameHooks(hooks);
    }

    Zentrel::ScopedTestClock m_clock{5 * kSecond};
    Context::Ref m_context;  // created after the clock, so its frame clock starts on it
    int64_t m_step = 100000; // 0.1 ms
    int m_sleeps = 0;
    std::vector<uint32_t> m_longSleeps;
    bool m_foreground = true;
};

TEST(FrameSwapIntervalTest, RefreshRatesAgainstSixtyFramesPerSecond)
{
    struct Case
    {
        float refresh;
        uint32_t interval;
    };
    const Case cases[] = {{60.0f, 1}, {59.94f, 1}, {120.0f, 2}, {50.0f, 1},
                          {75.0f, 0}, {144.0f, 0}, {0.0f, 0}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(computeSwapInterval(0, 60.0f, c.refresh), c.interval) << c.refresh;
    }
    EXPECT_EQ(computeSwapInterval(2, 0.0f, 60.0f), 2u); // no fixed rate: the request's interval
}

TEST_F(FrameTest, PacesAThousandFramesAtTheRequestedRateWithoutAWindow)
{
    FrameRateRequest request(0, 60.0f);
    const uint32_t start = getFrameNumber();
    for (int i = 0; i < 1000; ++i)
    {
        nextFrame();
    }
    EXPECT_EQ(getFrameNumber(), start + 1000);
    EXPECT_FLOAT_EQ(getFrameTime(), 1.0f / 60.0f);
    EXPECT_NEAR(getFramesPerSecond(), 60.0f, 0.1f);
    // Each frame waits one period P = 16666667 ns, to the resolution of a sleep step.
    EXPECT_NEAR(m_context->clock().durationF, 1.0f / 60.0f, 0.0002f);
}

TEST_F(FrameTest, PacingSleepsThroughTheWaitButItsLastTwoMilliseconds)
{
    // With a long sleep of its own, a frame sleeps once for the whole milliseconds of
    // its wait less two, then spends the rest in zero-length sleeps; the pace holds.
    useLongSleeps();

    FrameRateRequest request(0, 60.0f);
    nextFrame();
    for (int i = 0; i < 100; ++i)
    {
        m_sleeps = 0;
        m_longSleeps.clear();
        m_clock.advance(6 * 1000000); // the frame's own work: 6 ms
        nextFrame();
        // 10.67 ms left: one sleep of 8 ms, then 0.1 ms steps through the last 2.67.
        ASSERT_EQ(m_longSleeps, std::vector<uint32_t>{8}) << i;
        EXPECT_NEAR(m_sleeps, 27, 1) << i;
    }
    EXPECT_NEAR(getFramesPerSecond(), 60.0f, 0.1f);
    EXPECT_NEAR(m_context->clock().durationF, 1.0f / 60.0f, 0.0002f);

    // A frame that ran late does not sleep at all.
    m_longSleeps.clear();
    m_sleeps = 0;
    m_clock.advance(40 * 1000000);
    nextFrame();
    EXPECT_TRUE(m_longSleeps.empty());
    EXPECT_EQ(m_sleeps, 0);
}

TEST_F(FrameTest, ALateFrameCarriesAtMostTwoPeriods)
{
    FrameRateRequest request(0, 60.0f);
    nextFrame();
    const uint64_t period = 16666667;
    m_clock.advance(5 * static_cast<int64_t>(period));
    const int sleepsBefore = m_sleeps;
    nextFrame();
    EXPECT_EQ(m_sleeps, sleepsBefore); // no wait
    EXPECT_EQ(m_context->clock().carry, 2 * period);
    // The next frames are shortened until the carry is used up.
    nextFrame();
    EXPECT_EQ(m_sleeps, sleepsBefore);
    EXPECT_EQ(m_context->clock().carry, period);
    nextFrame();
    nextFrame();
    EXPECT_GT(m_sleeps, sleepsBefore);
    EXPECT_LT(m_context->clock().carry, period);
}

TEST_F(FrameTest, WithoutAFixedRateTheMeasuredTimeIsReported)
{
    const int sleepsBefore = m_sleeps;
    m_clock.advance(kSecond / 10);
    nextFrame();
    EXPECT_EQ(m_sleeps, sleepsBefore); // no pacing, no background yield
    EXPECT_FLOAT_EQ(getFrameTime(), 0.1f);
    EXPECT_FLOAT_EQ(static_cast<float>(m_context->clock().fps), 10.0f);

    m_foreground = false;
    nextFrame();
    EXPECT_EQ(m_sleeps, sleepsBefore + 1); // one yield in the background
}

TEST_F(FrameTest, WindowsPresentAndTheFirstPacesTheFrame)
{
    GfxTest::FakeWindow first;
    GfxTest::FakeWindow second;
    m_context->addWindow(&first);
    m_context->addWindow(&second);
    {
        FrameRateRequest request(0, 60.0f);
        first.refreshRate = 120.0f;
        request.set(0, 60.0f); // takes the new refresh rate into account
        const int sleepsBefore = m_sleeps;
        nextFrame();
        EXPECT_EQ(first.presents, (std::vector<uint32_t>{2}));
        EXPECT_EQ(second.presents, (std::vector<uint32_t>{0}));
        EXPECT_EQ(m_sleeps, sleepsBefore); // presentation paces, not the counter
    }
    // The bottom request (0, 0.0): present with interval 0, nominal time 0 / refresh rate.
    nextFrame();
    EXPECT_EQ(first.presents.back(), 0u);
    EXPECT_EQ(m_context->clock().nominalFrameTime, 0.0f);
    {
        FrameRateRequest request(1, 0.0f);
        EXPECT_FLOAT_EQ(m_context->clock().nominalFrameTime, 1.0f / 120.0f);
    }
    m_context->removeWindow(&second);
    m_context->removeWindow(&first);
}

TEST_F(FrameTest, TheFirstWindowsBackBufferIsTheDefaultTargetOfEachFrame)
{
    auto backBuffer = RenderTarget::createColour(320, 200);
    GfxTest::FakeWindow window;
    window.backBuffer = backBuffer.get();
    m_context->addWindow(&window);
    nextFrame();
    EXPECT_EQ(getTargetWidthF(), 320.0f);
    EXPECT_EQ(getViewportHeight(), 200u);
    EXPECT_EQ(m_context->windowTargetFlag, 1);
    EXPECT_EQ(m_context->boundColour(), backBuffer.get());
    // The frame opens with a bind and a clear to black.
    EXPECT_EQ(m_context->getCurrentDisplayList()->recordCount(), 2u);
    m_context->removeWindow(&window);
    nextFrame();
    EXPECT_EQ(getTargetWidthF(), 0.0f);
    EXPECT_EQ(m_context->windowTargetFlag, 0);
    EXPECT_EQ(m_context->getCurrentDisplayList()->recordCount(), 0u);
    nextFrame(); // the list that held the back buffer is cleared
    EXPECT_EQ(backBuffer->counted()->refCount, 1u);
}

TEST_F(FrameTest, ACloseRequestEndsTheProgramInTheSameFrame)
{
    GfxTest::FakeWindow window;
    m_context->addWindow(&window);
    nextFrame();
    window.closeRequested = true;
    const uint32_t frame = getFrameNumber();
    try
    {
        nextFrame();
        ADD_FAILURE() << "no quit";
    }
    catch (const Zentrel::ThreadCancellation& cancellation)
    {
        EXPECT_EQ(cancellation.exitCode, 0);
    }
    EXPECT_EQ(getFrameNumber(), frame + 1);
    window.registered = false; // a window gone from the registry is not asked
    nextFrame();
    m_context->removeWindow(&window);
}

struct CallbackLog
{
    std::vector<std::string> events;
    FrameCallback* toDetach = nullptr;
    FrameCallback* toAttach = nullptr;
};

TEST_F(FrameTest, FrameCallbacksRunInOrderAndSurviveChangesDuringIteration)
{
    CallbackLog log;
    FrameCallback a, b, c, late;
    a.attach([](void* u) { static_cast<CallbackLog*>(u)->events.push_back("start a"); },
             [](void* u)
             {
                 auto* l = static_cast<CallbackLog*>(u);
                 l->events.push_back("end a");
                 if (l->toDetach) l->toDetach->detach();
                 if (l->toAttach)
                     l->toAttach->attach([](void* v)
                                         { static_cast<CallbackLog*>(v)->events.push_back("start late"); },
                                         nullptr, l);
             },
             &log);
    b.attach(
        nullptr, [](void* u) { static_cast<CallbackLog*>(u)->events.push_back("end b"); }, &log);
    c.attach(
        nullptr, [](void* u) { static_cast<CallbackLog*>(u)->events.push_back("end c"); }, &log);
    EXPECT_EQ(log.events, (std::vector<std::string>{"start a"})); // a start function runs at once

    log.events.clear();
    log.toDetach = &b; // the record the iteration visits next
    log.toAttach = &late;
    nextFrame();
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"end a", "end b", "start late", "end c", "start a", "start late"}));

    log.events.clear();
    log.toDetach = nullptr;
    log.toAttach = nullptr;
    c.detach(); // closes its frame at once
    EXPECT_EQ(log.events, (std::vector<std::string>{"end c"}));
    a.detach();
    late.detach();
}

// Under stepped time a frame waits for nothing: the clocks move by its period. A held
// frame waits its period instead, and the clocks stand.
TEST(SteppedFrameTest, AFrameMovesTheClocksByItsPeriodAndAHeldOneWaitsItsPeriod)
{
    struct Stepped
    {
        Stepped() { Zentrel::startSteppedTime(); }
        ~Stepped() { Zentrel::stopSteppedTime(); }
    } stepped;
    struct Sleeps
    {
        int zero = 0;
        std::vector<uint32_t> milliseconds;
    } sleeps;
    FrameHooks hooks;
    hooks.sleepZero = [](void* user) { ++static_cast<Sleeps*>(user)->zero; };
    hooks.sleepMilliseconds = [](void* user, uint32_t ms) { static_cast<Sleeps*>(user)->milliseconds.push_back(ms); };
    hooks.foregroundIsCurrentThread = [](void*) { return true; };
    hooks.user = &sleeps;
    setFrameHooks(hooks);
    {
        Context::Ref context; // its frame clock starts on stepped time
        GfxTest::FakeWindow window; // 60 Hz: would pace by presenting
        context->addWindow(&window);
        {
            FrameRateRequest request(0, 60.0f);
            const int64_t start = Zentrel::getPerformanceCounter();
            const uint32_t ticks = Zentrel::getTickCount();
            for (int i = 0; i < 600; ++i)
                nextFrame();
            EXPECT_EQ(Zentrel::getPerformanceCounter() - start, 600 * 16666667LL);
            EXPECT_NEAR(double(Zentrel::getTickCount() - ticks), 10000.0, 1.0);
            EXPECT_EQ(sleeps.zero, 0);
            EXPECT_TRUE(sleeps.milliseconds.empty());
            EXPECT_EQ(window.presents, std::vector<uint32_t>(600, 0)); // nothing waits for the display
            EXPECT_NEAR(context->clock().durationF, 1.0f / 60.0f, 1e-6f);

            const int64_t held = Zentrel::getPerformanceCounter();
            {
                Zentrel::SteppedTimeHold hold;
                nextFrame();
            }
            EXPECT_EQ(Zentrel::getPerformanceCounter(), held);
            EXPECT_EQ(sleeps.milliseconds, std::vector<uint32_t>{14});
            nextFrame();
            EXPECT_EQ(Zentrel::getPerformanceCounter(), held + 16666667);
        }
        context->removeWindow(&window);
    }
    setFrameHooks({});
}

} // namespace
