/*
 * Drives the sleeping charger: tick moves it from dormant to waking to charging, and InitState
 * starts each state's animation, sound and speed as setState enters it. Waking waits on
 * canSeePlayer's raycasts. A wall ahead while charging, or entering the killed state, both end in
 * smokeBurst, which removes it. The animation factory adds the sleep pose, the wake clip and the
 * walk's step events on top of the patrol walker's clips.
 */
#include "game/enemies/Cyclops.h"

#include "game/app/Global.h"
#include "game/effects/EffectPlayer.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>

namespace
{
constexpr float kPoofSpeed = 0.5f;
constexpr float kBlastRange = 0.35f;
} // namespace

Cyclops::Cyclops(Plane* plane, Position position, AutoStart* record)
    : PatrolEnemy("soldier_", plane, position, record),
      m_cyclopsTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Cyclops::tick>(this))
{
    setUpClass(kEntityType, "Cyclops.anim", AnimSequencer::StateFactory::bind<&Cyclops::animStateFactory>(this),
               AnimSequencer::EventHandler::bind<&Cyclops::onAnimEvent>(this), kStateDormant);
    hurtStateEnabled = 0;
    slopesEnabled = 1;
    setLootTableFromConfig("Cyclops_lootTable");
    // The base neither switches it between idling and walking nor turns it.
    holdMode = true;
    noTurn = true;
}

Cyclops::~Cyclops() = default;

void Cyclops::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new Cyclops(spawn.plane, spawn.position, &spawn.record);
    });
}

bool Cyclops::canSeePlayer()
{
    Creature* heroine = getHeroine();
    const auto* map = getTilemapRef();
    if (!heroine)
        return false;
    if (!map || !map->get())
        return true;
    Position mine;
    Position hers;
    getBoxHalfSize(mine, kBoxBody);
    heroine->getBoxHalfSize(hers, kBoxBody);
    const Position& a = getPosition();
    const Position& b = heroine->getPosition();
    // Each ray starts from a point pushed out along its own half-size and ends near hers. For
    // example, a half-size of (1, 2) starts the first ray 1.15 across and 2.3 up or down from its
    // position; the third ray ends at her origin.
    const Position rays[3][2] = {
        {{a.x + 1.15f * mine.x, a.y + 1.15f * mine.y}, {b.x + 1.5f * hers.x, b.y + 1.5f * hers.y}},
        {{a.x + 1.5f * mine.x, a.y + 1.5f * mine.y}, {b.x + hers.x, b.y + hers.y}},
        {{a.x + 1.5f * mine.x, a.y + 1.5f * mine.y}, b},
    };
    for (const auto& ray : rays)
    {
        TileHit hit;
        // A raycast that meets no tile means a clear line, and the first clear ray is enough.
        if (!Tilemap::raycast(map->get(), {1.0f, 1.0f}, 0, ray[0], ray[1], &hit))
            return true;
    }
    return false;
}

void Cyclops::smokeBurst(int32_t soundPriority)
{
    const Position at = getPosition();
    for (const float lift : {1.75f, 0.25f})
        new EffectPlayer(getPlane(), at.x, at.y + lift, "SmallPoof.anim", 1, getFacing(), true, kPoofSpeed, false);
    Snd::VoiceHandle voice = 0;
    Snd::playSoundAt(&voice, at.x, at.y, "explode_medium", soundPriority, 1, kBlastRange, -1.0f);
    removeSelf();
}

void Cyclops::onHurt(HitInfo hit)
{
    Enemy::onHurt(hit);
}

void Cyclops::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateDormant:
        facePlayer(false);
        anim.requestState(kAnimSleep, 0);
        break;
    case kStateKilled:
        // A killing hit bursts at priority 10 rather than the wall burst's 2, and it removes the
        // bot at once with no death animation.
        smokeBurst(10);
        break;
    case kStateWaking:
        facePlayer(false);
        anim.requestState(kAnimWake, 0);
        break;
    case kStateCharging:
        playSoundHere("whoosh_bright_med");
        anim.requestState(kAnimWalk, 0);
        // This sets the first charge speed; tick renews it every tick along a facing that nothing
        // changes while charging.
        setVelocityX(scaleSpeed(getFacing() * chargeSpeed));
        break;
    default:
        Enemy::InitState();
        break;
    }
}

void Cyclops::tick()
{
    // The patrol tick before this one has stopped it while it may not act.
    if (!canBeActive())
        return;
    switch (getState())
    {
    case kStateDormant:
    {
        facePlayer(false);
        const Creature* heroine = getHeroine();
        // The sight check comes last, so its three raycasts run only once she is inside the
        // 13-by-4 box.
        if (heroine && std::fabs(getPosition().x - heroine->getPosition().x) < kWakeRangeX &&
            std::fabs(getPosition().y - heroine->getPosition().y) < kWakeRangeY && canSeePlayer())
            setState(kStateWaking, false);
        break;
    }
    case kStateWaking:
        // The wake clip plays once, and its end starts the charge.
        if (getAnimSequencer().isFinished())
            setState(kStateCharging, false);
        break;
    case kStateCharging:
        // A wall within half a tile ends the charge in smoke; otherwise it keeps running along the
        // slope.
        if (isWallAhead(kWallDistance))
            smokeBurst(2);
        else
        {
            followSlope();
            setVelocityX(getFacing() * chargeSpeed);
        }
        break;
    default:
        break;
    }
}

void Cyclops::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    Zentrel::Render::Anim* anim = getAnim();
    switch (state)
    {
    case kAnimSleep:
        // Sleeping holds frame 1 of the wake clip, looping with no end.
        sequencer->addSegment(AnimSegment::frameRange(anim, "Wake", 1, 1, kAnimSpeed, -1), 0);
        break;
    case kAnimWalk:
        sequencer->addSegment(AnimSegment(anim, "Walk", kAnimSpeed, -1), 0);
        // Steps at frames 0 and 3 of each walk loop reach onAnimEvent as footstep sounds.
        sequencer->addFrameEvent(framesToTicks(0, kAnimSpeed), kEventStep, 0);
        sequencer->addFrameEvent(framesToTicks(3, kAnimSpeed), kEventStep, 0);
        break;
    case kAnimWake:
        sequencer->addSegment(AnimSegment(anim, "Wake", kAnimSpeed, 1), 0);
        break;
    default:
        // The walkers' other states.
        PatrolEnemy::animStateFactory(sequencer, state);
        break;
    }
}

void Cyclops::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    if (id == kEventStep)
        playSoundHere("enemy_blow_kiss");
}
