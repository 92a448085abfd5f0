// The eye plant: a boss that hangs into its arena and fights in two phases. The plant
// body opens and closes, drips slimes and sweeps a laser from its eye, while two wall
// switches raise two platforms from which the heroine reaches the eye; only the open
// eye can be hurt. When its 30 hit points are gone the screen whitens, the body and its
// parts vanish, and the freed eye fights on with 150: it hops between the arena's
// markers, flees when struck, bounces in place and fires a level beam.
//
// The switches, platforms, vines, pupil and laser are the boss's parts, each checked
// for life before use; the boss removes the switches and vines, never the laser and
// the platforms (the room does).
#pragma once

#include "engine/Core/Process.h"
#include "engine/render/AnimVisible.h"
#include "game/bosses/Boss.h"
#include "game/world/HitInfo.h"

#include <cstdint>

class EnemySummon;
class EyePlantLaser;
class EyePlantPlatform;
class EyePlantSwitch;

class EyePlant : public Boss
{
public:
    static constexpr int16_t kEntityType = kEntityType_EyePlant;
    static constexpr uint32_t kDefeatFlag = 127;
    static constexpr uint32_t kWarpDoor = 1;
    static constexpr int16_t kPlantHitPoints = 30;
    static constexpr int16_t kEyeHitPoints = 150;
    static constexpr const char* kAnimFile = "EyePlant.anim";
    static constexpr const char* kDripAnimFile = "EyePlant_Drip.anim";
    static constexpr float kDescent = 10.0f;
    // At or below this many hit points the switches come back anywhere, cross-wired.
    static constexpr float kLowHitPoints = 22.5f;
    static constexpr int32_t kMaxSlimes = 4;
    static constexpr int32_t kMaxDripsPerRound = 2;
    static constexpr uint8_t kSwitchCooldown = 100;
    static constexpr int32_t kHopSeries = 5;
    static constexpr float kArenaMargin = 1.25f;
    static constexpr int32_t kPikeBallType = 179;

    enum State : int32_t
    {
        kStateFightStart = 0,
        kStateClose = 15,
        kStateOpen = 16,
        kStateLaser = 17,
        kStateDrip = 18,
        kStateBodyDestroyed = 19,
        kStateEyeSinks = 20,
        kStateEyeHops = 21,
        kStateEyeBounces = 22,
        kStateEyeLaser = 23,
    };
    enum AnimState : int32_t
    {
        kAnimBodyIdle = 0,
        kAnimBodyClose = 4,
        kAnimBodyOpen = 5,
        kAnimEyeIdle = 6,
        kAnimEyeTurn = 7,
        kAnimEyeTurnBack = 8,
        kAnimEyeTurnIdle = 9,
        kAnimBodyOpenHold = 10,
    };

    EyePlant(Plane* plane, float x, float y, AutoStart* spawnRecord);
    ~EyePlant() override;

    static void registerCreator();

    void setTint(uint32_t colour) override;
    void flashOn() override;
    void flashOff() override;
    void takeDamage(HitInfo& hit) override;
    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override;
    void InitState() override;
    void onSummonDestroyed(Drawable* summon) override;
    const char* getNextLevel() override { return "LAB_PV_BOSS2"; }
    const char* getRushNextLevel() override { return "OUTRO_04"; }
    const char* getTitleKey() override { return "EyePlant"; }
    void onBattleStart() override;
    void onDefeated() override { runDeathSequence(); }
    void spawnDeathExplosion() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    // p kept inside the arena by 1.25 tiles, the lower bounds applied first.
    static Position clampToArena(Position p);
    // The signed shortest turn from a to b in degrees; a tie gives the upward turn.
    static float angleDifference(float a, float b);

    // The parts while they are alive, else null.
    EyePlantSwitch* liveSwitch(EyePlantSwitch* part) const;
    EyePlantPlatform* livePlatform(EyePlantPlatform* part) const;
    EnemySummon* liveSummon(EnemySummon* part) const;
    EyePlantLaser* liveLaser() const;

    void updatePupil();
    void updateSwitches();

    int32_t subTimer = 0;
    int32_t subStep = 0;
    bool hopRight = false;
    int32_t hopSeries = 0;
    Position hopTarget;
    int32_t shakeTicks = 0;
    int32_t hurtCooldown = 0;
    Position shakeBase;
    float fleeSpeed = 0.0f;
    EyePlantSwitch* switch1 = nullptr;
    EyePlantSwitch* switch2 = nullptr;
    EyePlantPlatform* platform1 = nullptr;
    EyePlantPlatform* platform2 = nullptr;
    EnemySummon* vines = nullptr;
    EnemySummon* pupil = nullptr;
    EyePlantLaser* laser = nullptr;
    bool pupilCentred = true;
    float pupilDistance = 0.0f;
    float aimAngle = 0.0f;
    Position moveDir;
    Position pupilOffset;
    bool respawnFirstSwitch = false;
    uint8_t switch1Cooldown = kSwitchCooldown;
    uint8_t switch2Cooldown = kSwitchCooldown;
    bool firstHop = true;
    bool eyeFreed = false;
    float bounceAngle = 0.0f;
    uint8_t bounceCount = 0;
    Position spawnPosition;
    bool pupilActive = false;
    bool exitAtApex = false;
    int32_t dripsThisRound = 0;
    Zentrel::IntrusivePtr<Zentrel::Render::Anim> dripAnim;
    Zentrel::Render::AnimVisible dripVisible;
    // The clip dripVisible shows.
    int32_t dripClip = 0;

protected:
    // The fight's step, every frame after the encounter's.
    void tick();

private:
    Position marker(size_t index) const;
    // The centre of box 3 in this frame, and whether the box is there.
    Position eyeCentre();
    bool eyeShows();
    void introShake(float amount);
    void playSound(const char* name, int32_t priority = 10, float pitch = -1.0f);
    void showDrip(int32_t clip, float alpha);
    void stopLaser();
    void laserAttack();
    void drip();
    void destroyBody();
    void enterHops();
    void hop();
    void bounce();
    void eyeLaser();
    void explodeBody();
    // After the cooldown the switch comes back and the turn passes to the other one.
    void respawnSwitch(EyePlantSwitch* coming, uint8_t& cooldown, bool nextFirst);

    Zentrel::Process::Node fightNode;
};
