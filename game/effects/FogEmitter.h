// Slow puffs of fog that creep along the ground (mode 0) or drift in water (any other
// mode), around an object or at a fixed point; lit like the room.
#pragma once

#include "game/effects/Emitter.h"

class AutoStart;

class FogEmitter : public Emitter<EmitterParticle>
{
public:
    static constexpr uint16_t kLimit = 50;

    FogEmitter(Plane* plane, Drawable* follow, float offsetX, float offsetY, uint32_t colour, float baseVelocityX,
               uint8_t mode, int16_t depthOffset);
    // Without an object; sink and spread are 0 until the creator writes them.
    FogEmitter(Plane* plane, Position position, uint32_t colour, float baseVelocityX, uint8_t mode,
               int16_t depthOffset);
    // The placed fog of a record (entity type 193): its tint, lives, alpha, interval
    // and growth from the record's parameters.
    static FogEmitter* fromRecord(Plane* plane, AutoStart& record);
    // Registers fromRecord as the entity factory's creator of its type.
    static void registerCreator();

    // No more puffs; the emitter goes once the last has faded.
    void stop() { stopping = 1; }

    float baseVelocityX;
    uint8_t mode;
    uint32_t colour;
    uint16_t interval = 10;
    uint8_t baseLife = 80;
    uint8_t randomLife = 20;
    int16_t depthOffset;
    float growth = 1.001f;
    float sink = 0.0f;
    float spread = 0.0f;
    uint8_t maxAlpha = 127;

private:
    bool stopsInWater() const override { return mode == 0; }
    bool updateParticle(EmitterParticle& r) override;
    uint16_t nextSpawnTimer() override { return averageTimer(interval); }
    void initParticle(EmitterParticle& r) override;
};
