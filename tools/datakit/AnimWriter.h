// Writes ".anim" files: a 40-byte header, the clip bucket table, the clip records
// (36 bytes, grouped by bucket of the name's case-insensitive hash), the frame
// records (12 bytes), the mesh table, the mesh blobs and the atlas blob.
#pragma once

#include "tools/datakit/AtlasWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace datakit
{

struct AnimClip
{
    std::string name;
    uint32_t firstFrame = 0;
    uint32_t endFrame = 0; // exclusive
};

struct AnimFrame
{
    uint32_t mesh = 0;
    int32_t originX = 0;
    int32_t originY = 0;
};

struct AnimDesc
{
    uint8_t bucketBits = 2;
    std::vector<AnimClip> clips;
    std::vector<AnimFrame> frames;
    std::vector<MeshDesc> meshes;
    std::vector<AtlasPage> pages;
};

enum class AnimDamage
{
    None,
    ShortHeader,       // 30 bytes only
    ClipTableOutside,  // the clip table offset lies past the file
    BucketsBackwards,  // the last bucket entry is below the one before
    ClipBeyondFrames,  // the first clip ends one frame past the frame count
    FrameMeshBeyond,   // the first frame uses a mesh past the mesh count
    MeshOffsetOutside, // the first mesh offset lies past the file
    TooManyBuckets,    // bucket bits 31
};

Bytes writeAnim(const AnimDesc& desc, AnimDamage damage = AnimDamage::None);

} // namespace datakit
