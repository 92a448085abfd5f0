// A pot or candelabra of the room: it breaks at the first hit with its sound, drops
// its loot, bursts into shards and throws a few more while it fades for five ticks. In
// dungeon levels one the heroine broke stays broken while the game remembers it.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/Creature.h"
#include "game/world/EntityFactory.h"

#include <cstdint>

class Breakable : public Creature
{
public:
    static constexpr float kSortKey = 5899.0f;
    static constexpr uint32_t kHurtBits = 0x04;
    static constexpr uint16_t kCategory = 0x40;
    static constexpr uint16_t kTouchMask = 0x03;
    // The target mask of the heroine's attacks.
    static constexpr uint32_t kHeroineTargetMask = 0x2E;
    static constexpr float kFadeStep = 0.2f;

    // type: 148 to 153; params: the kind's fixed block.
    Breakable(Plane* plane, Position position, int32_t entityType, const BreakableParams& params,
              AutoStart* spawnRecord);
    // A break of the heroine's is remembered (in dungeon levels).
    ~Breakable() override;

    // The kill and its loot; a break by the heroine is to be remembered.
    void onKilled(HitInfo hit) override;
    // 0 standing; 2 broken: the sound, the shard burst, the "Die" clip, out of the
    // hit list.
    void InitState() override;

    // 0 "Idle" looping; 1 "Die" (else "Idle") once.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    const BreakableParams& getParams() const { return params; }
    int32_t getShardsSpawned() const { return shardsSpawned; }
    // The kind's break sound.
    static const char* breakSound(int32_t entityType);

    static void registerCreator();

private:
    void tick();
    // One shard of the kind from a random point of box 0.
    void spawnShard();
    int32_t shardCount() const { return params.values[1]; }

    BreakableParams params;
    int32_t shardsSpawned = 0;
    Zentrel::Process::Node m_tick;
};
