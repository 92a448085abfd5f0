/*
 * Sends every engine throw through one path that calls the process-wide hook, then the debug
 * trace, then throws a copy of the exception. Fatal errors show an error box and end the process
 * at once. runGuarded turns each kind of exception into a message box and an exit status.
 */
#include "engine/Core/Exception.h"

#include "engine/Core/Format.h"
#include "platform/System.h"

#include <new>

namespace Zentrel
{
namespace
{

// Null means no hook; setThrowHook replaces any earlier one.
ThrowHook g_throwHook = nullptr;

void debugTraceThrow(const std::exception& exception)
{
    // Debug tracing does nothing in this build.
    (void)exception;
}

template <typename E>
[[noreturn]] void throwThroughHook(const E& exception)
{
    callThrowHook(exception);
    debugTraceThrow(exception);
    // The copy is thrown by its static type, so a DxException stays a DxException for catchers.
    // The hook sees it before the throw, even when it is caught later.
    throw E(exception);
}

} // namespace

void setThrowHook(ThrowHook hook)
{
    g_throwHook = hook;
}

void callThrowHook(const std::exception& exception)
{
    if (g_throwHook)
        g_throwHook(exception);
}

void throwException(const char* message)
{
    // A null message becomes an empty one.
    throwThroughHook(Exception(message ? message : ""));
}

void throwException(const std::string& message)
{
    throwThroughHook(Exception(message));
}

void throwExceptionf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string message = formatv(format, args);
    va_end(args);
    throwThroughHook(Exception(std::move(message)));
}

void throwExceptionv(const char* format, va_list args)
{
    throwThroughHook(Exception(formatv(format, args)));
}

void throwDxException(const DxException& exception)
{
    throwThroughHook(exception);
}

void raiseBadAlloc()
{
    throwThroughHook(std::bad_alloc());
}

void showMessageBox(const std::string& caption, const std::string& message)
{
    platform::showMessageBox(caption, message);
}

void showErrorBox(const std::string& message)
{
    showMessageBox("Error", message);
}

void showErrorBox(const char* message)
{
    showMessageBox("Error", message ? message : "");
}

void fatal(const char* message)
{
    showErrorBox(message);
    // The process ends without unwinding, so no destructors run.
    platform::exitProcessNow(1);
}

void fatalf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string message = formatv(format, args);
    va_end(args);
    fatal(message.c_str());
}

void fatalv(const char* format, va_list args)
{
    fatal(formatv(format, args).c_str());
}

std::string& lastErrorMessage(std::string& out)
{
    out = win32ErrorMessage(platform::lastErrorCode());
    return out;
}

std::string win32ErrorMessage(int code)
{
    std::string text;
    if (!platform::systemErrorText(code, text))
        return "Could not retrieve win32 error message";
    return text;
}

int runGuarded(void (*function)())
{
    try
    {
        function();
        return 0;
    }
    catch (const ThreadCancellation&)
    {
        return 0;
    }
    catch (const Exception& exception)
    {
        // Exception must be caught before std::exception, since a base-class clause placed first
        // would take it.
        showMessageBox("Exception", exception.what());
    }
    catch (const std::bad_alloc&)
    {
        showMessageBox("Exception", "bad allocation");
    }
    catch (const std::exception& exception)
    {
        showMessageBox("Exception", exception.what());
    }
    catch (...)
    {
        showMessageBox("Exception", "An unknown exception was thrown");
    }
    return 1;
}

} // namespace Zentrel
