// A world with its main layer for the effect tests, stepped frame by frame as the
// room loop does: the update list, then the deletion of what was killed.
#pragma once

#include "engine/Core/Random.h"
#include "engine/render/Camera2.h"
#include "game/app/Global.h"
#include "game/effects/ParticleEffect.h"
#include "tests/game/world/EntityFixture.h"

#include <gtest/gtest.h>

namespace effects_test
{

class EffectsTest : public entity_test::EntityTest
{
protected:
    EffectsTest() { Zentrel::seedRandom(7); }

    // Runs the world's update list n times, deleting the killed objects after each.
    void step(int n = 1)
    {
        for (int i = 0; i < n; ++i)
        {
            world->getProcess()->run();
            world->deleteKilledObjects();
            Global::incrementFrameCount();
        }
    }

    bool alive(Object* object) const { return world->isObjectAlive(object) != nullptr; }

    // Draws the effect's particles into a fresh frame of its renderer; the quads of
    // the one batch, or 0 when nothing was drawn.
    static uint32_t drawnQuads(ParticleEffectBase& effect)
    {
        Zentrel::Magic::ParticleRenderer& r = effect.getRenderer();
        r.endFrame();
        effect.drawParticles(Zentrel::Render::Camera2());
        if (r.getBatches().empty())
            return 0;
        EXPECT_EQ(r.getBatches().size(), 1u);
        return r.getBatches()[0].quadCount;
    }

    // Fills the game-wide particle count up to n.
    static void setParticleCount(int32_t n)
    {
        while (Global::getParticleCount() < n)
            Global::incrementParticleCount();
        while (Global::getParticleCount() > n)
            Global::decrementParticleCount();
    }
};

} // namespace effects_test
