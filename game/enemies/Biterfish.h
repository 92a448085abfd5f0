// A fish that lives in a room's water: it swims back and forth drifting slowly up or
// down, turns at walls and where the water ends, and lunges at the heroine when she
// comes near. It stays under the water level; a lunge can carry it out, and then it
// falls back, or dies if it lands on ground. It splashes whenever it crosses the
// surface, trails bubbles and bites a lure that reaches it.
//
// Its art faces left: with facing +1 it swims toward -x, with facing -1 toward +x.
#pragma once

#include "game/enemies/Enemy.h"
#include "game/world/BaitTaker.h"

class Biterfish : public Enemy, public BaitTaker
{
public:
    static constexpr int16_t kEntityType = 65;
    static constexpr int16_t kHitPoints = 5;

    enum State : int32_t
    {
        kStateSwim = 9,
        kStateTurn = 10,
        kStateNotice = 11,
        kStateLunge = 12,
        kStateOutOfWater = 13,
        kStateBite = 14,
    };
    enum AnimState : int32_t
    {
        kAnimDie = 1,
        kAnimSwim = 4,
        kAnimTurn = 5,
        kAnimSwimFast = 6,
        kAnimSwimSlow = 7,
        kAnimSwimOut = 8,
        kAnimBite = 9,
    };
    static constexpr float kSwimSpeed = 0.0625f;
    static constexpr float kLungeFactor = -2.5f;
    static constexpr float kNoticeRangeX = 5.0f;
    static constexpr float kNoticeRangeY = 3.0f;
    static constexpr float kSinkAfterFall = -0.00625f;

    Biterfish(Plane* plane, Position position, AutoStart* spawnRecord);
    ~Biterfish() override;

    void InitState() override;
    // Splashes and keeps the water list as the fish crosses the surface.
    void updateWater() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    // A lure reached it: it bites unless it is dying.
    bool takeBait() override;
    // The water ends, or a solid cell begins, one tile ahead at the top or the bottom
    // of its body.
    bool isWaterEndingAhead();
    bool isSolidAhead();
    // Swims on with a new timer and a new drift speed in the drift direction.
    void resumeSwimming();
    // +1 when it swims toward +x, else -1.
    float swimSign() const { return getFacing() < 0.0f ? 1.0f : -1.0f; }

    uint16_t biteCooldown = 0;
    Position lungeStep;
    float driftSpeed = 0.0f;
    float driftDirection = 1.0f;

    static void registerCreator();

private:
    void tick();
    // The two points one tile ahead at the top and the bottom of the body.
    void pointsAhead(Position& top, Position& bottom);
    // A splash on the surface above or below the fish.
    void splash();

    Zentrel::Process::Node m_fishTick;
};
