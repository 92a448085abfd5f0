// Puppet files for collision tests: nodes at pixel offsets, each showing frame 0 of a
// one-frame anim whose boxes the test chooses, and one looping sequence "hold".
#pragma once

#include "tools/datakit/MultiAnimWriter.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace puppet_test
{

// A ".bmanm" whose nodes stand at the (x, y) pixel offsets (y downward) and hold
// there for ever under the sequence "hold".
inline datakit::Bytes nodesAt(const std::vector<std::pair<int16_t, int16_t>>& offsets)
{
    datakit::MultiAnimDesc desc;
    std::vector<datakit::MultiAnimPose> frame;
    for (size_t i = 0; i < offsets.size(); ++i)
    {
        desc.nodes.push_back("node" + std::to_string(i));
        datakit::MultiAnimPose pose;
        pose.x = offsets[i].first;
        pose.y = offsets[i].second;
        frame.push_back(pose);
    }
    desc.frames = {frame};
    desc.sequences = {{"hold", {{4, 0}}, datakit::kMultiAnimLoop}};
    return datakit::writeMultiAnim(desc);
}

} // namespace puppet_test
