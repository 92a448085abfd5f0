// The keyboard device. Key ids are set-1 scan codes with 0x100 for extended keys.
#pragma once

#include <cstdint>
#include <string>

namespace Zentrel
{

class Keyboard
{
public:
    static constexpr uint32_t kKeyCount = 512;
    static constexpr uint32_t kNoKey = 0xFFFFFFFF;

    // The key's name, "0x%02x" of the id when it has none.
    static std::string getKeyName(uint32_t keyId);
    // The key id of a name (ASCII case-insensitive) or of "0x" and hexadecimal
    // digits up to 0x1ff; kNoKey otherwise.
    static uint32_t parseKeyName(const std::string& text);
};

} // namespace Zentrel
