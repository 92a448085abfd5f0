// Writes a sample data volume, or a sample island room's scene volume, as the sample data
// holds it, into a test's resource directory.
#pragma once

#include "tests/engine/Core/ResourceTestSupport.h"
#include "tools/datakit/VolumeWriter.h"
#include "tools/make-sample-data/Island.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace session_test
{

inline void writeSampleVolume(resource_test::TempDir& dir, const sample_data::SampleVolume& volume)
{
    std::vector<datakit::VolumeFile> files;
    for (const sample_data::SampleFile& file : volume.files)
        files.push_back({file.name, file.make(), {}});
    dir.write(volume.name, datakit::writeVolume(files).file);
}

inline void writeIslandRoom(resource_test::TempDir& dir, const std::string& level)
{
    for (const sample_data::SampleVolume& volume : sample_data::islandVolumes())
    {
        if (volume.name != "SCENE_" + level + ".vol")
            continue;
        writeSampleVolume(dir, volume);
        return;
    }
    ADD_FAILURE() << "no sample room " << level;
}

} // namespace session_test
