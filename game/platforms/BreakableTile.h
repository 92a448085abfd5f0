// A magic tile that crumbles at any attack: it plays its clip once, empties its cell
// of the room's collision map at the start and sprays a cloud of small particles that
// it moves and draws itself; it goes when the clip has ended and the last particle is
// gone. It is not remembered and writes nothing into its cell when it is made.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/Core/Process.h"
#include "engine/magic/ParticleBuffer.h"
#include "engine/magic/ParticleRenderer.h"
#include "engine/render/Visible.h"
#include "game/effects/RememberedBlock.h"
#include "game/world/EntityTypes.h"

#include <cstddef>
#include <cstdint>

class BreakableTile : public RememberedBlock
{
public:
    static constexpr int16_t kEntityType = kEntityType_BreakableMagicTile;
    static constexpr const char* kAnimFile = "MagicTile.anim";
    static constexpr const char* kBreakSound = "break_stones";
    static constexpr const char* kTexture = "FX_crushblock_particle.texture";
    static constexpr uint32_t kHurtCategory = 0x08;
    static constexpr uint32_t kCapacity = 100;
    static constexpr uint32_t kRendererCapacity = 256;
    static constexpr int32_t kParticleBudget = 100;
    static constexpr int32_t kAttemptsPerTick = 10;
    static constexpr uint8_t kParticleLife = 35;
    // Below this life a particle fades: alpha 8 x life.
    static constexpr uint8_t kFadeLife = 31;

    // One particle as the renderer reads it (stride 32): x and y from the tile's
    // drawing origin, depth, alpha, scale; then its life and velocity in tiles a tick.
    struct Particle
    {
        float x, y, z;
        uint8_t alpha;
        float scale;
        uint8_t life;
        float vx, vy;
    };

    // magic: always set by the factory.
    BreakableTile(Plane* plane, Position position, AutoStart* spawnRecord, bool magic);
    // Gives every live particle back to the game's count.
    ~BreakableTile() override;

    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override;

    // 0 standing; 1 breaking: the cell empties and the particles start.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    // The custom visible's draw: the live particles from the oldest, in runs that never
    // cross the end of the ring.
    void drawParticles(const Zentrel::Render::Camera2& camera);

    // A new particle at the tail: at the origin, opaque, scale 1, counted.
    Particle* pushParticle();
    // The oldest particle is copied into out and dropped, no longer counted.
    void popParticle(Particle& out);

    const Zentrel::Magic::ParticleBuffer<Particle>& getParticles() const { return particles; }
    uint16_t getLiveParticles() const { return liveParticles; }
    bool isEmitting() const { return emitting; }
    bool isMagic() const { return magic; }
    Zentrel::Magic::ParticleRenderer& getRenderer() const { return *renderer; }

    static void registerCreator();

private:
    void tick();
    void emit();
    void moveParticles();
    // The break sound and clip; the hit keeps its knockback.
    void startBreak(const HitInfo& hit);

    Zentrel::Magic::ParticleBuffer<Particle> particles{kCapacity};
    Zentrel::IntrusivePtr<Zentrel::Magic::ParticleRenderer> renderer;
    bool emitting = false;
    bool magic;
    uint16_t liveParticles = 0;
    Zentrel::Render::CustomVisible m_particleVisible;
    Zentrel::Process::Node m_tick;
};

static_assert(sizeof(BreakableTile::Particle) == 32 && offsetof(BreakableTile::Particle, alpha) == 12 &&
              offsetof(BreakableTile::Particle, scale) == 16);
