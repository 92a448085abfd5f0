/*
 * Builds the single-shot bowman's constant ArcherKind and passes it to the Archer base, which runs
 * the aim, hold and fire phases from these tables. The kind and the arrow record are
 * function-local statics, built on first use and shared by every lobber. The kind stores the
 * arrow's address, so the arrow record is built first.
 */
#include "game/enemies/ArcherLobber.h"

#include "game/world/EntityFactory.h"

namespace
{
constexpr float kSpeed = 0.25f;
constexpr uint32_t kNone = Archer::kNoEvent;

// Aim is the only phase that turns to the heroine on entry, so hold and fire keep the facing set
// at aim; fire leads back to rest, which draws a new cooldown.
constexpr ArcherPhase kLobberPhases[] = {
    {ArcherLobber::kStateAim, ArcherLobber::kAnimAim, true, ArcherLobber::kStateHold},
    {ArcherLobber::kStateHold, ArcherLobber::kAnimHold, false, ArcherLobber::kStateFire},
    {ArcherLobber::kStateFire, ArcherLobber::kAnimFire, false, ArcherLobber::kStateRest},
};

// Hold loops three times to stretch the draw. Aim raises its event at tick 20 for the squeak, and
// fire raises its event at tick 4 to loose the arrow.
constexpr ArcherAnim kLobberAnims[] = {
    {Archer::kAnimDie, "Die", 0, -1, kSpeed, 1, kNone, 0},
    {ArcherLobber::kAnimAim, "Aim", 0, -1, kSpeed, 1, ArcherLobber::kEventAim, 20},
    {Archer::kAnimIdle, "Idle", 0, -1, kSpeed, -1, kNone, 0},
    {ArcherLobber::kAnimHold, "Hold", 0, -1, kSpeed, 3, kNone, 0},
    {ArcherLobber::kAnimFire, "Fire", 0, -1, kSpeed, 1, ArcherLobber::kEventFire, 4},
};

const ArcherKind& lobberKind()
{
    static const ArcherKind kind{ArcherLobber::kEntityType,
                                 "Archer_L.anim",
                                 "archer_l_hp",
                                 "archer_l_damage",
                                 "archer_l_lootTable",
                                 100,
                                 150,
                                 kLobberPhases,
                                 kLobberAnims,
                                 ArcherLobber::kEventAim,
                                 ArcherLobber::kEventFire,
                                 &ArcherLobber::arrow()};
    return kind;
}
} // namespace

const ProjectileParams& ArcherLobber::arrow()
{
    // A lifetime of 180, against the repeater's 400; the rest of the arrow record is the same for
    // both kinds.
    static const ProjectileParams params = Archer::arrowParams(180);
    return params;
}

ArcherLobber::ArcherLobber(Plane* plane, Position position, AutoStart* record)
    : Archer(plane, position, record, lobberKind())
{
}

ArcherLobber::~ArcherLobber() = default;

void ArcherLobber::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new ArcherLobber(spawn.plane, spawn.position, &spawn.record);
    });
}
