// A collidable that lives in the room's terrain: it falls under the room's gravity,
// is pushed out of the tile map, stands on and follows slopes, lands on one-way
// platforms and drops through them, finds ladders and ropes, dies in pits and lava,
// rides moving platforms, and reacts to water, hazards, conveyors, quicksand and
// updrafts (DungeonTerrain.cpp). Every one of them is in the world's list of such
// bodies.
#pragma once

#include "game/world/Collidable.h"
#include "game/world/EntityTypes.h"
#include "game/world/HitInfo.h"

#include <cstdint>

class DungeonCollidable : public Collidable
{
public:
    // Bits of platformContact, set by the platform manager: the body's left side met a
    // solid platform (it was pushed out to the right), its right side met one (pushed
    // out to the left), its head met one's underside, it stands on one, and it stands
    // on one it may drop through.
    static constexpr uint32_t kContactLeft = 1;
    static constexpr uint32_t kContactRight = 2;
    static constexpr uint32_t kContactBelow = 4;
    static constexpr uint32_t kContactOnTop = 8;
    static constexpr uint32_t kContactCarried = 16;
    // Ticks a slope contact keeps followSlope reporting the body as held.
    static constexpr uint32_t kSlopeHoldTicks = 12;
    // Velocity components below this in magnitude become 0.
    static constexpr float kVelocityEpsilon = 0.00125f;

    // The hits a hazard tile or a damage tile (37) and drowning deliver.
    static constexpr HitInfo kDeathTileHit{60, 100, 5, 3, 0, kEntityType_DeathTile, {0.0f, 0.0f}, {0.0f, 0.0f},
                                           0,  0,   -1};
    static constexpr HitInfo kEnvironmentHit{60, 100, 5, 3, 0, kEntityType_Environment, {0.0f, 0.0f}, {0.0f, 0.0f},
                                             0,  0,   -1};

    // The slope surface a feet path crossed: the line A-B through the slope cell
    // (extended over the other half of its pair) and the cell's code; code 0 and a
    // zero segment when the path crossed no slope.
    struct SlopeSegment
    {
        Position a;
        Position b;
        uint8_t code = 0;
        bool isZero() const { return a.x == 0.0f && a.y == 0.0f && b.x == 0.0f && b.y == 0.0f; }
    };

    // Joins the world's list; gravity and fall speed come from the world. A record
    // that snaps to the floor puts the body on the nearest whole tile plus 1/16.
    DungeonCollidable(Plane* plane, Position position, AutoStart* spawnRecord);
    // Leaves the world's list and its water list.
    ~DungeonCollidable() override;

    // ---- Operations added by this class ----
    // A point mover for small bodies: the position (or the body box centre) is
    // stopped at the faces of the cells it enters, bouncing by the restitution.
    virtual bool traceTiles(bool bounceX, bool bounceY, float restitution, bool useBoxCentre);
    // On a platform, or the ground code is solid (solid or water when water blocks).
    virtual bool isOnGround();
    // A move left the body in a pit or in lava: it dies.
    virtual void onDeathTile();
    virtual void onSummonDestroyed(Drawable* summon) { (void)summon; }
    virtual void onLinkDestroyed(Object* link) { (void)link; }
    virtual void detachOwner() {}
    // The terrain handlers (DungeonTerrain.cpp).
    virtual void updateWater();
    virtual void updateHazardTiles();
    virtual void updateConveyor();
    virtual void updateQuicksand();
    virtual void updateUpdraft();
    // A push by an updraft (27) or a force cell (40, 41, 42) times amount.
    virtual void applyTileForce(uint8_t code, float amount);

    // ---- Overrides ----
    // While on a conveyor the value adds to the belt's speed.
    void setVelocityX(float x) override;
    void savePrevious() override;
    // Gravity, quicksand, acceleration, ground friction, the move with the platform's
    // carry, the knockback and the spin.
    void integrate() override;
    void steerVelocityXY(float x, float y) override;
    void steerVelocityY(float y) override;
    // Scaled on ice; 0 in the air.
    float getFriction() override;
    // The slope step, else the box pushed out of the tiles in up to four passes.
    bool moveAndCollide() override;
    // The terrain handlers, then the tile move and the rest of the collidable's step.
    void updateCollision() override;

    // ---- Non-virtual operations ----
    const Position& getPreviousPosition() const { return savedPosition; }
    const Position& getPreviousBoxCentre() const { return savedBoxCentre; }
    void setPrevious(const Position& position);
    float getGravity() const { return gravity; }
    void setGravity(float value) { gravity = value; }
    void setMaxFallSpeed(float value) { maxFallSpeed = value; }
    void enableGravity() { gravityOn = 1; }
    void disableGravity();
    // The next integrate and tile move do nothing.
    void freeze() { frozen = 1; }

    uint32_t getPlatformContact() const { return platformContact; }
    void setPlatformContact(uint32_t bits);
    bool isCarriedByPlatform() const { return (platformContact & kContactCarried) != 0; }
    const Position& getCarryVelocity() const { return carryVelocity; }
    void setCarryVelocity(const Position& v) { carryVelocity = v; }
    bool isCarryOff() const { return carryOff != 0; }
    // Turning carry off forgets the carry and the contact.
    void setCarryOff(bool off);

    // One-way cells stop blocking for the ticks, and for as long after as the feet
    // are still in one.
    void dropThrough(uint32_t ticks);
    bool isDroppingThrough() const { return dropThroughTicks > 0 || oneWayOff; }
    // Carried by a platform, or standing only on drop-through cells.
    bool canDropThrough() const;
    // 0 none, 1 a ladder, 2 a rope in the column of the body; sets climbColumnX.
    int32_t findClimbable(bool checkBelow, float dy);
    // Glues a walking body to the slope under its feet and sets its velocity along
    // it; true while the body is held on a slope.
    bool followSlope();
    // The slope step of the tile move: true when the body stands on a slope (it was
    // snapped onto it) and the box move must be skipped.
    bool moveOnSlopes();
    // The slope surface crossed by the path from previousFeet to feet.
    SlopeSegment findSlopeSegment(Position previousFeet, Position feet) const;
    DungeonCollidable* getDungeonNext() const { return dungeonNext; }

    // ---- Fields ----
    Position previousPosition;
    uint8_t climbProbe = 0;

protected:
    // The splash effect at the water's surface, scaled to the body's width, and its
    // sound at the priority, on entering water.
    void splash(int32_t soundPriority = 10);

private:
    friend class World;
    DungeonCollidable* dungeonNext = nullptr;
    DungeonCollidable* dungeonPrev = nullptr;

    // Keeps a drop-through running while the feet are in a one-way cell.
    void checkDropThrough();
    // The carry decay of integrate.
    void decayCarry();
    void decayKnockback();
    // Ground codes under the feet after a landing.
    void collectFeetCodes();
    void updateGroundDistance();
    // The ice slide of followSlope, down to the right or, rising, to the left.
    void slideOnIce(bool rising);

public:
    Position savedPosition;
    Position savedBoxCentre;
    float groundDistance = 0.0f;
    uint32_t dropThroughTicks = 0;
    uint8_t gravityOn = 1;
    float gravity = 0.0f;
    float maxFallSpeed = 0.0f;
    uint8_t carryOff = 1;
    Position carryVelocity;
    uint32_t platformContact = 0;
    uint32_t previousPlatformContact = 0;
    uint8_t onSlopeResult = 0;
    // Lava is solid ground and never kills.
    uint8_t lavaProof = 0;
    float climbColumnX = 0.0f;
    // Water (24) passes; when clear it blocks and counts as ground.
    uint8_t passWater = 1;
    // Code 26 passes (the heroine clears it).
    uint8_t passCode26 = 1;
    // One-way cells never block.
    uint8_t oneWayOff = 0;
    Position lastFootPoint;
    uint8_t slopeContact = 0;
    // One-way cells block from every side.
    uint8_t oneWayDisabled = 0;
    uint8_t slopesEnabled = 0;
    // Ice slopes are followed like plain ones.
    uint8_t iceSlideOff = 0;
    uint32_t slopeTicks = 0;
    uint8_t waterOn = 1;
    uint8_t conveyorOn = 0;
    uint8_t hazardOn = 0;
    // Also lets code 6 pass in the box move.
    uint8_t quicksandOn = 1;
    uint8_t updraftOn = 0;
    // Bit (code mod 32) of each code under the feet after the last move.
    uint32_t feetCodes = 0;
    uint8_t inWater = 0;
    uint8_t waterEntered = 0;
    uint8_t headUnderWater = 0;
    uint8_t buoyant = 0;
    uint8_t drowns = 1;
    uint8_t waterCode = 0;
    // 0 outside quicksand, else 1 (deepest) to 15.
    uint8_t quicksandLevel = 0;
    float updraftScale = 1.0f;
    uint8_t onConveyor = 0;
    uint8_t onIceSlope = 0;
    uint8_t iceSlopeRising = 0;
};
