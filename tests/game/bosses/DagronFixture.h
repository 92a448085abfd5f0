// The dragon's arena for its tests: a 60 x 30 room with a floor three tiles thick, the
// five block markers along it from x 10 to 30, the switch markers at x 6 and 34, the
// heroine standing on the floor under the middle and the dragon made with its home
// 10 tiles above the middle marker. The body's frames 1 (head) and 13 (tail tip)
// carry its boxes.
#pragma once

#include "game/app/Transition.h"
#include "game/bosses/Dagron.h"
#include "game/bosses/DagronBlock.h"
#include "game/bosses/DagronFlamethrower.h"
#include "game/bosses/DagronTrigger.h"
#include "game/world/TileCodes.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dagron_test
{

constexpr float kFloorY = 3.0f;
constexpr float kHomeX = 20.0f;
constexpr float kHomeY = 13.0f;

class DagronTest : public enemy_test::EnemyTest
{
protected:
    explicit DagronTest(bool swappedSwitches = false)
    {
        fillCells(*map, 0, 60, 0, 3, kTile_Block);
        for (size_t i = 0; i < 5; ++i)
            world->levelMarkers[i] = {10.0f + 5.0f * float(i), kFloorY};
        world->levelMarkers[5] = {swappedSwitches ? 34.0f : 6.0f, kFloorY};
        world->levelMarkers[6] = {swappedSwitches ? 6.0f : 34.0f, kFloorY};
        writeBody();
        std::vector<datakit::AnimClip> flames;
        for (uint32_t i = 0; i < 11; ++i)
            flames.push_back({"Flame" + std::to_string(i), i, i + 1});
        flames.push_back({"Idle", 11, 12});
        write("DagronFlames.anim", indexedAnim(12, flames));
        writeAnim("DagronBlock.anim", {{"Idle", 1}, {"Crack", 17}, {"Break", 3}},
                  {box(-22, 22, 22, -22), {}, {}});
        writeAnim("bossExplosion.anim", {{"Idle", 2}}, {});
        writeAnim("DagronTrigger.anim", {{"On", 2}, {"Off", 2}}, {box(-8, 8, 16, -16), {}, box(-8, 8, 16, -16)});
        Transition::create();
        Transition::set(1.0f, 1.0f);
        placeHeroine(kHomeX, kFloorY);
        dragon = new Dagron(main, kHomeX, kHomeY, nullptr);
        // It waits above the arena: the tests start its states themselves.
        dragon->triggerDistance = 0.0f;
        frame();
    }

    // "Main.anim" with 15 one-frame clips, "WingL.anim" and "WingR.anim": the head's
    // attack and hurt boxes on frame 1, the tail tip's attack box on frame 13.
    void writeBody()
    {
        std::vector<datakit::AnimClip> clips;
        std::vector<datakit::CollisionClip> collision;
        for (uint32_t i = 0; i < 15; ++i)
        {
            datakit::CollisionFrame boxes{};
            if (i == Dagron::kHeadClip)
            {
                boxes[1] = box(-12, 4, 4, -12);
                boxes[2] = box(-16, 8, 8, -8);
            }
            if (i == Dagron::kTailTipClip)
                boxes[1] = box(-4, 12, 6, -10);
            const std::string name = "Part" + std::to_string(i);
            clips.push_back({name, i, i + 1});
            collision.push_back({name, {boxes}, 0});
        }
        write("Main.anim", indexedAnim(15, clips));
        write("Main.kxab", datakit::writeAnimCollision(collision));
        writeAnim("WingL.anim", {{"Wing", 1}}, {});
        writeAnim("WingR.anim", {{"Wing", 1}}, {});
    }

    // An anim whose clips keep their order (one hash bucket): the body and the flames
    // show clips by their number.
    static datakit::Bytes indexedAnim(uint32_t frameCount, const std::vector<datakit::AnimClip>& clips)
    {
        datakit::AnimDesc desc;
        desc.bucketBits = 0;
        desc.pages = {datakit::solidPage(4, datakit::kFormatRgba8, datakit::Rgba{200, 100, 50, 255})};
        desc.meshes = {datakit::wholePageMesh(16, 16)};
        desc.frames.assign(frameCount, datakit::AnimFrame{0, 8, 8});
        desc.clips = clips;
        return datakit::writeAnim(desc);
    }

    // The dragon in the state from the next frame on.
    void enter(int32_t state)
    {
        dragon->setState(state, true);
        frame();
    }

    // A hit of the heroine's of the attack kind (the record's third word).
    static HitInfo hitOfKind(int32_t kind, int32_t attackerType = 0)
    {
        HitInfo hit = heroineHit(1, attackerType);
        hit.attackKind = kind;
        return hit;
    }

    DagronBlock* block(size_t i) const { return dragon->blocks[i]; }

    Dagron* dragon = nullptr;
};

} // namespace dagron_test
