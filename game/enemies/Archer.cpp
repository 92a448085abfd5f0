/*
 * Runs an archer enemy from the data of its ArcherKind. In kStateInitial it idles until the
 * heroine is inside its sight box and stateTimer is 0, or until it is hurt; then the first of
 * kind.phases begins. Each phase plays its animation and, once that finishes, moves to its next
 * state. Going back to kStateInitial draws a fresh cooldown between cooldownMin and cooldownMax.
 * animStateFactory builds each state's animation from kind.anims, and the animation events play
 * the aim sound or fire the arrow.
 */
#include "game/enemies/Archer.h"

#include "engine/Core/Random.h"
#include "game/effects/Projectile.h"
#include "game/world/AutoStart.h"
#include "game/world/World.h"

#include <cmath>

namespace
{
constexpr float kArrowDirection = 0.5f;
constexpr int32_t kAimSoundPriority = 10;
constexpr int32_t kFireSoundPriority = 15;
constexpr int32_t kScreenCells = 3;
} // namespace

ProjectileParams Archer::arrowParams(uint32_t lifetime)
{
    ProjectileParams params;
    params.animFile = "Arrow.anim";
    params.clipSpeed = 0.25f;
    params.speed = 0.3125f;
    params.flags = kProjectileFlag_NoInitialTurn | kProjectileFlag_NoGravity;
    params.lifetime = lifetime;
    params.category = 0x8;
    params.mask = 0x3;
    params.attack = {60, 1, 2, 1, 0, kArrowAttackerType, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};
    return params;
}

Archer::Archer(Plane* plane, Position position, AutoStart* record, const ArcherKind& kind)
    : Enemy(plane, position, record),
      cooldownMin(kind.cooldownMin),
      cooldownMax(kind.cooldownMax),
      m_archerTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Archer::tick>(this)),
      m_kind(kind)
{
    setUpClass(kind.entityType, kind.animFile, AnimSequencer::StateFactory::bind<&Archer::animStateFactory>(this),
               AnimSequencer::EventHandler::bind<&Archer::onAnimEvent>(this), kStateInitial);
    hurtStateEnabled = 0;
    snapToGround();
    setCollisionCategory(4);
    setCollisionMask(0x103);
    floatsWhenKilled = 1;
    loadHp(kind.hpKey);
    loadDamage(kind.damageKey, true);
    setLootTableFromConfig(kind.lootTableKey);
    if (record)
        record->respawns = 0;
}

Archer::~Archer() = default;

void Archer::onHurt(HitInfo hit)
{
    Enemy::onHurt(hit);
    // Being hurt while idle starts the first phase at once, skipping both the sight test and the
    // cooldown.
    if (getState() == kStateInitial && !m_kind.phases.empty())
        setState(m_kind.phases.front().state, false);
}

const ArcherPhase* Archer::findPhase(int32_t state) const
{
    // The first phase with a matching state wins. A state not in the list gets nullptr, so
    // InitState and tick leave it alone.
    for (const ArcherPhase& phase : m_kind.phases)
        if (phase.state == state)
            return &phase;
    return nullptr;
}

bool Archer::seesHeroine() const
{
    const Creature* heroine = getHeroine();
    if (!heroine)
        return false;
    const Position h = heroine->getPosition();
    const Position p = getPosition();
    // Both distances must be strictly below their ranges.
    return std::fabs(p.y - h.y) < sightRangeY && std::fabs(p.x - h.x) < sightRangeX;
}

bool Archer::isScreenedFromHeroine() const
{
    const Creature* heroine = getHeroine();
    if (!heroine)
        return false;
    const Position p = getPosition();
    // d points toward the heroine; when both are at the same x it is +1.
    const float d = p.x > heroine->getPosition().x ? -1.0f : 1.0f;
    // The cells 1, 2 and 3 tiles toward the heroine, at y + 0.5, are tested; one screen tile among
    // them is enough.
    for (int32_t k = 1; k <= kScreenCells; ++k)
        if (tileAt(p.x + d * static_cast<float>(k), p.y + 0.5f) == kScreenTileCode)
            return true;
    return false;
}

void Archer::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    const int32_t state = getState();
    if (state == kStateInitial)
    {
        // A screened archer keeps its current facing.
        if (!isScreenedFromHeroine())
            facePlayer(false);
        anim.requestState(kAnimIdle, 0);
    }
    else if (state == kStateKilled)
    {
        anim.requestState(kAnimDie, 0);
        playSoundHere("archer_die");
    }
    else if (const ArcherPhase* phase = findPhase(state))
    {
        if (phase->facesHeroine)
            facePlayer(false);
        anim.requestState(phase->anim, 0);
    }
}

void Archer::tick()
{
    if (!startActiveTick(true))
        return;
    const int32_t state = getState();
    const bool finished = getAnimSequencer().isFinished();
    if (state == kStateInitial)
    {
        // Sight alone is not enough: the cooldown in stateTimer must also have reached 0.
        if (seesHeroine() && stateTimer == 0 && !m_kind.phases.empty())
            setState(m_kind.phases.front().state, false);
    }
    else if (state == kStateKilled)
    {
        if (finished)
            removeSelf();
    }
    else if (const ArcherPhase* phase = findPhase(state); phase && finished)
    {
        setState(phase->next, false);
        // Only a return to idle sets a cooldown; a step between phases does not.
        if (phase->next == kStateInitial)
            stateTimer = drawTicks(cooldownMin, cooldownMax);
    }
}

void Archer::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    for (const ArcherAnim& a : m_kind.anims)
    {
        if (a.id != state)
            continue;
        // A negative end plays the whole clip; otherwise only frames first to end are played.
        if (a.end < 0)
            sequencer->addSegment(AnimSegment(getAnim(), a.clip, a.speed, a.loops), 0);
        else
            sequencer->addSegment(AnimSegment::frameRange(getAnim(), a.clip, a.first, a.end, a.speed, a.loops), 0);
        if (a.eventId != kNoEvent)
            sequencer->addFrameEvent(a.eventTick, a.eventId, 0);
        // Only the first entry for the state is used, and a state with no entry gets no segment.
        return;
    }
}

void Archer::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    // The aim event is tested first, so if both ids are equal only the sound plays.
    if (id == m_kind.aimEvent)
        playSoundHere("gesture_squeak", kAimSoundPriority);
    else if (id == m_kind.fireEvent)
        fireArrow();
}

void Archer::fireArrow()
{
    playSoundHere("enemy_attack_projectile_small", kFireSoundPriority);
    Position from;
    getBoxCentre(from, kBoxOther);
    // The arrow leaves from the centre of kBoxOther, moving along the facing at 0.5.
    auto* arrow = new Projectile(getPlane(), from.x, from.y, getFacing() * kArrowDirection, 0.0f, *m_kind.arrow, true,
                                 "ArrowDeflect.anim", "arrow_bounce");
    arrow->setFacing(getFacing());
    // The archer's contact damage, when it has one, replaces the arrow's own.
    if (contactDamage != kNoContactDamage)
        arrow->setDamage(static_cast<int16_t>(contactDamage));
}
