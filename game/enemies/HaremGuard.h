// A sentry that cannot be harmed: it stands where it was placed, watches the way it
// faces and turns round at a fixed period. When it sees the heroine in front of it,
// within its sight range, at about its own height and with a clear line of sight, or
// when she touches it, it catches her: she is held, a blade sound plays, and about
// a hundred ticks later she is sent to the guards' quarters.
#pragma once

#include "game/enemies/Enemy.h"

class Tavessa;

class HaremGuard : public Enemy
{
public:
    static constexpr int16_t kEntityType = 87;

    enum State : int32_t
    {
        kStateWatching = 0,
        kStateCaught = 9,
        kStateTurning = 10,
    };
    enum AnimState : int32_t
    {
        kAnimIdle = 0,
        kAnimSpotted = 4,
        kAnimTurn = 5,
    };
    // Where a caught heroine is sent.
    static constexpr const char* kCaughtLevel = "LAB_DE_P5";
    static constexpr uint16_t kDefaultWatchPeriod = 120;
    // Ticks of watch period per unit of the record's first parameter.
    static constexpr uint16_t kWatchPeriodUnit = 15;
    static constexpr float kDefaultSightRange = 10.0f;
    // Ticks from the catch to the send, and how long she is held.
    static constexpr uint16_t kCatchTicks = 100;
    static constexpr uint8_t kHoldTicks = 120;
    // Spotting is tested on every third frame only.
    static constexpr uint32_t kSpotPeriod = 3;

    HaremGuard(Plane* plane, Position position, AutoStart* spawnRecord);
    ~HaremGuard() override;

    // Hits neither harm nor push it.
    void takeDamage(HitInfo& hit) override;
    // It turns to the heroine; a turn under way is cancelled.
    void onHurt(HitInfo hit) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    // One of three rays from its eye to her head, middle or feet is clear.
    bool canSeePlayer();

    static void registerCreator();

    float sightRange = kDefaultSightRange;
    uint16_t watchPeriod = kDefaultWatchPeriod;

private:
    void tick();
    // The spotting conditions other than the frame and the state.
    bool spotsHeroine(Tavessa& heroine);
    float bodyHeight();

    Zentrel::Process::Node m_guardTick;
};
