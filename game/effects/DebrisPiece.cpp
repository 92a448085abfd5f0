/*
 * Launches and runs a debris fragment. Its velocity is the thrower's plus a random spread, and its
 * spin follows the direction of travel. Wall and ground contacts reported by the point trace
 * bounce it with a 0.75 damping until it rests. It then slowly flattens its rotation, fades over
 * its last ticks and kills itself.
 */
#include "game/effects/DebrisPiece.h"

#include "engine/Core/Random.h"
#include "game/world/AnimSequencer.h"
#include "game/world/World.h"

#include <cmath>
#include <cstring>

DebrisPiece::DebrisPiece(Plane* plane, const char* animFile, Position position, Position velocityValue,
                         int32_t depthOffset, const char* bounceSoundValue, int16_t type, const char* className)
    : DungeonCollidable(plane, position, nullptr), m_className(className),
      m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&DebrisPiece::tick>(this))
{
    bounceSound = bounceSoundValue;
    entityType = type;
    std::strncpy(name, World::EntityNameFromIndex(type, true), sizeof name - 1);
    bouncesLeft = kBounces;
    settleRotation = 1;
    loadAnim(animFile, {}, AnimSequencer::StateFactory::bind<&DebrisPiece::stateFactory>(this), {});
    setCollisionCategory(0);
    setCollisionMask(kTouchTileMove);
    getAnimSequencer().requestState(0, 0);

    // The y velocity gains 0.125 to 0.4375, and x spreads by up to 3/32 tile either way.
    const float a = Zentrel::randomFloatRange(0.125f, 0.4375f);
    const float b = Zentrel::randomFloatRange(-0.09375f, 0.09375f);
    setVelocity({velocityValue.x + b, velocityValue.y + a});
    lifetime = kLifetime;
    const float first = Zentrel::randomFloatRange(1.0f, 8.0f);
    const float second = Zentrel::randomFloatRange(1.0f, 8.0f);
    // The sum of two 1-to-8 values gives 2 to 16 degrees, most often near 9, in radians. It is
    // negated for leftward pieces so they spin the way they fly.
    float turn = (first + second) * kPi / 180.0f;
    if (getVelocityX() < 0.0f)
    {
        getAnimSequencer().setFlipFlags(1);
        turn = -turn;
    }
    setSpin(turn);
    if (Zentrel::randomInt(2) != 0)
        getAnimSequencer().setFlipFlags(2);
    setDepth(float(kBaseDepth + depthOffset));
}

void DebrisPiece::stateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case 0:
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", 1.0f, -1), 0);
        break;
    case 1:
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", 0.0f, -1), 0);
        break;
    default:
        stateFactoryFatal(m_className, static_cast<uint32_t>(state));
    }
}

bool DebrisPiece::moveAndCollide()
{
    return traceTiles(false, false, 1.0f, false);
}

Snd::VoiceHandle DebrisPiece::startBounceSound(float volume)
{
    Snd::VoiceHandle voice = 0;
    Snd::playSoundAtObjectWithPitch(&voice, *this, bounceSound, 1.0f + Zentrel::randomFloatRange(-0.25f, 0.25f), 5,
                                    1, volume);
    return voice;
}

void DebrisPiece::comeToRest()
{
    // This only shortens the life: a piece already fading keeps its remaining ticks, and others
    // get 60 plus a random extra.
    if (lifetime > kFadeTicks)
        lifetime = uint16_t(kFadeTicks + Zentrel::randomInt(30));
    setVelocity({0.0f, 0.0f});
    setSpin(0.0f);
    float r = getRotation();
    // The accumulated rotation is wrapped into [-pi, pi] so the halving in tick settles it towards
    // 0 or pi.
    while (r > kPi)
        r -= 6.2831855f;
    while (r < -kPi)
        r += 6.2831855f;
    setRotation(r);
}

void DebrisPiece::tick()
{
    // A tick with zero vertical speed, such as a landing tick, keeps the earlier value, so the
    // bounce reflects the speed of impact.
    if (getVelocityY() != 0.0f)
        lastVelocity = getVelocity();
    Position v = lastVelocity;
    if (bouncesLeft != 0)
    {
        if (getWallTile() != 0)
        {
            // Each contact reflects and damps the speed: a landing at 0.4 leaves at -0.3.
            v.x = -0.75f * v.x;
            setVelocity(v);
        }
        if (getGroundTile() != 0)
        {
            v.y = -0.75f * v.y;
            setVelocity(v);
            --bouncesLeft;
            setSpin(-0.75f * getSpin());
            // A slow bounce stops bouncing even with bounces left; an impact at 0.12 leaves at
            // 0.09, under 0.1.
            if (std::fabs(v.y) < kRestSpeed)
                bouncesLeft = 0;
            if (bouncesLeft == 0)
                comeToRest();
            else if (bounceSound)
            {
                // The speed after the bounce, capped at 1, is the sound's volume; bounces under
                // 0.1 are silent.
                float s = std::sqrt(v.x * v.x + v.y * v.y);
                if (s > 1.0f)
                    s = 1.0f;
                if (s > 0.1f)
                    playBounce(s);
            }
        }
    }
    // Once spinning has stopped, the rotation halves each tick towards the nearest flat pose. r =
    // 1.0 goes 0.5, 0.25 and on towards 0, while r = 2.0 goes 2.57, then 2.86, towards pi.
    if (settleRotation && getSpin() == 0.0f)
    {
        float r = getRotation();
        if (r >= 1.5707964f)
            r += kPi;
        else if (r < -1.5707964f)
            r -= kPi;
        setRotation(r * 0.5f);
    }
    if (--lifetime == 0)
    {
        kill();
        return;
    }
    // Alpha runs from 59/60 down to 1/60 over the last ticks.
    if (lifetime < kFadeTicks)
        setAlpha(float(lifetime) / float(kFadeTicks));
}
