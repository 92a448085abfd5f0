// A fresh world of a named level with its main layer, in place of a test's world: for
// the objects that behave apart in some levels.
#pragma once

#include "game/world/Plane.h"
#include "game/world/World.h"

#include <memory>
#include <string>

namespace effects_test
{

// Deletes the old world (and every object in it) and makes the level's; main is its
// main layer.
inline void openLevelWorld(std::unique_ptr<World>& world, Plane*& main, const char* level)
{
    world.reset();
    world = std::make_unique<World>(nullptr, std::string(level) + ".kxlb", level, nullptr);
    world->setPlaneAt(World::kMainPlane, std::make_unique<Plane>(world.get(), World::kMainPlane));
    main = world->getMainPlane();
}

} // namespace effects_test
