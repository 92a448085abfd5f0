// A stone block that needs no trigger: from its making it drops to the floor under
// its accelerating share of gravity, lies there a set time, climbs home and drops
// again. It keeps the block code on the cells of its sides and of the row above it,
// leaving the row under it open, pushes the heroine out below itself and hurts her as
// a deadly hazard only when she is squeezed against the ground. Every timed ceiling
// of the room sounds through one voice, and the World lists them for the heroine's
// crawl test.
#pragma once

#include "engine/Audio/Audio.h"
#include "engine/Core/Process.h"
#include "game/world/Drawable.h"
#include "game/world/EntityTypes.h"

#include <cstdint>

class Tilemap;

class TimedCrushingCeiling : public Drawable
{
public:
    static constexpr int16_t kEntityType = kEntityType_TimedCeilingCrush;
    static constexpr const char* kAnimFile = "TimedCrushingCeiling.anim";
    static constexpr float kDepth = 7998.0f;
    static constexpr float kDrawParam = 7.0f;
    static constexpr float kDefaultFallLimit = 5.0f; // pixels per tick
    static constexpr float kDefaultRiseSpeed = 1.2f; // pixels per tick
    static constexpr uint32_t kRestTicksPerStep = 15;
    static constexpr float kGravityShare = 0.85f;
    static constexpr float kLandingReach = 0.3f;
    static constexpr float kLandingShake = 0.3f;
    static constexpr float kRestampStep = 0.5f;
    static constexpr float kVolume = 0.5f;

    TimedCrushingCeiling(Plane* plane, Position position, AutoStart* record);
    ~TimedCrushingCeiling() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void stamp(float y);
    void clearLastStamp();
    // She has too little room between the ceiling's base and the ground under her.
    bool isHeroineSqueezed();

    static void registerCreator();

    // The one voice of every timed ceiling.
    static Zentrel::Audio::VoiceHandle sharedVoice;

    uint8_t falling = 1;
    uint16_t countdown = 0;
    float riseSpeed = kDefaultRiseSpeed;
    float lastStampY = 0.0f;
    uint8_t resting = 0;
    float floorY = 0.0f;
    uint32_t restDelay = 0;
    float homeY = 0.0f;
    uint8_t rising = 0;
    uint8_t redVariant = 0;
    float fallLimit = -kDefaultFallLimit / 16.0f;

private:
    Tilemap* tilemap() const;
    void tick();
    void meetHeroine();
    // Stops the shared voice when it still plays, then plays the sound into it.
    void startSound(const char* name, int32_t priority);
    void playInto(const char* name, int32_t priority);

    Zentrel::Process::Node m_tick;
};
