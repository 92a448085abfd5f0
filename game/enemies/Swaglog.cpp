/*
 * Runs the log's climb, slide and wait loop from a per-tick process. InitState sets each state's
 * velocity, clip and timer, and tick decides when a state ends. Gravity is off, so the velocities
 * set here are its only motion. A landing goes through land, which makes the stomp, shake and dust
 * and starts the wait.
 */
#include "game/enemies/Swaglog.h"

#include "game/app/Global.h"
#include "game/effects/DustParticles.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kSwaglogAnimSpeed = 0.25f;

enum SwaglogAnimState : int32_t
{
    kAnimClimb = 4,
    kAnimSlideDown = 6,
};
} // namespace

Swaglog::Swaglog(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_logTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Swaglog::tick>(this))
{
    setUpClass(kEntityType, "Swaglog.anim", AnimSequencer::StateFactory::bind<&Swaglog::animStateFactory>(this), {},
               kStateClimb);
    // Collision category and touch bits; with hurtStateEnabled at 0, hits never interrupt its
    // course.
    collisionCategory = 0x0004;
    touchMask = 0x0003;
    hurtStateEnabled = 0;
    floatsWhenKilled = 1;
    // Mass, friction, hit points and loot table come from config, using the defaults given here.
    setMass(Global::getConfigFloat("Swaglog_mass", 4.0f));
    setFriction(Global::getConfigFloat("Swaglog_friction", 0.5f));
    loadHp("Swaglog_hp");
    setLootTableFromConfig("Swaglog_lootTable");
    setGravity(0.0f);
}

Swaglog::~Swaglog() = default;

void Swaglog::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new Swaglog(spawn.plane, spawn.position, &spawn.record);
    });
}

void Swaglog::InitState()
{
    switch (getState())
    {
    case kStateClimb:
        // A climb lasts 300 to 500 ticks unless its top meets a solid tile first; a new duration
        // is drawn for every climb.
        stateTimer = drawTicks(300, 500);
        getAnimSequencer().requestState(kAnimClimb, 0);
        setVelocityXY(0.0f, kClimbSpeed);
        break;
    case kStateWait:
        // The slide's clip and velocity stay.
        stateTimer = drawTicks(70, 75);
        break;
    case kStateSlideDown:
        setVelocityXY(0.0f, -kSlideSpeed);
        getAnimSequencer().requestState(kAnimSlideDown, 0);
        break;
    default:
        break;
    }
}

void Swaglog::land()
{
    const Position& at = getPosition();
    float distance = 1.0f;
    // With no heroine the distance stays 1, which gives the strongest shake of 1 / 1.75 ≈ 0.57 per
    // axis. At 3.5 tiles the shake is 1 / (3.5 x 1.75) ≈ 0.16.
    if (const Creature* heroine = getHeroine())
        distance = std::max(1.0f, std::hypot(heroine->getPosition().x - at.x, heroine->getPosition().y - at.y));
    playSoundHere("enemy_stomp");
    CameraShake& shake = *getWorld()->getCameraShake();
    const float added = 1.0f / (distance * kShakeFalloff);
    // The shake is added to rather than replaced, so stomps close together build up.
    shake.dx += added;
    shake.dy += added;
    setState(kStateWait, false);
    new DustParticles(getPlane(), at.x, at.y, 0.5f, 0.25f, 0.625f, 0.375f, 8, 1.0f);
}

void Swaglog::tick()
{
    if (!startActiveTick(true))
        return;
    switch (getState())
    {
    case kStateClimb:
    {
        Position half;
        getBoxHalfSize(half, kBoxBody);
        // The tile two half-heights above the position is the one tested as its top.
        const float top = getPosition().y + 2.0f * half.y;
        if (codeInMask(tileAt(getPosition().x, top), kWallSearchMask) || stateTimer == 0)
        {
            playSoundHere("whoosh_very_short");
            setState(kStateSlideDown, false);
        }
        break;
    }
    case kStateWait:
        if (stateTimer == 0)
        {
            playSoundHere("whoosh_very_short");
            setState(kStateClimb, false);
        }
        break;
    case kStateSlideDown:
        // While no ground tile lies below, the slide speed is set again on every tick.
        if (getGroundTile() == 0)
        {
            setVelocityXY(0.0f, -kSlideSpeed);
            break;
        }
        land();
        break;
    default:
        break;
    }
}

void Swaglog::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimClimb: sequencer->addSegment(AnimSegment(getAnim(), "Climb", kSwaglogAnimSpeed, -1), 0); break;
    case kAnimSlideDown: sequencer->addSegment(AnimSegment(getAnim(), "SlideDown", kSwaglogAnimSpeed, -1), 0); break;
    // Any other state adds no segment.
    default: break;
    }
}
