/*
 * Times and places the explosions over a dying body. update counts down with due, and on each zero
 * it picks a spot with placeNext, plays sounds and calls explode, which sets the next wait and
 * raises count. Because count is read before it is raised, its value chooses the spot; start must
 * run first to set the first wait and clear the count.
 */
#include "game/enemies/DeathExplosionChain.h"

#include "engine/Core/Random.h"
#include "game/effects/EffectPlayer.h"
#include "game/enemies/Enemy.h"

#include <cmath>
#include <cstdint>

namespace
{
constexpr const char* kSound = "explode_brief";
constexpr int32_t kFirstPriority = 10;
constexpr int32_t kLaterPriority = 5;
constexpr int32_t kExtraPriority = 16;
constexpr float kRange = 0.6f;
constexpr float kExtraRange = 0.3f;
constexpr float kPitchSpread = 0.25f;

float randomPitch()
{
    // A pitch between 0.75 and 1.25.
    return 1.0f + Zentrel::randomFloatRange(-kPitchSpread, kPitchSpread);
}

// A whole-number offset from [lo, hi).
float offset(int32_t lo, int32_t hi)
{
    return static_cast<float>(Zentrel::randomIntRange(lo, hi));
}
} // namespace

void DeathExplosionChain::start()
{
    timer = static_cast<uint16_t>(Zentrel::randomIntRange(kMinTicks, kMaxTicks));
    count = 0;
}

void DeathExplosionChain::placeNext(Enemy& body)
{
    Rect box;
    body.getCollisionBox(box, Collidable::kBoxBody);
    const Vec2 half = box.hasArea() ? box.getHalfExtents() : Vec2{0.0f, 0.0f};
    const Vec2 centre = box.getCenter();
    // The bounds are the half extents plus one, cut toward zero: a half width of 1.5 gives a = -2
    // and b = 2, so x offsets fall in [-2, 2). With no area all four are ±1, and an offset is then
    // -1 or 0.
    const auto a = static_cast<int32_t>(std::trunc(-(std::fabs(half.x) + 1.0f)));
    const auto b = static_cast<int32_t>(std::trunc(std::fabs(half.x) + 1.0f));
    const auto c = static_cast<int32_t>(std::trunc(-(std::fabs(half.y) + 1.0f)));
    const auto d = static_cast<int32_t>(std::trunc(std::fabs(half.y) + 1.0f));
    // Vertical offsets are drawn first; the first four after the blow fill the
    // quarters upper right, lower left, upper left, lower right.
    float dy = 0.0f;
    switch (count)
    {
    case 0:
        body.getContactPoint(position, body.getHeroine());
        return;
    case 1:
        dy = offset(0, d);
        position = {centre.x + offset(0, b), centre.y + dy};
        return;
    case 2:
        dy = offset(c, 0);
        position = {centre.x + offset(a, 0), centre.y + dy};
        return;
    case 3:
        dy = offset(0, d);
        position = {centre.x + offset(a, 0), centre.y + dy};
        return;
    case 4:
        dy = offset(c, 0);
        position = {centre.x + offset(0, b), centre.y + dy};
        return;
    default:
        dy = offset(c, d);
        position = {centre.x + offset(a, b), centre.y + dy};
        return;
    }
}

bool DeathExplosionChain::due()
{
    // The timer stops at zero, so a due chain stays due until explode sets a new wait.
    if (timer > 0)
        --timer;
    return timer == 0;
}

void DeathExplosionChain::explode(Enemy& body)
{
    auto* effect = new EffectPlayer(body.getPlane(), position.x, position.y, "PopcornExplosion.anim", 1,
                                    body.getFacing(), true, kClipSpeed, false);
    effect->setNoWorldTint(1);
    timer = static_cast<uint16_t>(Zentrel::randomIntRange(kMinTicks, kMaxTicks));
    // count holds at its maximum instead of wrapping to 0, which would replay the contact point
    // and the quarters.
    if (count < UINT16_MAX)
        ++count;
}

void DeathExplosionChain::update(Enemy& body)
{
    if (!due())
        return;
    // Only one tracked voice plays at a time: a new one starts only after the last has stopped, at
    // priority 10 the first time and 5 after that.
    if (voice == 0 || !Snd::audio().isVoicePlaying(&voice))
    {
        Snd::playSoundAtObjectWithPitch(&voice, body, kSound, randomPitch(),
                                        soundStarted ? kLaterPriority : kFirstPriority, 1, kRange);
        soundStarted = true;
    }
    placeNext(body);
    // Counts 0, 2 and 4 (the first, third and fifth explosions) add an untracked sound at priority
    // 16 with range 0.3.
    if (count % 2 == 0 && count <= 4)
    {
        Snd::VoiceHandle extra = 0;
        Snd::playSoundAtObjectWithPitch(&extra, body, kSound, randomPitch(), kExtraPriority, 1, kExtraRange);
    }
    explode(body);
}
