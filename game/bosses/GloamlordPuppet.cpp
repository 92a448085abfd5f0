/*
 * Runs a boss copy that is parked out of sight, fades in, fires one downward fan on request, and
 * fades out with its two emitters when it is hit. A process node calls tick every frame. tick runs
 * the fades and the end of a shot, re-applies the tint, and keeps both emitters on the body.
 * setState moves it between states, and InitState does each state's one-off setup. Nothing in this
 * file enters kStateAppear, so the fade-in begins with a setState call from elsewhere. A shot is
 * asked for through tryAttack and fired from an animation frame event through onAnimEvent.
 * Emitters are reached only through getEmitter, and every use skips one that is gone.
 */
#include "game/bosses/GloamlordPuppet.h"

#include "game/bosses/GloamlordBullet.h"
#include "game/bosses/GloamlordEmitter.h"
#include "game/sound/Snd.h"
#include "game/world/GameCamera.h"
#include "game/world/World.h"

#include <algorithm>

namespace
{

constexpr float kGloamlordPuppetAnimSpeed = 0.25f;
constexpr float kSequencerScale = 0.75f;
constexpr float kGloamlordPuppetDepth = 5910.0f;
constexpr int32_t kEmitterDepthA = 5900;
constexpr int32_t kEmitterDepthB = 5911;
constexpr int32_t kEmitterDelayB = 6;
constexpr float kAppearStep = 0.1f;
constexpr float kDissolveStep = 0.2f;
constexpr float kBurstAway = 0.5f;
constexpr float kShotScale = 0.75f;
constexpr uint32_t kShotTint = 0xFF0000;
constexpr float kAimAbove = 2.0f;
constexpr float kAimRadius = 0.0625f;

} // namespace

// Holds the same figures as GloamlordSmall's contact attack, so touching either body hurts the
// same.
const HitInfo GloamlordPuppet::kContactAttack{120, 4, 1, 1, 0, kEntityType_Gloamlord, {0.0f, 0.0f}, {0.125f, 0.0f},
                                              0, 0, -1};

GloamlordPuppet::GloamlordPuppet(Plane* plane, Position position)
    : Enemy(plane, position, nullptr),
      tickNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&GloamlordPuppet::tick>(this))
{
    setEntityType(kEntityType);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&GloamlordPuppet::animStateFactory>(this),
             AnimSequencer::EventHandler::bind<&GloamlordPuppet::onAnimEvent>(this));
    getAnimSequencer().setScale(kSequencerScale);
    setNoWorldTint(1);
    setCollisionCategory(4);
    setCollisionMask(0x102);
    // hp is set here, but takeDamage never passes damage on, so it stays at 1000.
    hp = 1000;
    hurtStateEnabled = 0;
    setGravity(0.0f);
    // Starts out of the hit list. Only Idle and Shoot add it back, so it can be struck only once
    // it is fully faded in.
    removeFromHitList();
    setDepth(kGloamlordPuppetDepth);
    // Its pillar keeps a pointer to it: it never goes by distance.
    despawns = 0;
    gatedByScene = 0;
    setAttack(kContactAttack, true);
    // The emitters sit at depths on either side of the body's 5910 (5900 and 5911), and the second
    // starts with a delay of 6.
    emitterA = new GloamlordEmitter(plane, position, kEmitterDepthA, 0);
    emitterB = new GloamlordEmitter(plane, position, kEmitterDepthB, kEmitterDelayB);
    // Starts Gone, so InitState parks it below the arena, invisible, with cleared emitters.
    setState(kStateGone, false);
}

GloamlordPuppet::~GloamlordPuppet()
{
    World& world = *getWorld();
    // Kills only emitters the world still reports alive; one already removed is left alone.
    for (GloamlordEmitter* emitter : {emitterA, emitterB})
        if (emitter && world.isObjectAlive(emitter))
            emitter->kill();
}

GloamlordEmitter* GloamlordPuppet::getEmitter(int32_t index) const
{
    // Index 0 picks emitterA and any other index picks emitterB. The world's liveness check is
    // returned, and callers treat a null result as a gone emitter.
    GloamlordEmitter* emitter = index == 0 ? emitterA : emitterB;
    return getWorld()->isObjectAlive(emitter);
}

void GloamlordPuppet::setTint(uint32_t)
{
    // The requested colour is ignored, so any setTint call leaves the body kTint.
    Enemy::setTint(kTint);
}

void GloamlordPuppet::getLocalCollisionBox(Rect& out, uint32_t box)
{
    Collidable::getLocalCollisionBox(out, box);
    // Scales every edge about the body's origin. For example, a left edge of -1 becomes -0.65 and
    // a top of 2 becomes 1.3.
    out = {out.left * kBoxScale, out.right * kBoxScale, out.top * kBoxScale, out.bottom * kBoxScale};
}

void GloamlordPuppet::getCollisionBox(Rect& out, uint32_t box)
{
    getLocalCollisionBox(out, box);
    // An all-zero box is returned unshifted instead of being moved to the body's position.
    if (out.isZero())
        return;
    const Position& at = getPosition();
    out = {out.left + at.x, out.right + at.x, out.top + at.y, out.bottom + at.y};
}

void GloamlordPuppet::animStateFactory(AnimSequencer* sequencer, int32_t animState)
{
    Zentrel::Render::Anim* a = getAnim();
    switch (animState)
    {
    case 0: sequencer->addSegment(AnimSegment(a, "Idle", kGloamlordPuppetAnimSpeed, -1), 0); break;
    case 4: sequencer->addSegment(AnimSegment(a, "TeleportIn", kGloamlordPuppetAnimSpeed, 1), 0); break;
    case 5: sequencer->addSegment(AnimSegment(a, "IdleToTaunt", kGloamlordPuppetAnimSpeed, 1), 0); break;
    case 6: sequencer->addSegment(AnimSegment(a, "Taunt", kGloamlordPuppetAnimSpeed, -1), 0); break;
    case 7: sequencer->addSegment(AnimSegment(a, "TauntToIdle", kGloamlordPuppetAnimSpeed, 1), 0); break;
    case 8:
        sequencer->addSegment(AnimSegment(a, "Shoot", kGloamlordPuppetAnimSpeed, 1), 0);
        // Frame 24 of Shoot raises event 0, the only id onAnimEvent acts on, so each Shoot fires
        // exactly one fan.
        sequencer->addFrameEvent(24, 0, 0);
        break;
    default: break;
    }
}

void GloamlordPuppet::setEmitting(bool on)
{
    // Clearing stopped lets an emitter run and setting it stops one; a gone emitter is skipped.
    for (int32_t i = 0; i < 2; ++i)
        if (GloamlordEmitter* emitter = getEmitter(i))
            emitter->stopped = on ? 0 : 1;
}

bool GloamlordPuppet::emittersEmpty() const
{
    for (int32_t i = 0; i < 2; ++i)
        if (const GloamlordEmitter* emitter = getEmitter(i); emitter && emitter->getLiveCount() != 0)
            return false;
    return true;
}

void GloamlordPuppet::InitState()
{
    // Alpha goes back to 1 on every state change. Gone and Appear then set it to 0, and Dissolve
    // fades it down from 1 in tick.
    setAlpha(1.0f);
    AnimSequencer& anim = getAnimSequencer();
    switch (state)
    {
    case kStateIdle:
        addToHitList();
        anim.setState(0, 0);
        break;
    case kStateGone:
    {
        removeFromHitList();
        anim.setState(6, 0);
        const Position mark = getWorld()->getLevelMarker(1);
        // Parked kBelowArena (10) under level marker 1, out of the arena, while Gone.
        setPosition({mark.x, mark.y - kBelowArena});
        setAlpha(0.0f);
        for (int32_t i = 0; i < 2; ++i)
            if (GloamlordEmitter* emitter = getEmitter(i))
                emitter->clear();
        break;
    }
    case kStateAppear:
        removeFromHitList();
        setAlpha(0.0f);
        anim.setState(0, 0);
        // Emitters restart as the body begins its fade-in, which tick raises 0.1 a tick, reaching
        // Idle after about ten ticks.
        setEmitting(true);
        break;
    case kStateShoot:
        addToHitList();
        anim.setState(8, 0);
        break;
    case kStateDissolve:
    {
        Snd::VoiceHandle voice = 0;
        Snd::playSound(&voice, "gesture_heartbeat", 10, 1, 1.0f, 0.0f, -1.0f);
        removeFromHitList();
        // Emitters stop here; tick keeps the state at Dissolve until their live count reaches
        // zero.
        setEmitting(false);
        break;
    }
    default: break;
    }
}

void GloamlordPuppet::tryAttack()
{
    if (state != kStateIdle)
        return;
    World& world = *getWorld();
    GameCamera* camera = world.getCamera();
    if (!camera)
        return;
    // The matrices only: the follow step runs once per frame from the player part.
    camera->Zentrel::Render::Camera2::update();
    const Position& at = getPosition();
    // The test point is 2 above its position with radius 0.0625, so its upper body must be inside
    // the view for it to shoot.
    if (camera->testCircle({at.x, at.y + kAimAbove}, kAimRadius) != Zentrel::Render::Camera2::kInside)
        return;
    // Shoots only when strictly farther than kNearest (4) from the heroine; at 4 or closer it
    // stays Idle.
    if (distanceToHeroine(at.x, at.y, 0.0f) > kNearest)
        setState(kStateShoot, false);
}

void GloamlordPuppet::takeDamage(HitInfo&)
{
    const Creature* heroine = getHeroine();
    // A heroine to the right gives -0.5, so the burst goes the other way; with no heroine it is
    // +0.5.
    const float away = heroine && heroine->getPosition().x > getPosition().x ? -kBurstAway : kBurstAway;
    for (int32_t i = 0; i < 2; ++i)
        if (GloamlordEmitter* emitter = getEmitter(i))
            emitter->burst(away);
    // The hit info is ignored, and any hit starts the dissolve.
    setState(kStateDissolve, false);
}

void GloamlordPuppet::tick()
{
    switch (state)
    {
    case kStateAppear:
        // Alpha rises 0.1 a tick and is snapped to exactly 1 on the last step instead of
        // overshooting, and that step enters Idle.
        if (getAlpha() + kAppearStep < 1.0f)
            setAlpha(getAlpha() + kAppearStep);
        else
        {
            setAlpha(1.0f);
            setState(kStateIdle, false);
        }
        break;
    case kStateShoot:
        // Shoot lasts until its one-shot anim ends, then returns to Idle, where tryAttack may
        // start another.
        if (getAnimSequencer().isFinished())
            setState(kStateIdle, false);
        break;
    case kStateDissolve:
        // Fades 0.2 a tick with a floor at 0, so from 1 it reaches 0 in five ticks, then waits for
        // the emitters to empty before going Gone.
        setAlpha(std::max(getAlpha() - kDissolveStep, 0.0f));
        if (getAlpha() == 0.0f && emittersEmpty())
            setState(kStateGone, false);
        break;
    default: break;
    }
    // Tint and no-world-tint are set again every tick, whatever changed them in between.
    setNoWorldTint(1);
    setTint(kTint);
    for (int32_t i = 0; i < 2; ++i)
        if (GloamlordEmitter* emitter = getEmitter(i))
            emitter->setPosition(getPosition());
}

void GloamlordPuppet::onAnimEvent(uint32_t id, uint32_t)
{
    if (id != 0)
        return;
    Snd::VoiceHandle voice = 0;
    Snd::playSound(&voice, "enemy_attack_magic_bubbly", 10, 1, 1.0f, 0.0f, -1.0f);
    // One fan from the shared launch point, centred at 270 with a spread of 30 and count 1. Each
    // bullet is shrunk to 0.75 in both size and collision and tinted kShotTint.
    GloamlordBullet::fireFan(getPlane(), GloamlordBullet::launchPoint(*this), getFacing(), 270.0f, 30.0f, 1,
                             [](GloamlordBullet& bullet)
                             {
                                 bullet.collisionScale = kShotScale;
                                 bullet.setScale(kShotScale);
                                 bullet.setNoWorldTint(1);
                                 bullet.setTint(kShotTint);
                             });
}
