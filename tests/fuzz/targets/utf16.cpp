// UTF-16 text (little-endian units), decoded as the wide-character paths do.
#include "tests/fuzz/FuzzTarget.h"

#include "engine/Core/Utf.h"

#include <cstring>
#include <stdexcept>
#include <vector>

ZENTREL_FUZZ_TARGET()
{
    std::vector<char16_t> units(size / 2);
    if (!units.empty())
        std::memcpy(units.data(), data, units.size() * 2);
    uint32_t codePoint = 0;
    for (size_t at = 0; at < units.size();)
    {
        const size_t used = Zentrel::decodeUtf16(units.data() + at, units.size() - at, codePoint);
        if (used == 0)
            break; // the text ends inside a pair
        if (used > units.size() - at)
            throw std::logic_error("UTF-16 decoding ran past the text");
        at += used;
    }
}

ZENTREL_FUZZ_SEEDS()
{
    const char16_t wide[] = u"Tavessa \u00e9t\u00e9 \U0001F30A";
    zentrel_fuzz::Input bytes(reinterpret_cast<const uint8_t*>(wide),
                              reinterpret_cast<const uint8_t*>(wide) + sizeof wide - 2);
    bytes.push_back(0x00);
    bytes.push_back(0xD8); // a high surrogate whose pair the text does not hold
    return {bytes};
}
