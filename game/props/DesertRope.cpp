/*
 * Runs a story scene that is gated on the shared frame countdown. While the countdown is zero, the
 * rope only reacts to a fade-out. Once the countdown is nonzero, tick shows the figures and starts
 * the first talk, then holds the countdown at kHeldCountdown on every tick. It slides the rope and
 * its figures down until kPullDistance, sets the gate switch and the story flag, pauses kPause
 * ticks, and starts the second talk. When that talk finishes, it releases the countdown.
 */
#include "game/props/DesertRope.h"

#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/conversation/ConversationManager.h"
#include "game/effects/EnemySummon.h"
#include "game/player/Tavessa.h"
#include "game/world/CameraShake.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

namespace
{

constexpr int32_t kSoundPriority = 15;
// On every fifth frame of the slide, the camera shake is set (not added) to kShake on both axes.
constexpr uint32_t kShakeEvery = 5;
constexpr float kShake = 0.02f;
// The figures' attack: harmless.
constexpr HitInfo kFigureAttack{60, 0, 2, 33, 0, kEntityType_StoneHeadFlame, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};

} // namespace

DesertRope::DesertRope(Plane* plane, float x, float y, AutoStart* record)
    : DungeonCollidable(plane, {x, y}, record),
      m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&DesertRope::tick>(this)), homeY(y)
{
    setEntityType(kEntityType);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&DesertRope::animStateFactory>(this), {});
    // With no category, no touch mask and no gravity, the rope moves only by the velocity that
    // tick gives it.
    collisionCategory = 0;
    touchMask = 0;
    setGravity(0.0f);
    // The saved flag turns the switch on, and with the switch on the rope is built already three
    // tiles down. A switch turned on elsewhere also places it there.
    if (SaveData::getCurrentSlot().getStoryFlag(kPulledFlag))
        Global::setSwitch(kGateSwitch, true);
    if (Global::isSwitchOn(kGateSwitch))
        setPosition({x, y - kPullDistance});

    // The figures hang at the centres of the rope's boxes in its first frame.
    getAnimSequencer().setState(0, 0);
    for (size_t i = 0; i < kFigures.size(); ++i)
    {
        Rect box;
        getCollisionBox(box, kFigures[i].box);
        // A box with no area puts its figure at the origin.
        const Position at = box.hasArea() ? Position{(box.left + box.right) / 2.0f, (box.top + box.bottom) / 2.0f}
                                          : Position{0.0f, 0.0f};
        auto* figure = new EnemySummon(nullptr, plane, kFigures[i].animFile, at.x, at.y, kFigureAttack, kHangClip,
                                       true, nullptr, false, false, nullptr, nullptr, nullptr, false, 0.0f);
        // The figures belong to the scene: never removed for being off screen.
        figure->despawnOffscreen = false;
        figure->setGravity(0.0f);
        figure->setCollisionMask(0);
        figure->setCollisionCategory(0);
        figure->setDepth(kFigureDepth);
        figure->setFacing(-1.0f);
        // The figures start invisible; tick shows them when the scene starts.
        figure->setAlpha(0.0f);
        figures[i] = figure;
    }
    figuresShown = 0;
    getAnimSequencer().requestState(0, 0);
    setDepth(kDepth);
    despawns = 0;
}

DesertRope::~DesertRope()
{
    figures.fill(nullptr);
    // Zeroes the countdown so the scene no longer holds it.
    Global::setFrameCountdown(0);
}

void DesertRope::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new DesertRope(spawn.plane, spawn.position.x, spawn.position.y, &spawn.record);
    });
}

void DesertRope::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    if (state == 0)
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", 0.25f, -1), 0);
}

EnemySummon* DesertRope::figure(size_t i) const
{
    if (i >= figures.size() || !figures[i])
        return nullptr;
    // Only pointers that pass the world's alive check are handed out; a removed figure gives null.
    return getWorld()->isObjectAlive(figures[i]);
}

template <typename Fn>
void DesertRope::forEachFigure(Fn fn) const
{
    for (size_t i = 0; i < figures.size(); ++i)
        if (EnemySummon* f = figure(i))
            fn(*f);
}

void DesertRope::setVelocityY(float vy)
{
    velocity.y = vy;
    // The figures move with the rope: they take its vertical velocity and keep their own
    // horizontal one.
    forEachFigure([vy](EnemySummon& f) { f.setVelocityXY(f.getVelocity().x, vy); });
}

bool DesertRope::takeFinishedTalk() const
{
    ConversationManager* talk = getWorld()->conversationManager;
    if (!talk || !talk->isFinished())
        return false;
    // Clears the conversation, so a finished talk is taken only once.
    talk->clear(false);
    return true;
}

void DesertRope::startTalk(const char* key) const
{
    if (ConversationManager* talk = getWorld()->conversationManager)
        talk->startConversation(key, true, false, false);
}

void DesertRope::play(const char* sound)
{
    Snd::playSound(&slideVoice, sound, kSoundPriority, 1, 1.0f, 0.0f, -1.0f);
}

void DesertRope::tick()
{
    // A zero countdown means the scene is not running. After a fade-out, the heroine faces left
    // and the figures are hidden again.
    if (Global::getFrameCountdown() == 0)
    {
        if (Transition::isFadedOut())
        {
            if (Tavessa* heroine = getWorld()->getPlayer())
                heroine->setFacing(-1.0f);
            forEachFigure([](EnemySummon& f) { f.setAlpha(0.0f); });
        }
        return;
    }
    if (!figuresShown)
    {
        forEachFigure([](EnemySummon& f) { f.setAlpha(1.0f); });
        figuresShown = 1;
        startTalk(kFirstTalk);
    }
    if (!firstTalkDone)
    {
        // Re-held on every tick, so the countdown cannot run out during the talk.
        Global::setFrameCountdown(kHeldCountdown);
        if (!takeFinishedTalk())
            return;
        firstTalkDone = 1;
    }
    if (!pulled)
    {
        // At 1/64 tile per tick, the three-tile pull takes about 192 ticks.
        if (homeY - getPosition().y < kPullDistance)
            slide();
        else
            finishPull();
    }
    if (pulled)
        runAfterPull();
}

void DesertRope::slide()
{
    setVelocityY(-kSlideSpeed);
    World& world = *getWorld();
    if (Global::getFrameCount() % kShakeEvery == 0)
        if (CameraShake* shake = world.getCameraShake())
        {
            shake->dx = kShake;
            shake->dy = kShake;
        }
    Global::setFrameCountdown(kHeldCountdown);
    // Each sound starts only when slideVoice is silent: the slide first, then the strike after it
    // ends, each of them once.
    const bool playing = Snd::exists() && Snd::audio().isVoicePlaying(&slideVoice);
    if (playing)
        return;
    if (!slidePlayed)
    {
        play(kSlideSound);
        slidePlayed = 1;
    }
    else if (!strikePlayed)
    {
        play(kStrikeSound);
        strikePlayed = 1;
    }
}

void DesertRope::finishPull()
{
    setVelocityY(0.0f);
    Global::setSwitch(gateSwitch, true);
    SaveData::getCurrentSlot().setStoryFlag(kPulledFlag, true);
    pulled = 1;
    afterPullCountdown = kPause;
    // The slide sound is cut off when the pull ends.
    if (Snd::exists() && Snd::audio().isVoicePlaying(&slideVoice))
        Snd::audio().stopVoice(&slideVoice);
    Snd::VoiceHandle gate = 0;
    Snd::playSound(&gate, kGateSound, kSoundPriority, 1, 1.0f, 0.0f, -1.0f);
}

void DesertRope::runAfterPull()
{
    if (afterPullCountdown > 0)
    {
        Global::setFrameCountdown(kHeldCountdown);
        // Counts kPause ticks, so the second talk starts 45 ticks after the pull.
        if (--afterPullCountdown == 0)
            startTalk(kSecondTalk);
        return;
    }
    // The countdown is held until the second talk has finished, then set to zero.
    Global::setFrameCountdown(takeFinishedTalk() ? 0 : kHeldCountdown);
}
