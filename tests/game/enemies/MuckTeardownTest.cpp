#include "game/enemies/MuckGal.h"
#include "game/enemies/MuckMan.h"
#include "game/enemies/MuckPile.h"
#include "tests/game/enemies/MuckFixture.h"

#include <gtest/gtest.h>

namespace
{

using MuckTeardownTest = muck_test::MuckTest;

} // namespace

TEST_F(MuckTeardownTest, ARoomTornDownWithMuckAndDripsAliveLeavesNothingBehind)
{
    loadConfig("muckman_idleMinTicks = 1000\nmuckman_idleMaxTicks = 1000\n");
    moveHeroine(12.0f, 4.0f);
    new MuckPile(main, {10.0f, 4.0f}, nullptr);
    new MuckGal(main, {20.0f, 12.0f}, nullptr);
    new MuckMan(main, {30.0f, 4.0f}, nullptr);
    frame(200);
    EXPECT_EQ(live<WaterDrip>().size(), 3u);
    // The world deletes its objects in its own order; no owner touches a drip already gone.
    world.reset();
}
