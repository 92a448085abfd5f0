// The roasting ham on its spit. The heroine's own blows spin it; spun fast enough
// while the smell is still to come, it gives off its smell once. It stays hidden
// until the story has reached it. The spit's front and back stand at the room's level
// marker 1, drawn before and behind it.
#pragma once

#include "engine/Core/Process.h"
#include "game/sound/Snd.h"
#include "game/world/DungeonCollidable.h"
#include "game/world/HitInfo.h"

#include <cstdint>

class EnemySummon;

class Ham : public DungeonCollidable
{
public:
    static constexpr int16_t kEntityType = kEntityType_Ham;
    static constexpr const char* kAnimFile = "Ham.anim";
    static constexpr int kStoryFlagShown = 38;
    static constexpr int kStoryFlagSmelled = 43;
    static constexpr int kPartsMarker = 1;
    // Radians per tick each accepted blow adds, and the spin that lets the smell go.
    static constexpr float kSpinPerHit = 0.05235988f;
    static constexpr float kSmellSpin = 0.19634955f;
    // Every fifth frame the spin loses this share of itself; at or below the floor
    // it stops.
    static constexpr float kSpinDecay = 0.05f;
    static constexpr float kSpinFloor = 0.025f;
    static constexpr uint32_t kDecayPeriod = 5;
    static constexpr int16_t kHitPoints = 20;
    static constexpr uint32_t kHurtCategory = 0x20;
    static constexpr uint16_t kCategory = 0x40;

    enum State : int32_t
    {
        kStateCarried = 0,
        kStateNotCarried = 1,
    };

    Ham(Plane* plane, float x, float y, AutoStart* record);
    // Kills the spit's parts the world still holds.
    ~Ham() override;

    // Refused during her charged run and down-thrust, and from the pike ball, a
    // cannonball or a bullet.
    int32_t registerHit(HitInfo hit) override;
    // Blows cost the ham nothing.
    void takeDamage(HitInfo& hit) override { (void)hit; }
    // Her own plain blow spins it.
    void onHurt(HitInfo hit) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    // The spit's parts while the world holds them, else null.
    EnemySummon* getFrontPart() { return livePart(front); }
    EnemySummon* getBackPart() { return livePart(back); }

    static void registerCreator();

    float spin = 0.0f;
    bool smellReleased = false;

private:
    void tick();
    EnemySummon* makePart(const char* clip, float depth);
    EnemySummon* livePart(EnemySummon*& part);
    void stopSpinVoice();

    Zentrel::Process::Node m_tick;
    EnemySummon* front = nullptr;
    EnemySummon* back = nullptr;
    Snd::VoiceHandle spinVoice{};
};
