// A water creature that walks on floors and, upside down, on ceilings. On the floor
// she walks toward the heroine; near her she reforms, waits and strikes. Hurt, or when
// the heroine keeps away, she sinks into a puddle; then she walks on, or turns into a
// drop that travels to the surface opposite, splashes down and carries on there. She
// drips while she walks and waits, and bursts into a splash when she dies. Every clip
// has a "Flipped" twin for the ceiling.
#pragma once

#include "game/enemies/Enemy.h"

class WaterDrip;

class WetGal : public Enemy
{
public:
    static constexpr int16_t kEntityType = 44;

    enum State : int32_t
    {
        kStateIdle = 0,
        kStateDie = 2,
        kStateWalk = 9,
        kStateDrop = 10,
        kStateAttack = 11,
        kStateLand = 12,
        kStateRetract = 13,
        kStateReform = 14,
        kStateTravel = 15,
    };
    enum AnimState : int32_t
    {
        kAnimIdle = 0,
        kAnimDie = 1,
        kAnimWalk = 4,
        kAnimDrop = 5,
        kAnimDropHeld = 7,
        kAnimAttack = 9,
        kAnimRetract = 10,
        kAnimReform = 11,
        kAnimLand = 12,
        kAnimHurt = 14,
    };
    static constexpr int16_t kHitPoints = 20;
    // A scan that finds no surface.
    static constexpr float kNoSurface = 200.0f;
    static constexpr float kScanLimit = 10.0f;
    static constexpr uint32_t kSurfaceMask = kTileMask_FloorProbe;
    static constexpr uint16_t kIdleTicks = 75;
    static constexpr float kRetractDistance = 6.0f;
    static constexpr float kNearDistance = 5.5f;
    static constexpr float kWalkSpeed = 0.1875f;
    static constexpr float kTravelSpeed = 0.1875f;
    static constexpr uint16_t kTurnCooldown = 50;
    static constexpr uint16_t kEdgeTurnCooldown = 150;
    static constexpr uint32_t kSlideTicks = 5;

    WetGal(Plane* plane, Position position, AutoStart* spawnRecord);
    // Stops the drip she still has.
    ~WetGal() override;

    // The drip follows one tile below her.
    void setPosition(const Position& position) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    // The y of the surface over or under her, kNoSurface when none lies within reach.
    float findCeilingY();
    float findFloorY();
    bool isLedgeBehind();
    bool isCeilingEdgeAhead();
    bool isCeilingWallAhead();
    // Her drip while it lives, else null.
    WaterDrip* liveDrip() const;

    static void registerCreator();

    uint16_t turnCooldown = kEdgeTurnCooldown;
    float ceilingY = 0.0f;
    float floorY = 0.0f;
    bool flipped = false;

private:
    void tick();
    void walkStep();
    void retractEnded();
    void landSlide();
    void splash();
    // A drip one tile below her unless she has one; a gush drops every tick.
    void createDrip(bool gush = false);
    void stopDrip();
    float sign() const { return getFacing() > 0.0f ? 1.0f : -1.0f; }
    bool isSurface(float x, float y) const { return codeInMask(tileAt(x, y), kSurfaceMask); }
    static bool isOpen(uint8_t code) { return code == 0 || code == 24 || code == 27 || code == 37; }

    Zentrel::Process::Node m_wetGalTick;
    // World-owned; touched only while the world finds it alive.
    WaterDrip* m_drip = nullptr;
};
