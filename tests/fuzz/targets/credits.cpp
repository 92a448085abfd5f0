// The credits script: one item a line, an image, a styled text or a blank.
#include "tests/fuzz/FuzzTarget.h"

#include "game/frontend/Credits.h"

#include <sstream>

ZENTREL_FUZZ_TARGET()
{
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    for (uint32_t n = 1; std::getline(lines, line); ++n)
        Credits::parseLine(line, n);
}

ZENTREL_FUZZ_SEEDS()
{
    // "$(loc:key)" needs the game text loaded; the fuzzer meets it as an error.
    const std::string text = "#image \"Crest.image\"\nTavessa Moorn\n\na$(any)b\nCost $5 $ (x)\n";
    return {zentrel_fuzz::Input(text.begin(), text.end())};
}
