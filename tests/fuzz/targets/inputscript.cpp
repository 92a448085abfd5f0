// Scripted input: waits, key presses and the close the end-to-end runs use.
#include "tests/fuzz/FuzzTarget.h"

#include "game/app/InputScript.h"

ZENTREL_FUZZ_TARGET()
{
    InputScript::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.input");
}

ZENTREL_FUZZ_SEEDS()
{
    const std::string text = "# start\nwait 30\nscreen limit 600\nwait screen Title\npress Enter\n"
                             "down Left\nwait 2\nup Left\nclose\n";
    return {zentrel_fuzz::Input(text.begin(), text.end())};
}
