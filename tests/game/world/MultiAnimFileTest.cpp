/*
 * Tests multi-animation files written by the datakit writer. The parser builds tables beside the
 * byte block: node hashes, per-sequence key counts, the frame count and the frame data offset.
 * Keys and poses are then read from the block on demand, and the block itself is left unchanged.
 * Damaged, cut or oversized input must raise a Zentrel::Exception naming the file, and the writer
 * must refuse descriptions the format cannot hold. A stored rotation must read back as its angle
 * modulo 360.
 */
#include "game/world/MultiAnimFile.h"
#include "engine/Core/Exception.h"
#include "engine/Core/Hash.h"
#include "tools/datakit/MultiAnimWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

using datakit::MultiAnimDamage;

// A two-node puppet with three frames of one pose per node, and three sequences: walk ends after
// two keys, idle loops with none, and Walk differs from walk only by case.
datakit::MultiAnimDesc twoNodePuppet()
{
    datakit::MultiAnimDesc desc;
    desc.nodes = {"head", "tail"};
    datakit::MultiAnimPose head;
    head.x = -24;
    head.y = 8;
    head.rotation = datakit::multiAnimRotation(90.0f);
    head.layer = -3;
    head.frame = 5;
    head.mirrorX = 1;
    datakit::MultiAnimPose tail;
    tail.mirrorY = 1;
    desc.frames = {{head, tail}, {tail, head}, {tail, tail}};
    desc.sequences = {{"walk", {{4, 0}, {6, 2}}, datakit::kMultiAnimEnd},
                      {"idle", {}, datakit::kMultiAnimLoop},
                      {"Walk", {{0, 1}}, datakit::kMultiAnimLoop}};
    return desc;
}

// Parses under a fixed file name so that error messages can be matched against it.
MultiAnimTables parse(const datakit::Bytes& bytes)
{
    return parseMultiAnim(bytes.data(), bytes.size(), "Broken.bmanm");
}

} // namespace

TEST(MultiAnimFileTest, ReadsTablesBesideTheBytesAndLeavesThemAlone)
{
    const datakit::Bytes bytes = datakit::writeMultiAnim(twoNodePuppet());
    const datakit::Bytes before = bytes;
    const MultiAnimTables tables = parse(bytes);
    EXPECT_EQ(bytes, before);

    EXPECT_EQ(tables.nodeCount, 2);
    EXPECT_EQ(tables.sequenceCount, 3);
    EXPECT_EQ(tables.nodeHashes,
              (std::vector<uint32_t>{Zentrel::hashString("head"), Zentrel::hashString("tail")}));
    // Key counts leave out the closing marker: walk has 2 keys, and its end marker is read at key
    // 2.
    EXPECT_EQ(tables.keyCounts, (std::vector<uint32_t>{2, 0, 1}));
    // Sequence names are told apart by case; the first match wins.
    EXPECT_EQ(tables.findSequence(Zentrel::hashString("walk")), 0);
    EXPECT_EQ(tables.findSequence(Zentrel::hashString("Walk")), 2);
    EXPECT_EQ(tables.findSequence(Zentrel::hashString("run")), -1);
    EXPECT_EQ(tables.frameCount, 3u);
    // Frame data fills the end of the file: 3 frames × 2 nodes × 16 bytes per pose.
    EXPECT_EQ(tables.frameDataOffset, bytes.size() - 3 * 2 * 16);

    const MultiAnimKey second = tables.key(bytes.data(), 0, 1);
    EXPECT_EQ(second.duration, 6);
    EXPECT_EQ(second.frame, 2);
    EXPECT_FALSE(second.isEnd());
    EXPECT_EQ(tables.key(bytes.data(), 0, 2).marker, MultiAnimKey::kEnd);
    EXPECT_EQ(tables.key(bytes.data(), 1, 0).marker, MultiAnimKey::kLoop);

    // Frame 1 is {tail, head}, so node 1 of it is the head pose.
    const MultiAnimPose head = tables.pose(bytes.data(), 1, 1);
    EXPECT_EQ(head.x, -24);
    EXPECT_EQ(head.y, 8);
    // The stored word reads back as -270, the same orientation as the 90 degrees written.
    EXPECT_NEAR(head.degrees(), -270.0f, 0.01f); // a quarter turn
    EXPECT_EQ(head.layer, -3);
    EXPECT_EQ(head.frame, 5);
    EXPECT_EQ(head.mirrorX, 1);
    EXPECT_EQ(tables.pose(bytes.data(), 1, 0).mirrorY, 1);
}

TEST(MultiAnimFileTest, DamagedFilesRaiseNamingTheFile)
{
    struct Case
    {
        MultiAnimDamage damage;
        const char* fragment;
    };
    // Each damage mode must produce a message containing its fragment as well as the quoted file
    // name.
    const Case cases[] = {
        {MultiAnimDamage::NodeNamePastEnd, "name of node 1"},
        {MultiAnimDamage::NoEndKey, "key list of sequence 2 runs past the end without an end key"},
        {MultiAnimDamage::KeyFramePastData, "shows frame 3, outside the 3 frames"},
        {MultiAnimDamage::HeaderTooLong, "past 65535"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fragment);
        try
        {
            parse(datakit::writeMultiAnim(twoNodePuppet(), c.damage));
            // Reaching here means the damaged bytes parsed without an exception.
            ADD_FAILURE() << "no exception";
        }
        catch (const Zentrel::Exception& e)
        {
            const std::string message = e.what();
            EXPECT_NE(message.find("\"Broken.bmanm\""), std::string::npos) << message;
            EXPECT_NE(message.find(c.fragment), std::string::npos) << message;
        }
    }
}

TEST(MultiAnimFileTest, EveryCutOfAFileParsesOrRaises)
{
    const datakit::Bytes whole = datakit::writeMultiAnim(twoNodePuppet());
    size_t parsed = 0;
    // Tries every length from empty to the whole file, including both ends.
    for (size_t length = 0; length <= whole.size(); ++length)
    {
        // An exact-size copy, so a read past the cut is a read past the block.
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(length));
        try
        {
            const MultiAnimTables tables = parseMultiAnim(cut.data(), cut.size(), "Cut.bmanm");
            // A cut that parses must still hold all of the frame data its tables point to.
            EXPECT_LE(tables.frameDataOffset + size_t(tables.frameCount) * 2 * 16, length);
            ++parsed;
        }
        catch (const Zentrel::Exception& e)
        {
            EXPECT_NE(std::string(e.what()).find("\"Cut.bmanm\""), std::string::npos);
        }
    }
    // Only the whole file parses: every cut loses part of frame 2, which a key shows.
    EXPECT_EQ(parsed, 1u);
}

TEST(MultiAnimFileTest, NegativeKeyFramesAndHugeCountsRaise)
{
    datakit::MultiAnimDesc desc = twoNodePuppet();
    // A key showing frame -1 must be rejected rather than read as an index.
    desc.sequences[0].keys[0].frame = -1;
    EXPECT_THROW(parse(datakit::writeMultiAnim(desc)), Zentrel::Exception);
    // Counts that promise tables far longer than the file.
    const datakit::Bytes counts = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0};
    EXPECT_THROW(parse(counts), Zentrel::Exception);
}

TEST(MultiAnimFileTest, WriterRefusesWhatTheFormatCannotHold)
{
    datakit::MultiAnimDesc endLike = twoNodePuppet();
    // The writer rejects a negative key duration, a frame with fewer poses than nodes, a
    // 256-character node name, and damage applied to an empty description.
    endLike.sequences[0].keys[0].duration = -1;
    EXPECT_THROW(datakit::writeMultiAnim(endLike), Zentrel::Exception);
    datakit::MultiAnimDesc shortFrame = twoNodePuppet();
    shortFrame.frames[1].pop_back();
    EXPECT_THROW(datakit::writeMultiAnim(shortFrame), Zentrel::Exception);
    datakit::MultiAnimDesc longName = twoNodePuppet();
    longName.nodes[0] = std::string(256, 'n');
    EXPECT_THROW(datakit::writeMultiAnim(longName), Zentrel::Exception);
    EXPECT_THROW(datakit::writeMultiAnim({}, MultiAnimDamage::NoEndKey), Zentrel::Exception);
}

TEST(MultiAnimFileTest, RotationWordsTurnBackIntoTheirAngles)
{
    for (const float degrees : {0.0f, 10.0f, 90.0f, 350.0f, -90.0f, 720.0f})
    {
        MultiAnimPose pose;
        pose.rotation = datakit::multiAnimRotation(degrees);
        // std::remainder maps the difference into -180 to 180, so results such as 720 read as 0,
        // or 350 read as -10, still count as a match.
        const float turned = std::remainder(pose.degrees() - degrees, 360.0f);
        EXPECT_NEAR(turned, 0.0f, 0.01f) << degrees;
    }
}
