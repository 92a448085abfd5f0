// Failures of the engine: exceptions, the throw path with its hook, fatal errors
// and the guarded run of the application's main function.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <exception>
#include <string>

namespace Zentrel
{

// A platform or resource failure, carrying a UTF-8 message.
class Exception : public std::exception
{
public:
    explicit Exception(std::string message) : m_message(std::move(message)) {}
    ~Exception() override = default;
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

// A failure of the graphics device; catchers tell it apart by its type.
class DxException : public Exception
{
public:
    using Exception::Exception;
};

// The orderly end of the program: caught quietly by runGuarded.
struct ThreadCancellation
{
    int32_t exitCode = 0;
};

// Sees every engine exception just before it is thrown.
using ThrowHook = void (*)(const std::exception&);

void setThrowHook(ThrowHook hook);
void callThrowHook(const std::exception& exception);

[[noreturn]] void throwException(const char* message);
[[noreturn]] void throwException(const std::string& message);
[[noreturn]] void throwExceptionf(const char* format, ...);
[[noreturn]] void throwExceptionv(const char* format, va_list args);
[[noreturn]] void throwDxException(const DxException& exception);
[[noreturn]] void raiseBadAlloc();

// A modal error box with the given caption; returns when it is closed.
void showMessageBox(const std::string& caption, const std::string& message);
// The same with the caption "Error".
void showErrorBox(const std::string& message);
void showErrorBox(const char* message);

// An impossible state: shows the text under "Error" and ends the process with exit
// code 1 at once, without unwinding.
[[noreturn]] void fatal(const char* message);
[[noreturn]] void fatalf(const char* format, ...);
[[noreturn]] void fatalv(const char* format, va_list args);

// The system's text for the calling thread's last error (with its trailing line break).
std::string& lastErrorMessage(std::string& out);
// The system's text for an error number, or "Could not retrieve win32 error message".
std::string win32ErrorMessage(int code);

// Runs the function, catching everything: ThreadCancellation quietly, anything else
// shown in a box captioned "Exception". Returns the process exit status: 0 when the
// function returned or was cancelled, 1 when a failure was shown.
int runGuarded(void (*function)());

} // namespace Zentrel
