// A room for the platform tests: an empty collision map on the main layer, sound
// through the recording audio port, the world's path table filled by the test, and
// anims whose every frame carries the boxes a test gives.
#pragma once

#include "game/app/Global.h"
#include "game/world/AutoStart.h"
#include "game/world/PlatformManager.h"
#include "tests/game/sound/FakeAudio.h"
#include "tests/game/world/EntityFixture.h"
#include "tools/datakit/AnimCollisionWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform_test
{

using Position = Zentrel::Render::Vec2;
using entity_test::box;

// One node of a path the test lays: where, and the anchor (-1: the node as it is).
struct Node
{
    float x, y;
    int32_t anchor = PlatformPath::kAnchorUnset;
};

class PlatformTest : public entity_test::EntityTest
{
protected:
    PlatformTest()
    {
        SndSetup setup;
        setup.audio = &audio;
        setup.mixTable = sound_test::makeMixTable({});
        Snd::init(setup);
        TilemapHolder holder;
        holder.tilemap = Tilemap::create(60, 30);
        main->setTilemap(holder);
        map = main->getTilemap();
    }
    ~PlatformTest() override
    {
        world.reset();
        Snd::shutdown();
    }

    // An anim of one looping clip per name, each one frame, with box 0 and box 2 in
    // every frame (pixels, 16 to a tile).
    void writeAnim(const std::string& file, const std::vector<std::string>& clips, datakit::CollisionBox body,
                   datakit::CollisionBox box2)
    {
        std::vector<datakit::AnimClip> animClips;
        std::vector<datakit::CollisionClip> collision;
        datakit::CollisionFrame frame{};
        frame[0] = body;
        frame[2] = box2;
        for (uint32_t i = 0; i < clips.size(); ++i)
        {
            animClips.push_back({clips[i], i, i + 1});
            collision.push_back({clips[i], {frame}, 0});
        }
        write(file, entity_test::anim(uint32_t(clips.size()), animClips));
        write(file.substr(0, file.size() - 4) + "kxab", datakit::writeAnimCollision(collision));
    }

    // The world's path table: one path per list.
    void setPaths(const std::vector<std::vector<Node>>& paths)
    {
        PlatformManager& table = world->getPlatformManager();
        std::vector<int32_t> counts;
        for (const std::vector<Node>& path : paths)
            counts.push_back(int32_t(path.size()));
        table.allocatePaths(counts);
        for (size_t p = 0; p < paths.size(); ++p)
            for (size_t n = 0; n < paths[p].size(); ++n)
                table.setPathNode(int32_t(p), int32_t(n), {paths[p][n].x, paths[p][n].y}, paths[p][n].anchor);
    }

    // A record of the type at (x, y) with the path parameters: path, ease distance in
    // tiles, speed in pixels per tick, mode and switch.
    AutoStart& record(int32_t type, float x, float y, uint8_t path, uint8_t ease, uint8_t pixelsPerTick,
                      uint16_t mode = 0, uint16_t switchId = 0)
    {
        AutoStart& r = AutoStart::create(*world, type, x, y, World::kMainPlane, false);
        r.p0 = path;
        r.p1 = ease;
        r.p2 = pixelsPerTick;
        r.p3 = mode;
        r.p4 = switchId;
        return r;
    }

    // One frame: every object moves by its velocity, then its own tick runs.
    void frame(int n = 1)
    {
        for (int i = 0; i < n; ++i)
        {
            world->getProcess()->run();
            world->deleteKilledObjects();
            Global::incrementFrameCount();
        }
    }

    // The voices started of the named wave.
    size_t soundCount(const std::string& sound) const
    {
        size_t n = 0;
        for (uint32_t handle : audio.playOrder)
            if (audio.voices.at(handle).wave.rfind(sound + ".", 0) == 0)
                ++n;
        return n;
    }

    sound_test::FakeAudio audio;
    Tilemap* map = nullptr;
};

} // namespace platform_test
