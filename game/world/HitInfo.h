// The record of one attack: what it does, whom it may hit, who made it from where
// and which swing it belongs to. It travels by value from the attacker to the victim
// and back; a copy copies every field.
#pragma once

#include "engine/render/Camera2.h"

#include <cfloat>
#include <cstdint>

struct HitInfo
{
    // flags bits.
    static constexpr uint32_t kFlagNonLethal = 0x4;        // hit points stop at 1
    static constexpr uint32_t kFlagKnockbackOnDeath = 0x8; // a kill pushes with a quarter of the knockback
    static constexpr uint32_t kFlagNoHurtState = 0x20;     // the victim does not enter its hurt state
    static constexpr uint32_t kFlagBoosted = 0x40;         // the damage number is red

    // Ticks a victim remembers this attack after it landed; -1: no attack at all.
    int32_t lifetime = -1;
    int32_t damage = 0;
    int32_t attackKind = -1;
    // Meets the victim's hurt-category bits.
    uint32_t targetMask = 0;
    uint32_t flags = 0;
    // Entity type and position of the attacker, stamped at delivery.
    int32_t attackerType = -1;
    Zentrel::Render::Vec2 attackerPos{FLT_MAX, FLT_MAX};
    // A velocity; x is a magnitude signed away from the attacker at delivery.
    Zentrel::Render::Vec2 knockback{FLT_MAX, FLT_MAX};
    // Kill-counter marks.
    uint8_t flagSpecialWeaponry = 0;
    uint8_t flagReadyForAnything = 0;
    // One value per swing, shot or contact period; -1: none.
    int32_t attackId = -1;
};

// The shared contact attack of enemies.
inline constexpr HitInfo defaultContactHit{60, 1, 1, 1, 0, 0, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};
