// The animated background scenery: quicksand spans, waves, boats, fans, flags, torches,
// propellers and weathervanes, made by the factory from their records.
#include "game/app/Global.h"
#include "game/props/AnimatedQuickSand.h"
#include "game/props/AnimatedWater.h"
#include "game/props/BackgroundBoat.h"
#include "game/props/BackgroundFan.h"
#include "game/props/BackgroundFlag.h"
#include "game/props/BackgroundProp.h"
#include "game/props/BackgroundTorch.h"
#include "game/props/BackgroundWeathervane.h"
#include "game/props/PropRegistry.h"
#include "game/sound/AmbientSound.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "tests/game/platforms/BlockFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Fixture that builds scenery through the factory from spawn records, on the main plane or on a
// second layer.
class SceneryTest : public block_test::BlockTest
{
protected:
    // Index and depth of the extra layer; tests compare a layered prop's depth with depthToSortKey
    // of this value.
    static constexpr int kLayer = 12;
    static constexpr float kLayerDepth = 4.5f;

    SceneryTest()
    {
        // Anim files are written before the creators are registered and anything is spawned, so
        // every prop finds its clips when it is made.
        writeSceneryAnims();
        registerPropCreators();
        layer();
        placeHeroine(30.0f, 4.0f);
    }
    ~SceneryTest() override
    {
        // Clears the switches the lab fan test sets, then empties the creator of every type id
        // from BackgroundFan through AnimatedQuickSand, so later tests cannot make these props.
        Global::clearSwitches();
        for (int32_t type = kEntityType_BackgroundFan; type <= kEntityType_AnimatedQuickSand; ++type)
            registerEntityCreator(type, {});
    }

    void writeSceneryAnims()
    {
        // Four clips of two frames each. The quicksand span selects one of them, in this order.
        writeAnim("QuickSand.anim", {{"span16", 2}, {"span32", 2}, {"span64", 2}, {"span128", 2}}, {});
        writeAnim("WaterWaves128.anim", {{"Wave3", 4}, {"Wave2", 4}, {"Wave1", 4}}, {});
        for (const char* file : {"BackgroundBoat.anim", "BackgroundFan.anim", "Weathervane.anim", "DockTorch.anim"})
            writeAnim(file, {{"Idle", 2}}, {});
        // The palace torch clip is a second clip in the torch anim; only the palace level picks
        // it.
        writeAnim("PalaceTorch.anim", {{"Idle", 2}, {"PalaceTorch", 2}}, {});
        writeAnim("Flags.anim", {{"Blue", 2}, {"Purple", 2}, {"Red", 2}, {"pirateFlag", 2}}, {});
        // The pirate flag file repeats the clip list of Flags.anim.
        writeAnim("pirateFlag.anim", {{"Blue", 2}, {"Purple", 2}, {"Red", 2}, {"pirateFlag", 2}}, {});
        for (const char* file : {"PropellerBig.anim", "PropellerSml.anim"})
            writeAnim(file, {{"Idle", 2}, {"Green", 2}, {"Orange", 2}}, {});
    }

    // A second layer behind the main plane, at its own depth.
    Plane& layer()
    {
        // The plane is created and given its depth only on the first call; later calls return the
        // same plane without touching its depth.
        if (!world->getPlane(kLayer))
        {
            world->setPlaneAt(kLayer, std::make_unique<Plane>(world.get(), kLayer));
            world->getPlane(kLayer)->setDepth(kLayerDepth);
        }
        return *world->getPlane(kLayer);
    }

    // The object the factory made of a record of the type at (x, y) on the plane.
    template <typename T>
    T& spawn(int32_t type, float x, float y, int planeIndex = World::kMainPlane, uint8_t p0 = 0,
             float sceneValue = 0.0f, uint32_t tint = 0xFFFFFF)
    {
        // The record carries the type, position and plane. Then p0 selects a variant, areaSize[0]
        // carries the scene value (fan speed or water alpha), and tint is passed through.
        AutoStart& r = AutoStart::create(*world, type, x, y, planeIndex, false);
        r.p0 = p0;
        r.areaSize[0] = sceneValue;
        r.tint = tint;
        // Kept however far the boats lie from her.
        r.despawns = 0;
        r.spawn();
        // A record that spawned nothing, or the wrong type, fails the check and reports the type.
        T* made = dynamic_cast<T*>(r.entity);
        EXPECT_NE(made, nullptr) << type;
        return *made;
    }

    // The clip the drawable shows, by its first and end frames in the anim.
    static bool shows(Drawable& d, const char* clip)
    {
        // A drawable without an anim, or without the named clip, gives false.
        Zentrel::Render::Anim* a = d.getAnim();
        const int32_t index = a ? a->findClip(clip) : -1;
        if (index < 0)
            return false;
        uint32_t first = 0;
        uint32_t end = 0;
        // The clip covers the frames from first up to but not including end, and the shown frame
        // must fall in that range.
        a->getClipFrames(uint32_t(index), first, end);
        const int32_t shown = d.getAnimSequencer().getShownFrame();
        return shown >= int32_t(first) && shown < int32_t(end);
    }

    // The World updates: the frame counter the scenery keys on moves on.
    void worldFrames(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            // Objects killed during the update are removed at each step, as a full frame would do.
            world->update();
            world->deleteKilledObjects();
        }
    }
};

TEST_F(SceneryTest, QuicksandPiecesPlayTheClipOfTheirSpanAndALargerOneNothing)
{
    // Spans 0 to 3 choose the four clips in order. Span 4 is past the last one, so the sequencer
    // gets no segment at all.
    const struct
    {
        uint8_t span;
        const char* clip;
    } cases[] = {{0, "span16"}, {1, "span32"}, {2, "span64"}, {3, "span128"}, {4, nullptr}};
    for (const auto& c : cases)
    {
        auto& sand = spawn<AnimatedQuickSand>(AnimatedQuickSand::kEntityType, 10.0f, 3.5f, World::kMainPlane, c.span);
        frame();
        EXPECT_STREQ(sand.name, "kEntityType_AnimatedQuickSand");
        EXPECT_EQ(sand.getAnimSequencer().getSegmentCount(), c.clip ? 1u : 0u) << int(c.span);
        if (c.clip)
        {
            EXPECT_TRUE(shows(sand, c.clip)) << c.clip;
        }
        // Every span, including the one with no clip, draws at depth 6200.
        EXPECT_EQ(sand.getVisible().getDepth(), 6200);
    }
}

TEST_F(SceneryTest, WaterTakesItsAlphaAndLayerDepthAndRestartsItsClipEvery32WorldFrames)
{
    // With p0 1 the second clip, Wave2, is chosen. The scene value of 0.5 becomes the alpha, and
    // on the layer the depth is the layer's sort key.
    auto& water = spawn<AnimatedWater>(AnimatedWater::kEntityType, 8.0f, 2.0f, kLayer, 1, 0.5f);
    EXPECT_FLOAT_EQ(water.getAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(water.getDepth(), World::depthToSortKey(kLayerDepth));
    // After 31 updates the clip has run for more than 20 ticks and not yet restarted.
    worldFrames(31);
    EXPECT_TRUE(shows(water, "Wave2"));
    EXPECT_GT(water.getAnimSequencer().getStateTicks(), 20u);
    // The 32nd update (frame count 32) restarts the clip.
    worldFrames(2);
    // Two more updates cross the 32nd, so the tick count has dropped back to 2 or fewer on the
    // same clip.
    EXPECT_LE(water.getAnimSequencer().getStateTicks(), 2u);
    EXPECT_TRUE(shows(water, "Wave2"));
}

TEST_F(SceneryTest, BoatsBobByTheWholeTilesOfTheirX)
{
    // Boats at 10.0 and 10.9 are in step; 70.0 is 60 ticks (a quarter) ahead; -3.5 is
    // a negative whole part the wave takes as a signed value.
    auto& a = spawn<BackgroundBoat>(BackgroundBoat::kEntityType, 10.0f, 5.0f);
    auto& b = spawn<BackgroundBoat>(BackgroundBoat::kEntityType, 10.9f, 5.0f);
    auto& c = spawn<BackgroundBoat>(BackgroundBoat::kEntityType, 70.0f, 5.0f);
    auto& d = spawn<BackgroundBoat>(BackgroundBoat::kEntityType, -3.5f, 5.0f);
    std::vector<float> bobA;
    std::vector<float> bobC;
    // Over 130 frames, boats at 10.0 and 10.9 must match in height and rotation each frame. A's
    // bob and rock stay within kBob and kRock, and the negative-x boat stays finite.
    for (int i = 0; i < 130; ++i)
    {
        worldFrames(1);
        EXPECT_FLOAT_EQ(a.getPosition().y, b.getPosition().y) << i;
        EXPECT_FLOAT_EQ(a.getRotation(), b.getRotation()) << i;
        bobA.push_back(a.getPosition().y - 5.0f);
        bobC.push_back(c.getPosition().y - 5.0f);
        EXPECT_LE(std::fabs(a.getPosition().y - 5.0f), BackgroundBoat::kBob + 1e-6f);
        EXPECT_LE(std::fabs(a.getRotation()), BackgroundBoat::kRock + 1e-6f);
        EXPECT_TRUE(std::isfinite(d.getPosition().y));
    }
    // C's bob at frame i equals A's bob 60 frames later, over every index where both are recorded.
    for (size_t i = 0; i + 60 < bobA.size(); ++i)
        EXPECT_NEAR(bobC[i], bobA[i + 60], 1e-5f) << i;
    // -3.5 counts as -3: the phase of frame 3 at x 0.
    EXPECT_FLOAT_EQ(BackgroundBoat::phase(3, -3.5f), 0.0f);
    // A NaN x or an x far outside integer range still gives a phase of 0 rather than an undefined
    // value.
    EXPECT_FLOAT_EQ(BackgroundBoat::phase(0, std::nanf("")), 0.0f);
    EXPECT_FLOAT_EQ(BackgroundBoat::phase(0, -1e20f), 0.0f);
}

TEST_F(SceneryTest, AScriptedBoatKeepsBobbingWhereItIsMovedAndRocksOnItsSpawnPhase)
{
    auto& boat = spawn<BackgroundBoat>(BackgroundBoat::kEntityType, 10.0f, 5.0f);
    auto& still = spawn<BackgroundBoat>(BackgroundBoat::kEntityType, 10.0f, 5.0f);
    // Marked as script controlled, the boat is moved to x 40 after one update.
    boat.scriptControlled = 1;
    worldFrames(1);
    boat.setPosition({40.0f, boat.getPosition().y});
    for (int i = 0; i < 50; ++i)
    {
        worldFrames(1);
        // Its x is never rewritten, and it keeps rocking in step with the still boat that spawned
        // beside it.
        EXPECT_FLOAT_EQ(boat.getPosition().x, 40.0f);
        EXPECT_FLOAT_EQ(boat.getRotation(), still.getRotation()) << i;
    }
    // Its bob follows its new x, so its height differs from the still boat's.
    EXPECT_NE(boat.getPosition().y, still.getPosition().y) << "it bobs on the phase of x 40";
}

TEST_F(SceneryTest, FansTurnAtTheirSceneSpeedWithAWhooshOfTheSamePitchEitherWay)
{
    // Scene values of 10 and -10 are the fans' speeds. After four frames the forward fan has
    // turned 4 × 10 × kSpeedUnit and the backward one the same amount the other way. The tint
    // 0x336699 is kept.
    auto& forward = spawn<BackgroundFan>(BackgroundFan::kEntityType, 10.0f, 8.0f, kLayer, 0, 10.0f, 0x336699);
    auto& backward = spawn<BackgroundFan>(BackgroundFan::kEntityType, 20.0f, 8.0f, kLayer, 0, -10.0f);
    frame(4);
    EXPECT_NEAR(forward.getRotation(), 4 * 10.0f * BackgroundFan::kSpeedUnit, 1e-5f);
    EXPECT_NEAR(backward.getRotation(), -forward.getRotation(), 1e-6f);
    EXPECT_EQ(forward.getTint(), 0x336699u);
    EXPECT_FLOAT_EQ(forward.getDepth(), World::depthToSortKey(kLayerDepth));
    ASSERT_EQ(world->getAmbientSoundCount(), 2u);
    // Each fan adds one positional whoosh, sound 9, with no interval, volume 0.1, and the same
    // pitch of 2.9 as both lowest and highest, so turning backward changes nothing.
    for (size_t i = 0; i < 2; ++i)
    {
        const AmbientSound& whoosh = world->getAmbientSound(i);
        EXPECT_EQ(whoosh.getSoundIndex(), 9);
        EXPECT_STREQ(AmbientSound::getSoundName(9), "whoosh_muted_short");
        EXPECT_EQ(whoosh.getInterval(), 0);
        EXPECT_TRUE(whoosh.isPositional());
        EXPECT_FLOAT_EQ(whoosh.getVolume(), 0.1f);
        EXPECT_FLOAT_EQ(whoosh.getLowestPitch(), 2.9f);
        EXPECT_FLOAT_EQ(whoosh.getHighestPitch(), 2.9f);
    }
}

TEST_F(SceneryTest, InTheLabAFanWaitsForSwitch17ThenKeepsTurning)
{
    // In this level a fan made while switch 17 is off stands still and has its wait flag set.
    useLevel("LAB_IS_08");
    placeHeroine(30.0f, 4.0f);
    auto& fan = spawn<BackgroundFan>(BackgroundFan::kEntityType, 10.0f, 8.0f, World::kMainPlane, 0, 8.0f);
    frame(10);
    EXPECT_FLOAT_EQ(fan.getRotation(), 0.0f);
    EXPECT_EQ(fan.waitForSwitch, 1);
    // Two frames with the switch on turn it 2 × 8 × kSpeedUnit.
    Global::setSwitch(BackgroundFan::kHoldSwitch, true);
    frame(2);
    EXPECT_NEAR(fan.getRotation(), 2 * 8.0f * BackgroundFan::kSpeedUnit, 1e-5f);
    // Switching off again does not stop it: after two more frames the total is 4 × 8 × kSpeedUnit.
    Global::setSwitch(BackgroundFan::kHoldSwitch, false);
    frame(2);
    EXPECT_NEAR(fan.getRotation(), 4 * 8.0f * BackgroundFan::kSpeedUnit, 1e-5f) << "it never stops again";

    // With the switch on at its making, it turns at once; the boss room has no whoosh.
    Global::setSwitch(BackgroundFan::kHoldSwitch, true);
    auto& running = spawn<BackgroundFan>(BackgroundFan::kEntityType, 12.0f, 8.0f, World::kMainPlane, 0, 8.0f);
    EXPECT_EQ(running.waitForSwitch, 0);
    // After the running fan is made the count is still 2 ambient sounds. The boss level, loaded
    // fresh, adds no whoosh for its fan.
    EXPECT_EQ(world->getAmbientSoundCount(), 2u);
    useLevel("LAB_IF_BOSS");
    placeHeroine(30.0f, 4.0f);
    spawn<BackgroundFan>(BackgroundFan::kEntityType, 12.0f, 8.0f, World::kMainPlane, 0, 8.0f);
    EXPECT_EQ(world->getAmbientSoundCount(), 0u);
}

TEST_F(SceneryTest, FlagsTakeTheirColourAndDrawAt5900OnTheMainPlane)
{
    // p0 values 1 to 3 choose Blue, Purple and Red. Red is used here on the main plane, where it
    // draws at 5900, and Blue on the layer, where it takes the layer's depth.
    auto& red = spawn<BackgroundFlag>(BackgroundFlag::kEntityType, 10.0f, 8.0f, World::kMainPlane, 3);
    auto& behind = spawn<BackgroundFlag>(BackgroundFlag::kEntityType, 10.0f, 8.0f, kLayer, 1);
    auto& plain = spawn<BackgroundFlag>(BackgroundFlag::kEntityType, 10.0f, 8.0f, kLayer, 0);
    frame();
    EXPECT_TRUE(shows(red, "Red"));
    EXPECT_EQ(red.getVisible().getDepth(), 5900);
    EXPECT_TRUE(shows(behind, "Blue"));
    EXPECT_FLOAT_EQ(behind.getDepth(), World::depthToSortKey(kLayerDepth));
    const char* byId[] = {"Blue", "Purple", "Red"};
    // With p0 0 the colour comes from the id modulo 3, indexed into Blue, Purple and Red.
    EXPECT_TRUE(shows(plain, byId[plain.getId() % 3])) << plain.getId();

    // In IG_02 a flag shows the pirate clip instead, tilted by a fixed angle and drawn at depth
    // 1500.
    useLevel("IG_02");
    placeHeroine(30.0f, 4.0f);
    auto& pirate = spawn<BackgroundFlag>(BackgroundFlag::kEntityType, 10.0f, 8.0f, World::kMainPlane, 1);
    frame();
    EXPECT_TRUE(shows(pirate, "pirateFlag"));
    EXPECT_FLOAT_EQ(pirate.getRotation(), -0.15707964f);
    EXPECT_EQ(pirate.getVisible().getDepth(), 1500);
}

TEST_F(SceneryTest, TorchesPropellersAndWeathervanesPickTheirLookAndDepth)
{
    // The torch on the layer idles at the layer depth, and the weathervane on the main plane draws
    // at 5900. The propeller's p0 of 2 chooses its third clip, Orange, and keeps its tint.
    auto& torch = spawn<BackgroundTorch>(BackgroundTorch::kEntityType, 5.0f, 6.0f, kLayer);
    auto& vane = spawn<BackgroundWeathervane>(BackgroundWeathervane::kEntityType, 6.0f, 6.0f);
    auto& prop = spawn<BackgroundProp>(BackgroundProp::kEntityType, 7.0f, 6.0f, kLayer, 2, 0.0f, 0x00FF00);
    frame();
    EXPECT_TRUE(shows(torch, "Idle"));
    EXPECT_FLOAT_EQ(torch.getDepth(), World::depthToSortKey(kLayerDepth));
    EXPECT_EQ(vane.getVisible().getDepth(), 5900);
    EXPECT_TRUE(shows(prop, "Orange"));
    EXPECT_EQ(prop.getTint(), 0x00FF00u);
    // These three props give a single ambient sound between them, and its lowest pitch is 0.
    ASSERT_EQ(world->getAmbientSoundCount(), 1u);
    EXPECT_FLOAT_EQ(world->getAmbientSound(0).getLowestPitch(), 0.0f);
    // The propeller anim has three clips, so asking its state factory for state 3 aborts with this
    // message. The death test checks that in a child process.
    EXPECT_DEATH(prop.animStateFactory(&prop.getAnimSequencer(), 3),
                 "BackgroundProp::animStateFactory\\(\\) - can't create state 3");

    // In the outro palace level the torch shows the palace clip at depth 4000.
    useLevel("OUTRO_PALACE");
    placeHeroine(30.0f, 4.0f);
    auto& palace = spawn<BackgroundTorch>(BackgroundTorch::kEntityType, 5.0f, 6.0f);
    frame();
    EXPECT_TRUE(shows(palace, "PalaceTorch"));
    EXPECT_EQ(palace.getVisible().getDepth(), 4000);
}

} // namespace
