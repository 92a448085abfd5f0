// The moving platforms of one world and the riders they carry. Once per frame, after
// every object has run, the manager tests the heroine and the carried object types
// against every registered platform: it pushes them out of solid platforms or puts
// them on top, and writes each rider's contact bits and carry velocity, which the
// rider's next move adds to its own (DungeonCollidable). It also keeps the world's
// platform paths, built from the level's path-node records when the room loads.
#pragma once

#include "engine/Core/NoCopy.h"
#include "engine/render/Camera2.h"
#include "game/world/TileCodes.h"

#include <cstdint>
#include <span>
#include <vector>

class DungeonCollidable;
class DungeonPlatform;
class World;

// One path of the table: its nodes in tiles, and the anchor each was placed with.
struct PlatformPath
{
    // Anchors of a node: where a platform's box sits against it.
    static constexpr int32_t kAnchorUnset = -1; // no record named the node
    static constexpr int32_t kAnchorTopLeft = 0;
    static constexpr int32_t kAnchorTopMiddle = 1;
    static constexpr int32_t kAnchorTopRight = 2;

    std::vector<Zentrel::Render::Vec2> nodes; // (0, 0) for a node no record filled
    std::vector<int32_t> nodeIds;             // the anchors
    uint32_t nodeCount() const { return static_cast<uint32_t>(nodes.size()); }
};

class PlatformManager : Zentrel::NoCopy, Zentrel::NoMove
{
public:
    // The margin of every box the tests measure: one pixel.
    static constexpr float kMargin = 1.0f / 16.0f;
    // Tile codes that count as a ceiling over a rider (see isCeilingCode).
    static constexpr uint32_t kCeilingCodeMask = kTileMask_Solid;
    // The heroine's state after her move left her in a pit or in lava: platforms
    // leave her alone.
    static constexpr int32_t kHeroinePitFallState = 34;
    // A top-landing platform raises feet that sank less than this below a box top.
    static constexpr float kLandingDepth = 0.2f;

    explicit PlatformManager(World* world);
    ~PlatformManager();

    // ---- The list ----
    // Inserts by the platform's position y (lowest y at the head); false, and the list
    // unchanged, when it is already listed.
    bool addPlatform(DungeonPlatform* platform);
    // False when it is not listed.
    bool removePlatform(DungeonPlatform* platform);
    bool isListed(const DungeonPlatform* platform) const;
    DungeonPlatform* getFirstPlatform() const { return firstPlatform; }
    DungeonPlatform* getLastPlatform() const { return lastPlatform; }

    // ---- The frame pass ----
    // Clears the riders' contact bits, then resolves every platform, from the tail to
    // the head, against the heroine and the carried objects. Run by World::updatePlatforms.
    void update();
    // Tests the rider against the platform by its mode and applies the contact: the
    // carry, the nudge out of the box, the stop, and the contact bits.
    void resolveContact(DungeonPlatform* platform, DungeonCollidable* rider);
    // The three tests: the contact bits (0 for none); each may move the rider.
    uint32_t testOneWayTop(DungeonPlatform* platform, DungeonCollidable* rider);
    uint32_t testSolidBox(DungeonPlatform* platform, DungeonCollidable* rider);
    uint32_t testTopLanding(DungeonPlatform* platform, DungeonCollidable* rider);

    // A raw ceiling tile code over a rider stops a rising platform from taking it:
    // every code but 0, 1, 32 and 33.
    static bool isCeilingCode(int32_t code) { return (static_cast<uint32_t>(code) & kCeilingCodeMask) != 0; }
    // Entity types other than the heroine that platforms carry: the stone head (88),
    // the garbage block (91) and the gear puzzle (131).
    static bool isRiderType(int32_t type);

    // ---- The path table ----
    // Replaces the table with one path per count, every node (0, 0) and unset; a
    // negative count makes an empty path.
    void allocatePaths(std::span<const int32_t> nodeCounts);
    // Fills one node; false, and nothing written, outside the table.
    bool setPathNode(int32_t path, int32_t node, Zentrel::Render::Vec2 position, int32_t anchor);
    // The path, or null for an index outside the table.
    const PlatformPath* getPath(int32_t index) const;
    int32_t getPathCount() const { return static_cast<int32_t>(paths.size()); }
    void freePaths();

private:
    // A rider is pushed, moved onto a top or stopped: these are the carry and bits
    // of resolveContact; the test gave result.
    void applyContact(DungeonPlatform* platform, DungeonCollidable* rider, uint32_t result);

    DungeonPlatform* firstPlatform = nullptr;
    DungeonPlatform* lastPlatform = nullptr;
    World* world;
    std::vector<PlatformPath> paths;
};
