// The squid: a boss of two phases. In the first it alternates a rolling charge that
// bounces off the arena's walls with series of three leaps onto fixed points, each
// landing sending out a pair of shock waves, and below 85 % of its hit points it
// sometimes stops to eat and heals. At half its hit points a short scene walks the
// heroine aside while it leaps to the centre and puts on armour: from then on her blows
// only make it blink, until a downward thrust while it stands low enough breaks the
// armour for a while. A banner, the armour's halves and a plate of food are props of
// the scene.
#pragma once

#include "engine/Core/Process.h"
#include "game/bosses/Boss.h"
#include "game/world/HitInfo.h"

#include <array>
#include <cstdint>

class SquidVarlotProp;

class SquidVarlot : public Boss
{
public:
    static constexpr int16_t kEntityType = 103;
    static constexpr int16_t kShockWaveType = 104;
    static constexpr uint32_t kDefeatFlag = 129;
    static constexpr int16_t kHitPoints = 800;
    static constexpr int32_t kArmourOffTicks = 800;
    static constexpr int32_t kHeal = 10;
    // The x it turns toward in its idle, and where the banner starts.
    static constexpr float kArenaCentreX = 14.5f;
    static constexpr float kBannerX = 70.0f;

    enum State : int32_t
    {
        kStateIdle = 0,
        kStateCharge = 14,
        kStateBackStep = 15,
        kStateLeap = 16,
        kStateHang = 17,
        kStateDrop = 18,
        kStateLanded = 19,
        kStateRecover = 20,
        kStateMeal = 21,
        kStatePhaseChange = 22,
        kStateArmourUp = 23,
        kStateArmourBreak = 24,
    };
    enum AnimState : int32_t
    {
        kAnimIdle = 0,
        kAnimAttack = 4,
        kAnimBuildUp = 5,
        kAnimJump = 6,
        kAnimJumpHold = 7,
        kAnimFall = 8,
        kAnimLanded = 9,
        kAnimRecover = 10,
        kAnimArmourOn = 11,
        kAnimArmourClose = 12,
        kAnimArmourBreak = 13,
        kAnimGobble = 14,
        kAnimSparklers = 15,
        kAnimGrunt = 16,
        kAnimDie = 17,
    };
    static constexpr uint32_t kEventHeal = 7;

    SquidVarlot(Plane* plane, float x, float y, AutoStart* spawnRecord);
    ~SquidVarlot() override;

    static void registerCreator();

    void takeDamage(HitInfo& hit) override;
    void onHurt(HitInfo) override {}
    void onKilled(HitInfo hit) override;
    void InitState() override;
    void playHitSound(bool) override {}
    const char* getNextLevel() override { return "LAB_DE2_BOSS2"; }
    const char* getRushNextLevel() override { return "OUTRO_10"; }
    const char* getTitleKey() override { return "SquidVarlot"; }
    void onBattleStart() override;
    void onDefeated() override;
    void spawnDeathExplosion() override;

    void shuffleAttackOrder();
    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    // The props while they are alive, else null.
    SquidVarlotProp* liveProp(SquidVarlotProp* prop) const;

    int32_t maxHitPoints = kHitPoints;
    int32_t subStep = 0;
    int32_t sceneTimer = 0;
    uint8_t soundLatch = 0;
    std::array<int32_t, 3> attackOrder{0, 1, 2};
    int32_t attackIndex = 0;
    float jumpProgress = 0.0f;
    Position jumpStart;
    Position jumpTarget;
    int32_t eatCounter = 0;
    int32_t stompsLeft = 0;
    uint8_t seriesLeft = 0;
    int16_t phaseThreshold = kHitPoints / 2;
    int32_t armourOffTimer = kArmourOffTicks;
    uint8_t enraged = 0;
    uint8_t armoured = 0;
    SquidVarlotProp* banner = nullptr;
    SquidVarlotProp* armourLeft = nullptr;
    SquidVarlotProp* armourRight = nullptr;
    SquidVarlotProp* food = nullptr;
    float groundY = 0.0f;
    float rollVelocity = 0.0f;

protected:
    // The fight's step, every frame after the encounter's.
    void tick();

private:
    // The attack record of the damage.
    static HitInfo attackOf(int32_t damage);
    void playSound(const char* name, int32_t priority = 10, float pan = 0.0f);
    void playArmourHit();
    // The marker of an attack-order value: 0 and 2 are theirs, any other is 1.
    Position leapMarker(int32_t value) const;
    Position marker(size_t index) const;
    // x eased by 1 - cos, y by sin, along the leap.
    void placeOnLeap();
    void idle();
    void backStep();
    void charge();
    void leap();
    void drop();
    void landed();
    void meal();
    void phaseChange();
    void armourUp();
    void armourBreak();
    // The halves move in by 0.4 a tick and stop on the body; true once both are on it,
    // when they have gone back under the centre.
    bool closeArmour();
    void sendShockWaves(bool big);
    void setHeroineCommand(int32_t kind, float x, float y, int32_t argument);

    Zentrel::Process::Node fightNode;
};
