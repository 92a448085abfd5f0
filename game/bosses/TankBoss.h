// The tank: the first boss. It stands at its placement point, charges left into the
// far wall of its arena and fires volleys of cannonballs, each ending with a slow dud
// the heroine can strike back. A dud that comes back into the tank shakes its driver
// out, who fights on foot while every hit he takes is passed on to the tank; once the
// tank is down to 10 hit points or less the next returned dud ends the fight. Its
// defeat plays the explosions and the flash, then the story scene that closes the
// first fight: the heroine's friends and two palace guards arrive, talk, give her the
// summons and leave in turn, and the exit warps on.
#pragma once

#include "engine/Core/Process.h"
#include "game/bosses/Boss.h"
#include "game/world/HitInfo.h"
#include "game/world/World.h"

#include <cstdint>

class AmmoVarlot;
class EnemySummon;

class TankBoss : public Boss
{
public:
    static constexpr int16_t kEntityType = 97;

    enum State : int32_t
    {
        kStateIdle = 0,
        kStateCharge = 14,
        kStateBackUp = 15,
        kStateVolley = 17,
        kStateWindUp = 18,
        kStateCrash = 19,
        kStateEmpty = 20,
        kStateAwaitDud = 21,
    };
    enum AnimState : int32_t
    {
        kAnimIdle = 0,
        kAnimDeadIdle = 1,
        kAnimCharge = 4,
        kAnimBackUp = 5,
        kAnimWindUp = 6,
        kAnimRevUp = 8,
        kAnimEmpty = 9,
        kAnimIdleRev = 10,
        kAnimRollBack = 11,
        kAnimShotPause = 12,
    };
    enum AnimEvent : uint32_t
    {
        kEventFire = 1,
        kEventDriverOut = 3,
    };
    // Bits of outroFlags.
    enum OutroFlag : uint16_t
    {
        kOutroFadeStarted = 0x0001,
        kOutroTalkStarted = 0x0004,
        kOutroOndrelPlaced = 0x0020,
        kOutroTurvikPlaced = 0x0040,
        kOutroTobbinPlaced = 0x0080,
        kOutroMayorPlaced = 0x0100,
        kOutroDriverSent = 0x0200,
        kOutroTobbinSent = 0x0400,
        kOutroMayorSent = 0x0800,
        kOutroTurvikSent = 0x1000,
        kOutroOndrelSent = 0x2000,
    };
    // The outro's steps after the death sequence.
    enum OutroStep : int32_t
    {
        kStepReward = 5,
        kStepPlaces = 6,
        kStepGuards = 8,
        kStepTreasure = 9,
        kStepThanks = 10,
        kStepGuardsOut = 11,
        kStepDriverOut = 12,
        kStepTobbinOut = 13,
        kStepMayorOut = 14,
        kStepTurvikOut = 15,
        kStepOndrelOut = 16,
        kStepExitSettings = 18,
        kStepExit = 19,
        kStepPreFriends = 20,
        kStepLament = 21,
    };

    static constexpr uint32_t kDefeatFlag = 126;
    static constexpr int16_t kHitPoints = 110;
    // At or below this a returned dud ends the fight.
    static constexpr int16_t kLowHitPoints = 10;
    static constexpr float kTriggerDistance = 20.0f;
    static constexpr uint8_t kStreakLimit = 4;
    static constexpr uint16_t kWindUpTicks = 100;
    static constexpr float kChargeSpeed = -0.625f;
    static constexpr float kBackUpSpeed = 0.625f;
    static constexpr float kRollBackSpeed = -0.125f;
    static constexpr float kRecoil = 3.0f;
    static constexpr uint16_t kHurtTicks = 15;
    static constexpr uint16_t kTipPauseTicks = 10;
    static constexpr uint16_t kSettleTicks = 50;
    static constexpr uint16_t kIntroTalkTicks = 10000;
    static constexpr int32_t kBattleMusic = 25;
    static constexpr const char* kArmedAchievement = "FromMyHairToHisDerriere";
    static const HitInfo kCannonballAttack;

    TankBoss(Plane* plane, float x, float y, AutoStart* spawnRecord);
    // Detaches the dud, kills the outro's characters, removes the outro driver and
    // leaves the screen fade black at 0.8 s.
    ~TankBoss() override;

    static void registerCreator();

    // Attacks take no hit points from the tank.
    void takeDamage(HitInfo& hit) override;
    void onHurt(HitInfo hit) override;
    void InitState() override;
    void onSummonDestroyed(Drawable* summon) override;

    const char* getNextLevel() override { return "LHI_02"; }
    const char* getTitleKey() override { return "Tank"; }
    void onBattleStart() override;
    void onDefeated() override;
    void spawnDeathExplosion() override;
    void hideBody() override;

    // The driver's hits: never below 1 hit point.
    void applyDriverDamage(int32_t amount);
    // A driver thrown out at (x, y), not kept.
    void spawnDriver(float x, float y);
    bool isDestroyed() const { return getHp() == 0; }

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    uint8_t driverReturned = 0;
    Snd::VoiceHandle voice = 0;
    Position home;
    Position crashPosition;
    EnemySummon* cannonball = nullptr;
    EnemySummon* guardA = nullptr;
    EnemySummon* guardB = nullptr;
    EnemySummon* ondrel = nullptr;
    EnemySummon* turvik = nullptr;
    EnemySummon* tobbin = nullptr;
    EnemySummon* mayor = nullptr;
    AmmoVarlot* driver = nullptr;
    uint16_t hurtTimer = 0;
    uint8_t chargeStreak = 0;
    uint8_t volleyStreak = 0;
    uint16_t tipPause = 0;
    uint8_t shotCount = 0;
    uint8_t introStarted = 0;
    uint8_t tipped = 0;
    float savedRotation = 0.0f;
    float shake = 0.0f;
    Position deathPosition;
    uint16_t outroFlags = 0;
    uint8_t outroDelay = 0;

protected:
    // The fight's per-frame step, beside the stage driver.
    void tick();
    // From the idle state: a volley or a charge.
    void chooseAttack();
    // The shot of a volley: a normal ball or the dud.
    void fire();

private:
    void windUp();
    void charge();
    void crash();
    void backUp();
    void volley();
    void awaitDud();
    void emptyTank();
    void puff(float x, float y, float spread);
    // The centre of collision box 3.
    Position cannonMouth();
    // Into the tank's voice when kept.
    void playSound(const char* name, float volume, bool keep);

    // ---- The outro (TankBossOutro.cpp) ----
    void outroReward();
    void outroPreFriends();
    void outroPlaces();
    void outroGuards();
    void outroTreasure();
    void outroThanks();
    void outroGuardsOut();
    void outroDriverOut();
    void outroTobbinOut();
    void outroMayorOut();
    void outroTurvikOut();
    void outroOndrelOut();
    void outroLament();
    // The walkers that keep moving from the step on.
    void moveWalkers(int32_t step);
    // The character, when it is still in the world; a gone one is forgotten.
    template <typename T>
    T* live(T*& character)
    {
        character = getWorld()->isObjectAlive(character);
        return character;
    }
    EnemySummon* makeCharacter(const char* animFile, float x, float y, float clipSpeed, bool ignoresHeroine);
    // Starts the conversation, skippable, with the letterbox.
    void talk(const char* key);
    // The room's conversation has finished.
    bool talkFinished();
    void endTalk();

    Zentrel::Process::Node fightNode;
};
