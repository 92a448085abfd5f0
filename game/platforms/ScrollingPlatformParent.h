// The invisible source of scrolling platforms. Placed inside a scroll area (a scene
// rectangle of kind 42), it sends one-way platforms across it from one edge or corner
// in one of eight directions, in bursts, while its switch is on: each burst's
// platforms follow each other a set distance apart, and the next burst starts once the
// last one has gone a further distance.
//
// Record: p0 platforms a burst, p1 their spacing and p2 the distance before the next
// burst (tiles), p3 their speed in tenths of a pixel a tick, p4 the direction (0 up,
// 2 right, 4 down, 6 left, the odd ones the diagonals between), group the switch (0
// always on).
#pragma once

#include "engine/Core/Process.h"
#include "game/world/DungeonCollidable.h"

#include <cstdint>

class ScrollingPlatform;

class ScrollingPlatformParent : public DungeonCollidable
{
public:
    static constexpr int16_t kEntityType = kEntityType_ScrollingPlatformParent;
    static constexpr const char* kAnimFile = "ScrollingPlatformParent.anim";
    static constexpr float kSortKey = 5930.0f;
    static constexpr int32_t kDirections = 8;

    ScrollingPlatformParent(Plane* plane, Position position, AutoStart* spawnRecord);
    // Its last platform no longer names it.
    ~ScrollingPlatformParent() override;

    // Takes no damage and minds no hit.
    void takeDamage(HitInfo& hit) override { (void)hit; }
    void onHurt(HitInfo hit) override { (void)hit; }
    void InitState() override {}

    // A new platform at the spawn point, sent across the area.
    void spawnPlatform();
    // State 0 is the clip "ScrollingPlatform", looping, mirrored by bit 2 of its id.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    // The platform it made last, while that lives.
    ScrollingPlatform* getLastPlatform() const { return lastPlatformSpawned; }
    const Position& getSpawnPoint() const { return spawnPoint; }
    int32_t getSpawnedInBurst() const { return spawnedInBurst; }
    float getSpeed() const { return speed; }

    static void registerCreator();

private:
    friend class ScrollingPlatform;
    void tick();
    // The platform is gone.
    void forgetPlatform(const ScrollingPlatform* platform);
    // Forgets the last platform, both ways.
    void unlinkLastPlatform();
    // Its distance from the spawn point.
    float lastDistance() const;

    ScrollingPlatform* lastPlatformSpawned = nullptr;
    int32_t burstSize = 0;
    float speed = 0.0f;
    int32_t spacing = 0;
    int32_t restartDistance = 0;
    int32_t direction = 0;
    float areaLeft = 0.0f;
    float areaRight = 0.0f;
    float areaBottom = 0.0f;
    float areaTop = 0.0f;
    int32_t spawnedInBurst = 0;
    Position spawnPoint;
    Position endPoint;
    uint16_t switchId = 0;
    Zentrel::Process::Node m_sourceTick;
};
