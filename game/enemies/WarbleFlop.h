// A flat slime that walks a while, sinks to rest, rises and walks on. A heroine near
// enough ahead makes it hurry in the way it faces; reaching her, it swallows her: she
// is squeezed (hidden after a moment) under its own attack until she wriggles free or
// it lets go. A hit makes it flinch out of reach and rise facing her; killed, it
// bursts into blue slime.
#pragma once

#include "game/enemies/PatrolEnemy.h"

class WarbleFlop : public PatrolEnemy
{
public:
    static constexpr int16_t kEntityType = 49;

    enum State : int32_t
    {
        kStateChase = 10,
        kStateSqueeze = 12,
        kStateSink = 13,
        kStateRise = 14,
        kStateRecover = 15,
        kStateFlinch = 16,
    };
    enum AnimState : int32_t
    {
        kAnimChase = 5,
        kAnimSqueeze = 7,
        kAnimSink = 8,
        kAnimRise = 9,
        kAnimRiseTail = 10,
    };
    static constexpr uint32_t kEventSpit = 0;
    static constexpr uint32_t kEventCry = 1;
    // The heroine inside this box (tiles across, tiles up or down) is chased.
    static constexpr float kChaseAcross = 10.0f;
    static constexpr float kChaseUpDown = 3.0f;
    static constexpr float kTrapDistance = 0.375f;
    // An anim state must have run this long before it can trap.
    static constexpr uint32_t kTrapReadyTicks = 25;
    static constexpr uint32_t kSqueezeTicks = 320;
    static constexpr uint8_t kDeathBurstCount = 30;
    static constexpr uint8_t kBlueSlime = 2;

    WarbleFlop(Plane* plane, Position position, AutoStart* spawnRecord);
    ~WarbleFlop() override;

    void InitState() override;

    // The attack it squeezes her with: the stored damage, 1 without a damage tunable.
    HitInfo trapAttack() const;

    void flopStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    static void registerCreator();

private:
    void tick();
    // In walk and chase: her within reach traps her.
    void tryTrap(float d);
    void playWhoosh();

    Zentrel::Process::Node m_flopTick;
};
