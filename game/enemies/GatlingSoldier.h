// A gunner that cannot be hit, drawn behind the other enemies and without gravity: in
// each cycle it marks three points 3 tiles below it (7.5 tiles to its left, straight
// below and 7.5 tiles to its right) with a reticle each, 20 ticks apart, then turns
// to its left side and fires at the left mark, to the front at the middle one and to
// its right side at the right one, 25 ticks each, and turns back. A mark it fires at
// drops a tile into the play layer and strikes there.
#pragma once

#include "game/enemies/Enemy.h"
#include "game/sound/Snd.h"

class GatlingReticle;

class GatlingSoldier : public Enemy
{
public:
    static constexpr int16_t kEntityType = 30;

    enum State : int32_t
    {
        kStateIdle = 0,
        kStateMarkLeft = 9,
        kStateMarkMiddle = 10,
        kStateMarkRight = 11,
        kStateTurnLeft = 12,
        kStateTurnBackLeft = 13,
        kStateTurnRight = 14,
        kStateTurnBackRight = 15,
        kStateFireLeft = 16,
        kStateFireMiddle = 17,
        kStateFireRight = 18,
    };
    enum AnimState : int32_t
    {
        kAnimIdle = 0,
        kAnimTurnSide = 4,
        kAnimTurnBack = 5,
        kAnimFireSide = 6,
        kAnimFire = 7,
    };
    // The shot sound restarts at the start of every loop of the firing clips.
    static constexpr uint32_t kEventFire = 8;
    static constexpr uint16_t kMarkTicks = 20;
    static constexpr uint16_t kFireTicks = 25;
    // Marks are placed this far to the sides and below; a strike lands a tile lower.
    static constexpr float kMarkSide = 7.5f;
    static constexpr float kMarkDrop = 3.0f;
    static constexpr float kStrikeDrop = 4.0f;
    static constexpr float kDepth = 4000.0f;

    GatlingSoldier(Plane* plane, Position position, AutoStart* spawnRecord);
    // The reticles still in their slots are told and removed.
    ~GatlingSoldier() override;

    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    // The fire event: stops the last shot sound and plays the next at the struck mark
    // (0 left, 1 middle, 2 right).
    void onAnimEvent(uint32_t id, uint32_t argument);
    // Called by a reticle that goes: the slot holding it is cleared.
    void forgetReticle(const GatlingReticle* reticle);

    static void registerCreator();

    GatlingReticle* reticleLeft = nullptr;
    GatlingReticle* reticleMiddle = nullptr;
    GatlingReticle* reticleRight = nullptr;
    Snd::VoiceHandle fireVoice = 0;

private:
    void tick();
    // A fresh reticle at the offset in the slot; one still there is removed first.
    void placeMark(GatlingReticle*& mark, float dx);
    // The mark of the slot strikes when there is one.
    static void strike(GatlingReticle* mark);
    // The slot of a mark: 0 left, 1 middle, 2 right.
    GatlingReticle*& slot(int32_t mark);

    Zentrel::Process::Node m_gatlingTick;
};
