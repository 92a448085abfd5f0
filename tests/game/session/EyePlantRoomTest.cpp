// The eye plant's arena of the bosses' wing, played in the real room loop with the
// island's own files: the plant wakes as she arrives, drops from the ceiling to its
// spawn point, shows its title and starts the fight with its beam, while its switches,
// platforms and markers are where the fight needs them.
#include "game/bosses/EyePlant.h"
#include "game/bosses/EyePlantLaser.h"
#include "game/bosses/EyePlantPlatform.h"
#include "game/bosses/EyePlantSwitch.h"
#include "game/world/LevelRecords.h"
#include "game/app/GameControls.h"
#include "game/player/TavessaIds.h"
#include "tests/game/session/ArenaRoomFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

constexpr const char* kEyePlantRoomLevel = "LHI_EYEPLANT";

class EyePlantRoomTest : public session_test::ArenaRoomTest
{
protected:
    EyePlantRoomTest() : ArenaRoomTest(kEyePlantRoomLevel) {}

    void SetUp() override
    {
        ArenaRoomTest::SetUp();
        writeSampleRoom("LAB_PV_BOSS2");
        writeDrippedSlimes();
    }

    int jumpHold = 0;
    uint32_t jumpSteer = 0;

    uint32_t jump(uint32_t steer, int hold = 10)
    {
        jumpHold = hold;
        jumpSteer = steer;
        return GameControls::PadA | steer;
    }

    // The freed eye: clear of it in the middle of the floor while it hops; in front of
    // it while it bounces on the spot, whipping; ducked under its beam, whipping still.
    uint32_t eyeKeys(World& world, EyePlant& eye, int frame)
    {
        Tavessa& her = *world.getPlayer();
        const float x = her.getPosition().x;
        const float ex = eye.getPosition().x;
        const int32_t s = eye.getState();
        if (s == EyePlant::kStateEyeBounces || s == EyePlant::kStateEyeLaser)
        {
            const float spot = ex + eye.getFacing() * 2.0f;
            if (std::fabs(spot - x) > 0.4f)
                return walkTo(her, spot);
            if (her.getFacing() * (ex - x) < 0.0f)
                return ex > x ? GameControls::PadRight : GameControls::PadLeft;
            const uint32_t duck = s == EyePlant::kStateEyeLaser ? uint32_t(GameControls::PadDown) : 0u;
            return duck | (frame % 2 == 0 ? uint32_t(GameControls::PadX) : 0u);
        }
        if (eye.getPosition().y < 7.0f && std::fabs(ex - x) < 3.0f)
            return ex > x ? GameControls::PadLeft : GameControls::PadRight;
        return walkTo(her, 14.5f);
    }

    // The tower of ledges by the wall on the side of x: its middle.
    static float towerX(float x) { return x < 14.5f ? 3.5f : 25.5f; }

    uint32_t plantKeys(World& world, EyePlant& plant, int frame)
    {
        Tavessa& her = *world.getPlayer();
        const float x = her.getPosition().x;
        const float feet = her.getPosition().y - 1.0f;
        if (jumpHold > 0)
        {
            --jumpHold;
            return GameControls::PadA | jumpSteer;
        }
        if (!her.isOnGround())
            return jumpSteer;
        jumpSteer = 0;
        if (plant.eyeFreed)
            return eyeKeys(world, plant, frame);
        // A raised platform: onto it from the long ledge at its height, and blows at the
        // eye from its inner edge.
        for (EyePlantPlatform* platform : {plant.platform1, plant.platform2})
        {
            if (!platform || !world.isObjectAlive(platform) || !platform->raising)
                continue;
            const float px = platform->getPosition().x;
            const float dir = px < 14.5f ? 1.0f : -1.0f;
            const bool onIt = std::fabs(x - px) < 1.7f && std::fabs(feet - platform->getPosition().y) < 0.3f;
            if (onIt)
            {
                const float edge = px + dir * 1.0f;
                if (std::fabs(edge - x) > 0.3f)
                    return walkTo(her, edge);
                if (her.getFacing() * dir < 0.0f)
                    return dir > 0.0f ? GameControls::PadRight : GameControls::PadLeft;
                Rect eye;
                plant.getCollisionBox(eye, 3);
                return eye.hasArea() && frame % 2 == 0 ? uint32_t(GameControls::PadX) : 0u;
            }
            const float tower = towerX(px);
            const float ledgeEnd = px - dir * 2.3f;
            if (feet > 10.5f && (x - 14.5f) * dir < 0.0f)
            {
                // On the long ledge or above it: toward the platform, waiting at the
                // ledge's end until the platform is up.
                if (feet < 11.5f && !platform->atTop && std::fabs(x - ledgeEnd) < 0.4f)
                    return 0;
                return walkTo(her, platform->atTop ? px : ledgeEnd);
            }
            if (std::fabs(x - tower) > 0.5f)
                return walkTo(her, tower);
            return jump(0);
        }
        // The open wall eye: up its tower to the ledge from which a blow reaches it.
        for (EyePlantSwitch* eyeSwitch : {plant.switch1, plant.switch2})
        {
            if (!eyeSwitch || !world.isObjectAlive(eyeSwitch))
                continue;
            const int32_t st = eyeSwitch->getState();
            if (st != EyePlantSwitch::kStateOpen && st != EyePlantSwitch::kStateAppearing)
                continue;
            const float tower = towerX(eyeSwitch->getPosition().x);
            const float ledge = eyeSwitch->getPosition().y > 20.0f ? 21.0f : 15.0f;
            if (std::fabs(x - tower) > 0.5f)
                return walkTo(her, tower);
            if (feet < ledge - 0.5f)
                return jump(0);
            const float wall = tower < 14.5f ? -1.0f : 1.0f;
            if (her.getFacing() * wall < 0.0f)
                return wall > 0.0f ? GameControls::PadRight : GameControls::PadLeft;
            return st == EyePlantSwitch::kStateOpen && frame % 2 == 0 ? uint32_t(GameControls::PadX) : 0u;
        }
        return 0;
    }
};

} // namespace

TEST_F(EyePlantRoomTest, ThePlantDropsInShowsItsTitleAndFiresItsBeam)
{
    EyePlant* plant = nullptr;
    float highest = 0.0f;
    float restY = 0.0f;
    bool sealed = false;
    bool titled = false;
    int fightFrame = 0;
    int firingFrame = 0;
    bool switchesInWalls = false;
    bool platformsOnMarkers = false;
    bool sparkLinesOnFaces = false;
    script = [&](World& world, int frame) {
        if (!plant)
        {
            const auto plants = all<EyePlant>(world);
            if (!plants.empty())
                plant = plants[0];
        }
        if (plant && world.isObjectAlive(plant))
        {
            highest = std::max(highest, plant->getPosition().y);
            sealed = sealed || world.isArenaLocked();
            titled = titled || plant->getState() == Boss::kStageTitle;
            if (fightFrame == 0 && plant->getState() == EyePlant::kStateLaser)
            {
                fightFrame = frame;
                restY = plant->getPosition().y;
                const Tilemap& map = *world.getMainPlane()->getTilemap();
                switchesInWalls = map.getTile(1, 18) != 0 && map.getTile(28, 18) != 0 &&
                                  plant->switch1->getPosition().x == 3.0f && plant->switch2->getPosition().x == 26.0f;
                platformsOnMarkers = plant->platform1->getPosition().x == world.levelMarkers[6].x &&
                                     plant->platform2->getPosition().x == world.levelMarkers[7].x;
                // The beam's sparks land a tile in from rect 0's sides and bottom: there
                // the walls' and the floor's faces must be (row 9 lies between two ledges).
                if (const LevelRect* room = world.findRect(0))
                {
                    const int left = int(room->left) + 1;
                    const int right = int(room->right) - 1;
                    const int floor = int(room->bottom) + 1;
                    sparkLinesOnFaces = map.getTile(left - 1, 9) != 0 && map.getTile(left, 9) == 0 &&
                                        map.getTile(right, 9) != 0 && map.getTile(right - 1, 9) == 0 &&
                                        map.getTile(14, floor - 1) != 0 && map.getTile(14, floor) == 0;
                }
            }
            if (firingFrame == 0 && plant->laser && plant->laser->isFiring())
                firingFrame = frame;
        }
        if (firingFrame != 0 || frame == 1500)
            world.creditsRequested = 1;
    };
    play(kEyePlantRoomLevel);
    ASSERT_NE(plant, nullptr) << "the plant is placed";
    EXPECT_TRUE(sealed) << "the arena's walls are up";
    EXPECT_GE(highest, restY + 9.9f) << "it started ten tiles up";
    EXPECT_TRUE(titled);
    ASSERT_GT(fightFrame, 160) << "the descent takes 160 ticks";
    EXPECT_TRUE(switchesInWalls);
    EXPECT_TRUE(platformsOnMarkers);
    EXPECT_TRUE(sparkLinesOnFaces);
    EXPECT_GT(firingFrame, fightFrame + 130) << "it aims, then charges its beam";
}

TEST_F(EyePlantRoomTest, APlayerWinsWithTheKeysAloneFromTheLedgesAndThePlatforms)
{
    // From the hall's door, the keys only (no call hurts the plant or moves her): up the
    // ledges to the wall eye that opens, onto the platform it raises, blows at the plant's
    // eye until the body dies; then the freed eye, until its exit warp takes her on.
    Zentrel::seedRandom(7);
    maxWorldUpdates = 8000;
    int switchesStruck = 0;
    int rides = 0;
    bool freed = false;
    int lowestHealth = 8;
    bool defeated = false;
    bool wasOnPlatform = false;
    int hits = 0;
    int shownHits = 0;
    int16_t lastHp = EyePlant::kPlantHitPoints;
    script = [&](World& world, int frame) {
        if (world.getLevelName() == "LAB_PV_BOSS2")
        {
            world.creditsRequested = 1;
            return;
        }
        const auto plants = all<EyePlant>(world);
        if (plants.empty())
            return;
        EyePlant& plant = *plants[0];
        Tavessa& her = heroineOf(world);
        lowestHealth = std::min(lowestHealth, int(playerOf(world).getHealth()));
        // A blow shows: it blinks white (its number rises over it).
        if (plant.getHp() < lastHp && plant.getState() != EyePlant::kStateBodyDestroyed)
        {
            ++hits;
            if (plant.damageBlinkTicks > 0 && world.getFloatingNumberCount() > 0)
                ++shownHits;
        }
        lastHp = plant.getHp();
        freed = freed || plant.eyeFreed;
        defeated = defeated || plant.getState() == Boss::kStageDefeated;
        bool onPlatform = false;
        for (EyePlantSwitch* eyeSwitch : {plant.switch1, plant.switch2})
            if (eyeSwitch && world.isObjectAlive(eyeSwitch) && eyeSwitch->getState() == EyePlantSwitch::kStateClosed &&
                eyeSwitch->getStateTicks() == 0)
                ++switchesStruck;
        for (EyePlantPlatform* platform : {plant.platform1, plant.platform2})
            onPlatform = onPlatform || (platform && world.isObjectAlive(platform) && platform->atTop &&
                                        her.isOnGround() &&
                                        std::fabs(her.getPosition().y - 1.0f - platform->getPosition().y) < 0.3f);
        if (onPlatform && !wasOnPlatform)
            ++rides;
        wasOnPlatform = onPlatform;
        const int32_t state = plant.getState();
        if (state == EyePlant::kStateFightStart || state >= EyePlant::kStateClose)
            input.pad = plantKeys(world, plant, frame);
    };
    play(kEyePlantRoomLevel, 1);
    EXPECT_GE(switchesStruck, 1) << "she struck a wall eye from the ledges";
    EXPECT_GE(rides, 1) << "and rode the platform it raised";
    EXPECT_TRUE(freed) << "the plant's body died";
    EXPECT_GE(hits, (EyePlant::kEyeHitPoints) / 5) << "the freed eye took five hit points a blow";
    EXPECT_EQ(shownHits, hits) << "every blow showed";
    EXPECT_GT(lowestHealth, 0);
    EXPECT_TRUE(defeated);
    EXPECT_EQ(levels.back(), "LAB_PV_BOSS2") << "its exit warp took her on";
}
