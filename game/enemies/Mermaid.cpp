/*
 * Runs a mermaid's cycle from its per-tick process. It stays submerged until the heroine is within
 * range on both axes, then emerges and sits surfaced while its timers count down. From there it
 * readies, holds and attacks when she is level and the cooldown is clear, blows a kiss when its
 * lure timer ends or she is hurt, and dives when its surface time ends or after a flinch. Most
 * steps advance when the current clip finishes. The exposed flag is set when an attack ends and
 * cleared on each dive, and it decides whether hits can make it flinch.
 */
#include "game/enemies/Mermaid.h"

#include "game/effects/EnemySummon.h"
#include "game/player/Tavessa.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cfloat>
#include <cmath>

// The damage in this template is replaced by contactDamage each time a bubble is fired.
const HitInfo Mermaid::kBubbleHit{60, 1, 2, 1, 0, Mermaid::kEntityType, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};

namespace
{
constexpr float kSlow = 0.166666672f;
constexpr float kMermaidAnimSpeed = 0.25f;

enum MermaidAnimState : int32_t
{
    kMermaidAnimDie = 1,
    kAnimLure = 4,
    kAnimPuddle = 5,
    kMermaidAnimIdle = 6,
    kAnimReady = 7,
    kAnimHold = 8,
    kMermaidAnimAttack = 9,
    kMermaidAnimEmerge = 10,
    kAnimHurt = 11,
    kAnimDive = 12,
};

enum MermaidEvent : uint32_t
{
    kEventAttack = 13,
    kEventSplash = 14,
    kMermaidEventKiss = 15,
};
} // namespace

Mermaid::Mermaid(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_mermaidTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Mermaid::tick>(this))
{
    setUpClass(kEntityType, "Mermaid.anim", AnimSequencer::StateFactory::bind<&Mermaid::animStateFactory>(this),
               AnimSequencer::EventHandler::bind<&Mermaid::onAnimEvent>(this), kStateSubmerged);
    collisionCategory = 4;
    touchMask = 0x103;
    floatsWhenKilled = 1;
    loadHp("mermaid_hp");
    loadDamage("mermaid_damage", true);
    setLootTableFromConfig("mermaid_lootTable");
    // The spawn record is marked not to respawn as soon as the mermaid is built.
    if (record)
        record->respawns = 0;
    // Each timer starts drawn from its range. Reaching Surfaced from Emerge draws the surface time
    // and the cooldown again.
    stateTimer = drawTicks(lureMin, lureMax);
    surfaceTicks = drawTicks(kSurfaceMin, kSurfaceMax);
    attackCooldown = drawTicks(kCooldownMin, kCooldownMax);
}

Mermaid::~Mermaid() = default;

void Mermaid::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new Mermaid(spawn.plane, spawn.position, &spawn.record);
    });
}

bool Mermaid::mayFlinch() const
{
    const int32_t s = getState();
    // False before its first attack since surfacing and during a flinch, an attack or its hold, so
    // a hurt clip never cuts any of these short.
    return exposed && s != kStateHurt && s != kStateAttack && s != kStateHold;
}

void Mermaid::takeDamage(HitInfo& hit)
{
    // The flag is set on the caller's hit so that Enemy::takeDamage sees it.
    if (!mayFlinch())
        hit.flags |= HitInfo::kFlagNoHurtState;
    Enemy::takeDamage(hit);
}

void Mermaid::onHurt(HitInfo hit)
{
    // onHurt gets its own copy of the hit, so the flag is set again before the copy goes on to
    // Enemy::onHurt.
    if (!mayFlinch())
        hit.flags |= HitInfo::kFlagNoHurtState;
    Enemy::onHurt(hit);
}

void Mermaid::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateHurt: anim.requestState(kAnimHurt, 0); break;
    case kStateKilled:
        anim.requestState(kMermaidAnimDie, 0);
        playSoundHere("enemy_vo_water_hurt");
        break;
    case kStateLure:
        anim.requestState(kAnimLure, 0);
        // Each lure draws the lure timer again, and the surfaced branch of tick waits for it to
        // reach zero.
        stateTimer = drawTicks(lureMin, lureMax);
        break;
    case kStateSubmerged: anim.requestState(kAnimPuddle, 0); break;
    case kStateAttack: anim.requestState(kMermaidAnimAttack, 0); break;
    case kStateReady: anim.requestState(kAnimReady, 0); break;
    case kStateHold: anim.requestState(kAnimHold, 0); break;
    case kStateSurfaced:
        // Back from a lure or a flinch the running timers stay.
        if (getPreviousState() != kStateLure && getPreviousState() != kStateHurt)
        {
            surfaceTicks = drawTicks(kSurfaceMin, kSurfaceMax);
            attackCooldown = drawTicks(kCooldownMin, kCooldownMax);
        }
        anim.requestState(kMermaidAnimIdle, 0);
        break;
    case kStateEmerge:
        playSoundHere("player_swim_surface");
        anim.requestState(kMermaidAnimEmerge, 0);
        break;
    case kStateDive:
        // Diving clears exposed, so after the next surfacing it must attack again before a hit can
        // make it flinch.
        exposed = 0;
        surfaceTicks = drawTicks(kSurfaceMin, kSurfaceMax);
        anim.requestState(kAnimDive, 0);
        break;
    default:
        break;
    }
}

void Mermaid::tick()
{
    if (!startActiveTick(true))
        return;
    // The cooldown runs down in every active state, even while submerged.
    if (attackCooldown > 0)
        --attackCooldown;
    const Creature* heroine = getHeroine();
    // Without a heroine nothing is near and nobody is hurt.
    const float dx = heroine ? std::fabs(heroine->getPosition().x - getPosition().x) : FLT_MAX;
    const float dy = heroine ? std::fabs(heroine->getPosition().y - getPosition().y) : FLT_MAX;
    const bool heroineHurt = heroine && heroine->getState() == kStateHurt;
    const bool finished = getAnimSequencer().isFinished();
    switch (getState())
    {
    case kStateSubmerged:
        if (dx < noticeRangeX && dy < kWakeRangeY)
            setState(kStateEmerge, false);
        break;
    case kStateEmerge:
        if (finished)
            setState(kStateSurfaced, false);
        break;
    case kStateSurfaced:
        // In this order: a later change in the same tick wins.
        if (surfaceTicks > 0)
            --surfaceTicks;
        else
            setState(kStateDive, false);
        facePlayer(false);
        // Take surfaceTicks at 0, her within attackRangeY and the cooldown at 0: the dive request
        // is replaced by Ready. If stateTimer is also 0, Lure replaces both.
        if (dy < attackRangeY && dx < noticeRangeX && attackCooldown == 0)
            setState(kStateReady, false);
        if (stateTimer == 0 || heroineHurt)
            setState(kStateLure, false);
        break;
    case kStateReady:
        // Facing tracks her through Ready and Hold but not during Attack, so the bubble goes the
        // way she was when Hold ended.
        facePlayer(false);
        if (finished)
            setState(kStateHold, false);
        break;
    case kStateHold:
        facePlayer(false);
        if (finished)
            setState(kStateAttack, false);
        break;
    case kStateAttack:
        if (finished)
        {
            // A finished attack makes flinching possible. Arriving at Surfaced from Attack draws
            // the surface time and cooldown again.
            exposed = 1;
            setState(kStateSurfaced, false);
        }
        break;
    case kStateLure:
        facePlayer(false);
        if (finished)
            setState(kStateSurfaced, false);
        break;
    case kStateHurt:
        // Every flinch ends in a dive.
        if (finished)
            setState(kStateDive, false);
        break;
    case kStateDive:
        if (finished)
            setState(kStateSubmerged, false);
        break;
    case kStateKilled:
        // The mermaid removes itself once the Die clip has played.
        if (finished)
            removeSelf();
        break;
    default:
        break;
    }
}

void Mermaid::fireBubble()
{
    Position at;
    // The bubble starts at the centre of the kBoxOther box and is given speed only along x, with
    // its sign taken from the facing.
    getBoxCentre(at, kBoxOther);
    auto* bubble = new EnemySummon(nullptr, getPlane(), "Mermaid.anim", at.x, at.y, kBubbleHit, "Bubble", true,
                                   "Bubble_Pop", false, false, nullptr, nullptr, nullptr, true, 0.0f);
    bubble->setFacing(getFacing());
    bubble->addVelocityX(getFacing() < 0.0f ? -kBubbleSpeed : kBubbleSpeed);
    bubble->setSounds(nullptr, "attack_bubble_pop");
    bubble->setCollisionMask(3);
    bubble->setDamage(static_cast<int16_t>(contactDamage));
}

void Mermaid::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    Snd::VoiceHandle voice = 0;
    switch (id)
    {
    case kMermaidEventKiss: Snd::playSoundAtObject(&voice, *this, "enemy_blow_kiss", 10, 1, 1.0f, -1.0f); break;
    case kEventSplash: Snd::playSoundAtObject(&voice, *this, "player_splash_water", 10, 1, 1.0f, -1.0f); break;
    case kEventAttack:
        Snd::playSoundAtObject(&voice, *this, "enemy_attack_magic_bubbly", 15, 1, 1.0f, -1.0f);
        fireBubble();
        break;
    default: break;
    }
}

void Mermaid::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    const auto clip = [&](const char* name, float speed, int32_t loops) {
        sequencer->addSegment(AnimSegment(getAnim(), name, speed, loops), 0);
    };
    switch (state)
    {
    case kMermaidAnimDie: clip("Die", kMermaidAnimSpeed, 1); break;
    case kAnimLure:
        clip("Lure", kSlow, 1);
        // Kiss fires during Lure at 72, the splash during Dive at 16, and the attack event, which
        // launches the bubble, during Attack at 4.
        sequencer->addFrameEvent(72, kMermaidEventKiss, 0);
        break;
    case kAnimPuddle: clip("Puddle", kMermaidAnimSpeed, -1); break;
    case kMermaidAnimIdle: clip("Idle", kSlow, -1); break;
    case kAnimReady: clip("Ready", kSlow, 1); break;
    // Hold plays three times, so Attack starts only after the third loop ends.
    case kAnimHold: clip("Hold", kMermaidAnimSpeed, 3); break;
    case kMermaidAnimAttack:
        clip("Attack", kMermaidAnimSpeed, 1);
        sequencer->addFrameEvent(4, kEventAttack, 0);
        break;
    case kMermaidAnimEmerge: clip("Emerge", kMermaidAnimSpeed, 1); break;
    case kAnimHurt: clip("Hurt", kSlow, 1); break;
    case kAnimDive:
        clip("Dive", kMermaidAnimSpeed, 1);
        sequencer->addFrameEvent(16, kEventSplash, 0);
        break;
    default: break;
    }
}
