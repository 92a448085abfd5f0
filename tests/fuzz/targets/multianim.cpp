// Multi-part animation files (".bmanm"): the tables the reader builds, then every key
// of every sequence and the pose of every node in the frame each ordinary key shows,
// read from the bytes as playback reads them.
#include "tests/fuzz/FuzzTarget.h"

#include "engine/Core/Hash.h"
#include "game/world/MultiAnimFile.h"
#include "tools/datakit/MultiAnimWriter.h"

ZENTREL_FUZZ_TARGET()
{
    const MultiAnimTables tables = parseMultiAnim(data, size, "fuzz.bmanm");
    tables.findSequence(Zentrel::hashString("Idle"));
    for (uint32_t s = 0; s < tables.sequenceCount; ++s)
        for (uint32_t k = 0; k <= tables.keyCounts[s]; ++k)
        {
            const MultiAnimKey key = tables.key(data, s, k);
            if (!key.isEnd())
                for (uint32_t node = 0; node < tables.nodeCount; ++node)
                    tables.pose(data, uint32_t(key.frame), node).degrees();
        }
}

ZENTREL_FUZZ_SEEDS()
{
    datakit::MultiAnimDesc desc;
    desc.nodes = {"Body", "Arm", "Claw"};
    desc.sequences = {{"Idle", {{6, 0}, {6, 1}}, datakit::kMultiAnimLoop},
                      {"Snap", {{3, 2}, {0, 1}, {4, 0}}, datakit::kMultiAnimEnd},
                      {"Still", {}, datakit::kMultiAnimEnd}};
    for (int16_t f = 0; f < 3; ++f)
    {
        std::vector<datakit::MultiAnimPose> poses(desc.nodes.size());
        for (size_t n = 0; n < poses.size(); ++n)
        {
            poses[n].x = int16_t(f * 4 - int16_t(n));
            poses[n].y = int16_t(-8 * int16_t(n));
            poses[n].rotation = datakit::multiAnimRotation(float(f) * 15.0f);
            poses[n].layer = int8_t(n);
            poses[n].frame = int8_t(f);
            poses[n].mirrorX = uint8_t(n == 2);
        }
        desc.frames.push_back(poses);
    }
    return {datakit::writeMultiAnim(desc)};
}
