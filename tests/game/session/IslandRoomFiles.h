// Writes a sample data volume, or a sample island room's scene volume, as the sample data
// holds it, into a test's resource directory.
#pragma once

#include "tests/engine/Core/ResourceTestSupport.h"
#include "tests/support/sample/BuiltSample.h"
#include "tools/datakit/VolumeWriter.h"
#include "tools/make-sample-data/Island.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace session_test
{

inline void writeSampleVolume(resource_test::TempDir& dir, const sample_data::SampleVolume& volume)
{
    dir.write(volume.name, sample_test::volumeBytes(volume));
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
