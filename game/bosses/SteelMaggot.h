// The steel maggot: a machine of six segments that crawls across its arena, out past
// one edge, turns and crawls back. It has no sprite and no boxes of its own: it moves
// an invisible anchor and lays the segments out behind it every frame. Its three middle
// segments are switches to be struck by cannon balls in a hidden order; struck in order
// they light up, and the third opens the tail for a while, the only place the machine
// can be hurt. A switch struck out of order puts the lights out, shakes the body and
// answers with a fan of bullets. The order is reshuffled every time the tail closes.
//
// The boss owns its segments: they are made with it, never despawn, and its destructor
// kills them after clearing their link back to it.
#pragma once

#include "engine/Core/Process.h"
#include "game/bosses/Boss.h"
#include "game/world/HitInfo.h"

#include <array>
#include <cstdint>

class SteelMaggotPart;

class SteelMaggot : public Boss
{
public:
    static constexpr int16_t kEntityType = kEntityType_SteelMaggot;
    static constexpr uint32_t kDefeatFlag = 131;
    static constexpr uint32_t kWarpDoor = 0;
    static constexpr int16_t kHitPoints = 400;
    static constexpr float kTriggerDistance = 40.0f;
    static constexpr int32_t kSegmentCount = 6;
    static constexpr int32_t kTail = 5;
    static constexpr float kSegmentSpacing = 2.5f;
    // Crawl steps per frame, with the tail closed and open, and the most the edge adds.
    static constexpr float kClosedStep = 0.1875f;
    static constexpr float kOpenStep = 0.0625f;
    static constexpr float kEdgeBoost = 0.28125f;
    // How far the tail goes past an arena edge before the machine turns.
    static constexpr float kTurnMargin = 4.0f;
    static constexpr int32_t kTailOpenTicks = 340;
    static constexpr int32_t kBulletCount = 13;
    static constexpr float kBulletSpeed = 5.0f / 16.0f;
    static constexpr int32_t kBulletOffscreenTicks = 80;

    enum State : int32_t
    {
        kStateFightStart = 0,
        kStateHurt = 1,
        kStateCrawlRight = 14,
        kStateCrawlLeft = 15,
        kStateWrongOrder = 16,
        kStateBulletFan = 17,
        kStateStruckInOrder = 18,
    };
    enum TailMode : int32_t
    {
        kTailClosed = 0,
        kTailOpen = 1,
    };

    SteelMaggot(Plane* plane, float x, float y, AutoStart* spawnRecord);
    // Clears each live segment's link to the machine and kills it.
    ~SteelMaggot() override;

    static void registerCreator();

    void getCollisionBox(Rect& out, uint32_t box) override;
    void getLocalCollisionBox(Rect& out, uint32_t box) override;
    void takeDamage(HitInfo& hit) override;
    void onHurt(HitInfo hit) override;
    void updateCollision() override {}
    void InitState() override;
    const char* getNextLevel() override { return "LAB_IF_BOSS2"; }
    const char* getRushNextLevel() override { return "OUTRO_16"; }
    const char* getTitleKey() override { return "SteelMaggot"; }
    void onBattleStart() override;
    void onDefeated() override;
    void spawnDeathExplosion() override;
    void hideBody() override;

    // ---- For the segments ----
    // A cannon ball on a switch, or any hit on the tail.
    void onPartHit(int32_t segment, HitInfo& hit);
    // Segments showing their lit frame.
    int32_t countLitSegments() const;
    // A segment going away clears its slot.
    void forgetSegment(const SteelMaggotPart* part);

    // A new hidden order; no switch counts as struck.
    void shuffleOrder();
    // Where a segment's bullets start: the centre x of its attack box (its own x when
    // the box is empty), 1.5 above it.
    Position getSegmentMuzzle(int32_t segment);
    // The crawl step of this frame: the tail's step, plus the speed-up near the edges.
    float crawlStep() const;
    // The segment when it is still alive, else null.
    SteelMaggotPart* segment(int32_t index) const;

    bool facingRight = true;
    float crawlPhase = 0.0f;
    float humpAngle = 0.0f;
    std::array<float, 3> bumpAngle{};
    std::array<int32_t, 3> order{1, 2, 3};
    int32_t progress = 0;
    int32_t dashSounded = 0;
    int32_t phaseTimer = 0;
    int32_t phase = 0;
    float tailSlide = 1.0f;
    int32_t tailOpenTimer = 0;
    int32_t previousTailMode = 2;
    int32_t tailMode = kTailClosed;
    int32_t puffCounter = 0;
    // Run puffs come every other frame of a speed-up.
    bool puffFrame = false;
    Position previousPosition;
    bool hatchClank = false;
    bool bounceClank = false;
    std::array<SteelMaggotPart*, kSegmentCount> segments{};

protected:
    // The fight's step, every frame after the encounter's.
    void tick();

private:
    Position marker(int32_t index) const;
    float tailX() const;
    bool heroineDead() const;
    void crawl(float step);
    void fireBulletFan();
    // Back to crawling the way the machine faces.
    void resumeCrawl();
    void updateTail();
    void layoutBody();
    void emitRunPuffs();
    void playSound(const char* name, int32_t priority = 10, float volume = 1.0f, float pan = 0.0f);

    bool segmentsLeftHitList = false;
    Zentrel::Process::Node fightNode;
};
