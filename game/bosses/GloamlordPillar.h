// The swaying stone column of the final fight. It bursts out of the floor as 20 loose
// stones (9), assembles along a curved path (10), stands as a one-way platform whose
// top sways from side to side and carries its riders with it (11), and collapses back
// into the floor (12) until it is hidden (13) and can rise again. It can carry one
// puppet of the boss on its top, made the first time it is asked for.
#pragma once

#include "engine/Core/Process.h"
#include "engine/render/AnimVisible.h"
#include "game/app/BezierPath.h"
#include "game/app/Tween.h"
#include "game/world/DungeonPlatform.h"

#include <array>
#include <cstdint>

class GloamlordPuppet;

class GloamlordPillar : public DungeonPlatform
{
public:
    static constexpr int16_t kEntityType = kEntityType_GloamlordPillar;
    static constexpr const char* kAnimFile = "GloamlordPillar.anim";
    static constexpr int32_t kStones = 20;
    // Its stones show clips 0 to 5 of its anim.
    static constexpr uint32_t kStoneClips = 6;
    static constexpr int32_t kClipCount = 6;
    // The length of each clip's stone along the path.
    static constexpr float kClipLength[kClipCount] = {1.375f, 0.875f, 1.25f, 1.0f, 1.25f, 1.25f};
    static constexpr int32_t kTopDepth = 5900;
    // Stones at or below this far above the base are hidden in the floor.
    static constexpr float kFloorLine = 0.1f;
    // Falling stones stop once this far below the base.
    static constexpr float kFallDepth = 3.0f;

    enum State : int32_t
    {
        kStateMade = 0,
        kStateRise = 9,
        kStateAssemble = 10,
        kStateStand = 11,
        kStateCollapse = 12,
        kStateHidden = 13,
    };

    // At base with the shape's values; hidden from its first tick.
    GloamlordPillar(Plane* plane, Position base, float height, float topSwayX, float topSwayY, float baseSwayX,
                    Position baseOffset, Position topOffset, AutoStart* spawnRecord);
    // Takes its puppet with it.
    ~GloamlordPillar() override;

    // The top and base points, the sway and the path; a top-y phase of 0 is drawn.
    void setShape(Position base, float height, float topSwayX, float topSwayY, float baseSwayX, Position baseOffset,
                  Position topOffset, float topYPhase);
    // Bursts out of the floor; with a puppet asked for, one is made the first time,
    // waiting hidden below the arena; an existing one is turned.
    void rise(bool withPuppet, bool puppetFacesLeft);
    // The puppet dissolves (unless gone) and the stones fall.
    void collapse();
    // The puppet, if any, shoots when it can.
    void triggerPuppet();

    // Box 0 of the anim's first frame at the stored top: the standing surface.
    void getCollisionBox(Rect& out, uint32_t box) override;
    void getLocalCollisionBox(Rect& out, uint32_t) override { out = {}; }
    // The platform's previous place is the stored top.
    void savePrevious() override;
    // Never moves by velocity; its puppet is held on the top.
    void integrate() override;
    void InitState() override;

    // The path's start: the swaying top.
    Position getTop() const { return {path.start.x, path.start.y}; }
    Position getBase() const { return {basePoint.x, basePoint.y}; }
    float getPathLength() const { return path.length; }
    // The puppet while it lives, else null.
    GloamlordPuppet* getPuppet() const;
    int32_t getUsedStones() const { return usedStones; }
    const Zentrel::Render::AnimVisible& getStone(int32_t i) const { return stones[size_t(i)]; }
    Position getStonePosition(int32_t i) const { return stonePositions[size_t(i)]; }
    // Stones needed to cover the path's length (the one that crosses it included),
    // never more than the pillar has.
    int32_t countUsedStones();

private:
    void tick();
    void noAnimState(AnimSequencer*, int32_t) {}
    void updatePath();
    void layoutStones();
    void placeStone(int32_t i, Vec2 at, float angle);
    // Each stone's start and end of the move tween; used stones of a rise only.
    void flyStones(float quarterTurns);
    // The tween's new run with the easing over a second.
    void restartMove(uint32_t easing);

    Zentrel::Process::Node tickNode;
    Vec2 topPoint;
    Vec2 basePoint;
    float topSwayX = 0.0f;
    float topSwayY = 0.0f;
    float baseSwayX = 0.0f;
    Vec2 topControl;
    Vec2 baseControl;
    float baseXPhase = 0.0f;
    float topXPhase = 0.0f;
    float topYPhase = 0.0f;
    Tween moveTween;
    BezierPath path;
    std::array<Zentrel::Render::AnimVisible, kStones> stones;
    std::array<int32_t, kStones> stoneClips{};
    std::array<float, kStones> angles{};
    std::array<Vec2, kStones> flightStart{};
    std::array<Vec2, kStones> flightEnd{};
    std::array<Vec2, kStones> fallVelocity{};
    std::array<Position, kStones> stonePositions{};
    int32_t usedStones = 0;
    Vec2 storedTop;
    GloamlordPuppet* puppet = nullptr;
};
