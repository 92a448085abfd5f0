// A room for the enemy tests: a collision map on the main layer, the heroine standing
// in it with a two-tile body and hurt box, sound through the recording audio port,
// and anim files whose every frame carries the same body, attack and hurt boxes.
#pragma once

#include "game/app/Global.h"
#include "game/entity/EntityServices.h"
#include "game/player/Tavessa.h"
#include "tests/game/effects/EffectsFixture.h"
#include "tools/datakit/AnimCollisionWriter.h"
#include "tools/make-sample-data/HeroineArt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace enemy_test
{

// Entity services that record the loot kinds dropped and make no pickups.
struct LootRecorder : EntityServices
{
    std::vector<uint8_t> kinds;
    Drawable* spawnPickupByLootId(Plane*, float, float, uint8_t kind, Creature*) override
    {
        kinds.push_back(kind);
        return nullptr;
    }
};

struct Clip
{
    std::string name;
    uint32_t frames;
};

// Body, attack and hurt box of every frame, in pixels (16 to a tile).
struct Boxes
{
    datakit::CollisionBox body;
    datakit::CollisionBox attack;
    datakit::CollisionBox hurt;
};

class EnemyTest : public effects_test::EffectsTest
{
protected:
    EnemyTest()
    {
        map = &makeMap(60, 30);
        // Every clip her states ask for, one frame each, her body two tiles tall.
        std::vector<Clip> heroineClips;
        for (const std::string& name : sample_data::heroineClipNames())
            heroineClips.push_back({name, 1});
        writeAnim("Tavessa.anim", heroineClips, {box(-8, 8, 32, 0), {}, box(-8, 8, 32, 0)});
        writeAnim("SmallPoof.anim", {{"Idle", 4}}, {});
        writeAnim("BigPoof.anim", {{"Idle", 8}}, {});
    }

    static datakit::CollisionBox box(int16_t left, int16_t right, int16_t top, int16_t bottom)
    {
        return {left, right, top, bottom};
    }

    // An anim with the clips one after the other, and its collision table.
    void writeAnim(const std::string& file, const std::vector<Clip>& clips, const Boxes& boxes)
    {
        std::vector<datakit::AnimClip> animClips;
        std::vector<datakit::CollisionClip> collision;
        uint32_t first = 0;
        datakit::CollisionFrame frame{};
        frame[0] = boxes.body;
        frame[1] = boxes.attack;
        frame[2] = boxes.hurt;
        for (const Clip& clip : clips)
        {
            animClips.push_back({clip.name, first, first + clip.frames});
            collision.push_back({clip.name, std::vector<datakit::CollisionFrame>(clip.frames, frame), 0});
            first += clip.frames;
        }
        write(file, entity_test::anim(first, animClips));
        write(file.substr(0, file.size() - 4) + "kxab", datakit::writeAnimCollision(collision));
    }

    // The heroine at (x, y), the world's player.
    Tavessa& placeHeroine(float x, float y)
    {
        heroine = new Tavessa(*world, main, x, y);
        heroine->disableGravity();
        heroine->setCollisionMask(0);
        world->setPlayer(heroine);
        return *heroine;
    }
    void moveHeroine(float x, float y) { heroine->setPosition({x, y}); }

    // One game frame: the world's update list, then the deletion of what was killed.
    void frame(int n = 1) { step(n); }

    // Frames until done holds, at most limit; limit + 1 when it never does.
    template <typename Done>
    int framesUntil(int limit, Done done)
    {
        for (int i = 1; i <= limit; ++i)
        {
            frame();
            if (done())
                return i;
        }
        return limit + 1;
    }

    size_t soundCount(const std::string& name) const { return voicesOf(name).size(); }

    // A hit from the heroine's own close attack, or of the given attacker type.
    static HitInfo heroineHit(int32_t damage, int32_t attackerType = 0)
    {
        HitInfo hit{60, damage, 0, 0x2, 0, attackerType, {0.0f, 0.0f}, {0.25f, 0.5f}, 0, 0, -1};
        hit.attackId = Collidable::nextAttackId();
        return hit;
    }

    Tilemap* map = nullptr;
    Tavessa* heroine = nullptr;
};

} // namespace enemy_test
