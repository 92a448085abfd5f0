// The base of every scripted character of a room. Its NPC id (the placement record's
// first parameter byte, else its first parameter word) names its script "%d.kxnb" and
// keys its built-in behaviours; the script's routines are chosen by the story flags,
// items and magic of the current save slot, and its extra data names the animation,
// the talk box, the prompt and the custom animation states. Its state word says what
// it is doing: the busy states count as a cutscene of the World while the NPC is in
// them. It offers itself to the World as a talk target and shows a controller prompt.
#pragma once

#include "engine/Audio/Audio.h"
#include "engine/Core/Process.h"
#include "game/entity/TalkTarget.h"
#include "game/npc/NPC_Routine.h"
#include "game/npc/NpcScript.h"
#include "game/world/Creature.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ControllerButton;
class EffectPlayer;
class Tavessa;

class NPC : public Creature, public TalkTarget
{
  public:
    // The NPC states; bit n of kBusyMask says whether state n is busy.
    enum NpcState : int32_t
    {
        kStateConstructed = 0,
        kStateRefused = 1,
        kStateIdle = 2,
        kStateRunning = 3,
        kStateConversation = 4,
        kStateCustomAction = 5,
        kStateCustomActionFree = 6,
        kStateWait = 7,
        kStateWaitDespawnable = 8,
        kStateWaitGround = 9,
        kStateWalk = 10,
        kStateHeroineWalk = 11,
        kStateLeap = 12,
        kStateFadeIn = 13,
        kStateFadeOut = 14,
        kStateWaitHits = 15,
        kStateTurnToTalk = 16,
        kStateMoveChildren = 17,
        kStateHeroineAnims = 18,
        kStateFly = 19,
        kStatePlaneUp = 20,
        kStatePlaneDown = 21,
        kStateCameraPan = 22,
        kStateParked = 23,
    };
    static constexpr uint32_t kBusyMask = 0x7E66B8;
    static bool isBusyState(int32_t state)
    {
        return state >= 0 && state < 32 && ((kBusyMask >> state) & 1u) != 0;
    }

    // Animation states every NPC shares; 7 and up are the script's custom entries.
    enum AnimState : int32_t
    {
        kAnimIdle = 0,
        kAnimDie = 1,
        kAnimWalk = 4,
        kAnimLeap = 5,
        kAnimTurn = 6,
        kAnimFirstCustom = 7,
    };

    static constexpr float kDefaultTalkRangeX = 3.0f;
    static constexpr float kDefaultTalkRangeY = 0.5f;
    static constexpr int kChildCapacity = 8;
    static constexpr int kQueuedActionCapacity = 32;
    static constexpr uint8_t kPromptBlinkMode = 0;
    static constexpr uint8_t kPromptGlyph = 17;

    struct Child
    {
        uint8_t tag = 0;
        Object* object = nullptr;
    };

    NPC(Plane* plane, Position position, AutoStart* record);
    ~NPC() override;

    // ---- Operations the subclasses may replace ----
    virtual void customAction(uint8_t id) { (void)id; }
    virtual void customUpdate() {}
    virtual bool allowSpawn(uint8_t data0)
    {
        (void)data0;
        return true;
    }
    virtual void showAreaName(uint8_t index) { (void)index; }
    virtual void onCustomAnimEvent(uint32_t event, uint32_t value) { (void)event, (void)value; }
    virtual int32_t remapAnimState(AnimSequencer* sequencer, int32_t state)
    {
        (void)sequencer;
        return state;
    }
    virtual bool createCustomAnimState(AnimSequencer* sequencer, int32_t state)
    {
        (void)sequencer, (void)state;
        return false;
    }

    // NPCs take no damage; a hit only counts down hitsLeft.
    void takeDamage(HitInfo& hit) override { (void)hit; }
    void onHurt(HitInfo hit) override;

    // ---- TalkTarget ----
    Object& getTalkObject() override { return *this; }
    uint16_t getTalkMode() const override { return npcId; }
    uint16_t getTalkWait() const override { return 0; }
    float getTalkX() const override { return getPosition().x; }
    void beginTalk() override;
    void updatePrompt() override;

    // ---- Loading ----
    // The script file's name (cut to 31 characters).
    void setDataName(const char* name);
    const char* getDataName() const { return dataName; }
    // The script of its NPC id, "%d.kxnb", read with load().
    void loadScriptOfId();
    // Reads the script and the animation, then starts the routine selection chooses.
    void load();
    // Loads the animation with the NPC's state factory, remap and event handler once,
    // and enters animation state 0 at once; nothing for an empty name.
    void loadAnims(const char* name);
    // loadAnims, then the NPC parks in state 23.
    void loadAnimsParked(const char* name);
    // The routines of the script; the file is read whole and released.
    void loadRoutines();
    // The extra data: the animation, the talk box, the prompt offsets, the flags and
    // the custom animation table.
    void LoadExtraData_Int();

    // ---- The state word ----
    // Raises the World's cutscene counter when the NPC enters the busy states.
    void setNpcState(int32_t state);
    int32_t getNpcState() const { return npcState; }
    int32_t getPreviousNpcState() const { return previousNpcState; }
    uint16_t getNpcId() const { return npcId; }

    // ---- Routines ----
    NPC_Routine* selectRoutine();
    bool routineTriggersHold(NPC_Routine* routine);
    void restoreProgress();
    bool isRoutinePast(NPC_Routine* routine);
    // Every routine isRoutinePast finds played, in file order, in one pass.
    std::vector<NPC_Routine*> pastRoutines();
    void markRoutineDone();
    // Applies the set-up steps of the routine at once.
    void applyStartSteps(NPC_Routine* routine);
    NPC_Routine* getFirstRoutine() const { return firstRoutine; }
    NPC_Routine* getLastRoutine() const { return lastRoutine; }

    // ---- Steps ----
    void clearCurrentStep();
    NPC_Step* findConversationStep(NPC_Routine* routine) const;
    bool isAtConversationStep() const;
    bool isAtStep83() const;
    static bool hasEarlierStep7(const NPC_Step* step);
    static bool hasEarlierStep35(const NPC_Step* step);
    bool hasAutoTalkBefore(const NPC_Routine* routine, const NPC_Step* conversationStep) const;
    // Ends a custom action: the next queued action, or back to the routine.
    void endCustomAction();
    // The custom action running is one a past routine left behind, replayed as the
    // NPC loads (replayPastRoutines).
    bool isReplayingPastAction() const { return queuedActionCount != 0 && queuedActionStarted; }

    // ---- The step interpreter ----
    // Runs the current step of the current routine; false when the routine had run
    // out (the routine end rule applied).
    bool TriggerAction();
    // Runs the current step of the outside-action routine; false when it has none.
    bool TriggerOutsideAction();
    // The custom actions and positions that past routines leave behind, once.
    void replayPastRoutines();
    void applyPastRoutine(NPC_Routine* routine);
    // The wander's edge test: a wall or a drop half a tile ahead.
    bool isBlockedAhead();

    // ---- Talking ----
    static bool isItemQuestConversation(const char* key);
    // Whether the conversation key is an answer the NPCs act on; heads is set for a
    // key containing "_Heads", cleared for one containing only "_Tails".
    static bool isAnswerKey(const char* key, int32_t lineIndex, bool& heads);
    // The coin toss of NPCs 61, 62 and 63 for the answer in answerHeads.
    void tossCoin();
    // What the NPC does, by its id, once an answer was given and the talk is over.
    void actOnAnswer();

    // ---- The prompt ----
    void placePrompt();
    ControllerButton* getPrompt() const { return prompt; }

    // Back to talking: state 2 when the current step is a conversation step and a
    // conversation was held in this talk, else 3.
    void backToTalking();

    // The index 0 to 54 of the music track of that name, or -1.
    static int32_t findMusicIndex(const char* name);

    // ---- Animation (the sequencer's delegates) ----
    int32_t remapAnimStateHook(int32_t current, int32_t requested);
    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);
    const std::vector<NpcCustomAnim>& getCustomAnims() const { return customAnims; }

    NPC* getNextNpc() const { return nextNpc; }
    NPC* getPreviousNpc() const { return previousNpc; }
    // The first NPC of the world's list, or null.
    static NPC* firstNpcOf(const World& world);
    // The first NPC of the world with the id, or null.
    static NPC* findNpc(const World& world, uint16_t id);

    // ---- Fields ----
    uint16_t stepTimer = 0;
    bool facesHeroine = false;
    bool showPrompt = false;
    bool noTurnAnim = false;
    float talkRangeX = kDefaultTalkRangeX;
    float talkRangeY = kDefaultTalkRangeY;
    float promptOffsetX = 0.0f;
    float promptOffsetY = 0.0f;
    bool endsWithConversation = true;
    bool keepStepMusic = false;
    bool stopMusicAfter = false;
    bool quakeActive = false;
    bool cloudSwapPending = false;
    bool cloudSwapped = false;
    NPC_Routine* currentRoutine = nullptr;
    NPC_Routine* appliedRoutine = nullptr;
    NPC_Routine* chainedRoutine = nullptr;
    std::unique_ptr<NPC_Routine> outsideRoutine;
    NPC_Step* pendingConversation = nullptr;
    std::array<int32_t, 4> animQueue{-1, -1, -1, -1};
    int32_t npcState = kStateConstructed;
    int32_t previousNpcState = kStateConstructed;
    float talkRadiusSq = 0.0f;
    // The routine the NPC last started by itself, and whether it has come round to its
    // start again since: while she stays within the radius it waits for the interact
    // button rather than starting by itself again, so a routine that ends where it
    // began never holds her. Leaving the radius clears both. Compared, never read.
    const NPC_Routine* autoStartedRoutine = nullptr;
    bool autoStartSpent = false;
    int16_t targetX = 0;
    int16_t targetY = 0;
    uint8_t planeFadeIndex = 0;
    uint8_t planeFadeStep = 0;
    uint8_t planeFadeLimit = 0;
    float moveSpeed = 0.0f;
    float diePitch = 1.2f;
    bool wandering = false;
    float wanderRange = 0.0f;
    float wanderJitter = 0.0f;
    float wanderOriginX = 0.0f;
    uint8_t wanderPause = 0;
    bool wanderTurning = false;
    bool heroineMustMove = false;
    bool startAfterFade = false;
    bool leapLaunched = false;
    bool pastRoutinesReplayed = false;
    bool queuedActionStarted = false;
    uint32_t queuedActionCount = 0;
    std::array<uint32_t, kQueuedActionCapacity> queuedActions{};
    bool breakBlocksPending = false;
    int32_t breakRadius = 0;
    int32_t shakeFrames = 0;
    float shakeStrength = 0.0f;
    uint8_t shakeAxes = 0;
    uint16_t npcId = 0;
    uint8_t flagOnRemoval = 0;
    int32_t savedMusic = -1;
    bool itemQuestConversation = false;
    bool itemQuestSucceeded = false;
    bool musicChanged = false;
    bool hideLetterboxOnEnd = true;
    bool noLetterbox = false;
    uint8_t hitsLeft = 0;
    bool answerHeads = false;
    bool answerReady = false;
    bool heroineStays = false;
    bool noHeroineTurn = false;
    uint16_t talkPartnerId = 0;
    bool animLoaded = false;
    bool conversationHeld = false;
    bool inCustomAction = false;
    bool heroineWalkStarted = false;
    bool fastHeroineWalk = false;
    bool noCutscene = false;
    bool turning = false;
    bool turnRight = false;
    bool skipTalkPosition = false;
    bool customUpdateEnabled = false;
    bool inEndingLevel = false;
    uint8_t npc76Stage = 0;
    Zentrel::Audio::VoiceHandle pipeVoice = 0;
    std::array<Child, kChildCapacity> children{};
    uint8_t childCount = 0;
    uint8_t childCapacity = kChildCapacity;
    uint8_t movingChildTag = 0;
    Position movingChildTarget;
    EffectPlayer* powerupEffect = nullptr;

  protected:
    // The per-frame step of the NPC.
    void tick();
    // The live object, or null after forgetting a gone one, or one whose address a new
    // object of another kind has taken.
    template <class T> T* live(T*& object) const
    {
        object = dynamic_cast<T*>(aliveObject(object));
        return object;
    }
    // The object when it is one of the world's and not queued for deletion; else null.
    Object* aliveObject(Object* object) const;

  private:
    // ---- The per-frame parts ----
    bool isFrozen();
    void turnTowardHeroine(bool& returned);
    void leaveBusyState();
    void runStateHandler();
    void selectRoutineForIdle();
    void offerTalk();
    // The routine has ended or starts over: note it when the NPC had started it by itself.
    void noteRoutineRestart(const NPC_Routine* routine);
    void wander();
    void walkToTarget();
    void leapToTarget();
    void flyToTarget();
    void moveChildren();
    void fadePlane(bool up);
    void panCamera();
    void updateConversationState();
    void walkHeroine();
    void heroineAnimChain();
    void handleAnswers();
    void updateClouds();
    void blockHeroine();
    // ---- Steps ----
    // The heroine plays the animation state and waits (her current command cleared
    // first when she has any).
    static void playHeroineAnim(Tavessa& heroine, int32_t anim);
    // The heroine's commands end and she is set back to state 0.
    static void heroineBackToIdle(Tavessa& heroine);
    // The scene rect of the step's param takes its name (none for "NONE") and data words.
    void applySceneRectStep(const NPC_Step& step);
    void runStep(const NPC_Step& step, bool outside);
    void startConversationStep(NPC_Step& step);
    bool isFreeSide(float direction) const;
    void spawnShards(const NPC_Step& step);
    // The next empty child entry, or null when all are taken.
    Child* freeChild();
    // Starts the conversation of the pending step at once. After her walk to the talk
    // spot she may stand behind the NPC: then it turns to her unless noHeroineTurn alone
    // holds it; otherwise only facesHeroine or wandering turns it, and never with
    // noHeroineTurn.
    void startPendingConversation(bool afterHeroineWalk = false);
    void turnHeroineToPartner();

    // The conditions of the current save slot, inventory and heroine.
    class GameConditions;
    NpcProgress progressOfRecord(uint16_t& p2, uint16_t& p3, uint16_t& p4);
    // The script's bytes, read once by the first of the two passes.
    const std::vector<uint8_t>& scriptBytes();
    void applyStartStep(const NPC_Step& step);
    void addCustomSegment(AnimSequencer* sequencer, int32_t state);
    void addCustomEvents(AnimSequencer* sequencer, const NpcCustomAnim& entry);
    void addClip(AnimSequencer* sequencer, const char* clip, float speed, int32_t loops);
    bool hasClip(const char* clip) const;
    // The position of a level marker; false for a marker number above 15 or an
    // absent (0, 0) marker.
    bool markerPosition(uint32_t marker, Position& out) const;

    Zentrel::Process::Node tickNode;
    ControllerButton* prompt = nullptr;
    NPC* nextNpc = nullptr;
    NPC* previousNpc = nullptr;
    NPC_Routine* firstRoutine = nullptr;
    NPC_Routine* lastRoutine = nullptr;
    std::vector<std::unique_ptr<NPC_Routine>> routines;
    std::vector<NpcCustomAnim> customAnims;
    char dataName[32] = {};
    std::vector<uint8_t> m_scriptBytes;
    bool m_scriptRead = false;
};
