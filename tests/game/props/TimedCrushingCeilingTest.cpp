// The timed crushing ceiling: its endless cycle, shared voice, stamps, the squeeze
// and the push-out, its red look and the World's list.
#include "game/player/TavessaIds.h"
#include "game/props/PropRegistry.h"
#include "game/props/TimedCrushingCeiling.h"
#include "game/world/AutoStart.h"
#include "game/world/CameraShake.h"
#include "game/world/EntityFactory.h"
#include "game/world/TileCodes.h"
#include "tests/game/platforms/BlockFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class TimedCrushingCeilingTest : public block_test::BlockTest
{
protected:
    TimedCrushingCeilingTest()
    {
        // sharedVoice is static, so both the constructor and the destructor reset it; otherwise
        // one test's voice handle would reach the next.
        TimedCrushingCeiling::sharedVoice = 0;
        layRoom();
        placeHeroine(40.0f, 4.0f);
    }
    ~TimedCrushingCeilingTest() override { TimedCrushingCeiling::sharedVoice = 0; }

    // A floor whose top is y = 4; the ceiling two tiles wide and two tall.
    void layRoom()
    {
        // Blocks in rows 0 to 4 from x 0 to 60; the anim has Idle and Idle_Red, each one frame,
        // with a box 32 wide and 32 tall in sixteenths.
        fillCells(*map, 0, 60, 0, 4, kTile_Block);
        writeAnim("TimedCrushingCeiling.anim", {{"Idle", 1}, {"Idle_Red", 1}}, {box(-16, 16, 32, 0), {}, {}});
    }

    TimedCrushingCeiling& ceiling(float x, float y, uint8_t p0 = 0, uint8_t p1 = 0, uint8_t p2 = 0)
    {
        AutoStart& r = record(TimedCrushingCeiling::kEntityType, x, y);
        // p2 is the wait at rest, as the wait test shows; a wait of 0 means it climbs on the frame
        // after landing.
        r.p0 = p0, r.p1 = p1, r.p2 = p2;
        return *new TimedCrushingCeiling(main, {x, y}, &r);
    }
    int framesUntilResting(TimedCrushingCeiling& c, int limit = 300)
    {
        return framesUntil(limit, [&] { return c.resting != 0; });
    }
};

TEST_F(TimedCrushingCeilingTest, TheDefaultCycleFallsLandsWithAThudAndShakeClimbsAtOnceAndFallsAgain)
{
    // Spawned through the registry so that its name, its snapped x (10.7 becomes 10.5) and its
    // floor lookup are those of a real level record; the creator is cleared straight after the
    // spawn.
    registerPropCreators();
    AutoStart& r = record(TimedCrushingCeiling::kEntityType, 10.7f, 10.2f);
    r.spawn();
    auto* made = dynamic_cast<TimedCrushingCeiling*>(r.entity);
    ASSERT_NE(made, nullptr);
    registerEntityCreator(TimedCrushingCeiling::kEntityType, {});
    TimedCrushingCeiling& c = *made;
    EXPECT_STREQ(c.name, "kEntityType_TimedCeilingCrush");
    EXPECT_FLOAT_EQ(c.getPosition().x, 10.5f);
    // floorY is found below it at construction: the top of the block rows, y 4.
    EXPECT_FLOAT_EQ(c.floorY, 4.0f);
    EXPECT_NE(c.falling, 0);
    EXPECT_FLOAT_EQ(c.getVisible().getDrawParam(), 7.0f);
    // Its stamp at home: the sides over rows 10 and 11, the roof row 12; row 10
    // between the sides open.
    EXPECT_EQ(cell(9, 10), kTile_Block);
    EXPECT_EQ(cell(10, 10), kTile_Block);
    EXPECT_EQ(cell(10, 12), kTile_Block);
    EXPECT_EQ(cell(9, 13), kTile_Empty);

    // The shake is reset first, so dy shows only the landing's shake.
    CameraShake& shaking = *world->getCameraShake();
    shaking = CameraShake();
    float fastest = 0.0f;
    // Keeps the most negative falling speed; it must be near −5/16 a tick, within 0.85 of one tick
    // of gravity.
    const int landing = framesUntil(300, [&] {
        fastest = std::min(fastest, c.getVelocityY());
        return c.resting != 0;
    });
    ASSERT_LE(landing, 300);
    EXPECT_NEAR(fastest, -5.0f / 16.0f, 0.85f * std::fabs(world->getGravity()));
    EXPECT_FLOAT_EQ(c.getPosition().y, 4.0f);
    EXPECT_EQ(soundCount("impact_large_thud"), 1u);
    EXPECT_FLOAT_EQ(shaking.dy, 0.3f);
    frame();
    EXPECT_NE(c.rising, 0) << "no wait by default";
    frame();
    // The climb runs at a steady 1.2/16 a tick.
    EXPECT_FLOAT_EQ(c.getVelocityY(), 1.2f / 16.0f);
    ASSERT_LE(framesUntil(300, [&] { return c.falling != 0; }), 300);
    // It turns to fall again within one climb step above its home y of 10.
    EXPECT_GE(c.getPosition().y, 10.0f);
    EXPECT_LT(c.getPosition().y, 10.0f + 1.2f / 16.0f + 0.001f);
}

TEST_F(TimedCrushingCeilingTest, AWaitOfTwoStartsTheClimbOnTheThirtyFirstTick)
{
    TimedCrushingCeiling& c = ceiling(10.5f, 10.0f, 0, 0, 2);
    ASSERT_LE(framesUntilResting(c), 300);
    // With a wait of 2, the climb begins on the 31st frame after it comes to rest, and the
    // stone-move sound plays once.
    EXPECT_EQ(framesUntil(60, [&] { return c.rising != 0; }), 31);
    EXPECT_EQ(soundCount("env_heavystone_move_long"), 1u);
}

TEST_F(TimedCrushingCeilingTest, TwoCeilingsShareOneVoiceAndAThudCutsTheOthersLoop)
{
    // The low one rests a while after landing.
    TimedCrushingCeiling& low = ceiling(10.5f, 7.0f, 0, 0, 10);
    TimedCrushingCeiling& high = ceiling(20.5f, 14.0f);
    frame();
    const size_t loops = soundCount("crushing_ceiling_LOOP");
    EXPECT_EQ(loops, 1u) << "one voice for both";
    ASSERT_LE(framesUntilResting(low), 300);
    // The landing thud stops the shared loop even though the high one is still falling; the last
    // stopped voice must be the loop.
    EXPECT_EQ(high.falling, 1);
    ASSERT_FALSE(audio.stops.empty());
    EXPECT_EQ(audio.voices.at(audio.stops.back()).wave.rfind("crushing_ceiling_LOOP.", 0), 0u);
    // The loop comes back once the thud has ended and the high one still falls.
    for (auto& [handle, voice] : audio.voices)
        voice.playing = false;
    Snd::update();
    frame();
    EXPECT_GT(soundCount("crushing_ceiling_LOOP"), loops);
}

TEST_F(TimedCrushingCeilingTest, SqueezedSheMeetsADeadlyHazardWithRoomEnoughSheIsPushedOut)
{
    // Standing on the floor under it: squeezed.
    heroine->hp = 3;
    moveHeroine(10.5f, 4.0f);
    heroine->groundTile = kTile_Block;
    TimedCrushingCeiling& c = ceiling(10.5f, 12.0f);
    // The deadly hazard: back from it, or dead with her last heart.
    const auto hazardMet = [&] {
        return heroine->getState() == kTavessaState_HazardRespawn || heroine->getState() == kTavessaState_Dead;
    };
    ASSERT_LE(framesUntil(200, hazardMet), 200);
    EXPECT_LT(c.getPosition().y, 6.0f) << "met when too little room is left";
    c.remove();
    frame();

    // High over a deep floor: set under its base and falling.
    fillCells(*map, 0, 60, 4, 30, kTile_Empty);
    heroine->deathStarted = 0;
    heroine->setState(kTavessaState_Idle, true);
    frame();
    heroine->groundTile = 0;
    TimedCrushingCeiling& deep = ceiling(22.0f, 20.0f);
    moveHeroine(22.0f, 15.0f);
    bool pushed = false;
    // She is put back at y 15 every frame until the falling base reaches her; the push then sets
    // her 2 tiles below its y and in the fall state.
    for (int i = 0; i < 100 && !pushed; ++i)
    {
        moveHeroine(22.0f, 15.0f);
        frame();
        pushed = heroine->getPosition().y < 15.0f;
    }
    ASSERT_TRUE(pushed);
    EXPECT_FLOAT_EQ(heroine->getPosition().y, deep.getPosition().y - 2.0f);
    EXPECT_EQ(heroine->getState(), kTavessaState_Fall);
}

TEST_F(TimedCrushingCeilingTest, AboveItsTopSheIsUntouched)
{
    TimedCrushingCeiling& c = ceiling(10.5f, 8.0f);
    for (int i = 0; i < 30; ++i)
    {
        // Kept 2.1 tiles above its y on every frame: she is never moved and never sent to a hazard
        // respawn.
        const float y = c.getPosition().y + 2.1f;
        moveHeroine(10.5f, y);
        frame();
        EXPECT_FLOAT_EQ(heroine->getPosition().y, y);
    }
    EXPECT_NE(heroine->getState(), kTavessaState_HazardRespawn);
}

TEST_F(TimedCrushingCeilingTest, ItIsRedInTheUnderwaterLabAndListedWhileItLives)
{
    // The level name alone chooses the red variant; the room is laid again after each level
    // change.
    useLevel("LAB_UW_03");
    layRoom();
    TimedCrushingCeiling& red = ceiling(10.5f, 10.0f);
    EXPECT_NE(red.redVariant, 0);
    // While it lives, the world lists it: x 10 and 11.5 are under it, x 12 is not; once removed, x
    // 10 no longer is.
    EXPECT_TRUE(world->isUnderCrushingCeiling(10.0f));
    EXPECT_TRUE(world->isUnderCrushingCeiling(11.5f));
    EXPECT_FALSE(world->isUnderCrushingCeiling(12.0f));
    red.remove();
    frame();
    EXPECT_FALSE(world->isUnderCrushingCeiling(10.0f));

    useLevel("LHI_CRUSHERS");
    layRoom();
    EXPECT_EQ(ceiling(10.5f, 10.0f).redVariant, 0);
}

TEST_F(TimedCrushingCeilingTest, WithNoFloorUnderItItStaysHomeStamped)
{
    // Clears the floor under x 20 to 24 so no floor is found below it: it stays at home y 10,
    // never falls, keeps its stamp and starts no loop sound.
    fillCells(*map, 20, 24, 0, 4, kTile_Empty);
    TimedCrushingCeiling& c = ceiling(22.0f, 10.0f);
    frame(60);
    EXPECT_FLOAT_EQ(c.getPosition().y, 10.0f);
    EXPECT_EQ(c.falling, 0);
    EXPECT_EQ(cell(21, 12), kTile_Block);
    EXPECT_EQ(soundCount("crushing_ceiling_LOOP"), 0u);
}

} // namespace
