/*
 * Falling-rock trap run as a four-state machine: Hanging, Shaking, Falling, Broken. tick polls for
 * each state's exit and lowers stateTimer, while InitState sets up each state as it is entered.
 * Shaking stores homePosition and jitters the rock around that point; Falling first puts the rock
 * back on it. burst is shared by the shake dust and the final break. The rock can be hit only from
 * Falling on, because Hanging takes it off the hit list.
 */
#include "game/enemies/CrushableBlock.h"

#include "engine/Core/Random.h"
#include "game/effects/BreakParticles.h"
#include "game/effects/DustParticles.h"
#include "game/player/Tavessa.h"
#include "game/sound/AudioPort.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cstdio>

namespace
{
constexpr float kBreakBurst = -0.3125f;
constexpr float kShakeDust = 0.0625f;
} // namespace

CrushableBlock::CrushableBlock(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&CrushableBlock::tick>(this))
{
    // The record's p0 picks both the hanging clip and the chip texture used by burst.
    variant = record ? record->p0 : 0;
    setUpClass(kEntityType, "CrushableBlock.anim",
               AnimSequencer::StateFactory::bind<&CrushableBlock::animStateFactory>(this), {}, kStateHanging);
    setCollisionCategory(4);
    setCollisionMask(3);
    floatsWhenKilled = 1;
    loadClassTunables("CrushableBlock", true);
    // The rock neither despawns nor comes back through its spawn record.
    despawns = 0;
    if (record)
        record->respawns = 0;
    setGravity(0.0f);
    size = 2;
    float x = position.x;
    float y = position.y;
    snapToTile(x, y);
    // The rock is snapped to the tile grid and then lowered by 1/16 of a tile.
    setPosition({x, y - 0.0625f});
}

void CrushableBlock::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new CrushableBlock(spawn.plane, spawn.position, &spawn.record);
    });
}

void CrushableBlock::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    // Only states 4 to 8 have clips, "ver_00" to "ver_04"; for example variant 2 asks for state 6,
    // which builds "ver_02". Any other state adds no segment.
    if (state < kFirstAnim || state > kFirstAnim + 4)
        return;
    char clip[8];
    // Eight bytes hold "ver_" plus two digits and the terminator.
    std::snprintf(clip, sizeof clip, "ver_%02d", int(state - kFirstAnim));
    sequencer->addSegment(AnimSegment(getAnim(), clip, 0.25f, -1), 0);
    setDepth(kDepth);
}

void CrushableBlock::burst(float dy, float vy, uint8_t chips, uint8_t dust)
{
    // For size 2 the particles start at the rock's x; a smaller size moves them left by half the
    // missing width, for example 0.5 for size 1.
    const float x = getPosition().x - (2.0f - float(size)) / 2.0f;
    const float y = getPosition().y - dy;
    // Variant 0 chips use texture 2; any other variant uses texture 3.
    const uint8_t texture = variant != 0 ? 3 : 2;
    new BreakParticles(getPlane(), x, y, float(size) / 2.0f, 0.5f, 0.0f, vy, chips, texture, 0.5f);
    new DustParticles(getPlane(), x, y, float(size) / 2.0f, 0.5f, 0.0f, vy, dust, 1.0f);
}

void CrushableBlock::InitState()
{
    switch (getState())
    {
    case kStateHanging:
        removeFromHitList();
        getAnimSequencer().requestState(int32_t(variant) + kFirstAnim, 0);
        break;
    case kStateShaking:
        dustTimer = kDustTicks;
        homePosition = getPosition();
        // The shake lasts a random 75 to 89 ticks.
        stateTimer = drawTicks(kShakeMin, kShakeEnd);
        break;
    case kStateFalling:
        addToHitList();
        // Going back to homePosition removes the last shake offset before the drop.
        setPosition(homePosition);
        // The drop is a constant 0.25 per tick downward, because gravity stays at zero.
        setVelocityXY(0.0f, -kFallSpeed);
        break;
    case kStateBroken:
    {
        Snd::VoiceHandle voice = 0;
        Snd::playSoundAtObject(&voice, *this, "explode_rocks", 5, 1, 1.0f, -1.0f);
        // With size 2 the break throws 8 chips and 8 dust puffs.
        burst(1.0f, kBreakBurst, uint8_t(4 * size), uint8_t(4 * size));
        break;
    }
    default:
        break;
    }
}

void CrushableBlock::tick()
{
    // stateTimer runs down in every state, but only Shaking reads it.
    if (stateTimer != 0)
        --stateTimer;
    switch (getState())
    {
    case kStateHanging:
        if (const Tavessa* heroine = getWorld()->getPlayer())
        {
            const Position& at = heroine->getPosition();
            // The rock triggers when it is within 2 tiles of the heroine horizontally, above her,
            // and on screen.
            if (std::fabs(at.x - getPosition().x) < kTriggerWidth && getPosition().y > at.y && isOnScreen())
                setState(kStateShaking, false);
        }
        break;
    case kStateShaking:
    {
        // The rumble is restarted whenever its voice is not playing; with no sound system it is
        // tried again on every tick.
        if (!(Snd::exists() && Snd::audio().isVoicePlaying(&rumbleVoice)))
            Snd::playSoundAtObject(&rumbleVoice, *this, "break_rubble", 5, 1, 1.0f, -1.0f);
        if (dustTimer != 0)
            --dustTimer;
        if (stateTimer == 0)
            setState(kStateFalling, false);
        const float a = float(Zentrel::randomIntRange(-1, 1));
        const float b = float(Zentrel::randomIntRange(0, 2));
        // Each shake tick moves the rock up to 1/16 of a tile sideways and up to 1/8 of a tile up
        // from home, never below it.
        setPosition({homePosition.x + a / 16.0f, homePosition.y + b / 16.0f});
        if (dustTimer == 0)
        {
            // With size 2, each puff of shake dust throws 2 chips and 4 dust, every 25 ticks.
            burst(0.5f, kShakeDust, size, uint8_t(2 * size));
            dustTimer = kDustTicks;
        }
        break;
    }
    case kStateFalling:
        // Any nonzero ground tile under the rock ends the fall.
        if (getGroundTile() != 0)
            setState(kStateBroken, false);
        break;
    case kStateBroken:
        // fadeOut is stepped each tick, and the rock removes itself once it reports true.
        if (fadeOut(kFadeStep))
            removeSelf();
        break;
    default:
        break;
    }
}
