// What the emitters that follow an object share: they create one particle at a time
// at a fixed point or at an offset from another object until they stop (told to, the
// object gone, or carried into water), then let their last particles die and remove
// themselves. A full budget or limit makes room by retiring the shortest-lived
// particle first.
#pragma once

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/effects/ParticleEffect.h"
#include "game/world/World.h"

#include <cstdint>

// The record of the emitters: scaled and framed, 36 bytes.
struct EmitterParticle
{
    static constexpr ParticleLayout kLayout = ParticleLayout::ScaledFramed;
    float x, y, z;
    uint8_t frame;
    uint8_t alpha;
    float scale;
    uint8_t life;
    float vx, vy;
    float vz; // always 0
};
static_assert(sizeof(EmitterParticle) == 36 && offsetof(EmitterParticle, scale) == 16 &&
              offsetof(EmitterParticle, life) == 20 && offsetof(EmitterParticle, vx) == 24);

template <typename Record>
class Emitter : public ParticleEffect<Record>
{
    using Base = ParticleEffect<Record>;

public:
    using Position = Drawable::Position;

    Drawable* getFollow() const { return follow; }
    bool isStopping() const { return stopping != 0; }
    uint16_t getSpawnTimer() const { return spawnTimer; }
    uint16_t getLimit() const { return m_limit; }

    Drawable* follow = nullptr;
    Position followOffset{};
    uint8_t stopping = 0;
    uint16_t spawnTimer = 0;

protected:
    // Following the object (null: the emitter stops at its first tick) from the
    // offset; limit is the capacity and the most live particles of the emitter.
    Emitter(Plane* plane, Drawable* followed, Position offset, uint16_t limit, int16_t type, ParticleStyle style)
        : Base(plane, followed ? Position{followed->getPosition().x + offset.x, followed->getPosition().y + offset.y}
                               : offset,
               nullptr, limit, type, style),
          follow(followed), followOffset(offset), stopping(followed ? 0 : 1), m_limit(limit)
    {
    }
    // At a fixed point, with the placed-object record or null.
    Emitter(Plane* plane, Position position, AutoStart* record, uint16_t limit, int16_t type, ParticleStyle style)
        : Base(plane, position, record, limit, type, style), m_limit(limit)
    {
    }

    // The depth of the followed object, or of the layer for a fixed emitter.
    float followDepth() const { return follow ? follow->getDepth() : float(Drawable::kDefaultSortKey); }

    // Whether this emitter stops when its position is in water.
    virtual bool stopsInWater() const { return true; }
    // Called while following, after the emitter has moved to the object.
    virtual void onFollow(Drawable& followed) { (void)followed; }
    // One tick of a live particle; false when its life has run out.
    virtual bool updateParticle(Record& r) = 0;
    // The ticks until the next particle.
    virtual uint16_t nextSpawnTimer() = 0;
    // Fills a new particle (at the emitter's position, as pushParticle left it).
    virtual void initParticle(Record& r) = 0;

    // (randomInt(2n) + randomInt(2n)) / 2, the sum taken in 8 bits.
    static uint8_t averageTimer(uint32_t n)
    {
        const int32_t range = int32_t(2 * n);
        const uint8_t sum = uint8_t(Zentrel::randomInt(range) + Zentrel::randomInt(range));
        return uint8_t(sum / 2);
    }

    void tickParticles() override
    {
        World& world = *this->getWorld();
        if (follow)
        {
            if (!world.isObjectAlive(follow))
            {
                stopping = 1;
                follow = nullptr;
            }
            else
            {
                const Position& at = follow->getPosition();
                const Position target{at.x + followOffset.x, at.y + followOffset.y};
                const Position& here = this->getPosition();
                if (target.x != here.x || target.y != here.y)
                    this->setPosition(target);
                onFollow(*follow);
            }
        }
        if (stopsInWater())
        {
            const Position& here = this->getPosition();
            if (world.isWaterAt(here.x, here.y))
            {
                stopping = 1;
                follow = nullptr;
            }
        }
        if (this->liveCount == 0)
        {
            if (stopping)
            {
                this->kill();
                return;
            }
        }
        else
        {
            this->forEachParticle(
                [this](Record& r)
                {
                    if (!updateParticle(r))
                        this->retireParticle(r);
                });
        }
        if (spawnTimer != 0)
        {
            --spawnTimer;
            return;
        }
        if (stopping)
            return;
        if (this->liveCount != 0 &&
            (Global::getParticleCount() == ParticleEffectBase::kParticleBudget || this->liveCount == m_limit))
            evictShortestLived();
        if (ParticleEffectBase::underBudget() && this->liveCount < m_limit)
        {
            spawnTimer = nextSpawnTimer();
            if (Record* p = this->pushParticle())
                initParticle(*p);
        }
    }

private:
    // Retires the particle with the least life left, the first of equal ones; one
    // with life 255 is never taken.
    void evictShortestLived()
    {
        Record* shortest = nullptr;
        uint8_t least = 255;
        this->forEachParticle(
            [&](Record& r)
            {
                if (r.life < least)
                {
                    least = r.life;
                    shortest = &r;
                }
            });
        if (shortest)
            this->retireParticle(*shortest);
    }

    uint16_t m_limit;
};
