/*
 * Parses a multi-part animation file into offsets, counts and name hashes, then reads keys and
 * poses straight from the caller's bytes. parseMultiAnim goes through the file in order: the two
 * counts, a block it skips, the node names, the sequence names, one word, each sequence's key list
 * up to its end key, another word, and then the frame data. key() and pose() only add stored
 * offsets to the pointer they are given, so it must be the same buffer that parseMultiAnim
 * checked.
 */
#include "game/world/MultiAnimFile.h"

#include "engine/Core/ByteReader.h"
#include "engine/Core/Hash.h"

namespace
{

// frameDataOffset is a uint16_t, so the names and key lists must end by this byte.
constexpr uint64_t kLongestHeader = 0xFFFF;

// Reads one name (length byte, the characters, a zero byte) at the offset, moves the
// offset past it and returns its hash.
uint32_t readName(const Zentrel::ByteReader& reader, uint64_t& offset, const std::string& what)
{
    // A name takes length + 2 bytes, so length 5 takes 7. Its characters start one byte past the
    // offset, and the trailing byte is skipped without being checked.
    const uint8_t length = reader.u8(offset, what.c_str());
    reader.require(offset, uint64_t(length) + 2, what.c_str());
    const std::string text(reinterpret_cast<const char*>(reader.data() + offset + 1), length);
    offset += uint64_t(length) + 2;
    return Zentrel::hashString(text.c_str());
}

std::string sequenceLabel(uint32_t index)
{
    return "sequence " + std::to_string(index);
}

} // namespace

int32_t MultiAnimTables::findSequence(uint32_t hash) const
{
    for (size_t i = 0; i < sequenceHashes.size(); ++i)
        if (sequenceHashes[i] == hash) return int32_t(i);
    return -1;
}

MultiAnimKey MultiAnimTables::key(const uint8_t* bytes, uint32_t sequence, uint32_t index) const
{
    // Keys lie 8 bytes apart from the sequence's first key. The first word gives both the marker
    // and the signed duration, and the frame is the word at byte 4.
    const uint8_t* p = bytes + sequenceKeys[sequence] + size_t(index) * kKeyBytes;
    MultiAnimKey key;
    key.marker = Zentrel::loadLE16(p);
    key.duration = int16_t(key.marker);
    key.frame = int32_t(Zentrel::loadLE32(p + 4));
    return key;
}

MultiAnimPose MultiAnimTables::pose(const uint8_t* bytes, uint32_t frame, uint32_t node) const
{
    // Frames follow one another, each holding nodeCount poses of 16 bytes. In a 3-node file, frame
    // 2, node 1 lies 112 bytes past frameDataOffset. Callers keep frame below frameCount and node
    // below nodeCount.
    const uint8_t* p = bytes + frameDataOffset + (size_t(frame) * nodeCount + node) * kPoseBytes;
    MultiAnimPose pose;
    pose.x = int16_t(Zentrel::loadLE16(p));
    pose.y = int16_t(Zentrel::loadLE16(p + 2));
    pose.rotation = Zentrel::loadLE16(p + 4);
    pose.layer = int8_t(p[6]);
    pose.frame = int8_t(p[7]);
    pose.mirrorX = p[14];
    pose.mirrorY = p[15];
    return pose;
}

MultiAnimTables parseMultiAnim(const uint8_t* data, size_t size, const std::string& name)
{
    const Zentrel::ByteReader reader(data, size, "Multi-part anim file", name);
    MultiAnimTables tables;
    tables.nodeCount = reader.u16(0, "node count");
    tables.sequenceCount = reader.u16(2, "sequence count");
    // Past the two counts lies a block of 8 bytes per sequence and 4 per node. Only its presence
    // is checked.
    const uint64_t tableBytes = 8 * uint64_t(tables.sequenceCount) + 4 * uint64_t(tables.nodeCount);
    reader.require(4, tableBytes, "tables of sequences and nodes");
    uint64_t offset = 4 + tableBytes;

    tables.nodeHashes.reserve(tables.nodeCount);
    for (uint32_t n = 0; n < tables.nodeCount; ++n)
        tables.nodeHashes.push_back(readName(reader, offset, "name of node " + std::to_string(n)));
    tables.sequenceHashes.reserve(tables.sequenceCount);
    for (uint32_t s = 0; s < tables.sequenceCount; ++s)
        tables.sequenceHashes.push_back(readName(reader, offset, "name of " + sequenceLabel(s)));
    reader.require(offset, 2, "word after the sequence names");
    offset += 2;

    std::vector<MultiAnimKey> ordinary;
    std::vector<uint32_t> ordinarySequence;
    for (uint32_t s = 0; s < tables.sequenceCount; ++s)
    {
        // The start is recorded first because tables.key() reads through sequenceKeys[s].
        tables.sequenceKeys.push_back(uint32_t(offset));
        uint32_t count = 0;
        for (;;)
        {
            // Checked before each read, so a list with no end key fails instead of reading past
            // size.
            if (offset + MultiAnimTables::kKeyBytes > size)
                reader.fail("the key list of " + sequenceLabel(s) + " runs past the end without an end key");
            const MultiAnimKey key = tables.key(data, s, count);
            offset += MultiAnimTables::kKeyBytes;
            if (key.isEnd()) break;
            ordinary.push_back(key);
            ordinarySequence.push_back(s);
            ++count;
        }
        // The end key is not counted, so a list holding only an end key gives 0.
        tables.keyCounts.push_back(count);
    }
    reader.require(offset, 2, "word after the key lists");
    offset += 2;
    if (offset > kLongestHeader)
        reader.fail("the frame data starts at byte " + std::to_string(offset) + ", past 65535");
    tables.frameDataOffset = uint16_t(offset);

    const uint64_t frameBytes = uint64_t(tables.nodeCount) * MultiAnimTables::kPoseBytes;
    // Bytes short of a whole frame are dropped: with 3 nodes (48 bytes a frame) and 100 bytes
    // left, frameCount is 2.
    tables.frameCount = frameBytes == 0 ? 0 : uint32_t((size - offset) / frameBytes);
    // Without nodes no pose is ever read, whatever frame a key names.
    if (tables.nodeCount != 0)
        for (size_t i = 0; i < ordinary.size(); ++i)
            if (ordinary[i].frame < 0 || uint32_t(ordinary[i].frame) >= tables.frameCount)
                reader.fail("a key of " + sequenceLabel(ordinarySequence[i]) + " shows frame " +
                            std::to_string(ordinary[i].frame) + ", outside the " +
                            std::to_string(tables.frameCount) + " frames of data");
    return tables;
}
