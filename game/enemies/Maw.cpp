/*
 * Drives a maw from its per-tick process through idle, chewing, spitting and hurt states. In idle
 * it tests every third frame whether the heroine touches its body box and, unless she is dead or
 * respawning from a hazard, swallows her and snaps her to its position. Chewing waits out its
 * timer and then spits her: a directed maw always does, a free maw only once her push has changed.
 * Spitting and hurt fall back to idle when their clip or timer ends. A hit or death while chewing
 * releases her first.
 */
#include "game/enemies/Maw.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/player/Tavessa.h"
#include "game/player/TavessaIds.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

namespace
{
// Frames of the looping Chew clip that fire her exert voice. The crunch list fires the chew sound.
// Each frame is turned into ticks at the clip speed.
constexpr int32_t kChewFramesExert[] = {3, 11, 19, 27};
constexpr int32_t kChewFramesCrunch[] = {0, 7, 15, 23};
constexpr float kMawClipSpeed = 0.25f;
} // namespace

Maw::Maw(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record), m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Maw::tick>(this))
{
    // The clips follow the direction, so it is known before the first is built.
    spitOffset = spitOffsetOf(record ? record->p0 : 0);
    setUpClass(kEntityType, "Maw.anim", AnimSequencer::StateFactory::bind<&Maw::animStateFactory>(this),
               AnimSequencer::EventHandler::bind<&Maw::onAnimEvent>(this), kStateIdle);
    setCollisionCategory(4);
    setCollisionMask(3);
    floatsWhenKilled = 1;
    setMass(Global::getConfigFloat("Maw_mass", 4.0f));
    setFriction(Global::getConfigFloat("Maw_friction", 0.5f));
    loadHp("Maw_hp");
    setLootTableFromConfig("Maw_lootTable");
    setGravity(0.0f);
    spitReady = 0;
    despawns = 1;
    setDepth(kDepth);
}

void Maw::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new Maw(spawn.plane, spawn.position, &spawn.record);
    });
}

Maw::Position Maw::spitOffsetOf(uint8_t p0)
{
    switch (p0)
    {
    case 1:
        return {0.0f, kSpitLength};
    case 2:
        return {kSpitLength, 0.0f};
    case 3:
        return {0.0f, -kSpitLength};
    case 4:
        return {-kSpitLength, 0.0f};
    default:
        return {0.0f, 0.0f};
    }
}

void Maw::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    const bool alt = directed();
    switch (state)
    {
    case kAnimIdle:
        sequencer->addSegment(AnimSegment(getAnim(), alt ? "Alt_Idle" : "Idle", kMawClipSpeed, -1), 0);
        break;
    case kAnimChew:
        sequencer->addSegment(AnimSegment(getAnim(), alt ? "Alt_Chew" : "Chew", kMawClipSpeed, -1), 0);
        for (const int32_t frame : kChewFramesExert)
            sequencer->addFrameEvent(framesToTicks(frame, kMawClipSpeed), kEventExert, 0);
        for (const int32_t frame : kChewFramesCrunch)
            sequencer->addFrameEvent(framesToTicks(frame, kMawClipSpeed), kEventChew, 0);
        break;
    case kAnimSpit:
        // Spit plays once, so its clip finishing is what ends the spitting state in tick.
        sequencer->addSegment(AnimSegment(getAnim(), alt ? "Alt_Spit" : "Spit", kMawClipSpeed, 1), 0);
        break;
    default:
        break;
    }
}

void Maw::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    // Returns base plus a share of spread given by randomIntRange(0, 100) / 100, so pitch(0.7,
    // 0.6) lands between 0.7 and about 1.3.
    const auto pitch = [](float base, float spread) {
        return base + float(Zentrel::randomIntRange(0, 100)) / 100.0f * spread;
    };
    if (id == kEventExert)
    {
        // Her current voice is stopped and the exert plays into her voice handle, so stopVoice can
        // later stop it. With no heroine, a throwaway handle takes it.
        Tavessa* her = heroine();
        if (her)
            her->stopVoice();
        Snd::VoiceHandle discard = 0;
        Snd::playRandomSound(her ? &her->voice : &discard, "vo_t_exert_mm", 3, 20, 1, 0.2f, 0.0f, pitch(1.0f, 0.2f));
    }
    else if (id == kEventChew)
    {
        Snd::VoiceHandle voice = 0;
        Snd::playSoundAt(&voice, getPosition().x, getPosition().y, "maw_chew", 10, 1, 0.1f, pitch(0.7f, 0.6f));
    }
}

Tavessa* Maw::heroine() const
{
    return getWorld()->getPlayer();
}

void Maw::InitState()
{
    Snd::VoiceHandle voice = 0;
    switch (getState())
    {
    case kStateIdle:
        spitReady = 0;
        getAnimSequencer().requestState(kAnimIdle, 0);
        break;
    case kStateChewing:
        stateTimer = kChewTicks;
        getAnimSequencer().requestState(kAnimChew, 0);
        Snd::playSoundAt(&voice, getPosition().x, getPosition().y, "gesture_heartbeat", 10, 1, 1.0f, -1.0f);
        break;
    case kStateSpitting:
        stateTimer = kSpitTicks;
        getAnimSequencer().requestState(kAnimSpit, 0);
        Snd::playSoundAt(&voice, getPosition().x, getPosition().y, "gesture_gulp", 10, 1, 1.0f, -1.0f);
        break;
    case kStateHurt:
        stateTimer = kHurtTicks;
        break;
    default:
        break;
    }
}

void Maw::releaseHeroine()
{
    if (getState() != kStateChewing)
        return;
    if (Tavessa* her = heroine())
        her->spitOut(spitOffset);
}

void Maw::onHurt(HitInfo hit)
{
    releaseHeroine();
    Enemy::onHurt(hit);
}

void Maw::onKilled(HitInfo hit)
{
    releaseHeroine();
    Enemy::onKilled(hit);
}

void Maw::trySwallow()
{
    Tavessa* her = heroine();
    // Tests are spread over frames by id. With period 3, a maw of id 7 tests only on frames where
    // frameCount % 3 is 1.
    if (!her || Global::getFrameCount() % kTestPeriod != getId() % kTestPeriod)
        return;
    if (!overlaps(her, kBoxOther, kBoxBody))
        return;
    const int32_t herState = her->getState();
    if (herState == kTavessaState_HazardRespawn || herState == kTavessaState_Dead)
        return;
    setState(kStateChewing, false);
    // The direction she holds on entry is kept so chew can tell a new push from the one she came
    // in with.
    her->getStickLaunchDirection(swallowDirection);
    her->setSwallowed(true);
    her->setPosition(getPosition());
}

void Maw::chew()
{
    Tavessa* her = heroine();
    // Nothing happens until the chew timer set on entry has run out.
    if (stateTimer != 0 || !her)
        return;
    Position spit = spitOffset;
    if (!directed())
    {
        // A free maw spits only on a changed push. Say she was swallowed holding right (1, 0):
        // while she keeps holding it, nothing happens. Letting go gives (0, 0), which clears
        // swallowDirection but spits nothing. Pushing right again now differs from (0, 0), so she
        // is spat.
        Position pushed;
        her->getSpitDirection(pushed);
        if (pushed.x == swallowDirection.x && pushed.y == swallowDirection.y)
            spit = {0.0f, 0.0f};
        else
        {
            swallowDirection = {0.0f, 0.0f};
            spit = pushed;
        }
    }
    if (spit.x != 0.0f || spit.y != 0.0f)
        spitReady = 1;
    if (!spitReady)
        return;
    her->spitOut(spitOffset);
    spitReady = 0;
    setState(kStateSpitting, false);
    Snd::VoiceHandle voice = 0;
    Snd::playSound(&voice, "enemy_stomp", 10, 1, 1.0f, 0.0f, -1.0f);
    // This is assigned after setState, so it is the timer value that stands, over any value set on
    // entering the state.
    stateTimer = kAfterSpitTicks;
}

void Maw::tick()
{
    // Nothing below runs on ticks where startActiveTick returns false.
    if (!startActiveTick(true))
        return;
    switch (getState())
    {
    case kStateIdle:
        trySwallow();
        break;
    case kStateChewing:
        chew();
        break;
    case kStateSpitting:
        if (getAnimSequencer().isFinished())
            setState(kStateIdle, false);
        break;
    case kStateHurt:
        if (stateTimer == 0)
            setState(kStateIdle, false);
        break;
    default:
        break;
    }
}
