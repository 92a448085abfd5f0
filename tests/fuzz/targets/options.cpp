// The options file: resolutions, window mode, volumes and key bindings.
#include "tests/fuzz/FuzzTarget.h"

#include "game/app/Options.h"

ZENTREL_FUZZ_TARGET()
{
    const OptionsValues values = readOptionsText(std::string(reinterpret_cast<const char*>(data), size));
    (void)values;
}

ZENTREL_FUZZ_SEEDS()
{
    OptionsToWrite options;
    const std::string text = writeOptionsText(options);
    return {zentrel_fuzz::Input(text.begin(), text.end())};
}
