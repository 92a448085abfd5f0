// Helpers of the cellar enemies' tests: a stone floor under y = 4, the heroine far
// away unless a test brings her near, and the anims of the slime, the skeleton and the
// rat with every clip they ask for (box 3 on every frame, where drops and bones start).
#pragma once

#include "game/enemies/EnemyRegistry.h"
#include "game/world/AutoStart.h"
#include "game/world/GameCamera.h"
#include "tests/game/enemies/DuneFixture.h"

#include <cstring>
#include <memory>

namespace cellar_test
{

class CellarTest : public dune_test::DuneTest
{
protected:
    static constexpr datakit::CollisionBox kBody{-8, 8, 16, 0};
    static constexpr datakit::CollisionBox kHand{4, 8, 24, 20};

    CellarTest()
    {
        writeMuzzleAnim("Slime.anim",
                        {{"Idle", 4}, {"Walk", 4}, {"Die", 4}, {"GetHit", 2}, {"Turn", 2}, {"Boil", 6},
                         {"Fall", 2}, {"Land", 2}},
                        kBody, kHand);
        writeMuzzleAnim("Skeleton.anim",
                        {{"Idle", 4}, {"Walk", 4}, {"Die", 4}, {"GetHit", 2}, {"Turn", 2}, {"Ready", 2},
                         {"Hold", 2}, {"Throw", 2}},
                        kBody, kHand);
        writeMuzzleAnim("enemy_Rat.anim", {{"Idle", 4}, {"Die", 4}, {"Walk", 4}, {"Turn", 2}}, kBody, {});
        writeAnim("Slime_Particle.anim", {{"Idle", 2}}, {box(-2, 2, 2, -2), box(-2, 2, 2, -2), {}});
        writeAnim("Skeleton_Bone.anim", {{"Idle", 2}}, {box(-2, 2, 2, -2), box(-2, 2, 2, -2), box(-2, 2, 2, -2)});
        // No tunables left over from an earlier test.
        loadConfig("\n");
        layFloor();
        placeHeroine(50.0f, 4.0f);
    }

    // The camera follows the heroine: what is near her is on screen.
    void addCamera()
    {
        camera = std::make_unique<GameCamera>(world.get(), heroine, 0.0f, 0.0f, 60.0f, 30.0f);
        world->setCamera(camera.get());
    }

    static void loadConfig(const char* cfg) { Global::loadConfigText(cfg, std::strlen(cfg)); }

    // One enemy from a placement record, as the room loader makes it.
    template <typename T>
    T* spawnFromRecord(int16_t type, float x, float y)
    {
        registerEnemyCreators();
        AutoStart& record = AutoStart::create(*world, type, x, y, World::kMainPlane, false);
        record.spawn();
        return dynamic_cast<T*>(record.entity);
    }

    std::unique_ptr<GameCamera> camera;
};

} // namespace cellar_test
