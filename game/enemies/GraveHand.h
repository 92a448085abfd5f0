// A hand that waits under the ground at a fixed spot: it pops up when the heroine
// comes close, swipes at her while she stays near and not below it, and sinks back
// when she moves away. Destroyed, it vanishes in a small puff and drops its loot; its
// record brings a new hand later.
#pragma once

#include "game/enemies/Enemy.h"
#include "game/enemies/GroundAmbush.h"

class GraveHand : public Enemy
{
public:
    static constexpr int16_t kEntityType = 76;
    static constexpr int16_t kHitPoints = 30;

    enum State : int32_t
    {
        kStateUp = ground_ambush::kStateUp,
        kStateReachUp = ground_ambush::kStateSlapUp,
        kStateReachRight = ground_ambush::kStateSlapRight,
        kStateReachLeft = ground_ambush::kStateSlapLeft,
        kStatePopUp = ground_ambush::kStateRise,
        kStateRetract = ground_ambush::kStateSink,
        kStateHidden = ground_ambush::kStateHidden,
    };
    static constexpr uint16_t kHideTicks = ground_ambush::kHideTicks;

    GraveHand(Plane* plane, Position position, AutoStart* spawnRecord);
    ~GraveHand() override;

    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    static void registerCreator();

    uint32_t voice = 0;
    uint16_t hideTimer = 0;

private:
    void tick();

    Zentrel::Process::Node m_handTick;
};
