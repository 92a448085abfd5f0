// The message a call raises, for comparing with the expected text.
#pragma once

#include <exception>
#include <string>

namespace zentrel_test
{

// The text of the exception f throws, or "no error" when it returns.
template <typename F>
std::string errorOf(F&& f)
{
    try
    {
        f();
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    return "no error";
}

} // namespace zentrel_test
