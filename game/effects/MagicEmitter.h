// The configurable sparkle effect: glitter over healing areas, the light that
// gathers into the heroine, sparkles of scripts and bosses. It stays where it is
// built (the converging pattern moves it onto the heroine) and creates particles in
// a box, a ring seen from the side, a spiral opening from its centre, or on a border
// around the heroine from which they converge into her. Creators choose one of eight
// textures and write the public settings before the first tick.
#pragma once

#include "game/effects/ParticleEffect.h"

#include <cstdint>

class AutoStart;

struct MagicParticle
{
    static constexpr ParticleLayout kLayout = ParticleLayout::ScaledFramed;
    float x, y, z;
    uint8_t frame;
    uint8_t alpha;
    uint8_t unused[2];
    float scale;
    uint16_t life;
    uint16_t pad;
    float vx, vy, vz;
    uint16_t age;
    uint16_t pad2;
    float angle;
};
static_assert(sizeof(MagicParticle) == 44);

class MagicEmitter : public ParticleEffect<MagicParticle>
{
public:
    static constexpr uint32_t kCapacity = 100;
    static constexpr float kVisibleRadius = 20.0f;
    static constexpr int32_t kDepth = 6001;

    enum Pattern : uint8_t
    {
        kBox = 0,
        kRing = 1,
        kSpiral = 2,
        kConverge = 3,
    };

    // kind 0 healing, 1 magic sparks, 2 sparkle, 3 embers, 4 smoke, 5 sparks, 6 wind,
    // 7 save effect (drawn untinted); others draw untextured quads.
    MagicEmitter(Plane* plane, Position position, float halfWidth, float halfHeight, uint32_t colour,
                 float baseVelocityX, uint8_t kind);
    // Some creators pass a count (-1 or 1) before the kind; nothing reads it.
    MagicEmitter(Plane* plane, Position position, float halfWidth, float halfHeight, uint32_t colour,
                 float baseVelocityX, int32_t count, uint8_t kind)
        : MagicEmitter(plane, position, halfWidth, halfHeight, colour, baseVelocityX, kind)
    {
        (void)count;
    }

    // A healing area's glitter from its placed-object record: p0 0 the inner, cyan
    // emitter, otherwise the outer, white one; the record's two floats are the
    // ring's radius and height.
    static MagicEmitter* createHealingArea(Plane* plane, AutoStart& record);

    // No new particles; the emitter goes once the live ones have finished.
    void stop() { stopping = 1; }

    float halfWidth;
    float halfHeight;
    float baseVelocityX;
    uint32_t colour;
    uint8_t spawnTimer = 0;
    uint8_t stopping = 0;
    // Settings.
    uint16_t interval = 10;
    uint16_t baseLife = 80;
    int16_t randomLife = 20;
    float growth = 1.0f;
    float gravity = 0.0f;
    float spreadX = 0.0f;
    uint8_t startAlpha = 0;
    uint8_t maxAlpha = 127;
    uint8_t pattern = kBox;
    uint8_t cells = 4;
    uint8_t kind;
    float spin = 0.0025f;
    int16_t duration = -1;
    // Level rectangle 0: left, top, right, bottom (all 0 without one).
    float box[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    uint8_t boxRelative = 0;
    int32_t borderSegment = -1;

private:
    void tickParticles() override;
    void spawn();
    // False when the particle has gone.
    bool moveParticle(MagicParticle& p);
    void placeOnBorder(MagicParticle& p);
};
