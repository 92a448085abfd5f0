// The blade and flip platforms: the blades' beat of 150 frames, the attack box hidden
// from her below its centre (blade) or shown only to her level with or above it while
// upside down (flip), the flip's turn, its floor, its return and the hits it ignores.
#include "game/app/Global.h"
#include "game/enemies/BladePlatform.h"
#include "game/enemies/FlipPlatform.h"
#include "game/world/AutoStart.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

namespace
{

class SpikedPlatformTest : public enemy_test::EnemyTest
{
protected:
    SpikedPlatformTest()
    {
        // Box 0 two tiles wide, half a tile deep; box 1 (the blades) a tile below it,
        // its centre 0.5 below the position.
        const enemy_test::Boxes boxes{box(-16, 16, 8, 0), box(-16, 16, 0, -16), box(-16, 16, 8, -16)};
        writeAnim("Blade_Platform.anim", {{"IdleDown", 1}, {"ExtendUp", 2}, {"IdleUp", 1}, {"ExtendDown", 2}}, boxes);
        writeAnim("Flip_Platform.anim", {{"Idle", 1}, {"IdleReverse", 1}}, boxes);
        placeHeroine(40.0f, 20.0f);
        // Off the beat, so that a blade's first rest lasts.
        while (Global::getFrameCount() % SpikedPlatform::kFrameRhythm != 1)
            Global::incrementFrameCount();
    }

    BladePlatform& blade(uint8_t p0)
    {
        AutoStart& r = AutoStart::create(*world, BladePlatform::kEntityType, 10.5f, 6.0f, World::kMainPlane, false);
        r.p0 = p0;
        return *new BladePlatform(main, {r.x, r.y}, &r);
    }
    FlipPlatform& flip()
    {
        AutoStart& r = AutoStart::create(*world, FlipPlatform::kEntityType, 20.5f, 6.0f, World::kMainPlane, false);
        return *new FlipPlatform(main, {r.x, r.y}, &r);
    }

    // The heroine last frame at (x, y), in the air or on the ground.
    void heroineWas(float x, float y, bool grounded)
    {
        moveHeroine(x, y);
        frame();
        heroine->setPlatformContact(grounded ? 8u : 0u);
    }

    static bool shown(Collidable& c)
    {
        Rect attack;
        c.getCollisionBox(attack, Collidable::kBoxAttack);
        return !attack.isZero();
    }

    // Frames until the state leaves from; the frame count the tick saw when it did.
    uint32_t beatOf(Collidable& c, int32_t from)
    {
        for (int i = 0; i < 400; ++i)
        {
            const uint32_t seen = Global::getFrameCount();
            frame();
            if (c.getState() != from)
                return seen;
        }
        return 1;
    }
};

TEST_F(SpikedPlatformTest, BladesChangeSideOnEveryHundredAndFiftiethFrame)
{
    for (const uint8_t p0 : {uint8_t(0), uint8_t(1)})
    {
        SCOPED_TRACE(int(p0));
        BladePlatform& b = blade(p0);
        // Its floor: two one-way cells on the row above its position.
        EXPECT_EQ(map->getTile(9, 6), SpikedPlatform::kFloorCode);
        EXPECT_EQ(map->getTile(10, 6), SpikedPlatform::kFloorCode);
        frame();
        const int32_t rest = p0 ? BladePlatform::kStateUp : BladePlatform::kStateDown;
        EXPECT_EQ(b.getState(), rest);
        EXPECT_EQ(beatOf(b, rest) % 150, 0u);
        EXPECT_EQ(b.getState(), p0 ? BladePlatform::kStateExtendDown : BladePlatform::kStateExtendUp);
        frame(20);
        EXPECT_EQ(b.getState(), p0 ? BladePlatform::kStateDown : BladePlatform::kStateUp);
        b.remove();
        frame();
    }
}

TEST_F(SpikedPlatformTest, BladesSpareHerRisingFromBelowTheirCentreAndTakeNoHarm)
{
    BladePlatform& b = blade(0);
    frame();
    // The blades' centre is at y 5.5.
    heroineWas(10.5f, 5.0f, false);
    EXPECT_FALSE(shown(b));
    heroineWas(10.5f, 5.5f, false);
    EXPECT_TRUE(shown(b));
    heroineWas(10.5f, 5.0f, true);
    EXPECT_TRUE(shown(b));
    // A strike leaves it whole, resting, its floor stamped.
    EXPECT_EQ(b.receiveHit(heroineHit(50)), Collidable::kHitAccepted);
    frame();
    EXPECT_EQ(b.getState(), BladePlatform::kStateDown);
    EXPECT_TRUE(world->isObjectAlive(&b));
    EXPECT_EQ(map->getTile(9, 6), SpikedPlatform::kFloorCode);
}

TEST_F(SpikedPlatformTest, AFlipPlatformTurnsOverWhenStruckAndBackWhenLeftAlone)
{
    FlipPlatform& f = flip();
    // Her tick after the platform's: the contact a test gives her is seen before her
    // own step clears it.
    heroine->remove();
    frame();
    placeHeroine(40.0f, 20.0f);
    frame();
    // Upside down: no floor; its spikes reach her only level with or above their centre.
    EXPECT_EQ(map->getTile(19, 5), 0);
    heroineWas(20.0f, 5.0f, false);
    EXPECT_TRUE(shown(f));
    heroineWas(20.0f, 4.9f, false);
    EXPECT_FALSE(shown(f));
    heroineWas(40.0f, 20.0f, false);

    f.receiveHit(heroineHit(1));
    EXPECT_EQ(f.getState(), FlipPlatform::kStateTurningOver);
    EXPECT_EQ(f.getHp(), 10);
    frame();
    EXPECT_FALSE(f.isInHitList());
    // Hits while it turns are ignored.
    f.receiveHit(heroineHit(1));
    EXPECT_EQ(f.getState(), FlipPlatform::kStateTurningOver);
    EXPECT_EQ(soundCount("flip_platform"), 1);
    int turn = 1;
    while (f.getState() == FlipPlatform::kStateTurningOver && turn < 30)
        frame(), ++turn;
    EXPECT_EQ(turn, 10);
    frame();
    EXPECT_EQ(map->getTile(19, 5), SpikedPlatform::kFloorCode);
    EXPECT_EQ(map->getTile(20, 5), SpikedPlatform::kFloorCode);
    EXPECT_FALSE(shown(f));

    // Standing on it keeps it turned over; struck, it sounds and counts 150 again.
    // Standing on it (her contact as the frame starts) keeps it turned over.
    moveHeroine(20.0f, 6.0f);
    for (int i = 0; i < 300; ++i)
    {
        heroine->setPlatformContact(8u);
        frame();
    }
    EXPECT_EQ(f.getState(), FlipPlatform::kStateFloor);
    heroineWas(40.0f, 20.0f, false);
    frame(100);
    f.receiveHit(heroineHit(1));
    EXPECT_EQ(soundCount("env_latch_open"), 1);
    EXPECT_EQ(f.stateTimer, 150);
    frame(140);
    EXPECT_EQ(f.getState(), FlipPlatform::kStateFloor);
    frame(12);
    EXPECT_EQ(f.getState(), FlipPlatform::kStateTurningBack);
    frame(12);
    EXPECT_EQ(f.getState(), FlipPlatform::kStateReversed);
    EXPECT_EQ(map->getTile(19, 5), 0);
}

} // namespace
