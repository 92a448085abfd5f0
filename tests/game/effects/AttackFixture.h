// The effect tests' terrain world with anims whose frames all carry the same boxes,
// and targets that record the hits they take.
#pragma once

#include "game/world/Collidable.h"
#include "tests/game/effects/TerrainFixture.h"
#include "tools/datakit/AnimCollisionWriter.h"

#include <string>
#include <vector>

namespace attack_test
{

using entity_test::box;

// A collidable in the hit list that keeps every hit it takes; 100 hit points.
class Target : public Collidable
{
public:
    Target(Plane* plane, float x, float y, uint32_t hurt) : Collidable(plane, {x, y}, nullptr)
    {
        hurtCategory = hurt;
        hp = 100;
        addToHitList();
    }
    void takeDamage(HitInfo& hit) override
    {
        hits.push_back(hit);
        Collidable::takeDamage(hit);
    }
    std::vector<HitInfo> hits;
};

class AttackTest : public effects_test::TerrainTest
{
protected:
    // "<name>.anim" with the clips of `frames` frames each, and "<name>.kxab" giving
    // every frame the body, attack and hurt boxes.
    void boxedAnim(const std::string& name, const std::vector<std::string>& clips, uint32_t frames,
                   datakit::CollisionBox body, datakit::CollisionBox attack = {}, datakit::CollisionBox hurt = {})
    {
        std::vector<datakit::AnimClip> animClips;
        std::vector<datakit::CollisionClip> boxClips;
        uint32_t first = 0;
        for (const std::string& clip : clips)
        {
            animClips.push_back({clip, first, first + frames});
            boxClips.push_back({clip, std::vector<datakit::CollisionFrame>(frames, {body, attack, hurt, {}}), 0});
            first += frames;
        }
        write(name + ".anim", entity_test::anim(first, animClips));
        write(name + ".kxab", datakit::writeAnimCollision(boxClips));
    }

    // A target whose body and hurt boxes reach half a tile either way.
    Target* target(float x, float y, uint32_t hurt = 0x1)
    {
        boxedAnim("Target", {"Idle"}, 1, box(-8, 8, 8, -8), {}, box(-8, 8, 8, -8));
        Target* t = new Target(main, x, y, hurt);
        t->loadAnim("Target.anim", {}, {}, {});
        return t;
    }

    // Frames in which every sound ends within its frame, so none waits for a slot.
    void stepWithShortSounds(int n = 1)
    {
        for (int i = 0; i < n; ++i)
        {
            step();
            endSounds();
        }
    }

    // Frames until the object is gone, at most limit (limit + 1 when it stays).
    int framesUntilGone(Object* object, int limit)
    {
        for (int i = 1; i <= limit; ++i)
        {
            step();
            if (!alive(object))
                return i;
        }
        return limit + 1;
    }
};

} // namespace attack_test
