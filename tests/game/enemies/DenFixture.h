// Helpers of the den enemies' tests: a stone floor below y = 4, a camera that follows
// the heroine (so bodies near her are on screen), and short config loading.
#pragma once

#include "game/world/GameCamera.h"
#include "tests/game/enemies/DuneFixture.h"

#include <cstring>
#include <memory>

namespace den_test
{

class DenTest : public dune_test::DuneTest
{
protected:
    DenTest()
    {
        loadConfig(""); // every tunable at its default unless a test sets it
        layFloor();
        writeAnim("PopcornExplosion.anim", {{"Idle", 4}}, {});
        for (int i = 1; i <= 5; ++i)
            writeAnim("Bone_Bits" + std::to_string(i) + ".anim", {{"Idle", 1}}, {});
    }

    static void loadConfig(const char* cfg) { Global::loadConfigText(cfg, std::strlen(cfg)); }

    // The heroine at (x, y) with the camera following her (25 x 14 tiles around her),
    // sounds heard where she stands.
    void placeWatchedHeroine(float x, float y)
    {
        placeHeroine(x, y);
        listener.x = x;
        listener.y = y;
        camera = std::make_unique<GameCamera>(world.get(), heroine, 0.0f, 0.0f, 60.0f, 30.0f);
        world->setCamera(camera.get());
    }

    // A fresh room with an empty 60 x 30 map and no heroine.
    void freshRoom()
    {
        world.reset();
        heroine = nullptr;
        camera.reset();
        world = std::make_unique<World>(nullptr, "Den.kxlb", "Den", nullptr);
        world->setPlaneAt(World::kMainPlane, std::make_unique<Plane>(world.get(), World::kMainPlane));
        main = world->getMainPlane();
        map = &makeMap(60, 30);
    }

    int framesUntilState(Collidable* c, int32_t state, int limit = 400)
    {
        return framesUntil(limit, [&] { return c->getState() == state; });
    }

    std::unique_ptr<GameCamera> camera;
};

} // namespace den_test
