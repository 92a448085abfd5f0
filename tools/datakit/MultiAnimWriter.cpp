/*
 * Serializes a multi-part animation description into one byte buffer, checking limits as it goes,
 * and can cut or distort the output in one of the MultiAnimDamage ways on request. writeMultiAnim
 * writes the counts and zeroed tables, the names, each sequence's keys closed by its end key, a
 * zero word, and then the poses. appendName, appendKey and appendPose write the individual
 * records. multiAnimRotation converts degrees to the pose's rotation word.
 */
#include "tools/datakit/MultiAnimWriter.h"

#include "engine/Core/Exception.h"

#include <cmath>

namespace datakit
{

namespace
{

// Each key is 8 bytes: the u16 duration, a zero u16 and the u32 frame.
constexpr size_t kKeyBytes = 8;
// The frame data's starting offset must fit in 16 bits.
constexpr size_t kLongestHeader = 0xFFFF;

[[noreturn]] void refuse(const std::string& what)
{
    Zentrel::throwException("Multi-part anim: " + what);
}

void appendName(Bytes& file, const std::string& name)
{
    // The length goes in one byte, so 255 is the ceiling; the characters follow with a closing
    // zero.
    if (name.size() > 255) refuse("the name \"" + name.substr(0, 16) + "...\" is longer than 255 bytes");
    file.push_back(uint8_t(name.size()));
    file.insert(file.end(), name.begin(), name.end());
    file.push_back(0);
}

void appendKey(Bytes& file, uint16_t first, int32_t frame)
{
    appendU16(file, first);
    appendU16(file, 0);
    appendU32(file, uint32_t(frame));
}

void appendPose(Bytes& file, const MultiAnimPose& pose)
{
    // Signed coordinates go in as their 16-bit two's-complement words. A pose is 2+2+2+1+1+4+2+1+1
    // = 16 bytes.
    appendU16(file, uint16_t(pose.x));
    appendU16(file, uint16_t(pose.y));
    appendU16(file, pose.rotation);
    file.push_back(uint8_t(pose.layer));
    file.push_back(uint8_t(pose.frame));
    appendU32(file, pose.scale);
    appendU16(file, 0);
    file.push_back(pose.mirrorX);
    file.push_back(pose.mirrorY);
}

} // namespace

Bytes writeMultiAnim(const MultiAnimDesc& desc, MultiAnimDamage damage)
{
    if (desc.nodes.size() > 0xFFFF || desc.sequences.size() > 0xFFFF)
        refuse("more than 65535 nodes or sequences");
    // The damage paths below index the last node and the first key directly, so the description is
    // checked up front for what the chosen damage needs.
    const bool needsKey = damage == MultiAnimDamage::KeyFramePastData;
    const bool needsSequence =
        damage == MultiAnimDamage::NoEndKey || damage == MultiAnimDamage::HeaderTooLong;
    if ((damage == MultiAnimDamage::NodeNamePastEnd && desc.nodes.empty()) ||
        (needsSequence && desc.sequences.empty()) ||
        (needsKey && (desc.sequences.empty() || desc.sequences.front().keys.empty())))
        refuse("the description cannot carry the damage asked for");

    const size_t nodeCount = desc.nodes.size();
    const size_t sequenceCount = desc.sequences.size();
    Bytes file;
    appendU16(file, uint16_t(nodeCount));
    appendU16(file, uint16_t(sequenceCount));
    // This reserves the three reader-filled tables as zeros, 8 bytes per sequence and 4 per node.
    // With 2 nodes and 3 sequences, the first name starts at byte 4 + 24 + 8 = 36.
    file.resize(4 + 8 * sequenceCount + 4 * nodeCount, 0);

    size_t lastNodeName = 0;
    for (const std::string& name : desc.nodes)
    {
        lastNodeName = file.size();
        appendName(file, name);
    }
    // The file is cut after the last name's length byte and characters, dropping its zero. A
    // 5-character name starting at byte 100 ends the file at byte 106.
    if (damage == MultiAnimDamage::NodeNamePastEnd)
    {
        file.resize(lastNodeName + 1 + desc.nodes.back().size());
        return file;
    }
    for (const MultiAnimSequence& sequence : desc.sequences)
        appendName(file, sequence.name);
    appendU16(file, 0);

    for (size_t s = 0; s < sequenceCount; ++s)
    {
        const MultiAnimSequence& sequence = desc.sequences[s];
        for (size_t k = 0; k < sequence.keys.size(); ++k)
        {
            const MultiAnimKey& key = sequence.keys[k];
            // As a u16, -1 and -2 become 0xFFFF and 0xFFFE, the end and loop words, so the reader
            // would take such a key as an end key.
            if (key.duration == -1 || key.duration == -2)
                refuse("a key of sequence \"" + sequence.name + "\" lasts " + std::to_string(key.duration) +
                       " ticks, which reads as an end key");
            // Only the very first key gets frames.size() in place of its frame, which is one past
            // the last valid index.
            const bool pastData = needsKey && s == 0 && k == 0;
            appendKey(file, uint16_t(key.duration), pastData ? int32_t(desc.frames.size()) : key.frame);
        }
        const bool last = s + 1 == sequenceCount;
        if (last && damage == MultiAnimDamage::NoEndKey) return file;
        // This pads with 1-tick keys to frame 0 until the end key and closing word no longer fit
        // under 65535, so the finished header passes the limit.
        if (last && damage == MultiAnimDamage::HeaderTooLong)
            while (file.size() + kKeyBytes + 2 <= kLongestHeader) // the end key and the u16 follow
                appendKey(file, 1, 0);
        appendKey(file, sequence.end, 0);
    }
    appendU16(file, 0);
    // HeaderTooLong is the only case let past the 16-bit limit.
    if (file.size() > kLongestHeader && damage != MultiAnimDamage::HeaderTooLong)
        refuse("the frame data would start at byte " + std::to_string(file.size()) + ", past 65535");

    for (const std::vector<MultiAnimPose>& frame : desc.frames)
    {
        // Frames have no header of their own: each is exactly nodeCount poses in node order.
        if (frame.size() != nodeCount)
            refuse("a frame holds " + std::to_string(frame.size()) + " poses for " +
                   std::to_string(nodeCount) + " nodes");
        for (const MultiAnimPose& pose : frame)
            appendPose(file, pose);
    }
    return file;
}

uint16_t multiAnimRotation(float degrees)
{
    // fmod keeps the sign, so -90 stays -90 and then becomes 270 after adding 360.
    double turn = std::fmod(double(degrees), 360.0);
    if (turn < 0.0) turn += 360.0;
    // A full turn scales to 65535, so 90 degrees gives lround(16383.75) = 16384. Results of 0 or
    // 65535 (0 or 360 degrees) both become 0xFFFF, the no-turn word.
    const long value = std::lround(turn * 65535.0 / 360.0);
    return value <= 0 || value >= 65535 ? uint16_t(0xFFFF) : uint16_t(value);
}

} // namespace datakit
