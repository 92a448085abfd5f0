// The seagull and the fluff fish.
#include "game/app/Global.h"
#include "game/props/FluffFish.h"
#include "game/props/PropRegistry.h"
#include "game/props/Seagull.h"
#include "game/sound/AmbientSound.h"
#include "game/world/AutoStart.h"
#include "game/world/BaitTaker.h"
#include "game/world/EntityFactory.h"
#include "game/world/TileCodes.h"
#include "tests/game/platforms/BlockFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{

// A biting fish of the test: bites while hungry.
class TestBiter : public Drawable, public BaitTaker
{
public:
    // Takes the biting fish's entity type and joins the world's water list, which is where the
    // fish look for biters; the destructor leaves the list again.
    TestBiter(Plane* plane, Position at) : Drawable(plane, at, nullptr, 0, 1.0f)
    {
        setEntityType(FluffFish::kBiterType);
        getWorld()->addToWaterList(this);
    }
    ~TestBiter() override { getWorld()->removeFromWaterList(this); }
    // Counts every time it is asked to bite and agrees only while hungry.
    bool takeBait() override
    {
        ++bites;
        return hungry;
    }
    int bites = 0;
    bool hungry = true;
};

class SeagullFishTest : public block_test::BlockTest
{
protected:
    SeagullFishTest()
    {
        // Seagull clips in state order; the five clips are laid out one after another in the file.
        writeAnim("Seagull.anim", {{"Idle", 2}, {"Blink", 2}, {"Takeoff", 4}, {"Circle", 60}, {"Land", 4}}, {});
        for (const char* file : {"BlueFish.anim", "RedFish.anim"})
            writeAnim(file, {{"Idle", 4}, {"swim_back", 4}, {"swim_front", 4}}, {});
        // Water over columns 0 to 40, rows 1 to 9; the surface at y 10, the bottom row 1.
        fillCells(*map, 0, 60, 0, 1, kTile_Block);
        fillCells(*map, 0, 40, 1, 10, kTile_Water);
        world->waterLevel = world->waterSurfaceY = 10.0f;
        world->waterBaseLevel = 1.0f;
        registerPropCreators();
        // Her every frame carries an attack box two tiles tall over her feet.
        std::vector<enemy_test::Clip> clips;
        for (const std::string& name : sample_data::heroineClipNames())
            clips.push_back({name, 1});
        // Three attack boxes for her clips, so her strike can reach the drained fish.
        writeAnim("Tavessa.anim", clips, {box(-8, 8, 32, 0), box(-16, 16, 32, 0), box(-8, 8, 32, 0)});
        // She starts at x 55, past the water and over four tiles from the gulls at x 50, so no
        // gull reacts before a test moves her.
        placeHeroine(55.0f, 2.0f);
    }
    ~SeagullFishTest() override
    {
        // Empties both creators so later tests cannot spawn these props.
        registerEntityCreator(Seagull::kEntityType, {});
        registerEntityCreator(FluffFish::kEntityType, {});
    }

    template <typename T>
    T* spawn(int32_t type, float x, float y)
    {
        AutoStart& r = AutoStart::create(*world, type, x, y, World::kMainPlane, false);
        r.despawns = 0;
        r.spawn();
        // Gives nullptr when the factory made nothing of this type; the out-of-water fish test
        // relies on that.
        return dynamic_cast<T*>(r.entity);
    }
    Seagull& gull(float x, float y) { return *spawn<Seagull>(Seagull::kEntityType, x, y); }
    FluffFish* fish(float x, float y) { return spawn<FluffFish>(FluffFish::kEntityType, x, y); }

    // Frames until the gull is in the state, at most limit.
    int framesUntilState(Seagull& g, int32_t state, int limit)
    {
        // Counts frames until the gull's animation state matches, returning above the limit if it
        // never does.
        return framesUntil(limit, [&] { return g.getAnimSequencer().getState() == state; });
    }
};

TEST_F(SeagullFishTest, AGullTakesOffForHerWithinFourTilesOnly)
{
    Seagull& near = gull(50.0f, 10.0f);
    Seagull& far = gull(50.0f, 30.0f);
    // At 3.99 tiles she is within four, so the near gull takes off within two frames.
    moveHeroine(50.0f + 3.99f, 10.0f);
    frame(2);
    EXPECT_EQ(near.getAnimSequencer().getState(), Seagull::kTakeoff);
    // At exactly 4 tiles the far gull never takes off in 200 frames. It only uses the states below
    // takeoff, faces away from her and perches at depth 5599.
    moveHeroine(50.0f + 4.0f, 30.0f);
    frame(200);
    EXPECT_NE(far.getAnimSequencer().getState(), Seagull::kTakeoff);
    EXPECT_LT(far.getAnimSequencer().getState(), Seagull::kTakeoff) << "it only perches and blinks";
    EXPECT_FLOAT_EQ(far.getFacing(), -1.0f) << "its back to her on its right";
    EXPECT_EQ(far.getVisible().getDepth(), 5599);
}

TEST_F(SeagullFishTest, AGullClimbsToFourTilesWhileSheStaysAndLandsOnlyAtItsHome)
{
    Seagull& g = gull(50.0f, 10.0f);
    // She stands under it, within 4 tiles of every height it reaches.
    moveHeroine(50.0f, 12.0f);
    // Standing under it keeps her near while it climbs. The loop times the rise to y 14, capped at
    // 600 frames, and its depth stays between 5200 and 6000 throughout.
    ASSERT_LE(framesUntilState(g, Seagull::kFirstLap, 100), 100);
    int climbing = 0;
    while (g.getPosition().y < 14.0f && climbing < 600)
    {
        frame();
        ++climbing;
        EXPECT_GE(g.getVisible().getDepth(), 5200);
        EXPECT_LE(g.getVisible().getDepth(), 6000);
    }
    // Four tiles at a 128th of a tile per tick is 512 frames.
    EXPECT_NEAR(climbing, 512, 2);
    // Three hundred more frames leave it capped at 14 and not landing, since she is still near.
    frame(300);
    EXPECT_FLOAT_EQ(g.getPosition().y, 14.0f) << "no higher than 4 tiles over its home";
    EXPECT_NE(g.getAnimSequencer().getState(), Seagull::kLand);
    // She leaves: it sinks a 128th a tick and lands at the end of a lap at its home.
    moveHeroine(20.0f, 2.0f);
    int sinking = 0;
    while (g.getAnimSequencer().getState() != Seagull::kLand && sinking < 2000)
    {
        frame();
        ++sinking;
        // It never sinks more than one step below its home.
        EXPECT_GE(g.getPosition().y, 10.0f - 1.0f / 128.0f);
    }
    // It lands exactly at its home height and perches again at 5599.
    EXPECT_FLOAT_EQ(g.getPosition().y, 10.0f);
    EXPECT_EQ(g.getVisible().getDepth(), 5599);
    EXPECT_LE(framesUntilState(g, Seagull::kPerched, 100), 100);
}

TEST_F(SeagullFishTest, AGullAlwaysFliesALapAndThreeGullsCryThreeCries)
{
    Seagull& g = gull(50.0f, 10.0f);
    moveHeroine(51.0f, 10.0f);
    frame(2);
    moveHeroine(20.0f, 2.0f);
    ASSERT_LE(framesUntilState(g, Seagull::kFirstLap, 100), 100);
    // The first lap plays frames 4 to 56 of the clip: 52 frames at a quarter a tick.
    EXPECT_EQ(framesUntilState(g, Seagull::kLand, 400), 208);

    gull(52.0f, 10.0f);
    gull(54.0f, 10.0f);
    std::set<uint8_t> cries;
    // Each of the three gulls adds a cry with interval 60 and minimum interval 40. Their sound
    // indices are 2, 3 and 4, all different.
    for (size_t i = 0; i < world->getAmbientSoundCount(); ++i)
    {
        const AmbientSound& cry = world->getAmbientSound(i);
        cries.insert(cry.getSoundIndex());
        EXPECT_EQ(cry.getInterval(), 60);
        EXPECT_EQ(cry.getMinimumInterval(), 40);
    }
    EXPECT_EQ(cries, (std::set<uint8_t>{2, 3, 4}));
}

TEST_F(SeagullFishTest, AFirstLapOfAShortCircleClipPlaysItsLastFrame)
{
    // Rewrites the anim so the circle clip is only 3 frames long.
    writeAnim("Seagull.anim", {{"Idle", 2}, {"Blink", 2}, {"Takeoff", 4}, {"Circle", 3}, {"Land", 4}}, {});
    Seagull& g = gull(50.0f, 10.0f);
    moveHeroine(51.0f, 10.0f);
    frame(2);
    moveHeroine(20.0f, 2.0f);
    ASSERT_LE(framesUntilState(g, Seagull::kFirstLap, 100), 100);
    frame();
    // Idle, Blink and Takeoff take frames 0 to 7, so Circle covers 8 to 10. The first lap shows
    // frame 10 and lands three frames later.
    EXPECT_EQ(g.getAnimSequencer().getShownFrame(), 2 + 2 + 4 + 2) << "the clip's last frame";
    EXPECT_EQ(framesUntilState(g, Seagull::kLand, 100), 3);
}

TEST_F(SeagullFishTest, AFishOnePixelOutMovesInAndOneHalfATileOutIsNeverSeen)
{
    // The water ends at x 40: a box of half size 0.5 fits while its centre is below 39.5.
    FluffFish* in = fish(39.5f, 5.0f);
    ASSERT_NE(in, nullptr);
    // A fish placed at 39.5 is moved in by a 16th of a tile to 39.4375. Its target and last flee
    // position take the same x, and it joins the water list.
    EXPECT_FLOAT_EQ(in->getPosition().x, 39.4375f);
    EXPECT_FLOAT_EQ(in->target.x, 39.4375f);
    EXPECT_FLOAT_EQ(in->lastFleePosition.x, 39.4375f);
    EXPECT_TRUE(world->isInWaterList(in));
    // The fish at 40.1 is either never made or already dead, and after a frame only one fluff fish
    // exists.
    FluffFish* out = fish(40.1f, 5.0f);
    EXPECT_TRUE(out == nullptr || !alive(out));
    frame();
    EXPECT_EQ(objectsOf<FluffFish>().size(), 1u);
}

TEST_F(SeagullFishTest, TwoFishPushEachOtherAway)
{
    // Fish a tile apart move away from each other within three frames, and both end alerted.
    FluffFish* a = fish(10.0f, 5.0f);
    FluffFish* b = fish(11.0f, 5.0f);
    ASSERT_TRUE(a && b);
    frame(3);
    EXPECT_LT(a->getPosition().x, 10.0f);
    EXPECT_GT(b->getPosition().x, 11.0f);
    EXPECT_EQ(a->alerted, 1);
    EXPECT_EQ(b->alerted, 1);
}

TEST_F(SeagullFishTest, AThreatOnTheFishGivesNoStepButStillAlertsIt)
{
    FluffFish* f = fish(10.0f, 5.0f);
    ASSERT_NE(f, nullptr);
    // The refusing biter sits exactly on the fish. The fish takes no step, yet it is alerted; the
    // biter is asked once and no fade starts.
    TestBiter biter(main, {10.0f, 5.0f});
    biter.hungry = false;
    const Drawable::Position before = f->getPosition();
    frame();
    EXPECT_EQ(f->getPosition().x, before.x);
    EXPECT_EQ(f->alerted, 1);
    EXPECT_EQ(biter.bites, 1) << "a biting fish is asked, and refuses";
    EXPECT_EQ(f->fadeOutTicks, 0);
}

TEST_F(SeagullFishTest, AnEatenFishFadesHidesAndComesBack)
{
    FluffFish* f = fish(10.0f, 5.0f);
    ASSERT_NE(f, nullptr);
    // Its bubbles may go apart from it: it touches them no more.
    f->getBubbles()->kill();
    frame();
    EXPECT_EQ(f->getBubbles(), nullptr);
    // A hungry biter 0.2 tiles off bites in the first frame and starts a fade of kFadeLength ticks
    // with fog.
    auto biter = std::make_unique<TestBiter>(main, Drawable::Position{10.2f, 5.0f});
    frame();
    ASSERT_EQ(f->fadeOutTicks, FluffFish::kFadeLength);
    EXPECT_NE(f->getFog(), nullptr);
    frame();
    // Alpha falls by a 60th a frame, and a fading fish is not offered to the biter again.
    EXPECT_FLOAT_EQ(f->getAlpha(), 59.0f / 60.0f);
    frame();
    EXPECT_FLOAT_EQ(f->getAlpha(), 58.0f / 60.0f);
    EXPECT_EQ(biter->bites, 1) << "a fading fish is not bitten again";
    // When the fade ends the fish is invisible, out of the water list, without bubbles, and hidden
    // for 600 to 1199 ticks.
    frame(58);
    EXPECT_EQ(f->fadeOutTicks, 0);
    EXPECT_FLOAT_EQ(f->getAlpha(), 0.0f);
    EXPECT_FALSE(world->isInWaterList(f));
    EXPECT_EQ(f->getBubbles(), nullptr);
    EXPECT_GE(f->hiddenTicks, 600);
    EXPECT_LE(f->hiddenTicks, 1199);
    // The biter is removed so nothing bites the fish when it comes back.
    biter.reset();
    const int hidden = f->hiddenTicks;
    frame(hidden - 1);
    EXPECT_FLOAT_EQ(f->getAlpha(), 0.0f);
    // On the last hidden tick it returns with new bubbles but stays out of the water list until
    // its fade-in ends, about 100 frames later at full alpha.
    frame();
    EXPECT_NE(f->getBubbles(), nullptr) << "back, with new bubbles";
    EXPECT_FALSE(world->isInWaterList(f));
    const int fadeIn = framesUntil(200, [&] { return world->isInWaterList(f); });
    EXPECT_NEAR(fadeIn, 100, 1);
    EXPECT_FLOAT_EQ(f->getAlpha(), 1.0f);
}

TEST_F(SeagullFishTest, ADrainedFishFlopsTiresAndGivesItsLootToOneStrike)
{
    FluffFish* f = fish(10.0f, 2.0f);
    ASSERT_NE(f, nullptr);
    // The loot table is set to 0 and the water lowered to the bottom level, so the fish is left
    // dry.
    f->lootTable = 0;
    world->waterLevel = 1.0f;
    float lastSpeed = 1.0f;
    // Waits until its anim speed falls to a third. It records the last speed above kFadeInStep,
    // which must also be no more than a third by then.
    const int tired = framesUntil(20000, [&] {
        if (f->animSpeed > FluffFish::kFadeInStep)
            lastSpeed = f->animSpeed;
        return f->animSpeed <= 1.0f / 3.0f;
    });
    ASSERT_LE(tired, 20000);
    EXPECT_LE(lastSpeed, 1.0f / 3.0f);
    // Lying still: her strike over it picks it up, once.
    const Drawable::Position at = f->getPosition();
    frame(5);
    EXPECT_FLOAT_EQ(f->getPosition().x, at.x);
    AutoStart* record = f->getSpawnRecord();
    // She is placed a tile below the still fish; her strike removes it within three frames, and
    // its record allows no respawn.
    moveHeroine(at.x, at.y - 1.0f);
    EXPECT_LE(framesUntilGone(f, 3), 3);
    EXPECT_EQ(record->respawns, 0);
}

TEST_F(SeagullFishTest, WhileTheRoomRescalesItsWaterAFishKeepsItsShareOfTheDepth)
{
    // Placed at y 5: four ninths of the way from the bottom (1) to the surface (10).
    FluffFish* f = fish(10.0f, 5.0f);
    ASSERT_NE(f, nullptr);
    struct Case
    {
        const char* what;
        bool rescaling;
        float level;
        float goal;
    };
    // Its share is 4/9 of the depth. With the level at 5.5, the goal is 1 + 4/9 × 4.5 = 3; back at
    // 10 it is 5 again. Without the flag the goal stays 5 at level 8.
    for (const Case& c : {Case{"the water falls to 5.5: the goal with it", true, 5.5f, 3.0f},
                          Case{"and rises to 10 again: back to its spot", true, 10.0f, 5.0f},
                          Case{"without the room's flag it keeps its goal", false, 8.0f, 5.0f}})
    {
        if (c.rescaling)
            world->setEventFlags(FluffFish::kRescaleEventFlag);
        else
            world->clearEventFlags(FluffFish::kRescaleEventFlag);
        world->waterLevel = c.level;
        frame();
        EXPECT_FLOAT_EQ(f->target.y, c.goal) << c.what;
        EXPECT_NEAR(f->getPosition().y, c.goal, 0.125f) << c.what << ": at its goal, give or take its bob";
        EXPECT_TRUE(world->isWaterAt(f->getPosition().x, f->getPosition().y)) << c.what;
    }
}

TEST_F(SeagullFishTest, ARoomWhoseWaterStartsAtItsBottomRescalesNoFish)
{
    FluffFish* f = fish(10.0f, 5.0f);
    ASSERT_NE(f, nullptr);
    // Surface and bottom are made equal, so there is no depth to take a share of. The goal stays
    // at 5 and the position stays finite.
    world->waterSurfaceY = world->waterBaseLevel;
    world->setEventFlags(FluffFish::kRescaleEventFlag);
    world->waterLevel = 8.0f;
    frame(3);
    EXPECT_FLOAT_EQ(f->target.y, 5.0f);
    EXPECT_TRUE(std::isfinite(f->getPosition().y));
}

TEST_F(SeagullFishTest, ShallowWaterSpeedsTheFishUpByItsId)
{
    // Water 1.2 tiles deep (bottom row 1, level 2.2): a third for id mod 4 = 0, and in
    // 0.9 tiles a half.
    struct Case
    {
        float level;
        float expected;
    };
    for (const Case& c : {Case{2.2f, 1.0f / 3.0f}, Case{1.9f, 0.5f}})
    {
        // The level is restored to 10 before each fish is made, since the previous pass lowered
        // it.
        world->waterLevel = 10.0f;
        // Each fish makes its bubbles: a biting fish far off shifts the next id by one.
        FluffFish* f = fish(10.0f, 5.0f);
        std::vector<std::unique_ptr<TestBiter>> fillers;
        // Each retry kills the fish and adds a biter far off before making the next one, moving
        // its id along. Up to 8 tries are made to reach an id divisible by 4.
        for (int i = 0; i < 8 && f->getId() % 4 != 0; ++i)
        {
            f->kill();
            frame();
            fillers.push_back(std::make_unique<TestBiter>(main, Drawable::Position{35.0f, 5.0f}));
            f = fish(10.0f, 5.0f);
        }
        ASSERT_EQ(f->getId() % 4, 0);
        world->waterLevel = c.level;
        // One frame in the shallow water sets the speed: a third at 1.2 tiles deep and a half at
        // 0.9.
        frame();
        EXPECT_FLOAT_EQ(f->animSpeed, c.expected) << c.level;
        f->kill();
        frame();
    }
}

} // namespace
