// A session over one room of the sample island with the island's own files: the
// room's scene volume, the enemies' volumes, the heroine's anim and boxes and the
// shared files a test adds; levels are parsed for real, placed records and all.
#pragma once

#include "engine/Core/Random.h"
#include "game/effects/GameEntityServices.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/world/EntityFactory.h"
#include "tests/game/session/SessionFixture.h"
#include "tests/support/sample/BuiltSample.h"
#include "tools/datakit/VolumeWriter.h"
#include "tools/make-sample-data/EnemyArt.h"
#include "tools/make-sample-data/HeroineArt.h"
#include "tools/make-sample-data/Island.h"

#include <functional>
#include <string>
#include <vector>

namespace session_test
{

class SampleRoomTest : public SessionTest
{
protected:
    using AddFiles = std::function<void(std::vector<sample_data::SampleFile>&)>;

    void useSampleRoom(const char* room, const AddFiles& addShared)
    {
        std::vector<sample_data::SampleVolume> volumes = sample_data::enemyVolumes();
        for (const sample_data::SampleVolume& scene : sample_data::islandVolumes())
            if (scene.name == std::string("SCENE_") + room + ".vol")
                volumes.push_back(scene);
        for (const sample_data::SampleVolume& volume : volumes)
            resourceDir.write(volume.name, sample_test::volumeBytes(volume));
        std::vector<sample_data::SampleFile> shared;
        addShared(shared);
        for (const sample_data::SampleFile& file : shared)
            sample_test::writeFile(resourceDir.path(), sample_test::kGlobalVolume, file);
        World::setLevelDataParser([this](World& world, const Zentrel::File& file, TilemapHolder& tilemap) {
            onLevel(world, tilemap);
            world.parseLevelData(file.getData(), file.getSize(), file.getName(), tilemap, &Zentrel::randomInt);
        });
    }

    // Every enemy and effect class can be made from the room's records, until the test ends.
    void registerCreators()
    {
        registerEnemyCreators();
        registerEffectCreators();
    }
};

} // namespace session_test
