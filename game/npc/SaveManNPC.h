// The save point character (entity type 6, NPC 100). Its script asks whether to save;
// the class watches the conversation the room's manager shows: the yes answer saves
// once per conversation and starts a glow of three emitters with their hums, the
// complete conversation plays the success sound, the no answer ends the routine. The
// save's write runs on after the answer: the complete conversation, which says the
// journey is written down, waits for it, and never comes when the store refuses it
// (the save flow tells the player instead). It shows its own talk glyph near the
// heroine, and after a completed save the World refuses a new talk with it for 150
// frames (getTalkWait).
#pragma once

#include "engine/Audio/Audio.h"
#include "engine/Core/Process.h"
#include "game/npc/GenericNpc.h"

#include <cstdint>

class ControllerButton;
class ConversationManager;
class MagicEmitter;

class SaveManNPC : public GenericNpc
{
  public:
    static constexpr uint16_t kTalkLockFrames = 150;
    static constexpr float kPromptRadiusSq = 9.0f;
    static constexpr float kPromptDelay = 0.1f;
    static constexpr uint16_t kEffectStopFrames = 20;

    SaveManNPC(Plane* plane, Position position, AutoStart* record);
    ~SaveManNPC() override;

    uint16_t getTalkWait() const override { return talkLock; }

    // The room's save point index from the World's level name (44 for none).
    void findSavePoint();
    void update();

    static void registerCreator();
    // The seconds of the last frame; the application's measure unless a test sets it.
    static float (*frameSeconds)();

    // ---- Fields ----
    uint16_t talkLock = 0;
    bool saveStarted = false;
    const char* questionKey = "saveManTest";
    const char* yesKey = "saveYes";
    const char* completeKey = "saveManComplete";
    const char* noKey = "saveNo";
    int32_t savePointIndex = 0;
    MagicEmitter* energyEmitter = nullptr;
    MagicEmitter* electricEmitter = nullptr;
    MagicEmitter* sparkleEmitter = nullptr;
    Zentrel::Audio::VoiceHandle humLow = 0;
    Zentrel::Audio::VoiceHandle humHigh = 0;
    uint16_t yesFrames = 0;
    uint16_t effectFrames = 0;
    bool completeSoundPlayed = false;
    bool effectShown = false;
    bool completeSeen = false;
    bool endRoutineRequested = false;
    bool effectRunning = false;
    ControllerButton* talkPrompt = nullptr;
    float promptTimer = 0.0f;
    // The write of this conversation's save still runs, or the store refused it.
    bool writeRunning = false;
    bool writeFailed = false;
    // The yes conversation's line has come up (the next one may wait for the write).
    bool yesLineShown = false;
    // This NPC holds the room's conversation between two lines.
    bool holdingTalk = false;

  private:
    void updatePromptGlyph(bool keyEmpty);
    void runEffect();
    void save();
    void onYes();
    // Follows the save's write and holds the conversation while it decides what the
    // next line may say.
    void followWrite(ConversationManager* manager, const char* key);
    // An emitter of the glow on the NPC's plane at its position.
    MagicEmitter* makeEmitter(uint8_t kind, float spreadX, uint16_t interval, uint16_t life, float gravity,
                              uint8_t startAlpha, uint8_t maxAlpha, uint8_t motion, float spin, int16_t duration,
                              uint32_t colour);
    // Gives a live emitter the remaining life and forgets it.
    void endEmitter(MagicEmitter*& emitter, int16_t life);

    Zentrel::Process::Node m_node;
};
