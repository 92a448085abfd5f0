// A world with its main layer over a temporary resource directory that holds the
// heroine's files and the particle textures of the sample set, and the anim and
// collision files the entity tests play.
#pragma once

#include "engine/Core/Environment.h"
#include "game/app/Global.h"
#include "game/world/World.h"
#include "tests/engine/Core/ResourceTestSupport.h"
#include "tests/support/sample/RunWideFiles.h"
#include "tools/datakit/AnimCollisionWriter.h"
#include "tools/datakit/AnimWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace entity_test
{

// An anim of frameCount frames (each a 16 x 16 pixel square) with the clips.
inline datakit::Bytes anim(uint32_t frameCount, const std::vector<datakit::AnimClip>& clips)
{
    datakit::AnimDesc desc;
    desc.pages = {datakit::solidPage(4, datakit::kFormatRgba8, datakit::Rgba{200, 100, 50, 255})};
    desc.meshes = {datakit::wholePageMesh(16, 16)};
    desc.frames.assign(frameCount, datakit::AnimFrame{0, 8, 8});
    desc.clips = clips;
    return datakit::writeAnim(desc);
}

// A box in pixels: left, right, top, bottom.
inline datakit::CollisionBox box(int16_t left, int16_t right, int16_t top, int16_t bottom)
{
    return {left, right, top, bottom};
}

class EntityTest : public ::testing::Test
{
protected:
    EntityTest()
    {
        Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", dir.path().c_str());
        // Whoever makes a heroine or a particle effect finds their files, as in a room.
        sample_test::writeHeroineFiles(dir.path());
        sample_test::writeParticleTextures(dir.path());
        Global::create();
        world = std::make_unique<World>(nullptr, "Harbour.kxlb", "Harbour", nullptr);
        world->setPlaneAt(World::kMainPlane, std::make_unique<Plane>(world.get(), World::kMainPlane));
        main = world->getMainPlane();
    }
    ~EntityTest() override
    {
        world.reset();
        Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", nullptr);
    }

    void write(const std::string& name, const datakit::Bytes& bytes) { dir.write(name, bytes); }

    resource_test::TempDir dir;
    std::unique_ptr<World> world;
    Plane* main = nullptr;
};

} // namespace entity_test
