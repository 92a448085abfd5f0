// A water enemy that waits under the surface as a puddle, rises when the heroine
// comes near, watches her from the surface, blows her a kiss now and then (and
// whenever she has just been hurt), fires a bubble at her when she is level with it,
// and dives after a while or when hit. Only after it has attacked once since
// surfacing can a hit make it flinch.
#pragma once

#include "game/enemies/Enemy.h"

class Mermaid : public Enemy
{
public:
    static constexpr int16_t kEntityType = 54;

    enum State : int32_t
    {
        kStateLure = 9,
        kStateSubmerged = 10,
        kStateAttack = 11,
        kStateReady = 12,
        kStateHold = 13,
        kStateSurfaced = 14,
        kStateEmerge = 15,
        kStateDive = 16,
    };
    // A submerged mermaid wakes when she is closer than these on both axes (tiles).
    static constexpr float kWakeRangeY = 10.0f;
    // Timer ranges [min, max) in ticks.
    static constexpr int32_t kSurfaceMin = 200;
    static constexpr int32_t kSurfaceMax = 350;
    static constexpr int32_t kCooldownMin = 15;
    static constexpr int32_t kCooldownMax = 25;
    static constexpr float kBubbleSpeed = 0.159999996f;
    static const HitInfo kBubbleHit;

    Mermaid(Plane* plane, Position position, AutoStart* spawnRecord);
    ~Mermaid() override;

    // Both mark the hit as one that gives no flinch while the mermaid may not flinch.
    void takeDamage(HitInfo& hit) override;
    void onHurt(HitInfo hit) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    static void registerCreator();

    int32_t lureMin = 500;
    int32_t lureMax = 600;
    float noticeRangeX = 15.0f;
    float attackRangeY = 2.5f;
    uint16_t surfaceTicks = 0;
    uint16_t attackCooldown = 0;
    // An attack has ended since it surfaced.
    uint8_t exposed = 0;

private:
    void tick();
    void fireBubble();
    bool mayFlinch() const;

    Zentrel::Process::Node m_mermaidTick;
};
