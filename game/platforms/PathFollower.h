// The base of the platforms that travel along a level path (the sliding block, the
// moving platforms, rope platforms and elevators). It copies its path from the world's
// table, turns the nodes into positions for its own box, starts at the node nearest to
// where it was placed, and once per tick steers from node to node at a constant speed:
// easing near the path's ends, turning, stopping, looping or pausing there, or
// following a switch. The subclasses call the steps from their own ticks.
//
// Record parameters: p0 the path, p1 the ease distance in tiles (0: no easing), p2 the
// speed in pixels per tick, p3 the path mode (0 back and forth, 1 one way, 2 loop,
// 3 back and forth driven by switch p4, 4 back and forth pausing at the ends).
#pragma once

#include "game/world/DungeonPlatform.h"

#include <cstdint>
#include <vector>

class PathFollower : public DungeonPlatform
{
public:
    // Stored path modes.
    enum PathMode : int32_t
    {
        kModeBackAndForth = 0,
        kModeOneWay = 1,
        kModeLoop = 2,
        kModePaused = 5, // while pauseMoving holds it
    };
    // Record parameter p3.
    enum RecordMode : int32_t
    {
        kRecordSwitch = 3,
        kRecordPauseAtEnds = 4,
    };
    static constexpr int32_t kNoSwitch = -1;
    static constexpr int32_t kEndPauseTicks = 140;
    // The slowest an easing platform goes near an end, tiles per tick.
    static constexpr float kCrawlSpeed = 0.00625f;
    static constexpr float kElevatorEaseDistance = 2.0f;
    // The elevator's arrival holds within this of the node on both axes.
    static constexpr float kElevatorArrivalReach = 0.5f;

    // Reads the record's parameters and copies its path; gravity 0, at rest, never
    // removed for being far from the heroine. A path the table lacks, or one of fewer
    // than two nodes, leaves the follower without a path: it stays where it is.
    PathFollower(Plane* plane, Position position, AutoStart* spawnRecord);
    ~PathFollower() override;

    // ---- Placing (called by the subclasses once the anim is loaded) ----
    // Turns the nodes into positions for box 0 (startOnPath) or box 2 of the current
    // frame by their anchors, moves to the nearest node and sets off: toward the next
    // node, or with a switch, at rest at the end the switch names.
    void startOnPath();
    void startOnPathBox2();

    // ---- Per-tick steps ----
    // One step along the path.
    void followPath();
    // One elevator step toward the current node.
    void moveToNode();

    // ---- Velocities ----
    // speed along the direction from node a to node b; (0, 0) for two nodes at one point.
    void setVelocityAlong(int32_t a, int32_t b);
    // The same with the speed scaled by distance / easeDistance, at least the crawl.
    void setVelocityEased(int32_t a, int32_t b, float distance);

    // ---- Node bookkeeping (elevators) ----
    // Moves the current node skip + 1 nodes up or down, within the path; the old one
    // is kept.
    void stepNodes(bool up, int32_t skip);
    void restorePreviousNode() { currentNode = previousNode; }
    // Places the follower exactly on the node, taken within the path, and makes it the
    // current one; nothing without a path.
    void placeOnNode(int32_t node);
    // Back and forth, pausing at the ends, easing over 2 tiles.
    void setElevatorMode(bool on);
    void setPauseTimer(int32_t ticks) { pauseTimer = ticks; }
    // Holds the mode and velocity and pauses (mode 5) until the pause timer runs out.
    void pauseMoving();
    bool hasArrived() const { return arrived != 0; }

    // ---- State ----
    bool hasPath() const { return nodeCount >= 2; }
    int32_t getNodeCount() const { return nodeCount; }
    // The node's position after placing; (0, 0) outside the path.
    Position getNode(int32_t node) const;
    int32_t getCurrentNode() const { return currentNode; }
    int32_t getPreviousNode() const { return previousNode; }
    int32_t getPathIndex() const { return pathIndex; }
    int32_t getPathMode() const { return pathMode; }
    int32_t getSwitchId() const { return switchId; }
    // From now on the follower travels forward while the switch is on and back while
    // it is off, whatever the record's path mode.
    void setSwitchId(int32_t id) { switchId = id; }
    float getSpeed() const { return speed; }
    float getEaseDistance() const { return easeDistance; }
    bool isForward() const { return forward != 0; }
    bool pausesAtEnds() const { return pauseAtEnds != 0; }
    int32_t getPauseTimer() const { return pauseTimer; }

private:
    // magnitude along the direction from node a to node b; (0, 0) for one point.
    void setVelocityBetween(int32_t a, int32_t b, float magnitude);
    // Places the nodes by the box's half size and offset, then the platform.
    void startOnPathWithBox(uint32_t box);
    int32_t lastNode() const { return nodeCount - 1; }
    bool hasSwitch() const { return switchId >= 0; }
    // At an end node after arriving: turn, stop, loop, wait or pause by the mode.
    void turnAtEnd(int32_t node);
    // Slows the platform near the path's ends.
    void ease();
    // Trims the velocity so that the next move ends on the target, not past it.
    void trimToTarget(const Position& target);
    // The platform is at or past the target on an axis it moves along.
    bool isAtOrPast(const Position& target) const;

    int32_t pathIndex = 0;
    int32_t nodeCount = 0;
    std::vector<Position> nodes;
    std::vector<int32_t> nodeIds;
    int32_t currentNode = 0;
    int32_t previousNode = 0;
    int32_t switchId = kNoSwitch;
    float speed = 0.0f;
    float easeDistance = 0.0f;
    uint8_t forward = 1;
    int32_t pathMode = kModeBackAndForth;
    int32_t pauseTimer = 0;
    uint8_t pauseAtEnds = 0;
    int32_t savedMode = kModeBackAndForth;
    Position savedVelocity;
    uint8_t arrived = 0;
};
