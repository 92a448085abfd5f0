/*
 * Tests the engine's error helpers: the file tag taken from a path, tagged allocation, the
 * process-wide throw hook, runGuarded, error message text and fatalf. runGuarded is checked for
 * how each thrown kind maps to an exit status and a message box. ThrowHookTest installs a
 * recording hook in SetUp and removes it in TearDown. That hook writes to two file-scope globals,
 * so the hook tests rely on this reset happening around each test. Message boxes are captured by a
 * MessageBoxRecorder that stays alive across the calls being checked.
 */
#include "engine/Core/Alloc.h"
#include "engine/Core/Exception.h"
#include "tests/support/MessageBoxRecorder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <new>
#include <string>
#include <vector>

using namespace Zentrel;
using zentrel_test::MessageBoxCall;
using zentrel_test::MessageBoxRecorder;

// Both '/' and '\\' end the directory part, and so does the colon in "C:Thing". A path ending in a
// separator gives an empty tag.
TEST(SourceFileTag, TakesThePartAfterTheLastSeparator)
{
    const struct
    {
        const char* path;
        const char* tag;
    } cases[] = {
        {"d:/a/b\\Config", "Config"}, {"C:Thing", "Thing"}, {"Process", "Process"},
        {"", ""},                     {"dir/", ""},         {"/engine/Core/Alloc.cpp", "Alloc.cpp"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(sourceFileTag(c.path), c.tag) << c.path;
}

TEST(SourceFileTag, PointsIntoThePath)
{
    const char* path = "a/b/Tag";
    // The tag is a pointer into the given string rather than a copy: "a/b/Tag" gives path + 4.
    EXPECT_EQ(sourceFileTag(path), path + 4);
}

TEST(TaggedAllocation, ReturnsUsableMemoryAndRaisesBadAllocWhenExhausted)
{
    void* memory = taggedAlloc(64, "Test", 16, 3);
    ASSERT_NE(memory, nullptr);
    // Writing the last of the 64 bytes checks that the full size was handed out.
    static_cast<char*>(memory)[63] = 1;
    taggedFree(memory);

    // A size the heap cannot give.
    EXPECT_THROW(taggedNew(~size_t(0) / 2), std::bad_alloc);
}

namespace
{

// These globals are written by the hook and reset by the fixture before each test.
int g_hookCalls = 0;
std::string g_hookText;

// The hook keeps a call count and the last message, so tests can check what each raise reported.
void recordingHook(const std::exception& exception)
{
    ++g_hookCalls;
    g_hookText = exception.what();
}

struct ThrowHookTest : testing::Test
{
    void SetUp() override
    {
        g_hookCalls = 0;
        g_hookText.clear();
        setThrowHook(&recordingHook);
    }
    // Removing the hook keeps the recording from reaching tests outside this fixture.
    void TearDown() override { setThrowHook(nullptr); }
};

} // namespace

TEST_F(ThrowHookTest, SeesEachRaiseOnceWithTheFinalMessage)
{
    try
    {
        throwExceptionf("ReadFile() failed - %s", "gone");
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ(e.what(), "ReadFile() failed - gone");
    }
    // There is exactly one hook call per raise, and the hook sees the already formatted text.
    EXPECT_EQ(g_hookCalls, 1);
    EXPECT_EQ(g_hookText, "ReadFile() failed - gone");
}

TEST_F(ThrowHookTest, SeesDxAndBadAllocRaises)
{
    try
    {
        throwDxException(DxException("D3d : Create() failed"));
    }
    catch (const Exception& e)
    {
        // The copy keeps its derived type.
        EXPECT_NE(dynamic_cast<const DxException*>(&e), nullptr);
    }
    // The Dx raise and the bad_alloc raise each call the hook once, giving 2.
    EXPECT_THROW(raiseBadAlloc(), std::bad_alloc);
    EXPECT_EQ(g_hookCalls, 2);
}

TEST_F(ThrowHookTest, WithoutHookRaisesQuietly)
{
    // This clears the hook installed by SetUp, so the raise still throws but nothing is recorded.
    setThrowHook(nullptr);
    EXPECT_THROW(throwException(std::string("x")), Exception);
    EXPECT_EQ(g_hookCalls, 0);
}

namespace
{

void returnsNormally() {}
void throwsCancellation() { throw ThreadCancellation{3}; }
void throwsEngineException() { throwException("x"); }
void throwsDx() { throwDxException(DxException("D3d : D3D11CreateDevice() failed\nE_FAIL:\nUnspecified error")); }
void throwsBadAlloc() { throw std::bad_alloc(); }
void throwsStandard() { throw std::runtime_error("runtime"); }
void throwsInteger() { throw 42; }

} // namespace

// Each case runs under a fresh recorder. A ThreadCancellation exits with 0 and shows nothing, just
// like a normal return. Every other kind exits with 1 and shows one "Exception" box holding the
// exception's text, or a fixed text when a non-standard type such as int is thrown.
TEST(RunGuarded, CatchesEachKindAndReportsTheExitStatus)
{
    const struct
    {
        void (*function)();
        int status;
        std::vector<MessageBoxCall> boxes;
    } cases[] = {
        {&returnsNormally, 0, {}},
        {&throwsCancellation, 0, {}},
        {&throwsEngineException, 1, {{"Exception", "x"}}},
        {&throwsDx, 1, {{"Exception", "D3d : D3D11CreateDevice() failed\nE_FAIL:\nUnspecified error"}}},
        {&throwsBadAlloc, 1, {{"Exception", "bad allocation"}}},
        {&throwsStandard, 1, {{"Exception", "runtime"}}},
        {&throwsInteger, 1, {{"Exception", "An unknown exception was thrown"}}},
    };
    for (const auto& c : cases)
    {
        MessageBoxRecorder recorder;
        EXPECT_EQ(runGuarded(c.function), c.status);
        EXPECT_EQ(recorder.calls(), c.boxes);
    }
}

TEST(ErrorMessages, SystemTextEndsInALineBreakAndUnknownCodesHaveAFallback)
{
    // ENOENT's system text serves as the reference both for this direct lookup and for the
    // last-error form below.
    const std::string known = win32ErrorMessage(ENOENT);
    ASSERT_FALSE(known.empty());
    EXPECT_EQ(known.back(), '\n');
    // A code with no system text gets the fixed fallback rather than an empty string.
    EXPECT_EQ(win32ErrorMessage(987654), "Could not retrieve win32 error message");

    // lastErrorMessage reads errno, fills the given string and returns a reference to that same
    // string.
    errno = ENOENT;
    std::string last;
    EXPECT_EQ(&lastErrorMessage(last), &last);
    EXPECT_EQ(last, known);
}

TEST(ShowErrorBox, UsesTheErrorCaption)
{
    MessageBoxRecorder recorder;
    // showErrorBox always uses the caption "Error", while showMessageBox passes its caption
    // through unchanged.
    showErrorBox(std::string("broken"));
    showMessageBox("Caption", "text");
    EXPECT_EQ(recorder.calls(), (std::vector<MessageBoxCall>{{"Error", "broken"}, {"Caption", "text"}}));
}

namespace
{

// Counts destructor runs, so it stays 0 if fatalf ends the process without unwinding.
int g_destroyed = 0;
struct CountsDestruction
{
    ~CountsDestruction() { ++g_destroyed; }
};

} // namespace

// EXPECT_EXIT runs the block in a child process. The anchored pattern expects the message line
// alone on stderr, so the text from the atexit handler must not appear.
TEST(FatalDeathTest, ShowsTheTextAndExitsWithCodeOneWithoutUnwinding)
{
    EXPECT_EXIT(
        {
            CountsDestruction guard;
            std::atexit([] { std::fputs("atexit ran\n", stderr); });
            fatalf("can't create state %u", 7u);
        },
        testing::ExitedWithCode(1), "^Error: can't create state 7\n$");
    EXPECT_EQ(g_destroyed, 0);
}
