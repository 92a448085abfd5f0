/*
 * Keeps every collidable in the world's collidable list for its whole life, and in the hit list
 * while added, and runs one frame per tick: the optional tile move, attack delivery to hit-list
 * members, touch tests, countdowns and then the script step. A hit passes receiveHit, registerHit
 * (dedup by attack id in a 16-entry memory), takeDamage, then onHurt or onKilled, and the attacker
 * gets onAttackLanded. Each list walk saves and restores the world's walk cursor, and the
 * destructor and removeFromHitList step that cursor on when its member leaves, so reactions may
 * unlist or destroy objects mid-walk. Attack ids come from one counter shared by all collidables.
 */
#include "game/world/Collidable.h"

#include "engine/Core/IntrusiveLinks.h"
#include "game/world/EntityTypes.h"
#include "game/world/Heroine.h"
#include "game/world/World.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace
{

// The last attack id handed out, shared by every collidable.
int32_t s_attackCounter = 0;

// The hit that breaks skull and whip blocks.
constexpr HitInfo kBlockBreakHit{60, 5, 0, 0x2e, 0, 4, {0.0f, 0.0f}, {1.0f, 0.0f}, 0, 0, -1};

// Ticks the white damage blink lasts in updateTint.
constexpr int32_t kDamageBlinkTicks = 10;
// The flicker tween's duration; with pingPong its value swings back and forth while invulnerable.
constexpr float kFlickerSeconds = 1.0f / 15.0f;
// Each tick advances the flicker tween by one sixtieth of a second.
constexpr float kTickSeconds = 1.0f / 60.0f;

} // namespace

int32_t Collidable::nextAttackId()
{
    // Widened to 64 bits so the +1 cannot overflow before the modulus: 2147483646 + 1 =
    // 2147483647, which % 2147483647 gives 0.
    s_attackCounter = static_cast<int32_t>((static_cast<int64_t>(s_attackCounter) + 1) % kAttackIdModulus);
    return s_attackCounter;
}

int32_t Collidable::getAttackCounter()
{
    return s_attackCounter;
}

void Collidable::setAttackCounter(int32_t value)
{
    s_attackCounter = value;
}

Collidable::Collidable(Plane* plane, Position position, AutoStart* spawnRecord)
    : Drawable(plane, position, spawnRecord, 0, 1.0f),
      collisionNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Collidable::tick>(this))
{
    // Gives the default attack record a fresh id.
    setAttack(HitInfo{}, true);
    flickerTween.setDuration(kFlickerSeconds, true);
    flickerTween.setEasing(Tween::CubicInOut, true);
    flickerTween.pingPong = 1;
    World& world = *getWorld();
    // Joining this list makes the object visible to runTouchTests and breakBlocksInRadius.
    Zentrel::listAppend(world.m_collidableFirst, world.m_collidableLast, this, &Collidable::collidableNext,
                        &Collidable::collidablePrev);
}

Collidable::~Collidable()
{
    removeFromHitList();
    World& world = *getWorld();
    // A paused walk holding this object as its next member is moved on first, so it never follows
    // a freed pointer.
    if (world.m_collidableWalkNext == this)
        world.m_collidableWalkNext = collidableNext;
    Zentrel::listRemove(world.m_collidableFirst, world.m_collidableLast, this, &Collidable::collidableNext,
                        &Collidable::collidablePrev);
    collidableNext = collidablePrev = nullptr;
}

// ---- Hit list ----

bool Collidable::isInHitList() const
{
    const World& world = *getWorld();
    // A sole member has both links null, so being the head is then the only sign of membership.
    return hitListNext || hitListPrev || world.m_hitFirst == this;
}

void Collidable::addToHitList()
{
    // Appending twice would corrupt the links, so adding is a no-op for a member.
    if (isInHitList())
        return;
    World& world = *getWorld();
    Zentrel::listAppend(world.m_hitFirst, world.m_hitLast, this, &Collidable::hitListNext, &Collidable::hitListPrev);
}

void Collidable::removeFromHitList()
{
    if (!isInHitList())
        return;
    World& world = *getWorld();
    if (world.m_hitWalkNext == this)
        world.m_hitWalkNext = hitListNext;
    Zentrel::listRemove(world.m_hitFirst, world.m_hitLast, this, &Collidable::hitListNext, &Collidable::hitListPrev);
    // Cleared links make isInHitList false again.
    hitListNext = hitListPrev = nullptr;
}

// ---- Per-frame order ----

void Collidable::tick()
{
    updateCollision();
    // Refreshed after the move so later readers get this frame's position.
    attack.attackerPos = getPosition();
    // A live entry counts down and stops at -1; registerHit treats below 0 as a free slot and only
    // above 0 as still remembered.
    for (HitInfo& entry : hitMemory)
        if (entry.lifetime >= 0)
            --entry.lifetime;
    if (knockbackCooldown > 0)
        --knockbackCooldown;
    if (hurtCooldown > 0)
        --hurtCooldown;
    // Alpha goes between 1 and 0.5 by the tween's value and is put back to 1 on the last tick.
    if (invulnerableTicks > 0)
    {
        --invulnerableTicks;
        flickerTween.update(kTickSeconds);
        if (invulnerableTicks == 0)
            setAlpha(1.0f);
        else if (invulnerableFlicker)
            setAlpha(1.0f - 0.5f * flickerTween.getValue());
    }
    ++stateTicks;
    // The script step runs last, after stateTicks has counted this tick.
    updateScript();
}

void Collidable::updateState()
{
    // stateJustEntered is 1 for exactly the one call that ran InitState.
    stateJustEntered = 0;
    if (!stateChanged)
        return;
    // Cleared first: a state set by the entry itself runs its own entry next time.
    stateChanged = 0;
    InitState();
    stateJustEntered = 1;
}

bool Collidable::setState(int32_t newState, bool force)
{
    const int32_t old = state;
    // previousState and lastNonHurtState are written even when the state does not change.
    previousState = old;
    if (old != kStateHurt)
        lastNonHurtState = old;
    // Same state without force: no re-entry and stateTicks keep counting. Every path returns true.
    if (!force && newState == old)
        return true;
    stateChanged = 1;
    stateTicks = 0;
    state = newState;
    return true;
}

bool Collidable::requestState(int32_t newState, int32_t offset)
{
    (void)offset;
    return setState(newState, false);
}

void Collidable::updateCollision()
{
    // Skips the whole step, including the movedLastTick update.
    if (skipCollisionOnce)
    {
        skipCollisionOnce = 0;
        return;
    }
    // The tile move runs only when touchMask has bit 0.
    const bool moved = (touchMask & kTouchTileMove) ? moveAndCollide() : false;
    // Only hit-list members whose attack lifetime is not -1 deliver.
    if (isInHitList() && attack.lifetime != -1)
        deliverAttack();
    if (touchEnabled)
        runTouchTests(false);
    if (rotatedTouchEnabled)
        runTouchTests(true);
    movedLastTick = moved ? 1 : 0;
}

void Collidable::deliverAttack()
{
    Rect box;
    getLocalCollisionBox(box, kBoxAttack);
    // An attack box without area delivers nothing.
    if (!box.hasArea())
        return;
    CollisionQuad shape;
    makeCollisionQuad(getRotation(), box.left, box.right, box.top, box.bottom, shape);
    const Position& p = getPosition();
    shape.translate(p.x, p.y);

    // A victim's reaction may take members out of the list: the world moves the
    // walk's next member on when that one leaves.
    World& world = *getWorld();
    // Saved and restored so a reaction that walks the hit list itself leaves this walk's cursor
    // intact.
    Collidable* const outerWalk = world.m_hitWalkNext;
    for (Collidable* victim = world.m_hitFirst; victim; victim = world.m_hitWalkNext)
    {
        // Set before the reactions run, so removeFromHitList can step it past a member that
        // leaves.
        world.m_hitWalkNext = victim->hitListNext;
        if (victim == this || !(victim->hurtCategory & attack.targetMask) || !attackHits(shape, victim))
            continue;
        HitInfo hit;
        // A fresh copy per victim, as the knockback direction depends on the victim.
        getAttack(hit, victim);
        const int32_t result = victim->receiveHit(hit);
        onAttackLanded(hit, result, victim);
    }
    world.m_hitWalkNext = outerWalk;
}

void Collidable::runTouchTests(bool rotated)
{
    World& world = *getWorld();
    // Same cursor handling as deliverAttack, on the collidable list.
    Collidable* const outerWalk = world.m_collidableWalkNext;
    for (Collidable* other = world.m_collidableFirst; other; other = world.m_collidableWalkNext)
    {
        world.m_collidableWalkNext = other->collidableNext;
        if (other == this || !(other->collisionCategory & touchMask))
            continue;
        if (rotated)
        {
            if (overlapsRotated(other, kBoxBody, kBoxBody))
                onTouchRotated(other);
        }
        else if (overlaps(other, kBoxBody, kBoxBody))
            onTouch(other);
    }
    world.m_collidableWalkNext = outerWalk;
}

void Collidable::onTouch(Collidable* other)
{
    (void)other;
}

void Collidable::onTouchRotated(Collidable* other)
{
    (void)other;
}

// ---- Attacks and hits ----

void Collidable::setAttack(HitInfo info, bool newId)
{
    // The old id is read before the record is overwritten.
    const int32_t id = newId ? nextAttackId() : attack.attackId;
    attack = info;
    attack.attackId = id;
}

HitInfo& Collidable::getAttack(HitInfo& out, Collidable* victim)
{
    out = attack;
    out.attackerType = entityType;
    out.attackerPos = getPosition();
    // E.g. knockback x 2, attacker at x 10, victim at x 5: it becomes -2. A zero x or null victim
    // is left as is.
    if (out.knockback.x != 0.0f && victim && getPosition().x > victim->getPosition().x)
        out.knockback.x = -out.knockback.x;
    return out;
}

int32_t Collidable::receiveHit(HitInfo hit)
{
    const int32_t result = registerHit(hit);
    // Results 0, 2 and 3 are refusals and do no damage.
    if (result < kHitAccepted)
        return result;
    takeDamage(hit);
    // hp at or below 0 after damage kills, even for a zero-damage hit.
    if (hp > 0)
    {
        onHurt(hit);
        return kHitAccepted;
    }
    onKilled(hit);
    return kHitKilled;
}

int32_t Collidable::registerHit(HitInfo hit)
{
    // A lifetime or id of -1 marks no attack.
    if (hit.lifetime == -1 || hit.attackId == -1)
        return kHitInvalid;
    // Checked before invulnerability: one attack id hits a victim once while its entry lives.
    for (const HitInfo& entry : hitMemory)
        if (entry.attackId == hit.attackId && entry.lifetime > 0)
            return kHitRemembered;
    if (invulnerableTicks != 0)
        return kHitInvulnerable;
    HitInfo* slot = nullptr;
    for (HitInfo& entry : hitMemory)
        if (entry.lifetime < 0)
        {
            slot = &entry;
            break;
        }
    // With no free slot, the entry with the lowest lifetime is overwritten, the last one on ties.
    if (!slot)
    {
        slot = &hitMemory[0];
        for (HitInfo& entry : hitMemory)
            if (entry.lifetime <= slot->lifetime)
                slot = &entry;
    }
    *slot = hit;
    return kHitAccepted;
}

void Collidable::takeDamage(HitInfo& hit)
{
    // A zero-damage hit does not blink.
    if (blinkOnDamage && hit.damage != 0)
        damageBlinkTicks = kDamageBlinkTicks;
    // Held in the 16-bit range: a huge hit never wraps round into a heal.
    const int64_t left = static_cast<int64_t>(hp) - hit.damage;
    // E.g. hp 100 and damage 40000 gives -39900, clamped to -32768.
    hp = static_cast<int16_t>(std::clamp<int64_t>(left, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
    // A non-lethal hit leaves at least 1 hp.
    if ((hit.flags & HitInfo::kFlagNonLethal) && hp <= 0)
        hp = 1;
    if (!showDamageNumbers)
        return;
    const World& world = *getWorld();
    if (!world.damageNumberSink)
        return;
    Rect body;
    getCollisionBox(body, kBoxBody);
    Position at = getPosition();
    // The number appears at the top centre of the body box, else at the position.
    if (body.hasArea())
        at = {(body.left + body.right) / 2.0f, body.top};
    // The damage is shown negated (5 shows as -5); INT32_MIN cannot be negated, so it shows
    // INT32_MAX.
    const int32_t shown = hit.damage == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max()
                                                                              : -hit.damage;
    world.damageNumberSink(at.x, at.y, shown, (hit.flags & HitInfo::kFlagBoosted) != 0);
}

void Collidable::onHurt(HitInfo hit)
{
    if (!(hit.flags & HitInfo::kFlagNoHurtState) && hurtCooldown == 0 && hurtStateEnabled)
        setState(kStateHurt, false);
}

void Collidable::onKilled(HitInfo hit)
{
    if ((hit.flags & HitInfo::kFlagKnockbackOnDeath) && knockbackCooldown == 0)
    {
        // A block attacker stops the victim; others push it with a quarter of the knockback.
        if (hit.attackerType == kEntityType_CollidableBlock)
            setVelocityXY(0.0f, 0.0f);
        else
            setVelocityXY(hit.knockback.x * 0.25f, hit.knockback.y * 0.25f);
    }
    becomeHarmless();
    setState(kStateKilled, false);
}

void Collidable::becomeHarmless()
{
    // No other touch mask matches category 0, and only the tile move stays on.
    collisionCategory = 0;
    touchMask = kTouchTileMove;
    touchEnabled = 0;
    rotatedTouchEnabled = 0;
    setAlpha(1.0f);
    hp = 0;
}

void Collidable::die()
{
    becomeHarmless();
    // Only the animation changes; the behaviour state is left as it was.
    getAnimSequencer().requestState(1, 0);
}

void Collidable::onAttackLanded(HitInfo hit, int32_t result, Collidable* victim)
{
    (void)hit;
    (void)result;
    (void)victim;
}

void Collidable::setInvulnerable(uint16_t ticks)
{
    invulnerableTicks = ticks;
    // Restarted so every invulnerable spell flickers from the same phase.
    flickerTween.restart();
}

void Collidable::setKnockback(float x, float y)
{
    knockback = {x, y};
    knockbackActive = (x != 0.0f || y != 0.0f) ? 1 : 0;
}

void Collidable::updateTint()
{
    // White each blink tick; the last tick turns the flash off and restores the tint. Lighting is
    // skipped during the blink.
    if (damageBlinkTicks > 0)
    {
        --damageBlinkTicks;
        flashOn();
        setTint(0xFFFFFF);
        if (damageBlinkTicks == 0)
        {
            flashOff();
            restoreTint();
        }
        return;
    }
    const World& world = *getWorld();
    if (world.lit)
    {
        if (!noWorldTint)
        {
            Rect body;
            getCollisionBox(body, kBoxBody);
            setTint(world.getLightColorAt(body));
        }
        return;
    }
    // Nothing to reset while the ambient colour is unchanged and the colour is plain white.
    if (!world.isAmbientColorChanged() && visible().getColour() == 0xFFFFFFu)
        return;
    flashOff();
    restoreTint();
}

void Collidable::getContactPoint(Position& out, Collidable* attacker)
{
    out = {0.0f, 0.0f};
    if (!attacker)
        return;
    Rect a;
    attacker->getCollisionBox(a, kBoxAttack);
    Rect h;
    getCollisionBox(h, kBoxHurt);
    // (0, 0) stays when there is no attacker or either box has no area.
    if (!a.hasArea() || !h.hasArea())
        return;
    const float attackCentreY = (a.top + a.bottom) / 2.0f;
    out.x = (h.left + h.right) / 2.0f;
    // E.g. attack box y 10..20 (centre 15): a hurt box bottom of 30 gives its own centre y, a
    // bottom of 12 gives 15.
    out.y = h.bottom > attackCentreY ? (h.top + h.bottom) / 2.0f : attackCentreY;
}

uint16_t Collidable::getActiveTouchMask() const
{
    // With both touch tests off only bit 0 counts.
    return (touchEnabled || rotatedTouchEnabled) ? touchMask : static_cast<uint16_t>(touchMask & kTouchTileMove);
}

// ---- Facing and the heroine ----

void Collidable::faceToward(float x, bool reverse)
{
    const float px = getPosition().x;
    // An equal x leaves the facing unchanged.
    if (x < px)
        setFacing(-1.0f);
    else if (x > px)
        setFacing(1.0f);
    if (reverse)
        setFacing(-getFacing());
}

bool Collidable::isFacingToward(float x) const
{
    const float px = getPosition().x;
    const float facing = getFacing();
    // At the same x either facing counts as toward.
    return (x <= px && facing < 0.0f) || (x >= px && facing > 0.0f);
}

void Collidable::turnAround()
{
    setFacing(-getFacing());
}

float Collidable::distanceSqToPlayer() const
{
    const Drawable* player = getWorld()->getHeroine();
    // FLT_MAX without a heroine, so any range check fails.
    if (!player)
        return FLT_MAX;
    const float dx = player->getPosition().x - getPosition().x;
    const float dy = player->getPosition().y - getPosition().y;
    return dx * dx + dy * dy;
}

float Collidable::distanceXToPlayer() const
{
    const Drawable* player = getWorld()->getHeroine();
    return player ? std::fabs(player->getPosition().x - getPosition().x) : FLT_MAX;
}

float Collidable::distanceYToPlayer() const
{
    const Drawable* player = getWorld()->getHeroine();
    return player ? std::fabs(player->getPosition().y - getPosition().y) : FLT_MAX;
}

void Collidable::breakBlocksInRadius(float x, float y, int32_t radius)
{
    // A square reach, not a circle: radius 2 kills blocks within 3 units on each axis.
    const float reach = static_cast<float>(radius) + 1.0f;
    World& world = *getWorld();
    Collidable* const outerWalk = world.m_collidableWalkNext;
    for (Collidable* c = world.m_collidableFirst; c; c = world.m_collidableWalkNext)
    {
        world.m_collidableWalkNext = c->collidableNext;
        const int16_t type = c->entityType;
        if (type != kEntityType_SkullBlock && type != kEntityType_WhipBlock && type != kEntityType_WhipBlock32)
            continue;
        const Position& p = c->getPosition();
        if (std::fabs(p.x - x) <= reach && std::fabs(p.y - y) <= reach)
            c->onKilled(kBlockBreakHit);
    }
    world.m_collidableWalkNext = outerWalk;
}
