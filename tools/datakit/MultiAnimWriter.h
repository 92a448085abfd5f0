// Writes multi-part animation files (".bmanm"): the node and sequence counts, the
// three tables the reader fills (written as zeros), the node names, the sequence
// names, the key lists each closed by its end key, and the frame data: one 16-byte
// pose per node and frame.
#pragma once

#include "tools/datakit/Bytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace datakit
{

// The first word of an end key: the sequence ends, or it may loop back.
constexpr uint16_t kMultiAnimEnd = 0xFFFF;
constexpr uint16_t kMultiAnimLoop = 0xFFFE;

struct MultiAnimPose
{
    int16_t x = 0;              // pixels, rightward
    int16_t y = 0;              // pixels, downward
    uint16_t rotation = 0xFFFF; // see multiAnimRotation; 0xFFFF is no turn
    int8_t layer = 0;
    int8_t frame = 0; // frame of the shared anim
    uint32_t scale = 0;
    uint8_t mirrorX = 0;
    uint8_t mirrorY = 0;
};

struct MultiAnimKey
{
    int16_t duration = 1; // ticks of 1/60 s
    int32_t frame = 0;    // index into the frame data
};

struct MultiAnimSequence
{
    std::string name;
    std::vector<MultiAnimKey> keys;
    uint16_t end = kMultiAnimEnd;
};

struct MultiAnimDesc
{
    std::vector<std::string> nodes;
    std::vector<MultiAnimSequence> sequences;
    std::vector<std::vector<MultiAnimPose>> frames; // frames[f][node]
};

enum class MultiAnimDamage
{
    None,
    NodeNamePastEnd,  // the file stops before the last node name's closing zero
    NoEndKey,         // the last sequence has no end key and the file stops after its keys
    KeyFramePastData, // the first key shows the frame just past the frame data
    HeaderTooLong,    // the last sequence gets keys until the frame data starts past 65535
};

// Raises for a name longer than 255 bytes, a frame whose pose count is not the node
// count, a key whose duration reads as an end key (-1 or -2), more than 65535 nodes or
// sequences, a header past 65535 bytes, or a damage the description cannot carry (a
// node, a sequence or a key is needed).
Bytes writeMultiAnim(const MultiAnimDesc& desc, MultiAnimDamage damage = MultiAnimDamage::None);

// The pose word of an angle in degrees: the reader turns value v into
// -360 x (65535 - v) / 65535 degrees.
uint16_t multiAnimRotation(float degrees);

} // namespace datakit
