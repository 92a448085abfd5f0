// A patrolling guard of a stealth section: it walks back and forth without pausing,
// and when it sees the heroine in front of it (three rays through the tile map) or
// bumps into her, it catches her: she is held, it plays its "Spotted" animation, and
// 100 ticks later she is sent to the guards' quarters. She is safe while the room's
// lighting has darkened her to 0x505050 or below. With story flag 76 set it is
// friendly instead: confirm pressed next to it starts a conversation. It cannot be
// hurt. Script commands may put it into a pursuit: it runs after her, loses her when
// she hides, waits, and walks back to where it was placed.
#pragma once

#include "game/enemies/PatrolEnemy.h"

class Tavessa;

class UnknownGuard : public PatrolEnemy
{
public:
    static constexpr int16_t kEntityType = 78;

    enum State : int32_t
    {
        kStatePatrol = 9,
        kStatePursue = 10,
        kStateGiveUp = 12,
        kStateReturn = 13,
        kStateCaught = 14,
    };
    enum AnimState : int32_t
    {
        kAnimWalkSlow = 2,
        kAnimStand = 7,
        kAnimRun = 8,
        kAnimSpotted = 9,
    };
    static constexpr const char* kCaughtLevel = "LAB_DE_P5";
    static constexpr const char* kFriendlyConversation = "HaremGuardOk";
    static constexpr int kFriendlyFlag = 76;
    static constexpr float kDefaultSightRange = 10.0f;
    // A tint of this number or below hides the heroine.
    static constexpr uint32_t kHiddenTint = 0x505050;
    static constexpr uint32_t kTintCheckPeriod = 3;
    static constexpr uint16_t kCatchTicks = 100;
    static constexpr uint8_t kHoldTicks = 120;
    static constexpr uint16_t kGiveUpTicks = 100;
    static constexpr uint8_t kTurnDelay = 50;
    static constexpr float kPursuitSpeedFactor = 2.5f;
    static constexpr float kLoseDistance = 3.0f;
    static constexpr float kTalkReach = 2.0f;
    static constexpr float kReturnReach = 0.25f;
    static constexpr float kNoticeAcross = 7.0f;
    static constexpr float kNoticeUpDown = 2.0f;
    static constexpr uint32_t kSightPassMask = 0x20;

    UnknownGuard(Plane* plane, Position position, AutoStart* spawnRecord);
    ~UnknownGuard() override;

    // Hits take nothing and cause no hurt state.
    void takeDamage(HitInfo& hit) override;
    void onHurt(HitInfo hit) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    // Any of three rays from its body to hers is clear.
    bool canSeePlayer();

    static void registerCreator();

    float returnX = 0.0f;
    Position hidingPosition{0.0f, 0.0f};
    bool hidden = false;
    bool lost = false;
    uint8_t turnDelay = 0;
    float sightRange = kDefaultSightRange;
    bool friendly = false;
    bool talking = false;

private:
    void tick();
    // The tint test of every third frame: hidden or seen, with the collision set-up.
    void checkHidden(const Tavessa& heroine);
    void patrol(Tavessa& heroine);
    void pursue();
    void walkBack(const Tavessa& heroine);
    // Velocity x of the speed in the facing, then along the slope.
    void moveAhead(float speed);

    Zentrel::Process::Node m_unknownGuardTick;
};
