// A frog that never walks: it hops back and forth along a chain of target markers
// the room places (a range of their indices from its record), over a fixed curve to
// an apex four tiles above the higher end, clinging to walls or resting on floors
// between hops, and spits a fish at the heroine from a floor. Killed, it pops up,
// falls out of the room and cries for help. A missing marker is a data error that
// ends the program.
#pragma once

#include "game/enemies/Enemy.h"
#include "game/world/ProjectileParams.h"

class FrogLips : public Enemy
{
  public:
    static constexpr int16_t kEntityType = 50;

    enum State : int32_t
    {
        kStateRest = 0,
        kStateCrouch = 9,
        kStateHop = 10,
        kStateCling = 11,
        kStateSpit = 12,
    };
    enum AnimState : int32_t
    {
        kAnimIdle = 0,
        kAnimDie = 1,
        kAnimCrouch = 4,
        kAnimFlight = 5,
        kAnimIdleWall = 6,
        kAnimBarf = 7,
    };
    enum Surface : int32_t
    {
        kSurfaceFloor = 0,
        kSurfaceWallLeft = 1,
        kSurfaceWallRight = 2,
    };
    static constexpr uint32_t kEventSpit = 10;
    static constexpr float kApexHeight = 4.0f;
    static constexpr float kDeathPopSpeed = 0.390625f;
    // The cry for help comes once the death has lasted more ticks than this.
    static constexpr uint16_t kCallHelpTicks = 10;
    // Neither a hop nor a spit comes more than this many times in a row.
    static constexpr uint8_t kMostInARow = 2;
    // Codes of the cells that count as a wall beside a marker.
    static constexpr uint32_t kWallCellMask = 0x40080;
    static const ProjectileParams kSpit;

    // The record is required: the marker range comes from its p0 (first) and p1 (last).
    FrogLips(Plane* plane, Position position, AutoStart* spawnRecord);
    ~FrogLips() override;

    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    // Chooses the next marker along the range and starts the hop to it.
    void Hop();
    // Floor, or a wall on the left or right of the point (left wins when both).
    int32_t classifyTarget(Position point) const;
    // The marker's point; (0, 0) when it is missing or the index is outside the table.
    Position targetPoint(int32_t index) const;

    static void registerCreator();

    int32_t firstTarget = 0;
    int32_t lastTarget = 0;
    int32_t m_iTargetCurr = 0;
    int32_t m_iTargetNext = 0;
    bool ascending = false;
    int32_t currentSurface = kSurfaceFloor;
    int32_t nextSurface = kSurfaceFloor;
    Position startPoint;
    Position endPoint;
    Position apex;
    int32_t hopPhase = 0;
    float hopProgress = 0.0f;
    float m_fJumpSpeed = 0.0f;
    uint8_t spitsInARow = 0;
    uint8_t hopsInARow = 0;
    uint16_t deathTicks = 0;
    bool calledForHelp = false;

  private:
    void tick();
    void advanceHop();
    void startHop();
    void spit();
    // The level's name, for the messages of missing markers.
    const char* levelName() const;

    Zentrel::Process::Node m_frogTick;
};
