/*
 * Cursed bat whose process node runs tick every frame. tick first passes through handleActivity,
 * which freezes or idles the bat when it cannot be active, and then dispatches to a handler for
 * each state. The bat walks, bites near the heroine and turns. When hurt it hops, and when weak it
 * aims and dives at her from above, rising back toward its hop origin when it falls far below her.
 * integrate keeps the bat inside a leash around its spawn point and inside the camera, setting
 * blocked and atViewTop for the states to read. Defeat is stored in the save slot by batId; a
 * defeated bat either never appears or ends in a long shaking death that leaves a MagicCloud.
 */
#include "game/enemies/CursedBat.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/effects/AfterImage.h"
#include "game/effects/EffectPlayer.h"
#include "game/effects/MagicCloud.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/GameCamera.h"
#include "game/world/World.h"

#include <cmath>

namespace
{

constexpr float kCursedBatAnimSpeed = 0.25f;
constexpr int32_t kHeroineJump = 12;
constexpr int32_t kHeroineFall = 13;
constexpr float kRiseSpeed = 0.25f;
constexpr float kDropSpeed = -80.0f;
constexpr float kDiveScale = -6.0f;
constexpr float kAimScale = 0.0625f;
constexpr float kHopFall = -0.125f;
constexpr int32_t kTrailDepth = 5850;
constexpr float kCloudLift = 1.0f;
constexpr const char* kStoryLevel = "ST_02";

// A jitter of 0 to 0.2475 tiles.
float jitter()
{
    return float(Zentrel::randomIntRange(0, 100)) / 100.0f * 4.0f * 0.0625f;
}

} // namespace

CursedBat::CursedBat(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_cursedTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&CursedBat::tick>(this))
{
    setUpClass(kEntityType, "CursedBat.anim",
               AnimSequencer::StateFactory::bind<&CursedBat::animStateFactory>(this),
               AnimSequencer::EventHandler::bind<&CursedBat::onAnimEvent>(this), kStateWalk);
    knockbackCooldown = -1;
    hp = kHitPoints;
    floatsWhenKilled = 1;
    const World& world = *getWorld();
    // The bat counts as a story-room bat only when the level name exactly matches; this changes
    // how it behaves while inactive and which id it takes without a record.
    storyRoom = world.getLevelName() == kStoryLevel;
    if (record)
    {
        // A placed bat takes its id from the record's p3 and does not come back through its spawn
        // record.
        batId = record->p3;
        record->respawns = 0;
    }
    else if (storyRoom)
    {
        batId = kStoryRoomId;
        gatedByScene = 0;
    }
    else
        batId = kUnplacedId;

    const SaveSlot& slot = SaveData::getCurrentSlot();
    // A bat already defeated leaves at once, leaving a cloud for the next id unless that one is
    // defeated too. The early return skips the rest of the setup.
    if (batId < kRememberedIds && slot.isCursedBatDefeated(batId))
    {
        if (!slot.isCursedBatDefeated(batId + 1))
            new MagicCloud(plane, position.x, position.y + kCloudLift, nullptr, uint16_t(batId + 1), 0,
                           false);
        removeFromHitList();
        removeSelf();
        return;
    }

    setCollisionCategory(4);
    setCollisionMask(0x103);
    slopesEnabled = 1;
    // The first bite can come after a random 16 to 33 walking ticks.
    biteCooldown = uint16_t(Zentrel::randomIntRange(16, 33));
    turnCooldown = 150;
    setPosition({position.x, position.y - 0.0625f});
    lootTable = kNoLootTable;
    // spawn is the centre of the horizontal leash that integrate applies.
    spawn = position;
    hopOrigin = position;
}

CursedBat::~CursedBat() = default;

void CursedBat::registerCreator()
{
    const auto make = [](const EntitySpawn& spawn) -> Drawable*
    { return new CursedBat(spawn.plane, spawn.position, &spawn.record); };
    registerEntityCreator(kEntityType, make);
    // Both entity types build the same bat from the same spawn data.
    registerEntityCreator(kDashSpawnerType, make);
}

void CursedBat::startFalling()
{
    setVelocityX(0.0f);
    setState(kStateFall, false);
}

void CursedBat::onHurt(HitInfo hit)
{
    (void)hit;
    // The hit itself is ignored; tickHurt decides what follows on the next tick.
    setState(kStateHurt, false);
}

void CursedBat::onKilled(HitInfo hit)
{
    Enemy::onKilled(hit);
}

bool CursedBat::nearHeroine() const
{
    const Creature* heroine = getHeroine();
    // Near means within 2.5 tiles horizontally and 2 tiles vertically.
    return heroine && std::fabs(getPosition().x - heroine->getPosition().x) < 2.5f &&
           std::fabs(getPosition().y - heroine->getPosition().y) < 2.0f;
}

bool CursedBat::farBelowHeroine() const
{
    const Creature* heroine = getHeroine();
    return heroine && heroine->getPosition().y - 5.0f > getPosition().y;
}

void CursedBat::InitState()
{
    // Every state entry resets the death sequence, so it starts fresh when Dying is entered.
    deathPhase = 0;
    deathTicks = 0;
    AnimSequencer& anim = getAnimSequencer();
    World& world = *getWorld();
    switch (getState())
    {
    case kStateIdle:
        anim.requestState(kAnimIdle, 0);
        break;
    case kStateDying:
        setVelocityXY(0.0f, 0.0f);
        removeFromHitList();
        // Only ids below kStoredIds are saved as defeated; anchor is the point that shakeInPlace
        // jitters around.
        if (batId < kStoredIds) SaveData::getCurrentSlot().setCursedBatDefeated(batId, true);
        anchor = getPosition();
        anim.setState(kAnimDeathPose, 0);
        break;
    case kStateWalk:
        biteCooldown = uint16_t(Zentrel::randomIntRange(16, 33));
        anim.requestState(kAnimWalk, 0);
        setVelocityXY(0.0f, 0.0f);
        // Walk restores the world's gravity, which Aim and Rise set to zero.
        setGravity(world.getGravity());
        break;
    case kStateTurn:
        anim.requestState(kAnimTurn, 0);
        break;
    case kStateHop:
    {
        anim.requestState(kAnimHop, 0);
        const bool left = getFacing() < 0.0f;
        // A weak bat hops backward relative to its facing (facing left gives +0.125) and a little
        // higher; otherwise it hops forward at 0.25.
        if (hp <= kWeakHitPoints)
            setVelocityXY(left ? 0.125f : -0.125f, 0.4375f);
        else
            setVelocityXY(left ? -0.25f : 0.25f, 0.40625f);
        hopOrigin = getPosition();
        bounceCount = 0;
        // hopSpeed keeps the hop's horizontal speed for the slowed rebound in tickHop.
        hopSpeed = std::fabs(getVelocityX());
        break;
    }
    case kStateBite:
        facePlayer(false);
        anim.requestState(kAnimBite, 0);
        break;
    case kStateFall:
        anim.requestState(kAnimFlyFast, 0);
        setGravity(world.getGravity());
        break;
    case kStateLand:
        setVelocityXY(0.0f, 0.0f);
        anim.requestState(kAnimLand, 0);
        break;
    case kStateDive:
        Snd::playOnceAtObject(*this, "whoosh_bright_med", 15);
        facePlayer(false);
        anim.requestState(kAnimDive, 0);
        // anchor holds a 1/16-length unit vector from the heroine to the bat, so times -6 the dive
        // runs at 0.375 per tick toward her. For example, with the bat 3 right of her and 4 above,
        // anchor is (0.0375, 0.05) and the velocity is (-0.225, -0.3).
        setVelocityXY(anchor.x * kDiveScale, anchor.y * kDiveScale);
        break;
    case kStateAim:
        facePlayer(false);
        anim.requestState(kAnimAim, 0);
        setGravity(0.0f);
        setVelocityXY(0.0f, 0.0f);
        break;
    case kStateRise:
        anim.requestState(kAnimFlyFast, 0);
        setGravity(0.0f);
        setVelocityXY(0.0f, 0.0f);
        break;
    default:
        break;
    }
}

bool CursedBat::handleActivity()
{
    if (!canBeActive())
    {
        // Outside the story room an inactive bat stores its velocity once, stands still and skips
        // the rest of tick.
        if (!storyRoom)
        {
            if (!velocitySaved)
            {
                savedVelocity = getVelocity();
                velocitySaved = true;
            }
            setVelocityXY(0.0f, 0.0f);
            return false;
        }
        // In the story room the bat switches to Idle once and keeps ticking there.
        if (!idled)
        {
            setState(kStateIdle, false);
            setVelocityXY(0.0f, 0.0f);
            idled = true;
        }
        // The delay is reloaded on every inactive tick, so after activity returns the bat waits
        // kResumeDelay ticks before walking again.
        stateTimer = kResumeDelay;
    }
    else if (storyRoom && idled && stateTimer == 0)
    {
        setState(kStateWalk, false);
        idled = false;
    }
    // The stored velocity is restored on the first tick the bat is active again.
    if (velocitySaved)
    {
        setVelocity(savedVelocity);
        velocitySaved = false;
    }
    if (stateTimer != 0) --stateTimer;
    return true;
}

void CursedBat::tick()
{
    if (!handleActivity()) return;
    const AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateHurt:
        tickHurt();
        break;
    case kStateDying:
        tickDeath();
        break;
    case kStateWalk:
        tickWalk();
        break;
    case kStateTurn:
        if (anim.isFinished())
        {
            turnAround();
            setState(kStateWalk, false);
        }
        break;
    case kStateHop:
        tickHop();
        break;
    case kStateBite:
        if (anim.isFinished()) setState(kStateWalk, false);
        break;
    case kStateFall:
        tickFall();
        break;
    case kStateLand:
        // Once the landing animation ends, the bat walks if it already faces the heroine and turns
        // first otherwise.
        if (anim.isFinished()) setState(isFacingPlayer() ? kStateWalk : kStateTurn, false);
        break;
    case kStateDive:
        tickDive();
        break;
    case kStateAim:
        tickAim();
        break;
    case kStateRise:
        tickRise();
        break;
    default:
        break;
    }
}

void CursedBat::tickHurt()
{
    facePlayer(false);
    const int32_t before = lastNonHurtState;
    if (before == kStateWalk || before == kStateTurn)
    {
        // After a hit while walking or turning, the bat hops, turning away first on two draws out
        // of three.
        if (Zentrel::randomIntRange(0, 100) % 3 != 0) turnAround();
        setState(kStateHop, false);
    }
    else
        setState(before, false);
}

void CursedBat::tickWalk()
{
    if (biteCooldown != 0) --biteCooldown;
    if (turnCooldown != 0) --turnCooldown;
    const float speed = scaleSpeed(getFacing() * kWalkSpeed);
    // The speed carries the sign of the facing, and a weak bat walks twice as fast.
    setVelocityX(hp <= kWeakHitPoints ? speed * 2.0f : speed);
    if (!isFacingPlayer() && turnCooldown == 0)
    {
        setState(kStateTurn, false);
        // A turn toward the heroine holds off the next one for 50 ticks; a turn at a ledge, wall
        // or block holds it off for 150.
        turnCooldown = 50;
    }
    if (isLedgeAhead() || isWallAhead(0.5f) || blockedAhead())
    {
        setState(kStateTurn, false);
        turnCooldown = 150;
    }
    if (nearHeroine() && biteCooldown == 0) setState(kStateBite, false);
    // Without a slope to follow and moving down, the bat changes to Fall.
    if (!followSlope() && getVelocityY() < 0.0f) setState(kStateFall, false);
}

void CursedBat::tickHop()
{
    // Each hop tick adds an extra downward pull of an eighth of the gravity value.
    addVelocityY(kHopFall * getGravity());
    // The hop animation flaps three times for a weak bat and once otherwise; a weak bat then aims,
    // any other bat falls.
    if (getAnimSequencer().isFinished()) setState(hp <= kWeakHitPoints ? kStateAim : kStateFall, false);
    if (isWallAhead(2.0f) || blockedAhead())
    {
        ++bounceCount;
        // bounceCount goes up on each blocked tick of the hop and is reset when the hop starts. On
        // the third such tick the bat turns and keeps a quarter of its hop speed.
        if (bounceCount > 2)
        {
            bounceCount = 0;
            turnAround();
            setVelocityX(getFacing() * hopSpeed * 0.25f);
        }
    }
}

void CursedBat::tickFall()
{
    if (getGroundTile() != 0)
        setState(kStateLand, true);
    else
        addVelocityY(kHopFall * getGravity());
    // From Fall or Dive, a bat more than 5 tiles below the heroine rises again.
    if (farBelowHeroine()) setState(kStateRise, false);
}

void CursedBat::tickDive()
{
    World& world = *getWorld();
    if (getGroundTile() != 0)
    {
        // A dive that reaches the ground nudges the camera shake by 0.125.
        if (CameraShake* shake = world.getCameraShake()) shake->dy += 0.125f;
        setGravity(world.getGravity());
        setState(nearHeroine() && biteCooldown == 0 ? kStateBite : kStateWalk, false);
    }
    if (farBelowHeroine()) setState(kStateRise, false);
    if (isWallAhead(0.5f)) setVelocityXY(0.0f, kDropSpeed);
    if (blockedAhead())
    {
        turnAround();
        setVelocityXY(0.0f, kDropSpeed);
    }
    leaveTrail();
    // A dive that has lost its vertical speed or hit the top of the view turns into a fall.
    if (getVelocityY() == 0.0f || atViewTop) setState(kStateFall, false);
}

void CursedBat::leaveTrail()
{
    // The countdown of 2 leaves one afterimage every third diving tick.
    if (trailCountdown != 0)
    {
        --trailCountdown;
        return;
    }
    auto* image = new AfterImage(getPlane(), getPosition().x, getPosition().y, "CursedBat.anim", 2,
                                 getFacing(), true, 0.0f, "Fly", 0);
    image->setDepth(float(kTrailDepth));
    trailCountdown = 2;
}

void CursedBat::tickAim()
{
    setGravity(0.0f);
    if (!getAnimSequencer().isFinished()) return;
    const Creature* heroine = getHeroine();
    // With no heroine the bat aims at itself, which gives length 0 and a dive straight down.
    const Position at = heroine ? heroine->getPosition() : getPosition();
    const float dx = getPosition().x - at.x;
    const float dy = getPosition().y - at.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // On top of her there is no direction: the dive goes straight down.
    if (length > 0.0f && std::isfinite(length))
        anchor = {dx / length * kAimScale, dy / length * kAimScale};
    else
        anchor = {0.0f, kAimScale};
    setState(kStateDive, false);
}

void CursedBat::tickRise()
{
    facePlayer(false);
    const float dx = getPosition().x - hopOrigin.x;
    const float dy = getPosition().y - hopOrigin.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Over the hop origin the bat rises straight up.
    if (length > 0.0f && std::isfinite(length))
        setVelocityXY(-dx / (32.0f * length), kRiseSpeed - dy / (32.0f * length));
    else
        setVelocityXY(0.0f, kRiseSpeed);
    const Creature* heroine = getHeroine();
    // Heroine states 12 and 13 block the "high above her" test, so the bat keeps rising while she
    // jumps or falls.
    const bool highAboveHer = heroine && getPosition().y - heroine->getPosition().y > 5.0f &&
                              heroine->getState() != kHeroineJump && heroine->getState() != kHeroineFall;
    if (highAboveHer || getCeilingTile() == kObjectCeilingCode || atViewTop) setState(kStateAim, false);
}

void CursedBat::shakeInPlace()
{
    const float rx = jitter();
    const float ry = jitter();
    setPosition({anchor.x + rx, anchor.y + ry});
    ++deathTicks;
}

void CursedBat::leaveCloud()
{
    const float x = getPosition().x;
    const float y = getPosition().y + kCloudLift;
    // A remembered bat leaves a cloud for the next id; any other bat outside the story level
    // leaves a cloud with id 1.
    if (batId < kRememberedIds)
        new MagicCloud(getPlane(), x, y, nullptr, uint16_t(batId + 1), 1, false);
    else if (getWorld()->getLevelName() != kStoryLevel)
        new MagicCloud(getPlane(), x, y, nullptr, 1, 1, false);
}

void CursedBat::tickDeath()
{
    switch (deathPhase)
    {
    case 0:
    {
        shakeInPlace();
        // The explosions come every 20 ticks up to tick 100, every 10 up to 200 and every 5 after
        // that. Phase 0 therefore gives 5, 10 and then 20 pops over its 300 ticks.
        const int32_t interval = deathTicks > 200 ? 5 : deathTicks > 100 ? 10 : 20;
        if (deathTicks % interval == 0)
        {
            Snd::VoiceHandle voice = 0;
            Snd::playSoundAt(&voice, getPosition().x, getPosition().y, "explode_brief",
                             int32_t(Global::getFrameCount() % 4) + 2, 1, 0.75f, -1.0f);
            Position centre;
            getBoxCentre(centre, kBoxBody);
            // Each pop lands within 2 tiles of the body's centre on each axis.
            const float ox = float(Zentrel::randomIntRange(-32, 32)) / 16.0f;
            const float oy = float(Zentrel::randomIntRange(-32, 32)) / 16.0f;
            new EffectPlayer(getPlane(), centre.x + ox, centre.y + oy, "PopcornExplosion.anim", 1,
                             getFacing(), true, 0.25f, false);
        }
        if (deathTicks > 300)
        {
            deathTicks = 0;
            deathPhase = 1;
        }
        break;
    }
    case 1:
        shakeInPlace();
        // Phase 1 shakes for 30 more ticks, then leaves the cloud and plays Die; phase 2 waits for
        // that animation to end before removing the bat.
        if (deathTicks > 30)
        {
            leaveCloud();
            getAnimSequencer().requestState(kAnimDie, 0);
            deathPhase = 2;
        }
        break;
    default:
        if (getAnimSequencer().isFinished()) removeSelf();
        break;
    }
}

void CursedBat::integrate()
{
    // The base physics runs first, and the flags are then rebuilt from scratch on every call.
    Creature::integrate();
    blocked = false;
    blockedDirection = 0.0f;
    atViewTop = false;
    Position p = getPosition();
    // The leash clamps x to within kLeash of spawn and marks the bat blocked toward that side.
    if (p.x < spawn.x - kLeash)
    {
        setPosition({spawn.x - kLeash, p.y});
        blocked = true;
        blockedDirection = -1.0f;
    }
    if (p.x > spawn.x + kLeash)
    {
        setPosition({spawn.x + kLeash, p.y});
        blocked = true;
        blockedDirection = 1.0f;
    }
    const GameCamera* camera = getWorld()->getCamera();
    if (!camera) return;
    Zentrel::Render::Vec2 low;
    Zentrel::Render::Vec2 high;
    camera->getBounds(low, high);
    Rect body;
    getCollisionBox(body, kBoxBody);
    const float left = body.left - kViewMargin;
    const float right = body.right + kViewMargin;
    const float top = body.top + kViewMargin;
    // The camera's side edges only mark the bat blocked; unlike the leash, they never move it.
    if (low.x >= left)
    {
        blocked = true;
        blockedDirection = -1.0f;
    }
    else if (right >= high.x)
    {
        blocked = true;
        blockedDirection = 1.0f;
    }
    // Past the top of the view, the bat loses its vertical speed and is pushed down by the
    // overshoot. For example, a top of 10.5 against a bound of 10 moves it down by 0.5.
    if (top > high.y)
    {
        setVelocityY(0.0f);
        p = getPosition();
        setPosition({p.x, p.y - (top - high.y)});
        atViewTop = true;
    }
}

void CursedBat::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    Zentrel::Render::Anim* a = getAnim();
    switch (state)
    {
    case kAnimIdle:
        sequencer->addSegment(AnimSegment(a, "Idle", kCursedBatAnimSpeed, -1), 0);
        break;
    case kAnimDie:
        // Entering Die silences every sound before the death cry plays.
        Snd::stopAllSounds();
        Snd::playOnceAtObject(*this, "enemy_vo_small_die_2", 10);
        sequencer->addSegment(AnimSegment(a, "Die", kCursedBatAnimSpeed, 1), 0);
        break;
    case kAnimWalk:
        sequencer->addSegment(AnimSegment(a, "Walk", kCursedBatAnimSpeed, -1), 0);
        break;
    case kAnimTurn:
        sequencer->addSegment(AnimSegment(a, "Turn", kCursedBatAnimSpeed, 1), 0);
        break;
    case kAnimHop:
        sequencer->addSegment(AnimSegment(a, "Fly", 0.5f, hp <= kWeakHitPoints ? 3 : 1), 0);
        sequencer->addFrameEvent(framesToTicks(2, 0.5f), kEventWingBeat, 0);
        break;
    case kAnimBite:
        sequencer->addSegment(AnimSegment(a, "Bite", kCursedBatAnimSpeed, 1), 0);
        sequencer->addFrameEvent(framesToTicks(4, kCursedBatAnimSpeed), kEventBite, 0);
        break;
    case kAnimFlyFast:
        sequencer->addSegment(AnimSegment(a, "Fly", 1.0f, -1), 0);
        sequencer->addFrameEvent(framesToTicks(2, 1.0f), kEventWingBeat, 0);
        break;
    case kAnimLand:
        sequencer->addSegment(AnimSegment(a, "Land", 1.0f / 3.0f, 1), 0);
        break;
    case kAnimDive:
        // The dive loops only frames 7 to 8 of "Fly".
        sequencer->addSegment(AnimSegment::frameRange(a, "Fly", 7, 8, kCursedBatAnimSpeed, -1), 0);
        break;
    case kAnimAim:
        sequencer->addSegment(AnimSegment(a, "Fly", kCursedBatAnimSpeed, 2), 0);
        sequencer->addFrameEvent(framesToTicks(2, kCursedBatAnimSpeed), kEventWingBeat, 0);
        break;
    case kAnimDeathPose:
        // A speed of 0 holds the first frame of "Die" as a still pose while the bat shakes.
        sequencer->addSegment(AnimSegment::frameRange(a, "Die", 0, 1, 0.0f, 1), 0);
        break;
    default:
        break;
    }
}

void CursedBat::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    static constexpr const char* kWingFlaps[] = {"wing_flap_01", "wing_flap_02", "wing_flap_03"};
    if (id == kEventWingBeat)
        Snd::playOnceAtObject(*this, kWingFlaps[Zentrel::randomInt(3)], 10);
    else if (id == kEventBite)
        Snd::playOnceAtObject(*this, "enemy_take_damage", 15);
}
