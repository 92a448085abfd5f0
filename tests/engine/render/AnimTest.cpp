/*
 * Tests loading and drawing of anims and images from files that datakit writes into a temporary
 * resource directory. The fixture points ZENTREL_RESOURCE_PATH at that directory, installs a mesh
 * draw recorder that logs each MeshDrawCall and an event string, and writes Hero.anim with two
 * meshes, seven frames and three clips. Its destructor restores the previous recorder. Loads of
 * one name share an object counted through IntrusivePtr, and the GraphicsResources global exists
 * only while a resource is held. Visible lists draw through a FragmentSorter that emits in depth
 * order only when flushed.
 */
#include "engine/Core/Environment.h"
#include "engine/Core/Exception.h"
#include "engine/magic/ParticleRenderer.h"
#include "engine/render/AnimVisible.h"
#include "engine/render/PictureDraw.h"
#include "tests/engine/Core/ResourceTestSupport.h"
#include "tools/datakit/AnimWriter.h"
#include "tools/datakit/ImageWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace Zentrel::Render;
template <typename T>
using IntrusivePtr = Zentrel::IntrusivePtr<T>;

struct Recorded
{
    std::vector<MeshDrawCall> calls;
    std::vector<std::string> events;
    // Fits the recorder's callback shape: self carries the Recorded passed with it in the fixture.
    static void hook(void* self, const MeshDrawCall& call)
    {
        auto* r = static_cast<Recorded*>(self);
        r->calls.push_back(call);
        // The mesh width identifies which of the two meshes was drawn.
        r->events.push_back("mesh " + std::to_string(call.mesh->width));
    }
};

struct AnimTest : ::testing::Test
{
    AnimTest()
    {
        Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", dir.path().c_str());
        // The previous recorder is returned and kept for the destructor to put back.
        previous = setMeshDrawRecorder({&Recorded::hook, &recorded});
        datakit::AnimDesc desc;
        desc.pages = {datakit::solidPage(6, datakit::kFormatRgba8, datakit::Rgba{255, 0, 0, 255})};
        // Meshes 30 x 40 (origin at the bottom left) and 20 x 10 (origin at its centre).
        desc.meshes = {datakit::wholePageMesh(30, 40), datakit::wholePageMesh(20, 10)};
        desc.frames = {{0, 0, 40}, {1, 10, 5}, {1, 10, 5}, {0, 0, 40}, {0, 0, 40}, {0, 0, 40}, {0, 0, 40}};
        // Each clip gives its first frame and an end one past its last; "attack" runs from 4 to 7,
        // the frame count.
        desc.clips = {{"stand", 0, 1}, {"spin", 1, 4}, {"attack", 4, 7}};
        write("Hero.anim", datakit::writeAnim(desc));
    }
    ~AnimTest() override
    {
        setMeshDrawRecorder(previous);
        Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", nullptr);
    }
    void write(const std::string& name, const datakit::Bytes& bytes)
    {
        ASSERT_TRUE(datakit::writeFileBytes(dir.path() + "/" + name, bytes));
    }

    resource_test::TempDir dir;
    Recorded recorded;
    MeshDrawRecorder previous;
};

TEST_F(AnimTest, LoadsAreSharedAndTheLastReleaseFreesTheAnim)
{
    {
        IntrusivePtr<Anim> a = Anim::load("Hero.anim");
        IntrusivePtr<Anim> b = Anim::load("Hero.anim");
        EXPECT_EQ(a.get(), b.get());
        // Both pointers hold a reference to the one shared anim.
        EXPECT_EQ(a->getRefCount(), 2);
        EXPECT_TRUE(GraphicsResources::exists());
    }
    EXPECT_FALSE(GraphicsResources::exists()); // nothing holds the global any more
    IntrusivePtr<Anim> again = Anim::load("Hero.anim");
    // After the last release a load makes a new anim, counted once.
    EXPECT_EQ(again->getRefCount(), 1);
}

TEST_F(AnimTest, ClipsFramesAndBounds)
{
    IntrusivePtr<Anim> anim = Anim::load("Hero.anim");
    EXPECT_EQ(anim->getFrameCount(), 7u);
    uint32_t first = 0, end = 0;
    // Clip lookup ignores case: "ATTACK" finds "attack".
    anim->getClipFrames(uint32_t(anim->getClipIndex("ATTACK")), first, end);
    EXPECT_EQ(first, 4u);
    EXPECT_EQ(end, 7u);
    // findClip answers -1 for an unknown name, while getClipIndex raises with a message naming the
    // file and the clip.
    EXPECT_EQ(anim->findClip("swim"), -1);
    try
    {
        anim->getClipIndex("swim");
        ADD_FAILURE();
    }
    catch (const Zentrel::Exception& e)
    {
        EXPECT_STREQ(e.what(), "Anim file Hero.anim does not have clip named \"swim\"");
    }
    int32_t l, t, r, b;
    anim->getFrameBounds(1, l, t, r, b); // origin at the centre: symmetric
    EXPECT_EQ(l, -10);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(t, -5);
    EXPECT_EQ(b, 5);
    // Index 7 equals the frame count, so it is out of range.
    EXPECT_THROW(anim->getFrameBounds(7, l, t, r, b), Zentrel::Exception);
    EXPECT_THROW(Anim::load("Nowhere.anim"), Zentrel::Exception);
}

TEST_F(AnimTest, DamagedAnimsAndImagesRaiseAndAreNotCached)
{
    write("Bad.anim", datakit::writeAnim({}, datakit::AnimDamage::ShortHeader));
    EXPECT_THROW(Anim::load("Bad.anim"), Zentrel::Exception);
    // A failed load leaves nothing cached, so the global does not exist.
    EXPECT_FALSE(GraphicsResources::exists());
    write("Bad.image", datakit::writeImage({}, datakit::ImageDamage::MeshOutside));
    EXPECT_THROW(Image::load("Bad.image"), Zentrel::Exception);
    EXPECT_FALSE(GraphicsResources::exists());
}

TEST_F(AnimTest, ImagesAreSharedAndDrawWithoutTheDepthTest)
{
    datakit::ImageDesc desc;
    desc.originX = 2;
    desc.originY = 3;
    desc.pages = {datakit::solidPage(4, datakit::kFormatBc1, datakit::Rgba{})};
    desc.mesh = datakit::wholePageMesh(16, 8);
    write("MouseCursor.image", datakit::writeImage(desc));
    // Both loads share one image, as anims do.
    IntrusivePtr<Image> a = Image::load("MouseCursor.image");
    IntrusivePtr<Image> b = Image::load("MouseCursor.image");
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(a->getRefCount(), 2);
    EXPECT_EQ(a->getWidth(), 16);
    EXPECT_EQ(a->getHeightF(), 8.0f);
    EXPECT_EQ(a->getOrigin()[1], 3.0f);
    const float transform[6] = {1, 0, 0, 1, 50, 60};
    // Alpha 0 draws nothing, as checked below.
    a->draw(transform, 0xFFFFFF, 0, 0);
    EXPECT_TRUE(recorded.calls.empty()); // alpha 0 draws nothing
    a->draw(transform, 0xFFFFFF, 255, 0);
    ASSERT_EQ(recorded.calls.size(), 1u);
    EXPECT_FALSE(recorded.calls[0].depthTest);
    // The translation is the transform's, less the origin: 50 - 2 = 48 and 60 - 3 = 57.
    EXPECT_EQ(recorded.calls[0].matrix[9], 48.0f);
    EXPECT_EQ(recorded.calls[0].matrix[10], 57.0f);
}

TEST_F(AnimTest, AnimVisiblesTakeTheirRadiusFromTheFrameAndTheListScale)
{
    IntrusivePtr<VisibleList> list;
    VisibleList::create(list);
    IntrusivePtr<Anim> anim = Anim::load("Hero.anim");
    // Frame 0: left 0, right 30, top -40, bottom 0.
    AnimVisible visible(list.get(), anim.get(), 0, 1.0f, 2.0f);
    EXPECT_EQ(visible.getRadius(), 50.0f);
    // The visible holds its own reference to the anim.
    EXPECT_EQ(anim->getRefCount(), 2);
    visible.setAnim(anim.get(), 0); // current: no new reference
    EXPECT_EQ(anim->getRefCount(), 2);
    list->setScale(2.0f);
    visible.setAnim(anim.get(), 3);
    // Frame 3 uses mesh 0 as well, so the list scale 2 doubles the radius: 100.
    EXPECT_EQ(visible.getRadius(), 100.0f);
    visible.setAnim(nullptr, 0);
    EXPECT_EQ(visible.getRadius(), 0.0f);
    // Clearing the anim drops the radius to 0 and releases the visible's reference.
    EXPECT_EQ(anim->getRefCount(), 1);
}

TEST_F(AnimTest, AnimVisiblesShowAClipAsItsFirstFrameAndRememberIt)
{
    IntrusivePtr<VisibleList> list;
    VisibleList::create(list);
    IntrusivePtr<Anim> anim = Anim::load("Hero.anim");
    // Frame 5 is shown directly, so there is no clip.
    AnimVisible visible(list.get(), anim.get(), 5, 0.0f, 0.0f);
    EXPECT_EQ(visible.getClip(), -1);
    const uint32_t spin = uint32_t(anim->getClipIndex("spin"));     // frames 1 to 3
    const uint32_t attack = uint32_t(anim->getClipIndex("attack")); // frames 4 to 6
    visible.setClip(anim.get(), spin);
    EXPECT_EQ(visible.getClip(), int32_t(spin));
    EXPECT_EQ(visible.getFrameIndex(), 1u);
    visible.setClip(anim.get(), attack);
    EXPECT_EQ(visible.getFrameIndex(), 4u);
    // A frame shown directly is no clip, even the clip's own first frame.
    visible.setAnim(anim.get(), 4);
    EXPECT_EQ(visible.getClip(), -1);
    EXPECT_THROW(visible.setClip(anim.get(), anim->getClipCount()), Zentrel::Exception);
    // A clip index equal to the clip count raises and leaves the shown frame unchanged.
    EXPECT_EQ(visible.getFrameIndex(), 4u);
    visible.setClip(nullptr, 0);
    EXPECT_EQ(visible.getAnim(), nullptr);
    EXPECT_EQ(visible.getClip(), -1);
}

TEST_F(AnimTest, ListsDrawAnimFramesAndParticlesInDepthOrder)
{
    IntrusivePtr<VisibleList> list;
    VisibleList::create(list);
    IntrusivePtr<Anim> anim = Anim::load("Hero.anim");
    IntrusivePtr<FragmentSorter> sorter = IntrusivePtr<FragmentSorter>::adopt(FragmentSorter::create(16, 1024));
    Camera2 camera;
    // A 200 x 200 view, so the visible at x = 500 is culled.
    camera.setViewSize(200.0f, 200.0f);
    sorter->begin(camera);

    AnimVisible back(list.get(), anim.get(), 0, 0.0f, 0.0f);   // mesh 30 wide
    AnimVisible front(list.get(), anim.get(), 1, 5.0f, 5.0f);  // mesh 20 wide
    AnimVisible away(list.get(), anim.get(), 1, 500.0f, 0.0f); // culled
    // Depths back 1, middle 2, front 3; away has depth 0 but is culled. The events below come out
    // in ascending depth order.
    back.setDepth(1);
    front.setDepth(3);
    away.setDepth(0);
    front.setAlpha(0.5f);
    front.setColour(0x00FF00);
    front.setFlip(1);

    // A custom visible between them flushes a particle batch.
    IntrusivePtr<Zentrel::Magic::ParticleRenderer> particles = Zentrel::Magic::ParticleRenderer::create(8);
    struct Effect
    {
        Zentrel::Magic::ParticleRenderer* renderer;
        Recorded* recorded;
        void draw(const Camera2&)
        {
            const float identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
            // One particle record of five floats; its size is passed as the stride.
            const float record[5] = {0, 0, 0, 0, 1.0f};
            renderer->beginBatchEx(identity, 0, false);
            renderer->addScaledParticles(record, 1, sizeof record);
            renderer->flush();
            recorded->events.push_back("particles");
        }
    } effect{particles.get(), &recorded};
    CustomVisible middle(list.get(), {}, 1.0f, CustomVisible::UserDelegate::bind<&Effect::draw>(&effect));
    middle.setDepth(2);

    list->draw(sorter);
    // Drawing the list only queues fragments; nothing is emitted until the sorter is flushed.
    EXPECT_TRUE(recorded.events.empty());
    sorter->flush();
    EXPECT_EQ(recorded.events, (std::vector<std::string>{"mesh 30", "particles", "mesh 20"}));
    ASSERT_EQ(recorded.calls.size(), 2u);
    EXPECT_TRUE(recorded.calls[1].depthTest);
    // 0.5 of 255 is 127.5, which becomes 127.
    EXPECT_EQ(recorded.calls[1].alpha, 127u); // alpha 0.5
    EXPECT_EQ(recorded.calls[1].colour, 0x00FF00u);
    EXPECT_EQ(recorded.calls[1].flags, 1u);
    EXPECT_EQ(recorded.calls[1].matrix[0], -1.0f); // mirrored about the origin
    EXPECT_EQ(recorded.calls[1].matrix[9], 5.0f + 10.0f);
    EXPECT_EQ(particles->getBatches().size(), 1u);
    // The test's own reference plus one for each of the three visibles gives 4; the fragments
    // queued by the draw hold none after the flush.
    EXPECT_EQ(anim->getRefCount(), 4); // the fragments let their frame references go
}

} // namespace
