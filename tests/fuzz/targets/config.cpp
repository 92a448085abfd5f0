// Key = value texts: the tunables and the configuration files.
#include "tests/fuzz/FuzzTarget.h"

#include "engine/Core/Config.h"

#include <string>

ZENTREL_FUZZ_TARGET()
{
    Zentrel::Config config;
    config.load(reinterpret_cast<const char*>(data), size);
    config.getInt("volume", 0);
    config.getFloat("gravity", 1.0f);
    // The NUL-terminated form reads up to the first NUL.
    const std::string text(reinterpret_cast<const char*>(data), size);
    Zentrel::Config terminated;
    terminated.parse(text.c_str());
}

ZENTREL_FUZZ_SEEDS()
{
    auto bytes = [](const std::string& text) { return zentrel_fuzz::Input(text.begin(), text.end()); };
    return {bytes("volume = 7\ngravity = -9.5\n; a comment\nname = Tavessa\n"),
            bytes("  Volume=2147483648\r\n\tGRAVITY = 1e40\n")};
}
