// lookup2 name hashes (initial value 0) that key every table of the engine.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Zentrel
{

// Entry i is i, except 'A'..'Z', which map to 'a'..'z'.
inline constexpr std::array<uint8_t, 256> kLowerCaseTable = [] {
    std::array<uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<uint8_t>(i >= 'A' && i <= 'Z' ? i + ('a' - 'A') : i);
    return table;
}();

uint32_t hashBytes(const void* data, size_t length);
uint32_t hashBytesNoCase(const void* data, size_t length);
uint32_t hashString(const char* text);
uint32_t hashStringNoCase(const char* text);
uint32_t hashStdString(const std::string& text);
uint32_t hashWord(uint32_t word);

} // namespace Zentrel
