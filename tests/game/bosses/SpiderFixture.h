// A room for the spider and its brood: a floor at y 3, the arena's seven markers along
// it, the spider hanging 11 tiles above marker 1, its 34-node puppet whose every
// sequence has 12 keys of 2 ticks, and the anims of the eggs, the fireball and the
// plumes. Unlocked achievements are recorded.
#pragma once

#include "game/bosses/SpiderBoss.h"
#include "game/world/GameCamera.h"
#include "game/world/MultiAnim.h"
#include "game/world/TileCodes.h"
#include "tests/game/app/RecordingAchievements.h"
#include "tests/game/enemies/EnemyFixture.h"
#include "tools/datakit/MultiAnimWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace boss_test
{

constexpr float kSpiderFloorY = 3.0f;

class TestSpider : public SpiderBoss
{
public:
    TestSpider(Plane* plane, float x, float y, AutoStart* record = nullptr) : SpiderBoss(plane, x, y, record) {}
    using SpiderBoss::tick;
};

class SpiderTest : public enemy_test::EnemyTest
{
protected:
    static constexpr float kMarkerX[7] = {4.0f, 20.0f, 36.0f, 10.0f, 15.0f, 25.0f, 30.0f};

    SpiderTest()
    {
        Achievements::setStore(&achievements);
        fillCells(*map, 0, 60, 0, 3, kTile_Block);
        for (size_t i = 0; i < 7; ++i)
            world->levelMarkers[i] = {kMarkerX[i], kSpiderFloorY};
        // The wave's bounds a tile above the floor: a fireball bursts there before it
        // meets the floor.
        world->levelMarkers[0].y = world->levelMarkers[2].y = kSpiderFloorY + 1.0f;
        datakit::MultiAnimDesc desc;
        std::vector<datakit::MultiAnimPose> pose(SpiderBoss::kNodeCount);
        for (size_t n = 0; n < pose.size(); ++n)
            desc.nodes.push_back("node" + std::to_string(n));
        desc.frames = {pose};
        for (const char* name :
             {"SLOW_IDLE", "IDLE", "GET_HIT", "DEATH", "SKITTER", "ANTICIPATE1", "ANTICIPATE2", "UNFOLD", "FIRE"})
            desc.sequences.push_back({name, std::vector<datakit::MultiAnimKey>(12, {2, 0}), datakit::kMultiAnimEnd});
        write("SpiderBoss.bmanm", datakit::writeMultiAnim(desc));
        writeAnim("SpiderBoss.anim", {{"Body", uint32_t(SpiderBoss::kNodeCount)}},
                  {box(-16, 16, 16, -16), box(-16, 16, 16, -16), box(-16, 16, 16, -16)});
        writeAnim("SpiderBossMinion.anim",
                  {{"egg", 2}, {"die", 2}, {"walk", 2}, {"fall", 2}, {"idle", 2}, {"hatch", 4}, {"eggdie", 2},
                   {"falldie", 2}},
                  {box(-6, 6, 10, 0), box(-6, 6, 10, 0), box(-6, 6, 10, 0)});
        writeAnim("SpiderBoss_Bullet.anim", {{"Idle", 2}}, {box(-6, 6, 6, -6), box(-6, 6, 6, -6), {}});
        writeAnim("FirePlume.anim", {{"Start", 4}, {"Loop", 3}, {"End", 2}},
                  {box(-8, 8, 32, 0), box(-8, 8, 32, 0), {}});
        for (const char* effect : {"PopcornExplosion.anim", "bossExplosion.anim"})
            writeAnim(effect, {{"Idle", 4}}, {});
        placeHeroine(kMarkerX[3], kSpiderFloorY);
        camera = std::make_unique<GameCamera>(world.get(), heroine, 0.0f, 0.0f, GameCamera::kViewWidth + 15.0f,
                                              30.0f);
        camera->update();
        world->setCamera(camera.get());
    }
    ~SpiderTest() override { Achievements::setStore(nullptr); }

    TestSpider& spider(AutoStart* record = nullptr)
    {
        boss = new TestSpider(main, kMarkerX[1], kSpiderFloorY + 11.0f, record);
        frame();
        return *boss;
    }

    // The spider's fight state after the frame that enters it.
    void enter(int32_t state)
    {
        boss->setState(state, false);
        frame();
    }

    app_test::RecordingAchievements achievements;
    std::unique_ptr<GameCamera> camera;
    TestSpider* boss = nullptr;
};

} // namespace boss_test
