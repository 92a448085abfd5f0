// A small cloud of sparks swirling around a point, which the heroine draws in with
// her magic lamp: while she holds it, the cloud glides to the centre of the lamp's
// reach (her box 3), its sparks shrink into its origin and die out, and the class
// gives her what the cloud holds. The stink cloud and the magic cloud are built on it.
#pragma once

#include "game/effects/ParticleEffect.h"

#include <cstdint>

// Framed, 32 bytes: z takes part in the swirl (distance and pull) but not in the picture.
struct CloudSpark
{
    static constexpr ParticleLayout kLayout = ParticleLayout::Framed;
    float x, y, z;
    uint8_t frame;
    uint8_t alpha;
    uint8_t unused[2];
    uint16_t life;
    uint16_t pad;
    float vx, vy, vz;
};
static_assert(sizeof(CloudSpark) == 32);

class SparkCloud : public ParticleEffect<CloudSpark>
{
  public:
    static constexpr uint32_t kCapacity = 40;
    static constexpr int32_t kDepth = 6200;
    // The heroine's behaviour state while she holds the lamp.
    static constexpr int32_t kLampState = 43;
    // The glide toward the lamp's centre covers this share of the gap per tick.
    static constexpr float kGlideShare = 1.0f / 16.0f;
    static constexpr float kArrivedDistance = 0.1f;
    static constexpr float kAbsorbDistance = 1.5f;
    // A spark farther than sqrt of this from the origin has at most kFarLife ticks.
    static constexpr float kFarDistanceSq = 6.25f;
    static constexpr uint16_t kFarLife = 62;
    static constexpr uint16_t kFadeLife = 31;
    static constexpr float kFastSpeedSq = 5.0f;
    static constexpr float kStep = 0.025f;

    bool isAbsorbing() const { return absorbing; }

  protected:
    // How the class's sparks differ; the long life is where a reborn spark's fade-in
    // ends (its reborn life is that plus 31).
    struct Rules
    {
        bool flatDistance = false; // d^2 = x^2 + y^2 + 0.25
        bool flatPull = false;     // the pull on z uses 0.5 for z
        bool flatMove = false;     // x and y move by v x 0.05, z stays
        bool dissolving = false;   // 5 extra life lost a tick, no rebirth
        uint16_t longLife = 200;
    };

    SparkCloud(Plane* plane, float x, float y, AutoStart* record, int16_t type);

    // The first sparks, each only while the game-wide count leaves room.
    void addFirstSparks(uint32_t count);
    // The lamp test: true when the cloud was collected and is gone.
    bool lampTest();
    // One swirl step of every spark.
    void updateSparks(const Rules& rules);
    // Gives the cloud's content; the cloud then removes itself.
    virtual void collect() = 0;
    virtual void initSpark(CloudSpark& spark, bool burst) = 0;

    bool absorbing = false;
};
