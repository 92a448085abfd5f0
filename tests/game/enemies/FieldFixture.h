// Helpers of the field enemies' tests: the dune room (floor, muzzle anims), a camera
// around the heroine (summons are removed off screen) and a list of live objects of
// one class.
#pragma once

#include "game/world/GameCamera.h"
#include "tests/game/enemies/DuneFixture.h"

#include <memory>
#include <vector>

namespace field_test
{

class FieldTest : public dune_test::DuneTest
{
protected:
    void addCamera()
    {
        camera = std::make_unique<GameCamera>(world.get(), heroine, 0.0f, 0.0f, 60.0f, 30.0f);
        world->setCamera(camera.get());
    }

    template <typename T>
    std::vector<T*> all() const
    {
        std::vector<T*> out;
        for (Drawable* d = world->getFirstDrawable(); d; d = d->getDrawableNext())
            if (auto* t = dynamic_cast<T*>(d))
                out.push_back(t);
        return out;
    }

    std::unique_ptr<GameCamera> camera;
};

} // namespace field_test
