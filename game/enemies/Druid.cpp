/*
 * Makes the druid patroller: the constructor sets up its tunables, a random cast cooldown and two
 * fog emitters that follow it, and its own tick runs a small walk, chant and cast cycle on top of
 * the patrol states. In the walk state the cooldown must reach zero with the heroine inside the
 * cast box, which switches to the chant; once the chant animation has finished and settled, cast()
 * places the blast, draws a new cooldown and returns to walking.
 */
#include "game/enemies/Druid.h"

#include "engine/Core/Random.h"
#include "game/app/Geometry.h"
#include "game/effects/EnemySummon.h"
#include "game/effects/FogEmitter.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>

namespace
{
constexpr float kFogOffsetX = 0.0f;
constexpr float kFogOffsetY = 0.25f;

uint16_t drawCooldown()
{
    // randomIntRange's result is narrowed to 16 bits; the cooldown range of 100 to 400 fits.
    return static_cast<uint16_t>(Zentrel::randomIntRange(Druid::kCooldownMin, Druid::kCooldownMax));
}

FogEmitter* makeFog(Druid& druid, uint32_t colour, int16_t depthOffset, uint16_t interval, uint8_t baseLife,
                    uint8_t randomLife)
{
    auto* fog =
        new FogEmitter(druid.getPlane(), &druid, kFogOffsetX, kFogOffsetY, colour, 0.0f, 0, depthOffset);
    // Each emitter's interval, base life and random life are set after construction; growth is the
    // same for both.
    fog->interval = interval;
    fog->baseLife = baseLife;
    fog->randomLife = randomLife;
    fog->growth = 0.999f;
    return fog;
}
} // namespace

Druid::Druid(Plane* plane, Position position, AutoStart* record)
    : PatrolEnemy("druid_", plane, position, record),
      m_druidTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Druid::tick>(this))
{
    setUpClass(kEntityType, "Druid.anim", AnimSequencer::StateFactory::bind<&Druid::animStateFactory>(this),
               {}, kStateWalk);
    hp = kHitPoints;
    idleMinTicks = 50;
    idleMaxTicks = 100;
    walkMinTicks = 200;
    walkMaxTicks = 300;
    slopesEnabled = 1;
    setLootTableFromConfig("druid_lootTable");
    castCooldown = drawCooldown();
    // The cloud behind sits one depth step back and emits every 5 ticks, the front one one step
    // forward every 15, with base and random lives swapped (160 + 80 behind, 80 + 160 in front).
    fogBehind = makeFog(*this, 0x200010, -1, 5, 160, 80);
    fogFront = makeFog(*this, 0x600030, 1, 15, 80, 160);
}

Druid::~Druid() = default;

void Druid::registerCreator()
{
    registerEntityCreator(kEntityType,
                          [](const EntitySpawn& spawn) -> Drawable*
                          { return new Druid(spawn.plane, spawn.position, &spawn.record); });
}

void Druid::onHurt(HitInfo hit)
{
    // Goes straight to Enemy::onHurt, passing over PatrolEnemy's override.
    Enemy::onHurt(hit);
}

void Druid::InitState()
{
    // The chant animation is requested on entering the chant state, before the patrol states get
    // their turn.
    if (getState() == kStateChant) getAnimSequencer().requestState(kAnimChant, 0);
    PatrolEnemy::InitState();
}

void Druid::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    // Chant plays kChantPlays times at kChantSpeed; the patrol factory is still called for every
    // state.
    if (state == kAnimChant)
        sequencer->addSegment(AnimSegment(getAnim(), "Chant", kChantSpeed, kChantPlays), 0);
    PatrolEnemy::animStateFactory(sequencer, state);
}

void Druid::cast()
{
    // Without a heroine the blast appears at the origin (0, 0).
    Vec2 at{};
    if (Creature* heroine = getHeroine())
    {
        Rect body;
        heroine->getCollisionBox(body, kBoxBody);
        at = body.getCenter();
    }
    const HitInfo blast{kBlastLifetime, kBlastDamage, 2, 1, 0, kBlastAttackerType,
                        {0.0f, 0.0f},   {0.0f, 0.0f}, 0, 0, -1};
    // The summon has no owner and is not kept here.
    auto* summon = new EnemySummon(nullptr, getPlane(), "Druid.anim", at.x, at.y, blast, "Create", false,
                                   nullptr, false, true, nullptr, nullptr, nullptr, true, 0.0f);
    summon->setSounds("shot_huge_plasma", nullptr);
    castCooldown = drawCooldown();
    setState(kStateWalk, false);
}

void Druid::tick()
{
    // Nothing happens, not even the cooldown countdown, while a conversation or cutscene runs.
    if (!canBeActive()) return;
    // The cooldown counts down in every state, so it may already be 0 when a chant ends.
    if (castCooldown != 0) --castCooldown;
    switch (getState())
    {
    case kStateWalk:
        if (const Creature* heroine = getHeroine(); heroine && castCooldown == 0)
        {
            const Position& me = getPosition();
            const Position& her = heroine->getPosition();
            // Both distances must be strictly below the limits: 8 tiles across and 5 up or down.
            if (std::fabs(me.x - her.x) < kCastRangeX && std::fabs(me.y - her.y) < kCastRangeY)
                setState(kStateChant, false);
        }
        break;
    case kStateChant:
        // cast() puts the druid back into the walk state, so each chant leads to exactly one
        // blast.
        if (getAnimSequencer().isFinishedAndSettled()) cast();
        break;
    default:
        break;
    }
}
