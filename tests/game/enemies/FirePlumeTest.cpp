// The fire plume: the rhythm of main and filler eruptions its record sets, the hidden
// pause, what can hit it, and that a conversation does not stop it.
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/FirePlume.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Each test builds its plume at (10, 4) through plume(), with the heroine at (50, 4), forty tiles
// to its right.
class FirePlumeTest : public enemy_test::EnemyTest
{
protected:
    FirePlumeTest()
    {
        // "Loop" is 2 frames, so a pass burns 6 ticks at a third of a frame a tick.
        writeAnim("FirePlume.anim", {{"Start", 2}, {"Loop", 2}, {"End", 2}},
                  {box(-8, 8, 48, 0), box(-8, 8, 48, 0), box(-8, 8, 48, 0)});
        placeHeroine(50.0f, 4.0f);
    }

    // Registers the enemy creators and spawns the plume through a record, so the five parameters
    // reach it the way a level's record passes them; the record's entity is the spawned plume.
    FirePlume& plume(uint8_t p0, uint8_t p1, uint8_t p2, uint16_t p3, uint16_t p4)
    {
        registerEnemyCreators();
        AutoStart& r = AutoStart::create(*world, FirePlume::kEntityType, 10.0f, 4.0f, World::kMainPlane, false);
        r.p0 = p0, r.p1 = p1, r.p2 = p2, r.p3 = p3, r.p4 = p4;
        r.spawn();
        auto* made = dynamic_cast<FirePlume*>(r.entity);
        EXPECT_NE(made, nullptr);
        return *made;
    }

    // The burns of the next n eruptions: 'M' for one loop pass (main), 'F' for three
    // (filler), by how long each burned.
    std::string rhythm(FirePlume& p, int n)
    {
        std::string out;
        int burning = 0;
        // Counts the frames spent burning and closes an eruption on the first frame out of the
        // burning state. With a 6-tick pass, a main burn counts 6 and a filler 18, so 12 splits
        // them. The loop stops after 5000 frames, so a stalled plume gives a short string.
        for (int i = 0; i < 5000 && int(out.size()) < n; ++i)
        {
            frame();
            if (p.getState() == FirePlume::kStateBurning)
                ++burning;
            else if (burning != 0)
            {
                out += burning < 12 ? 'M' : 'F';
                burning = 0;
            }
        }
        return out;
    }

    // Waits up to 500 frames for the plume to hide, then returns how many frames it stays hidden.
    // The 70000 limit lies above 65535, the longest pause the field holds.
    int hiddenTicks(FirePlume& p)
    {
        framesUntil(500, [&] { return p.getState() == FirePlume::kStateHidden; });
        return framesUntil(70000, [&] { return p.getState() != FirePlume::kStateHidden; });
    }
};

TEST_F(FirePlumeTest, ItsRecordSetsTheRhythmOfMainAndFillerEruptions)
{
    struct Case
    {
        uint8_t p0;
        uint8_t p2;
        const char* rhythm;
    };
    // p1, p3 and p4 stay at 1, 3 and 0; only p0 and p2 change. Each string is the run of eruptions
    // expected from the plume's first burn on.
    for (const Case& c : {Case{1, 1, "MFMFMF"}, Case{5, 2, "MMMMMFMMMMMF"}, Case{0, 0, "FFMMMFFMMM"}})
    {
        SCOPED_TRACE(c.rhythm);
        FirePlume& p = plume(c.p0, 1, c.p2, 3, 0);
        EXPECT_EQ(rhythm(p, int(std::string(c.rhythm).size())), c.rhythm);
        // Removing the plume and running a frame lets the next case time only its own plume.
        p.remove();
        frame();
    }
    // Clears the plume's creator, which plume() registered, before the test ends.
    registerEntityCreator(FirePlume::kEntityType, {});
}

TEST_F(FirePlumeTest, ItStaysHiddenByItsPauseWhichNeverWrapsShort)
{
    struct Case
    {
        uint16_t p4;
        int ticks;
    };
    for (const Case& c : {Case{0, 50}, Case{1, 50}, Case{3, 100}})
    {
        SCOPED_TRACE(c.p4);
        FirePlume& p = plume(0, 0, 0, 0, c.p4);
        EXPECT_EQ(hiddenTicks(p), c.ticks);
        p.remove();
        frame();
    }
    // A pause of 3000 asks for more than the 16-bit field can hold, so it is held at 65535 instead
    // of wrapping to a small value. hiddenTicks here is the plume's field, not the helper.
    EXPECT_EQ(plume(0, 0, 0, 0, 3000).hiddenTicks, 65535);
    registerEntityCreator(FirePlume::kEntityType, {});
}

TEST_F(FirePlumeTest, HiddenItIsOutOfReachShowingOneHitPutsItOutWhereItStands)
{
    FirePlume& p = plume(0, 0, 0, 0, 0);
    frame();
    EXPECT_EQ(p.getState(), FirePlume::kStateRising);
    EXPECT_TRUE(p.isInHitList());
    // Each state is checked one frame after it is entered. By then a hidden plume has left the hit
    // list and turned fully transparent, and a rising one has both back.
    ASSERT_LE(framesUntil(500, [&] { return p.getState() == FirePlume::kStateHidden; }), 500);
    frame();
    EXPECT_FALSE(p.isInHitList());
    EXPECT_FLOAT_EQ(p.getAlpha(), 0.0f);
    ASSERT_LE(framesUntil(100, [&] { return p.getState() == FirePlume::kStateRising; }), 100);
    frame();
    EXPECT_FLOAT_EQ(p.getAlpha(), 1.0f);
    EXPECT_TRUE(p.isInHitList());
    // A killing blow's knockback never moves it.
    HitInfo kill = heroineHit(1);
    // One blow kills the plume, and knockback is set and allowed on death. Five frames later it
    // still stands at its placement (10, 4).
    kill.knockback = {0.5f, 0.25f};
    kill.flags |= HitInfo::kFlagKnockbackOnDeath;
    EXPECT_EQ(p.receiveHit(kill), Collidable::kHitKilled);
    frame(5);
    EXPECT_FLOAT_EQ(p.getPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(p.getPosition().y, 4.0f);
    registerEntityCreator(FirePlume::kEntityType, {});
}

TEST_F(FirePlumeTest, AConversationDoesNotStopIt)
{
    FirePlume& p = plume(0, 0, 0, 0, 0);
    // A conversation stays open for both waits, and the plume still hides and rises within the
    // usual limits.
    world->cutsceneCount = 1;
    EXPECT_LE(framesUntil(500, [&] { return p.getState() == FirePlume::kStateHidden; }), 500);
    EXPECT_LE(framesUntil(100, [&] { return p.getState() == FirePlume::kStateRising; }), 100);
    world->cutsceneCount = 0;
    registerEntityCreator(FirePlume::kEntityType, {});
}

} // namespace
