// A hazard that waits low at its place, rises one to three tiles when the heroine
// comes near, spits one slow shot the way it faces and sinks back. It ignores the
// tile map while it moves, so it can rise out of ground or water, and nothing hurts
// it: hits, pits and lava leave it as it was. It harms by contact and with its shot.
#pragma once

#include "game/enemies/Enemy.h"
#include "game/world/ProjectileParams.h"

class FlukeWorm : public Enemy
{
public:
    static constexpr int16_t kEntityType = 89;

    enum State : int32_t
    {
        kStateHidden = 0,
        kStateRising = 9,
        kStateSpitting = 10,
        kStateSinking = 11,
        kStateAlerted = 12,
    };
    enum AnimState : int32_t
    {
        kAnimIdle = 13,
        kAnimSpit = 14,
    };
    static constexpr uint32_t kEventSpit = 15;
    static constexpr float kTriggerRangeX = 8.0f;
    static constexpr float kTriggerRangeY = 4.0f;
    static constexpr float kRiseSpeed = 0.125f;
    static constexpr uint16_t kAlertTicks = 30;
    // Above the base height, chosen by a draw of 0..99 modulo 3.
    static constexpr float kRiseHeights[3] = {1.0f, 2.2f, 3.0f};

    FlukeWorm(Plane* plane, Position position, AutoStart* spawnRecord);
    ~FlukeWorm() override;

    // Nothing harms it.
    void takeDamage(HitInfo& hit) override;
    void onHurt(HitInfo hit) override;
    void onDeathTile() override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    // One tile ahead of the centre of box 3.
    Position getMouthPosition();
    // The top of the body box in world space.
    float getTop();
    static const ProjectileParams& shot();
    static void registerCreator();

    float baseHeight;
    float targetHeight = 0.0f;
    // Set by the first rise: from then on each return to hiding starts a rest.
    uint8_t hasRisen = 0;

private:
    void tick();
    float bodyHeight();

    Zentrel::Process::Node m_wormTick;
};
