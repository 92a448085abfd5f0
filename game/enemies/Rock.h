// A small stone creature that curls into a ball and rolls: it rests a while, curls
// up, rolls straight ahead for up to 10 tiles, uncurls at a wall, a ledge or that
// distance, and starts over facing the other way. The heroine's attacks cannot hurt
// the rolling ball. A thrower (the golem) makes rocks at run time: it gives one a
// velocity, links itself to it and puts it in the thrown state, a still ball that
// flies until it lands, then uncurls and lives on as an ordinary rock. A killed rock
// breaks, hops up and falls through the level.
#pragma once

#include "game/enemies/Enemy.h"

class Rock : public Enemy
{
public:
    static constexpr int16_t kEntityType = 15;

    enum State : int32_t
    {
        kStateRest = 0,
        kStateCurl = 9,
        kStateRoll = 10,
        kStateUncurl = 11,
        kStateThrown = 12,
    };
    enum AnimState : int32_t
    {
        kAnimIdle = 0,
        kAnimDie = 1,
        kAnimTransform = 4,
        kAnimRoll = 5,
        kAnimTransformOut = 6,
        kAnimBall = 7,
    };
    static constexpr float kRollSpeed = 0.25f;
    static constexpr float kRollDistance = 10.0f;

    Rock(Plane* plane, Position position, AutoStart* spawnRecord);
    // Tells a linked thrower it is going.
    ~Rock() override;

    void takeDamage(HitInfo& hit) override;
    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override;
    void InitState() override;
    // The thrower is going: the rock forgets it.
    void onLinkDestroyed(Object* link) override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    // The thrower that wants to hear when the rock goes.
    void setOwner(DungeonCollidable* thrower) { owner = thrower; }
    DungeonCollidable* getOwner() const { return owner; }

    float rollStartX = 0.0f;
    float lastKnockbackX = 0.0f;

    static void registerCreator();

private:
    void tick();

    DungeonCollidable* owner = nullptr;
    Zentrel::Process::Node m_rockTick;
};
