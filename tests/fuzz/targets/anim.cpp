// ".anim" files: clips, frames, meshes and their atlas, then every frame's bounds.
#include "tests/fuzz/FuzzTarget.h"

#include "engine/render/formats/PictureFiles.h"
#include "tools/datakit/AnimWriter.h"

// Parses the input, looks up one clip by name and asks for the bounds of every parsed frame; the
// results are dropped.
ZENTREL_FUZZ_TARGET()
{
    const Zentrel::Render::AnimFile anim = Zentrel::Render::AnimFile::parse(data, size, "fuzz.anim");
    // "idle" is the seed's first clip, so inputs close to the seed reach a lookup that finds it.
    anim.findClip("idle");
    for (uint32_t i = 0; i < anim.frames.size(); ++i)
    {
        int32_t left, top, right, bottom;
        anim.getFrameBounds(i, left, top, right, bottom);
    }
}

ZENTREL_FUZZ_SEEDS()
{
    datakit::AnimDesc desc;
    desc.bucketBits = 2;
    desc.pages = {datakit::solidPage(3, datakit::kFormatBc1, datakit::Rgba{0, 128, 255, 255}),
                  datakit::solidPage(2, datakit::kFormatRgba8, datakit::Rgba{9, 8, 7, 6})};
    desc.meshes = {datakit::wholePageMesh(30, 40), datakit::wholePageMesh(20, 10, 1, true)};
    for (uint32_t i = 0; i < 6; ++i)
        desc.frames.push_back({i % 2, int32_t(i) * 3 - 5, 40 - int32_t(i)});
    // Clip ends are exclusive, so these cover frames 0-2 and 3-5, and "empty" starts at 6, the
    // frame count, with no frames.
    desc.clips = {{"idle", 0, 3}, {"run", 3, 6}, {"empty", 6, 6}};
    return {datakit::writeAnim(desc)};
}
