/*
 * Runs one sword of the rain through its states. The constructor leaves it invisible, out of the
 * hit list and waiting. InitState does each state's one-time entry work: timers, sounds, joining
 * or leaving the hit list, and the landing shake. tick runs every frame on its own process node;
 * it counts down, fades, bobs or drops the sword and picks the next state. The sword kills itself
 * once it has faded to nothing.
 */
#include "game/bosses/GloamlordSword.h"

#include "game/bosses/GloamlordPistol.h"
#include "game/sound/Snd.h"
#include "game/world/CameraShake.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float kGloamlordSwordDegrees = 3.14159265f / 180.0f;
constexpr float kFadeStep = 0.05f;
constexpr float kBobStep = 5.0f;
constexpr float kBobHeight = 0.5f;
constexpr float kFallGain = 0.08f;
constexpr float kFallTop = 1.0f;
constexpr float kSinkLoss = 0.2f;
constexpr float kSinkTop = 0.5f;
constexpr float kLandingShake = 0.3f;

} // namespace

const HitInfo GloamlordSword::kAttack{120, 10, 0, 1, 0, kEntityType_Gloamlord, {0.0f, 0.0f}, {0.125f, 0.0f}, 0, 0, -1};

GloamlordSword::GloamlordSword(Plane* plane, float x, float y, AutoStart* record)
    : DungeonCollidable(plane, {x, y}, record),
      tickNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&GloamlordSword::tick>(this))
{
    setEntityType(kEntityType);
    loadAnim(kAnimFile, {},
             AnimSequencer::StateFactory::bindFunction<&GloamlordPistol::animStateFactory>(
                 static_cast<Drawable*>(this)),
             {});
    setCollisionCategory(0);
    setCollisionMask(0);
    hp = 1000;
    // A blow from the heroine never stops a sword in a hurt state: it would stay in the
    // hit list for good, and the rain waits for its swords to be gone.
    hurtStateEnabled = 0;
    setGravity(0.0f);
    removeFromHitList();
    setCollisionMask(2);
    setCollisionCategory(8);
    hurtCategory |= 0x4;
    setAttack(kAttack, true);
    getAnimSequencer().setState(0, 0);
    // Fully transparent until the appear state fades it in.
    setAlpha(0.0f);
    setState(kStateWait, false);
    setDepthZ(kDepthZ);
    // The boss keeps a pointer to its swords: they never go by distance.
    despawns = 0;
}

GloamlordSword::~GloamlordSword() = default;

void GloamlordSword::InitState()
{
    switch (state)
    {
    case kStateWait:
        // The bob swings around this height, so the sword must already be in place when the wait
        // begins.
        baseY = getPosition().y;
        bobAngle = 0.0f;
        break;
    case kStateAppear: Snd::playOnce("env_energy_lowhum", 10); break;
    case kStateHover:
        timer = kHoverTicks;
        // It only starts to hurt here, after it is fully visible.
        addToHitList();
        break;
    case kStateDrop:
        fallSpeed = 0.0f;
        Snd::playOnce("gesture_faceslap2", 10);
        break;
    case kStateStuck:
        timer = kStuckTicks;
        if (CameraShake* shake = getWorld()->getCameraShake())
            shake->dy += kLandingShake;
        Snd::playOnce("scorpgal_slice", 10);
        break;
    case kStateVanish:
        // Out of the hit list before the fade, so a fading sword is harmless.
        removeFromHitList();
        Snd::playOnce("impact_energy_med", 10);
        break;
    default: break;
    }
}

void GloamlordSword::tick()
{
    switch (state)
    {
    case kStateWait:
        if (timer > 0)
            --timer;
        else
            setState(kStateAppear, false);
        break;
    case kStateAppear:
        // At 0.05 a tick, a fade from 0 to 1 takes 20 ticks.
        fade(kFadeStep);
        if (getAlpha() >= 1.0f)
            setState(kStateHover, false);
        bob();
        break;
    case kStateHover:
        if (timer > 0)
        {
            --timer;
            bob();
        }
        else
            setState(kStateDrop, false);
        break;
    case kStateDrop:
    {
        // The speed grows by 0.08 a tick up to 1.0. After 12 ticks it is 0.96, and from the 13th
        // tick on it is 1.0.
        fallSpeed = std::min(fallSpeed + kFallGain, kFallTop);
        Position at = getPosition();
        at.y -= fallSpeed;
        const float stuckY = getWorld()->getLevelMarker(0).y + kStuckAboveMarker;
        if (at.y < stuckY)
        {
            // It is snapped to the stuck height, but fallSpeed is kept for the sink in the stuck
            // state.
            at.y = stuckY;
            setState(kStateStuck, false);
        }
        setPosition(at);
        break;
    }
    case kStateStuck:
        // The leftover speed still sinks it a little into the floor.
        if (fallSpeed > 0.0f)
        {
            // With a landing speed of 1.0, the sink steps are 0.5, 0.3, 0.1 and then 0, a drop of
            // 0.9 in all. Only then does the 100-tick timer start.
            fallSpeed = std::clamp(fallSpeed - kSinkLoss, 0.0f, kSinkTop);
            setPosition({getPosition().x, getPosition().y - fallSpeed});
        }
        else if (timer > 0)
            --timer;
        else
            setState(kStateVanish, false);
        break;
    case kStateVanish:
        fade(-kFadeStep);
        // The alpha is clamped, so it reaches exactly 0 after 20 ticks.
        if (getAlpha() <= 0.0f)
            kill();
        break;
    default: break;
    }
}

void GloamlordSword::bob()
{
    // At 5 degrees a tick, one full bob takes 72 ticks and swings 0.5 above and below baseY.
    bobAngle += kBobStep;
    if (bobAngle > 360.0f)
        bobAngle -= 360.0f;
    setPosition({getPosition().x, baseY + kBobHeight * std::sin(bobAngle * kGloamlordSwordDegrees)});
}

void GloamlordSword::fade(float step)
{
    // The clamp keeps alpha in 0 to 1, so the >= 1 and <= 0 checks in tick are always reached.
    setAlpha(std::clamp(getAlpha() + step, 0.0f, 1.0f));
}
