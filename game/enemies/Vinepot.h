// A potted plant that lies hidden until the heroine comes near on screen, then rises
// out of its pot, turns its head about, and spits slime blobs straight ahead while she
// stays at about its height. It never moves or flinches; killed, it bursts into pot
// shards and a splash of slime and is gone.
#pragma once

#include "game/enemies/Enemy.h"
#include "game/world/EntityTypes.h"

#include <cstdint>

class Vinepot : public Enemy
{
public:
    static constexpr int16_t kEntityType = kEntityType_Vinepot;

    enum State : int32_t
    {
        kStateStance = 0,
        kStateHidden = 9,
        kStateEmerge = 10,
        kStateHeadTurn = 11,
        kStateSpit = 12,
    };
    enum AnimState : int32_t
    {
        kAnimStance = 0,
        kAnimDie = 1,
        kAnimHidden = 4,
        kAnimEnter = 5,
        kAnimHeadTurn = 6,
        kAnimSpit = 7,
    };
    static constexpr uint32_t kEventSpit = 8;
    // The heroine wakes it nearer than these (tiles): up or down, and across.
    static constexpr float kWakeHeight = 6.0f;
    static constexpr float kWakeWidth = 16.0f;
    // It spits while she is within this of its height.
    static constexpr float kSpitBand = 2.0f;
    static constexpr uint16_t kStanceTicks = 60;
    static constexpr uint16_t kSpitTicks = 120;
    static constexpr float kBlobSpeed = 0.128f;
    static constexpr int32_t kMaxShards = 10;
    static constexpr uint32_t kShardTint = 0xC030FF;
    // The blob: its attacker type is the vomit's, which the blob takes as its own.
    static const HitInfo kSpitAttack;

    Vinepot(Plane* plane, Position position, AutoStart* spawnRecord);
    ~Vinepot() override;

    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);
    // The level-flying blob from box 3.
    void spit();
    // The explosion, the shards, the slime.
    void burst();

    static void registerCreator();

private:
    void tick();

    Zentrel::Process::Node m_vinepotTick;
};
