/*
 * Drives a scenery tower through standing, rumbling, collapsing and collapsed phases once the
 * heroine comes near. The constructor picks an animation state and leaves a tinted SmokeEmitter at
 * the record's position. tick moves the spawn record itself, so the sink persists, and draws the
 * tower at the record plus shakeOffset. Jolts add random tremors to shakeOffset and camera shake
 * scaled by squared distance. Every sound goes through playSound, so m_constants decides whether
 * it is positional.
 */
#include "game/props/CollapsingTower.h"

#include "engine/Core/Random.h"
#include "game/effects/BreakParticles.h"
#include "game/effects/DustParticles.h"
#include "game/effects/SmokeEmitter.h"
#include "game/player/Tavessa.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/CameraShake.h"
#include "game/world/World.h"

#include <algorithm>

namespace
{
constexpr const char* kRumbles[] = {"explosion_small_poof", "explosion_small_burst", "explosion_deep_short"};
constexpr uint32_t kSmokeTint = 0x808080;
} // namespace

CollapsingTower::CollapsingTower(Plane* plane, Position position, AutoStart* record, int16_t entityType,
                                 const char* animFile, const char* className, int32_t state,
                                 const Constants& constants)
    : SceneryProp(plane, position, record, entityType, 12.0f), home(position), m_constants(constants)
{
    static const SceneryClip kClips[] = {{"Tower1"}, {"Tower2"}};
    loadSceneryAnim(animFile, className, kClips);
    getAnimSequencer().setState(state, 0);
    useLayerDepth();
    const Position at = recordPosition();
    auto* smoke = new SmokeEmitter(plane, {at.x + constants.smokeOffset.x, at.y + constants.smokeOffset.y},
                                   constants.smokeVelocity, 60, 7, 120, 0, constants.smokeScale);
    smoke->setTint(kSmokeTint);
}

float CollapsingTower::shakeAt(float d2)
{
    if (d2 == 0.0f)
        return 0.0f;
    // The shake falls off with squared distance but is capped: d2 of 225 or less gives 0.25, and
    // d2 = 900 gives 0.0625. A d2 of zero returns early so the division never sees it.
    return std::min(225.0f / (4.0f * d2), 0.25f);
}

float CollapsingTower::distanceSquared() const
{
    const Tavessa* heroine = world().getPlayer();
    // -1 marks that there is no heroine; tick and shakeCamera treat a negative distance as nothing
    // to react to.
    if (!heroine)
        return -1.0f;
    const Position p = onMainPlane();
    const float dx = heroine->getPosition().x - p.x;
    const float dy = heroine->getPosition().y - p.y;
    return dx * dx + dy * dy;
}

void CollapsingTower::shakeCamera(float d2)
{
    if (d2 <= 0.0f)
        return;
    if (CameraShake* shake = world().getCameraShake())
        shake->dy += shakeAt(d2);
}

void CollapsingTower::tremor(float x0, float x1, float y0, float y1, float factor)
{
    shakeOffset.x += Zentrel::randomFloatRange(x0, x1) * factor;
    shakeOffset.y += Zentrel::randomFloatRange(y0, y1) * factor;
}

void CollapsingTower::lean()
{
    const float step = m_constants.leanStep;
    // The id's low bit picks the lean's side, so odd and even towers lean opposite ways by
    // leanStep each call.
    setRotation(getRotation() + ((getId() & 1u) ? -step : step));
}

void CollapsingTower::playSound(const char* name)
{
    Zentrel::Audio::VoiceHandle voice = 0;
    if (m_constants.positionalSounds)
    {
        const Position p = onMainPlane();
        Snd::playSoundAt(&voice, p.x, p.y, name, 5, 1, 1.0f, -1.0f);
    }
    else
        Snd::playSound(&voice, name, 15, 1, 0.25f, 0.75f, -1.0f);
}

void CollapsingTower::playRumble()
{
    playSound(kRumbles[Zentrel::randomInt(3)]);
}

void CollapsingTower::burst(const Dust& d, bool chips)
{
    if (chips)
        new BreakParticles(plane(), home.x, home.y, d.spreadX, d.spreadY, d.vx, d.vy, d.count, 3, d.size);
    else
        new DustParticles(plane(), home.x, home.y, d.spreadX, d.spreadY, d.vx, d.vy, d.count, d.size);
}

void CollapsingTower::tick()
{
    // Without a spawn record there is no base position to sink or draw from, so the tower stays
    // idle.
    if (!spawnRecord)
        return;
    const float d2 = distanceSquared();
    // Within 15 tiles (d2 below 225) the tower starts rumbling, and no later distance check stops
    // it.
    if (phase == kStanding && d2 >= 0.0f && d2 < kTriggerDistanceSquared)
        phase = kRumbling;
    if (phase == kRumbling)
    {
        // A rumbling jolt only comes on ticks where randomInt(30) yields 0.
        if (Zentrel::randomInt(30) == 0)
        {
            shakeCamera(d2);
            tremor(-0.125f, 0.125f, -0.25f, 0.25f, m_constants.rumbleTremor);
            playRumble();
        }
        // phaseTicks is incremented first, so leaning begins on the tick after it passes
        // leanStart.
        if (++phaseTicks > m_constants.leanStart)
            lean();
        if (phaseTicks > m_constants.rumbleLength)
        {
            phase = kCollapsing;
            phaseTicks = 0;
            // With boomCountdown at 0, the first deep boom plays on the first collapsing tick,
            // which runs later in this same tick.
            boomCountdown = 0;
            playSound("explode_fire_wave");
        }
    }
    if (phase == kCollapsing)
    {
        if (Zentrel::randomInt(10) == 0)
        {
            shakeCamera(d2);
            tremor(-0.125f, 0.0625f, -0.0625f, 0.125f, m_constants.collapseTremor);
        }
        if (Zentrel::randomInt(10) == 0)
            burst(m_constants.firstDust, false);
        if (Zentrel::randomInt(10) == 0)
            burst(m_constants.secondDust, false);
        if (Zentrel::randomInt(10) == 0)
            burst(m_constants.debris, true);
        // sinkSpeed starts at 0 and drops by sinkStep every tick, so the record's y changes by 0,
        // -sinkStep, -2·sinkStep and so on, and the sink speeds up.
        spawnRecord->y += sinkSpeed;
        sinkSpeed -= m_constants.sinkStep;
        lean();
        if (boomCountdown > 0)
            --boomCountdown;
        else
        {
            // Further booms come every 10 to 20 ticks, each at a random pitch.
            boomCountdown = Zentrel::randomIntRange(10, 20);
            const Position p = onMainPlane();
            Zentrel::Audio::VoiceHandle voice = 0;
            Snd::playSoundAtWithPitch(&voice, p.x, p.y, "explosion_deep", Zentrel::randomFloatRange(0.5f, 1.0f), 15,
                                      1, 1.5f);
        }
        if (++phaseTicks > kCollapseTicks)
        {
            phase = kCollapsed;
            playSound("explosion_big_boom");
            if (m_constants.removedWhenDown)
            {
                // A removed tower returns before the final setPosition.
                remove();
                return;
            }
        }
    }
    else if (phase == kCollapsed && Zentrel::randomInt(60) == 0)
    {
        // Aftershocks only start on the tick after kCollapsed is set, because this branch is the
        // else of the collapsing one.
        shakeCamera(d2);
        tremor(-0.125f, 0.125f, -0.25f, 0.25f, 0.125f);
        playRumble();
    }
    setPosition({spawnRecord->x + shakeOffset.x, spawnRecord->y + shakeOffset.y});
    // The ring factor -0.8 flips and shrinks each jolt: an offset of 1 becomes -0.8, then 0.64,
    // then -0.512, so the tower shudders back and forth and settles.
    shakeOffset.x *= kShakeRing;
    shakeOffset.y *= kShakeRing;
}
