// The dragon: a flying boss that swoops across its arena from one side to the other.
// Five stone blocks fall onto the arena's marked spots when the heroine dashes into one
// of its two switches; the tip of the dragon's tail smashes them on its passes, and when
// none stands it breathes fire instead. Its head is its only hurt box: a hit there
// during a swoop knocks it back into a short drift before it rises again.
//
// The dragon has no sprite of its own: a rig of eight body parts (31 anim visibles) is
// posed around its position every frame (the body section of Dagron.cpp: buildBody,
// updateBodyMotion, poseSkeleton). The arena comes from the room's level markers: 0 to
// 4 the block spots from left to right, 5 and 6 the left and right switch spots.
//
// The blocks, the switches and the flamethrower are its parts: it makes them, they
// keep a plain pointer back to it, and its destructor clears those and removes them.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/Core/Process.h"
#include "engine/render/AnimVisible.h"
#include "game/app/Tween.h"
#include "game/bosses/Boss.h"
#include "game/world/HitInfo.h"

#include <array>
#include <cstdint>

class AnimCollision;
class DagronBlock;
class DagronFlamethrower;
class DagronTrigger;

class Dagron : public Boss
{
public:
    static constexpr int16_t kEntityType = kEntityType_Dagron;
    static constexpr uint32_t kDefeatFlag = 130;
    static constexpr int16_t kHitPoints = 400;
    static constexpr int16_t kRageThreshold1 = 268;
    static constexpr int16_t kRageThreshold2 = 132;
    static constexpr float kTriggerDistance = 40.0f;
    // It waits this far above its home until the fight starts.
    static constexpr float kWaitHeight = 20.0f;
    static constexpr size_t kBlockCount = 5;
    static constexpr size_t kMarkerLeftSwitch = 5;
    static constexpr size_t kMarkerRightSwitch = 6;
    static constexpr HitInfo kAttack{120, 2, 1, 1, 0, kEntityType_Dagron, {0.0f, 0.0f}, {0.125f, 0.0f}, 0, 0, -1};

    // The body's anims and the collision table of the main one.
    static constexpr const char* kMainAnim = "Main.anim";
    static constexpr const char* kWingLAnim = "WingL.anim";
    static constexpr const char* kWingRAnim = "WingR.anim";
    static constexpr const char* kBoxFile = "Main.kxab";

    enum State : int32_t
    {
        kStateFightStart = 0,
        kStateHurt = 1,
        kStateDead = 2,
        kStateRise = 14,
        kStateCross = 15,
        // Swoops onto marker 0 (from the right), marker 4 (from the left), marker 2
        // from either side, and the one standing block from either side.
        kStateSwoopLeftEnd = 16,
        kStateSwoopRightEnd = 17,
        kStateSwoopCentreFromRight = 18,
        kStateSwoopCentreFromLeft = 19,
        kStateSwoopBlockFromRight = 20,
        kStateSwoopBlockFromLeft = 21,
    };
    // Turn modes of the body angle.
    enum TurnMode : int32_t
    {
        kTurnFree = 0,
        kTurnFinishing = 1,
        kTurnHeld = 2,
    };
    // Neck modes.
    enum NeckMode : int32_t
    {
        kNeckFollow = 0,
        kNeckRecoilDown = 1,
        kNeckRecoilUp = 2,
        kNeckSettleFromAbove = 3,
        kNeckSettleFromBelow = 4,
    };

    // ---- The body rig ----
    static constexpr size_t kPartCount = 8;
    static constexpr size_t kTailLength = 19;
    static constexpr size_t kNeckLength = 6;
    static constexpr size_t kElementCount = 6 + kTailLength + kNeckLength;
    // The first element of each part in the element table.
    static constexpr size_t kFirstTail = 5;
    static constexpr size_t kFirstNeck = kFirstTail + kTailLength;
    static constexpr size_t kNeckPiece = kFirstNeck + kNeckLength;
    static constexpr size_t kTailTip = kFirstTail + kTailLength - 1;
    static constexpr size_t kHead = kFirstNeck + 4;
    static constexpr size_t kJaw = kFirstNeck + 5;
    // The frames of "Main.kxab" that hold the head's and the tail tip's boxes.
    static constexpr uint32_t kHeadClip = 1;
    static constexpr uint32_t kTailTipClip = 13;
    static constexpr float kMouthStep = 0.01875f;
    static constexpr float kMouthMax = 0.35f;

    struct BodyPart
    {
        float offsetX;
        float offsetY;
        float rotation; // radians
        int32_t depth;
        int32_t clip;
    };
    // One posed visible: where the rig put it this frame, before the facing mirrors
    // its turn.
    struct Element
    {
        Position position;
        float theta = 0.0f; // radians
        float scale = 1.0f;
        int32_t depth = 0;
    };

    Dagron(Plane* plane, float x, float y, AutoStart* spawnRecord);
    // Its parts lose their owner and are removed.
    ~Dagron() override;

    static void registerCreator();

    // ---- Overrides ----
    void setTint(uint32_t colour) override;
    void flashOn() override;
    void flashOff() override;
    void getCollisionBox(Rect& out, uint32_t box) override;
    void getLocalCollisionBox(Rect& out, uint32_t box) override;
    void takeDamage(HitInfo& hit) override;
    void onHurt(HitInfo hit) override;
    // The tile move is off: the dragon places itself.
    bool moveAndCollide() override { return false; }
    // Twice: the attack of the tail tip, then the head's.
    void updateCollision() override;
    void InitState() override;
    const char* getNextLevel() override { return "LAB_UW_BOSS2"; }
    const char* getRushNextLevel() override { return "OUTRO_13"; }
    const char* getTitleKey() override { return "Dagron"; }
    void onBattleStart() override;
    void onDefeated() override;
    void spawnDeathExplosion() override;
    void hideBody() override;

    // ---- What the arena objects ask ----
    // Three blocks start waiting to fall: r, r + 2 and r + 4 (mod 5) for a random r;
    // both switches go off.
    void dropBlocks();
    // The breath's direction at a degrees from its middle.
    Position getFireDirection(float a) const;
    Position getJawPosition() const;
    int32_t getJawDepth() const;
    bool isBodyTurnedLeft() const;
    // Blocks falling or standing.
    int32_t countStandingBlocks() const;
    // The room's level marker n.
    Position marker(size_t n) const;

    // ---- The fight ----
    void chooseNextAttack();
    void beginSwoop();

    // ---- The body ----
    void updateBodyMotion();
    void poseSkeleton();
    void applyDrawParams();
    const Element& getElement(size_t i) const { return elements[i]; }
    const Zentrel::Render::AnimVisible& getElementVisible(size_t i) const { return visibles[i]; }
    const BodyPart& getPart(size_t i) const { return parts[i]; }

    // The parts while they are alive, else null.
    DagronBlock* liveBlock(size_t i) const;
    DagronFlamethrower* liveFlamethrower() const;
    DagronTrigger* liveSwitch(DagronTrigger* part) const;

    // ---- Fields ----
    Tween xTween;
    Tween yTween;
    bool wingSoundLatch = false;
    bool flapping = true;
    int32_t turnMode = kTurnFree;
    int32_t neckMode = kNeckFollow;
    int32_t mouthTimer = 0;
    float swayAmplitude = 0.5f;
    int32_t rage = 0;
    int32_t targetBlock = 0;
    Position moveStart;
    Position moveTarget;
    int32_t phase = 0;
    int32_t phaseTimer = 0;
    bool hitFromLeft = false;
    int32_t attackCounter = -1;
    int32_t centreSlot = 0;
    DagronTrigger* leftSwitch = nullptr;
    DagronTrigger* rightSwitch = nullptr;
    std::array<DagronBlock*, kBlockCount> blocks{};
    uint32_t tintColour = 0xFFFFFF;
    bool flash = false;
    bool tintSet = true;
    // 0: the unmirrored dragon faces -x.
    bool facingRight = false;
    float tailSway = 0.0f;
    float bodyAngle = 0.0f;
    float turnSpeed = 0.0f;
    float neckAngle = 0.0f;
    float wingAngle = 0.0f;
    float wingPhase = 0.0f;
    float mouthOpening = 0.0f;
    float headAngle = 0.0f;
    // Box 1 is the tail tip's, except while the head's attack is tested.
    bool tailBox = true;
    Position home;
    DagronFlamethrower* flamethrower = nullptr;
    bool fireAttack = false;

protected:
    // The fight's step, every frame after the encounter's.
    void tick();

private:
    // k of the body's speeds: 2.0, 2.5 or 3.0 by the rage.
    float rageFactor() const { return float(rage) * 0.5f + 2.0f; }
    // 2.0, 1.5 or 1.0 seconds by the rage.
    float tweenSeconds() const { return 2.0f - float(rage) * 0.5f; }
    void hurtDrift();
    void rise();
    void swoop();
    void enterHurt();
    void enterRise();
    // The box of the frame of "Main.kxab" at the element, mirrored when asked;
    // relative to the dragon's position.
    Rect boxAtElement(uint32_t clip, uint32_t box, size_t element, bool mirror) const;
    void buildBody(Plane* plane);
    void showClip(Zentrel::Render::AnimVisible& v, Zentrel::Render::Anim* a, int32_t clip);

    Zentrel::IntrusivePtr<Zentrel::Render::Anim> mainAnim;
    Zentrel::IntrusivePtr<Zentrel::Render::Anim> wingLAnim;
    Zentrel::IntrusivePtr<Zentrel::Render::Anim> wingRAnim;
    AnimCollision* boxes = nullptr;
    std::array<BodyPart, kPartCount> parts{};
    std::array<Element, kElementCount> elements{};
    std::array<Zentrel::Render::AnimVisible, kElementCount> visibles;
    Zentrel::Process::Node fightNode;
};
