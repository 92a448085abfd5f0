// A room of the works' wing played in the real room loop with the sample heroine: the
// platform classes registered, the room's volume, every volume of the wing (with the
// island's doors) and the wing's run-wide files.
#pragma once

#include "engine/Core/Volume.h"
#include "game/platforms/PlatformRegistry.h"
#include "game/world/EntityFactory.h"
#include "tests/game/session/SampleHeroineFixture.h"
#include "tools/datakit/VolumeWriter.h"
#include "tools/make-sample-data/WorksRooms.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace session_test
{

class WorksRoomTest : public SampleHeroineTest
{
protected:
    void writeWorksRoom(const std::string& level)
    {
        registerPlatformCreators();
        writeSampleRoom(level);
        for (const sample_data::SampleVolume& volume : sample_data::worksVolumes())
        {
            std::vector<datakit::VolumeFile> files;
            for (const sample_data::SampleFile& file : volume.files)
                files.push_back({file.name, file.make(), {}});
            resourceDir.write(volume.name, datakit::writeVolume(files).file);
        }
        std::vector<sample_data::SampleFile> shared;
        sample_data::appendWorksFiles(shared);
        for (const sample_data::SampleFile& file : shared)
            resourceDir.write(file.name, file.make());
    }

    void TearDown() override
    {
        for (int32_t type = 0; type <= kHighestEntityType; ++type)
            registerEntityCreator(type, {});
        SampleHeroineTest::TearDown();
    }

    // The record pass brings the platforms to life in the first update: the volumes
    // their records mount are in by then, as the room loop's wait for the music makes
    // sure in the game.
    static void waitForTheRecordsVolumes()
    {
        while (Zentrel::Volume::isAnyLoading())
            std::this_thread::yield();
    }
};

} // namespace session_test
