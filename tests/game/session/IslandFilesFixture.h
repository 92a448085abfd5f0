// A session over the island's files as the program has them: the resource directory
// holds every volume of the built sample set (linked, not copied), the volumes the
// program keeps mounted for the whole run (boot, start-up and the run-wide volume) are
// mounted, the tunables and the texts are read from them, and each room mounts its own
// volumes as the program's room loader does. Every class is built from the rooms'
// records and the in-game sub-screen is the real one.
#pragma once

#include "engine/Core/Random.h"
#include "engine/Core/Volume.h"
#include "game/app/Global.h"
#include "game/app/Text.h"
#include "game/player/Hud.h"
#include "game/widgets/PauseMenu.h"
#include "game/world/EntityFactory.h"
#include "tests/game/session/SessionFixture.h"
#include "tests/support/sample/BuiltSample.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace session_test
{

class IslandFilesTest : public SessionTest
{
  protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        for (const auto& entry : std::filesystem::directory_iterator(sample_test::builtSetPath()))
            if (entry.path().extension() == ".vol")
                std::filesystem::create_symlink(entry.path(), std::filesystem::path(resourceDir.path()) /
                                                                  entry.path().filename());
        // Mounted at start-up, then the run-wide volume with the boot logo.
        m_runVolumes.push_back(Zentrel::Volume::mount("Boot.vol"));
        m_runVolumes.push_back(Zentrel::Volume::mount("Startup.vol"));
        Global::loadGlobalVolume(*app);
        while (Zentrel::Volume::isAnyLoading())
            std::this_thread::yield();
        Global::loadConfig();
        Text::load();
        registerEveryClass();
        World::setLevelDataParser(
            [this](World& world, const Zentrel::File& file, TilemapHolder& tilemap)
            {
                onLevel(world, tilemap);
                world.parseLevelData(file.getData(), file.getSize(), file.getName(), tilemap,
                                     &Zentrel::randomInt);
            });
        playServices().subScreen =
            [this](AppContext& context, Zentrel::ExpiryTracker& tracker, GameContext* game)
        {
            log.push_back("sub-screen");
            RunSubScreen(context, tracker, *game->player.getHud());
        };
    }

    void TearDown() override
    {
        SessionTest::TearDown();
        Global::releaseGlobalVolume();
        m_runVolumes.clear();
        while (Zentrel::Volume::isAnyLoading())
            std::this_thread::yield();
    }

  private:
    std::vector<Zentrel::VolumeRef> m_runVolumes;
};

} // namespace session_test
