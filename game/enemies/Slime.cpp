/*
 * Runs a patrolling slime on top of PatrolEnemy. While it idles or walks, tick counts spitTimer
 * down, then turns it to the heroine and enters kStateSpit, whose entry plays a gulp and requests
 * the Boil clip. Building that clip registers one frame event per drop angle, each carrying its
 * angle as raw float bits. onAnimEvent turns each such event into a projectile thrown from a box
 * centre of the body. The hurt, fall, land and death states each wait for the ground or for their
 * clip, and the death state makes one particle splash.
 */
#include "game/enemies/Slime.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/effects/Projectile.h"
#include "game/effects/SlimeParticles.h"
#include "game/sound/Snd.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <bit>
#include <cmath>

namespace
{
constexpr float kSlimeIdleSpeed = 0.25f;
constexpr float kSlimeClipSpeed = 0.2f;
constexpr int32_t kBoilPasses = 2;
constexpr uint32_t kDropBox = 3;
} // namespace

Slime::Slime(Plane* plane, Position position, AutoStart* record)
    : PatrolEnemy("slime_", plane, position, record),
      m_slimeTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Slime::tick>(this))
{
    setUpClass(kEntityType, "Slime.anim", AnimSequencer::StateFactory::bind<&Slime::slimeStateFactory>(this),
               AnimSequencer::EventHandler::bind<&Slime::onAnimEvent>(this), kStateIdle);
    slopesEnabled = 1;
    hp = kHp;
    setLootTableFromConfig("slime_lootTable");
    // The first spit waits on the same delay source that later resets use after a spit or a hurt.
    spitTimer = scarecrow::drawVomitDelay();
}

Slime::~Slime() = default;

void Slime::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new Slime(spawn.plane, spawn.position, &spawn.record);
    });
}

const ProjectileParams& Slime::dropParams()
{
    // Built once, on the first call, and shared by every drop after it.
    static const ProjectileParams params{
        "Slime_Particle.anim",
        0.5f,
        0.28125f,
        {0.0f, -0.001875f},
        kProjectileFlag_NoInitialTurn,
        180,
        0x8,
        0x3,
        HitInfo{60, 1, 2, 1, 0, kEntityType, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1},
    };
    return params;
}

void Slime::InitState()
{
    Snd::VoiceHandle voice = 0;
    const Position at = getPosition();
    switch (getState())
    {
    case kStateKilled:
        Snd::playSoundAt(&voice, at.x, at.y, "explode_jet", 10, 1, 1.0f, -1.0f);
        removeFromHitList();
        break;
    case kStateSpit:
        Snd::playSoundAt(&voice, at.x, at.y, "gesture_gulp", 15, 1, 1.0f, -1.0f);
        getAnimSequencer().requestState(kAnimBoil, 0);
        break;
    case kStateFall:
        getAnimSequencer().requestState(kAnimFall, 0);
        break;
    case kStateLand:
        getAnimSequencer().requestState(kAnimLand, 0);
        Snd::playSoundAt(&voice, at.x, at.y, "attack_plant_spit_hits_wall", 10, 1, 1.0f, -1.0f);
        break;
    default:
        break;
    }
    // The base InitState runs after the slime's own sounds and clips, for every state, including
    // those this switch ignores.
    PatrolEnemy::InitState();
}

void Slime::slimeStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimIdle:
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", kSlimeIdleSpeed, -1), 0);
        break;
    case kAnimWalk:
        sequencer->addSegment(AnimSegment(getAnim(), "Walk", kSlimeClipSpeed, -1), 0);
        break;
    case kAnimBoil:
        sequencer->addSegment(AnimSegment(getAnim(), "Boil", kSlimeClipSpeed, kBoilPasses), 0);
        // Each angle rides in the event's 32-bit argument through bit_cast and is read back
        // unchanged in onAnimEvent; two passes of four events give eight drops per spit.
        for (size_t i = 0; i < std::size(kDropAngles); ++i)
            sequencer->addFrameEvent(kDropTicks[i], kEventDrop, std::bit_cast<uint32_t>(kDropAngles[i]));
        break;
    case kAnimFall:
        sequencer->addSegment(AnimSegment(getAnim(), "Fall", 1.0f, -1), 0);
        break;
    case kAnimLand:
        sequencer->addSegment(AnimSegment(getAnim(), "Land", kSlimeClipSpeed, 1), 0);
        break;
    default:
        // Any other clip value is left to the base factory.
        animStateFactory(sequencer, state);
        break;
    }
}

void Slime::onAnimEvent(uint32_t id, uint32_t argument)
{
    if (id != kEventDrop)
        return;
    Snd::VoiceHandle voice = 0;
    Snd::playSoundAtObject(&voice, *this, "attack_bubble", 15, 1, 1.0f, -1.0f);
    const float angle = std::bit_cast<float>(argument);
    Position from{};
    getBoxCentre(from, kDropBox);
    // (cos a, sin a) is a unit vector, so the angle alone sets each drop's direction.
    auto* drop = new Projectile(getPlane(), from.x, from.y, std::cos(angle), std::sin(angle), dropParams(), false, "",
                                nullptr);
    drop->setFacing(getFacing());
}

void Slime::tick()
{
    if (!canBeActive())
        return;
    const AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateIdle:
    case kStateWalk:
        // The pre-decrement counts one tick per call in idle or walk; for example, a delay of 90
        // reaches 0 and starts the spit on the 90th such tick.
        if (--spitTimer <= 0)
        {
            facePlayer(false);
            setState(kStateSpit, false);
        }
        if (isLedgeAhead() && getGroundTile() != 0)
            turnAround();
        followSlope();
        break;
    case kStateHurt:
        if (anim.isFinished())
        {
            // A hurt cancels the countdown: the delay is redrawn, so the next spit comes a full
            // delay after recovery.
            spitTimer = scarecrow::drawVomitDelay();
            setState(kStateIdle, false);
        }
        break;
    case kStateSpit:
        // It keeps turning to the heroine while it boils, so each drop, which takes the slime's
        // facing, follows her side.
        facePlayer(false);
        if (anim.isFinished())
        {
            spitTimer = scarecrow::drawVomitDelay();
            setState(kStateIdle, false);
        }
        break;
    case kStateFall:
        if (isOnGround())
            setState(kStateLand, false);
        break;
    case kStateLand:
        if (anim.isFinished())
            setState(kStateIdle, false);
        break;
    case kStateKilled:
        // An off-screen slime splashes at once, without waiting for its clip to end.
        if (!splashed && (anim.isFinished() || !isOnScreen()))
        {
            splashed = true;
            Position centre{};
            Position half{};
            getBoxCentre(centre, kBoxBody);
            getBoxHalfSize(half, kBoxBody);
            // The particles cover the body box, using its centre and half size from kBoxBody.
            new SlimeParticles(getPlane(), centre.x, centre.y, half.x, half.y, 0.0f, 0.0625f, kSplashCount, 0,
                               static_cast<int32_t>(getDepth()));
        }
        break;
    default:
        break;
    }
}
