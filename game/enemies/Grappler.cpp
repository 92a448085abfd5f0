/*
 * Runs a patrolling enemy that walks until a wall lies ahead, sheds metal bits and smoke when
 * hurt, fires a cannonball from its hit animation and bursts apart after its death animation. The
 * constructor hooks tick into the world process and hands animStateFactory and onAnimEvent to the
 * sequencer, so frame events placed in animStateFactory come back through onAnimEvent as footstep,
 * stab and cannon actions. Hit points come from config and are mirrored in previousHp, which
 * onHurt compares with the new hp to decide how many smoke trails to start. A death shows
 * explosions twice: once when InitState enters the killed state, and again, with eight bits, when
 * tick sees the killed animation finish.
 */
#include "game/enemies/Grappler.h"

#include "engine/Core/Random.h"
#include "game/effects/BoneExplosion.h"
#include "game/effects/EffectPlayer.h"
#include "game/effects/EnemySummon.h"
#include "game/effects/SmokeEmitter.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

namespace
{
// Ids that animStateFactory attaches to frames and onAnimEvent switches on; the two must agree on
// these values.
enum GrapplerEvent : uint32_t
{
    kEventCannon = 0,
    kEventStepLeft = 1,
    kEventStepRight = 2,
    kEventStab = 3,
};
constexpr int32_t kDeathBits = 4;
constexpr int32_t kBlastBits = 8;
constexpr int32_t kExplosions = 4;
} // namespace

const HitInfo Grappler::kCannonHit{60, 1, 2, 0x2F, 2, kEntityType_CannonBall, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};

Grappler::Grappler(Plane* plane, Position position, AutoStart* record)
    : PatrolEnemy("grappler_", plane, position, record),
      m_grapplerTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Grappler::tick>(this))
{
    setUpClass(kEntityType, "Grappler.anim", AnimSequencer::StateFactory::bind<&Grappler::animStateFactory>(this),
               AnimSequencer::EventHandler::bind<&Grappler::onAnimEvent>(this), kStateIdle);
    knockbackCooldown = -1;
    loadHp("grappler_hp");
    loadDamage("grappler_damage", true);
    setLootTableFromConfig("grappler_lootTable");
    // previousHp starts at the loaded hp, so the first hit is measured from full health; starting
    // it at 0 would make every threshold test in onHurt fail.
    previousHp = hp;
}

Grappler::~Grappler() = default;

void Grappler::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new Grappler(spawn.plane, spawn.position, &spawn.record);
    });
}

void Grappler::playBodySound(const char* name, float pitch)
{
    // The running body sound is stopped first, so bodyVoice carries at most one sound at a time; a
    // zero handle is never queried.
    if (bodyVoice != 0 && Snd::audio().isVoicePlaying(&bodyVoice))
        Snd::audio().stopVoice(&bodyVoice);
    Snd::playSoundAtObjectWithPitch(&bodyVoice, *this, name, pitch, 10, 1, 1.0f);
}

DungeonCollidable* Grappler::throwBit(Position velocity)
{
    // Either bit anim is chosen with even odds; the depth comes from randomIntRange(-5, 5).
    const char* bits = Zentrel::randomInt(2) == 0 ? "Grappler_Bits1.anim" : "Grappler_Bits2.anim";
    Position centre;
    getBoxCentre(centre, kBoxBody);
    const int32_t depth = Zentrel::randomIntRange(-5, 5);
    return new Bone(getPlane(), bits, centre, velocity, depth, "arrow_fire");
}

void Grappler::smokeFrom(Drawable* follow, float x, float y)
{
    new SmokeEmitter(getPlane(), follow, x, y, {0.04f, 0.04f}, 40, 7, 80, 0, 1.0f, 0);
}

void Grappler::onHurt(HitInfo hit)
{
    // The pitch lands between 1.0 and 1.5.
    playBodySound("impact_punchy", 1.0f + Zentrel::randomFloatRange(0.0f, 0.5f));
    PatrolEnemy::onHurt(hit);
    // The bit takes a fifth of the knockback plus an upward 0.1875 to 0.4375: knockback (1, 0.5)
    // gives x 0.2 and y between 0.2875 and 0.5375.
    throwBit({0.2f * hit.knockback.x, 0.2f * hit.knockback.y + Zentrel::randomFloatRange(0.1875f, 0.4375f)});
    // Uses the hp left after the base call; each threshold in [hp, previousHp) starts one trail:
    // previousHp 22 falling to 11 crosses 20, 16 and 12, three trails, while 22 to 21 starts none.
    for (const int16_t threshold : kSmokeThresholds)
        if (previousHp > threshold && threshold >= hp)
        {
            const float x = Zentrel::randomFloatRange(-0.75f, 0.75f);
            // The offset spans -0.75 to 0.75 across and 0.5 to 2.0 up.
            const float y = 1.0f + Zentrel::randomFloatRange(-0.5f, 1.0f);
            smokeFrom(this, x, y);
        }
    // Recorded so the next hit counts only thresholds below this value.
    previousHp = hp;
}

void Grappler::onKilled(HitInfo hit)
{
    PatrolEnemy::onKilled(hit);
    // Every bit uses the killing blow's scaled knockback; a bit smokes only when randomInt(4)
    // returns 0.
    for (int32_t i = 0; i < kDeathBits; ++i)
    {
        DungeonCollidable* bit =
            throwBit({0.2f * hit.knockback.x, 0.2f * hit.knockback.y + Zentrel::randomFloatRange(0.1875f, 0.4375f)});
        if (Zentrel::randomInt(4) == 0)
            smokeFrom(bit, 0.0f, 0.0f);
    }
}

void Grappler::smallExplosions()
{
    const Position at = getPosition();
    for (int32_t i = 0; i < kExplosions; ++i)
    {
        // Each explosion lands within one tile either way of a point one tile above the position
        // read once before the loop.
        const float x = at.x + Zentrel::randomFloatRange(-1.0f, 1.0f);
        const float y = at.y + 1.0f + Zentrel::randomFloatRange(-1.0f, 1.0f);
        auto* effect = new EffectPlayer(getPlane(), x, y, "PopcornExplosion.anim", 1, getFacing(), true, 0.25f, false);
        effect->setNoWorldTint(1);
    }
}

void Grappler::InitState()
{
    PatrolEnemy::InitState();
    // The base InitState runs first; only the killed state adds the blast sound and the first
    // round of explosions, and explode adds the second after the animation.
    if (getState() != kStateKilled)
        return;
    playBodySound("explode_airborne", 1.0f);
    smallExplosions();
}

void Grappler::explode()
{
    playBodySound("explode_airborne", 1.0f);
    smallExplosions();
    for (int32_t i = 0; i < kBlastBits; ++i)
    {
        DungeonCollidable* bit = throwBit({0.0f, 0.0f});
        // Bits 0 and 5 smoke, two of the eight, and all leave with zero velocity.
        if (i == 0 || i == 5)
            smokeFrom(bit, 0.0f, 0.0f);
    }
}

bool Grappler::isWallAheadAt(float height)
{
    Position half;
    getBoxHalfSize(half, kBoxBody);
    const float ahead = getFacing() > 0.0f ? 1.0f : -1.0f;
    // Facing right at x 10 with half width 1 probes x 11.5, half a tile past the box edge; with
    // slopes on, the probe rises 0.4 more and tests the slope wall mask.
    const float x = getPosition().x + ahead * (half.x + 0.5f);
    const float y = getPosition().y + 0.5f + height + (slopesEnabled ? 0.4f : 0.0f);
    return codeInMask(tileAt(x, y), slopesEnabled ? kSlopeWallMask : kWallMask);
}

void Grappler::tick()
{
    // While canBeActive is false no state changes are made.
    if (!canBeActive())
        return;
    switch (getState())
    {
    case kStateIdle:
        if (getAnimSequencer().isFinished())
            setState(kStateWalk, false);
        break;
    case kStateWalk:
    {
        Position half;
        getBoxHalfSize(half, kBoxBody);
        // Twice the half height is the full box height, so a wall at the top or the middle of the
        // box sends it into kStateTurn.
        if (isWallAheadAt(2.0f * half.y) || isWallAheadAt(half.y))
            setState(kStateTurn, false);
        break;
    }
    case kStateKilled:
        // explode waits until the killed animation has finished.
        if (getAnimSequencer().isFinished())
            explode();
        break;
    default:
        break;
    }
}

void Grappler::fireCannonball()
{
    Position from;
    getBoxCentre(from, kBoxOther);
    // Starts at the centre of kBoxOther; the x speed is set against the facing, so facing right
    // gives -0.3125 and the ball flies backwards while rising at 0.15625.
    auto* ball = new EnemySummon(nullptr, getPlane(), "Cannonball.anim", from.x, from.y, kCannonHit, "Idle", true,
                                 "Impact", true, false, "SmallPoof.anim", "Idle", nullptr, true, 0.0f);
    ball->setVelocityXY(getFacing() > 0.0f ? -kCannonSpeedX : kCannonSpeedX, kCannonSpeedY);
    ball->setCollisionMask(0x43);
    ball->setCollisionCategory(8);
    ball->setGravity(getWorld()->getGravity());
    ball->setSounds(nullptr, "cannon_blast");
    ball->hurtCategory |= 8;
    ball->bounceCount = 10;
    ball->endAtWall = true;
    ball->despawnOffscreen = false;
    ball->endOnAttackLanded = true;
    // The ball deals the Grappler's contact damage, cast to int16_t.
    ball->setDamage(static_cast<int16_t>(contactDamage));
}

void Grappler::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    switch (id)
    {
    case kEventCannon:
        // If it does not face the player when the frame is reached, the cannon frame passes with
        // no shot and no sound.
        if (isFacingPlayer())
        {
            playSoundHere("enemy_attack_projectile_ring", 10, &actionVoice);
            fireCannonball();
        }
        break;
    case kEventStepLeft:
        playSoundHere("huge_robot_footstep_left", 2, &actionVoice);
        break;
    case kEventStepRight:
        playSoundHere("huge_robot_footstep_right", 2, &actionVoice);
        break;
    case kEventStab:
        playSoundHere("enemy_attack_poke_stab", 10, &actionVoice);
        break;
    default:
        break;
    }
}

void Grappler::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimIdle:
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", kAnimSpeed, 1), 0);
        // Idle plays once with stabs on frames 11 and 14; tick switches to walking when it ends.
        sequencer->addFrameEvent(framesToTicks(11, kAnimSpeed), kEventStab, 0);
        sequencer->addFrameEvent(framesToTicks(14, kAnimSpeed), kEventStab, 0);
        break;
    case kAnimWalk:
        sequencer->addSegment(AnimSegment(getAnim(), "Walk", kAnimSpeed, -1), 0);
        sequencer->addFrameEvent(framesToTicks(6, kAnimSpeed), kEventStepLeft, 0);
        sequencer->addFrameEvent(framesToTicks(13, kAnimSpeed), kEventStepRight, 0);
        break;
    case kAnimGetHit:
        // With no GetHit clip, hasHurtAnim is cleared and no segment or cannon event is added.
        if (!hasClip("GetHit"))
        {
            hasHurtAnim = 0;
            break;
        }
        sequencer->addSegment(AnimSegment(getAnim(), "GetHit", kAnimSpeed, 1), 0);
        sequencer->addFrameEvent(framesToTicks(3, kAnimSpeed), kEventCannon, 0);
        break;
    default:
        // Every other state comes from PatrolEnemy.
        PatrolEnemy::animStateFactory(sequencer, state);
        break;
    }
}
