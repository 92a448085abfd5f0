// The final boss's second form: a huge many-part figure drawn over the arena, made by
// the first form's transformation or placed in a room. Its one hurt box follows its
// head, whose three sprites (idle, attacking, dizzy) stand in for the figure's own head
// pieces while it fights. It can only be beaten while its pillars stand, twice; then its
// final phase is ended by Finishball hits alone. It grows out of the dark after the
// transformation, and its defeat is a run of explosions that whitens the screen.
#pragma once

#include "engine/Core/Process.h"
#include "engine/render/AnimVisible.h"
#include "game/app/Tween.h"
#include "game/bosses/BossDeathSequence.h"
#include "game/bosses/MultiAnimBoss.h"
#include "game/sound/Snd.h"
#include "game/effects/Projectile.h"

#include <array>
#include <cstdint>

class AnimCollision;
class GenericNpc;
class GloamlordPillar;
class GloamlordPistol;
class GloamlordSword;
class Hud;
class MagicEmitter;

class GloamlordBig : public MultiAnimBoss, public BossDeathSequence
{
public:
    static constexpr int16_t kEntityType = kEntityType_GloamlordBig;
    static constexpr const char* kNodeFile = "GloamlordBig.bmanm";
    static constexpr const char* kAnimFile = "GloamlordBig.anim";
    static constexpr const char* kCollisionFile = "GloamlordBig.kxab";
    static constexpr const char* kFinishballAnimFile = "GloamlordFinishball.anim";
    static constexpr const char* kFinishballCollisionFile = "GloamlordFinishball.kxab";
    static constexpr const char* kDizzyHeadFile = "DizzyHead.anim";
    static constexpr const char* kIdleHeadFile = "IdleHead.anim";
    static constexpr const char* kAttackHeadFile = "AttackHead.anim";
    static constexpr size_t kNodeCount = 22;
    static constexpr size_t kSequenceCount = 10;
    static const std::array<int32_t, kNodeCount> kNodeLayers;
    static const std::array<float, kNodeCount> kNodeDrawParams;
    static const std::array<const char*, kSequenceCount> kSequences;
    static constexpr int16_t kHitPoints = 1000;
    static constexpr uint16_t kScriptNpcId = 500;
    static constexpr int32_t kBattleMusic = 34;
    static constexpr int32_t kRingCountdown = 200;
    static constexpr int32_t kHeadFrameTicks = 5;
    static constexpr int32_t kDizzyFrames = 8;
    static constexpr int32_t kIdleFrames = 16;
    static constexpr int32_t kAttackFrames = 4;
    static constexpr float kGrowthStep = 0.003f;
    static constexpr float kStartScale = 0.25f;
    static constexpr int32_t kTintTicks = 100;
    // The attacker type whose hits shake it only briefly in the final phase.
    static constexpr int32_t kBriefShakeAttacker = 179;
    // The attack cycle: cannon shots and balls a side (phase 1 one more), the ticks
    // between balls, the sword row and the carousel's firing cycles.
    static constexpr int32_t kShots = 3;
    static constexpr int32_t kBallGap = 30;
    static constexpr size_t kSwordCount = 8;
    static constexpr float kSwordSpacing = 3.2f;
    static constexpr float kSwordGap = 2.8f;
    static constexpr int32_t kSwordsAfter = 60;
    static constexpr int32_t kSlideTicks = 200;
    static constexpr size_t kPistolCount = 4;
    static constexpr int32_t kPistolPasses = 4;
    static constexpr int32_t kFiringCycles = 8;
    static constexpr int32_t kCycleSteps = 20;

    enum State : int32_t
    {
        kStateResume = 0,
        kStateCannonVolley = 14,
        kStateSwordRain = 15,
        kStatePistolCarousel = 16,
        kStatePillarPhase = 17,
        kStateDarkMagicScene = 18,
        kStateFinishballPhase = 19,
        kStateRingBurst = 20,
        kStateFinishballHit = 21,
    };

    // The damaged files raise naming the file: a body file of fewer than 22 nodes or
    // without one of the ten sequences, a body box file without box 2 in frame 2, a
    // Finishball box file without box 1 in frame 0.
    GloamlordBig(Plane* plane, float x, float y, AutoStart* spawnRecord, GenericNpc* npc);
    // Lets go of the held flash.
    ~GloamlordBig() override;

    static void registerCreator();

    // Box 2 only, frame 2's hurt box of the body moved to the head point; every other
    // box is the empty Rect.
    void getCollisionBox(Rect& out, uint32_t box) override;
    void getLocalCollisionBox(Rect& out, uint32_t box) override;
    void takeDamage(HitInfo& hit) override;
    // Only while the pillars stand: the body flinches.
    void onHurt(HitInfo hit) override;
    void InitState() override;
    void playHitSound(bool) override {}
    const char* getNextLevel() override { return "OUTRO_BOSS2"; }
    const char* getRushNextLevel() override { return nullptr; }
    const char* getTitleKey() override { return "GloamlordBig"; }
    void onBattleStart() override;
    void onDefeated() override;

    // One step of the explosions: the final one whitens the screen and heals her, the
    // mid-fight one runs 400 + 201 ticks and never fades. True once over.
    bool runDefeatSequence(bool final);
    // Where its shots leave: the head, a little left and up.
    Position getMuzzlePoint() const;
    void setFinishballScale(float scale);
    // Shows the head piece of the state: one of the three sprites, or the figure's own.
    void updateHeads();
    // The script NPC while it lives; forgotten once gone.
    GenericNpc* getScriptNpc();
    GloamlordPillar* getPillar(int32_t index) const;

    Zentrel::Render::AnimVisible& getDizzyHead() { return dizzyHead; }
    Zentrel::Render::AnimVisible& getIdleHead() { return idleHead; }
    Zentrel::Render::AnimVisible& getAttackHead() { return attackHead; }
    int32_t getDizzyFrame() const { return dizzyFrame; }
    int32_t getIdleFrame() const { return idleFrame; }
    int32_t getAttackFrame() const { return attackFrame; }
    bool isPlaced() const { return placed; }

    Hud* hud = nullptr;
    float finishballScale = 0.0f;
    int32_t hits = 0;
    int32_t shakeTimer = 0;
    int32_t ringCountdown = kRingCountdown;
    uint8_t dizzy = 0;
    int32_t phase = 0;
    int32_t introStep = 0;
    int32_t introCounter = 0;
    uint8_t attackFlag = 0;
    int32_t counter = 0;
    int32_t step = 0;
    int32_t timer = 0;
    int32_t outroStep = 0;
    int32_t blinkCounter = 0;
    float wobbleAngle = 0.0f;
    float bodyScale = kStartScale;
    Tween tween;
    Position tweenFrom;
    Position tweenTo;
    Position headPoint;
    uint8_t pillarLayout = 1;
    uint8_t getHitFlag = 0;
    uint8_t liftStarted = 0;
    uint8_t finalDefeat = 0;
    uint8_t defeated = 0;
    uint8_t championGranted = 0;
    // The sword row, left to right, and its gap among the nine places.
    std::array<GloamlordSword*, kSwordCount> swords{};
    int32_t gapIndex = 0;
    int32_t slideTarget = 0;
    std::array<GloamlordPistol*, kPistolCount> pistols{};
    int32_t pistolFireDelay = 0;
    int32_t pistolStep = 0;
    float pistolSpinAngle = 0.0f;
    float pistolSpinSpeed = 0.0f;

    // The pillar phase's puppet shots and length, and the dark-magic scene's clouds,
    // lift and hold.
    static constexpr int32_t kPuppetEvery = 150;
    static constexpr int32_t kLastPuppetBefore = 900;
    static constexpr int32_t kPillarTicks = 1000;
    static constexpr int32_t kReleaseWait = 200;
    static constexpr int32_t kCloudCount = 10;
    static constexpr int32_t kCloudGap = 30;
    static constexpr int32_t kHoldTicks = 210;
    static constexpr float kLiftStep = 1.0f / 32.0f;
    static constexpr float kLiftHeight = 5.0f;
    static constexpr uint16_t kFreedNpcId = 501;
    // The sparkles on the heroine while they last; forgotten once gone.
    MagicEmitter* getSparkles();
    // Sparkles converging on the heroine, unless some are already there.
    void attachHeroineSparkles();
    Snd::VoiceHandle cloudVoice = 0;

    // The sword or pistol of that entry while it lives; a gone one's entry is cleared.
    GloamlordSword* getSword(int32_t index);
    GloamlordPistol* getPistol(int32_t index);
    // Eight swords with shuffled start delays, left to right from marker 0, a narrower
    // space at gapIndex among the nine places.
    void placeSwordRow();

    // The final phase: four Finishball hits end the fight; from the first on, a ring
    // of bullets answers every 200 ticks of aiming.
    static constexpr int32_t kFinishballHits = 4;
    static constexpr int32_t kRingBullets = 12;
    static constexpr int32_t kImpactPuffs = 24;
    static constexpr uint16_t kFinalSceneNpcId = 82;
    // The ring's bullets: the fireball a little faster, in the ring's own attacker type.
    static const ProjectileParams kRingShot;
    // The body fades away in three stages, leaving the head pieces 1 and 2; true once
    // every other node is gone. fadeInBody brings it back the other way round.
    bool fadeOutBody();
    bool fadeInBody();
    // A ring of 24 smoke puffs around the Finishball, sized by its scale.
    void spawnImpactSmoke();
    // The one-time scene of the final phase in the dark; true from its last step on.
    bool runFinalScene();
    Zentrel::Render::AnimVisible& getFinishballSprite() { return finishballSprite; }
    Zentrel::Render::AnimVisible& getFinishballGlow() { return finishballGlow; }

    float finishballFallStep = 0.0f;
    int32_t bodyFadeStage = 0;
    uint8_t finalSceneDone = 0;
    int32_t finalSceneStep = 0;
    int32_t finalSceneCounter = 0;
    Position impactPoint;
    Position savedHeroinePosition;
    Position savedCameraPosition;
    std::array<float, 4> orbitAngles{};
    int32_t orbitPattern = 0;

protected:
    void tick();

    void onDeathStart() override { removeFromHitList(); }
    void onDeathExplosion() override;
    // At the final flash: the heroine healed and standing.
    void onWhiteFlash() override;
    void onHideBody() override;

private:
    // The pillars, the reticle pictures, the finishball and head views, and the
    // script's figure of a boss the level placed.
    void makeParts(Plane* plane, float x, float y);
    // Takes away the pillars and the figure made so far.
    void removeParts();
    Position marker(int32_t index) const;
    void playSound(const char* name, int32_t priority, float pan = 0.0f, float pitch = -1.0f);
    // From where it stands to the point, over the seconds with the easing.
    void startTween(Position to, float seconds, uint32_t easing);
    // One tick of the tween, the boss or the given point moved to it; true once done.
    bool followTween(Position* moved = nullptr);
    void cannonVolley();
    void sendBall(bool fromLeft, int32_t shots);
    void swordRain();
    void chooseSlide();
    void pistolCarousel();
    void firePistols();
    void throwPistol(int32_t index);
    void dismissPistol(int32_t index);
    void spinPistols();
    void pillarPhase();
    void darkMagicScene();
    void makeMagicCloud();
    void shake();
    void stepHeadFrames();
    void finishballPhase();
    void flyFigureEight();
    // Where the heroine stands on the screen, in pixels from the camera, a tile up.
    Position heroineOnScreen() const;
    Position cameraPosition() const;
    void followReticle();
    void dropFinishball();
    void fallFinishball();
    void missFall();
    void strike();
    void ringBurst();
    void finishballHit();
    // The heroine and the camera at the point while the final scene plays.
    void holdSceneView(Position at, float heroineAlpha);

    Zentrel::Process::Node fightNode;
    GenericNpc* npc = nullptr;
    bool placed = false;
    float dizzyTurn = 0.0f;
    std::array<GloamlordPillar*, 3> pillars{};
    MagicEmitter* sparkles = nullptr;
    Zentrel::IntrusivePtr<Zentrel::Render::Anim> finishballAnim;
    Zentrel::Render::AnimVisible finishballSprite;
    Zentrel::Render::AnimVisible finishballGlow;
    AnimCollision* finishballCollision = nullptr;
    Zentrel::IntrusivePtr<Zentrel::Render::Anim> dizzyHeadAnim;
    Zentrel::Render::AnimVisible dizzyHead;
    int32_t dizzyTick = 0;
    int32_t dizzyFrame = 0;
    Zentrel::IntrusivePtr<Zentrel::Render::Anim> idleHeadAnim;
    Zentrel::Render::AnimVisible idleHead;
    int32_t idleTick = 0;
    int32_t idleFrame = 0;
    Zentrel::IntrusivePtr<Zentrel::Render::Anim> attackHeadAnim;
    Zentrel::Render::AnimVisible attackHead;
    int32_t attackTick = 0;
    int32_t attackFrame = 0;
};

// The rectangle scaled about its centre; the empty Rect stays empty.
Rect scaleRectAboutCentre(const Rect& rect, float scale);
