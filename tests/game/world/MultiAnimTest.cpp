/*
 * Tests MultiAnim, which poses a set of sprite nodes from the keyed frames of a multi-anim file
 * and draws each node with frames of a separate anim. The fixture writes a four-frame anim and a
 * two-node multi-anim into a temporary resource directory and points the resource path at it. It
 * then builds a world whose main plane the puppets draw on. A test makes a puppet, starts a
 * sequence with play, playLooping, playBlended or playSequence, then calls update, which advances
 * time, moves keys, cross-fades and pushes the pose onto the node sprites. Expected node
 * coordinates are in units of 16 pixels with y negated, so a pose at (48, -32) px reads as (3, 2).
 */
#include "game/world/MultiAnim.h"
#include "engine/Core/Environment.h"
#include "engine/Core/Exception.h"
#include "engine/Core/Process.h"
#include "game/app/Global.h"
#include "game/world/Plane.h"
#include "game/world/World.h"
#include "tests/engine/Core/ResourceTestSupport.h"
#include "tools/datakit/AnimWriter.h"
#include "tools/datakit/MultiAnimWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace
{

using datakit::kMultiAnimEnd;
using datakit::kMultiAnimLoop;

constexpr float kTick = 1.0f / 60.0f;
// Loop count the tests pass as forever: an ending sequence given it plays once, and a looping one
// repeats without end.
constexpr int32_t kForever = -1;

// Builds one node's pose in pixels and degrees; the rotation goes through datakit's encoding, and
// mirrorX set to 1 flips the node's sprite in x.
datakit::MultiAnimPose pose(int16_t x, int16_t y, float degrees, int8_t frame, uint8_t mirrorX = 0)
{
    datakit::MultiAnimPose p;
    p.x = x;
    p.y = y;
    p.rotation = datakit::multiAnimRotation(degrees);
    p.frame = frame;
    p.mirrorX = mirrorX;
    return p;
}

// Two nodes, head and body, over an anim of four frames.
//   frame 0: head at (16, -32) px showing anim frame 0, body at the origin showing 1
//   frame 1: head at (48, -32) px, body at (16, 0) px turned a quarter, mirrored in x
//   frames 2, 3: the head turned to 350 and to 10 degrees
//   frame 4: the head shows anim frame 9, past the anim's four
datakit::MultiAnimDesc puppetDesc()
{
    datakit::MultiAnimDesc desc;
    desc.nodes = {"head", "body"};
    desc.frames = {
        {pose(16, -32, 0.0f, 0), pose(0, 0, 0.0f, 1)}, {pose(48, -32, 0.0f, 0), pose(16, 0, 90.0f, 2, 1)},
        {pose(0, 0, 350.0f, 0), pose(0, 0, 0.0f, 1)},  {pose(0, 0, 10.0f, 0), pose(0, 0, 0.0f, 1)},
        {pose(0, 0, 0.0f, 9), pose(0, 0, 0.0f, 1)},
    };
    // Each key is {length in updates, pose frame}. "snap" holds two zero-length keys, "stand" two
    // long keys of frame 0, "wild" the out-of-range frame 4, and "empty" no keys at all; each
    // entry's index is what playing it returns, so "empty" is 7.
    desc.sequences = {
        {"walk", {{4, 0}, {4, 1}}, kMultiAnimEnd},    {"circle", {{2, 0}, {2, 1}}, kMultiAnimLoop},
        {"spin", {{2, 2}, {2, 3}}, kMultiAnimEnd},    {"unspin", {{2, 3}, {2, 2}}, kMultiAnimEnd},
        {"stand", {{10, 0}, {10, 0}}, kMultiAnimEnd}, {"snap", {{0, 0}, {0, 1}, {2, 0}}, kMultiAnimLoop},
        {"wild", {{10, 4}, {10, 4}}, kMultiAnimEnd},  {"empty", {}, kMultiAnimEnd},
    };
    return desc;
}

class MultiAnimTest : public ::testing::Test
{
  protected:
    // The temporary directory is already built when the body runs, so its path can be handed over
    // as the resource path before any file is written or loaded.
    MultiAnimTest()
    {
        Global::create();
        Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", dir.path().c_str());
        datakit::AnimDesc anim;
        // Four frames, all on mesh 0 of the one page, so anim frames 0 to 3 exist and a pose
        // asking for frame 9 lies past the end.
        anim.pages = {datakit::solidPage(6, datakit::kFormatRgba8, datakit::Rgba{0, 255, 0, 255})};
        anim.meshes = {datakit::wholePageMesh(16, 16)};
        anim.frames = {{0, 8, 8}, {0, 8, 8}, {0, 8, 8}, {0, 8, 8}};
        anim.clips = {{"all", 0, 4}};
        dir.write("Puppet.anim", datakit::writeAnim(anim));
        dir.write("Puppet.bmanm", datakit::writeMultiAnim(puppetDesc()));
        // Puppets made by make() put their node sprites into this main plane's visible list.
        world = std::make_unique<World>(nullptr, "Harbour.kxlb", "Harbour", nullptr);
        world->setPlaneAt(World::kMainPlane, std::make_unique<Plane>(world.get(), World::kMainPlane));
        plane = world->getMainPlane();
    }
    ~MultiAnimTest() override
    {
        // The world goes while the resource path is still set; dir, declared first, is destroyed
        // last, after the world.
        world.reset();
        Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", nullptr);
    }

    // Makes a puppet at sort key 5950 with 120 per depth step; steps holds one step count per
    // node, so by default the body sits 7 steps, 840, behind the head.
    std::unique_ptr<MultiAnim> make(std::vector<int32_t> steps = {0, 7})
    {
        return std::make_unique<MultiAnim>(plane, "Puppet.bmanm", "Puppet.anim", 5950.0f, 120.0f, steps);
    }

    static void run(MultiAnim& puppet, int updates)
    {
        for (int i = 0; i < updates; ++i)
            puppet.update();
    }

    // True when every node's position, depth, rotation and sprite transform entries are finite;
    // used after zero-length keys and fades, where a bad division would surface as NaN or
    // infinity.
    static bool finite(const MultiAnim& puppet)
    {
        for (uint32_t n = 0; n < puppet.getNodeCount(); ++n)
        {
            const MultiAnim::Node& node = puppet.getNode(n);
            const auto& t = node.sprite.getTransform();
            for (const float v : {node.x, node.y, node.z, node.rotation, t.a, t.b, t.c, t.d, t.tx, t.ty})
                if (!std::isfinite(v)) return false;
        }
        return true;
    }

    resource_test::TempDir dir;
    std::unique_ptr<World> world;
    Plane* plane = nullptr;
};

// Boxes of the anim's frames: frame 0 a body box a tile wide, frame 1 a body box two
// tiles wide and a hurt box right of the origin; no other frame has boxes.
Rect frameBox(uint32_t frame, uint32_t kind)
{
    // Rects are {left, right, top, bottom} with top the larger y, as expectRect reads them.
    if (frame == 0 && kind == 0) return {-0.5f, 0.5f, 0.5f, -0.5f};
    if (frame == 1 && kind == 0) return {-1.0f, 1.0f, 1.0f, -1.0f};
    if (frame == 1 && kind == 2) return {0.0f, 1.0f, 1.0f, 0.0f};
    return {};
}

void expectRect(const Rect& r, float left, float right, float top, float bottom)
{
    EXPECT_FLOAT_EQ(r.left, left);
    EXPECT_FLOAT_EQ(r.right, right);
    EXPECT_FLOAT_EQ(r.top, top);
    EXPECT_FLOAT_EQ(r.bottom, bottom);
}

} // namespace

TEST_F(MultiAnimTest, ReplayingTheSequenceGoesOnUnlessRestartedWhichCrossFades)
{
    auto puppet = make();
    // Returns the sequence's index; the first play reports a key change but has nothing to fade
    // from.
    ASSERT_EQ(puppet->playSequence("walk", 0.25f, -1.0f, kForever, false), 0);
    EXPECT_TRUE(puppet->hasKeyChanged());
    EXPECT_FALSE(puppet->isBlending()); // nothing played before
    // Key 0 lasts 4 updates, so the fifth update lands on key 1 with one tick in it.
    run(*puppet, 5);
    ASSERT_EQ(puppet->getKey(), 1);
    const float time = puppet->getTime();
    EXPECT_NEAR(time, kTick, 1e-6f);

    // Playing the same sequence without restart keeps its key and time and only takes the new
    // loops and speed.
    EXPECT_EQ(puppet->playSequence("walk", 0.0f, 2.0f, 3, false), 0);
    EXPECT_EQ(puppet->getKey(), 1);
    EXPECT_EQ(puppet->getTime(), time);
    EXPECT_EQ(puppet->getLoops(), 3);
    EXPECT_EQ(puppet->getSpeed(), 2.0f);
    EXPECT_FALSE(puppet->isBlending());

    // With restart the sequence goes back to key 0 at time 0 and cross-fades from the pose it was
    // showing, over 0.25 s, that is fifteen updates.
    EXPECT_EQ(puppet->playSequence("walk", 0.25f, 1.0f, kForever, true), 0);
    EXPECT_EQ(puppet->getKey(), 0);
    EXPECT_EQ(puppet->getTime(), 0.0f);
    EXPECT_TRUE(puppet->isBlending());
    puppet->update();
    // From key 1's pose (head at 48 px) toward key 0's (16 px), a fifteenth of the way.
    EXPECT_NEAR(puppet->getNode(0).x, (48.0f + (16.0f - 48.0f) / 15.0f) / 16.0f, 1e-5f);
    // Both poses have the head 32 px up, which reads as y 2, so the fade leaves y alone.
    EXPECT_NEAR(puppet->getNode(0).y, 2.0f, 1e-6f);
}

TEST_F(MultiAnimTest, EndKeysRepeatByTheLoopRules)
{
    struct Case
    {
        const char* sequence;
        int32_t loops;
        int passes; // times through the sequence within 200 updates (0: more than 40)
    };
    // loops counts extra passes, so 2 gives three for either kind; an ending "walk" plays once for
    // both forever and 0, while a looping "circle" runs on forever, about 50 passes of 4 updates
    // in 200.
    const Case cases[] = {
        {"walk", 2, 3},          {"walk", kForever, 1}, {"walk", 0, 1},
        {"circle", kForever, 0}, {"circle", 0, 1},      {"circle", 2, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.sequence) + " loops " + std::to_string(c.loops));
        auto puppet = make();
        puppet->play(c.sequence, c.loops, false);
        std::vector<int32_t> counts;
        bool looped = false;
        for (int i = 0; i < 200; ++i)
        {
            puppet->update();
            // Gathered over every update; it is expected to be set at some point for each "circle"
            // case and never for "walk".
            looped = looped || puppet->hasLooped();
            // Records each new loopsDone value once, so the vector shows the passes counted one at
            // a time.
            if (counts.empty() || counts.back() != puppet->getLoopsDone())
                counts.push_back(puppet->getLoopsDone());
        }
        // loopsDone counts completed repeats, so passes is one more.
        const int passes = puppet->getLoopsDone() + 1;
        if (c.passes == 0)
        {
            EXPECT_GT(passes, 40);
        }
        else
        {
            EXPECT_EQ(passes, c.passes);
            // It stays on the last key, in its pose (head at 48 px).
            EXPECT_EQ(puppet->getKey(), 1);
            EXPECT_FLOAT_EQ(puppet->getNode(0).x, 3.0f);
        }
        EXPECT_EQ(looped, std::string(c.sequence) == "circle");
        if (c.passes == 3)
        {
            EXPECT_EQ(counts, (std::vector<int32_t>{0, 1, 2}));
        }
    }
}

TEST_F(MultiAnimTest, AnEndedSequenceHoldsWithHeldAtEnd)
{
    auto puppet = make();
    puppet->play("walk", 2, false);
    int updates = 0;
    // Capped at 100 updates so a puppet that never ends fails the count instead of hanging.
    while (!puppet->isHeldAtEnd() && updates < 100)
    {
        puppet->update();
        ++updates;
    }
    // Three passes of two 4-tick keys, the last ending as its last key starts.
    EXPECT_EQ(updates, 8 + 8 + 4 + 1);
    EXPECT_EQ(puppet->getLoopsDone(), 2);
    // The update that ends the sequence reports no key change.
    EXPECT_FALSE(puppet->hasKeyChanged());
    // Further updates keep it held on its last key.
    run(*puppet, 10);
    EXPECT_TRUE(puppet->isHeldAtEnd());
    EXPECT_EQ(puppet->getKey(), 1);
}

TEST_F(MultiAnimTest, AHalfSecondCrossFadeTakesThirtyUpdatesAndEndsWithKeyChanged)
{
    auto puppet = make();
    puppet->playLooping("walk", false);
    run(*puppet, 3);
    // Half a second at kTick per update is thirty updates; the fade starts from walk's pose three
    // updates in.
    puppet->playSequence("spin", 0.5f, 1.0f, kForever, false);
    // Updates 1 to 29 stay in the fade with no key change.
    for (int i = 1; i < 30; ++i)
    {
        puppet->update();
        ASSERT_TRUE(puppet->isBlending()) << i;
        EXPECT_FALSE(puppet->hasKeyChanged()) << i;
    }
    // The thirtieth update ends the fade and reports the key change; spin's time has not moved, so
    // it starts at 0.
    puppet->update();
    EXPECT_FALSE(puppet->isBlending());
    EXPECT_TRUE(puppet->hasKeyChanged());
    EXPECT_EQ(puppet->getTime(), 0.0f);
    // In spin's first pose: the head at the origin turned to 350 degrees.
    EXPECT_FLOAT_EQ(puppet->getNode(0).x, 0.0f);
    // Rotation is in radians; 57.295776 converts it to degrees, and std::remainder folds 350 and
    // -10 together.
    EXPECT_NEAR(std::remainder(puppet->getNode(0).rotation * 57.295776f - 350.0f, 360.0f), 0.0f, 0.01f);
}

TEST_F(MultiAnimTest, TurnsTheShortWayRound)
{
    // Half-way from 350 to 10 degrees and back is 0 degrees, not 180.
    for (const char* sequence : {"spin", "unspin"})
    {
        SCOPED_TRACE(sequence);
        auto puppet = make();
        puppet->play(sequence, kForever, false);
        // One update into two-update keys is half-way between frames 2 and 3.
        puppet->update();
        const float rotation = puppet->getNode(0).rotation;
        // Folded into one turn either side of zero, the rotation must be near 0.
        EXPECT_NEAR(std::remainder(rotation, 2.0f * std::numbers::pi_v<float>), 0.0f, 1e-3f);
        // A turn the long way, through 180 degrees, would show here as a near -1 instead of 1.
        EXPECT_NEAR(puppet->getNode(0).sprite.getTransform().a, 1.0f, 1e-5f);
    }
}

TEST_F(MultiAnimTest, MirroringNegatesOffsetsAndTurnsAndTogglesMirrorX)
{
    auto plain = make();
    auto mirrored = make();
    // Mirroring is set before playing; both puppets then run the same steps.
    mirrored->setMirrored(true);
    for (MultiAnim* puppet : {plain.get(), mirrored.get()})
    {
        puppet->setPosition({10.0f, 20.0f});
        puppet->playLooping("circle", false);
        run(*puppet, 3); // key 1, half-way back to key 0: the body turned 45 degrees
    }
    // Mirroring reflects about the puppet's x of 10: offsets and translations flip in x, the terms
    // b and c change sign, a is unchanged, and bit 0 of the flip toggles.
    for (uint32_t n = 0; n < 2; ++n)
    {
        SCOPED_TRACE(n);
        const auto& a = plain->getNode(n).sprite;
        const auto& b = mirrored->getNode(n).sprite;
        EXPECT_FLOAT_EQ(mirrored->getNodeOffset(n).x, -plain->getNodeOffset(n).x);
        EXPECT_FLOAT_EQ(mirrored->getNodeOffset(n).y, plain->getNodeOffset(n).y);
        EXPECT_FLOAT_EQ(b.getTransform().tx - 10.0f, -(a.getTransform().tx - 10.0f));
        EXPECT_FLOAT_EQ(b.getTransform().b, -a.getTransform().b);
        EXPECT_FLOAT_EQ(b.getTransform().c, -a.getTransform().c);
        EXPECT_FLOAT_EQ(b.getTransform().a, a.getTransform().a);
        EXPECT_EQ(b.getFlip() & 1u, (a.getFlip() & 1u) ^ 1u);
    }
    // The plain body must really be turned and flipped, or the comparisons above would hold
    // trivially.
    EXPECT_NE(plain->getNode(1).sprite.getTransform().b, 0.0f);
    EXPECT_EQ(plain->getNode(1).sprite.getFlip(), 1u); // the body's pose is mirrored
}

TEST_F(MultiAnimTest, ZeroLengthKeysAndCrossFadesLeaveEveryCoordinateFinite)
{
    auto puppet = make();
    puppet->playLooping("snap", false);
    puppet->update();
    EXPECT_EQ(puppet->getKey(), 1); // a key without length passes at once
    EXPECT_TRUE(finite(*puppet));
    // The second zero-length key also moves on after one update, to key 2, the 2-update key of
    // frame 0.
    puppet->update();
    EXPECT_EQ(puppet->getKey(), 2);
    EXPECT_TRUE(finite(*puppet));

    // Starts a half-second fade to walk from snap's pose.
    puppet->playBlended("walk", 0.5f, false);
    ASSERT_TRUE(puppet->isBlending());
    // Replaying with no blend while the cross-fade runs, paused so no time passes
    // (0 / 0): the cross-fade ends at once.
    puppet->playSequence("walk", 0.0f, -1.0f, kForever, false);
    puppet->setPaused(true);
    puppet->update();
    EXPECT_FALSE(puppet->isBlending());
    EXPECT_TRUE(puppet->hasKeyChanged());
    EXPECT_TRUE(finite(*puppet));
    EXPECT_FLOAT_EQ(puppet->getNode(0).x, 1.0f); // walk's first pose
}

TEST_F(MultiAnimTest, PoseFramesPastTheAnimShowItsLastFrame)
{
    auto puppet = make();
    puppet->play("wild", kForever, false);
    puppet->update();
    // Pose frame 9 is clamped to the anim's last frame, 3; the body's frame 1 is in range.
    EXPECT_EQ(puppet->getNode(0).sprite.getFrameIndex(), 3u);
    EXPECT_EQ(puppet->getNode(1).sprite.getFrameIndex(), 1u);
    // A frameOverride replaces the pose frame for that node, and an override past the end clamps
    // the same way.
    puppet->getNode(1).frameOverride = 2;
    puppet->getNode(0).frameOverride = 70;
    // Restarting walk shows the overrides are kept through a new sequence; without them the head
    // would show frame 0.
    puppet->play("walk", kForever, true);
    puppet->update();
    EXPECT_EQ(puppet->getNode(1).sprite.getFrameIndex(), 2u);
    EXPECT_EQ(puppet->getNode(0).sprite.getFrameIndex(), 3u);
}

TEST_F(MultiAnimTest, UnionBoxesNodeBoxesAndQuads)
{
    auto puppet = make();
    puppet->setPosition({10.0f, 20.0f});
    puppet->setBoxLookup(frameBox);
    puppet->play("stand", kForever, false);
    puppet->update(); // head at (1, 2) showing frame 0, body at the origin showing frame 1
    ASSERT_TRUE(puppet->areBoxesValid());
    Rect box;
    // getBox unions a kind over all nodes: the head's frame-0 box around (11, 22) and the body's
    // frame-1 box around (10, 20) give left 9, right 11.5, top 22.5, bottom 19.
    puppet->getBox(0, box);
    expectRect(box, 9.0f, 11.5f, 22.5f, 19.0f);
    puppet->getBox(1, box);
    expectRect(box, 0.0f, 0.0f, 0.0f, 0.0f); // no node has an attack box
    // Only frame 1 has a hurt box, from 0 to 1 right of and above the body at (10, 20).
    puppet->getBox(2, box);
    expectRect(box, 10.0f, 11.0f, 21.0f, 20.0f);
    // A kind no node has gives an empty rect.
    puppet->getBox(7, box);
    expectRect(box, 0.0f, 0.0f, 0.0f, 0.0f);

    CollisionQuad quad;
    // corners[0] is the top-left of the head's box, (11 - 0.5, 22 + 0.5).
    puppet->getNodeQuad(0, 0, quad);
    EXPECT_TRUE(quad.valid);
    EXPECT_FLOAT_EQ(quad.corners[0].x, 10.5f);
    EXPECT_FLOAT_EQ(quad.corners[0].y, 22.5f);
    // Frame 0 has no hurt box and there is no node 2, so both quads are invalid.
    puppet->getNodeQuad(0, 2, quad);
    EXPECT_FALSE(quad.valid);
    puppet->getNodeQuad(2, 0, quad);
    EXPECT_FALSE(quad.valid);

    // Node boxes come from the frame numbered as the node.
    puppet->getNodeBox(0, 0, box);
    expectRect(box, 10.5f, 11.5f, 22.5f, 21.5f);
    // Node 1 reads frame 1's hurt box, placed at the body's origin.
    puppet->getNodeBox(1, 2, box);
    expectRect(box, 10.0f, 11.0f, 21.0f, 20.0f);
    // There is no node 2, so the rect comes back empty.
    puppet->getNodeBox(2, 0, box);
    expectRect(box, 0.0f, 0.0f, 0.0f, 0.0f);

    // Mirroring takes effect on the boxes after the next update.
    puppet->setMirrored(true);
    puppet->update();
    puppet->getPartBox(1, 2, box); // the hurt box flips to the left of the origin
    expectRect(box, 9.0f, 10.0f, 21.0f, 20.0f);
    puppet->getBox(2, box);
    expectRect(box, 9.0f, 10.0f, 21.0f, 20.0f);

    // A table of one frame: node 1 lies past it.
    puppet->setBoxLookup([](uint32_t frame, uint32_t kind)
                         { return frame < 1 ? frameBox(frame, kind) : Rect{}; });
    puppet->getNodeBox(1, 0, box);
    expectRect(box, 0.0f, 0.0f, 0.0f, 0.0f);
}

TEST_F(MultiAnimTest, WithoutBoxesEveryBoxIsZero)
{
    auto puppet = make();
    puppet->play("stand", kForever, false);
    puppet->update();
    // Filled with nonzero values so the checks show getBox and getNodeBox overwrite the rect
    // rather than leave it.
    Rect box{1.0f, 2.0f, 3.0f, 4.0f};
    puppet->getBox(0, box);
    expectRect(box, 0.0f, 0.0f, 0.0f, 0.0f);
    puppet->getNodeBox(0, 0, box);
    expectRect(box, 0.0f, 0.0f, 0.0f, 0.0f);
}

TEST_F(MultiAnimTest, TintFlashAlphaAndDepth)
{
    auto puppet = make({0, 7});
    const auto& head = puppet->getNode(0).sprite;
    const auto& body = puppet->getNode(1).sprite;
    // Depth is the sort key less the node's steps times 120: 5950 for the head and 5950 - 840 =
    // 5110 for the body.
    EXPECT_EQ(head.getDepth(), 5950);
    EXPECT_EQ(body.getDepth(), 5950 - 7 * 120);
    EXPECT_EQ(body.getList(), plane->getVisibleList());

    // Tint and flash reach the sprites on the next update; the flash sets bit 8 in the sprite
    // flags.
    puppet->setTint(0x123456);
    puppet->flashOn();
    puppet->play("stand", kForever, false);
    puppet->update();
    EXPECT_EQ(body.getColour(), 0x123456u);
    EXPECT_EQ(body.getFlags() & 8u, 8u);
    // The draw parameter is the body's sort key converted with sortKeyToDepth.
    EXPECT_FLOAT_EQ(body.getDrawParam(), World::sortKeyToDepth(5950.0f - 840.0f));
    // Until told again, the colour is not pushed.
    puppet->getNode(1).sprite.setColour(0xFFFFFF);
    puppet->update();
    EXPECT_EQ(body.getColour(), 0xFFFFFFu);
    // Turning the flash off pushes the colour again and clears bit 8.
    puppet->flashOff();
    puppet->update();
    EXPECT_EQ(body.getColour(), 0x123456u);
    EXPECT_EQ(body.getFlags() & 8u, 0u);

    // Alpha reaches both sprites at once, without an update.
    puppet->setAlpha(0.25f);
    EXPECT_EQ(head.getAlpha(), 0.25f);
    EXPECT_EQ(body.getAlpha(), 0.25f);

    // setDepth and setDepthKey change the base key; a fractional key is truncated, so 6001.7
    // becomes 6001.
    EXPECT_EQ(puppet->getDepthKey(), 5950);
    puppet->setDepth(2.0f);
    EXPECT_EQ(puppet->getDepthKey(), 7600);
    puppet->setDepthKey(6001.7f);
    EXPECT_EQ(puppet->getDepthKey(), 6001);

    // A table shorter than the nodes gives the rest no steps.
    auto shortTable = make({3});
    EXPECT_EQ(shortTable->getNode(1).sprite.getDepth(), 5950);
}

TEST_F(MultiAnimTest, PausedFrozenUnknownAndEmptySequences)
{
    auto puppet = make();
    puppet->play("walk", kForever, false);
    // While paused, updates leave time at 0.
    puppet->setPaused(true);
    run(*puppet, 3);
    EXPECT_EQ(puppet->getTime(), 0.0f);
    EXPECT_TRUE(puppet->areBoxesValid()); // paused, the pose is still applied
    puppet->setPaused(false);
    // Frozen also stops time.
    puppet->setFrozen(true);
    run(*puppet, 3);
    EXPECT_EQ(puppet->getTime(), 0.0f);
    puppet->setFrozen(false);
    // Six updates into walk: four on key 0, then two on key 1; x is kept to compare against later.
    run(*puppet, 6);
    const float x = puppet->getNode(0).x;

    // An unknown name returns -1 and leaves no current sequence, and updates then keep the last
    // pose.
    EXPECT_EQ(puppet->play("swim", kForever, false), -1);
    EXPECT_EQ(puppet->getCurrentSequence(), -1);
    run(*puppet, 5);
    EXPECT_EQ(puppet->getNode(0).x, x); // it keeps its last pose

    // A sequence with no keys returns its index, 7, starts no fade and is held at its end, again
    // keeping the pose.
    EXPECT_EQ(puppet->playBlended("empty", 0.5f, false), 7);
    EXPECT_FALSE(puppet->isBlending());
    run(*puppet, 3);
    EXPECT_TRUE(puppet->isHeldAtEnd());
    EXPECT_EQ(puppet->getNode(0).x, x);
}

TEST_F(MultiAnimTest, RunsOnTheWorldsUpdateListAndLeavesItAndTheLayer)
{
    Zentrel::Render::VisibleList* list = plane->getVisibleList();
    const uint32_t before = list->getCount();
    {
        auto puppet = make();
        // Construction adds one sprite per node to the plane's visible list.
        EXPECT_EQ(list->getCount(), before + 2);
        puppet->play("walk", kForever, false);
        // Each run of the world's process updates the puppet by one tick.
        world->getProcess()->run();
        world->getProcess()->run();
        EXPECT_NEAR(puppet->getTime(), 2.0f * kTick, 1e-6f);
    }
    // Destruction takes both sprites out of the list and the puppet off the process, so the later
    // run has nothing of it to call.
    EXPECT_EQ(list->getCount(), before);
    world->getProcess()->run(); // nothing left to call
}

TEST_F(MultiAnimTest, DamagedFilesRaiseNamingTheFile)
{
    for (const auto damage :
         {datakit::MultiAnimDamage::NodeNamePastEnd, datakit::MultiAnimDamage::NoEndKey,
          datakit::MultiAnimDamage::KeyFramePastData, datakit::MultiAnimDamage::HeaderTooLong})
    {
        // Each kind of damage is written over the same file name in turn.
        dir.write("Broken.bmanm", datakit::writeMultiAnim(puppetDesc(), damage));
        try
        {
            // An empty steps table, since only the load is under test.
            MultiAnim puppet(plane, "Broken.bmanm", "Puppet.anim", 5950.0f, 120.0f, {});
            ADD_FAILURE() << "no exception for damage " << int(damage);
        }
        catch (const Zentrel::Exception& e)
        {
            EXPECT_NE(std::string(e.what()).find("\"Broken.bmanm\" is damaged"), std::string::npos)
                << e.what();
        }
    }
    // The failed loads leave no sprites behind in the list.
    EXPECT_EQ(plane->getVisibleList()->getCount(), 0u);
}
