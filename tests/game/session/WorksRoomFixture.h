// A room of the works' wing played with the island's own files: the heroine as the
// sample game has her, the room's volume, every works group's volumes and run-wide
// files, and the platform and prop classes registered with the entity factory.
#pragma once

#include "engine/Core/Volume.h"
#include "game/platforms/PlatformRegistry.h"
#include "game/props/PropRegistry.h"
#include "game/world/EntityFactory.h"
#include "tests/game/session/SampleHeroineFixture.h"
#include "tests/support/sample/BuiltSample.h"
#include "tools/datakit/VolumeWriter.h"
#include "tools/make-sample-data/PuzzleRooms.h"
#include "tools/make-sample-data/WorksRooms.h"

#include <string>
#include <thread>
#include <vector>

namespace session_test
{

class WorksRoomTest : public SampleHeroineTest
{
protected:
    void setUpRoom(const char* level)
    {
        std::vector<sample_data::SampleFile> shared;
        sample_data::appendWorksFiles(shared);
        setUpWingRoom(level, sample_data::worksVolumes(), shared);
    }

    // The room with a wing's volumes and run-wide files.
    void setUpWingRoom(const char* level, const std::vector<sample_data::SampleVolume>& volumes,
                       const std::vector<sample_data::SampleFile>& shared)
    {
        registerPlatformCreators();
        registerPropCreators();
        writeSampleRoom(level);
        for (const sample_data::SampleVolume& volume : volumes)
            resourceDir.write(volume.name, sample_test::volumeBytes(volume));
        for (const sample_data::SampleFile& file : shared)
            sample_test::writeFile(resourceDir.path(), sample_test::kGlobalVolume, file);
    }

    // A room of the puzzles' wing: the puzzles' volumes with the doors' one, and the
    // puzzles' run-wide files followed by the further ones given.
    void setUpPuzzleRoom(const char* level, const std::vector<sample_data::SampleFile>& further = {})
    {
        std::vector<sample_data::SampleVolume> volumes = sample_data::puzzleVolumes();
        volumes.push_back(sample_data::doorVolume());
        std::vector<sample_data::SampleFile> shared;
        sample_data::appendPuzzleFiles(shared);
        shared.insert(shared.end(), further.begin(), further.end());
        setUpWingRoom(level, volumes, shared);
    }


    // The record pass brings the room's objects to life in the first update: the
    // volumes their records mount are in by then, as the room loop's wait for the music
    // makes sure in the game.
    static void waitForTheRecordsVolumes()
    {
        while (Zentrel::Volume::isAnyLoading())
            std::this_thread::yield();
    }
};

} // namespace session_test
