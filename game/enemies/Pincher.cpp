/*
 * Runs a placed hopper through an endless four-state loop: it rises from its spawn point toward
 * spawnPoint.y plus jumpHeight, hangs until its jump clip has played out, turns, falls back to its
 * spawn height, rests and rises again. InitState sets each state's motion and clip once on entry.
 * tick, driven by the process node, watches each state's exit condition. tickJump shapes the rise
 * and emits the sparkle trail.
 */
#include "game/enemies/Pincher.h"

#include "game/app/Global.h"
#include "game/effects/GenericParticles.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

namespace
{
// The turn waits for the jump clip to finish, so this speed and its three plays decide how long
// the hang lasts.
constexpr float kJumpClipSpeed = 0.333333343f;
constexpr float kPincherClipSpeed = 0.25f;
constexpr int32_t kJumpPlays = 3;
constexpr uint16_t kPincherCategory = 4;
constexpr uint16_t kPincherTouchMask = 0x103;
// The sparkle trail: a burst of two against the motion.
constexpr float kSparkleSpread = 0.5f;
constexpr float kSparkleDrag = -10.0f;
constexpr uint8_t kSparkleCount = 2;
constexpr uint32_t kSparkleCells = 8;
constexpr float kSparkleSize = 0.5f;
constexpr int32_t kSparkleDepth = 6200;
// The rise covers this share of the distance left to the apex each tick.
constexpr float kApexShare = 1.0f / 16.0f;
} // namespace

Pincher::Pincher(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_pincherTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Pincher::tick>(this))
{
    setUpClass(kEntityType, "Pincher.anim", AnimSequencer::StateFactory::bind<&Pincher::animStateFactory>(this), {},
               kStateJump);
    setCollisionCategory(kPincherCategory);
    setCollisionMask(kPincherTouchMask);
    freezeOnDie() = 1;
    setMass(Global::getConfigFloat("Pincher_mass", 4.0f));
    setFriction(Global::getConfigFloat("Pincher_friction", 0.5f));
    loadHp("Pincher_hp");
    setLootTableFromConfig("Pincher_lootTable");
    if (record)
    {
        // Without a record, both tunables keep their defaults. A p1 of 0 also keeps
        // kDefaultHeight, so a height of 0 cannot be placed.
        restTicks = record->p0;
        if (record->p1 != 0)
            jumpHeight = float(record->p1);
    }
    spawnPoint = position;
    sparkleCountdown = kSparkleTicks;
}

Pincher::~Pincher() = default;

void Pincher::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new Pincher(spawn.plane, spawn.position, &spawn.record);
    });
}

void Pincher::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateJump:
        enableGravity();
        setVelocityY(kJumpSpeed);
        anim.requestState(kAnimJump, 0);
        playSoundHere("enemy_attack_dinky_laser");
        break;
    case kStateTurn:
        // Gravity goes back to the world's value because the hang in tickJump set it to 0. The
        // small positive speed lifts it a little before the fall.
        setVelocityY(kTurnSpeed);
        setGravity(getWorld()->getGravity());
        anim.requestState(kAnimTurn, 0);
        break;
    case kStateFall:
        anim.requestState(kAnimFall, 0);
        break;
    case kStateLand:
        disableGravity();
        setVelocityY(0.0f);
        anim.requestState(kAnimLand, 0);
        break;
    default:
        break;
    }
}

void Pincher::tick()
{
    if (!canBeActive())
        return;
    const AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateJump:
        tickJump();
        break;
    case kStateTurn:
        if (anim.isFinished())
            setState(kStateFall, false);
        break;
    case kStateFall:
        if (getPosition().y <= spawnPoint.y)
            setState(kStateLand, false);
        break;
    case kStateLand:
        // Gravity and speed are held off on every tick of the rest. The rest lasts restTicks +
        // kRestBase ticks: a p0 of 4 gives 20.
        disableGravity();
        setVelocityY(0.0f);
        if (anim.getStateTicks() >= uint32_t(restTicks + kRestBase))
            setState(kStateJump, false);
        break;
    default:
        break;
    }
}

void Pincher::tickJump()
{
    const Position at = getPosition();
    // A burst comes every kSparkleTicks + 1 ticks: the countdown runs from 5 to 0, fires at 0 and
    // reloads. The particles move at -10 times the body's speed, so they trail against the motion.
    if (sparkleCountdown > 0)
        --sparkleCountdown;
    else
    {
        new GenericParticles(getPlane(), at.x, at.y, kSparkleSpread, kSparkleSpread, kSparkleDrag * getVelocityX(),
                             kSparkleDrag * getVelocityY(), kSparkleCount, "FX_sparkle.texture", kSparkleCells,
                             kSparkleSize, kSparkleDepth);
        sparkleCountdown = kSparkleTicks;
    }
    // While the rise is faster than kHangSpeed, each tick's speed is a sixteenth of the distance
    // left to the apex. At the default 5.4 tiles, the first tick gives 0.3375. Once the speed is
    // at or below kHangSpeed, speed and gravity drop to 0 and the body hangs for the rest of the
    // jump.
    if (getVelocityY() > kHangSpeed)
        setVelocityY((spawnPoint.y + jumpHeight - at.y) * kApexShare);
    else
    {
        setVelocityY(0.0f);
        setGravity(0.0f);
    }
    // The turn needs both the hang and the clip's end. A clip that finishes early waits for the
    // hang.
    if (getVelocityY() <= 0.0f && getAnimSequencer().isFinished())
        setState(kStateTurn, false);
}

void Pincher::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimJump:
        sequencer->addSegment(AnimSegment(getAnim(), "Jump", kJumpClipSpeed, kJumpPlays), 0);
        break;
    case kAnimTurn:
        sequencer->addSegment(AnimSegment(getAnim(), "Turn", kPincherClipSpeed, 1), 0);
        break;
    case kAnimFall:
        sequencer->addSegment(AnimSegment(getAnim(), "Fall", kPincherClipSpeed, -1), 0);
        break;
    case kAnimLand:
        sequencer->addSegment(AnimSegment(getAnim(), "Land", kPincherClipSpeed, 1), 0);
        break;
    default:
        animStateFactoryFatal("Pincher", uint32_t(state));
    }
}
