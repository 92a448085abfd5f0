// A foot soldier that runs back and forth at a fixed speed, turns at walls, hops off
// ledges instead of turning, and grabs a ladder while it is in the air: it climbs up
// until its head is past the top, climbs back down to the bottom and jumps off. A hit
// knocks it back away from the heroine; it takes ten hit points. Killed, it is thrown
// up and away from the last blow, falls through the floor and, over its 40 ticks of
// dying, sets off a chain of small explosions above it.
#pragma once

#include "game/enemies/Enemy.h"
#include "game/sound/Snd.h"

class HaremSoldier : public Enemy
{
public:
    static constexpr int16_t kEntityType = 33;

    enum State : int32_t
    {
        kStateRun = 9,
        kStateTurn = 10,
        kStateJump = 11,
        kStateClimbUp = 12,
        kStateClimbDown = 13,
        kStateHurtFall = 14,
    };
    enum AnimState : int32_t
    {
        kAnimDie = 1,
        kAnimRun = 2,
        kAnimHurt = 4,
        kAnimTurn = 5,
        kAnimJump = 6,
        kAnimClimbUp = 7,
        kAnimClimbDown = 8,
    };
    static constexpr float kRunSpeed = 0.171875f;
    static constexpr float kJumpVelocity = 0.28125f;
    // The jump off the bottom of a ladder.
    static constexpr float kLadderJumpVelocity = 0.4375f;
    static constexpr float kClimbSpeed = 0.125f;
    static constexpr float kHurtBounce = 0.25f;
    static constexpr float kHurtPush = 0.125f;
    static constexpr float kDeathSpeed = 0.625f;
    static constexpr int16_t kHitPoints = 10;
    static constexpr uint16_t kDeathTicks = 40;
    static constexpr float kDepth = 5999.0f;
    static constexpr uint8_t kLadderCode = 5;
    // The death explosions start this far above it.
    static constexpr float kExplosionLift = 2.5f;

    HaremSoldier(Plane* plane, Position position, AutoStart* spawnRecord);
    ~HaremSoldier() override;

    // Both keep the blow's knockback x for the death launch and the hurt push.
    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    // Up and away from the last blow, without friction; the dying body falls through
    // the floor.
    void deathLaunch();
    // One tick of the chain of explosions over the dying soldier.
    void updateDeathExplosions();

    static void registerCreator();

    float lastKnockbackX = 0.0f;
    uint16_t explosionDelay = 0;
    uint16_t explosionCount = 0;
    Position explosionPosition{0.0f, 0.0f};
    bool explosionSoundStarted = false;
    Snd::VoiceHandle explosionSound = 0;
    float deathSpeed = kDeathSpeed;

private:
    void tick();
    // After a jump or a hurt fall: back to running on the ground, then the ladder grab.
    void airStep();
    bool isLadderAt(float x, float y) const { return tileAt(x, y) == kLadderCode; }
    float bodyHeight();
    float runVelocity();

    Zentrel::Process::Node m_haremSoldierTick;
};
