// A ground guard who keeps to the stretch of floor she was placed on, pacing between
// its ends and pausing each time she passes its middle. While the heroine stands in
// front of her at her height a countdown runs; when it runs out she winds up and
// lunges. She blocks the heroine's close attacks 95 times in 100 (20 when cornered at
// an end with the heroine on the inner side), and bullets and the pike ball always,
// but never a down-thrust nor anything during her lunge. She never flinches.
#pragma once

#include "game/enemies/Enemy.h"

class ScorpGal : public Enemy
{
public:
    static constexpr int16_t kEntityType = 72;

    enum State : int32_t
    {
        kStateIdle = 0,
        kStateDying = 2,
        kStateWalk = 9,
        kStateBlock = 10,
        kStateAttack = 11,
        kStateTurn = 12,
    };
    enum AnimState : int32_t
    {
        kAnimWalk = 4,
        kAnimBlock = 5,
        kAnimWindUp = 6,
        kAnimLunge = 7,
        kAnimRecover = 8,
        kAnimTurn = 9,
        kAnimDeath = 10,
        kAnimIdle = 11,
    };
    enum AttackPhase : int32_t
    {
        kPhaseWindUp = 0,
        kPhaseLunge = 1,
        kPhaseRecover = 2,
    };
    static constexpr float kWalkSpeed = 0.125f;
    static constexpr float kLungeStart = 0.375f;
    static constexpr float kLungeSlowdown = 0.01875f;
    static constexpr float kLungeMin = 0.125f;
    static constexpr int32_t kAttackCountdown = 150;
    static constexpr uint16_t kWindUpTicks = 50;
    static constexpr int32_t kIdleMin = 50;
    static constexpr int32_t kIdleMax = 100; // excluded
    static constexpr float kBlockFriction = 0.2f;
    static constexpr float kBlockSlide = 0.5f;
    static constexpr int32_t kBlockChance = 95;
    static constexpr int32_t kCorneredBlockChance = 20;
    // The stretch's scan looks at most this many columns each way.
    static constexpr int32_t kScanColumns = 20;
    static constexpr float kFrontReachX = 10.0f;
    static constexpr float kFrontReachY = 0.5f;

    ScorpGal(Plane* plane, Position position, AutoStart* spawnRecord);
    ~ScorpGal() override;

    // Creature's step, then she is held inside her stretch.
    void integrate() override;
    // The block; a hit that gets through only costs hit points.
    void takeDamage(HitInfo& hit) override;
    // She never flinches.
    void onHurt(HitInfo hit) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    // The heroine stands before her, within 10 tiles across and half a tile up or down.
    bool isHeroineInFront() const;

    static void registerCreator();

    int32_t attackPhase = kPhaseWindUp;
    float leftBound = 0.0f;
    float rightBound = 0.0f;
    float centreX = 0.0f;
    bool boundHit = false;
    int32_t attackCountdown = kAttackCountdown;
    float lungeSpeed = kLungeStart;

private:
    void tick();
    // True when it turned her round.
    bool walk();
    void attack();
    // Measures the floor she stands on from (x, y).
    void measureStretch(float x, float y);
    // Whether the column at x is floor she may stand over.
    bool isStretchColumn(float x, float y, float limit, bool rightward) const;
    bool isWallAt(float x, float y) const;

    Zentrel::Process::Node m_scorpGalTick;
};
