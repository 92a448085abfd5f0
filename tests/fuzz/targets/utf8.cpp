// UTF-8 text, decoded code point by code point as the text code does.
#include "tests/fuzz/FuzzTarget.h"

#include "engine/Core/Utf.h"

#include <stdexcept>
#include <string>

ZENTREL_FUZZ_TARGET()
{
    uint32_t codePoint = 0;
    for (size_t at = 0; at < size;)
    {
        const size_t used = Zentrel::decodeUtf8(data + at, size - at, codePoint);
        if (used == 0)
            break; // the text ends inside a sequence
        if (used > size - at)
            throw std::logic_error("UTF-8 decoding ran past the text");
        at += used;
    }
}

ZENTREL_FUZZ_SEEDS()
{
    const std::string text = "Tavessa \xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8C\x8A \xF0\x9F";
    return {zentrel_fuzz::Input(text.begin(), text.end())};
}
