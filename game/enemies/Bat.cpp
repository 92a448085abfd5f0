/*
 * Runs the bat as a state machine that a process node, bound in the constructor, ticks every
 * frame. InitState sets the animation and any fixed velocity once when a state is entered, and
 * tick chooses the next state from the distance to a point one unit above the heroine. Chase
 * steers straight at that point at kChaseSpeed. Lunge and retreat take the chase direction at
 * entry, scaled by 1.5 and reversed respectively, and keep it for kSwoopTicks. During a bite, tick
 * records whether the attack box touched her hurt box, and this picks retreat or another lunge.
 * Gravity is zero while the bat is alive and becomes the world's gravity on death.
 */
#include "game/enemies/Bat.h"

#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>

namespace
{
constexpr float kAnimSpeed = 0.25f;
// Event id attached to frame 13 of the death animation, where onAnimEvent plays the explosion
// sound.
constexpr uint32_t kEventExplosion = 0;
} // namespace

Bat::Bat(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record), m_batTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Bat::tick>(this))
{
    setUpClass(kEntityType, "Bat.anim", AnimSequencer::StateFactory::bind<&Bat::animStateFactory>(this),
               AnimSequencer::EventHandler::bind<&Bat::onAnimEvent>(this), kStateAsleep);
    setCollisionCategory(4);
    setCollisionMask(0x102);
    floatsWhenKilled = 1;
    loadClassTunables("bat", false);
    // With zero gravity the bat hovers; the killed state restores the world's gravity so the body
    // drops.
    setGravity(0.0f);
}

Bat::~Bat() = default;

void Bat::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new Bat(spawn.plane, spawn.position, &spawn.record);
    });
}

// Normalises the offset to the target point and scales it to kChaseSpeed, so the speed does not
// depend on distance.
Bat::Position Bat::chaseVelocity() const
{
    const Creature* heroine = getHeroine();
    if (!heroine)
        return {0.0f, 0.0f};
    const float dx = heroine->getPosition().x - getPosition().x;
    const float dy = heroine->getPosition().y + 1.0f - getPosition().y;
    const float dist = std::sqrt(dx * dx + dy * dy);
    // On the target point itself there is no direction: the bat holds still.
    if (dist == 0.0f)
        return {0.0f, 0.0f};
    // Example: heroine at (3, 0) and bat at (0, 0) give dy = 1 and dist = sqrt(10) ≈ 3.162, so the
    // velocity is about (0.0593, 0.0198), whose length is 0.0625.
    return {dx / dist * kChaseSpeed, dy / dist * kChaseSpeed};
}

float Bat::targetDistance() const
{
    // Passes the same 1.0 vertical offset that chaseVelocity adds, so the wake and bite distances
    // are measured against the chase target.
    return distanceToHeroine(getPosition().x, getPosition().y, 1.0f);
}

void Bat::onKilled(HitInfo hit)
{
    Enemy::onKilled(hit);
    // The base handles the kill first; the knockback is then scaled to 40 percent with 0.125 added
    // on y, so a knockback of (1, 0) becomes (0.4, 0.125).
    setVelocityXY(hit.knockback.x * 0.4f, hit.knockback.y * 0.4f + 0.125f);
}

void Bat::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    // Computed once before the switch so that lunge and retreat both start from the current chase
    // direction; the other states ignore it.
    const Position c = chaseVelocity();
    switch (getState())
    {
    case kStateAsleep:
    case kStateChase:
        anim.requestState(kAnimIdle, 0);
        break;
    case kStateBite:
        // Cleared on entry so each bite judges only its own contact.
        biteLanded = 0;
        anim.requestState(kAnimAttackB, 0);
        break;
    case kStateLunge:
        // A lunge is 1.5 times chase speed along the direction at entry. tick does not steer it,
        // so it flies straight.
        setVelocityXY(c.x * 1.5f, c.y * 1.5f);
        anim.requestState(kAnimAttackA, 0);
        break;
    case kStateRetreat:
        // Retreat moves directly away from the target at chase speed, again fixed for the whole
        // swoop.
        setVelocityXY(-c.x, -c.y);
        anim.requestState(kAnimAttackC, 0);
        break;
    case kStateHurt:
        anim.requestState(kAnimGetHit, 0);
        // Hurt and killed both switch the bat to category 0 with the kTouchTileMove mask. The
        // sleeping, chasing and attacking states do not set these again.
        setCollisionCategory(0);
        setCollisionMask(kTouchTileMove);
        break;
    case kStateKilled:
        playSoundHere("enemy_bat_die");
        setGravity(getWorld()->getGravity());
        setCollisionCategory(0);
        setCollisionMask(kTouchTileMove);
        hurtCategory = 0;
        attack.targetMask = 0;
        anim.requestState(kAnimDie, 0);
        break;
    default:
        break;
    }
}

void Bat::applyWallRule()
{
    // Only the horizontal velocity is zeroed, so a hurt or falling bat keeps its vertical motion
    // against a wall.
    if (!World::isPassableTileType(static_cast<uint8_t>(getWallTile())))
        setVelocityX(0.0f);
}

void Bat::tick()
{
    // While inactive the bat is held still and no state logic runs.
    if (!canBeActive())
    {
        setVelocityXY(0.0f, 0.0f);
        return;
    }
    const float dist = targetDistance();
    const AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateAsleep:
        // Stays asleep until the target point is closer than 6.25.
        if (dist < kWakeDistance)
            setState(kStateChase, false);
        break;
    case kStateChase:
        facePlayer(false);
        // The velocity is recomputed every chase tick, so the bat follows a moving heroine.
        setVelocity(chaseVelocity());
        if (dist < kBiteDistance)
            setState(kStateBite, false);
        break;
    case kStateBite:
        // biteLanded latches: a single overlapping tick anywhere in the bite animation is enough.
        // It is read only when the animation finishes.
        if (Creature* heroine = getHeroine(); heroine && overlaps(heroine, kBoxAttack, kBoxHurt))
            biteLanded = 1;
        if (anim.isFinished())
            setState(biteLanded ? kStateRetreat : kStateLunge, false);
        break;
    case kStateLunge:
        facePlayer(false);
        // Lunge ends after kSwoopTicks, or earlier through the bite check below when the target
        // comes within 2.5.
        if (anim.getStateTicks() >= kSwoopTicks)
            setState(kStateChase, false);
        if (dist < kBiteDistance)
            setState(kStateBite, false);
        break;
    case kStateRetreat:
        if (anim.getStateTicks() >= kSwoopTicks)
            setState(kStateChase, false);
        break;
    case kStateHurt:
        if (anim.isFinished())
            setState(kStateChase, false);
        applyWallRule();
        break;
    case kStateKilled:
        // The body is removed once the death animation has played out.
        if (anim.isFinished())
            removeSelf();
        applyWallRule();
        break;
    default:
        break;
    }
}

void Bat::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimIdle:
    // Both idle ids build the same looping Idle segment.
    case kAnimIdleAlso:
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", kAnimSpeed, -1), 0);
        break;
    case kAnimDie:
        sequencer->addSegment(AnimSegment(getAnim(), "Die", kAnimSpeed, 1), 0);
        // Frame 13 of Die is converted to ticks at the clip's speed, so the explosion sound stays
        // on that frame if kAnimSpeed changes.
        sequencer->addFrameEvent(framesToTicks(13, kAnimSpeed), kEventExplosion, 0);
        break;
    case kAnimAttackA:
        sequencer->addSegment(AnimSegment(getAnim(), "AttackA", kAnimSpeed, -1), 0);
        break;
    case kAnimAttackB:
        sequencer->addSegment(AnimSegment(getAnim(), "AttackB", kAnimSpeed, 1), 0);
        break;
    case kAnimAttackC:
        sequencer->addSegment(AnimSegment(getAnim(), "AttackC", kAnimSpeed, -1), 0);
        break;
    case kAnimGetHit:
        sequencer->addSegment(AnimSegment(getAnim(), "GetHit", kAnimSpeed, 1), 0);
        break;
    default:
        break;
    }
}

void Bat::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    // The explosion event is the only one handled; the argument is unused.
    if (id == kEventExplosion)
        playSoundHere("explosion_deep_short");
}
