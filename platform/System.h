// Process-level services of the platform layer: message boxes, the immediate
// process exit and the system's error texts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform
{

// Receives every message box instead of the screen; tests install one that records.
using MessageBoxSink = std::function<void(const std::string& caption, const std::string& text)>;

// Installs a sink; an empty function restores the default behaviour.
void setMessageBoxSink(MessageBoxSink sink);

// Every SDL subsystem is initialised through this, on whichever thread first needs it,
// so that SDL's settings are the same whatever starts first: interrupt and termination
// signals keep their ordinary effect (SDL would turn them into events nobody reads).
// Starting and stopping are serialised with quitSdlSubsystem: SDL's own are not safe to
// run at once on two threads (the controller poller, the audio device's thread and the
// window's thread each start one).
int initSdlSubsystem(uint32_t flags);
// Stops what initSdlSubsystem started; every stop of a subsystem goes through it.
void quitSdlSubsystem(uint32_t flags);

// Whether the SDL video driver of that name has no display behind it ("offscreen", "dummy").
bool isHeadlessVideoDriver(const char* driver);

// Shows a modal error box and returns when the user closes it. Without a display
// (or when the box cannot be shown) the text goes to stderr as "caption: text".
void showMessageBox(const std::string& caption, const std::string& text);

// Ends the process at once with the exit code: no unwinding, no static destructors,
// no atexit handlers.
[[noreturn]] void exitProcessNow(int code);

// The calling thread's last system error number.
int lastErrorCode();

// Sets the thread's last system error number (tests use it).
void setLastErrorCode(int code);

// The system's text for an error number, with a trailing line break. False when the
// system knows no text for the number.
bool systemErrorText(int code, std::string& out);

} // namespace platform
