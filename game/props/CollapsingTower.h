// A smoking tower of a background layer that collapses once the heroine comes within
// 15 tiles: it rumbles with random explosions and starts to lean, then sinks in a
// storm of dust, debris and deep booms, shaking the camera the more the nearer she is.
// Every jolt rings out through shakeOffset. The big tower and the small distant one
// differ only in their constants.
#pragma once

#include "game/props/SceneryProp.h"

#include <cstdint>

class CollapsingTower : public SceneryProp
{
public:
    enum Phase : int32_t
    {
        kStanding = 0,
        kRumbling = 1,
        kCollapsing = 2,
        kCollapsed = 3,
    };
    static constexpr float kTriggerDistanceSquared = 225.0f;
    static constexpr int32_t kCollapseTicks = 200;
    static constexpr float kShakeRing = -0.8f;

    // A dust burst: spread, velocity, count, size.
    struct Dust
    {
        float spreadX;
        float spreadY;
        float vx;
        float vy;
        uint8_t count;
        float size;
    };
    struct Constants
    {
        Position smokeOffset;
        Position smokeVelocity;
        float smokeScale;
        float rumbleTremor;
        bool positionalSounds;
        int32_t leanStart;
        int32_t rumbleLength;
        float leanStep;
        float collapseTremor;
        Dust firstDust;
        Dust secondDust;
        Dust debris; // vx, vy: the chips' velocity; size their size
        float sinkStep;
        bool removedWhenDown;
    };

    // The state p0 (minus stateBase) of the class's anim; the smoke is left behind.
    CollapsingTower(Plane* plane, Position position, AutoStart* record, int16_t entityType, const char* animFile,
                    const char* className, int32_t state, const Constants& constants);

    int32_t phase = kStanding;
    int32_t phaseTicks = 0;
    int32_t boomCountdown = 0;
    Position shakeOffset{};
    float sinkSpeed = 0.0f;
    Position home{};

    const Constants& constants() const { return m_constants; }
    // The camera shake an event adds at the squared distance (none at 0).
    static float shakeAt(float distanceSquared);

protected:
    void tick() override;

private:
    float distanceSquared() const;
    void shakeCamera(float distanceSquared);
    void tremor(float x0, float x1, float y0, float y1, float factor);
    void lean();
    // positional at the tower, or distant and quiet.
    void playSound(const char* name);
    void playRumble();
    void burst(const Dust& dust, bool chips);

    const Constants& m_constants;
};
