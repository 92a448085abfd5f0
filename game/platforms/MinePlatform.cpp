/*
 * Runs a mine ledge piece from intact to falling. A hurt or a kill starts or restarts a 50-frame
 * countdown. Each tick() then pins the piece to its home position and shakes the camera every
 * third global frame. At 10 frames left it drops the piece from the hit list and from collisions
 * and empties the tile cells under its body box. At zero it switches to the falling state, whose
 * InitState() plays a crash sound and turns on gravity and spin.
 */
#include "game/platforms/MinePlatform.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/CameraShake.h"
#include "game/world/EntityFactory.h"
#include "game/world/Plane.h"
#include "game/world/Tilemap.h"
#include "game/world/World.h"

#include <cmath>
#include <numbers>

MinePlatform::MinePlatform(Plane* plane, Position position, AutoStart* record, int32_t entityType)
    : DungeonCollidable(plane, position, record),
      m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&MinePlatform::tick>(this))
{
    // An unknown type becomes the right piece's type, and animFileOf falls back to the right
    // piece's art for it as well.
    const bool known = entityType >= kEntityType_MinePlatformLeft && entityType <= kEntityType_MinePlatformRight;
    setEntityType(int16_t(known ? entityType : kEntityType_MinePlatformRight));
    loadAnim(animFileOf(entityType), {}, AnimSequencer::StateFactory::bind<&MinePlatform::animStateFactory>(this),
             {});
    hurtCategory |= kHurtBit;
    setCollisionMask(kTouchMask);
    hp = kHitPoints;
    addToHitList();
    if (record)
        record->respawns = 0;
    // id % 10 spreads neighbouring pieces over ten depth steps above 5850.
    setDepth(kDepthBase + float(getId() % 10));
    setGravity(0.0f);
    setState(kStateIntact, false);
    // A random spin between -3 and 3 degrees, converted to radians and applied only when the piece
    // falls.
    spin = Zentrel::randomFloatRange(-3.0f, 3.0f) * std::numbers::pi_v<float> / 180.0f;
    home = position;
    showDamageNumbers = 0;
}

void MinePlatform::registerCreator()
{
    for (int32_t type = kEntityType_MinePlatformLeft; type <= kEntityType_MinePlatformRight; ++type)
        registerEntityCreator(type, [](const EntitySpawn& spawn) -> Drawable* {
            return new MinePlatform(spawn.plane, spawn.position, &spawn.record, spawn.arg0);
        });
}

const char* MinePlatform::animFileOf(int32_t entityType)
{
    switch (entityType)
    {
    case kEntityType_MinePlatformLeft:
        return "Platform_mineLft.anim";
    case kEntityType_MinePlatformMiddle:
        return "Platform_mineMid.anim";
    default:
        return "Platform_mineRgt.anim";
    }
}

void MinePlatform::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    if (state != 0)
        animStateFactoryFatal("MinePlatform", uint32_t(state));
    sequencer->addSegment(AnimSegment(getAnim(), "Idle", 0.25f, -1), 0);
}

void MinePlatform::startCountdown()
{
    countdown = kCountdown;
    triggered = 1;
}

void MinePlatform::onHurt(HitInfo hit)
{
    // Knockback is zeroed so hits do not push the piece, and tick() also pins it to home while the
    // countdown runs.
    hit.knockback = {0.0f, 0.0f};
    DungeonCollidable::onHurt(hit);
    startCountdown();
}

void MinePlatform::onKilled(HitInfo hit)
{
    hit.knockback = {0.0f, 0.0f};
    // The knockback-on-death flag is cleared too, and a kill restarts the countdown just as a hurt
    // does.
    hit.flags &= ~HitInfo::kFlagKnockbackOnDeath;
    DungeonCollidable::onKilled(hit);
    startCountdown();
}

void MinePlatform::InitState()
{
    switch (getState())
    {
    case kStateIntact:
        getAnimSequencer().requestState(0, 0);
        break;
    case kStateFalling:
    {
        Snd::VoiceHandle voice = 0;
        Snd::playSound(&voice, "explode_wooden", 10, 1, 1.0f, 0.0f, -1.0f);
        // The falling gravity is a 32nd of the configured "gravity" value, with 0 passed as the
        // default.
        setGravity(Global::getConfigFloat("gravity", 0.0f) * kGravityScale);
        setSpin(spin);
        break;
    }
    default:
        break;
    }
}

void MinePlatform::tick()
{
    if (!triggered)
        return;
    // Once countdown reaches 0 it is never decremented again, so this branch runs on every later
    // tick.
    if (countdown == 0)
    {
        setState(kStateFalling, false);
        return;
    }
    --countdown;
    // Shakes follow the global frame count, so the first one can land on any of the first three
    // ticks.
    if (Global::getFrameCount() % kShakePeriod == 0)
        if (CameraShake* shake = getWorld()->getCameraShake())
            shake->dy += kShakeStep;
    setPosition(home);
    // A hit sets the countdown to 50. The tick that brings it to 10 clears the floor, and ten
    // ticks later it is 0, so the next tick makes the piece fall.
    if (countdown == kFloorGoes)
    {
        removeFromHitList();
        setCollisionCategory(0);
        setCollisionMask(0);
        clearFloor();
    }
}

void MinePlatform::clearFloor()
{
    Rect body;
    getCollisionBox(body, 0);
    if (body.isZero())
        return;
    Plane* main = getWorld()->getMainPlane();
    Tilemap* map = main ? main->getTilemap() : nullptr;
    if (!map)
        return;
    // The row is the middle of the box, floored. Cells are sampled every whole tile from the left
    // edge: left 4.2 and right 7.0 clear columns 4, 5 and 6.
    const float y = (body.top + body.bottom) * 0.5f;
    if (!std::isfinite(y) || !std::isfinite(body.left) || !std::isfinite(body.right))
        return;
    for (float x = body.left; x < body.right; x += 1.0f)
        map->setTile(int32_t(std::floor(x)), int32_t(std::floor(y)), 0);
}
