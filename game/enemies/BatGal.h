// A winged fighter with a ball on a chain. She walks toward the heroine and throws
// the ball: a chain of links grows behind it, and when the ball strikes something or
// the chain reaches its full length the ball bursts with a rumble and a camera shake.
// She throws upward when the heroine is above her, leaps backward and throws down
// from the top of the leap, flutters up out of reach after being hurt, and shivers and
// vanishes when struck from behind or by an attack she does not take. Only blows
// that meet her face harm her.
#pragma once

#include "game/enemies/Enemy.h"
#include "game/world/HitInfo.h"

class ChainObj;
class EnemySummon;

class BatGal : public Enemy
{
public:
    static constexpr int16_t kEntityType = 39;

    enum State : int32_t
    {
        kStateIdle = 0,
        kStateWalk = 9,
        kStateLeap = 10,
        kStateThrowUp = 11,
        kStateFall = 12,
        kStateLand = 13,
        kStateAirThrow = 14,
        kStateFlutter = 15,
        kStateVanish = 16,
        kStateTaunt = 17,
    };
    enum AnimState : int32_t
    {
        kAnimIdle = 0,
        kAnimDeath = 1,
        kAnimWalk = 4,
        kAnimJump = 5,
        kAnimAttackUp = 6,
        kAnimFall = 7,
        kAnimLand = 8,
        kAnimAttack = 9,
        kAnimFlutter = 10,
        kAnimGetHit = 11,
        kAnimTaunt = 12,
        kAnimAttackEnd = 13,
        kAnimAttackUpEnd = 14,
    };
    enum Event : uint32_t
    {
        kEventThrow = 15,
        kEventDeathBurst = 16,
        kEventDeathSpooky = 17,
        kEventPerkUp = 18,
    };
    // The ball's attack; a damage tunable replaces only its damage.
    static constexpr HitInfo kBallAttack{60, 1, 0, 1, 0, kEntityType, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};
    static constexpr float kWalkSpeed = 0.125f;
    static constexpr float kLeapSpeedX = 0.375f;
    static constexpr float kLeapSpeedY = 0.3625f;
    static constexpr float kThrowSpeed = 0.25f;
    // Each link is added once the ball has travelled this far from the last one.
    static constexpr float kLinkSpacing = 0.9375f;
    static constexpr uint8_t kMaxLinks = 12;
    static constexpr uint8_t kBurstTicks = 25;
    // Flutter heights above the heroine's floor: where she starts, and the ceiling.
    static constexpr float kFlutterStart = 2.8125f;
    static constexpr float kFlutterTop = 7.5f;
    static constexpr float kFlutterSpeedX = 0.15625f;
    static constexpr float kFlutterSpeedY = 0.04375f;
    // The floor under the heroine is searched this far down.
    static constexpr float kFloorSearch = 5.0f;

    BatGal(Plane* plane, Position position, AutoStart* spawnRecord);
    // Lets go of the ball and cuts the chain.
    ~BatGal() override;

    // Only while she faces the heroine does a hit harm her.
    void takeDamage(HitInfo& hit) override;
    // A blow she takes hurts her; any other hit makes her vanish.
    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override;
    void InitState() override;
    void onSummonDestroyed(Drawable* summon) override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    // The height of the floor under the heroine (her own y when none is near).
    float heroineFloorHeight() const;
    // The ball and the first link while they live, else null.
    EnemySummon* getBall() const;
    ChainObj* getChainHead() const;

    static void registerCreator();

    uint16_t attackCooldown = 0;
    uint16_t turnTimer = 150;
    uint16_t flutterTimer = 0;
    Position vanishOrigin;
    Position lastLinkBallPosition;
    float shiverAmplitude = 0.0f;
    uint8_t shiverSide = 0;
    uint8_t ballDone = 0;
    uint8_t ballStopped = 0;
    uint8_t linkCount = 0;
    uint8_t maxLinks = kMaxLinks;
    uint8_t burstCountdown = kBurstTicks;
    Position ballLaunchVelocity;
    // The ball of the current throw has left her hand.
    uint8_t ballThrown = 0;

private:
    void tick();
    void walk();
    // The ball, the chain growing behind it, the burst and the follow-through.
    void ballAndChainStep();
    // The tick of both throws: the step until the follow-through has played.
    void throwTick(int32_t followThrough, int32_t nextState);
    void throwBall();
    void addLink();
    // Lets go of the ball and kills it, forgetting it.
    void killBall();
    // Kills the ball and cuts the chain, forgetting both.
    void dropBallAndChain();
    void cutChain();
    void iceBurst();
    // On entering the air throw: a wall just ahead turns her round.
    void faceAwayFromWall();
    void resetThrow();

    Zentrel::Process::Node m_batGalTick;
    EnemySummon* ball = nullptr;
    ChainObj* chainHead = nullptr;
};
