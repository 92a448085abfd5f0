// A 2 x 2 (or 4 x 4) block of skulls standing in the room's collision map. Only the
// heroine's charged run, a cannonball or a script's block break tears it down; broken
// in her charged run it gives her a small magic when it goes.
#pragma once

#include "engine/Core/Process.h"
#include "game/effects/RememberedBlock.h"
#include "game/world/EntityTypes.h"

class SkullBlock : public RememberedBlock
{
public:
    static constexpr int16_t kEntityType = kEntityType_SkullBlock;
    static constexpr const char* kAnimFile = "SkullBlock.anim";
    static constexpr const char* kLargeAnimFile = "SkullBlock64.anim";
    static constexpr uint32_t kHurtCategory = 0x18;
    static constexpr size_t kDecalNameSize = 34;
    // The bullets that may still break it in the charged run carry exactly these flags.
    static constexpr uint32_t kBulletFlags = 2;
    static constexpr int32_t kBulletAttack = 2;

    // large: a 4 x 4 block (the factory passes record parameter p0 != 0).
    SkullBlock(Plane* plane, Position position, AutoStart* spawnRecord, bool large);
    // The charged run's reward (when the heroine is there), then the decal and the
    // save slot.
    ~SkullBlock() override;

    // Refused (invalid) unless the heroine is in her charged run and the attacker is
    // not a pike ball.
    int32_t registerHit(HitInfo hit) override;
    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override;

    // 0 standing; 1 breaking: the cells empty and the chips fly.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    bool isLarge() const { return large; }
    bool isBrokenByChargedRun() const { return brokenByChargedRun; }

    static void registerCreator();

private:
    void tick();
    bool heroineInChargedRun() const;
    // The ambient sounds pause and the reward is due.
    void noteChargedRun();

    bool large;
    bool brokenByChargedRun = false;
    Zentrel::Process::Node m_tick;
};
