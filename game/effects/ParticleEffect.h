// The shape every particle effect of a room shares: a drawable that owns a ring of
// particle records, a renderer that batches them and a custom visible through which
// its layer's draw list reaches them. Records are measured from the effect's
// position; one game-wide count of live particles caps what all effects create.
//
// A concrete effect names its record type (whose first bytes are the renderer's
// layout: x, y, z, then frame/alpha and scale as its kLayout says), moves its records
// in tickParticles and creates them through pushParticle while underBudget holds.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/Core/Process.h"
#include "engine/magic/ParticleBuffer.h"
#include "engine/magic/ParticleRenderer.h"
#include "engine/render/Visible.h"
#include "game/world/Drawable.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

class AutoStart;

// Which renderer call takes a record, and so which prefix fields it has.
enum class ParticleLayout : uint8_t
{
    Scaled,       // x, y, z, alpha at 12, scale at 16
    Framed,       // x, y, z, frame at 12, alpha at 13
    ScaledFramed, // x, y, z, frame at 12, alpha at 13, scale at 16
};

// What sets the effect apart from its siblings beyond its record.
struct ParticleStyle
{
    // setTint reaches the renderer's colour, so the particles follow the room's light.
    bool tinted = false;
    // The batch is drawn half a tile up and right of the effect's position.
    bool halfTileOffset = false;
};

// The part of the particle effect that does not depend on the record type.
class ParticleEffectBase : public Drawable
{
public:
    // Live particles of all effects together; no effect creates one at or above it.
    static constexpr int32_t kParticleBudget = 100;
    static constexpr float kVisibleRadius = 10.0f;
    static constexpr uint32_t kRendererCapacity = 256;
    // The flags every effect's batch is begun with.
    static constexpr uint32_t kBatchFlags = 2;

    // Records are moved only by the effect's own tick.
    void integrate() override {}
    // Only the point the records are measured from moves: they stay where they are
    // in the room.
    void setPosition(const Position& position) override;
    // With a tinted style the renderer's colour, else the drawable's own tint.
    void setTint(uint32_t colour) override;

    // The particle visible's draw: nothing without live particles, else one batch of
    // every record, moved with the drawable's render visible.
    void drawParticles(const Zentrel::Render::Camera2& camera);

    uint16_t getLiveCount() const { return liveCount; }
    Zentrel::Magic::ParticleRenderer& getRenderer() const { return *renderer; }
    Zentrel::Render::CustomVisible& getParticleVisible() { return m_particleVisible; }
    const ParticleStyle& getStyle() const { return m_style; }

    // Whether the game-wide count leaves room for one more particle.
    static bool underBudget();
    // A sort key computed in floats as a whole number, truncated toward zero and held
    // inside the range of an int (NaN gives 0).
    static int32_t wholeSortKey(float key);
    // The column or row of a coordinate, rounded down or toward zero, held inside
    // +-10^9 (NaN gives 0): outside every map, never an overflow.
    static int32_t floorCell(float v);
    static int32_t truncCell(float v);
    // The batch transform of a drawable's render visible: its 2x2 block in the upper
    // left of a 3x3 matrix with a zero third row and column, then the translation,
    // moved by offset on both axes.
    static void batchTransform(const Zentrel::Render::VisibleTransform& t, float offset, float out[12]);

protected:
    // On the layer at the position; record for a placed effect, null for one made at
    // run time. Its tick runs after the drawable's own per-frame step.
    ParticleEffectBase(Plane* plane, Position position, AutoStart* record, int16_t type, ParticleStyle style);
    // Gives every live particle back to the game-wide count.
    ~ParticleEffectBase() override;

    // Hands the named texture (null or a file the data lacks: none, so the renderer
    // draws plain quads) to the renderer with its cells per row.
    void setParticleTexture(const char* textureName, uint32_t cellsPerRow);
    // The depth of the particle visible in its layer's draw list.
    void setParticleDepth(int32_t depth) { m_particleVisible.setDepth(depth); }

    // The class's per-frame work.
    virtual void tickParticles() = 0;
    // Moves every record by (dx, dy).
    virtual void shiftParticles(float dx, float dy) = 0;

    // Records the game-wide count holds for this effect.
    void countParticle();
    void uncountParticle();

    Zentrel::IntrusivePtr<Zentrel::Magic::ParticleRenderer> renderer;
    uint16_t liveCount = 0;

private:
    void runTick() { tickParticles(); }
    // One renderer call per span of records.
    virtual void addSpans() = 0;

    ParticleStyle m_style;
    Zentrel::Render::CustomVisible m_particleVisible;
    Zentrel::Process::Node m_particleTick;
};

template <typename Record>
class ParticleEffect : public ParticleEffectBase
{
    static_assert(std::is_trivially_copyable_v<Record>, "particle records are plain values");
    static_assert(offsetof(Record, x) == 0 && offsetof(Record, y) == 4 && offsetof(Record, z) == 8);

public:
    static constexpr ParticleLayout kLayout = Record::kLayout;
    using Buffer = Zentrel::Magic::ParticleBuffer<Record>;

    const Buffer& getParticles() const { return particles; }

    // Calls visit(record) for each record held when the walk starts, oldest first; a
    // record may be retired during its visit.
    template <typename Visit>
    void forEachParticle(Visit&& visit)
    {
        particles.forEachSpan(
            [&](Record* first, uint32_t count)
            {
                for (uint32_t i = 0; i < count; ++i)
                    visit(first[i]);
            });
    }

protected:
    ParticleEffect(Plane* plane, Position position, AutoStart* record, uint32_t capacity, int16_t type,
                   ParticleStyle style = {})
        : ParticleEffectBase(plane, position, record, type, style), particles(capacity)
    {
    }

    // A new record at the back: at the effect's origin, frame 0, opaque, scale 1,
    // counted against the budget. Null when the buffer is full: nothing is counted.
    Record* pushParticle()
    {
        Record* p = particles.pushBack();
        if (!p)
            return nullptr;
        p->x = p->y = p->z = 0.0f;
        if constexpr (kLayout != ParticleLayout::Scaled)
            p->frame = 0;
        p->alpha = 255;
        if constexpr (kLayout != ParticleLayout::Framed)
            p->scale = 1.0f;
        countParticle();
        return p;
    }

    // The oldest record takes the slot of the visited one, which dies.
    void retireParticle(Record& visited)
    {
        particles.popFront(visited);
        uncountParticle();
    }

    void shiftParticles(float dx, float dy) override
    {
        forEachParticle(
            [&](Record& r)
            {
                r.x += dx;
                r.y += dy;
            });
    }

    Buffer particles;

private:
    void addSpans() override
    {
        Zentrel::Magic::ParticleRenderer& r = *renderer;
        particles.forEachSpan(
            [&r](const Record* first, uint32_t count)
            {
                if constexpr (kLayout == ParticleLayout::Scaled)
                    r.addScaledParticles(first, count, sizeof(Record));
                else if constexpr (kLayout == ParticleLayout::Framed)
                    r.addFramedParticles(first, count, sizeof(Record));
                else
                    r.addScaledFramedParticles(first, count, sizeof(Record));
            });
    }
};
