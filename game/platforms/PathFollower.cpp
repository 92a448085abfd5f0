/*
 * Moves a platform along a copy of one of the world's level paths. The constructor reads the spawn
 * record and copies the path's node positions and anchor ids. startOnPath shifts those nodes to
 * suit the platform's box and snaps to the nearest one. After that, a subclass tick calls
 * followPath, or moveToNode for elevators. These steps only choose the velocity: trimToTarget
 * sizes it so that position plus velocity lands on the target node. State carried between ticks is
 * currentNode, forward, pathMode and the pause fields, so placing must come before any step.
 */
#include "game/platforms/PathFollower.h"

#include "game/app/Global.h"
#include "game/world/AutoStart.h"
#include "game/world/PlatformManager.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// One pixel in tiles, since a tile is 16 pixels wide.
constexpr float kPixel = 1.0f / 16.0f;
constexpr float kPixelsPerTile = 16.0f;

float distance(const Drawable::Position& a, const Drawable::Position& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

bool samePoint(const Drawable::Position& a, const Drawable::Position& b)
{
    return a.x == b.x && a.y == b.y;
}

} // namespace

PathFollower::PathFollower(Plane* plane, Position position, AutoStart* spawnRecord)
    : DungeonPlatform(plane, position, spawnRecord)
{
    if (spawnRecord)
    {
        pathIndex = spawnRecord->p0;
        easeDistance = static_cast<float>(spawnRecord->p1);
        // Record speed is in pixels per tick and is stored in tiles per tick: p2 = 8 gives 0.5.
        speed = static_cast<float>(spawnRecord->p2) / kPixelsPerTile;
        switch (spawnRecord->p3)
        {
        case kModeOneWay:
        case kModeLoop:
            pathMode = spawnRecord->p3;
            break;
        // Only the switch is stored, and pathMode stays back and forth; the switch then picks the
        // direction each tick.
        case kRecordSwitch:
            switchId = spawnRecord->p4;
            break;
        // Pausing also keeps the back-and-forth mode; turnAtEnd reads pauseAtEnds at each end.
        case kRecordPauseAtEnds:
            pauseAtEnds = 1;
            break;
        default:
            // 0, and modes the game does not know: back and forth.
            break;
        }
    }
    const PlatformPath* path = getWorld()->getPlatformManager().getPath(pathIndex);
    // With no path, or fewer than two nodes, nodeCount stays 0, so hasPath is false and each step
    // just zeroes the velocity.
    if (path && path->nodeCount() >= 2)
    {
        nodes = path->nodes;
        nodeIds = path->nodeIds;
        nodeCount = static_cast<int32_t>(nodes.size());
    }
    despawns = 0;
    setGravity(0.0f);
    setVelocityXY(0.0f, 0.0f);
}

PathFollower::~PathFollower() = default;

Drawable::Position PathFollower::getNode(int32_t node) const
{
    // Callers such as setVelocityBetween rely on this (0, 0) together with their own hasPath
    // check.
    if (node < 0 || node >= nodeCount)
        return {0.0f, 0.0f};
    return nodes[static_cast<size_t>(node)];
}

// ---- Placing ----

void PathFollower::startOnPath()
{
    startOnPathWithBox(kBoxBody);
}

void PathFollower::startOnPathBox2()
{
    startOnPathWithBox(kBoxHurt);
}

void PathFollower::startOnPathWithBox(uint32_t box)
{
    if (!hasPath())
        return;
    Position half;
    Position offset;
    getBoxHalfSize(half, box);
    getBoxOffset(offset, box);
    for (int32_t i = 0; i < nodeCount; ++i)
    {
        Position& node = nodes[static_cast<size_t>(i)];
        switch (nodeIds[static_cast<size_t>(i)])
        {
        case PlatformPath::kAnchorTopLeft:
            node.x += offset.x + half.x + kPixel;
            break;
        case PlatformPath::kAnchorTopMiddle:
            node.x += 0.5f;
            break;
        case PlatformPath::kAnchorTopRight:
            node.x -= half.x + offset.x - 1.0f;
            break;
        // Any other anchor id leaves the node exactly where the path put it, including y, because
        // continue skips the shift below.
        default:
            continue;
        }
        // The node is lowered by the box offset, half height and one pixel: half.y 0.5 and
        // offset.y 0 give node.y - 0.5625.
        node.y -= offset.y + half.y + kPixel;
    }

    // The nearest node; the lower number of two as near.
    const Position& at = getPosition();
    int32_t nearest = 0;
    float best = std::numeric_limits<float>::infinity();
    for (int32_t i = 0; i < nodeCount; ++i)
    {
        const float dx = nodes[static_cast<size_t>(i)].x - at.x;
        const float dy = nodes[static_cast<size_t>(i)].y - at.y;
        // Squared distance ranks the nodes in the same order as true distance, without a square
        // root.
        const float d = dx * dx + dy * dy;
        if (d < best)
            best = d, nearest = i;
    }
    setPosition(nodes[static_cast<size_t>(nearest)]);
    currentNode = nearest;

    if (hasSwitch())
    {
        // Switch on: start at rest on the last node heading forward. Switch off: rest on the
        // nearest node with forward 0.
        forward = Global::isSwitchOn(switchId) ? 1 : 0;
        setVelocityXY(0.0f, 0.0f);
        if (forward)
        {
            currentNode = lastNode();
            setPosition(nodes[static_cast<size_t>(currentNode)]);
        }
        return;
    }
    // At the last node this aims from the last node toward node 0; with 4 nodes, that is from node
    // 3 toward node 0.
    setVelocityAlong(currentNode, currentNode == lastNode() ? 0 : currentNode + 1);
}

// ---- Velocities ----

void PathFollower::setVelocityAlong(int32_t a, int32_t b)
{
    setVelocityBetween(a, b, speed);
}

void PathFollower::setVelocityEased(int32_t a, int32_t b, float distanceLeft)
{
    // Speed shrinks linearly near an end: speed 0.5, easeDistance 2 and 0.5 tiles left give 0.125,
    // never below kCrawlSpeed. Without easing, full speed.
    const float scaled = easeDistance > 0.0f ? speed * distanceLeft / easeDistance : speed;
    setVelocityBetween(a, b, std::max(scaled, kCrawlSpeed));
}

void PathFollower::setVelocityBetween(int32_t a, int32_t b, float magnitude)
{
    const Position from = getNode(a);
    const Position to = getNode(b);
    const float length = distance(from, to);
    // Without a path both nodes read as (0, 0), so the length test alone would also stop it here.
    if (!hasPath() || length == 0.0f)
    {
        setVelocityXY(0.0f, 0.0f);
        return;
    }
    setVelocityXY((to.x - from.x) / length * magnitude, (to.y - from.y) / length * magnitude);
}

// ---- The path step ----

bool PathFollower::isAtOrPast(const Position& target) const
{
    const Position& p = getPosition();
    const Position& v = getVelocity();
    // Only axes with non-zero velocity count, and each only in its direction of travel. Moving
    // right with v.x 0.1 at x 5 toward x 5 gives true; a still platform gives false.
    return (v.x > 0.0f && p.x >= target.x) || (v.x < 0.0f && target.x >= p.x) || (v.y > 0.0f && p.y >= target.y) ||
           (v.y < 0.0f && target.y >= p.y);
}

void PathFollower::trimToTarget(const Position& target)
{
    const Position p = getPosition();
    const Position v = getVelocity();
    // Each axis is cut on its own: p.x 4.9, v.x 0.2, target 5 gives v.x 0.1, so the next move ends
    // exactly on 5.
    if ((v.x > 0.0f && p.x + v.x > target.x) || (v.x < 0.0f && p.x + v.x < target.x))
        setVelocityX(target.x - p.x);
    if ((v.y > 0.0f && p.y + v.y > target.y) || (v.y < 0.0f && p.y + v.y < target.y))
        setVelocityY(target.y - p.y);
}

void PathFollower::followPath()
{
    if (!hasPath())
    {
        setVelocityXY(0.0f, 0.0f);
        return;
    }
    const int32_t last = lastNode();
    // The timer runs down only for pausing followers. On its last tick it restores the mode and
    // velocity that pauseMoving saved.
    if (pauseAtEnds && pauseTimer > 0)
    {
        if (--pauseTimer == 0)
        {
            setVelocity(savedVelocity);
            pathMode = savedMode;
        }
    }
    if (pathMode == kModePaused)
    {
        setVelocityXY(0.0f, 0.0f);
        return;
    }

    // Its switch changed: back toward the node it came from.
    if (hasSwitch() && Global::isSwitchOn(switchId) != (forward != 0))
    {
        // Going forward from c toward c + 1, currentNode becomes c + 1 and forward flips. The
        // target below is then c again, the node it came from.
        currentNode = forward ? std::min(currentNode + 1, last) : std::max(currentNode - 1, 0);
        setVelocityXY(0.0f, 0.0f);
        forward = forward ? 0 : 1;
    }

    int32_t target;
    if (forward)
        target = pathMode == kModeLoop && currentNode == last ? 0 : currentNode + 1;
    else
        target = pathMode == kModeLoop && currentNode == 0 ? last : currentNode - 1;
    // Outside loop mode, the step past an end is clamped: forward at the last node targets the
    // last node itself.
    target = std::clamp(target, 0, last);
    const Position targetAt = nodes[static_cast<size_t>(target)];

    bool reached = isAtOrPast(targetAt);
    // A segment between two nodes at one point is travelled at once.
    if (target != currentNode && samePoint(targetAt, nodes[static_cast<size_t>(currentNode)]))
        reached = true;
    const Position& v = getVelocity();
    const bool still = v.x == 0.0f && v.y == 0.0f;
    // A stopped follower that eases and has no switch counts as arrived, so the branch below gives
    // it a new velocity from its target.
    if (still && easeDistance > 0.0f && !hasSwitch())
        reached = true;
    // A switch-driven follower at rest either has reached the end it is heading for, or sets off
    // toward its next node.
    if (hasSwitch() && still)
    {
        const bool atEnd = forward ? currentNode == last : currentNode == 0;
        if (atEnd)
            reached = true;
        else
            setVelocityAlong(currentNode, forward ? currentNode + 1 : currentNode - 1);
    }
    arrived = reached ? 1 : 0;

    if (reached)
    {
        currentNode = target;
        setPosition(targetAt);
        // Inner nodes keep the same direction of travel; only node 0 and the last node go through
        // turnAtEnd.
        if (target != 0 && target != last)
            setVelocityAlong(target, forward ? target + 1 : target - 1);
        else
            turnAtEnd(target);
    }
    // turnAtEnd may have paused it, so easing and trimming are skipped to keep the velocity at
    // zero.
    if (pathMode == kModePaused)
        return;
    ease();
    // When it has arrived, the position was already set on the node, so no trim is needed.
    if (!reached)
        trimToTarget(targetAt);
}

void PathFollower::turnAtEnd(int32_t node)
{
    const int32_t last = lastNode();
    switch (pathMode)
    {
    case kModeBackAndForth:
        if (hasSwitch())
        {
            const bool on = Global::isSwitchOn(switchId);
            // If the direction already matches the switch, it waits at this end; otherwise it
            // reverses toward the switch's end.
            if ((forward != 0) == on)
                setVelocityXY(0.0f, 0.0f);
            else if (on)
                setVelocityAlong(0, 1), forward = 1;
            else
                setVelocityAlong(last, last - 1), forward = 0;
            return;
        }
        if (forward)
            setVelocityAlong(last, last - 1), forward = 0;
        else
            setVelocityAlong(0, 1), forward = 1;
        // The reversed velocity is set first so pauseMoving saves it. After kEndPauseTicks ticks,
        // followPath restores it and the platform moves off.
        if (pauseAtEnds)
        {
            // The pause starts on the node: the velocity to go on with is kept.
            pauseTimer = kEndPauseTicks;
            pauseMoving();
            setVelocityXY(0.0f, 0.0f);
        }
        return;
    case kModeOneWay:
        setVelocityXY(0.0f, 0.0f);
        return;
    case kModeLoop:
        // Forward arrival at the last node heads back to node 0. Arrival at node 0 after that wrap
        // heads on to node 1.
        if (forward)
            node == last ? setVelocityAlong(last, 0) : setVelocityAlong(0, 1);
        else
            node == 0 ? setVelocityAlong(0, last) : setVelocityAlong(last, last - 1);
        return;
    default:
        return;
    }
}

void PathFollower::ease()
{
    if (easeDistance == 0.0f)
        return;
    const int32_t last = lastNode();
    const Position& at = getPosition();
    // The nearer end the segment being travelled leaves or reaches.
    float nearest = std::numeric_limits<float>::infinity();
    // Only the first and last segments, in the direction of travel, are measured. With 5 nodes
    // going forward, currentNode 3 measures to node 4 and currentNode 0 measures to node 0.
    if (forward ? currentNode == last - 1 : currentNode == last)
        nearest = std::min(nearest, distance(at, nodes[static_cast<size_t>(last)]));
    if (forward ? currentNode == 0 : currentNode == 1)
        nearest = std::min(nearest, distance(at, nodes[0]));
    // Easing starts only within easeDistance of that end: easeDistance 2, 1 tile left and speed
    // 0.5 give 0.25.
    if (easeDistance > nearest)
        setVelocityEased(currentNode, forward ? currentNode + 1 : currentNode - 1, nearest);
}

void PathFollower::pauseMoving()
{
    savedMode = pathMode;
    savedVelocity = getVelocity();
    pathMode = kModePaused;
}

// ---- The elevator step ----

void PathFollower::moveToNode()
{
    if (!hasPath())
    {
        setVelocityXY(0.0f, 0.0f);
        return;
    }
    // Here the timer only counts down; unlike followPath, nothing is restored when it runs out.
    if (pauseTimer > 0)
        --pauseTimer;
    const int32_t target = std::clamp(currentNode, 0, lastNode());
    const Position targetAt = nodes[static_cast<size_t>(target)];
    const Position p = getPosition();
    const Position& v = getVelocity();
    const bool still = v.x == 0.0f && v.y == 0.0f;
    bool reached = isAtOrPast(targetAt) || (still && easeDistance > 0.0f && !hasSwitch()) ||
                   (still && samePoint(p, targetAt));
    // Whatever the tests above found, arrival needs the follower within kElevatorArrivalReach of
    // the node on both axes.
    if (std::fabs(p.x - targetAt.x) > kElevatorArrivalReach || std::fabs(p.y - targetAt.y) > kElevatorArrivalReach)
        reached = false;
    arrived = reached ? 1 : 0;
    if (reached)
    {
        currentNode = target;
        setPosition(targetAt);
        setVelocityXY(0.0f, 0.0f);
        return;
    }
    // Each axis at rest gets the full speed toward the target, and trimToTarget cuts it down. At
    // (3, 2) with target (3, 5), v.x becomes -speed and is then trimmed to 0.
    if (v.x == 0.0f)
        setVelocityX(targetAt.x > p.x ? speed : -speed);
    if (v.y == 0.0f)
        setVelocityY(targetAt.y > p.y ? speed : -speed);
    trimToTarget(targetAt);
}

// ---- Node bookkeeping ----

void PathFollower::stepNodes(bool up, int32_t skip)
{
    if (!hasPath())
        return;
    previousNode = currentNode;
    // 64-bit arithmetic keeps a huge skip from overflowing before the clamp: current 2, skip 1, up
    // gives 4, then clamped to the last node.
    const int64_t step = int64_t{skip} + 1;
    const int64_t next = up ? int64_t{currentNode} + step : int64_t{currentNode} - step;
    currentNode = static_cast<int32_t>(std::clamp<int64_t>(next, 0, lastNode()));
}

void PathFollower::placeOnNode(int32_t node)
{
    if (!hasPath())
        return;
    currentNode = std::clamp(node, 0, lastNode());
    setPosition(nodes[static_cast<size_t>(currentNode)]);
}

void PathFollower::setElevatorMode(bool on)
{
    // Passing false changes nothing; it does not undo an earlier elevator mode.
    if (!on)
        return;
    pathMode = kModeBackAndForth;
    pauseAtEnds = 1;
    easeDistance = kElevatorEaseDistance;
}
