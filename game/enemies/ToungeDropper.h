// A ceiling creature that lets its long tongue drop when the heroine passes within a
// few tiles across, at any height, keeps it dangling for three plays and pulls it
// back, then rests before it can strike again. It never moves, never flinches and
// makes no hit sound. Killed, it leaves a small poof and fades away.
#pragma once

#include "game/enemies/Enemy.h"
#include "game/world/EntityTypes.h"

#include <cstdint>

class ToungeDropper : public Enemy
{
public:
    static constexpr int16_t kEntityType = kEntityType_ToungeDropper;

    enum State : int32_t
    {
        kStateIdle = 0,
        kStateDrop = 9,
        kStateDangle = 10,
        kStateRetract = 11,
    };
    enum AnimState : int32_t
    {
        kAnimIdle = 0,
        kAnimDrop = 4,
        kAnimTongueIdle = 5,
        kAnimRetract = 6,
    };
    enum Event : uint32_t
    {
        kEventRip = 7,
        kEventGulp = 8,
    };
    static constexpr int16_t kHp = 10;
    // The rest: minimum, excluded maximum.
    static constexpr int32_t kRestMin = 100;
    static constexpr int32_t kRestMax = 150;
    // The heroine nearer than this across (tiles) sets it off.
    static constexpr float kReach = 4.5f;
    static constexpr float kDeathFadeStep = 0.05f;

    ToungeDropper(Plane* plane, Position position, AutoStart* spawnRecord);
    ~ToungeDropper() override;

    void InitState() override;
    // No hit or kill sound.
    void playHitSound(bool killed) override { (void)killed; }

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    static void registerCreator();

private:
    void tick();

    Zentrel::Process::Node m_dropperTick;
};
