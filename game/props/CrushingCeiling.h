// A heavy stone block hanging at its placed spot that drops onto the floor below when
// the heroine walks under it (or, switch-driven, while its switch is on), crushes her
// if it catches her on the way down, rests on the floor and, given a wait, climbs home
// to be triggered again. It has no collision of its own: it keeps the block code in
// the room's map around its outline and moves that stamp with itself.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/Drawable.h"
#include "game/world/EntityTypes.h"
#include "game/world/HitInfo.h"

#include <cstdint>

class Tilemap;

class CrushingCeiling : public Drawable
{
public:
    static constexpr int16_t kEntityType = kEntityType_CeilingCrush;
    static constexpr const char* kAnimFile = "CrushingCeiling.anim";
    static constexpr float kDepth = 7998.0f;
    static constexpr float kDefaultFallSpeed = 1.2f;    // pixels per tick
    static constexpr float kDefaultTriggerRange = 5.0f; // tiles
    static constexpr uint32_t kRestTicksPerStep = 15;   // of p2
    static constexpr float kLandingWindow = 0.2f;
    static constexpr float kHomeReach = 0.1f;
    static constexpr float kClimbRestamp = 0.25f;

    CrushingCeiling(Plane* plane, Position position, AutoStart* record);
    ~CrushingCeiling() override = default;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    // The stamps, on the main layer's map at the current position.
    void findFloor();
    void stampOutline();
    void stampMoving();
    void clearOutline();
    void clearVacated();

    static void registerCreator();

    uint8_t falling = 0;
    uint16_t countdown = 0;
    float fallSpeed = kDefaultFallSpeed;
    float triggerRange = kDefaultTriggerRange;
    uint8_t switchControlled = 0;
    uint8_t restStamped = 0;
    uint16_t switchId = 0;
    float lastStampY = 0.0f;
    uint8_t switchLatched = 0;
    uint8_t landed = 0;
    float floorY = 0.0f;
    uint32_t restDelay = 0;
    float homeY = 0.0f;
    uint8_t rising = 0;
    uint8_t waiting = 0;
    HitInfo attack;

private:
    struct Outline
    {
        int32_t left, right, bottom, top;
    };
    Outline outline();
    // Every border cell of the outline, without the bottom row between the columns
    // unless whole.
    void fill(const Outline& o, uint8_t code, bool whole);
    Tilemap* tilemap() const;
    void tick();
    void startFalling();
    void land();
    void tryCrush(const Rect& ceiling);
    bool isShakeTick() const;
    void shake(float dx, float dy);

    Zentrel::Process::Node m_tick;
};
