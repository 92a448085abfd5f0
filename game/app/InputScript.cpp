/*
 * Turns an input script's text into a list of Steps and plays them one application frame at a
 * time. parse removes each line's comment, splits the rest into words and gives them to parseStep.
 * parseStep either returns a step or, for "screen limit", only changes the limit that later "wait
 * screen" steps copy. A Player goes through its steps on every frame it is given, stopping at the
 * first wait that is not yet met, and sends keys and close requests through an Output.
 * startFromEnvironment creates the single running Player in g_running and starts stepped time;
 * stop drops the Player and ends stepped time.
 */
#include "game/app/InputScript.h"

#include "engine/Core/Environment.h"
#include "engine/Core/Exception.h"
#include "engine/Core/File.h"
#include "engine/Core/Format.h"
#include "engine/Core/Strings.h"
#include "engine/gfx/SwapChainWindow.h"
#include "engine/input/Keyboard.h"
#include "game/app/Analytics.h"
#include "game/app/AppContext.h"
#include "platform/Events.h"
#include "platform/Keys.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

namespace InputScript
{
namespace
{

constexpr const char* kScriptVariable = "ZENTREL_INPUT_SCRIPT";

// Only spaces and tabs separate words, and runs of them collapse: "  down\tA " gives "down" and
// "A".
std::vector<std::string> splitWords(const std::string& text)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size())
    {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        const size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t')
            ++i;
        if (i > start)
            words.push_back(text.substr(start, i - start));
    }
    return words;
}

// The text after the first n words.
std::string restAfterWords(const std::string& text, size_t n)
{
    // Skips n words with their leading blanks, then trims the remainder, keeping any spacing
    // inside it: "wait screen Game  Over" with n = 2 gives "Game  Over".
    size_t i = 0;
    for (size_t word = 0; word < n; ++word)
    {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t')
            ++i;
    }
    return Zentrel::trim(text.substr(i));
}

bool parseCount(const std::string& word, uint32_t& out)
{
    // The nine-digit cap keeps the value at or below 999,999,999, which fits a uint32_t without
    // overflow. A sign or any other non-digit is rejected, and "007" reads as 7.
    if (word.empty() || word.size() > 9)
        return false;
    uint32_t value = 0;
    for (char c : word)
    {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + uint32_t(c - '0');
    }
    out = value;
    return true;
}

class LineReader
{
public:
    LineReader(const std::string& fileName, uint32_t line) : m_fileName(fileName), m_line(line) {}

    // Every parse error passes through here, so each message names the file and the line.
    [[noreturn]] void fail(const std::string& what) const
    {
        Zentrel::throwException(
            Zentrel::format("Input script \"%s\", line %u: %s", m_fileName.c_str(), m_line, what.c_str()));
    }

    uint32_t key(const std::vector<std::string>& words) const
    {
        // A key step needs exactly one key name. The name must also map to a key id and a
        // scancode, so a known key the platform cannot send is rejected too.
        if (words.size() != 2)
            fail(Zentrel::format("\"%s\" takes one key name", words[0].c_str()));
        const uint32_t keyId = Zentrel::Keyboard::parseKeyName(words[1]);
        if (keyId == Zentrel::Keyboard::kNoKey)
            fail(Zentrel::format("unknown key \"%s\"", words[1].c_str()));
        if (platform::scancodeFromKeyId(keyId) < 0)
            fail(Zentrel::format("the key \"%s\" cannot be sent", words[1].c_str()));
        return keyId;
    }

private:
    // Holds a reference, so a LineReader must not outlive the file name; parse builds one per line
    // for a single call.
    const std::string& m_fileName;
    uint32_t m_line;
};

// The frame count of a "wait" or a "screen limit".
bool parseFrames(const std::vector<std::string>& words, size_t at, uint32_t& out)
{
    // Requires the count to be the last word, so "wait 10 extra" is rejected.
    return words.size() == at + 1 && parseCount(words[at], out);
}

// The step of a line; none for a "screen limit", which sets the limit of the
// "wait screen" steps after it.
std::optional<Step> parseStep(const std::string& text, const std::vector<std::string>& words,
                              const LineReader& reader, uint32_t& screenLimit)
{
    Step step;
    step.text = text;
    const std::string& command = words[0];
    if (command == "wait")
    {
        if (words.size() >= 2 && words[1] == "screen")
        {
            step.kind = Step::WaitScreen;
            step.screen = restAfterWords(text, 2);
            // Copies the limit in force at this line. A later "screen limit" line does not change
            // steps that were already parsed.
            step.frames = screenLimit;
            if (step.screen.empty())
                reader.fail("\"wait screen\" needs a screen name");
            return step;
        }
        if (!parseFrames(words, 1, step.frames))
            reader.fail("\"wait\" takes a frame count (at most 9 digits) or \"screen\" and a screen name");
        step.kind = Step::WaitFrames;
        return step;
    }
    if (command == "screen")
    {
        // Checking words.size() first ensures words[1] is only read when it exists.
        if (words.size() < 2 || words[1] != "limit" || !parseFrames(words, 2, screenLimit))
            reader.fail("\"screen\" takes \"limit\" and a frame count (at most 9 digits)");
        // Returning no step tells parse to skip the line while the new limit carries over to the
        // lines that follow.
        return std::nullopt;
    }
    if (command == "down" || command == "up" || command == "press")
    {
        step.kind = command == "down" ? Step::KeyDown : command == "up" ? Step::KeyUp : Step::KeyPress;
        step.keyId = reader.key(words);
        return step;
    }
    if (command == "close")
    {
        if (words.size() != 1)
            reader.fail("\"close\" takes nothing");
        step.kind = Step::Close;
        return step;
    }
    // fail never returns, so no return statement is needed after it.
    reader.fail(
        Zentrel::format("unknown step \"%s\" (wait, screen limit, down, up, press or close)", command.c_str()));
}

// Input through the platform layer into the application's window; the trace on stderr.
class WindowOutput : public Output
{
public:
    // The window handle is taken once here; the Output serves a single frame.
    explicit WindowOutput(AppContext& app) : m_window(app.getWindow().handle()) {}
    bool sendKey(uint32_t keyId, bool down) override { return platform::pushKey(m_window, keyId, down); }
    bool close() override { return platform::pushWindowEvent(m_window, platform::WindowEventKind::Close); }
    void trace(const std::string& text) override
    {
        std::fprintf(stderr, "%s\n", text.c_str());
        std::fflush(stderr);
    }

private:
    platform::WindowHandle m_window;
};

// The single running script; null when none is playing.
std::unique_ptr<Player> g_running;

} // namespace

std::vector<Step> parse(const std::string& text, const std::string& fileName)
{
    std::vector<std::string> lines;
    Zentrel::splitLines(text, lines);
    std::vector<Step> steps;
    uint32_t screenLimit = kDefaultScreenLimit;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        // When the line has no '#', find returns npos and substr keeps the whole line; the comment
        // is cut before trimming.
        const std::string content = Zentrel::trim(lines[i].substr(0, lines[i].find('#')));
        const std::vector<std::string> words = splitWords(content);
        if (words.empty())
            continue;
        // Line numbers count from 1 and include blank and comment lines, so errors and traces
        // match the file.
        const uint32_t line = uint32_t(i + 1);
        std::optional<Step> step = parseStep(content, words, LineReader(fileName, line), screenLimit);
        if (!step)
            continue;
        step->line = line;
        steps.push_back(std::move(*step));
    }
    return steps;
}

Player::Player(std::string fileName, std::vector<Step> steps) : m_fileName(std::move(fileName)), m_steps(std::move(steps))
{
}

void Player::fail(const Step& step, const std::string& what) const
{
    Zentrel::throwException(Zentrel::format("Input script \"%s\", line %u (%s): %s", m_fileName.c_str(), step.line,
                                            step.text.c_str(), what.c_str()));
}

bool Player::isMet(const Step& step, const std::string& screen)
{
    // Steps other than waits are met at once and run in the same frame.
    if (step.kind != Step::WaitFrames && step.kind != Step::WaitScreen)
        return true;
    // The wait's start is recorded the first time the step is checked, and kept until the wait is
    // met.
    if (!m_waiting)
    {
        m_waiting = true;
        m_waitStart = m_frame;
    }
    const uint32_t waited = m_frame - m_waitStart;
    // For "wait 3" first checked at frame 10, waited is 0, 1, 2 at frames 10 to 12 and the step is
    // met at frame 13. A "wait screen" fails once its limit has passed, unless the screen is on
    // top in that very frame.
    if (step.kind == Step::WaitScreen ? screen != step.screen : waited < step.frames)
    {
        if (step.kind == Step::WaitScreen && waited >= step.frames)
            fail(step, Zentrel::format("the screen \"%s\" did not come within %u frames", step.screen.c_str(),
                                       step.frames));
        return false;
    }
    // Clearing this lets the next wait start counting from its own first check.
    m_waiting = false;
    return true;
}

void Player::carryOut(const Step& step, Output& output)
{
    switch (step.kind)
    {
    case Step::KeyDown:
    case Step::KeyUp:
    case Step::KeyPress:
        // KeyDown and KeyPress send the key down; only KeyUp sends it up.
        if (!output.sendKey(step.keyId, step.kind != Step::KeyUp))
            fail(step, "the key could not be sent to the window");
        if (step.kind == Step::KeyPress)
            m_releases.push_back(step.keyId);
        break;
    case Step::Close:
        if (!output.close())
            fail(step, "the window could not be asked to close");
        break;
    // Wait steps send nothing; isMet has already dealt with them.
    default: break;
    }
}

void Player::runFrame(const std::string& screen, Output& output)
{
    // While held, the frame is not counted, queued releases stay queued and no step runs.
    if (Zentrel::SteppedTimeHold::isHeld())
        return;
    ++m_frame;
    // std::exchange empties the queue before sending, so each release is sent once; a failed
    // release is not reported.
    for (const uint32_t keyId : std::exchange(m_releases, {}))
        output.sendKey(keyId, false);

    // Several steps can run in one frame, up to the first wait that is not yet met.
    while (m_next < m_steps.size())
    {
        const Step& step = m_steps[m_next];
        if (!isMet(step, screen))
            return;
        carryOut(step, output);
        output.trace(Zentrel::format("input script %s:%u: %s (frame %u)", m_fileName.c_str(), step.line,
                                     step.text.c_str(), m_frame));
        ++m_next;
    }
    // The end of the script is traced only once, however many frames follow.
    if (!m_finishTraced)
    {
        m_finishTraced = true;
        output.trace(Zentrel::format("input script %s: finished (frame %u)", m_fileName.c_str(), m_frame));
    }
}

void startFromEnvironment()
{
    std::string fileName;
    // An unset or empty variable leaves no script running and stepped time untouched.
    if (!Zentrel::getEnvironmentVariable(kScriptVariable, fileName) || fileName.empty())
        return;
    std::string text;
    if (!Zentrel::File::readAll(fileName, text))
        Zentrel::throwException(Zentrel::format("Input script \"%s\" (%s) cannot be read", fileName.c_str(),
                                                kScriptVariable));
    // parse runs before g_running is replaced, so a parse error throws before any Player is stored
    // or stepped time starts.
    std::vector<Step> steps = parse(text, fileName);
    g_running = std::make_unique<Player>(fileName, std::move(steps));
    Zentrel::startSteppedTime();
}

void stop()
{
    // Resetting the pointer makes isRunning false and turns the per-frame runFrame into a no-op.
    g_running.reset();
    Zentrel::stopSteppedTime();
}

bool isRunning()
{
    return g_running != nullptr;
}

void runFrame(AppContext& app)
{
    if (!g_running)
        return;
    // The current screen comes from analytics; a "wait screen" compares its name against it
    // exactly.
    WindowOutput output(app);
    g_running->runFrame(Analytics::getCurrentScreen(), output);
}

} // namespace InputScript
