// The placeable scripted NPC of the level files (entity type 4) and the base of the
// NPC kinds. A routine's custom-action step hands it an action id: an instant action
// takes effect and ends the custom action at once; a lasting one raises its running
// flag and is served frame by frame by customUpdate until the scene ends it.
#pragma once

#include "game/npc/NPC.h"

#include <array>
#include <cstdint>
#include <string>

class DungeonCollidable;

class GenericNpc : public NPC
{
  public:
    static constexpr int kLinkCount = 8;
    // The highest action id with a table entry.
    static constexpr uint8_t kLastAction = 147;

    // With a record, its NPC id (p0, else p3); without one, the fallback id.
    GenericNpc(Plane* plane, Position position, AutoStart* record, uint16_t fallbackId);
    ~GenericNpc() override;

    void customAction(uint8_t id) override;
    void customUpdate() override;
    void onLinkDestroyed(Object* link) override { forgetLinked(link); }
    // The index (0 to 7) of the entry of linked that held the object and now is null;
    // 8 when it was not linked.
    uint32_t forgetLinked(const Object* link);

    static void registerCreator();

    // ---- Fields ----
    Zentrel::Audio::VoiceHandle effectVoice = 0;
    Object* spawnA = nullptr;
    Object* spawnB = nullptr;
    Object* spawnC = nullptr;
    Object* spawnD = nullptr;
    Object* spawnE = nullptr;
    Object* spawnF = nullptr;
    Creature* creatureA = nullptr;
    std::array<DungeonCollidable*, kLinkCount> linked{};
    Object* spawnG = nullptr;
    Object* spawnH = nullptr;
    Object* spawnI = nullptr;
    uint16_t counter = 0;
    uint8_t subCounter = 0;
    float workValue = 0.0f;
    bool running18 = false;
    bool running21 = false;
    bool running32 = false;
    bool running24 = false;
    bool running5 = false;
    bool running6 = false;
    bool running7 = false;
    bool running26 = false;
    bool running8 = false;
    bool running101 = false;
    bool running102 = false;
    bool running105 = false;
    bool running106 = false;
    bool running107 = false;
    bool running108 = false;
    bool running109 = false;
    bool running115 = false;
    bool running118 = false;
    bool running3 = false;
    bool running33 = false;
    bool running132 = false;
    bool running133 = false;
    bool running130 = false;
    bool running144 = false;
    bool running140 = false;
    bool running100 = false;
    bool running137 = false;
    bool running138 = false;
    // The auxiliary flags of single behaviours.
    bool twinklesSpawned = false;
    bool blastDone = false;
    bool boatFadeStarted = false;
    bool fixFadeStarted = false;
    bool slideDone = false;
    bool ambushHold = false;
    bool batLanded = false;
    bool ambushFadeStarted = false;
    bool ambushFadeDone = false;
    bool foundJinglePlayed = false;
    // Action 100 keeps the World's conversation manager here.
    void* spawnJ = nullptr;
    Position savedPoint;
    uint16_t placementWord = 0;
    // 0xRRGGBB colour of the running behaviour.
    uint32_t tintColour = 0xFFFFFF;
    int32_t phase = 0;
    int32_t actionMusic = 0;
    Zentrel::Audio::VoiceHandle cueVoice = 0;

    // The island milestone of the level data file's name: the first of "ST", "IW",
    // "IS", "ID", "IB", "II" it contains; -1 for none.
    static int32_t milestoneOf(const std::string& dataFileName);
    // The level that actions 22 and 23 warp to from the level data file, with the
    // rectangle index; null for a level without a fixed warp.
    static const char* warpTarget(uint8_t id, const std::string& dataFileName, uint8_t& rectIndex);
    // The puzzle shuffle: slots with no held piece get a placed piece 1 to 4, and
    // every slot a held piece that differs from its placed one.
    static void shufflePuzzle();

  private:
    // ---- The behaviours of the running flags, one frame each; true ends the frame ----
    bool screenClearEnds();
    bool heartCeremony();
    bool animChain();
    bool walkOff();
    bool fadeToCredits();
    bool miningWarp();
    bool guardEscort();
    bool spiritRises();
    bool revealJingle();
    bool countdownEnded();
    bool partnerDrawnIn();
    bool friendsFollow();
    bool whiteout();
    bool tankProcession();
    bool floatToMarker();
    bool carriedToMarker();
    bool mortarStrike();
    bool cannonShot();
    bool coinTradeReward();
    bool boatArrival();
    bool countdownSignal();
    bool gallopWarp();
    bool fixing();
    bool hamLure();
    bool itemPoseEnds();
    bool batAmbush();
    bool holdCountdown();
    bool ghostWaves();
    // A one-shot effect of the anim on this NPC's plane, turned to its facing.
    void effectAt(const char* animFile, float clipSpeed, float x, float y);
    // The live summon in the slot (forgotten when the world lost it), or null.
    Drawable* liveDrawable(Object*& slot) const;

    // An action that takes effect at once; the caller ends the custom action.
    void runInstantAction(uint8_t id);
    // Starts a lasting action; false when the id has none.
    bool startLastingAction(uint8_t id);
    // Two smoke emitters on the plane at level markers 1 and 2.
    void addMarkerSmoke(Plane* plane, bool withDepth);
    // A scripted figure of the anim's clip at the point, owned by nobody.
    Object* summon(const char* animFile, const char* clip, float x, float y, float speed);
};
