// The room of the soldier tests: the shooters' room with a camera that can be set on
// the heroine (what stands near her is on screen) and tunables from text.
#pragma once

#include "game/app/LootTable.h"
#include "game/world/GameCamera.h"
#include "tests/game/enemies/ShooterFixture.h"

#include <cstring>
#include <memory>

namespace enemy_test
{

class SoldierTest : public ShooterTest
{
protected:
    ~SoldierTest() override
    {
        world->setCamera(nullptr);
        LootTable::unloadAll();
    }

    void addCamera()
    {
        camera = std::make_unique<GameCamera>(world.get(), heroine, 0.0f, 0.0f, 60.0f, 30.0f);
        world->setCamera(camera.get());
    }

    static void loadConfig(const char* cfg) { Global::loadConfigText(cfg, std::strlen(cfg)); }

    std::unique_ptr<GameCamera> camera;
};

} // namespace enemy_test
