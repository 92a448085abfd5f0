/*
 * Tests Plane, one drawn layer of a world: its camera following the main camera by parallax,
 * moving points between layers, pulsing alpha and tint, water and lightning effects, tiled
 * backgrounds, placed images and the colour it draws with. The fixture points the resource path at
 * a temporary directory where writeImage puts pictures. It installs a mesh draw recorder that
 * appends every mesh draw a plane makes to draws, and the destructor puts the previous recorder
 * back. The main plane, 18, gets a 100 x 40 tilemap; the expected camera numbers put the view at
 * 25 x 15 units, half of it 12.5 x 7.5.
 */
#include "engine/Core/Environment.h"
#include "engine/Core/Exception.h"
#include "engine/render/Anim.h"
#include "engine/render/PictureDraw.h"
#include "game/app/Global.h"
#include "game/world/Plane.h"
#include "game/world/World.h"
#include "tests/engine/Core/ResourceTestSupport.h"
#include "tools/datakit/Bytes.h"
#include "tools/datakit/ImageWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using RenderVec2 = Zentrel::Render::Vec2;

class PlaneTest : public ::testing::Test
{
protected:
    PlaneTest()
    {
        Global::create();
        Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", dir.path().c_str());
        // Keeps whatever recorder was set before, so the destructor can restore it.
        previous = Zentrel::Render::setMeshDrawRecorder({&PlaneTest::record, this});
        world = std::make_unique<World>(nullptr, "Harbour.kxlb", "Harbour", nullptr);
        world->setPlaneAt(18, std::make_unique<Plane>(world.get(), 18));
        main = world->getMainPlane();
        TilemapHolder map;
        map.tilemap = Tilemap::create(100, 40);
        main->setTilemap(map);
    }
    ~PlaneTest() override
    {
        // The world and its planes go before the recorder is restored.
        world.reset();
        Zentrel::Render::setMeshDrawRecorder(previous);
        Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", nullptr);
    }

    // Recorder callback; self is the fixture handed over with it in the constructor.
    static void record(void* self, const Zentrel::Render::MeshDrawCall& call)
    {
        static_cast<PlaneTest*>(self)->draws.push_back(call);
    }

    // A picture of width x height pixels.
    void writeImage(const std::string& name, int32_t width, int32_t height)
    {
        // A 128 x 128 buffer of default pixels described as width x height; the tests tell
        // pictures apart by their width.
        datakit::ImageDesc desc = datakit::pageImage(7, std::vector<datakit::Rgba>(128 * 128), width, height);
        ASSERT_TRUE(datakit::writeFileBytes(dir.path() + "/" + name + ".image", datakit::writeImage(desc)));
    }

    // Puts a new plane at index in the world and returns it.
    Plane& addPlane(int index)
    {
        world->setPlaneAt(index, std::make_unique<Plane>(world.get(), index));
        return *world->getPlane(index);
    }

    Zentrel::Render::Camera2 cameraAt(float x, float y)
    {
        Zentrel::Render::Camera2 camera;
        camera.setPosition({x, y});
        return camera;
    }

    resource_test::TempDir dir;
    Zentrel::Render::MeshDrawRecorder previous;
    std::vector<Zentrel::Render::MeshDrawCall> draws;
    std::unique_ptr<World> world;
    Plane* main = nullptr;
};

} // namespace

TEST_F(PlaneTest, TheLayerCameraFollowsTheMainCameraByItsParallaxFactor)
{
    struct Case
    {
        float width;
        uint8_t parallax;
        RenderVec2 expected; // for a camera at (50, 20) over a main layer of 100 x 40
    };
    // Horizontally the layer camera maps the main camera's range, 12.5 to 87.5, onto the layer's,
    // 12.5 to width - 12.5: for width 50 that is 12.5 + (50 - 12.5) x 25 / 75 = 25. A layer one
    // view wide has no range and stays at 12.5, and parallax 0 gives the main camera less half the
    // view.
    const Case cases[] = {
        {100.0f, 1, {50.0f, 20.0f}},              // as wide as the main layer: follows exactly
        {25.0f, 1, {12.5f, 20.0f}},               // one view wide: fixed horizontally
        {50.0f, 1, {(50.0f - 12.5f) / 3.0f + 12.5f, 20.0f}},
        {100.0f, 0, {37.5f, 12.5f}},              // without parallax: the view's corner
    };
    for (const Case& c : cases)
    {
        // Made here and not added to the world, but it still follows the world's main plane.
        Plane layer(world.get(), 3);
        TilemapHolder map;
        map.tilemap = Tilemap::create(static_cast<int32_t>(c.width), 40);
        layer.setTilemap(map);
        layer.parallax = c.parallax;
        const RenderVec2 at = layer.layerCameraPosition(50.0f, 20.0f);
        EXPECT_FLOAT_EQ(at.x, c.expected.x) << c.width << " " << int(c.parallax);
        EXPECT_FLOAT_EQ(at.y, c.expected.y) << c.width << " " << int(c.parallax);
    }
}

TEST_F(PlaneTest, PointsMoveBetweenLayersByTheirCameras)
{
    Plane& far = addPlane(2);
    TilemapHolder map;
    map.tilemap = Tilemap::create(25, 15);
    far.setTilemap(map);
    // Drawing stores each layer's camera position.
    main->draw(cameraAt(50.0f, 20.0f));
    far.draw(cameraAt(50.0f, 20.0f));
    EXPECT_EQ(main->getCameraPosition(), (RenderVec2{50.0f, 20.0f}));
    // The far layer is one view in each direction, so its camera sits at its centre.
    EXPECT_EQ(far.getCameraPosition(), (RenderVec2{12.5f, 7.5f}));
    RenderVec2 onMain;
    // A point 0.5 from the far camera in each axis lands 0.5 from the main camera, and
    // fromMainPlane takes it back.
    far.toMainPlane(onMain, 13.0f, 8.0f);
    EXPECT_EQ(onMain, (RenderVec2{50.5f, 20.5f}));
    RenderVec2 back;
    far.fromMainPlane(back, onMain.x, onMain.y);
    EXPECT_EQ(back, (RenderVec2{13.0f, 8.0f}));
}

TEST_F(PlaneTest, PulsesSwingAlphaAndTintOverTheirPeriod)
{
    Plane& layer = addPlane(3);
    layer.alphaPulseHalfPeriod = 30;
    layer.alphaPulseMin = 40;
    layer.alphaPulseMax = 240;
    layer.tintPulseHalfPeriod = 30;
    layer.tintPulseColours[0] = 0x000000;
    layer.tintPulseColours[1] = 0xFF8020;
    struct Case
    {
        uint32_t frame;
        int32_t alpha;
        uint32_t tint;
    };
    // Frames 0, 15, 45 and 60 are the middle, top, bottom and middle again.
    for (const Case& c : {Case{0, 140, 0x7F4010}, Case{15, 240, 0xFF8020}, Case{45, 40, 0x000000},
                          Case{60, 140, 0x7F4010}})
    {
        // Alpha is half-way between 40 and 240, at 140, on frame 0 and reaches the max 15 frames
        // on, so one full swing takes 60 frames; the tint follows the same curve per channel,
        // 0x7F4010 being half of 0xFF8020.
        layer.animate(c.frame);
        // Only red and green are checked, each within 1.
        EXPECT_NEAR(layer.alpha, c.alpha, 1) << c.frame;
        EXPECT_NEAR(layer.tint >> 16, c.tint >> 16, 1) << c.frame;
        EXPECT_NEAR((layer.tint >> 8) & 0xFF, (c.tint >> 8) & 0xFF, 1) << c.frame;
    }

    // A scroll velocity is taken off the scroll once per animated frame.
    layer.setScrollVelocity(0.5f, -0.25f);
    layer.animate(0);
    layer.animate(1);
    // Two animated frames: -2 x 0.5 in x and -2 x -0.25 in y.
    EXPECT_EQ(layer.getScroll(), (RenderVec2{-1.0f, 0.5f}));
}

TEST_F(PlaneTest, WaterLayersPulseInOppositePhaseAndVanishWhenDrained)
{
    Plane& first = addPlane(20);
    Plane& second = addPlane(21);
    // Water kinds 1 and 2 pulse in opposite phase: at frame 90 one is fully opaque and the other
    // at 1.
    first.waterKind = 1;
    second.waterKind = 2;
    world->waterSurfaceY = 12.0f;
    world->waterLevel = 10.0f;
    first.animate(90);
    second.animate(90);
    EXPECT_EQ(first.alpha, 255);
    EXPECT_EQ(second.alpha, 1);
    // The expected 2.0 is the surface, 12, less the level, 10.
    EXPECT_EQ(first.getScroll().y, 2.0f);

    writeImage("Surface", 64, 32);
    first.setBackgroundImage("Surface");
    first.draw(cameraAt(50.0f, 20.0f));
    EXPECT_FALSE(draws.empty());
    const RenderVec2 drawnAt = first.getCameraPosition();
    draws.clear();
    // Setting the level back to waterBaseLevel drains the water.
    world->waterLevel = world->waterBaseLevel;
    first.draw(cameraAt(60.0f, 20.0f));
    EXPECT_TRUE(draws.empty()) << "a drained water layer is not drawn";
    // A skipped draw leaves the stored camera position as it was.
    EXPECT_EQ(first.getCameraPosition(), drawnAt);
}

TEST_F(PlaneTest, TheBackgroundTilesTheBoundsWithASpareCopyForEachScrollingAxis)
{
    writeImage("Clouds", 64, 32); // 4 x 2 tiles
    Plane& layer = addPlane(2);
    layer.setBackground("Clouds", 2.5f, 2.0f, {});
    EXPECT_EQ(layer.getWidth(), 10.0f);
    EXPECT_EQ(layer.getBackgroundTop(), 4.0f);
    EXPECT_EQ(layer.getTileSize(), (RenderVec2{4.0f, 2.0f}));
    EXPECT_EQ(layer.backgroundGrid().columns, 3);
    EXPECT_EQ(layer.backgroundGrid().rows, 2);

    layer.draw(cameraAt(50.0f, 20.0f));
    EXPECT_EQ(draws.size(), 2u * (3u + 2u)) << "rows x (columns + 2)";

    // Scrolling in x adds a spare column, 4 rather than 3; rows stay 2 because y does not scroll.
    layer.setScrollVelocity(0.5f, 0.0f);
    draws.clear();
    layer.draw(cameraAt(50.0f, 20.0f));
    EXPECT_EQ(layer.backgroundGrid().columns, 4);
    EXPECT_EQ(layer.backgroundGrid().rows, 2);
    EXPECT_EQ(draws.size(), 2u * (4u + 2u));

    // Nothing at all while hidden; nothing animates either.
    layer.visible = 0;
    draws.clear();
    layer.draw(cameraAt(50.0f, 20.0f));
    EXPECT_TRUE(draws.empty());
    // The scroll moved once, by -0.5, in the scrolling draw; the hidden draw did not step it.
    EXPECT_EQ(layer.getScroll().x, -0.5f);
}

TEST_F(PlaneTest, PlacedImagesTakeTheFirstFreeOfOneHundredSlots)
{
    writeImage("Rock", 16, 16);
    Plane& layer = addPlane(4);
    // Slots fill from 0 up, and addImage returns the slot it took.
    for (int i = 0; i < Plane::kImageSlots; ++i)
        ASSERT_EQ(layer.addImage("Rock", 1.0f, 2.0f, 1.0f), i);
    // With all 100 taken it returns -1.
    EXPECT_EQ(layer.addImage("Rock", 1.0f, 2.0f, 1.0f), -1);
    EXPECT_TRUE(layer.isImageUsed(99));

    // Removing twice, or an index outside 0 to 99, does nothing.
    layer.removeImage(7);
    layer.removeImage(7);
    layer.removeImage(-1);
    layer.removeImage(100);
    EXPECT_FALSE(layer.isImageUsed(7));
    // The freed slot 7 is the first free one again.
    EXPECT_EQ(layer.addImage("Rock", 3.0f, 4.0f, -1.0f), 7);

    // A missing picture leaves its slot free.
    layer.removeImage(7);
    // The failing load throws and leaves slot 7 unused.
    EXPECT_THROW(layer.addImage("Missing", 0.0f, 0.0f, 1.0f), Zentrel::Exception);
    EXPECT_FALSE(layer.isImageUsed(7));

    // Placed images draw with the background, in its colour.
    writeImage("Sky", 64, 32);
    layer.setBackgroundImage("Sky");
    layer.tint = 0x336699;
    layer.draw(cameraAt(50.0f, 20.0f));
    size_t rocks = 0;
    for (const Zentrel::Render::MeshDrawCall& call : draws)
    {
        // Rocks are told apart from the 64-wide sky by mesh width; 99 slots are filled, with slot
        // 7 empty.
        rocks += call.mesh->width == 16 ? 1 : 0;
        // Every draw, background and images alike, uses the layer's tint.
        EXPECT_EQ(call.colour, 0x336699u);
    }
    EXPECT_EQ(rocks, 99u);
}

TEST_F(PlaneTest, TheDrawColourFollowsTheFlashAndTheOverrideColour)
{
    Plane& layer = addPlane(4);
    layer.tint = 0x123456;
    layer.alpha = 200;
    struct Case
    {
        bool flash;
        uint8_t whiteFlash;
        uint32_t overrideColour;
        uint8_t hidden;
        Plane::DrawColour expected;
    };
    // A nonzero override colour replaces the tint and sets flag 8; a white flash gives white with
    // flag 8, a dark one black without it. A hidden background drops alpha to 0 in the override
    // and dark-flash rows but keeps 200 in the plain and white-flash rows.
    const Case cases[] = {
        {false, 1, 0, 1, {0x123456, 200, 0}},
        {false, 1, 0xFF0000, 0, {0xFF0000, 200, 8}},
        {false, 1, 0xFF0000, 1, {0xFF0000, 0, 8}},
        {true, 1, 0, 1, {0xFFFFFF, 200, 8}},
        {true, 0, 0, 0, {0x000000, 200, 0}},
        {true, 0, 0, 1, {0x000000, 0, 0}},
    };
    for (const Case& c : cases)
    {
        // A fresh plane for each case, so a started flash does not carry over.
        Plane probe(world.get(), 5);
        probe.tint = layer.tint;
        probe.alpha = layer.alpha;
        probe.whiteFlash = c.whiteFlash;
        probe.overrideColour = c.overrideColour;
        probe.backgroundHidden = c.hidden;
        if (c.flash)
            probe.startFlash();
        const Plane::DrawColour got = probe.backgroundColour();
        EXPECT_EQ(got.colour, c.expected.colour);
        EXPECT_EQ(got.alpha, c.expected.alpha);
        EXPECT_EQ(got.flags, c.expected.flags);
    }
}

TEST_F(PlaneTest, ALightningFlashFadesOnEvenFramesThenShowsTheNextBolt)
{
    for (const char* bolt : {"bolt001", "bolt002", "bolt003", "bolt004"})
        writeImage(bolt, 32, 64);
    Plane& layer = addPlane(24);
    layer.lightning = 1;
    layer.setBolts(true);

    // The global lightning flag starts the flash on this step and is cleared before the other
    // steps.
    Global::setLightningFlash(1);
    layer.stepFlash(1);
    Global::setLightningFlash(0);
    ASSERT_TRUE(layer.isFlashActive());
    EXPECT_EQ(layer.getFlashColour(), 0xFFFFFFu);

    layer.stepFlash(3); // odd frames leave it
    EXPECT_EQ(layer.getFlashColour(), 0xFFFFFFu);
    Global::setFlashHeld(1);
    layer.stepFlash(4);
    EXPECT_EQ(layer.getFlashColour(), 0xFFFFFFu) << "a held flash stays";
    Global::setFlashHeld(0);

    // Stepping only even frames, each step fades once until the flash ends.
    int steps = 0;
    while (layer.isFlashActive() && steps < 100)
        layer.stepFlash(static_cast<uint32_t>(2 * ++steps));
    EXPECT_EQ(steps, 9) << "eight fading steps, then the end";
    // 0xCF is 207, 48 below white after the eight fades.
    EXPECT_EQ(layer.getFlashColour(), 0xCFCFCFu);
    // When the flash ends, the next bolt, 1, shows at full alpha.
    EXPECT_EQ(layer.getBoltIndex(), 1u);
    EXPECT_EQ(layer.getBoltAlpha(), 255);

    // A flash from black brightens to white, capped.
    Plane dark(world.get(), 25);
    dark.whiteFlash = 0;
    dark.startFlash();
    steps = 0;
    while (dark.isFlashActive() && steps < 100)
        dark.stepFlash(static_cast<uint32_t>(2 * ++steps));
    EXPECT_EQ(dark.getFlashColour(), 0xFFFFFFu);
    // The flash reaches 0xFFFFFF and stays capped there; the loop takes 65 steps in all.
    EXPECT_EQ(steps, 65);
}

TEST_F(PlaneTest, TheWorldDrawsItsLayersInCreationOrder)
{
    writeImage("Near", 16, 16);
    writeImage("Far", 32, 16);
    // Plane 25 is made before plane 3, so creation order, not index, puts Near first.
    addPlane(25).setBackgroundImage("Near");
    addPlane(3).setBackgroundImage("Far");
    const Zentrel::Render::Camera2 camera = cameraAt(50.0f, 20.0f);
    world->draw(&camera);
    ASSERT_FALSE(draws.empty());
    // The 16-wide Near mesh is drawn first and the 32-wide Far mesh last.
    EXPECT_EQ(draws.front().mesh->width, 16);
    EXPECT_EQ(draws.back().mesh->width, 32);
}
