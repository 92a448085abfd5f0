// Rising smoke (kind 0) or fire sparks (kind 1) trailing an object or rising from a
// fixed point; lit like the room, and stopped by water.
#pragma once

#include "game/effects/Emitter.h"

class AutoStart;

class SmokeEmitter : public Emitter<EmitterParticle>
{
public:
    static constexpr int32_t kMainPlaneDepth = 6200;

    // Trailing the object from (offsetX, offsetY): count particles at most, one every
    // interval ticks on average, each living baseLife to baseLife + 19 ticks.
    SmokeEmitter(Plane* plane, Drawable* follow, float offsetX, float offsetY, Position baseVelocity, uint16_t count,
                 uint8_t interval, uint8_t baseLife, uint8_t kind, float scale, uint8_t depthBias);
    // At a fixed point.
    SmokeEmitter(Plane* plane, Position position, Position baseVelocity, uint16_t count, uint8_t interval,
                 uint8_t baseLife, uint8_t kind, float scale);
    // At a fixed point, spawned by the placed-object record.
    SmokeEmitter(Plane* plane, Position position, AutoStart* record, Position baseVelocity, uint16_t count,
                 uint8_t interval, uint8_t baseLife, uint8_t kind, float scale);
    // The placed smoke of a record (entity type 188), sized by the record's first
    // float value and tinted with its tint.
    static SmokeEmitter* fromRecord(Plane* plane, AutoStart& record);
    // Registers fromRecord as the entity factory's creator of its type.
    static void registerCreator();
    // The scale of placed smoke: a value that is not finite and positive is 1.
    static float placedScale(float value);

    // Replaces the draw depth chosen at construction.
    void setDepth(int32_t depth) { setParticleDepth(depth); }

    Position baseVelocity;
    uint16_t limit;
    uint8_t interval;
    uint8_t baseLife;
    uint8_t kind;
    uint8_t cells = 1;
    uint8_t depthBias = 0;
    float scale;

private:
    void setKindTexture();
    bool updateParticle(EmitterParticle& r) override;
    uint16_t nextSpawnTimer() override { return averageTimer(interval); }
    void initParticle(EmitterParticle& r) override;
};
