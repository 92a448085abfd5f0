/*
 * Drives the save point character each frame from a process node that calls update. update reads
 * the key of the room's conversation, redraws the talk glyph and reacts to the yes, no and
 * complete keys. The yes key saves once through save and builds the glow in onYes, while runEffect
 * adds the crackle and sparkles on its own frame count. followWrite polls the store's write and
 * holds the conversation between lines while the write runs, or for good after a refusal.
 * saveStarted and completeSoundPlayed are cleared whenever no conversation runs, so each
 * conversation can save at most once.
 */
#include "game/npc/SaveManNPC.h"

#include "game/app/AppContext.h"
#include "game/app/PlaySave.h"
#include "game/app/SaveBoot.h"
#include "game/app/SaveSlot.h"
#include "game/conversation/ConversationManager.h"
#include "game/effects/ControllerButton.h"
#include "game/effects/MagicEmitter.h"
#include "game/player/Tavessa.h"
#include "game/sound/Snd.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cstring>

namespace
{

// Story flag ids used by save: flag 26 is set only by a save that finds flag 23 already set and
// flag 26 still clear.
constexpr int kFlagSaveSeen = 23;
constexpr int kFlagFirstSave = 26;
constexpr float kPromptRise = 3.2f;
constexpr uint8_t kPromptStyle = 17;
// The effectFrames count at which runEffect adds the electric and sparkle emitters and plays the
// crackle. save sets the count to 0, so this is runEffect's sixth call.
constexpr uint16_t kCrackleFrame = 5;
// The life runEffect gives the energy emitter at kEffectStopFrames. onYes counts the frame that
// save runs in, so its yesFrames reaches 20 one frame before effectFrames does. There it hands all
// three emitters kStopLife and forgets them, so this value matters only when the yes key ended
// earlier.
constexpr int16_t kEnergyAfterEffect = 180;
constexpr int16_t kStopLife = 95;
constexpr int16_t kFlashLife = 150;
// The range passed to every sound placed at the NPC.
constexpr float kSoundRange = 0.25f;

float lastFrameSeconds()
{
    return AppContext::getLastFrameTime();
}

} // namespace

// updatePromptGlyph adds this function's result to promptTimer each frame; tests may point it
// elsewhere.
float (*SaveManNPC::frameSeconds)() = &lastFrameSeconds;

// m_node binds update to the World's process, so update is called each frame from construction on.
SaveManNPC::SaveManNPC(Plane* plane, Position position, AutoStart* record)
    : GenericNpc(plane, position, record, 0),
      m_node(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&SaveManNPC::update>(this))
{
    setEntityType(kEntityType_SaveManNPC);
    findSavePoint();
}

// The hold is released only when this NPC set it. Unbinding the node stops the process from
// calling update on the deleted object.
SaveManNPC::~SaveManNPC()
{
    if (live(talkPrompt)) talkPrompt->kill();
    talkPrompt = nullptr;
    // The World deletes its objects before its conversation manager.
    if (holdingTalk && getWorld()->conversationManager) getWorld()->conversationManager->holdBetweenLines(false);
    m_node.assign(nullptr, {});
}

void SaveManNPC::registerCreator()
{
    registerEntityCreator(kEntityType_SaveManNPC,
                          [](const EntitySpawn& spawn) -> Drawable*
                          { return new SaveManNPC(spawn.plane, spawn.position, &spawn.record); });
}

void SaveManNPC::findSavePoint()
{
    // The level's own name: no file suffix to cut, and no length limit.
    savePointIndex = SavePoint::indexFromName(getWorld()->getLevelName().c_str());
}

// The spreadX argument reaches only the constructor; the field is then reset to 0, and randomLife
// to 0.
MagicEmitter* SaveManNPC::makeEmitter(uint8_t kind, float spreadX, uint16_t interval, uint16_t life,
                                      float gravity, uint8_t startAlpha, uint8_t maxAlpha, uint8_t motion,
                                      float spin, int16_t duration, uint32_t colour)
{
    auto* emitter = new MagicEmitter(getPlane(), getPosition(), spreadX, 1.0f, colour, 0.0f, -1, kind);
    emitter->interval = interval;
    emitter->baseLife = life;
    emitter->randomLife = 0;
    emitter->gravity = gravity;
    emitter->spreadX = 0.0f;
    emitter->startAlpha = startAlpha;
    emitter->maxAlpha = maxAlpha;
    emitter->pattern = motion;
    emitter->spin = spin;
    emitter->duration = duration;
    return emitter;
}

void SaveManNPC::endEmitter(MagicEmitter*& emitter, int16_t life)
{
    if (live(emitter)) emitter->duration = life;
    emitter = nullptr;
}

// Kills the glyph and, when it is still due, rebuilds it every frame. It shows only when no
// conversation key is set, the heroine is within 3 units (squared distance under 9), and
// promptTimer has gathered 0.1 seconds. Leaving the radius or starting a talk resets the timer.
void SaveManNPC::updatePromptGlyph(bool keyEmpty)
{
    if (live(talkPrompt)) talkPrompt->kill();
    talkPrompt = nullptr;

    const Tavessa* heroine = getWorld()->getPlayer();
    bool near = false;
    if (heroine)
    {
        const float dx = heroine->getPosition().x - getPosition().x;
        const float dy = heroine->getPosition().y - getPosition().y;
        near = dx * dx + dy * dy < kPromptRadiusSq;
    }
    if (!keyEmpty || !near)
    {
        promptTimer = 0.0f;
        return;
    }
    promptTimer += frameSeconds();
    if (promptTimer < kPromptDelay) return;
    talkPrompt =
        new ControllerButton(getPlane(), {getPosition().x, getPosition().y + kPromptRise}, 0, kPromptStyle);
    talkPrompt->setDepth(getDepth() + 1.0f);
    talkPrompt->setAlpha(1.0f);
}

// Called each frame while effectRunning is set, with effectFrames counted from the save.
void SaveManNPC::runEffect()
{
    effectShown = true;
    if (effectFrames == kCrackleFrame)
    {
        if (!live(electricEmitter))
            electricEmitter = makeEmitter(2, 2.0f, 6, 512, -0.0003f, 64, 128, MagicEmitter::kSpiral, -0.035f,
                                          kFlashLife, 0xFFFFFF);
        Snd::VoiceHandle crackle = 0;
        Snd::playSoundAtObject(&crackle, *this, "save_env_electric_field", 10, 1, kSoundRange, -1.0f);
        if (!live(sparkleEmitter))
            sparkleEmitter = makeEmitter(7, 2.0f, 2, 512, 0.0f, 120, 200, MagicEmitter::kConverge, 0.0f,
                                         kFlashLife, 0xFFFFFF);
    }
    else if (effectFrames == kEffectStopFrames && live(energyEmitter))
        endEmitter(energyEmitter, kEnergyAfterEffect);
    ++effectFrames;
}

// Stores the save point index as one byte and marks the slot in use, then starts the write.
// writeRunning is true only when the application and the save flow exist and the flow returns
// true. Both frame counters restart here, which restarts the glow timing.
void SaveManNPC::save()
{
    SaveSlot& slot = SaveData::getCurrentSlot();
    if (slot.getStoryFlag(kFlagSaveSeen) && !slot.getStoryFlag(kFlagFirstSave))
        slot.setStoryFlag(kFlagFirstSave, true);
    slot.setU8(SaveSlot::SavePointId, static_cast<uint8_t>(savePointIndex));
    slot.setInUse(true);
    AppContext* app = getWorld()->getApp();
    writeRunning = app && SaveData::g_playSaveFlow && SaveData::g_playSaveFlow(*app, nullptr, false);
    writeFailed = false;
    saveStarted = true;
    effectRunning = true;
    yesFrames = 0;
    effectFrames = 0;
}

// Called each frame the yes key is current. The save runs only on the first such frame of a
// conversation, since saveStarted is cleared only when the conversation stops or finishes. The two
// hums are the same sound at pitches 0.5 and 1.0.
void SaveManNPC::onYes()
{
    getWorld()->conversationManager->setSkippable(false);
    if (!saveStarted) save();
    if (yesFrames == 0 && !live(energyEmitter))
    {
        energyEmitter =
            makeEmitter(5, 3.5f, 10, 200, -0.0003f, 64, 128, MagicEmitter::kRing, 0.035f, -1, 0xFFFFFF);
        Snd::playSoundAtObjectWithPitch(&humLow, *this, "save_env_energy_lowhum", 0.5f, 10, 1, kSoundRange);
        Snd::playSoundAtObjectWithPitch(&humHigh, *this, "save_env_energy_lowhum", 1.0f, 10, 1, kSoundRange);
    }
    else if (yesFrames == kEffectStopFrames)
    {
        endEmitter(energyEmitter, kStopLife);
        endEmitter(electricEmitter, kStopLife);
        endEmitter(sparkleEmitter, kStopLife);
    }
    ++yesFrames;
}

// writeFailed latches only while the conversation runs and is cleared once it stops. The hold goes
// to the manager only when it changes. Example: with the yes line up and the write running, hold
// is true; once pollWrite reports neither running nor failed, hold drops and the next line may
// come.
void SaveManNPC::followWrite(ConversationManager* manager, const char* key)
{
    const bool running = manager && manager->isRunning();
    if (!running)
    {
        yesLineShown = false;
        writeFailed = false;
    }
    else if (std::strcmp(key, yesKey) == 0 && manager->getState() >= ConversationManager::kOpening)
        yesLineShown = true;

    bool refused = false;
    if (writeRunning)
    {
        const SaveData::WriteState write = SaveData::pollWrite();
        writeRunning = write == SaveData::WriteState::Running;
        refused = write == SaveData::WriteState::Failed;
        writeFailed = writeFailed || (refused && running);
    }
    // The yes line shows while the write runs; what comes after it waits for the write,
    // and after a refusal it never comes.
    const bool hold = running && (writeFailed || (writeRunning && yesLineShown));
    if (manager && hold != holdingTalk) manager->holdBetweenLines(hold);
    holdingTalk = hold;
    // The box that tells it stays until the program ends.
    if (refused)
        if (AppContext* app = getWorld()->getApp(); app && SaveData::g_playSaveFailed)
            SaveData::g_playSaveFailed(*app);
}

// Without a manager the key is the empty string: no strcmp below matches it, and the glyph sees no
// conversation.
void SaveManNPC::update()
{
    ConversationManager* manager = getWorld()->conversationManager;
    const char* key = manager ? manager->getConversationKey() : "";

    updatePromptGlyph(key[0] == '\0');
    if (talkLock != 0) --talkLock;

    // Between conversations the electric and sparkle pointers are forgotten without being ended.
    // The 150-frame talk lock starts only after a conversation that both showed the effect and
    // reached the complete key, and only once the NPC is out of its wait state.
    if (!manager || !manager->isRunning())
    {
        electricEmitter = nullptr;
        sparkleEmitter = nullptr;
        saveStarted = false;
        completeSoundPlayed = false;
        if (effectShown && completeSeen && npcState != kStateWait)
        {
            talkLock = kTalkLockFrames;
            effectShown = false;
            completeSeen = false;
        }
    }
    if (effectRunning) runEffect();
    followWrite(manager, key);

    if (manager && manager->isFinished())
    {
        saveStarted = false;
        completeSoundPlayed = false;
    }
    else if (manager)
    {
        if (std::strcmp(key, yesKey) == 0)
            onYes();
        else if (std::strcmp(key, noKey) == 0 && live(energyEmitter))
        {
            energyEmitter->stop();
            energyEmitter = nullptr;
        }
        // Only a save the store has taken is told as done.
        if (std::strcmp(key, completeKey) == 0 && !completeSoundPlayed && !writeRunning && !writeFailed)
        {
            effectRunning = false;
            Snd::playOnce("save_successful", 15);
            completeSoundPlayed = true;
            completeSeen = true;
        }
        // The no answer asks for the routine's end, which waits until the NPC has left its
        // conversation state.
        if (std::strcmp(key, noKey) == 0) endRoutineRequested = true;
    }
    if (endRoutineRequested && npcState != kStateConversation)
    {
        clearCurrentStep();
        endRoutineRequested = false;
    }
}
