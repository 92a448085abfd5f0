/*
 * Holds the behaviour shared by the octopus enemies: each one supplies update() for its tick and
 * may hook dropBombs, onStopped and onDieClip. Hunters go idle, hover, dart, then hover again.
 * hunterUpdate steers each dart straight at a point fixed when the dart starts, and InitState
 * raises the speed factor at every hover. Entering the hurt or killed state turns on gravity and
 * drops collision and attack. A killed octo then runs updateDeath each tick, and the "Die" clip's
 * frame event, caught by onAnimEvent, halts it in mid-air.
 */
#include "game/enemies/Octo.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/effects/EffectPlayer.h"
#include "game/world/World.h"

#include <cmath>
#include <string>

namespace
{
constexpr float kOctoAnimSpeed = 0.25f;
constexpr float kExplosionClipSpeed = 0.333333343f;
constexpr float kExplosionDrift = 0.05f;
constexpr float kOctoExplosionLift = 1.5f;
constexpr int32_t kDieEventTick = 16; // frame 4 of "Die"

enum OctoAnimState : int32_t
{
    kOctoAnimIdle = 0,
    kOctoAnimDie = 1,
    kAnimIdleAgain = 2,
};
} // namespace

Octo::Octo(Plane* plane, Position position, AutoStart* record, int16_t type, const char* animFile,
           const char* prefix, bool hunts, uint32_t dieEvent)
    : Enemy(plane, position, record), m_hunts(hunts), m_dieEvent(dieEvent),
      m_octoTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Octo::tick>(this))
{
    setUpClass(type, animFile, AnimSequencer::StateFactory::bind<&Octo::animStateFactory>(this),
               AnimSequencer::EventHandler::bind<&Octo::onAnimEvent>(this), kStateIdle);
    collisionCategory = 0x0004;
    touchMask = 0x0102;
    floatsWhenKilled = 1;
    // Keys are the prefix plus "_mass", "_friction", "_hp" and "_lootTable", for example
    // "OctoTurban_mass".
    const std::string key = prefix;
    setMass(Global::getConfigFloat((key + "_mass").c_str(), 4.0f));
    setFriction(Global::getConfigFloat((key + "_friction").c_str(), 0.5f));
    loadHp((key + "_hp").c_str());
    setLootTableFromConfig((key + "_lootTable").c_str());
    // With no gravity while alive, it floats regardless of terrain until hurt or killed.
    setGravity(0.0f);
    speedFactor = 1.0f;
}

Octo::~Octo() = default;

void Octo::onKilled(HitInfo hit)
{
    Enemy::onKilled(hit);
    // For example, a knockback of (1, -0.5) gives a velocity of (0.4, -0.075): 0.4 of each
    // component, plus 0.125 upward.
    setVelocityXY(kKillKnockback * hit.knockback.x, kKillKnockback * hit.knockback.y + kKillLift);
}

void Octo::InitState()
{
    switch (getState())
    {
    case kStateIdle:
        getAnimSequencer().requestState(kOctoAnimIdle, 0);
        if (!m_hunts)
            setVelocityX(getFacing() < 0.0f ? 0.09375f : -0.09375f);
        break;
    case kStateDart:
        // hunterUpdate sets the dart's velocity itself on every tick.
        if (m_hunts)
            getAnimSequencer().requestState(kOctoAnimIdle, 0);
        break;
    case kStateHurt:
    case kStateKilled:
        // Hurt and killed share this entry: gravity back on, no collision, no hurt or attack, and
        // the die clip, so an octo that survives simply falls harmlessly.
        setGravity(getWorld()->getGravity());
        collisionCategory = 0;
        touchMask = 0x0001;
        hurtCategory = 0;
        attack.targetMask = 0;
        getAnimSequencer().requestState(kOctoAnimDie, 0);
        explosionDelay = 0;
        explosionCount = 0;
        break;
    case kStateHover:
        if (!m_hunts)
            break;
        stateTimer = kHoverTicks;
        // From 1.0 the factor goes 1.25, 1.5, 1.75 and 2.0 over the first four hovers and then
        // stays; at 2.0 a dart moves 0.125 tiles a tick.
        if (speedFactor < kTopSpeedFactor)
            speedFactor += kSpeedFactorStep;
        break;
    default:
        break;
    }
}

void Octo::hunterUpdate()
{
    // While inactive it is held still, and its hover countdown pauses.
    if (!canBeActive())
    {
        setVelocityXY(0.0f, 0.0f);
        return;
    }
    if (stateTimer > 0)
        --stateTimer;
    // This runs in every active tick before the state switch, including while dying or hurt.
    dropBombs();
    const Position at = getPosition();
    const Creature* heroine = getHeroine();
    const float toGoalX = goal.x - at.x;
    const float toGoalY = goal.y - at.y;
    const float goalDistance = std::sqrt(toGoalX * toGoalX + toGoalY * toGoalY);
    // At the goal itself there is no direction: no dart velocity.
    Position dart;
    if (goalDistance > 0.0f && std::isfinite(goalDistance))
    {
        // Scales the goal vector to length speedFactor × kDartSpeed; at factor 1.25 and distance 5
        // the scale is 0.015625, giving 0.078 tiles a tick.
        const float scale = speedFactor * kDartSpeed / goalDistance;
        dart = {toGoalX * scale, toGoalY * scale};
    }
    facePlayer(false);
    // facePlayer followed by a flip leaves it facing away from the heroine.
    setFacing(-getFacing());
    switch (getState())
    {
    case kStateIdle:
        if (heroine)
        {
            const float dx = heroine->getPosition().x - at.x;
            // The distance is measured to a point one tile above the heroine's position.
            const float dy = heroine->getPosition().y + 1.0f - at.y;
            if (std::sqrt(dx * dx + dy * dy) < kWakeRange)
                setState(kStateHover, false);
        }
        break;
    case kStateDart:
        setVelocityXY(dart.x, dart.y);
        // The goal is fixed when the dart starts, so it flies to where she was rather than where
        // she is now.
        if (goalDistance < kArriveRange)
        {
            setVelocityXY(0.0f, 0.0f);
            setState(kStateHover, false);
        }
        break;
    case kStateHover:
        if (stateTimer == 0 && heroine)
        {
            // Aims 1.5 tiles above her position.
            goal = {heroine->getPosition().x, heroine->getPosition().y + 1.5f};
            setState(kStateDart, false);
        }
        break;
    case kStateKilled:
        updateDeath();
        break;
    default:
        break;
    }
}

void Octo::updateDeath()
{
    // An explosion spawns whenever the delay reaches 0, and then a new delay of randomIntRange(0,
    // 2) + 1 ticks is set.
    if (explosionDelay > 0)
        --explosionDelay;
    else
    {
        const float a = Zentrel::randomFloatRange(-1.0f, 1.0f);
        const float b = Zentrel::randomFloatRange(-1.0f, 1.0f);
        const Position at = getPosition();
        // Each explosion is offset by up to a tile each way, plus 1.5 up, and drifts at 5% of the
        // body's velocity.
        auto* blast = new EffectPlayer(getPlane(), at.x + b, at.y + kOctoExplosionLift + a, "PopcornExplosion.anim", 1,
                                       getFacing(), true, kExplosionClipSpeed, false);
        blast->setVelocityXY(getVelocityX() * kExplosionDrift, getVelocityY() * kExplosionDrift);
        // Only every other explosion (counts 0, 2, 4 and so on) plays the sound, through the
        // shared explosionVoice.
        if (explosionCount % 2 == 0)
            playSoundHere("explode_brief", 10, &explosionVoice);
        ++explosionCount;
        explosionDelay = Zentrel::randomIntRange(0, 2) + 1;
    }
    // Explosions keep coming until the one-shot "Die" clip finishes.
    if (getAnimSequencer().isFinished())
        removeSelf();
}

void Octo::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kOctoAnimIdle:
    case kAnimIdleAgain:
        // Idle and IdleAgain build the same looping clip.
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", kOctoAnimSpeed, -1), 0);
        break;
    case kOctoAnimDie:
        sequencer->addSegment(AnimSegment(getAnim(), "Die", kOctoAnimSpeed, 1), 0);
        // Tags the die clip with this class's event id, the only id onAnimEvent acts on.
        sequencer->addFrameEvent(kDieEventTick, m_dieEvent, 0);
        onDieClip();
        break;
    default:
        break;
    }
}

void Octo::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    if (id != m_dieEvent)
        return;
    // Halts the falling body where it is; the explosions go on until the clip ends.
    setGravity(0.0f);
    setVelocityXY(0.0f, 0.0f);
    onStopped();
}
