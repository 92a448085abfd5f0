// What a play session leaves behind once its application is gone, let go so that the
// next test starts clean: the sound system (before the test's audio port goes), the
// ambient groups, the game's and music volumes and the loot tables.
#pragma once

#include "engine/Core/Volume.h"
#include "game/app/LootTable.h"
#include "game/app/VolumeLists.h"
#include "game/sound/AmbientSound.h"
#include "game/sound/Snd.h"

#include <thread>

namespace app_test
{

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
}

} // namespace app_test
