// The multi-part animation file (".bmanm"): node and sequence names, key lists and
// the frame data of node poses. The file's bytes are shared by every user of the
// volume entry and are never written: the tables the reader builds (where each key
// list starts, the name hashes, the frame data's place) are kept beside them, and
// keys and poses are read from the bytes where they lie.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A key: how long the pose of a frame holds before the next key's takes over.
struct MultiAnimKey
{
    static constexpr uint16_t kEnd = 0xFFFF;  // the sequence ends
    static constexpr uint16_t kLoop = 0xFFFE; // the sequence may start again

    int16_t duration = 0; // ticks of 1/60 s
    uint16_t marker = 0;  // the same word, unsigned: kEnd or kLoop for an end key
    int32_t frame = 0;    // index into the frame data

    bool isEnd() const { return marker == kEnd || marker == kLoop; }
};

// Where one node stands in one frame.
struct MultiAnimPose
{
    int16_t x = 0;         // pixels (1/16 tile), rightward
    int16_t y = 0;         // pixels, downward
    uint16_t rotation = 0; // -360 x (65535 - value) / 65535 degrees
    int8_t layer = 0;
    int8_t frame = 0; // frame of the shared anim
    uint8_t mirrorX = 0;
    uint8_t mirrorY = 0;

    float degrees() const { return -360.0f * float(65535 - rotation) / 65535.0f; }
};

struct MultiAnimTables
{
    static constexpr size_t kKeyBytes = 8;
    static constexpr size_t kPoseBytes = 16;

    uint16_t nodeCount = 0;
    uint16_t sequenceCount = 0;
    std::vector<uint32_t> sequenceKeys;   // byte offset of each sequence's first key
    std::vector<uint32_t> sequenceHashes; // Zentrel::hashString of each sequence name
    std::vector<uint32_t> nodeHashes;     // Zentrel::hashString of each node name
    std::vector<uint32_t> keyCounts;      // keys of each sequence before its end key
    uint16_t frameDataOffset = 0;
    uint32_t frameCount = 0; // whole frames of poses in the frame data

    // The first sequence whose name hashes to the value, or -1.
    int32_t findSequence(uint32_t hash) const;
    // Key `index` of the sequence: 0..keyCounts[sequence], the last being its end key.
    MultiAnimKey key(const uint8_t* bytes, uint32_t sequence, uint32_t index) const;
    // The pose of the node in a frame below frameCount.
    MultiAnimPose pose(const uint8_t* bytes, uint32_t frame, uint32_t node) const;
};

// Reads the tables of a ".bmanm" file of `size` bytes. A file that is cut short, a
// name or key list running past the end, a key list without an end key, a key
// showing a frame outside the frame data, or a header past 65535 bytes raises a
// Zentrel::Exception naming the file. The bytes are not changed.
MultiAnimTables parseMultiAnim(const uint8_t* data, size_t size, const std::string& name);
