// The heroine: the one creature the player controls. Her behaviour state is the
// Collidable state (TavessaIds.h names the values), her poses are the animation
// states of "Tavessa.anim", a second sequencer plays the charge overlay and a
// visible on the main layer shows the fireworks of the pirate flare. The Player
// creates her for every room; the world deletes her with its other objects.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/Core/Process.h"
#include "engine/render/Anim.h"
#include "engine/render/AnimVisible.h"
#include "game/player/TavessaIds.h"
#include "game/sound/AudioPort.h"
#include "game/sound/Snd.h"
#include "game/world/AnimSequencer.h"
#include "game/world/Heroine.h"
#include "game/world/HitInfo.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

class Player;
class World;
struct ProjectileParams;

namespace Zentrel::Text
{
class TextSheet;
}

class Tavessa : public Heroine
{
public:
    static constexpr const char* kAnimFile = "Tavessa.anim";
    static constexpr const char* kChargeAnimFile = "Tavessa_Charge.anim";
    static constexpr const char* kFireworksAnimFile = "Fireworks.anim";
    static constexpr const char* kFootstepSheet = "FootStepSoundInfo.text";
    static constexpr int32_t kNoTreasure = 57;
    static constexpr float kPixel = 0.0625f;
    static constexpr uint32_t kFootstepCount = 12;
    // The talks a special pickup starts once shown, by its kind (setSpecialPickup): a
    // heart squid, the lamp, a cursed bat's cloud and a heart container.
    static constexpr std::array<const char*, 4> kSpecialPickupTalks = {"gotHeartSquid", "gotMagicLamp",
                                                                       "gotMagicCloud", "gotHeartContainer"};

    // Frame event ids of her animation states.
    enum AnimEvent : uint32_t
    {
        kEventPistolShot = 0,
        kEventCannonBall = 1,
        kEventItemDisplay = 2,
        kEventHatLift = 3,
        kEventSurface = 4,
        kEventSwimStroke = 5,
        kEventHatSound = 6,
        kEventChargeRun = 7,
        kEventFootstep = 9,
        kEventCrawl = 10,
        kEventBathDrip = 11,
        kEventBathSplash = 12,
        kEventTubTrap = 13,
        kEventFlare = 14,
        kEventRopeSlide = 15,
        kEventGetupVoice = 16,
    };

    // The tunables read from "Global.cfg" (pixel quantities already in tiles).
    struct Tunables
    {
        float FlyCheatVel = 0.0f;
        float Gravity = 0.0f;
        float StickDuck = 0.0f;
        float StickWalk = 0.0f;
        float StickRun = 0.0f;
        uint16_t IdleHurt = 4;
        float WalkSpeed = 0.0f;
        float RunSpeed = 0.0f;
        float DashSpeed = 0.0f;
        float DashTriggerDistInPixels = 0.0f;
        float CrawlSpeed = 0.0f;
        float JumpVelocity = 0.0f;
        float JumpTransitionVelocity = 0.0f;
        uint8_t AnalogJumpMinTicks = 0;
        uint8_t AnalogJumpMaxTicks = 0;
        float AnalogJumpBoostVelocity = 0.0f;
        float MaxFallVelocity = 0.0f;
        float SlowFall_Gravity = 0.0f;
        float SlowFall_MaxFallVelocity = 0.0f;
        float SlowFall_OverspeedDecel = 0.0f;
        float SlowFall_InitialBump = 0.0f;
        float SlowFall_MaxRisingVel = 0.0f;
        float BackDashVelocity = 0.0f;
        float BackDashDeceleration = 0.0f;
        float BackDashTargetVelocity = 0.0f;
    };

    // Builds her at the position on the plane (the room's main layer) for the
    // Player that owns her (null in tests).
    Tavessa(Plane* plane, Player* owner, Position position);
    // The same without an owner, for rooms built by hand.
    Tavessa(World& world, Plane* plane, float x, float y);
    ~Tavessa() override;

    // ---- Overrides of the entity chain ----
    void setFacing(float f) override;
    void updateState() override;
    bool moveAndCollide() override;
    HitInfo& getAttack(HitInfo& out, Collidable* victim) override;
    void takeDamage(HitInfo& hit) override;
    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override;
    void onAttackLanded(HitInfo hit, int32_t result, Collidable* victim) override;
    // The entry actions of the state just entered (state entry).
    void InitState() override;
    // The actions a behaviour state allows on entry (0 outside 0..51).
    static uint32_t getEntryActionMask(int32_t state);
    void onDeathTile() override;
    void updateWater() override;
    void updateHazardTiles() override;
    void updateQuicksand() override;

    // ---- Per frame ----
    // Her own step after her drawable, sequencer and collidable steps: the common
    // frame steps, her state's block, the common transitions and the tail.
    void tick();

    // ---- Construction helpers ----
    void readTunables();
    // Re-reads every upgrade field from the current save slot's upgrade word.
    void refreshUpgrades();
    // Story flags 51/52 and 71/76 select the "N_" and "G_" clips.
    void refreshClipVariants();

    // ---- Animation (sequencer delegates) ----
    void animStateFactory(AnimSequencer* sequencer, int32_t animState);
    int32_t remapState(int32_t current, int32_t requested);
    void onAnimEvent(uint32_t id, uint32_t argument);
    void chargeAnimStateFactory(AnimSequencer* sequencer, int32_t state);

    // ---- Queries ----
    void getBodyCenter(Position& out);
    bool isDownThrusting() const;
    // The run-time charge state of the charged run.
    static constexpr uint8_t kChargeStateChargedRun = 3;
    bool isInChargedRun() const;
    uint8_t getMagicCount() const;
    bool isInteractPressed() override;
    bool canReceiveItem() const;
    bool isStaggered() const { return state == kTavessaState_Stagger; }
    bool isWallBonking() const { return state == kTavessaState_WallBonk; }
    // Her dash is the wall bonk's state: what only a dash sets off asks this.
    bool isDashing() const { return isWallBonking(); }
    Object* getRidingObject() const { return ridingObject; }
    void getLaunchVelocity(Position& out) const { out = launchVelocity; }
    uint16_t getWhipLevel() const;
    uint8_t getFreezeFrames() const { return freezeFrames; }
    // The hit-stop: one frame less, when any are left (the room loop calls it).
    void countDownFreeze()
    {
        if (freezeFrames != 0)
            --freezeFrames;
    }
    void stopVoice() override;
    // Her body box touches or passes the camera's left or right edge.
    bool isAtCameraEdge();
    bool canUseFlare();
    // v times her facing sign; 0 for 0.
    float alongFacing(float v) const;
    const Tunables& getTunables() const { return tunables; }
    Player* getOwner() const { return owner; }
    // The 12 footstep sound names of this level (Normal, Alt, Soft, Slippery x 3).
    const std::string& getFootstepName(uint32_t index) const { return footstepNames[index % kFootstepCount]; }

    // ---- Input and the common transitions (TavessaInput.cpp) ----
    // The eleven counters of a frame of input history: 1 in the frame a button is
    // pressed, above 1 while held, 0 in the frame it is released, below 0 after.
    enum InputWord : int32_t
    {
        kInputDown = 0,
        kInputJump = 1,
        kInputAttack = 2,
        kInputShoot = 3,
        kInputUp = 4,
        kInputHat = 5,
        kInputScimitar = 6,
        kInputScimitar2 = 7,
        kInputShootNoUp = 8,
        kInputLamp = 9,
        kInputUp2 = 10,
        kInputWordCount = 11,
    };
    static constexpr int32_t kInputHistoryFrames = 30;
    // Once per frame from the Player, before the World update.
    void setInput(Position move, bool jump, bool attack, bool hat, bool scimitar, bool shoot, bool lamp);
    void updateInputWord(bool down, int16_t* word);
    // A counter of the newest frame of input history.
    int16_t input(InputWord word) const;
    // The same counter framesBack frames earlier (0: the newest frame).
    int16_t inputBack(InputWord word, int32_t framesBack) const;
    // True when the state changed or a queued state was entered.
    bool applyCommonTransitions();
    void steerAndFace(bool turn);
    float getStickDirection() const;
    float getStickRunVelocity() const;
    void resetRunSpeed();
    bool canStandUp();
    bool isCrawlGapAhead();
    bool isHeadBlocked();
    bool isFrontBlocked();
    bool isStateChangePending() const;

    // ---- The per-frame update (TavessaTick.cpp) ----
    // Trims the action mask to the abilities she owns.
    void syncAbilities();
    // How a state's block ends its frame: normally (the common transitions and the
    // tail run), skipping the common transitions (queue cancelled, tail runs), or
    // returning at once (neither runs).
    enum class BlockEnd : uint8_t
    {
        Normal,
        SkipTransitions,
        Return,
    };
    BlockEnd runStateBlock();
    // The attack-boost pulse of a frame: red with green and blue 255 down to 63 and
    // back every 48 frames.
    static uint32_t attackBoostColour(uint32_t frame);
    // The common frame steps and the tail around the block.
    void updateAttackBoostTint();
    void updatePowerUpCompanions();
    void updateChargeCancel();
    void updateClipVariantsAndMusic();
    void leaveWhipImage();
    void runTickTail();
    // The parameters of a pistol shot of the shot level (outside 1..3: level 0) and
    // of a cannon ball.
    static const ProjectileParams& shotParams(uint8_t level);
    static const ProjectileParams& cannonBallParams();

    // ---- Ground states (TavessaGroundStates.cpp) ----
    BlockEnd updateIdleState();
    BlockEnd updateRunState();
    BlockEnd updateLandState();
    BlockEnd updateDuckState();
    BlockEnd updateCrawlState();
    BlockEnd updateBackdashState();
    BlockEnd updateHeavyKickState();
    BlockEnd updateIceSlideState();
    BlockEnd updateWallBonkState();
    // The jump action is allowed while she stands on the ground.
    void allowJumpOnGround();
    // On a belt: steering against her motion leaves a small push the other way,
    // else push adds to her velocity.
    void pushAlongConveyor(float push, float stick);
    // Shooting from a crouch: the press (or the latch), room to stand, the pistol
    // ready and equipped, no clip variant.
    bool canDrawPistolLow();
    // Jump pressed while low: through a one-way floor when she stands on one, else
    // a jump when canJump; the queued state is dropped either way.
    void dropOrJump(bool canJump);

    // ---- Air states (TavessaAirStates.cpp) ----
    BlockEnd updateJumpState();
    BlockEnd updateFallState();
    BlockEnd updateJumpToTwirlState();
    BlockEnd updateTwirlState();
    // The rope re-grab lock counts down; once run out, it is lifted.
    void countDownRopeGrace();
    // In water she swims, in quicksand she stands; true when either state was set.
    bool leaveAirForWaterOrSand();

    // ---- Swimming and climbing (TavessaSwimClimb.cpp) ----
    BlockEnd updateSwimState();
    BlockEnd updateRopeState();
    // The climbing pose: false (the pose asked for) until it shows, then true, the
    // climb frame moving on every third frame; climbSound is set at frame 7.
    bool stepRopeClimb(bool& climbSound);
    // Up on the stick climbs, down slides, neither ends a slide: the distance moved
    // up (negative sliding).
    float climbByStick(bool& climbSound);
    // Climbing out of the room or into it on a rope (the first two rope modes).
    void updateRopeExit(bool upward, bool& climbSound);
    // Hanging from the climbable object she rides; when it has gone she falls.
    void followClimbedObject(bool& climbSound);

    // ---- Attack states (TavessaAttackStates.cpp) ----
    BlockEnd updateWhipState();
    BlockEnd updateJumpWhipState();
    BlockEnd updateDuckWhipState();
    BlockEnd updatePistolState();
    BlockEnd updateJumpPistolState();
    BlockEnd updateDownThrustState();
    BlockEnd updateLampState();
    // waterEntryY of a down thrust not yet in water.
    static constexpr float kNoWaterEntryY = -999.0f;
    // The impact timer and the whip repeat of every whip frame.
    void allowWhipRepeat();

    // ---- Charge, attacks and trails (TavessaAttack.cpp) ----
    void updateCharge();
    void startChargedRun(bool fromCharge);
    void updateChargedRunEffects();
    void leaveTrailImage();
    void spawnLandingDust();
    void spawnImpactEffect(Collidable* victim);

    // ---- Room transitions (TavessaTransitions.cpp) ----
    void enterDoor(uint8_t rectIndex, uint8_t door, const char* level, uint8_t flag);
    void exitWalking(uint8_t rectIndex, uint8_t door, const char* level, bool leftward);
    void exitVertically(uint8_t rectIndex, uint8_t door, const char* level, bool upward);
    void teleportPlayer(uint8_t rectIndex, uint8_t door, const char* level);
    void arriveThroughDoor();
    void arriveWalking(bool fromLeftFlag);
    void arriveVertically(bool flag);
    void arriveOnRope(bool up);
    bool isInRoomTransition() const;
    // Carried through a way out of the room that ends in the warp by itself (running,
    // swimming, falling or rising out, the rope out), or in on a rope: she may pass
    // below the map's bottom row or through deep water on the way, which is no fall
    // and no dive.
    bool isPassingThroughExit() const;
    bool canTakeExit() const;
    bool isInAirborneAnim() const;
    // Stores the exit target of a departure; false (nothing stored) without a level
    // name or with one too long for exitTargetLevel.
    bool recordExit(uint8_t rectIndex, uint8_t door, const char* level);

    // ---- Room entry and exit states (TavessaRoomStates.cpp) ----
    BlockEnd updateEnterStandState();
    BlockEnd updateEnterRunState();
    BlockEnd updateEnterUpState();
    BlockEnd updateEnterDownState();
    BlockEnd updateExitDoorState();
    BlockEnd updateExitRunState();
    BlockEnd updateExitDownState();
    BlockEnd updateExitUpState();
    // Asks the World to warp to the recorded exit target (its door included).
    void requestExitWarp();
    // The end of every walk-out: stopped, untinted, the warp to the recorded exit.
    void warpToExit();
    // No ground half a tile ahead on her facing side (slopes count as ground).
    bool isLedgeAhead();

    // ---- Damage, death, respawn and terrain (TavessaDamage.cpp) ----
    // The backpack slot of an emergency potion, -1 for none.
    int32_t findEmergencyPotionSlot();
    void useEmergencyPotion(int32_t slot);
    void touchDeadlyHazard();
    void startFalling();
    void applyPendingPitDamage();
    void restartAfterFall(bool survive);
    void spawnDeathBurst(uint32_t loops);
    void snapToLadder();
    // "Tavessa_DeathPitDamage": what a pit costs, and the health at which it kills.
    static uint8_t getDeathPitDamage();

    // ---- Damage and death states (TavessaDamageStates.cpp) ----
    BlockEnd updateHurtState();
    BlockEnd updateDeadState();
    BlockEnd updatePitFallState();
    BlockEnd updateHazardDeathState();
    BlockEnd updateHazardRespawnState();
    BlockEnd updateStaggerState();
    BlockEnd updateKnockdownState();
    BlockEnd updateRecoverState();
    // The fade-out, the restart and the fade-in of PitFall and HazardRespawn.
    void runRespawnSequence();

    // ---- Item, hold and launch states (TavessaItemStates.cpp) ----
    BlockEnd updateHiddenState();
    BlockEnd updateLaunchedState();
    BlockEnd updateItemGetState();
    BlockEnd updateHeldState();
    BlockEnd updateRestoreState();
    BlockEnd updateDrinkState();
    BlockEnd updateEatState();

    // ---- Commands ----
    void setHealth(uint8_t hp);
    void collectSmallMagic(bool allowVoice);
    void addMagicCount() {}
    void startFreeze() { freezeFrames = 20; }
    void enterCage(Object* newCage);
    void setHeld(bool held, uint8_t side);
    void setStaggered(bool on);
    void launch(float vx, float vy);
    void getStickLaunchDirection(Position& out);
    void hideInside(bool on);
    // A maw's view of hiding and launching: swallowed she hides inside it, the
    // direction she pushes meanwhile is her launch velocity, and spat out she launches
    // (a zero vector keeps the direction she pushed).
    void setSwallowed(bool on) { hideInside(on); }
    void spitOut(Position direction) { launch(direction.x, direction.y); }
    void getSpitDirection(Position& out) const { getLaunchVelocity(out); }
    void restoreCollision();
    void showTreasureGet();
    bool startRestore();
    bool startDrink();
    bool startEat();
    void setTreasureToDisplay(int32_t itemId);
    int32_t getTreasureToDisplay() const { return m_TreasureToDisplay; }
    void setSpecialPickup(uint8_t kind);
    void setSupported(bool on) { platformContactSeen = on ? 1 : 0; }
    void setRidingObject(Object* object);
    void setClimbingObject(uint8_t on) { climbingObject = on; }
    void setRidingOffsetFrozen(uint8_t on) { ridingOffsetFrozen = on; }
    void clearRidingOffset() { ridingOffset = 0.0f; }
    // A climbable object (a rope platform) is in her reach: its climbing state.
    void setRopeInReach(bool on) { setClimbingObject(on ? 1 : 0); }
    // Her height on the climbed object stays while she climbs.
    void setRopeHeightLocked(bool on) { setRidingOffsetFrozen(on ? 1 : 0); }
    // Her height on the climbed object is taken again when she next rides it.
    void clearRideHeight() { clearRidingOffset(); }
    void setWhipLevel(uint16_t level) { whipLevel = level; }
    void setWhipPowerLevel(uint16_t level) { whipPowerLevel = level; }
    void setShotLevel(uint8_t level) { shotLevel = level; }
    void cancelIdleFidget();
    // The long idle and the three time-out poses.
    static bool isIdleFidget(int32_t animState);
    void onResumeFromPause();
    void requestCameraSnap();
    // Plays clip n of "Fireworks.anim" on the fireworks visible.
    void setFireworksClip(uint32_t clip);

    // ---- Fields (in this order after the Creature part) ----
    uint8_t thrustHitTicks = 0;
    uint8_t doorHold = 0;
    // A boss door stands in her room.
    uint8_t bossDoor = 0;
    uint8_t keepDepth = 0;
    uint8_t skipNextShot = 0;

private:
    Zentrel::Process::Node tickNode;
    Player* owner = nullptr;

public:
    float stickX = 0.0f;
    float stickY = 0.0f;
    int16_t inputHistory[30][11];
    int32_t inputIndex = 0;
    uint32_t actionMask = 0;
    int32_t queuedState = -1;
    AnimSequencer chargeSequencer;
    float runSpeed = 0.0f;
    float backdashVelocityX = 0.0f;
    float chargeRampValue = 0.0f;
    uint16_t chargeRampTicks = 101;
    uint8_t airJumpsLeft = 0;
    uint8_t airJumpsMax = 0;
    uint8_t cannonUpgraded = 0;
    uint8_t keepMusicOnDeath = 0;
    uint8_t deathStarted = 0;
    uint8_t exitRectIndex = 0;
    uint8_t exitTargetDoor = 0;
    char exitTargetLevel[32] = {};
    uint8_t pitTimers[2] = {0, 0};
    uint8_t onRopeLatch = 0;
    uint16_t whipRepeatTicks[4] = {19, 16, 13, 10};
    uint16_t whipLevel = 0;
    uint16_t whipPowerLevel = 0;
    uint8_t shotLevel = 0;
    uint8_t upgradeA = 0;
    uint8_t backdashUnlocked = 0;
    uint8_t upgradeB = 0;
    uint8_t heavyKickUnlocked = 0;
    uint16_t deathTicks = 0;
    Tunables tunables;
    int32_t footstepStep = 0;
    int16_t backDashMinTicks = 0;
    int16_t backDashMaxTicks = 0;
    uint8_t backdashCooldown = 0;
    uint8_t backdashTimeout = 0;
    uint16_t idleFidgetTicks = 0;
    uint16_t staggerPresses = 0;
    uint8_t swimStrokeTicks = 0;
    uint8_t onFinalLab = 0;
    uint8_t bounced = 0;
    uint8_t bouncePending = 0;
    float fallDistance = 0.0f;
    float thrustStartY = 0.0f;
    float waterEntryY = -999.0f;
    Position knockdownSource;
    uint8_t fallCountdown = 0;
    uint16_t trailTicks = 0;
    uint8_t thrustBubbleTicks = 0;
    // Checked alive before every use: the world may delete them at any frame.
    Object* cage = nullptr;
    Drawable* pistolShot = nullptr;
    uint8_t bubbleShieldSpawned = 0;
    uint8_t pikeBallsSpawned = 0;
    Zentrel::IntrusivePtr<Zentrel::Text::TextSheet> footstepSheet;
    std::array<std::string, kFootstepCount> footstepNames;
    // Loaded through the sound manager, released with her.
    std::array<AudioPort::Wave*, kFootstepCount> footstepWaves{};
    Position launchVelocity;
    Position launchLanding;
    uint8_t launchDelay = 0;
    uint8_t freezeFrames = 0;
    uint8_t freezeBase = 20;
    uint8_t freezeMin = 0;
    uint8_t turned = 0;
    uint16_t ropeGraceTicks = 0;
    uint8_t ropeGraceA = 0;
    uint8_t ropeGraceB = 0;
    uint8_t pistolCooldown = 0;
    uint8_t jumpVoiceCooldown = 0;
    uint8_t landVoiceCooldown = 0;
    uint8_t pistolVoiceCooldown = 0;
    uint8_t attackVoiceCooldown = 0;
    uint8_t useNClips = 0;
    uint8_t musicLatch = 0;
    uint8_t useGClips = 0;
    uint8_t hatCooldown = 0;
    uint8_t specialPickup = 0;
    int32_t m_TreasureToDisplay = kNoTreasure;
    // Checked alive before every use.
    Object* itemGetObjects[2] = {nullptr, nullptr};
    char pendingConversation[32] = {};
    uint8_t jingleStarted = 0;
    char displayClipName[64] = {};
    int32_t savedMusic = -1;
    int32_t ropeClimbFrame = 0;
    uint8_t healedOnSpawn = 0;
    uint16_t jingleTicks = 0;
    uint8_t climbOutUp = 0;
    uint8_t climbOutDown = 0;
    uint8_t arrivedOnRope = 0;
    uint8_t heldTicks = 0;
    uint8_t iceSlideDecay = 20;
    uint8_t iceSlideTurnDelay = 5;
    uint8_t doorFlag = 0;
    uint8_t climbingObject = 0;
    // Checked alive before every use.
    Object* ridingObject = nullptr;
    float ridingOffset = 0.0f;
    uint8_t ridingOffsetFrozen = 0;
    Position climbDirection;
    float boostScale = 0.0f;
    float exitHeight = 0.0f;
    uint8_t sliding = 0;
    uint8_t platformContactSeen = 0;
    uint8_t runEntryTicks = 0;
    uint8_t attackLatch = 0;
    uint8_t shootLatch = 0;
    int32_t carriedWhipTicks = 0;
    // Frames in which a button press does not act (3 after the pause menu).
    uint8_t inputCooldown = 0;
    int32_t bonkPhase = 0;
    int32_t bonkDelay = 0;
    float waterSurfaceOffset = 0.0f;
    uint8_t lavaDeath = 0;
    Snd::VoiceHandle lampSound = 0;
    Snd::VoiceHandle voice = 0;
    Zentrel::IntrusivePtr<Zentrel::Render::Anim> fireworksAnim;
    Zentrel::Render::AnimVisible fireworks;
    uint8_t danceWithoutLamp = 0;
    uint8_t trailActive = 0;
    uint8_t onFinalIsland = 0;
    // The fireworks clip playing: its frames and the ticks it has played.
    uint32_t fireworksFirst = 0;
    uint32_t fireworksEnd = 0;
    uint32_t fireworksTicks = 0;
    // The anim of the charge overlay.
    Zentrel::IntrusivePtr<Zentrel::Render::Anim> chargeAnim;
    // Set by the Player in a frame in which the interact input is pressed.
    uint8_t interactPressed = 0;

private:
    // Construction steps after the Creature part.
    void construct();
    void loadFootsteps();
    void readLevelNames();
    void updateRememberedDeaths();
    void firstSpawnSetup();
    // Plays a voice clip as her voice (the previous one stopped first).
    void playVoice(const char* baseName, int32_t variants);
    // The clip of a state with story variants (null: no such variant); gFirst
    // tests the "G_" flag before the "N_" one.
    const char* pickClip(const char* plain, const char* nClip, const char* gClip, bool gFirst) const;
    // Segments of her own anim: a whole clip, frames first..last, or from a frame on.
    void addClip(AnimSequencer* sequencer, const char* clip, float speed, int32_t loops);
    void addFrames(AnimSequencer* sequencer, const char* clip, int32_t first, int32_t last, float speed,
                   int32_t loops);
    void addFromFrame(AnimSequencer* sequencer, const char* clip, int32_t first, float speed, int32_t loops);
    // Footstep events at these frames of the segment added last.
    void addFootsteps(AnimSequencer* sequencer, std::initializer_list<int32_t> frames, float speed);
    void addRunSegments(AnimSequencer* sequencer);
    void addWhipSegments(AnimSequencer* sequencer, const char* plain, const char* gClip);
    // Idle, IdleHurt below the hurt threshold, IdleFull at full health.
    int32_t healthIdle() const;
    void playFootstep();
    // The tile code under her feet (then under her body box's left and right edges).
    int32_t footstepSurface();
    // 0..2, never the variant played last.
    int32_t nextFootstepVariant();
    // The attack record handed to the item shown over her head.
    static const HitInfo& itemDisplayAttack();
    // The idle fidgets: a long idle when the countdown runs out, back to the idle
    // when a fidget has finished.
    void updateIdleFidget();
    // Moves the fireworks clip on by a frame every four ticks, at her position.
    void stepFireworks();
    void fireShot();
    void fireCannonBall();
    void showItemDisplay();
    void splashOnSurface();
};
