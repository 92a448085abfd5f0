// The rope of one story scene: four figures hang on it. Once a scene holds the shared
// frame countdown they show and talk, their weight pulls the rope three tiles down with
// a rumbling slide, the gate's switch goes on and the story flag is saved, and after a
// pause they talk again; then the countdown is let go. With the flag saved the rope is
// built pulled down and the switch on. The figures are summons that belong to the room;
// the rope only reaches those still alive.
#pragma once

#include "engine/Core/Process.h"
#include "game/sound/Snd.h"
#include "game/world/DungeonCollidable.h"

#include <array>
#include <cstdint>

class EnemySummon;

class DesertRope : public DungeonCollidable
{
public:
    static constexpr int16_t kEntityType = kEntityType_DesertRope;
    static constexpr const char* kAnimFile = "DesertRope.anim";
    static constexpr const char* kFirstTalk = "korvyRopeOnRope";
    static constexpr const char* kSecondTalk = "korvyRopeAfterPull";
    static constexpr const char* kSlideSound = "env_huge_object_slide";
    static constexpr const char* kStrikeSound = "player_puffy_cloud_strike";
    static constexpr const char* kGateSound = "steel_gate_release";
    static constexpr const char* kHangClip = "Hang";
    static constexpr int32_t kGateSwitch = 34;
    static constexpr int32_t kPulledFlag = 146;
    static constexpr float kPullDistance = 3.0f;
    static constexpr float kSlideSpeed = 0.015625f;
    static constexpr uint8_t kPause = 45;
    static constexpr uint8_t kHeldCountdown = 10;
    static constexpr float kDepth = 5850.0f;
    static constexpr float kFigureDepth = 5999.0f;

    // The figures in the order they are built: each hangs at the centre of its rope box.
    struct FigureSpot
    {
        const char* animFile;
        uint32_t box;
    };
    static constexpr std::array<FigureSpot, 4> kFigures = {{
        {"PlinxwickPrincess.anim", 1},
        {"KorvyPrincess.anim", 2},
        {"OndrelPrincess.anim", 0},
        {"Tavessa.anim", 3},
    }};

    DesertRope(Plane* plane, float x, float y, AutoStart* record);
    // The figures stay in the room; the scene's countdown is let go.
    ~DesertRope() override;

    // State 0: "Idle" looping; nothing for any other state.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    // The figure built i-th, while the world still holds it; else null.
    EnemySummon* figure(size_t i) const;
    bool isPulled() const { return pulled != 0; }
    bool areFiguresShown() const { return figuresShown != 0; }
    bool isFirstTalkDone() const { return firstTalkDone != 0; }

    static void registerCreator();

private:
    void tick();
    void slide();
    void finishPull();
    void runAfterPull();
    // Every figure the world still holds.
    template <typename Fn>
    void forEachFigure(Fn fn) const;
    void setVelocityY(float vy);
    // True when the room's talk has finished; it is cleared then.
    bool takeFinishedTalk() const;
    void startTalk(const char* key) const;
    void play(const char* sound);

    Zentrel::Process::Node m_tick;
    std::array<EnemySummon*, 4> figures{};
    Snd::VoiceHandle slideVoice = 0;
    uint8_t slidePlayed = 0;
    uint8_t strikePlayed = 0;
    uint8_t figuresShown = 0;
    uint8_t firstTalkDone = 0;
    uint8_t pulled = 0;
    uint8_t afterPullCountdown = 0;
    int32_t gateSwitch = kGateSwitch;
    // Where the record placed it: the slide ends three tiles below.
    float homeY = 0.0f;
};
