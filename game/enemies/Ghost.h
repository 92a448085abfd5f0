// A haunting enemy bound to a home point: invisible until the heroine comes near its
// home, it fades in close to her with a giggle, drifts toward her with a smoothed
// heading, stops, and drifts again or, strayed from home, giggles and fades away. It
// flies through terrain; a hit from the heroine herself stuns it briefly.
#pragma once

#include "game/enemies/Enemy.h"

class Object;

class Ghost : public Enemy
{
public:
    static constexpr int16_t kEntityType = 69;

    enum State : int32_t
    {
        kStateHidden = 0,
        kStateDrifting = 9,
        kStateVanishing = 10,
        kStateGiggling = 11,
        kStateAppearing = 12,
    };
    enum DriftPhase : int32_t
    {
        kPhaseSpeedingUp = 0,
        kPhaseCruising = 1,
        kPhaseSlowingDown = 2,
        kPhasePausing = 3,
    };
    static constexpr float kHauntRange = 6.0f;
    static constexpr float kTopSpeed = 0.0625f;
    static constexpr float kSpeedUp = 0.0025f;
    static constexpr float kSlowDown = 0.00125f;
    static constexpr int32_t kStunTicks = 20;
    static constexpr int32_t kTurnCooldown = 100;
    static constexpr int32_t kPauseTicks = 20;

    // The creator is not used (a character's scripted action passes itself).
    Ghost(Plane* plane, Position position, AutoStart* spawnRecord, Object* creator = nullptr);
    ~Ghost() override;

    void onHurt(HitInfo hit) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    static void registerCreator();

    Position home;
    Position heroinePoint;
    Position appearPoint;
    float driftSpeed = 0.0f;
    int32_t driftPhase = kPhaseSpeedingUp;
    int32_t pauseTicks = 0;
    Position heading;
    int32_t turnCooldown = 0;
    int32_t stunTicks = 0;

private:
    void tick();
    void drift(const Position& heroine);
    void steerAndMove(const Position& heroine);
    // The sign of heading x (negative or not) differs from the facing's.
    bool headingAgainstFacing() const;
    // The unit vector from the ghost to the point; the current heading when the
    // point is the ghost's own position.
    Position unitToward(const Position& point) const;

    Zentrel::Process::Node m_ghostTick;
};
