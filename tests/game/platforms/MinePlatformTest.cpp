// The mine ledge pieces: the countdown each strike restarts, the floor cells its body
// box covers cleared ten frames before the end, the fall by the "gravity" tunable (none
// without it), the camera shake, and the strikes it no longer takes.
#include "game/app/Global.h"
#include "game/platforms/MinePlatform.h"
#include "game/world/CameraShake.h"
#include "game/world/TileCodes.h"
#include "tests/game/platforms/PlatformFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace mine_test
{

using namespace platform_test;

// Its body box runs 0.75 either side of x 3.95 (3.2 to 4.7), half a tile about y 6.
constexpr float kMineX = 3.95f;
constexpr float kMineY = 6.0f;

class MinePlatformTest : public PlatformTest
{
protected:
    MinePlatformTest()
    {
        writeAnim("Platform_mineMid.anim", {"Idle"}, box(-12, 12, 8, -8), box(-12, 12, 8, -8));
        for (int32_t x = 1; x <= 6; ++x)
            map->setTile(x, 6, kTile_Block);
        setGravity("");
    }
    ~MinePlatformTest() override { setGravity(""); }

    static void setGravity(const char* text) { Global::loadConfigText(text, std::strlen(text)); }

    MinePlatform& mine()
    {
        AutoStart& r = record(kEntityType_MinePlatformMiddle, kMineX, kMineY, 0, 0, 0);
        return *new MinePlatform(main, {r.x, r.y}, &r, kEntityType_MinePlatformMiddle);
    }

    static HitInfo strike(int32_t damage = 1)
    {
        HitInfo hit{60, damage, 0, 0x2, 0, 0, {0.0f, 0.0f}, {0.25f, 0.5f}, 0, 0, -1};
        hit.attackId = Collidable::nextAttackId();
        return hit;
    }

    // Frames until it leaves its home, at most limit.
    int framesUntilItFalls(MinePlatform& m, int limit)
    {
        for (int i = 1; i <= limit; ++i)
        {
            frame();
            if (m.getPosition().y < kMineY)
                return i;
        }
        return limit + 1;
    }
};

TEST_F(MinePlatformTest, WithoutGravityItSpinsInPlaceWithItsCellsCleared)
{
    MinePlatform& m = mine();
    frame();
    EXPECT_EQ(m.receiveHit(strike()), Collidable::kHitAccepted);
    frame(40);
    // The cells under its body, 3 and 4, not those beside it.
    EXPECT_EQ(map->getTile(3, 6), 0);
    EXPECT_EQ(map->getTile(4, 6), 0);
    EXPECT_EQ(map->getTile(2, 6), kTile_Block);
    EXPECT_EQ(map->getTile(5, 6), kTile_Block);
    EXPECT_FALSE(m.isInHitList());
    frame(40);
    EXPECT_EQ(m.getState(), MinePlatform::kStateFalling);
    EXPECT_FLOAT_EQ(m.getPosition().y, kMineY);
    EXPECT_NE(m.getSpin(), 0.0f);
    EXPECT_LE(std::fabs(m.getSpin()), 3.0f * 3.1415927f / 180.0f);
    EXPECT_EQ(soundCount("explode_wooden"), 1);
}

TEST_F(MinePlatformTest, EachStrikeRestartsTheCountdownUntilTenFramesAreLeft)
{
    setGravity("gravity=-1.0\n");
    struct Case
    {
        int secondAfter; // frames after the first strike; 0: none
        int falls;       // frames after the first strike
    };
    for (const Case& c : {Case{0, 51}, Case{30, 81}, Case{45, 51}})
    {
        SCOPED_TRACE(c.secondAfter);
        MinePlatform& m = mine();
        frame();
        m.receiveHit(strike());
        int fell = 0;
        if (c.secondAfter != 0)
        {
            frame(c.secondAfter);
            // With 10 frames left it is out of the hit list: the World's strikes miss it.
            EXPECT_EQ(m.isInHitList(), c.secondAfter < 40);
            if (m.isInHitList())
                m.receiveHit(strike());
            fell = c.secondAfter;
        }
        fell += framesUntilItFalls(m, 200);
        EXPECT_EQ(fell, c.falls);
        m.remove();
        frame();
        for (int32_t x = 1; x <= 6; ++x)
            map->setTile(x, 6, kTile_Block);
    }
}

TEST_F(MinePlatformTest, AKillingStrikeFallsAfterTheCountdownAndTheCameraShakesMeanwhile)
{
    setGravity("gravity=-1.0\n");
    MinePlatform& m = mine();
    frame();
    CameraShake* shake = world->getCameraShake();
    ASSERT_NE(shake, nullptr);
    shake->dy = 0.0f;
    m.receiveHit(strike(10));
    EXPECT_EQ(m.getState(), Collidable::kStateKilled);
    frame(3);
    EXPECT_NEAR(shake->dy, 0.05f, 1e-6f);
    EXPECT_EQ(framesUntilItFalls(m, 200), 49);
    EXPECT_EQ(soundCount("explode_wooden"), 1);
}

} // namespace mine_test
