/*
 * Reserves a fixed 40-byte header and grows the buffer table by table, filling in each offset as
 * it becomes known: bucket table, clip records, frame records, mesh table, mesh blobs, and the
 * atlas blob last. Each AnimDamage value alters one spot. Clip records go out in bucket order, not
 * in the order of desc.clips.
 */
#include "tools/datakit/AnimWriter.h"

#include "engine/Core/Hash.h"

#include <algorithm>

namespace datakit
{

Bytes writeAnim(const AnimDesc& desc, AnimDamage damage)
{
    // Each clip goes to bucket hash & (2^bits - 1).
    const uint32_t bucketCount = 1u << desc.bucketBits;
    // Clips grouped by bucket, in their given order within a bucket.
    std::vector<std::vector<const AnimClip*>> buckets(bucketCount);
    for (const AnimClip& clip : desc.clips)
        buckets[Zentrel::hashStringNoCase(clip.name.c_str()) & (bucketCount - 1)].push_back(&clip);

    Bytes file(40, 0);
    putU8(file, 7, damage == AnimDamage::TooManyBuckets ? 31 : desc.bucketBits);
    const uint32_t bucketTable = 40;
    // With bucket bits 2 the bucket table has 4 + 1 entries, so the clip records start at 40 + 20
    // = 60. Three clips then put the frame table at 60 + 3 * 36 = 168.
    const uint32_t clipTable = bucketTable + (bucketCount + 1) * 4;
    const uint32_t frameTable = clipTable + uint32_t(desc.clips.size()) * 36;
    const uint32_t meshTable = frameTable + uint32_t(desc.frames.size()) * 12;
    putU32(file, 8, bucketTable);
    putU32(file, 12, uint32_t(desc.clips.size()));
    putU32(file, 16, damage == AnimDamage::ClipTableOutside ? 0x7FFFFF00u : clipTable);
    putU32(file, 20, uint32_t(desc.frames.size()));
    putU32(file, 24, uint32_t(desc.meshes.size()));
    putU32(file, 28, frameTable);
    putU32(file, 32, meshTable);

    uint32_t index = 0;
    // Entry k is the running clip index where bucket k starts, and the extra last entry is the
    // clip count. So bucket k holds clip records [entry k, entry k + 1).
    for (uint32_t k = 0; k <= bucketCount; ++k)
    {
        putU32(file, bucketTable + k * 4, index);
        if (k < bucketCount)
        {
            for (const AnimClip* clip : buckets[k])
            {
                const size_t record = clipTable + size_t(index) * 36;
                putU32(file, record + 32, 0); // words 0, 2 and 5-8 stay zero
                putU32(file, record + 4, Zentrel::hashStringNoCase(clip->name.c_str()));
                putU32(file, record + 12, clip->firstFrame);
                uint32_t end = clip->endFrame;
                if (damage == AnimDamage::ClipBeyondFrames && clip == &desc.clips.front())
                    end = uint32_t(desc.frames.size()) + 1;
                putU32(file, record + 16, end);
                ++index;
            }
        }
    }
    if (damage == AnimDamage::BucketsBackwards)
    {
        // The last bucket ends before the one in front of it starts.
        putU32(file, bucketTable + (bucketCount - 1) * 4, 1);
        putU32(file, bucketTable + bucketCount * 4, 0);
    }
    for (size_t i = 0; i < desc.frames.size(); ++i)
    {
        const size_t record = frameTable + i * 12;
        uint32_t mesh = desc.frames[i].mesh;
        if (damage == AnimDamage::FrameMeshBeyond && i == 0)
            mesh = uint32_t(desc.meshes.size());
        putU32(file, record, mesh);
        putU32(file, record + 4, uint32_t(desc.frames[i].originX));
        putU32(file, record + 8, uint32_t(desc.frames[i].originY));
    }
    // The mesh table is reserved first. Each mesh's offset is the file size just before its blob
    // is appended, counted from the start of the file.
    file.resize(meshTable + desc.meshes.size() * 4);
    for (size_t i = 0; i < desc.meshes.size(); ++i)
    {
        const uint32_t at = uint32_t(file.size());
        putU32(file, meshTable + i * 4, damage == AnimDamage::MeshOffsetOutside && i == 0 ? 0xFFFFFFF0u : at);
        append(file, writeMeshBlob(desc.meshes[i]));
    }
    putU32(file, 36, uint32_t(file.size()));
    append(file, writeAtlasBlob(desc.pages));
    // Thirty bytes end partway through the frame table offset at 28 and lose the words at 32 and
    // 36 entirely.
    if (damage == AnimDamage::ShortHeader)
        file.resize(30);
    return file;
}

} // namespace datakit
