// The records a room's level object file gives besides its placed objects: plain
// rectangles, scene rectangles (doors, lights, arenas, endless spawners, tile
// rectangles), the follow camera's push and magnet zones, and the controllers the
// world keeps for enemy factories. Positions are in tiles, y up.
#pragma once

#include "engine/render/Camera2.h"

#include <cstdint>

// A rectangle of the level file, found by its id.
struct LevelRect
{
    uint16_t id = 0;
    int16_t tag = -1;
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;
};

// A scene rectangle of the level file; data[0] is its kind.
struct SceneRect
{
    static constexpr int kNameSize = 34;

    uint8_t index = 0;
    int16_t inRoom = 0;
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;
    uint8_t extraData = 0;
    uint8_t waveCount = 0;
    uint16_t data[4] = {0, 0, 0, 0};
    char sceneName[kNameSize] = {};

    // Inside the rectangle grown by margin on every side, edges included.
    bool holds(float x, float y, float margin) const
    {
        return x >= left - margin && x <= right + margin && y >= bottom - margin && y <= top + margin;
    }
};

// Offsets the follow camera in a fixed direction while the heroine is near.
struct CameraPush
{
    CameraPush(float atX, float atY, uint8_t zoneRadius, uint8_t pushStrength, uint16_t pushAngle, uint8_t ease)
        : angle(pushAngle), strength(pushStrength), radius(zoneRadius), easeTime(ease), x(atX), y(atY)
    {
    }
    Zentrel::Render::Vec2 getPosition() const { return {x, y}; }
    uint8_t getRadius() const { return radius; }
    uint8_t getStrength() const { return strength; }
    uint16_t getAngle() const { return angle; }
    uint8_t getEaseTime() const { return easeTime; }

    uint16_t angle;    // degrees, counter-clockwise from the right
    uint8_t strength;  // tiles
    uint8_t radius;    // tiles
    uint8_t easeTime;  // the ease lasts easeTime x 3 frames
    float x;
    float y;
};

// Pulls the follow camera's target onto a point while the heroine is near.
struct CameraMagnet
{
    CameraMagnet(float atX, float atY, uint8_t zoneRadius) : radius(zoneRadius), x(atX), y(atY) {}
    bool isActive() const { return active; }
    Zentrel::Render::Vec2 getPosition() const { return {x, y}; }
    uint8_t getRadius() const { return radius; }

    bool active = true;
    uint8_t radius; // tiles
    float x;
    float y;
};

// A controller the world keeps for an enemy-factory record and deletes with itself.
class EnemyFactoryController
{
public:
    virtual ~EnemyFactoryController() = default;
};
