// The sample anims whose clips the game shows by their number, read from the built set
// through the engine's anim loader: each number the game shows holds the clip drawn for
// it (a clip table grouped by name hashes would hold another there).
#include "engine/Core/Environment.h"
#include "engine/Core/Volume.h"
#include "engine/render/Anim.h"
#include "tests/engine/Core/ResourceTestSupport.h"
#include "tests/support/sample/BuiltSample.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{

struct NumberedClipsFile
{
    const char* file;
    // The clip each number the game shows should find, from 0 up.
    std::vector<std::string> clips;
};

// "<prefix>0" to "<prefix><count - 1>".
std::vector<std::string> countedClipNames(const std::string& prefix, int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(prefix + std::to_string(i));
    return names;
}

void waitForNumberedClipVolumes()
{
    while (Zentrel::Volume::isAnyLoading())
        std::this_thread::yield();
}

} // namespace

TEST(SampleNumberedClips, EachNumberTheGameShowsHoldsTheClipDrawnForIt)
{
    const NumberedClipsFile files[] = {
        // The first form's portals: 0 and 1 the horizontal portal's two frames, 2 and 3
        // the vertical one's (the flicker swaps 0 with 1 and 2 with 3).
        {"GloamlordHub.anim", {"Horz_0", "Horz_1", "Vert_0", "Vert_1"}},
        // The stolen weapons: clip i is treasure i + 1.
        {"ItemSteal.anim", {"Pistol", "Scimitar", "Hat", "Boots", "Cannon"}},
        // The pillar's stones: the top piece, the neck under it, then the four blocks.
        {"GloamlordPillar.anim", {"Stone_Top", "Stone_Neck", "Stone_A", "Stone_B", "Stone_C", "Stone_D"}},
        // The eye plant's drip, stepped by clip from 0 to 16.
        {"EyePlant_Drip.anim", countedClipNames("Drip_", 17)},
        // The pirate flare's bursts, stepped by clip from 0 to 41.
        {"Fireworks.anim", countedClipNames("", 42)},
    };

    resource_test::ExeResourcesScope resources; // no data library: only the volume counts
    Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", sample_test::builtSetPath().c_str());
    {
        const Zentrel::VolumeRef global = Zentrel::Volume::mount(sample_test::kGlobalVolume);
        waitForNumberedClipVolumes();
        for (const NumberedClipsFile& file : files)
        {
            SCOPED_TRACE(file.file);
            const auto anim = Zentrel::Render::Anim::load(file.file);
            ASSERT_EQ(anim->getClipCount(), file.clips.size());
            for (size_t i = 0; i < file.clips.size(); ++i)
                EXPECT_EQ(anim->findClip(file.clips[i].c_str()), int32_t(i)) << "clip " << file.clips[i];
        }
    }
    waitForNumberedClipVolumes();
    Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", nullptr);
}
