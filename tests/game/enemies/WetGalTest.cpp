/*
 * Exercises the wet gal, a walker that moves between floor and ceiling. It covers the drip that
 * follows her, her idle choice by the heroine's distance, and the retract whose random roll, set
 * through nextDraw, sends her walking on or dropping to the other surface. It also checks the
 * floor and ceiling scans, her landing, turn cooldowns and an upside-down death splash. Her anim
 * has a plain and a "Flipped" clip for each action plus two drop clips, and her collision clips
 * hang below her when flipped. holdAt stops gravity so distances are exact, and galAt runs one
 * frame so she starts in her first state.
 */
#include "game/effects/EffectPlayer.h"
#include "game/effects/WaterDrip.h"
#include "game/enemies/WetGal.h"
#include "tests/game/enemies/WalkerFixture.h"

#include <gtest/gtest.h>

namespace
{

class WetGalTest : public walker_test::WalkerTest
{
protected:
    WetGalTest()
    {
        const datakit::CollisionBox body = box(-8, 8, 16, 0);
        std::vector<enemy_test::Clip> clips;
        // Each plain clip and its "Flipped" twin get 4 frames each.
        for (const char* plain : {"Idle", "Die", "Walk", "Attack", "Retract", "Reform", "GetHit"})
        {
            clips.push_back({plain, 4});
            clips.push_back({std::string("Flipped") + plain, 4});
        }
        clips.push_back({"Drop", 8});
        clips.push_back({"FlipDrop", 8});
        writeAnim("WetGal.anim", clips, {body, body, body});
        // On a ceiling her body hangs below her position.
        std::vector<datakit::CollisionClip> collision;
        for (const enemy_test::Clip& clip : clips)
        {
            // rfind from position 0 is a prefix test, so it matches both "Flipped..." and
            // "FlipDrop".
            const bool hanging = clip.name.rfind("Flip", 0) == 0;
            const datakit::CollisionBox b = hanging ? box(-8, 8, 0, -16) : body;
            // Each clip gets one collision frame per anim frame: three copies of the box and an
            // empty fourth slot.
            collision.push_back({clip.name, std::vector<datakit::CollisionFrame>(clip.frames, {b, b, b, {}}), 0});
        }
        write("WetGal.kxab", datakit::writeAnimCollision(collision));
    }

    // Held in the air at exactly (x, y), so that her distances are exact.
    static void holdAt(WetGal* gal, float x, float y)
    {
        gal->setGravity(0.0f);
        gal->setVelocityXY(0.0f, 0.0f);
        gal->setPosition({x, y});
    }

    // Frames until her retract ends, its roll drawing v.
    int retractEndsRolling(WetGal* gal, uint32_t v)
    {
        nextDraw(v);
        return framesUntil(200, [&] {
            if (gal->getState() != WetGal::kStateRetract)
                return true;
            // The draw is set again on every tick still in retract, because other draws in between
            // would use it up before the roll.
            nextDraw(v);
            return false;
        });
    }

    WetGal* galAt(float x, float y = kFloorY)
    {
        auto* gal = new WetGal(main, {x, y}, nullptr);
        frame();
        return gal;
    }

    // A ceiling whose underside is at y = kFloorY + rise, over the whole room.
    void ceilingAt(float rise)
    {
        // The float is truncated to a row. With the floor top at y 5 and a rise of 4, row 9 is
        // filled.
        const auto row = static_cast<int32_t>(kFloorY + rise);
        fillCells(*map, 0, 60, row, row + 1, kTile_Block);
    }

    int framesUntilState(WetGal* gal, int32_t state, int limit = 400)
    {
        return framesUntil(limit, [&] { return gal->getState() == state; });
    }
};

} // namespace

TEST_F(WetGalTest, StartsWalkingOnTheFloorWithADripOneTileBelowHerThatFollowsHer)
{
    WetGal* gal = galAt(20.0f);
    EXPECT_EQ(gal->getState(), WetGal::kStateWalk);
    EXPECT_EQ(gal->hp, WetGal::kHitPoints);
    EXPECT_FALSE(gal->flipped);
    WaterDrip* drip = gal->liveDrip();
    ASSERT_NE(drip, nullptr);
    EXPECT_EQ(drip->despawns, 0);
    // Moving her moves the drip with her, to the same x and one tile lower.
    gal->setPosition({22.5f, 7.0f});
    EXPECT_EQ(drip->getPosition().x, 22.5f);
    EXPECT_EQ(drip->getPosition().y, 6.0f);
    // Her drip gone (a room's teardown order), she is moved and dies without touching it.
    delete drip;
    gal->setPosition({23.0f, 7.0f});
    EXPECT_EQ(gal->liveDrip(), nullptr);
    delete gal;
}

TEST_F(WetGalTest, InIdleSheRetractsBeyond6AtOnceAndAtTheWaitsEndFrom5Point5)
{
    struct Case
    {
        float d;
        int32_t atOnce;
        int32_t afterWait;
    };
    // Beyond 6 she retracts at once, while 6.0 waits. At the wait's end she attacks only when the
    // heroine is under 5.5 away; at 5.5 exactly she still retracts.
    for (const Case& c : {Case{6.01f, WetGal::kStateRetract, WetGal::kStateRetract},
                          Case{6.0f, WetGal::kStateIdle, WetGal::kStateRetract},
                          Case{5.5f, WetGal::kStateIdle, WetGal::kStateRetract},
                          Case{5.49f, WetGal::kStateIdle, WetGal::kStateAttack}})
    {
        SCOPED_TRACE(c.d);
        placeHeroine(20.0f + c.d, kFloorY);
        WetGal* gal = galAt(20.0f);
        gal->setState(WetGal::kStateIdle, true);
        holdAt(gal, 20.0f, kFloorY);
        frame(2);
        EXPECT_EQ(gal->getState(), c.atOnce);
        if (c.atOnce == WetGal::kStateIdle)
        {
            EXPECT_EQ(framesUntil(100, [&] { return gal->getState() != WetGal::kStateIdle; }), 74 - 1);
            EXPECT_EQ(gal->getState(), c.afterWait);
        }
        // The room is cleared between cases so each gal starts alone.
        clearRoom();
    }
}

TEST_F(WetGalTest, ARetractRollingZeroWalksOnKeepingTheGushOfAHurt)
{
    placeHeroine(40.0f, kFloorY);
    ceilingAt(4.0f);
    WetGal* gal = galAt(20.0f);
    gal->receiveHit(heroineHit(1));
    frame();
    ASSERT_EQ(gal->getState(), WetGal::kStateHurt);
    WaterDrip* gush = gal->liveDrip();
    ASSERT_NE(gush, nullptr);
    // Her hurt gives her a gushing drip with a spawn rate of 1, and that drip is the one she must
    // still have after walking on.
    EXPECT_EQ(gush->spawnRate, 1);
    ASSERT_LT(framesUntilState(gal, WetGal::kStateRetract, 100), 100);
    frame();
    EXPECT_FALSE(gal->isInHitList()) << "no hits from a retract to the next idle";
    // A roll of 0 sends her walking on and leaves her upright.
    ASSERT_LT(retractEndsRolling(gal, 0), 200);
    EXPECT_EQ(gal->getState(), WetGal::kStateWalk);
    frame();
    EXPECT_EQ(gal->liveDrip(), gush);
    EXPECT_FALSE(gal->flipped);
}

TEST_F(WetGalTest, TheScansFindSurfacesWithinReachOnly)
{
    struct Case
    {
        int32_t row;
        float found;
    };
    // From y 5.5, half a tile over the floor, up by half tiles: row 15 is met at 9.5.
    for (const Case& c : {Case{9, 9.0f}, Case{15, 15.0f}, Case{16, WetGal::kNoSurface}})
    {
        SCOPED_TRACE(c.row);
        WetGal* gal = galAt(20.0f);
        holdAt(gal, 20.0f, 5.5f);
        // A one-way ledge counts as a surface.
        fillCells(*map, 20, 21, c.row, c.row + 1, 7);
        EXPECT_EQ(gal->findCeilingY(), c.found);
        fillCells(*map, 20, 21, c.row, c.row + 1, 0);
        delete gal;
    }
    // Downward from a ceiling: the floor's top row 4.5 below; nothing within 9.5 over a pit.
    WetGal* gal = galAt(20.0f);
    holdAt(gal, 20.0f, 9.0f);
    EXPECT_EQ(gal->findFloorY(), 4.5f);
    // Clearing rows 0 to 4 under her column leaves a pit, so the scan down finds nothing.
    fillCells(*map, 20, 21, 0, 5, 0);
    EXPECT_EQ(gal->findFloorY(), WetGal::kNoSurface);
}

TEST_F(WetGalTest, SheTravelsToTheCeilingAndBackLandingUpsideDownThenUpright)
{
    placeHeroine(50.0f, kFloorY);
    ceilingAt(4.0f);
    WetGal* gal = galAt(20.0f);
    gal->setState(WetGal::kStateRetract, true);
    // With a ceiling in reach, a roll of 1 makes her drop to it, flipped.
    ASSERT_LT(retractEndsRolling(gal, 1), 200);
    EXPECT_EQ(gal->getState(), WetGal::kStateDrop);
    EXPECT_TRUE(gal->flipped);
    EXPECT_NEAR(gal->ceilingY, kFloorY + 4.0f, 0.0625f);
    ASSERT_LT(framesUntilState(gal, WetGal::kStateLand, 100), 100);
    frame();
    EXPECT_NEAR(gal->getPosition().y, gal->ceilingY, 0.0625f) << "hanging under the ceiling";
    EXPECT_EQ(gal->gravity, 0.0f);
    EXPECT_EQ(soundCount("attack_bubble"), 1u);
    ASSERT_LT(framesUntilState(gal, WetGal::kStateRetract, 200), 200);
    // From the ceiling, the same roll brings her back down, upright, landing on the floor with
    // world gravity restored.
    ASSERT_LT(retractEndsRolling(gal, 1), 200);
    EXPECT_EQ(gal->getState(), WetGal::kStateDrop);
    EXPECT_FALSE(gal->flipped);
    ASSERT_LT(framesUntilState(gal, WetGal::kStateLand, 200), 200);
    frame(3);
    EXPECT_EQ(gal->getPosition().y, kFloorY) << "on the floor again";
    EXPECT_EQ(gal->gravity, world->getGravity());
}

TEST_F(WetGalTest, ALandingClipOverWithinFourTicksGivesNoSlide)
{
    // The landing clip of 8 frames at 7 a tick is over in 2 ticks.
    placeHeroine(50.0f, kFloorY);
    WetGal* gal = galAt(20.0f);
    gal->setState(WetGal::kStateLand, true);
    float fastest = 0.0f;
    framesUntil(20, [&] {
        fastest = std::max(fastest, std::fabs(gal->getVelocityX()));
        return gal->getState() == WetGal::kStateIdle;
    });
    EXPECT_EQ(gal->getState(), WetGal::kStateIdle);
    // A landing clip that ends this soon leaves her with no x speed at any tick before idle.
    EXPECT_EQ(fastest, 0.0f);
}

TEST_F(WetGalTest, SheTurnsTowardTheHeroineOnlyOnceHerCooldownIsOver)
{
    // On the floor she walks against her facing: facing the heroine she walks away.
    placeHeroine(10.0f, kFloorY);
    WetGal* gal = galAt(30.0f);
    gal->setFacing(-1.0f);
    // A cooldown of 2 holds her facing for one tick. On the second tick she turns to face the
    // heroine and the cooldown is reset.
    gal->turnCooldown = 2;
    frame();
    EXPECT_GT(gal->getVelocityX(), 0.0f) << "away from her";
    EXPECT_EQ(gal->getFacing(), -1.0f);
    frame();
    EXPECT_EQ(gal->getFacing(), 1.0f);
    EXPECT_EQ(gal->turnCooldown, WetGal::kTurnCooldown);
    // At the room's wall behind her she turns and waits 150.
    wallAt(33);
    gal->setPosition({32.0f, kFloorY});
    gal->setFacing(-1.0f);
    frame();
    EXPECT_EQ(gal->getFacing(), 1.0f);
    EXPECT_EQ(gal->turnCooldown, WetGal::kEdgeTurnCooldown);
}

TEST_F(WetGalTest, OnACeilingSheDiesIntoAnUpsideDownSplash)
{
    placeHeroine(50.0f, kFloorY);
    WetGal* gal = galAt(20.0f);
    gal->flipped = true;
    gal->receiveHit(heroineHit(40));
    ASSERT_LT(framesUntil(60, [&] { return !alive(gal); }), 60);
    const std::vector<EffectPlayer*> splashes = objectsOf<EffectPlayer>();
    ASSERT_EQ(splashes.size(), 1u);
    // The splash is rotated by half a turn, the float value of pi.
    EXPECT_FLOAT_EQ(splashes[0]->getRotation(), 3.14159274f);
    EXPECT_EQ(soundCount("player_splash_water"), 1u);
}
