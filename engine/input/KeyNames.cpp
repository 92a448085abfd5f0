// Key names as the options file stores them.
#include "engine/Core/Format.h"
#include "engine/Core/Strings.h"
#include "engine/input/Keyboard.h"
#include "platform/Keys.h"

namespace Zentrel
{

// Ids with no platform name come back as hexadecimal, e.g. 0x1f5 as "0x1f5", which parseKeyName's
// hex branch reads back.
std::string Keyboard::getKeyName(uint32_t keyId)
{
    if (const char* name = platform::keyName(keyId))
        return name;
    return format("0x%02x", keyId);
}

uint32_t Keyboard::parseKeyName(const std::string& text)
{
    // "0x" with no digits fails this test and goes to the name search.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    {
        uint32_t value = 0;
        for (size_t i = 2; i < text.size(); ++i)
        {
            const char c = text[i];
            uint32_t digit;
            if (c >= '0' && c <= '9')
                digit = static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = static_cast<uint32_t>(c - 'A' + 10);
            else
                return kNoKey;
            value = value * 16 + digit;
            // Checked after each digit, so the value never overflows: "0x200" gives kNoKey, while
            // leading zeros such as "0x01ff" are accepted.
            if (value >= kKeyCount)
                return kNoKey;
        }
        return value;
    }
    // A linear scan over every id, where the first name that matches wins.
    for (uint32_t key = 0; key < kKeyCount; ++key)
        if (equalsNoCaseString(getKeyName(key), text))
            return key;
    return kNoKey;
}

} // namespace Zentrel
