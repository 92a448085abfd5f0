// A rock hanging in the level: when the heroine passes below it on screen it rumbles
// and shakes, then drops straight down and bursts into rubble and dust on the first
// ground it meets. It hurts her on contact by the enemy rules, can be hit only while
// it falls, and does not come back during the visit.
#pragma once

#include "engine/Audio/Audio.h"
#include "engine/Core/Process.h"
#include "game/enemies/Enemy.h"
#include "game/world/EntityTypes.h"

#include <cstdint>

class CrushableBlock : public Enemy
{
public:
    static constexpr int16_t kEntityType = kEntityType_CrushableBlock;

    enum State : int32_t
    {
        kStateHanging = 9,
        kStateShaking = 10,
        kStateFalling = 11,
        kStateBroken = 12,
    };
    static constexpr int32_t kFirstAnim = 4;
    static constexpr float kDepth = 6550.0f;
    static constexpr uint16_t kDustTicks = 25;
    static constexpr int32_t kShakeMin = 75;
    static constexpr int32_t kShakeEnd = 90; // exclusive
    static constexpr float kFallSpeed = 0.25f;
    static constexpr float kTriggerWidth = 2.0f;
    static constexpr float kFadeStep = 0.5f;

    CrushableBlock(Plane* plane, Position position, AutoStart* record);
    ~CrushableBlock() override = default;

    void InitState() override;
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    static void registerCreator();

    Position homePosition;
    uint8_t size = 2;
    uint16_t dustTimer = 0;
    uint8_t variant = 0;
    Zentrel::Audio::VoiceHandle rumbleVoice = 0;

private:
    void tick();
    // Chips and dust under the rock.
    void burst(float dy, float vy, uint8_t chips, uint8_t dust);

    Zentrel::Process::Node m_tick;
};
