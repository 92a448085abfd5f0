/*
 * Tests AnimCollision, the per-anim table of boxes read from a ".kxab" file that
 * datakit::writeAnimCollision produces. It covers box lookup by frame and box index, error
 * reports, sharing among a world's Drawables, and how AnimSequencer uses the table. The fixture
 * writes a ten-frame "Crab.anim" with three named clips. Each collision clip gives boxes for the
 * frames its anim clip covers, and table() loads a file against that anim. Boxes are written in
 * pixels and read back in 16-pixel tiles.
 */
#include "engine/Core/Exception.h"
#include "engine/Core/Hash.h"
#include "engine/render/Anim.h"
#include "game/world/AnimCollision.h"
#include "game/world/Drawable.h"
#include "tests/game/world/EntityFixture.h"
#include "tools/make-sample-data/HeroineArt.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using entity_test::box;

// Frame f's boxes: body (-24, 8, 16 + f, 0) and, on odd frames, an attack box.
datakit::CollisionFrame frameBoxes(int16_t f)
{
    // Arguments are left, right, top and bottom in pixels. Frame 4's body box becomes tiles (-1.5,
    // 0.5, 1.25, 0), and frame 5's attack box (0, 80, 8, -8) becomes (0, 5, 0.5, -0.5).
    datakit::CollisionFrame frame{};
    frame[0] = box(-24, 8, int16_t(16 + f), 0);
    if (f % 2 == 1)
        frame[1] = box(0, int16_t(16 * f), 8, -8);
    return frame;
}

datakit::CollisionClip clip(const std::string& name, int16_t first, int16_t end)
{
    // The third field is the word stored after the clip's name. The padding test finds its low
    // byte at offset 8.
    datakit::CollisionClip out{name, {}, 0xBEEF};
    for (int16_t f = first; f < end; ++f)
        out.frames.push_back(frameBoxes(f));
    return out;
}

Rect tiles(float left, float right, float top, float bottom)
{
    return {left, right, top, bottom};
}

bool sameRect(const Rect& a, const Rect& b)
{
    // Exact comparison is used because every expected value is a whole number of pixels over 16,
    // which a float holds exactly.
    return a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom;
}

class AnimCollisionTest : public entity_test::EntityTest
{
protected:
    AnimCollisionTest()
    {
        // Ten frames: "Run" 0-1, "Idle" 4-7, "Hit" 6-7.
        write("Crab.anim", entity_test::anim(10, {{"Run", 0, 2}, {"Idle", 4, 8}, {"Hit", 6, 8}}));
        crab = Zentrel::Render::Anim::load("Crab.anim");
    }

    AnimCollision table(const char* name = "Crab.kxab")
    {
        return AnimCollision(nullptr, name, Zentrel::hashStringNoCase(name), crab.get(), 11);
    }

    Zentrel::IntrusivePtr<Zentrel::Render::Anim> crab;
};

} // namespace

TEST_F(AnimCollisionTest, ClipNamesArePaddedToEvenOffsetsAndRecordsFollowInClipOrder)
{
    const datakit::Bytes bytes = datakit::writeAnimCollision({clip("Idle", 4, 8), clip("Run", 0, 2)});
    // "Idle\0" ends at 7: one pad byte; "Run\0" ends at 14: none.
    ASSERT_EQ(bytes.size(), 2u + 8u + 6u + 6u * 32u);
    EXPECT_EQ(bytes[7], 0);
    EXPECT_EQ(bytes[8], 0xEF) << "the unused word starts at the even offset";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[10]), 3), "Run");
    write("Crab.kxab", bytes);

    const AnimCollision t = table();
    ASSERT_TRUE(t.hasTable());
    EXPECT_EQ(t.getFrameCount(), 10u);
    EXPECT_TRUE(sameRect(t.getBox(4, 0), tiles(-1.5f, 0.5f, 1.25f, 0.0f))) << "-24 pixels is -1.5 tiles";
    EXPECT_TRUE(sameRect(t.getBox(1, 0), tiles(-1.5f, 0.5f, 17.0f / 16.0f, 0.0f)));
    EXPECT_TRUE(sameRect(t.getBox(5, 1), tiles(0.0f, 5.0f, 0.5f, -0.5f)));
    EXPECT_FALSE(t.hasCollision(4, 1));
    // Box indices past 3 mean the body box.
    EXPECT_TRUE(sameRect(t.getBox(5, 7), t.getBox(5, 0)));
    EXPECT_TRUE(t.hasCollision(5, 7));
    // Frames 2, 3, 8 and 9 lie in no clip. They report no collision and an empty box, though they
    // are inside the frame count.
    for (uint32_t uncovered : {2u, 3u, 8u, 9u})
    {
        EXPECT_FALSE(t.hasCollision(uncovered, 0)) << uncovered;
        EXPECT_TRUE(sameRect(t.getBox(uncovered, 0), Rect())) << uncovered;
    }
    EXPECT_TRUE(sameRect(t.getBox(10, 0), Rect())) << "a frame past the end has no box";
}

TEST_F(AnimCollisionTest, TheLaterClipWinsAFrameTwoClipsCover)
{
    datakit::CollisionClip hit = clip("Hit", 6, 8);
    hit.frames[0][2] = box(1, 2, 3, 4);
    hit.frames[1][1] = {}; // frame 7: Idle's record has an attack box, Hit's none
    write("Crab.kxab", datakit::writeAnimCollision({clip("Idle", 4, 8), hit}));
    const AnimCollision t = table();
    // Frame 6 comes only from Hit's record, which sets box 2. Frame 5 is only in Idle and keeps
    // its attack box.
    EXPECT_TRUE(t.hasCollision(6, 2));
    EXPECT_FALSE(t.hasCollision(7, 1)) << "the later record of frame 7 has no attack box";
    EXPECT_TRUE(t.hasCollision(5, 1));
}

TEST_F(AnimCollisionTest, AMissingFileGivesNoBoxes)
{
    const AnimCollision t = table("Nothing.kxab");
    EXPECT_FALSE(t.hasTable());
    EXPECT_FALSE(t.hasCollision(0, 0));
    EXPECT_FALSE(t.hasCollision(50, 0)) << "no table: no frame check";
    EXPECT_TRUE(sameRect(t.getBox(0, 1), Rect()));
}

TEST_F(AnimCollisionTest, ADamagedFileRaisesNamingIt)
{
    struct Case
    {
        datakit::AnimCollisionDamage damage;
        const char* what;
    };
    for (const Case& c : {Case{datakit::AnimCollisionDamage::ClipCountPastEnd, "clip name"},
                          Case{datakit::AnimCollisionDamage::UnterminatedName, "has no end"},
                          Case{datakit::AnimCollisionDamage::RecordsPastEnd, "collision record"}})
    {
        // Each pass overwrites the file with a different kind of damage. The message must name the
        // file and the part that failed.
        write("Crab.kxab", datakit::writeAnimCollision({clip("Idle", 4, 8), clip("Run", 0, 2)}, c.damage));
        try
        {
            table();
            ADD_FAILURE() << c.what;
        }
        catch (const Zentrel::Exception& e)
        {
            const std::string message = e.what();
            EXPECT_NE(message.find("\"Crab.kxab\" is damaged"), std::string::npos) << message;
            EXPECT_NE(message.find(c.what), std::string::npos) << message;
        }
    }
    // A clip the anim lacks is refused by the anim's lookup.
    write("Crab.kxab", datakit::writeAnimCollision({clip("Swim", 0, 1)}));
    EXPECT_THROW(table(), Zentrel::Exception);
}

TEST_F(AnimCollisionTest, DrawablesShareTheWorldsTableOfAnAnimFile)
{
    write("Crab.kxab", datakit::writeAnimCollision({clip("Idle", 4, 8)}));
    auto* first = new Drawable(main, {0.0f, 0.0f}, nullptr, 0, 1.0f);
    first->entityType = 11;
    first->loadAnim("Crab.anim", {}, {}, {});
    auto* second = new Drawable(main, {2.0f, 0.0f}, nullptr, 0, 1.0f);
    second->entityType = 12;
    second->loadAnim("Crab.anim", {}, {}, {});

    // Both Drawables load the same anim, so they get one shared table, created with the first
    // loader's entity type.
    AnimCollision* shared = first->getAnimSequencer().getAnimCollision();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(second->getAnimSequencer().getAnimCollision(), shared);
    EXPECT_EQ(shared->getEntityType(), 11) << "the first loader's type";
    EXPECT_STREQ(shared->getName(), "Crab.kxab");
    EXPECT_EQ(first->getAnimCollision("CRAB.ANIM"), shared) << "names match in any case";
    EXPECT_EQ(world->getFirstAnimCollision(), shared);
    EXPECT_EQ(shared->getNext(), world->getFirstAnimCollision()->getNext());
    EXPECT_EQ(shared->getNext(), nullptr);

    // Short names get the extension appended; the stored name never overflows.
    EXPECT_EQ(Drawable::collisionFileName("ab"), "ab.kxab");
    EXPECT_EQ(Drawable::collisionFileName("Crab.anim"), "Crab.kxab");
    const std::string longName(100, 'x');
    // Looking up a name whose file does not exist still yields an entry, with no table. Its name
    // is cut to kNameSize - 1 characters.
    AnimCollision* longTable = first->getAnimCollision((longName + ".anim").c_str());
    EXPECT_EQ(std::string(longTable->getName()), (longName + ".kxab").substr(0, AnimCollision::kNameSize - 1));
    EXPECT_FALSE(longTable->hasTable());
}

TEST_F(AnimCollisionTest, TheSequencerMirrorsAndCachesTheBoxesOfTheCurrentFrame)
{
    datakit::CollisionClip idle = clip("Idle", 4, 8);
    idle.frames[0][1] = box(-8, 16, 32, 0); // frame 4: an attack box 2 tiles high
    write("Crab.kxab", datakit::writeAnimCollision({idle}));
    AnimCollision t = table();
    struct Idle
    {
        Zentrel::Render::Anim* anim;
        // Builds a single looping "Idle" segment at speed 1, so setState starts at frame 4 and
        // each update moves one frame on.
        void build(AnimSequencer* s, int32_t) { s->addSegment(AnimSegment(anim, "Idle", 1.0f, -1), 0); }
    } idleFactory{crab.get()};
    AnimSequencer sequencer(nullptr, nullptr, 1.0f);
    sequencer.setDelegates({}, AnimSequencer::StateFactory::bind<&Idle::build>(&idleFactory), {});
    sequencer.setAnimCollision(&t);
    sequencer.setState(0, 0);

    struct Case
    {
        uint32_t flip;
        Rect expected;
    };
    Rect r;
    // Frame 4's attack box (-8, 16, 32, 0) is (-0.5, 1, 2, 0) in tiles. Flip 1 mirrors x to (-1,
    // 0.5), flip 2 mirrors y to (0, -2), and flip 3 does both.
    for (const Case& c : {Case{0, tiles(-0.5f, 1.0f, 2.0f, 0.0f)}, Case{1, tiles(-1.0f, 0.5f, 2.0f, 0.0f)},
                          Case{2, tiles(-0.5f, 1.0f, 0.0f, -2.0f)}, Case{3, tiles(-1.0f, 0.5f, 0.0f, -2.0f)}})
    {
        sequencer.setFlipFlags(c.flip);
        sequencer.getBox(1, r);
        EXPECT_TRUE(sameRect(r, c.expected)) << "flip " << c.flip;
        sequencer.getBoxAtFrame(4, 1, r);
        EXPECT_TRUE(sameRect(r, c.expected)) << "flip " << c.flip;
    }
    sequencer.setFlipFlags(0);
    sequencer.getBox(1, r);
    // The frame moves on within the same game frame: the cached box is rebuilt.
    sequencer.update();
    EXPECT_EQ(sequencer.getShownFrame(), 5);
    sequencer.getBox(1, r);
    EXPECT_TRUE(sameRect(r, tiles(0.0f, 5.0f, 0.5f, -0.5f)));
    EXPECT_TRUE(sequencer.hasBox(1));
    sequencer.update();
    sequencer.getBox(1, r);
    EXPECT_TRUE(sameRect(r, tiles(0.0f, 0.0f, 0.0f, 0.0f))) << "frame 6 has no attack box";
    EXPECT_FALSE(sequencer.hasBox(1));
    // Frame 3 lies in no clip and frame 40 lies past the end. Both give an empty box rather than a
    // fatal error.
    EXPECT_TRUE((sequencer.getBoxAtFrame(3, 1, r), sameRect(r, Rect())));
    EXPECT_TRUE((sequencer.getBoxAtFrame(40, 1, r), sameRect(r, Rect())));
}

TEST_F(AnimCollisionTest, AskingForAFramePastTheEndIsFatal)
{
    write("Crab.kxab", datakit::writeAnimCollision({clip("Idle", 4, 8)}));
    const AnimCollision t = table();
    // Frame 10 on a ten-frame table ends the process with code 1 and a message naming the call,
    // the frame, the count and the file.
    EXPECT_EXIT(t.hasCollision(10, 2), testing::ExitedWithCode(1),
                "AnimCollision::hasCollision\\( 10, 2 \\) - Invalid frame\\.\nframe: 10\nm_frameCount: 10\nfile: "
                "Crab.kxab\nlevel: Harbour\n\nn/a\n\\[devMenu to:n/a\\]\nRev:471949");
}

TEST_F(AnimCollisionTest, TheSampleHeroineHasABodyBoxInEveryIdleFrame)
{
    write("Tavessa.anim", sample_data::heroineAnim());
    write("Tavessa.kxab", sample_data::heroineCollision());
    auto* heroine = new Drawable(main, {0.0f, 0.0f}, nullptr, 0, 1.0f);
    // Loading through a Drawable finds the collision file whose name matches the anim's, so no
    // table is built by hand.
    heroine->loadAnim("Tavessa.anim", {}, {}, {});
    const AnimCollision* boxes = heroine->getAnimSequencer().getAnimCollision();
    ASSERT_TRUE(boxes->hasTable());
    // "Standing_Idle" is the file's first clip.
    ASSERT_GE(boxes->getFrameCount(), sample_data::kHeroineIdleFrames);
    for (uint32_t f = 0; f < sample_data::kHeroineIdleFrames; ++f)
    {
        // About a tile wide and two and a half tall, the feet a tile below the origin.
        EXPECT_TRUE(sameRect(boxes->getBox(f, 0), tiles(-0.5f, 0.5f, 1.5f, -1.0f))) << f;
        EXPECT_TRUE(boxes->hasCollision(f, 2)) << f;
        EXPECT_FALSE(boxes->hasCollision(f, 1)) << f;
    }
}

TEST_F(AnimCollisionTest, SegmentBuildersTakeTheirRangesFromTheClip)
{
    const AnimSegment whole(crab.get(), "idle", 0.25f, -1);
    // The clip name matches regardless of case, and the segment covers Idle's frames 4 to 8, end
    // exclusive.
    EXPECT_EQ(whole.first, 4);
    EXPECT_EQ(whole.end, 8);
    EXPECT_EQ(whole.loops, -1);
    EXPECT_EQ(whole.anim.get(), crab.get());
    const AnimSegment from = AnimSegment::fromFrame(crab.get(), "Idle", 1, 0.5f, 2);
    EXPECT_EQ(from.first, 5);
    EXPECT_EQ(from.end, 8);
    // The offsets count from the clip's first frame, so 1 to 3 within Idle is frames 5 to 7.
    // fromFrame with 1 runs from 5 to the clip's end at 8.
    const AnimSegment part = AnimSegment::frameRange(crab.get(), "Idle", 1, 3, 1.0f, 1);
    EXPECT_EQ(part.first, 5);
    EXPECT_EQ(part.end, 7);
    EXPECT_THROW(AnimSegment(crab.get(), "Swim", 0.25f, 1), Zentrel::Exception);
}
