/*
 * Shared base of the particle effects: it owns a batch renderer, a second visible whose draw
 * callback renders the particles, and its own process tick. It keeps each effect's live count in
 * step with a global particle count that caps all effects together. It also supplies helpers that
 * bring floats into integer range.
 */
#include "game/effects/ParticleEffect.h"

#include "engine/gfx/TextureResource.h"
#include "game/app/Geometry.h"
#include "game/app/Global.h"
#include "game/world/Plane.h"
#include "game/world/World.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

ParticleEffectBase::ParticleEffectBase(Plane* plane, Position position, AutoStart* record, int16_t type,
                                       ParticleStyle style)
    : Drawable(plane, position, record, 0, 1.0f), m_style(style),
      m_particleVisible(plane->getVisibleList(), Zentrel::Render::VisibleTransform{1, 0, 0, 1, position.x, position.y},
                        kVisibleRadius,
                        Zentrel::Render::CustomVisible::UserDelegate::bind<&ParticleEffectBase::drawParticles>(this)),
      m_particleTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&ParticleEffectBase::runTick>(this))
{
    entityType = type;
    std::strncpy(name, World::EntityNameFromIndex(type, true), sizeof name - 1);
    renderer = Zentrel::Magic::ParticleRenderer::create(kRendererCapacity);
}

ParticleEffectBase::~ParticleEffectBase()
{
    // Particles still alive are returned to the global count so the shared budget is freed.
    for (; liveCount != 0; --liveCount)
        Global::decrementParticleCount();
}

bool ParticleEffectBase::underBudget()
{
    return Global::getParticleCount() < kParticleBudget;
}

int32_t ParticleEffectBase::wholeSortKey(float key)
{
    // NaN gives 0 and out-of-range keys saturate at the int32 limits, so the cast below only meets
    // values it can hold.
    constexpr float kLimit = 2147483520.0f; // the largest float below 2^31
    if (std::isnan(key))
        return 0;
    if (key <= -kLimit)
        return INT32_MIN;
    if (key >= kLimit)
        return INT32_MAX;
    return int32_t(key);
}

namespace
{

constexpr float kCellLimit = 1.0e9f;

float cellRange(float v)
{
    // NaN becomes 0 and values are clamped to ±1e9 before conversion; floorCell rounds down and
    // truncCell rounds towards zero, so -1.5 gives -2 and -1 respectively.
    return std::isnan(v) ? 0.0f : std::clamp(v, -kCellLimit, kCellLimit);
}

} // namespace

int32_t ParticleEffectBase::floorCell(float v)
{
    return int32_t(std::floor(cellRange(v)));
}

int32_t ParticleEffectBase::truncCell(float v)
{
    return int32_t(cellRange(v));
}

void ParticleEffectBase::countParticle()
{
    Global::incrementParticleCount();
    ++liveCount;
}

void ParticleEffectBase::uncountParticle()
{
    Global::decrementParticleCount();
    // The local count stops at zero, while the global count is always decremented.
    if (liveCount != 0)
        --liveCount;
}

void ParticleEffectBase::setParticleTexture(const char* textureName, uint32_t cellsPerRow)
{
    // Without a name the particles are drawn untextured; a named texture that is missing
    // raises the loader's error naming it.
    Zentrel::IntrusivePtr<Zentrel::Gfx::TextureResource> texture;
    if (textureName)
        texture = Zentrel::Gfx::TextureResource::load(textureName);
    renderer->setTexture(texture, cellsPerRow);
}

void ParticleEffectBase::setPosition(const Position& position)
{
    const Zentrel::Render::VisibleTransform& t = getVisible().getTransform();
    // Particles are stored relative to the transform, so after a move by dx, dy they shift by the
    // opposite amount and stay where they were in the room.
    const float dx = position.x - t.tx;
    const float dy = position.y - t.ty;
    Drawable::setPosition(position);
    if (liveCount != 0)
        shiftParticles(-dx, -dy);
}

void ParticleEffectBase::setTint(uint32_t colour)
{
    // Untinted styles tint the whole drawable; tinted ones store the colour and hand it to the
    // renderer with red and blue swapped.
    if (!m_style.tinted)
    {
        Drawable::setTint(colour);
        return;
    }
    tint = colour;
    renderer->setColour(swapRedBlue(colour));
}

void ParticleEffectBase::batchTransform(const Zentrel::Render::VisibleTransform& t, float offset, float out[12])
{
    // The 2x2 part and translation become the 12-float batch matrix, with 0.5 added to both
    // translations when the style asks for a half-tile offset.
    const float m[12] = {t.a, t.b, 0.0f, t.c, t.d, 0.0f, 0.0f, 0.0f, 0.0f, t.tx + offset, t.ty + offset, 0.0f};
    std::memcpy(out, m, sizeof m);
}

void ParticleEffectBase::drawParticles(const Zentrel::Render::Camera2& camera)
{
    (void)camera;
    // An empty effect skips the batch entirely.
    if (liveCount == 0)
        return;
    float transform[12];
    batchTransform(getVisible().getTransform(), m_style.halfTileOffset ? 0.5f : 0.0f, transform);
    renderer->beginBatch(transform, kBatchFlags);
    addSpans();
    renderer->flush();
}
