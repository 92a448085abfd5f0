// A dash switch of the dragon's arena. It is lit while every block is broken; the
// heroine's dash into a lit switch drops three new blocks and turns both switches off.
// The dragon makes both and is their owner; without one a switch does nothing.
#pragma once

#include "game/platforms/DashTrigger.h"

#include <cstdint>

class Dagron;

class DagronTrigger : public DashTrigger
{
public:
    static constexpr const char* kAnimFile = "DagronTrigger.anim";

    enum State : int32_t
    {
        kStateOn = kStateArmed,
        kStateOff = kStateIdle,
    };
    enum AnimState : int32_t
    {
        kAnimOn = 4,
        kAnimOff = 5,
    };

    DagronTrigger(Plane* plane, Position position, Dagron* owner);
    ~DagronTrigger() override;

    void InitState() override;
    void onDashTriggered() override;
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    Dagron* owner = nullptr;
};
