// The sample data set's volumes, mounted for a test that reads them as the game does.
#pragma once

#include "engine/Core/Volume.h"
#include "tools/make-sample-data/SampleData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace sample_volumes
{

// Mounts every volume of the set into the list and waits for them, as start-up does with
// frames; a set still loading after a minute fails the test.
inline void mountAll(std::vector<Zentrel::VolumeRef>& volumes)
{
    for (const sample_data::SampleVolume& volume : sample_data::sampleVolumes())
        volumes.push_back(Zentrel::Volume::mount(volume.name.c_str()));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Zentrel::Volume::isAnyLoading())
    {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "volumes still loading";
        std::this_thread::yield();
    }
}

} // namespace sample_volumes
