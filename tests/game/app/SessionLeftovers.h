// What a play session leaves behind once its application is gone, let go so that the
// next test starts clean: the sound system (before the test's audio port goes), the
// ambient groups, the game's and music volumes, the loot tables and the game thread's
// random generator.
#pragma once

#include "engine/Core/Random.h"
#include "engine/Core/Volume.h"
#include "game/app/LootTable.h"
#include "game/app/VolumeLists.h"
#include "game/sound/AmbientSound.h"
#include "game/sound/Snd.h"

#include <thread>

namespace app_test
{

// Whether the game thread's generator stands where a process starts it.
inline bool randomAtStart()
{
    const Zentrel::Random& random = Zentrel::globalRandom();
    return random.z == Zentrel::Random::kDefaultZ && random.w == Zentrel::Random::kDefaultW;
}

inline void releaseSessionLeftovers()
{
    Snd::setListener(nullptr);
    AmbientSound::resetGroups();
    Snd::shutdown();
    UnloadGameVolumes(false);
    UnloadMusicVolumes(false);
    LootTable::unloadAll();
    while (Zentrel::Volume::isAnyLoading())
        std::this_thread::yield();
    // The generator back to where a process starts it: a session's draws (an enemy's
    // waits, a spread of pickups) leave it where they ended, and the next test's would
    // go on from there, so that what it plays would hang on the tests run before it.
    Zentrel::globalRandom() = Zentrel::Random{};
}

} // namespace app_test
