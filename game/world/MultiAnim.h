// A multi-part animation a drawable may own: what the drawable needs of it, its
// depth key (5950 unless set).
#pragma once

#include <cstdint>

class MultiAnim
{
public:
    virtual ~MultiAnim() = default;

    // The whole part of the sort key.
    void setDepthKey(float sortKey) { depthKey = static_cast<int32_t>(sortKey); }
    // The sort key of the depth.
    void setDepth(float depth) { depthKey = static_cast<int32_t>(8000.0f - depth * 200.0f); }

    int32_t depthKey = 5950;
};
