// A gate or door that behaves as a character (entity type 199): the heroine talks to
// it, its script asks whether to use the key, and the yes answer opens it. The royal
// gate (kind 16) swings open at once with a slam; the spooky gate (36) and the prison
// door (89) slide open under a reveal jingle that fades the room music out and back.
// Opening takes the key treasure and unlocks the door's id in the save slot; a door
// whose story flag is set is made open.
#pragma once

#include "engine/Audio/Audio.h"
#include "engine/Core/Process.h"
#include "game/npc/GenericNpc.h"

#include <cstdint>

class NPCDoor : public GenericNpc
{
  public:
    static constexpr uint8_t kRoyalGate = 16;
    static constexpr uint8_t kSpookyGate = 36;
    static constexpr uint8_t kPrisonDoor = 89;
    static constexpr int32_t kAnimOpen = 7;
    static constexpr int32_t kAnimOpening = 8;
    static constexpr uint8_t kShakeFrames = 10;

    // What each kind uses.
    struct Kind
    {
        uint8_t kind;
        const char* key;
        int32_t treasure;
        int32_t storyFlag;
        float depth;
    };
    // The kind's entry, or null for another kind.
    static const Kind* findKind(uint8_t kind);

    NPCDoor(Plane* plane, Position position, AutoStart* record);
    ~NPCDoor() override;

    void update();
    static void registerCreator();

    // ---- Fields ----
    bool alreadyOpen = false;
    const char* key = nullptr;
    uint8_t doorKind = 0;
    uint8_t doorId = 0;
    bool answered = false;
    uint8_t gateShakeFrames = 0;
    bool opening = false;
    bool revealStarted = false;
    bool musicRestored = false;
    bool slideSoundPlayed = false;
    Zentrel::Audio::VoiceHandle revealSound = 0;
    int32_t musicBeforeReveal = -1;

  private:
    bool isSliding() const { return doorKind == kSpookyGate || doorKind == kPrisonDoor; }
    // Takes the key treasure when she holds it, with its message or silently.
    void takeKey(bool announce);
    void startOpening();
    void moveOpening();
    void playReveal();

    const Kind* m_kind = nullptr;
    Zentrel::Process::Node m_node;
};
