// Collidables with one-frame anims whose boxes a test chooses, and the calls they
// receive recorded.
#pragma once

#include "game/world/Collidable.h"
#include "tests/game/world/EntityFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace collidable_test
{

// A box in pixels (16 to a tile): left, right, top, bottom.
using entity_test::box;

struct Landed
{
    HitInfo hit;
    int32_t result;
    Collidable* victim;
};

class Body : public Collidable
{
public:
    Body(Plane* plane, float x, float y) : Collidable(plane, {x, y}, nullptr) {}

    void onAttackLanded(HitInfo hit, int32_t result, Collidable* victim) override
    {
        landed.push_back({hit, result, victim});
    }
    void takeDamage(HitInfo& hit) override
    {
        if (damageReaction)
            damageReaction(hit);
        Collidable::takeDamage(hit);
    }
    void onHurt(HitInfo hit) override
    {
        ++hurtCalls;
        if (hurtReaction)
            hurtReaction(*this);
        Collidable::onHurt(hit);
    }
    void onTouch(Collidable* other) override
    {
        touched.push_back(other);
        if (touchReaction)
            touchReaction(other);
    }
    void InitState() override
    {
        initStates.push_back(state);
        Collidable::InitState();
        if (initReaction)
            initReaction(*this);
    }

    std::vector<Landed> landed;
    std::vector<Collidable*> touched;
    std::vector<int32_t> initStates;
    int hurtCalls = 0;
    std::function<void(HitInfo&)> damageReaction;
    std::function<void(Body&)> hurtReaction;
    std::function<void(Collidable*)> touchReaction;
    std::function<void(Body&)> initReaction;
};

class CollidableTest : public entity_test::EntityTest
{
protected:
    // Writes "<name>.anim" (one frame in the clip "all") and "<name>.kxab" with the
    // frame's boxes; returns the anim's name.
    std::string boxes(const std::string& name, datakit::CollisionBox body, datakit::CollisionBox attack = {},
                      datakit::CollisionBox hurt = {}, datakit::CollisionBox other = {})
    {
        write(name + ".anim", entity_test::anim(1, {{"all", 0, 1}}));
        write(name + ".kxab", datakit::writeAnimCollision({{"all", {{body, attack, hurt, other}}, 0}}));
        return name + ".anim";
    }

    // A body at (x, y) playing the anim (none when empty); the world owns it.
    Body* make(float x, float y, const std::string& animName = "")
    {
        Body* b = new Body(main, x, y);
        if (!animName.empty())
            b->loadAnim(animName.c_str(), {}, {}, {});
        return b;
    }

    // One frame of the world's update list.
    void frame() { world->getProcess()->run(); }
};

} // namespace collidable_test
