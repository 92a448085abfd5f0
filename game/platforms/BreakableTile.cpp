/*
 * Crumbles a tile into particles that it owns. A hit's knockback becomes the spray direction.
 * Entering anim state 1 empties the cell and turns emission on. Each tick adds up to ten particles
 * while the clip runs, then ages and moves them all, and the tile is removed once the clip is over
 * and the ring is empty. Particles sit in a ring buffer and are also counted in a game-wide count,
 * which push, pop and the destructor keep in step.
 */
#include "game/platforms/BreakableTile.h"

#include "engine/Core/Random.h"
#include "engine/gfx/TextureResource.h"
#include "game/app/Global.h"
#include "game/effects/ParticleEffect.h"
#include "game/world/EntityFactory.h"
#include "game/world/Plane.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"

namespace
{

constexpr float kVisibleRadius = 10.0f;
constexpr uint32_t kBatchFlags = 2;
// The particles are drawn a tile up and right of the tile's drawing origin.
constexpr float kDrawOffset = 1.0f;

// The voice of the last tile's break sound.
Snd::VoiceHandle s_tileBreakVoice = 0;

// A random velocity component from the break direction's: between -0.01 and a
// thirtieth of it, or between 0.01 and that for a negative one.
float spray(float direction)
{
    // E.g. a direction of 0.6 gives -0.01 to 0.02, and -0.6 gives 0.01 to -0.02.
    return Zentrel::randomFloatRange(direction < 0.0f ? 0.01f : -0.01f, direction / 30.0f);
}

} // namespace

BreakableTile::BreakableTile(Plane* plane, Position position, AutoStart* spawnRecord, bool isMagic)
    : RememberedBlock(plane, position, spawnRecord, 1), magic(isMagic),
      m_particleVisible(plane->getVisibleList(), Zentrel::Render::VisibleTransform{1, 0, 0, 1, position.x, position.y},
                        kVisibleRadius,
                        Zentrel::Render::CustomVisible::UserDelegate::bind<&BreakableTile::drawParticles>(this)),
      m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&BreakableTile::tick>(this))
{
    setEntityType(kEntityType);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&BreakableTile::animStateFactory>(this), {});
    standOpen(kHurtCategory);
    renderer = Zentrel::Magic::ParticleRenderer::create(kRendererCapacity);
    renderer->setTexture(Zentrel::Gfx::TextureResource::load(kTexture), 1);
}

BreakableTile::~BreakableTile()
{
    // pushParticle counted each particle still in the ring, so each gives one back here.
    for (uint32_t i = 0; i < particles.getCount(); ++i)
        Global::decrementParticleCount();
}

void BreakableTile::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new BreakableTile(spawn.plane, spawn.position, &spawn.record, spawn.arg0 != 0);
    });
}

void BreakableTile::startBreak(const HitInfo& hit)
{
    // Every tile shares one voice handle for this sound.
    playClassSound(s_tileBreakVoice, kBreakSound);
    getAnimSequencer().requestState(1, 0);
    // Kept for emit, which sprays every new particle from it for the rest of the clip.
    breakDirection = hit.knockback;
}

void BreakableTile::onHurt(HitInfo hit)
{
    // A hurt and a kill both start the break, so any hit that lands crumbles the tile before the
    // base handler runs.
    startBreak(hit);
    Collidable::onHurt(hit);
}

void BreakableTile::onKilled(HitInfo hit)
{
    startBreak(hit);
    Collidable::onKilled(hit);
}

void BreakableTile::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    if (state != 0 && state != 1)
        animStateFactoryFatal("BreakableTile", uint32_t(state));
    addIdleSegment(sequencer, state == 1);
    if (state == 1)
    {
        // Done when the segments of state 1 are built, so the cell is free from the moment the
        // break clip starts.
        fillCells(kTile_Empty);
        emitting = true;
    }
}

BreakableTile::Particle* BreakableTile::pushParticle()
{
    Particle* p = particles.pushBack();
    if (!p)
        return nullptr;
    // Only position, alpha and scale are set here; the caller fills in velocity and life.
    p->x = p->y = p->z = 0.0f;
    p->alpha = 255;
    p->scale = 1.0f;
    Global::incrementParticleCount();
    ++liveParticles;
    return p;
}

void BreakableTile::popParticle(Particle& out)
{
    if (!particles.popFront(out))
        return;
    Global::decrementParticleCount();
    // The guard keeps the unsigned count from wrapping below zero.
    if (liveParticles != 0)
        --liveParticles;
}

void BreakableTile::tick()
{
    const AnimSequencer& anim = getAnimSequencer();
    // Finished holds only in the break state. A tile with particles left turns invisible but
    // stays. Emission runs only while the clip is unfinished, since emitting itself is never
    // cleared.
    const bool finished = anim.getState() == 1 && anim.isFinished();
    if (finished)
    {
        if (particles.getCount() == 0)
            remove();
        setAlpha(0.0f);
    }
    if (emitting && !anim.isFinished())
        emit();
    moveParticles();
}

void BreakableTile::emit()
{
    const float depth = World::sortKeyToHalfDepth(float(m_particleVisible.getDepth()));
    for (int32_t i = 0; i < kAttemptsPerTick; ++i)
    {
        // Each of the ten attempts is skipped rather than stopped when the tile holds 100
        // particles or the game holds 100, so at most ten are added in a tick.
        if (liveParticles >= kCapacity || Global::getParticleCount() >= kParticleBudget)
            continue;
        Particle* p = pushParticle();
        if (!p)
            continue;
        p->vx = spray(breakDirection.x);
        p->vy = spray(breakDirection.y);
        p->z = depth;
        // Start points spread over ±1 tile around the origin, with a scale of 0.2 to 1.
        p->x = Zentrel::randomFloatRange(-1.0f, 1.0f);
        p->y = Zentrel::randomFloatRange(-1.0f, 1.0f);
        p->alpha = 255;
        p->scale = Zentrel::randomFloatRange(0.2f, 1.0f);
        p->life = kParticleLife;
    }
}

void BreakableTile::moveParticles()
{
    particles.forEachSpan([this](Particle* first, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i)
        {
            Particle& p = first[i];
            // Emitted particles all start at life 35 and lose one per tick, so they expire in the
            // order they were pushed; the one reaching 0 is the ring's oldest, which popParticle
            // drops.
            if (--p.life == 0)
            {
                popParticle(p);
                continue;
            }
            p.x += p.vx;
            p.y += p.vy;
            // From life 30 down, alpha falls from 240 to 8 in steps of 8; above that it stays at
            // 255.
            if (p.life < kFadeLife)
                p.alpha = uint8_t(8 * p.life);
        }
    });
}

void BreakableTile::drawParticles(const Zentrel::Render::Camera2& camera)
{
    (void)camera;
    if (particles.getCount() == 0)
        return;
    float transform[12];
    // The batch uses the tile's visible transform shifted by one tile, and the renderer reads each
    // particle at the 32-byte stride of Particle.
    ParticleEffectBase::batchTransform(getVisible().getTransform(), kDrawOffset, transform);
    renderer->beginBatch(transform, kBatchFlags);
    particles.forEachSpan([this](const Particle* first, uint32_t count) {
        renderer->addScaledParticles(first, count, sizeof(Particle));
    });
    renderer->flush();
}
