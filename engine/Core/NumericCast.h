// Checked narrowing of sizes read from files.
#pragma once

#include <cstdint>
#include <exception>

namespace Zentrel
{

// A value too large for its destination type.
class positive_overflow : public std::exception
{
public:
    const char* what() const noexcept override { return "numeric_cast<> positive_overflow"; }
};

// Throws positive_overflow through the engine's throw hook.
[[noreturn]] void raisePositiveOverflow();

inline uint32_t numericCastU32(uint64_t value)
{
    if (value > 0xFFFFFFFFull)
        raisePositiveOverflow();
    return static_cast<uint32_t>(value);
}

} // namespace Zentrel
