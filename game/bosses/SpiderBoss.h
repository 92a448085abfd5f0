// The giant spider: a many-jointed puppet hanging from its arena's ceiling. It skitters
// along the ceiling between the level markers and attacks in cycles: it drops onto
// the floor and climbs back, lays eggs that hatch into minions, and spits fireballs
// that burst into a wave of fire plumes across the floor. It brightens out of the dark
// with its arena's backgrounds as the fight starts. The same class plays an earlier
// appearance (the cameo) in which it only shows itself and climbs out of sight.
#pragma once

#include "engine/Core/Process.h"
#include "game/app/Tween.h"
#include "game/bosses/BossDeathSequence.h"
#include "game/bosses/MultiAnimBoss.h"

#include <array>
#include <cstdint>

class SpiderBoss : public MultiAnimBoss, public BossDeathSequence
{
public:
    static constexpr int16_t kEntityType = 99;
    static constexpr int16_t kFireballType = 100;
    static constexpr int16_t kPlumeType = 101;
    static constexpr int16_t kMinionType = 102;
    static constexpr int32_t kDefeatFlag = 128;
    static constexpr int16_t kHitPoints = 375;
    static constexpr int16_t kPhase1Below = 281;
    static constexpr int16_t kPhase2Below = 93;
    static constexpr uint32_t kMinionAchievementKills = 10;
    static constexpr size_t kNodeCount = 34;
    static const std::array<int32_t, kNodeCount> kNodeLayers;

    enum State : int32_t
    {
        kStateIdle = 0,
        kStateHurt = 1,
        kStateEntrance = 14,
        kStateMove = 15,
        kStateDrop = 16,
        kStateRise = 17,
        kStateEgg = 18,
        kStateFireball = 19,
    };
    enum AttackKind : int32_t
    {
        kAttackDrop = 0,
        kAttackMinions = 1,
        kAttackFire = 2,
    };

    SpiderBoss(Plane* plane, float x, float y, AutoStart* spawnRecord);
    ~SpiderBoss() override;

    static void registerCreator();

    // Boxes 1 (attack) and 2 (hurt) are those of node 0; every other box is the zero box.
    void getCollisionBox(Rect& out, uint32_t box) override;
    void getLocalCollisionBox(Rect& out, uint32_t box) override;
    void takeDamage(HitInfo& hit) override;
    void onHurt(HitInfo hit) override;
    void InitState() override;
    const char* getNextLevel() override { return "LAB_IS_BOSS2"; }
    const char* getRushNextLevel() override { return "OUTRO_07"; }
    const char* getTitleKey() override { return "SpiderBoss"; }
    void onBattleStart() override;
    void onDefeated() override;

    bool isDead() const { return hp <= 0; }
    bool isInFireAttacks() const { return attackKind == kAttackFire; }
    // The centre of the hurt box, 2 tiles down: where eggs and fireballs appear.
    Position getDropPoint();

    void shuffleDropMarkers();
    void shuffleMinionMarkers();
    void shuffleFireMarkers();
    void chooseNextAttack();
    // One step of the brightening; true once the spider is fully lit.
    bool brightenStep();

    uint32_t minionKills = 0;
    bool cameo = false;
    bool landed = false;
    bool countdownHeld = false;
    bool fireScreamed = false;
    bool introIdle = false;
    bool screamed = false;
    int32_t introStep = 0;
    Position spawnPosition;
    float ceilingY = 0.0f;
    float floorY = 0.0f;
    float moveStartY = 0.0f;
    float moveStartX = 0.0f;
    float moveTargetX = 0.0f;
    int32_t phase = 0;
    int32_t stateStep = 0;
    int32_t attackKind = kAttackDrop;
    int32_t dropCount = 0;
    int32_t minionCount = 0;
    int32_t fireCount = 0;
    std::array<int32_t, 5> dropMarkers{3, 4, 1, 5, 6};
    std::array<int32_t, 5> minionMarkers{3, 4, 1, 5, 6};
    std::array<int32_t, 3> fireMarkers{3, 1, 6};
    Plane* fadePlaneA = nullptr;
    Plane* fadePlaneB = nullptr;
    Tween moveTween;

protected:
    // The fight's step, every frame after the encounter's.
    void tick();

    void onDeathStart() override;
    void onDeathExplosion() override;
    void onWhiteFlash() override;
    void onHideBody() override;

private:
    Position marker(int32_t index) const;
    // Plays a sequence of the body; a sequence started in this tick is not finished
    // before the body has stepped it.
    void play(const char* name, float speed, int32_t loops, float blend = -1.0f);
    bool sequenceFinished() const;
    bool keyBecomes(int32_t key) const;
    void playSound(const char* name, int32_t priority, float pitch = -1.0f);
    // A move over the seconds with the easing; a span that is not a positive finite
    // number of seconds makes the move instant.
    void startMove(uint32_t easing, float seconds);
    void startMoveX(float targetX);
    float moveValue() const;
    bool moveDone() const;
    void applyMoveX();
    void entranceWalk();
    void move();
    void spitFireball();
    void cameoHold();

    Zentrel::Process::Node fightNode;
    bool freshSequence = false;
};
