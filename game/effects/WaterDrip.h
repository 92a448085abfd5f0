// Drops that form under ceilings around a placed point, fall, and splash on the
// ground or on a water surface; water, slime or purple slime by the texture choice.
// Slime enemies make one and stop it when they no longer drip: forming drops still
// fall, and the emitter goes once the last one has splashed.
#pragma once

#include "game/effects/ParticleEffect.h"
#include "game/sound/Snd.h"

#include <cstdint>

struct DripParticle
{
    static constexpr ParticleLayout kLayout = ParticleLayout::Framed;
    float x, y, z;
    uint8_t frame; // 0 to 5 forming, 6 falling, 7 to 10 splash
    uint8_t alpha;
    uint8_t unused[2];
    uint8_t dropState; // 0 forming on the ceiling, 1 falling or splashing
    uint8_t growPeriod;
    uint16_t timer;
    float vy;
};
static_assert(sizeof(DripParticle) == 24);

class WaterDrip : public ParticleEffect<DripParticle>
{
public:
    static constexpr uint32_t kCapacity = 40;
    // A drop starts forming only below this many drops.
    static constexpr uint16_t kFormingLimit = 39;
    static constexpr uint8_t kFrameLetGo = 5;
    static constexpr uint8_t kFrameFalling = 6;
    static constexpr uint8_t kFrameGroundSplash = 7;
    static constexpr uint8_t kFrameWaterSplash = 8;
    static constexpr uint8_t kFrameLastSplash = 10;

    // At (x, y with its fraction dropped); range byte r: a square of half size
    // (r + 1) / 16 tiles. Texture 0 water, 1 slime, 2 purple slime, others none.
    WaterDrip(Plane* plane, float x, float y, AutoStart* record, uint16_t spawnRate, uint8_t rangeByte,
              uint8_t textureChoice, bool soundOn);

    // No new drops; the emitter goes once none is left.
    void stop() { stopped = true; }

    bool stopped = false;
    uint16_t spawnRate;
    uint16_t countdown = 0;
    float range;
    bool soundOn;

private:
    void tickParticles() override;
    void tickDrop(DripParticle& d);
    void land(DripParticle& d);
    void trySpawn();

    Snd::VoiceHandle m_voice = 0;
};
