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

// One frame of a room's objects, n times: every tick in list order, then the deletions.
inline void runFrames(World& world, int n)
{
    for (int i = 0; i < n; ++i)
    {
        world.getProcess()->run();
        world.deleteKilledObjects();
        Global::incrementFrameCount();
    }
}

// A record of the type at (x, y) on the main layer with the parameters p0 to p4.
inline AutoStart& placeRecord(World& world, int32_t type, float x, float y, uint8_t p0, uint8_t p1, uint8_t p2,
                              uint16_t p3, uint16_t p4)
{
    AutoStart& r = AutoStart::create(world, type, x, y, World::kMainPlane, false);
    r.p0 = p0;
    r.p1 = p1;
    r.p2 = p2;
    r.p3 = p3;
    r.p4 = p4;
    return r;
}

// An anim of one looping clip per name, each framesPerClip frames, and its collision
// table with the frame's boxes in every frame (pixels, 16 to a tile); written by the
// writer under the file's name and its collision table's.
template <typename Writer>
void writeFramedAnim(Writer write, const std::string& file, const std::vector<std::string>& clips,
                     const datakit::CollisionFrame& frame, uint32_t framesPerClip = 1)
{
    std::vector<datakit::AnimClip> animClips;
    std::vector<datakit::CollisionClip> collision;
    for (uint32_t i = 0; i < clips.size(); ++i)
    {
        animClips.push_back({clips[i], i * framesPerClip, (i + 1) * framesPerClip});
        collision.push_back({clips[i], std::vector<datakit::CollisionFrame>(framesPerClip, frame), 0});
    }
    write(file, entity_test::anim(uint32_t(clips.size()) * framesPerClip, animClips));
    write(file.substr(0, file.size() - 4) + "kxab", datakit::writeAnimCollision(collision));
}

// The same with box 0 and box 2 in every frame.
template <typename Writer>
void writeBoxedAnim(Writer write, const std::string& file, const std::vector<std::string>& clips,
                    datakit::CollisionBox body, datakit::CollisionBox box2, uint32_t framesPerClip = 1)
{
    datakit::CollisionFrame frame{};
    frame[0] = body;
    frame[2] = box2;
    writeFramedAnim(write, file, clips, frame, framesPerClip);
}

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
        writeBoxedAnim([this](const std::string& name, const datakit::Bytes& bytes) { write(name, bytes); }, file,
                       clips, body, box2);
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
        return placeRecord(*world, type, x, y, path, ease, pixelsPerTick, mode, switchId);
    }

    // One frame: every object moves by its velocity, then its own tick runs.
    void frame(int n = 1) { runFrames(*world, n); }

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
