// Scene files: a room's layers, ambient light, music and background objects.
#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/GameState.h"

#include "game/session/SceneFile.h"
#include "game/world/World.h"
#include "tools/datakit/SceneWriter.h"

ZENTREL_FUZZ_TARGET()
{
    zentrel_fuzz::ensureGameState(); // the world joins it when constructed
    World world{nullptr, "Harbour.kxlb", "Harbour", nullptr};
    SceneDescription scene;
    parseSceneText(data, size, world, scene);
}

ZENTREL_FUZZ_SEEDS()
{
    const std::string text = datakit::writeScene({"; a comment", "BG:Sky\\Clouds", "M_:Near", "_BG_ALPHA:7", "_TINT:80a0Ff",
                                                "_TINT_PULSE1:102030", "_TINT_PULSE_BACK:0.25"});
    return {zentrel_fuzz::Input(text.begin(), text.end())};
}
