/*
 * Drives the story-dependent decorations. The constructor reads kind and a plane-move flag from
 * the record, and startKind picks the depth and first anim state for that kind, possibly hiding or
 * moving the prop. A per-update tick dispatches on kind to blink heads, puff fog, fade runes in or
 * drop a boiler. Heads switch kind between shut and open together with the anim, so tick follows
 * the new look. Hammer anims raise a frame event that plays the hammering loop, and two class-wide
 * voice handles keep only the louder of the last two starts playing.
 */
#include "game/props/ScriptProp.h"

#include "engine/Core/Exception.h"
#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/entity/EntityServices.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <algorithm>
#include <array>

namespace
{

constexpr float kSpeed = 0.25f;
constexpr int32_t kPerkUpPriority = 5;
constexpr int32_t kRunesPriority = 15;
constexpr int32_t kHammerPriority = 5;
constexpr float kHammerPitchSpread = 0.25f;
// Read in falling order, these alternate: the head opens at 194, shuts at 134, opens at 128, and
// so on until it last opens at 8.
constexpr std::array<uint8_t, 5> kOpenAt = {194, 128, 63, 28, 8};
constexpr std::array<uint8_t, 4> kShutAt = {134, 70, 35, 15};
// The fog: seven puffs in a row at fixed places of the level, every eighth frame.
constexpr uint32_t kFogEvery = 8;
constexpr int kFogPuffs = 7;
constexpr float kFogLeft = 11.5f;
constexpr float kFogY = 27.0f;
constexpr float kFogRise = 1.5625f;

struct KindStart
{
    int32_t anim;
    float depth;
};

// Gives the depth and first anim state per kind; kinds with no case, such as kKindStatueHead, get
// the shut head at 5849.
KindStart startOf(uint8_t kind)
{
    switch (kind)
    {
    case ScriptProp::kKindHeadShut:
    case ScriptProp::kKindHeadOpen: return {ScriptProp::kAnimHeadShut, 5941.0f};
    case ScriptProp::kKindFogSlab: return {ScriptProp::kAnimSlab, 503.0f};
    case ScriptProp::kKindRuneSlab: return {ScriptProp::kAnimRuneSlab, 504.0f};
    case ScriptProp::kKindBoiler: return {ScriptProp::kAnimBoiler, 5848.0f};
    case ScriptProp::kKindFallingBoiler: return {ScriptProp::kAnimBoilerBroken, 5849.0f};
    case ScriptProp::kKindHammer1: return {ScriptProp::kAnimHammer1, 5848.0f};
    case ScriptProp::kKindHammer2: return {ScriptProp::kAnimHammer2, 5848.0f};
    case ScriptProp::kKindHammer3: return {ScriptProp::kAnimHammer3, 5848.0f};
    case ScriptProp::kKindWrench: return {ScriptProp::kAnimWrench, 3998.0f};
    default: return {ScriptProp::kAnimHeadShut, 5849.0f};
    }
}

template <size_t N>
bool isOneOf(uint8_t value, const std::array<uint8_t, N>& values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

} // namespace

// Class-wide, so every hammering prop compares against the same kept voice.
Snd::VoiceHandle ScriptProp::keptHammerVoice = 0;
Snd::VoiceHandle ScriptProp::newHammerVoice = 0;

ScriptProp::ScriptProp(Plane* plane, float x, float y, AutoStart* record)
    : Drawable(plane, {x, y}, record, 0, 1.0f),
      m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&ScriptProp::tick>(this))
{
    setEntityType(kEntityType);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&ScriptProp::animStateFactory>(this),
             AnimSequencer::EventHandler::bind<&ScriptProp::onAnimEvent>(this));
    // Without a record the prop stays kind 0, a shut head, and never moves plane.
    if (record)
    {
        kind = record->p0;
        movesToPlane = record->p1;
    }
    counter = 0;
    startKind();
}

ScriptProp::~ScriptProp() = default;

void ScriptProp::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new ScriptProp(spawn.plane, spawn.position.x, spawn.position.y, &spawn.record);
    });
}

void ScriptProp::startKind()
{
    const KindStart start = startOf(kind);
    setDepth(start.depth);
    World& world = *getWorld();
    switch (kind)
    {
    case kKindHeadShut:
    case kKindHeadOpen:
        if (SaveData::storyFlag(kFlagAwake))
            show(kKindHeadOpen, kAnimHeadOpen);
        else
            getAnimSequencer().requestState(start.anim, 0);
        // Starts the blink timer between 5 and 15 ticks; returning skips the shared requestState
        // below, since the head's state is already set.
        counter = uint8_t(Zentrel::randomIntRange(5, 15));
        return;
    case kKindRuneSlab:
        // Runes stay invisible until flag 44; tickRuneSlab then fades them in.
        if (!SaveData::storyFlag(kFlagRunes))
            setAlpha(0.0f);
        break;
    case kKindFallingBoiler:
        counter = kBoilerWait;
        break;
    case kKindHammer1:
    case kKindHammer2:
    case kKindHammer3:
        // A nonzero record p1 moves the hammer to plane 10. Outside the flag 127–130 window it
        // stays invisible and returns before any anim state is requested.
        if (movesToPlane)
            moveToPlane(world.getPlane(kHammerPlane));
        if (!SaveData::storyFlag(kFlagHammersStart) || SaveData::storyFlag(kFlagHammersEnd))
        {
            setAlpha(0.0f);
            return;
        }
        break;
    case kKindWrench:
        // Moves only when plane 14 exists in this world.
        if (Plane* back = world.getPlane(kWrenchPlane))
            moveToPlane(back);
        break;
    default:
        break;
    }
    getAnimSequencer().requestState(start.anim, 0);
}

void ScriptProp::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    Zentrel::Render::Anim* anim = getAnim();
    switch (state)
    {
    case kAnimHeadShut:
        sequencer->addSegment(AnimSegment::frameRange(anim, "LummoxHead", 0, 1, kSpeed, -1), 0);
        return;
    case kAnimHeadOpen:
        sequencer->addSegment(AnimSegment::frameRange(anim, "LummoxHead_Open", 0, 1, kSpeed, -1), 0);
        return;
    case kAnimSlab: sequencer->addSegment(AnimSegment(anim, "StoneSlab", kSpeed, -1), 0); return;
    case kAnimRuneSlab: sequencer->addSegment(AnimSegment(anim, "StoneSlabRunes", kSpeed, -1), 0); return;
    case kAnimBoiler: sequencer->addSegment(AnimSegment(anim, "Boiler", kSpeed, -1), 0); return;
    case kAnimBoilerWires: sequencer->addSegment(AnimSegment(anim, "BoilerWires", kSpeed, -1), 0); return;
    case kAnimBoilerBroken: sequencer->addSegment(AnimSegment(anim, "BoilerBroken", kSpeed, -1), 0); return;
    case kAnimMortar: sequencer->addSegment(AnimSegment(anim, "cannonMortar", kSpeed, -1), 0); return;
    case kAnimHammer1:
        sequencer->addSegment(AnimSegment(anim, "Hammer1", kSpeed, -1), 0);
        // Frame 4 of Hammer1 (frame 16 of the others) raises kHammerEvent, which onAnimEvent turns
        // into hammer().
        sequencer->addFrameEvent(4, kHammerEvent, 0);
        return;
    case kAnimHammer2:
    case kAnimHammer3:
        sequencer->addSegment(AnimSegment(anim, state == kAnimHammer2 ? "Hammer2" : "Hammer3", kSpeed, -1), 0);
        sequencer->addFrameEvent(16, kHammerEvent, 0);
        return;
    case kAnimWrench: sequencer->addSegment(AnimSegment(anim, "Wrench", kSpeed, -1), 0); return;
    default: Zentrel::fatalf("ScriptProp::animStateFactory() - can't create state %u", uint32_t(state));
    }
}

void ScriptProp::show(uint8_t newKind, int32_t animState)
{
    kind = newKind;
    getAnimSequencer().requestState(animState, 0);
}

void ScriptProp::tick()
{
    // Boilers, hammers, the wrench and the statue head have no per-tick rule; hammers act only
    // through anim events.
    switch (kind)
    {
    case kKindHeadShut: tickHeadShut(); break;
    case kKindHeadOpen: tickHeadOpen(); break;
    case kKindFogSlab: tickFogSlab(); break;
    case kKindRuneSlab: tickRuneSlab(); break;
    case kKindFallingBoiler: tickFallingBoiler(); break;
    default: break;
    }
}

void ScriptProp::tickHeadShut()
{
    // A countdown match takes precedence over the flag and plays the perk-up sound at the head;
    // the local voice handle is dropped.
    if (isOneOf(Global::getFrameCountdown(), kOpenAt))
    {
        show(kKindHeadOpen, kAnimHeadOpen);
        Snd::VoiceHandle voice = 0;
        Snd::playSoundAt(&voice, getPosition().x, getPosition().y, kPerkUpSound, kPerkUpPriority, 1, 1.0f, -1.0f);
        return;
    }
    if (!SaveData::storyFlag(kFlagAwake))
        return;
    // When awake the head blinks on its own. Opening arms a 30–150 tick open spell that
    // tickHeadOpen counts down, and shutting arms a 5–20 tick shut spell counted down here.
    if (counter == 0)
    {
        show(kKindHeadOpen, kAnimHeadOpen);
        counter = uint8_t(Zentrel::randomIntRange(30, 150));
    }
    else
        --counter;
}

void ScriptProp::tickHeadOpen()
{
    if (isOneOf(Global::getFrameCountdown(), kShutAt))
    {
        show(kKindHeadShut, kAnimHeadShut);
        return;
    }
    if (!SaveData::storyFlag(kFlagAwake))
        return;
    if (counter == 0)
    {
        show(kKindHeadShut, kAnimHeadShut);
        counter = uint8_t(Zentrel::randomIntRange(5, 20));
    }
    else
        --counter;
}

void ScriptProp::tickFogSlab()
{
    // Puffs only while awake and on frame counts divisible by 8 (0, 8, 16 …); the seven puffs sit
    // at x 11.5 to 17.5, y 27, wherever the slab stands.
    if (!SaveData::storyFlag(kFlagAwake) || Global::getFrameCount() % kFogEvery != 0)
        return;
    for (int i = 0; i < kFogPuffs; ++i)
        EntityServices::get().makeGenericParticles(getPlane(), kFogLeft + float(i), kFogY, 0.5f, 0.5f, 0.0f, kFogRise,
                                                   2, kFogTexture, 2, 0.5f, 501.0f);
}

void ScriptProp::tickRuneSlab()
{
    const float alpha = getAlpha();
    // Alpha 0 means the runes are still hidden. A nonzero countdown reveals them with a sound at
    // alpha 0.01, and each later tick adds 0.1: 0.01, 0.11 … 0.91, then capped at 1.0.
    if (alpha == 0.0f)
    {
        if (Global::getFrameCountdown() != 0)
        {
            Snd::VoiceHandle voice = 0;
            Snd::playSound(&voice, kRunesSound, kRunesPriority, 1, 1.0f, 0.0f, -1.0f);
            setAlpha(0.01f);
        }
    }
    else if (alpha < 1.0f)
        setAlpha(std::min(alpha + kRuneFadeStep, 1.0f));
}

void ScriptProp::tickFallingBoiler()
{
    // Counts the 45-tick wait. On the tick it hits zero the boiler gets vertical speed −0.125, and
    // from then on it is killed once off screen.
    if (counter > 0)
    {
        --counter;
        if (counter == 0)
            setVelocityY(-kBoilerFallSpeed);
        return;
    }
    if (!isOnScreen())
        kill();
}

void ScriptProp::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    if (id == kHammerEvent)
        hammer();
}

void ScriptProp::hammer()
{
    // Pitch varies between 0.75 and 1.25 per strike.
    const float pitch = 1.0f + Zentrel::randomFloatRange(-kHammerPitchSpread, kHammerPitchSpread);
    Snd::playSoundAtObjectWithPitch(&newHammerVoice, *this, kHammerSound, pitch, kHammerPriority, 1, 1.0f);
    if (!Snd::exists())
        return;
    AudioPort& audio = Snd::audio();
    bool newStopped = false;
    // If another voice is kept and still playing, the quieter one is stopped. New 0.4 against kept
    // 0.7 stops the new one; on equal volume the kept one stops.
    if (newHammerVoice != keptHammerVoice && audio.isVoicePlaying(&keptHammerVoice))
    {
        if (audio.getVoiceVolume(&newHammerVoice) < audio.getVoiceVolume(&keptHammerVoice))
        {
            audio.stopVoice(&newHammerVoice);
            newStopped = true;
        }
        else
            audio.stopVoice(&keptHammerVoice);
    }
    // The surviving new voice becomes the kept one for every prop.
    if (!newStopped)
        keptHammerVoice = newHammerVoice;
}
