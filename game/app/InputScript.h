// Scripted input for unattended runs. When ZENTREL_INPUT_SCRIPT names a file,
// start-up reads it and the application frames play it step by step: a step waits
// for its condition, then the input steps after it are sent through the platform
// layer as real window events, so the input takes the player's whole path (event
// translation, keyboard device, game controls).
//
// One step a line; '#' starts a comment; blank lines are skipped:
//   wait N             N application frames pass
//   wait screen NAME   the analytics screen NAME is on top (the rest of the line)
//   screen limit N     a "wait screen" after this line gives up once N application
//                      frames have passed without its screen, ending the run with an
//                      error that names the screen; until the first such line the
//                      limit is kDefaultScreenLimit
//   down KEY, up KEY   the key goes down, or up; KEY is a key name of "options.txt"
//                      (Escape, Enter, Up, A, ...) or a key id such as 0x1c
//   press KEY          the key goes down now and up one frame later
//   close              the window is asked to close, as by its close button
// Each step is traced on stderr as it is carried out, and the end of the script too.
// Frame counts are the application frames the player counts: frames spun while waiting
// for another thread's work, under a Zentrel::SteppedTimeHold (Zentrel::stepFramesUntil),
// do not count, however many a busy machine spins.
#pragma once

#include "engine/Core/SystemTime.h"

#include <cstdint>
#include <string>
#include <vector>

class AppContext;

namespace InputScript
{

// The frames a "wait screen" waits for its screen unless a "screen limit" says
// otherwise: a minute of play at 60 frames a second, several times what a screen takes
// to come after the steps that call it, so that a screen that never comes ends the run
// within seconds. A wait for a screen that play brings (the foes wear her down until
// the game is over, she falls, a guard catches her) takes as long as that play does:
// the script sets its own limit for it, from the frames it takes.
constexpr uint32_t kDefaultScreenLimit = 3600;

struct Step
{
    enum Kind : uint8_t
    {
        WaitFrames,
        WaitScreen,
        KeyDown,
        KeyUp,
        KeyPress,
        Close,
    };
    Kind kind = WaitFrames;
    uint32_t line = 0;   // in the file, from 1
    uint32_t frames = 0; // WaitFrames; WaitScreen: the frames it waits at most
    uint32_t keyId = 0;  // the key steps
    std::string screen;  // WaitScreen
    std::string text;    // the line as written, without its comment
};

// The steps of a script, each "wait screen" with the limit in force at its line (a
// "screen limit" line makes no step of its own). A line it cannot read raises a
// Zentrel::Exception naming the file, the line and the fault.
std::vector<Step> parse(const std::string& text, const std::string& fileName);

// Where a script's input and trace go.
class Output
{
public:
    virtual ~Output() = default;
    // False when the input could not be sent.
    virtual bool sendKey(uint32_t keyId, bool down) = 0;
    virtual bool close() = 0;
    virtual void trace(const std::string& text) = 0;
};

class Player
{
public:
    Player(std::string fileName, std::vector<Step> steps);

    // One application frame, with the given screen name on top: the keys pressed in
    // the frame before go up, then the steps run up to the first wait that is not
    // yet met. Nothing while a Zentrel::SteppedTimeHold lives. Input that cannot be
    // sent, and a "wait screen" whose limit has passed without its screen, raise a
    // Zentrel::Exception naming the file and the line.
    void runFrame(const std::string& screen, Output& output);
    bool isFinished() const { return m_next >= m_steps.size() && m_releases.empty(); }
    // Application frames seen so far.
    uint32_t getFrame() const { return m_frame; }

private:
    bool isMet(const Step& step, const std::string& screen);
    void carryOut(const Step& step, Output& output);
    [[noreturn]] void fail(const Step& step, const std::string& what) const;

    std::string m_fileName;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    uint32_t m_frame = 0;
    // The frame at which the current wait began.
    uint32_t m_waitStart = 0;
    bool m_waiting = false;
    std::vector<uint32_t> m_releases;
    bool m_finishTraced = false;
};

// Reads the script that ZENTREL_INPUT_SCRIPT names and plays it from the next
// application frame on; nothing when the variable is unset or empty. A file that
// cannot be read or parsed raises a Zentrel::Exception. A script's run keeps stepped
// time (engine/Core/SystemTime.h): its frames take no longer than their work, and the
// sound and the clocks follow the frames as they would at the frame rate.
void startFromEnvironment();
// Drops the running script and ends stepped time.
void stop();
bool isRunning();
// The running script's turn in an application frame (AppContext::update); nothing
// without a script.
void runFrame(AppContext& app);

} // namespace InputScript
