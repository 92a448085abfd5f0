// The follow camera of a room: it keeps the heroine in view with a vertical offset
// and a lead in her facing direction, keeps her body box on screen, stays inside the
// room's camera bounds, lets the level's push and magnet zones move it, limits its
// step per frame, holds still against sub-pixel jitter, adds the world's camera shake
// and can blend into a new position over a few frames. It works in tiles; its
// position is the view centre.
#pragma once

#include "engine/render/Camera2.h"

#include <cstdint>
#include <memory>

class Collidable;
class World;

class GameCamera : public Zentrel::Render::Camera2
{
public:
    using Vec2 = Zentrel::Render::Vec2;

    // The 1920 x 1080 virtual screen at 400 units across, in tiles of 16 units.
    static constexpr float kViewWidth = 25.0f;
    static constexpr float kViewHeight = 14.0625f;
    // Half the view the bounds keep the centre away from (a 25 x 15 screen).
    static constexpr float kClampHalfWidth = 12.5f;
    static constexpr float kClampHalfHeight = 7.5f;
    // A step this short (squared) ends a catch-up.
    static constexpr float kCatchUpDoneSquared = 3.9062503e-05f;
    // Shakes below this size are not applied.
    static constexpr float kSmallestShake = 0.0078125f;
    // The output pixel of the 1080-unit-high virtual screen: 1/72 tile.
    static constexpr float kJitterUnit = 240.0f / 1080.0f * 0.0625f;
    // Blends last at most this many frames; weight (10 - frames left) / 10.
    static constexpr uint8_t kBlendSteps = 10;

    // Follows the target in the world (neither null), inside the bounds (tiles).
    // Reads its tunables from "Global.cfg" and places itself at once.
    GameCamera(World* world, Collidable* target, float minX, float minY, float maxX, float maxY);
    // Frees the world's camera push and magnet zones while the world lives; a world
    // deleted first has freed them itself.
    virtual ~GameCamera();
    GameCamera(const GameCamera&) = delete;
    GameCamera& operator=(const GameCamera&) = delete;

    // Once per frame, after the world's update.
    virtual void update();

    void setBounds(const Vec2& min, const Vec2& max);
    void getBounds(Vec2& min, Vec2& max) const;
    float getMinX() const { return m_minX; }
    float getMinY() const { return m_minY; }
    float getMaxX() const { return m_maxX; }
    float getMaxY() const { return m_maxY; }

    // The camera keeps its place (still pushed, clamped and shaken) while set.
    void setFollowDisabled(bool disabled) { m_followDisabled = disabled ? 1 : 0; }
    bool isFollowDisabled() const { return m_followDisabled != 0; }

    // Pans at a speed of its own (tiles per frame) until a frame's step is at most
    // 1/160 tile; then the normal speed returns.
    void startCatchUp(float speed);
    bool isCatchingUp() const { return m_catchUp != 0; }
    float getSpeed() const { return m_speed; }
    float getNormalSpeed() const { return m_normalSpeed; }

    // Reaches its next positions over this many frames (at most 10).
    void setBlendFrames(uint8_t frames);
    uint8_t getBlendFrames() const { return m_blendFrames; }

    float getLeadOffset() const { return m_leadOffset; }
    uint16_t getPushCount() const { return m_pushCount; }
    Collidable* getTarget() const { return m_target; }
    World* getWorld() const { return m_world; }

private:
    // Steps 5 and 6 of the update: the push zones near the heroine ease the goal
    // along their direction; the first magnet near her replaces it.
    void applyPushes(Vec2& goal);
    void applyMagnets(Vec2& goal) const;
    // Steps 3 and 4: the goal from the target, keeping her body box on screen (which
    // may move the camera at once), then the lead.
    void follow(Vec2& goal, float& stepX);
    // The place a frame puts the camera for a goal: snapped to the output pixel, and
    // while blending that part of the way from where it starts.
    Vec2 placeAt(const Vec2& goal, const Vec2& from) const;
    // Takes back the last frame's shake before this frame's follow step.
    void restFromShake();
    // The range the view centre keeps to: the bounds less half a 25 x 15 screen.
    void clampLimits(Vec2& min, Vec2& max) const;
    static Vec2 clampTo(const Vec2& at, const Vec2& min, const Vec2& max);
    // Takes back the part of a shake that would show past the room's map.
    void keepShakeInMap(Vec2& shown, const Vec2& rest) const;
    // Where the world's heroine stands; false without one.
    static bool heroinePosition(Vec2& out);

    World* m_world;
    Collidable* m_target;
    std::weak_ptr<void> m_worldLife;
    uint8_t m_initialised = 0;
    uint8_t m_followDisabled = 0;
    uint8_t m_catchUp = 0;
    uint8_t m_leadFacing = 0;
    uint8_t m_lastFacingRight = 1;
    uint16_t m_leadDelay = 0;
    uint16_t m_leadTime = 0;
    float m_minX;
    float m_minY;
    float m_maxX;
    float m_maxY;
    float m_yOffset = 0.0f;
    float m_lead = 0.0f;
    float m_leadOffset = 0.0f;
    float m_leadSpeed = 0.0f;
    float m_speed = 0.0f;
    float m_normalSpeed = 0.0f;
    uint16_t m_pushCount = 0;
    uint16_t m_pushLength = 0;
    Vec2 m_pushOffset;
    Vec2 m_lastPosition;
    uint8_t m_blendFrames = 0;
    // A frame shown shaken: where the camera was put and where it rests without the
    // shake. The next update starts from the resting place, so a shake never moves the
    // camera for good; a camera found elsewhere than it rests was moved by another.
    uint8_t m_shaken = 0;
    Vec2 m_shakenPosition;
    Vec2 m_restPosition;
};
