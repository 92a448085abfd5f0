// What the bursts share: all particles are thrown out at construction around one
// direction, every tick each loses a tick of life and moves, and the burst removes
// itself at the first tick that finds none left.
#pragma once

#include "engine/Core/Random.h"
#include "game/effects/ParticleEffect.h"
#include "game/world/World.h"

#include <cmath>
#include <cstdint>

// The record of chips and slime blobs: scaled and framed, 40 bytes.
struct ChipParticle
{
    static constexpr ParticleLayout kLayout = ParticleLayout::ScaledFramed;
    float x, y, z;
    uint8_t frame;
    uint8_t alpha;
    float scale;
    uint8_t life;
    float vx, vy, vz;
    uint16_t objectId;
};
static_assert(sizeof(ChipParticle) == 40 && offsetof(ChipParticle, scale) == 16 && offsetof(ChipParticle, life) == 20 &&
              offsetof(ChipParticle, vx) == 24 && offsetof(ChipParticle, objectId) == 36);

// The record of dust puffs: scaled, 36 bytes.
struct PuffParticle
{
    static constexpr ParticleLayout kLayout = ParticleLayout::Scaled;
    float x, y, z;
    uint8_t alpha;
    float scale;
    uint8_t life;
    float vx, vy, vz;
};
static_assert(sizeof(PuffParticle) == 36 && offsetof(PuffParticle, scale) == 16 && offsetof(PuffParticle, life) == 20 &&
              offsetof(PuffParticle, vx) == 24);

// Where and how hard a burst throws: (vx, vy) is the burst's direction and strength,
// not a particle's velocity.
struct BurstThrow
{
    float spreadX;
    float spreadY;
    float vx;
    float vy;
    uint8_t count;
};

template <typename Record>
class Burst : public ParticleEffect<Record>
{
    using Base = ParticleEffect<Record>;

public:
    static constexpr float kPi = 3.14159265f;

protected:
    // A burst made at run time: count records at most.
    Burst(Plane* plane, Drawable::Position position, uint8_t count, int16_t type, ParticleStyle style)
        : Base(plane, position, nullptr, count, type, style)
    {
    }

    // How a class fills the parts of each record that differ.
    struct Shape
    {
        float speedBase;
        float jitter;       // radians either side of the direction
        float sizeFactor;   // multiplies speed and scale (1 where the class has none)
        uint8_t lifeBase;   // plus randomInt(20)
        uint8_t alpha;
        bool slimeDepthVelocity; // vz = -randomInt(2) * |vy / 2| in place of |vy|
        uint8_t frameCells;      // frame = randomInt(frameCells) (framed records)
        bool objectIds;          // each record takes an id of the world's counter
    };

    // The length of (vx, vy).
    static float strength(const BurstThrow& t) { return std::sqrt(t.vx * t.vx + t.vy * t.vy); }

    // Creates count records while the particle budget allows, drawing the random
    // values in a fixed order.
    void throwParticles(const BurstThrow& t, const Shape& shape)
    {
        const float direction = std::atan2(t.vx, t.vy);
        const float z = World::sortKeyToHalfDepth(float(this->getParticleVisible().getDepth()));
        for (uint32_t i = 0; i < t.count; ++i)
        {
            if (!ParticleEffectBase::underBudget())
                continue;
            Record* p = this->pushParticle();
            if (!p)
                continue;
            const float a = direction + Zentrel::randomFloatRange(-shape.jitter, shape.jitter);
            const float s = (1.0f + Zentrel::randomFloatRange(-0.2f, 0.2f)) * shape.speedBase * shape.sizeFactor;
            p->vx = std::sin(a) * s;
            p->vy = std::cos(a) * s;
            if (shape.slimeDepthVelocity)
                p->vz = -float(Zentrel::randomInt(2)) * std::fabs(p->vy / 2.0f);
            else
                p->vz = std::fabs(p->vy);
            p->z = z;
            p->y = Zentrel::randomFloatRange(-t.spreadY, t.spreadY);
            p->x = Zentrel::randomFloatRange(-t.spreadX, t.spreadX);
            p->alpha = shape.alpha;
            p->life = uint8_t(shape.lifeBase + Zentrel::randomInt(20));
            if constexpr (Record::kLayout != ParticleLayout::Scaled)
                p->frame = uint8_t(Zentrel::randomInt(shape.frameCells));
            p->scale = Zentrel::randomFloatRange(0.5f, 1.5f) * shape.sizeFactor;
            if constexpr (requires { p->objectId; })
            {
                if (shape.objectIds)
                    p->objectId = this->getWorld()->takeObjectId();
            }
        }
    }

    // The class's motion and fade of a record that still lives.
    virtual void moveParticle(Record& r) = 0;

    void tickParticles() override
    {
        if (this->liveCount == 0)
        {
            this->kill();
            return;
        }
        this->forEachParticle(
            [this](Record& r)
            {
                if (--r.life == 0)
                    this->retireParticle(r);
                else
                    moveParticle(r);
            });
    }
};
