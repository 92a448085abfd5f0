/*
 * Builds the volley bowman's constant ArcherKind for the Archer base, which walks its hold, draw,
 * volley and recover phases in order. The single "Fire" clip is split into three animations: a
 * short opening segment as the draw, frames 0 to 3 looped once per arrow as the volley, and frames
 * 4 to 7 as the recovery. Both the kind and the arrow record are function-local statics shared by
 * every repeater.
 */
#include "game/enemies/ArcherRepeater.h"

#include "game/world/EntityFactory.h"

namespace
{
constexpr float kArcherRepeaterSpeed = 0.25f;
// The volley runs at its own speed of 1/6, while every other animation here uses 0.25. Each of its
// three loops raises a fire event, and each event fires one arrow.
constexpr float kVolleySpeed = 1.0f / 6.0f;
constexpr uint32_t kArcherRepeaterNone = Archer::kNoEvent;

// Hold is the first phase, so it is the one that turns to the heroine; draw, volley and recover
// keep that facing. Recover returns to rest, which draws a cooldown from 150 and 200.
constexpr ArcherPhase kRepeaterPhases[] = {
    {ArcherRepeater::kStateHold, ArcherRepeater::kAnimHold, true, ArcherRepeater::kStateDraw},
    {ArcherRepeater::kStateDraw, ArcherRepeater::kAnimDraw, false, ArcherRepeater::kStateVolley},
    {ArcherRepeater::kStateVolley, ArcherRepeater::kAnimVolley, false, ArcherRepeater::kStateRecover},
    {ArcherRepeater::kStateRecover, ArcherRepeater::kAnimRecover, false, ArcherRepeater::kStateRest},
};

// The volley plays the first four "Fire" frames once per arrow; its event fires on
// every pass, one frame in.
constexpr ArcherAnim kRepeaterAnims[] = {
    {Archer::kAnimDie, "Die", 0, -1, kArcherRepeaterSpeed, 1, kArcherRepeaterNone, 0},
    {ArcherRepeater::kAnimAim, "Aim", 0, -1, kArcherRepeaterSpeed, 1, ArcherRepeater::kEventAim, 20},
    {Archer::kAnimIdle, "Idle", 0, -1, kArcherRepeaterSpeed, -1, kArcherRepeaterNone, 0},
    {ArcherRepeater::kAnimHold, "Hold", 0, -1, kArcherRepeaterSpeed, 4, kArcherRepeaterNone, 0},
    {ArcherRepeater::kAnimDraw, "Fire", 0, 1, kArcherRepeaterSpeed, 1, kArcherRepeaterNone, 0},
    {ArcherRepeater::kAnimVolley, "Fire", 0, 4, kVolleySpeed, ArcherRepeater::kVolleyArrows,
     ArcherRepeater::kEventFire, 6},
    {ArcherRepeater::kAnimRecover, "Fire", 4, 8, kArcherRepeaterSpeed, 1, kArcherRepeaterNone, 0},
};

const ArcherKind& repeaterKind()
{
    // The aim-event slot is kNoEvent, so the base plays no aim squeak for this kind. The aim
    // animation still carries kEventAim, but no phase plays that animation.
    static const ArcherKind kind{ArcherRepeater::kEntityType,
                                 "Archer_R.anim",
                                 "archer_r_hp",
                                 "archer_r_damage",
                                 "archer_r_lootTable",
                                 150,
                                 200,
                                 kRepeaterPhases,
                                 kRepeaterAnims,
                                 Archer::kNoEvent,
                                 ArcherRepeater::kEventFire,
                                 &ArcherRepeater::arrow()};
    return kind;
}
} // namespace

const ProjectileParams& ArcherRepeater::arrow()
{
    // A lifetime of 400, so the repeater's arrows last longer than the lobber's arrows of 180.
    static const ProjectileParams params = Archer::arrowParams(400);
    return params;
}

ArcherRepeater::ArcherRepeater(Plane* plane, Position position, AutoStart* record)
    : Archer(plane, position, record, repeaterKind())
{
}

ArcherRepeater::~ArcherRepeater() = default;

void ArcherRepeater::registerCreator()
{
    // Each spawn of type 61 builds a new ArcherRepeater from the spawn's plane, position and
    // record.
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new ArcherRepeater(spawn.plane, spawn.position, &spawn.record);
    });
}
