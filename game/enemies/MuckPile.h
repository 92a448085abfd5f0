// A heap of purple muck hidden in the ground: it rises when the heroine comes near,
// slaps at her while she stays close and not below it (straight up when she is nearly
// over it, else to her side), and sinks back when she moves away. Hits only splash it;
// the killing one bursts it, and its record brings a new heap later.
#pragma once

#include "game/enemies/GroundAmbush.h"
#include "game/enemies/MuckEnemy.h"

class MuckPile : public MuckEnemy
{
public:
    static constexpr int16_t kEntityType = 74;

    // The ground ambush's cycle under the muck's names.
    enum State : int32_t
    {
        kStateIdle = ground_ambush::kStateUp,
        kStateAttackUp = ground_ambush::kStateSlapUp,
        kStateAttackRight = ground_ambush::kStateSlapRight,
        kStateAttackLeft = ground_ambush::kStateSlapLeft,
        kStateDeploy = ground_ambush::kStateRise,
        kStateRetract = ground_ambush::kStateSink,
        kStateHidden = ground_ambush::kStateHidden,
    };
    static constexpr uint32_t kEventSideSlap = 10;
    static constexpr uint32_t kEventUpSlap = 11;
    static constexpr uint16_t kHideTicks = ground_ambush::kHideTicks;
    static constexpr uint8_t kDeathBurstCount = 60;

    MuckPile(Plane* plane, Position position, AutoStart* spawnRecord);
    ~MuckPile() override;

    void onKilled(HitInfo hit) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    static void registerCreator();

    uint16_t hideCooldown = 0;

private:
    void tick();

    Zentrel::Process::Node m_pileTick;
};
